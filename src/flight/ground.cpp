/*
 * Decides what touching the ground does: a crash with its reason, or a landing that settles the
 * aircraft and may score. groundContact runs on each sub-step at or below the clearance height,
 * and P.onGround still holds the previous state until the handlers set it, which is how they spot
 * a touchdown. P.peakAgl gates the messages and points; scoring zeroes it, so standing still does
 * not score again. crash can also be called from elsewhere and acts once until P is reset.
 */
#include "flight/ground.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sound.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

static constexpr float RIVER_HALF = 24;  // contact or crash this close to the centre line is in the river

bool onRunway(float x, float z) { return std::fabs(x) < 24.5f && std::fabs(z) < 705; }

// Must keep the same -1000 floor as the flight step's ground test, or contact would place the
// aircraft at another height.
static float groundAt(float x, float z) { return std::max(groundHeight(x, z), -1000.0f); }

static bool overRiver(float x, float z) { return std::fabs(x - riverX(z)) < RIVER_HALF; }

static std::string format(const char *fmt, double a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

static std::string missionText(const char *machine) {
    char buf[256];
    // Whole seconds, cut down: 125.9 shows as 2:05.
    int secs = (int)P.missionTime;
    std::snprintf(buf, sizeof buf, "Кольца пройдены, %s посажен.\nОчки: %d · Время: %d:%02d\n%s — ещё раз", machine,
                  P.score, secs / 60, secs % 60, key1(restart).c_str());
    return buf;
}

// A landing that scores: points, the sound and the message (mission result once the course is done).
static void scoreLanding(int points, const char *machine, const char *toastText) {
    // Ends this flight for scoring; the next sub-step on the ground would otherwise award the
    // points again.
    P.peakAgl = 0;
    P.score += points;
    playSfx(sndLand, 1);
    if (P.courseDone) {
        msgTitle = "Миссия выполнена!";
        msgText = missionText(machine);
    } else {
        toast(toastText + std::to_string(points));
    }
}

// The first rule a fixed-wing touchdown breaks, or "" when it may roll on.
static std::string fixedWingCrashReason(Vector3 v, EulerYXZ e, float h) {
    // The order picks the message: sinking at 20 m/s reports a collision, at 8 m/s a hard landing.
    // This runs while rolling too, so raising the gear or reaching a steep slope above 5 m/s also
    // crashes.
    if (overRiver(P.pos.x, P.pos.z)) return "Самолёт упал в реку Ак-Буура";
    if (v.y < -15) return "Столкновение с землёй";
    if (v.y < -7) return format("Слишком жёсткая посадка: %.1f м/с", -v.y);
    if (std::fabs(e.z) > 0.42f) return "Удар крылом о землю";
    if (e.x < -0.18f) return "Удар носом о землю";
    if (!P.gearDown) {
        // A belly landing survives at up to 5 m/s over the ground with at most 2 m/s of sink.
        if (h > 5 || v.y < -2) return "Посадка без шасси (" + key1(gear) + " — выпустить)";
    } else if (h > 5 && slopeAt(P.pos.x, P.pos.z) > 0.3f) {
        return "Посадка на склон";
    }
    return "";
}

static void fixedWingContact(float dt) {
    const AircraftDef &d = D();
    Vector3 &v = P.vel;
    EulerYXZ e = eulerFromQuat(P.rot);
    std::string reason = fixedWingCrashReason(v, e, std::hypot(v.x, v.z));
    if (!reason.empty()) {
        crash(reason);
        return;
    }
    // Both values are taken before the lines below overwrite P.onGround and v.y.
    bool wasAirborne = !P.onGround;
    float sink = -v.y;

    P.pos.y = groundAt(P.pos.x, P.pos.z) + (P.gearDown ? d.gearH : d.bellyH);
    if (v.y < 0) v.y = 0;

    float roll = e.z * std::max(1 - 6 * dt, 0.0f);
    // A lowered nose is raised gradually, while a raised one may stay up as far as tailPitch.
    float pitch = e.x < 0 ? e.x * std::max(1 - 8 * dt, 0.0f) : e.x;
    pitch = std::min(pitch, d.tailPitch);
    P.rot = quatFromEuler({pitch, e.y, roll});

    Vector3 r = Vector3RotateByQuaternion({1, 0, 0}, P.rot);
    r.y = 0;
    r = norm(r);
    // Tyre grip: removes the sideways part of the velocity at 8 per second. The cap at 1 keeps a
    // long step from reversing the slide.
    float slide = (v.x * r.x + v.z * r.z) * std::min(8 * dt, 1.0f);
    v.x -= slide * r.x;
    v.z -= slide * r.z;

    float rollSpeed = std::hypot(v.x, v.z);
    float decel = keyDown(brake) ? 8 : 0.4f;
    if (rollSpeed > 0.001f) {
        // Slows by at most the present speed, so braking stops the aircraft without pushing it
        // backwards. At 10 m/s with the brake and dt = 0.01, k is 9.92 / 10.
        float k = (rollSpeed - std::min(decel * dt, rollSpeed)) / rollSpeed;
        v.x *= k;
        v.z *= k;
    }

    bool runway = onRunway(P.pos.x, P.pos.z);
    if (wasAirborne && P.peakAgl > 20) {
        if (!runway) toast("Посадка вне полосы");
        else toast(sink < 2 ? "Касание полосы — мягкое!" : "Касание полосы");
    }
    P.onGround = true;

    // A full landing needs a near stop after a flight above 30 m; bombs are refilled along with
    // the points.
    if (rollSpeed < 1.5f && P.peakAgl > 30) {
        P.bombs = bombCapacity(P.type);
        scoreLanding(runway ? 500 : 200, "самолёт", "Успешная посадка! +");
    }
}

static void droneContact(float dt) {
    const AircraftDef &d = D();
    Vector3 &v = P.vel;
    EulerYXZ e = eulerFromQuat(P.rot);
    if (overRiver(P.pos.x, P.pos.z)) return crash("Дрон упал в реку Ак-Буура");
    if (v.y < -9) return crash("Дрон разбился о землю");
    if (std::fabs(e.x) > 0.6f || std::fabs(e.z) > 0.6f) return crash("Дрон опрокинулся");

    P.pos.y = groundAt(P.pos.x, P.pos.z) + d.gearH;
    v.y = std::max(v.y, 0.0f);
    float f = std::min(10 * dt, 1.0f);
    v.x -= v.x * f;
    v.z -= v.z * f;

    bool runway = onRunway(P.pos.x, P.pos.z);
    // Has to come before P.onGround is set, or the touchdown would go unnoticed.
    if (!P.onGround && P.peakAgl > 15) toast(runway ? "Дрон сел на полосу" : "Дрон приземлился");
    P.onGround = true;

    bool still = len(v) < 1;
    int capacity = bombCapacity(P.type);
    // Unlike the aeroplane, the drone rearms at any standstill. Testing for missing bombs keeps
    // the message from repeating.
    if (still && P.bombs < capacity) {
        P.bombs = capacity;
        toast("Бомбы подвешены");
    }
    if (still && P.peakAgl > 30) scoreLanding(runway ? 300 : 150, "дрон", "Мягкая посадка! +");
}

void groundContact(float dt) {
    if (D().drone) droneContact(dt);
    else fixedWingContact(dt);
}

void crash(const std::string &reason) {
    // The first reason stands; later calls change nothing.
    if (P.crashed) return;
    P.crashed = true;
    P.clockOn = false;
    P.firing = false;

    float x = P.pos.x, z = P.pos.z;
    Vector3 at = {x, std::max(P.pos.y, groundAt(x, z) + 1), z};
    // A splash needs the point to lie more than 0.5 m below the terrain as it would be without the
    // river. A crash higher up, though above the water, gets the explosion.
    if (overRiver(x, z) && at.y < rawHeightNoRiver(x, z) - 0.5f) {
        spawnParticles(at, 400, {232, 244, 255, 255}, 3, false, 22, 25, 14, 3);
        playSfx(sndSplash, 1);
        msgTitle = "Всплеск!";
    } else {
        spawnParticles(at, 450, {255, 160, 51, 255}, 4.5f, true, 35, 10, 6, 2.2f);
        spawnParticles(at, 220, {255, 238, 136, 255}, 3, true, 55, 15, 9, 1.4f);
        spawnParticles(at, 200, {51, 51, 51, 255}, 12, false, 8, 18, -3, 8);
        playSfx(sndExplosion, 1);
        msgTitle = "Авария!";
    }
    msgText = reason + "\n" + key1(restart) + " — снова в полёт, Esc — меню";
}
