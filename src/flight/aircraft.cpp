/*
 * Holds the table of built-in aircraft and joins it with the user's own models into DEFS, the list
 * a type number indexes. rebuildDefs refills DEFS and userBase together, so row 4 + i and
 * userBase[i] describe the same user plane. The choice is kept in S as a built-in number plus an
 * optional file name; selectedType turns it into a type, and D gives the row being flown.
 * switchAircraft stores a choice, then either resets the player or swaps the machine in
 * mid-flight, keeping its heading.
 */
#include "flight/aircraft.h"

#include <algorithm>

#include "app/main.h"
#include "combat/guns.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

// clang-format off
const AircraftDef AC[4] = {
    {.name = "Стриж", .klass = "Учебный винтовой", .desc = "Лёгкий и послушный. Прощает ошибки.",
     .ratings = {2, 2, 5}, .weapons = "Без вооружения", .jet = false,
     .thrust = 11.5f, .propVmax = 150, .abMult = 1, .liftK = 0.0105f, .cl0 = 0.25f, .clAlpha = 5,
     .stallAoa = 0.28f, .aoaCmdMax = 1.3f, .maxG = 5, .cd0 = 0.001f, .cdGear = 0.0005f,
     .cdInduced = 0.0035f, .pitchRate = 1.4f, .rollRate = 1.7f, .yawRate = 0.7f, .ctlSpeed = 32,
     .rateResp = 6, .gearH = 1.7f, .bellyH = 0.8f, .tailPitch = 0.26f, .camDist = 12.5f,
     .camHeight = 3, .eyeX = 0, .eyeY = 1.02f, .eyeZ = -1.75f, .guns = 0,
     .gunPos = {{0, 0, 0}, {0, 0, 0}}, .fireRate = 0, .muzzleV = 0, .spread = 0, .damage = 0,
     .cannon = false, .tipX = 5.75f, .tipY = 0.85f, .tipZ = -0.9f, .hitR = 6, .drone = false},
    {.name = "Беркут", .klass = "Винтовой истребитель",
     .desc = "Быстрый и вёрткий, 2 пулемёта в крыльях и бомбы.",
     .ratings = {3, 4, 3}, .weapons = "2 пулемёта + 4 бомбы", .jet = false,
     .thrust = 17, .propVmax = 230, .abMult = 1, .liftK = 0.0058f, .cl0 = 0.2f, .clAlpha = 5,
     .stallAoa = 0.27f, .aoaCmdMax = 1.08f, .maxG = 7, .cd0 = 0.0006f, .cdGear = 0.0006f,
     .cdInduced = 0.004f, .pitchRate = 1.8f, .rollRate = 2.6f, .yawRate = 0.8f, .ctlSpeed = 45,
     .rateResp = 7, .gearH = 1.9f, .bellyH = 0.9f, .tailPitch = 0.24f, .camDist = 14,
     .camHeight = 3.3f, .eyeX = 0, .eyeY = 0.95f, .eyeZ = -0.5f, .guns = 2,
     .gunPos = {{-2.2f, -0.5f, -2.4f}, {2.2f, -0.5f, -2.4f}}, .fireRate = 14, .muzzleV = 780,
     .spread = 0.006f, .damage = 6, .cannon = false, .tipX = 5, .tipY = -0.45f, .tipZ = -1.3f,
     .hitR = 6, .drone = false},
    {.name = "Сокол", .klass = "Реактивный истребитель",
     .desc = "Сверхманёвренный, пушка, бомбы и форсаж.",
     .ratings = {5, 5, 2}, .weapons = "Пушка + 6 бомб", .jet = true,
     .thrust = 19, .propVmax = 0, .abMult = 1.6f, .liftK = 0.0042f, .cl0 = 0.15f, .clAlpha = 4.2f,
     .stallAoa = 0.38f, .aoaCmdMax = 0.92f, .maxG = 9, .cd0 = 0.00045f, .cdGear = 0.0008f,
     .cdInduced = 0.006f, .pitchRate = 2.1f, .rollRate = 3.4f, .yawRate = 0.6f, .ctlSpeed = 70,
     .rateResp = 8, .gearH = 2.1f, .bellyH = 1.1f, .tailPitch = 0.22f, .camDist = 20,
     .camHeight = 4.5f, .eyeX = 0, .eyeY = 1.05f, .eyeZ = -4.3f, .guns = 1,
     .gunPos = {{0.75f, 0.35f, -5.6f}, {0, 0, 0}}, .fireRate = 22, .muzzleV = 980,
     .spread = 0.004f, .damage = 9, .cannon = true, .tipX = 4.8f, .tipY = -0.15f, .tipZ = 3,
     .hitR = 7.5f, .drone = false},
    {.name = "Дрон", .klass = "Квадрокоптер",
     .desc = "Зависает, летает боком и назад. Камера на подвесе.",
     .ratings = {1, 5, 5}, .weapons = "2 малые бомбы", .jet = false,
     .thrust = 0, .propVmax = 0, .abMult = 1, .liftK = 0.01f, .cl0 = 0, .clAlpha = 1,
     .stallAoa = 0.3f, .aoaCmdMax = 1, .maxG = 3, .cd0 = 0.001f, .cdGear = 0,
     .cdInduced = 0, .pitchRate = 1, .rollRate = 1, .yawRate = 2.2f, .ctlSpeed = 1,
     .rateResp = 6, .gearH = 0.36f, .bellyH = 0.36f, .tailPitch = 0.3f, .camDist = 4.6f,
     .camHeight = 1.25f, .eyeX = 0, .eyeY = -0.2f, .eyeZ = -0.5f, .guns = 0,
     .gunPos = {{0, 0, 0}, {0, 0, 0}}, .fireRate = 0, .muzzleV = 0, .spread = 0, .damage = 0,
     .cannon = false, .tipX = 0.8f, .tipY = 0.05f, .tipZ = 0, .hitR = 1.4f, .drone = true},
};
// clang-format on

std::vector<AircraftDef> DEFS(AC, AC + 4);

// Physics base type of each user plane, in DEFS order after the built-in rows.
static std::vector<int> userBase;

// Thrust, lift and turn rates stay those of base, while the size-dependent figures come from the
// box. A model 12 m wide and 10 m long has size 12, so the camera sits 15 m behind and hitR is
// 4.8; for small models the floors of 10 and 4 take over.
AircraftDef deriveUserDef(const AircraftDef &base, const std::string &displayName, const std::string &file,
                          Vector3 bmin, Vector3 bmax) {
    AircraftDef d = base;
    float span = bmax.x - bmin.x, length = bmax.z - bmin.z;
    float size = std::max(span, length);
    d.name = displayName;
    d.klass = "Своя модель";
    d.desc = file;
    d.cdGear = 0;
    // Standing, the model's lowest point is 5 cm above the ground: bmin.y = -1.2 gives 1.25. The
    // height is the same with the gear up or down.
    d.gearH = d.bellyH = 0.05f - bmin.y;
    d.tailPitch = 0.2f;
    d.camDist = std::max(10.0f, 1.25f * size);
    d.camHeight = 0.8f * (bmax.y - bmin.y) + 2;
    d.eyeX = 0;
    d.eyeY = 0.7f * bmax.y;
    d.eyeZ = 0.3f * bmin.z;
    // The nose is at bmin.z, as forward is −z. With bmin.z = -5 the wing guns sit 2 m ahead of the
    // origin, a single gun 4.75 m ahead.
    if (base.guns == 2) {
        d.gunPos[0] = {-0.2f * span, 0, 0.4f * bmin.z};
        d.gunPos[1] = {0.2f * span, 0, 0.4f * bmin.z};
    } else if (base.guns == 1) {
        d.gunPos[0] = {0, 0, 0.95f * bmin.z};
    }
    d.tipX = 0.5f * span;
    d.tipY = 0;
    d.tipZ = (bmin.z + bmax.z) / 2;
    d.hitR = std::max(4.0f, 0.4f * size);
    return d;
}

// The reference points into DEFS, so it must not be kept across rebuildDefs, which refills the
// vector.
const AircraftDef &D() { return DEFS[std::clamp(P.type, 0, (int)DEFS.size() - 1)]; }

// The user rows follow the catalogue's order, so a rebuild after a rescan renumbers them.
void rebuildDefs() {
    DEFS.assign(AC, AC + 4);
    userBase.clear();
    for (const CustomModel &m : customPlanes) {
        const int base = std::clamp(m.base, 0, 3);
        DEFS.push_back(deriveUserDef(AC[base], m.name, m.file, m.bmin, m.bmax));
        userBase.push_back(base);
    }
}

// The file name wins over S.plane and is looked up afresh, because a rescan can move a plane to
// another row. A name that matches no row falls back to the built-in number.
int selectedType() {
    if (S.planefile[0]) {
        for (int i = 0; i + 4 < (int)DEFS.size(); i++)
            if (userPlaneFile(i) == S.planefile) return 4 + i;
    }
    return std::clamp(S.plane, 0, 3);
}

int bombCapacity(int type) {
    if (type >= 0 && type < 4) return AC_BOMBS[type];
    // A negative type wraps to a huge index and fails the size test, giving 0. User planes carry 4
    // bombs whatever their base, except those on the trainer, which carry none.
    size_t i = type - 4;
    return i < userBase.size() && userBase[i] != 0 ? 4 : 0;
}

// Puts the new aircraft in the air at a speed it can fly, or at rest on the ground below.
static void placeAfterSwitch() {
    const AircraftDef &d = D();
    float g = std::max(groundHeight(P.pos.x, P.pos.z), -1000.0f);
    if (!P.onGround && P.pos.y - g >= 4) {
        if (d.drone) {
            P.gearDown = true;
            return;
        }
        // A slow aircraft is brought up to 1.6 times its full-control speed, 112 m/s for a
        // ctlSpeed of 70; a faster one keeps its speed, but along the new nose direction.
        float speed = std::max(len(P.vel), 1.6f * d.ctlSpeed);
        P.vel = Vector3RotateByQuaternion({0, 0, -1}, P.rot) * speed;
        P.throttle = 0.75f;
        P.gearDown = P.type >= 4;
        if (P.pos.y - g < 25) P.pos.y = g + 25;
        return;
    }
    P.vel = {0, 0, 0};
    P.throttle = 0;
    P.gearDown = true;
    P.onGround = true;
    P.pos.y = g + d.gearH;
}

void switchAircraft(int type) {
    type = std::clamp(type, 0, (int)DEFS.size() - 1);
    if (type < 4) {
        S.plane = type;
        S.planefile[0] = 0;
    } else {
        // S.plane is left alone, so it remains the fallback when the file name is refused or no
        // longer found.
        storePlaneFile(userPlaneFile(type - 4));
    }
    if (screen != 3 || P.crashed) {
        resetPlayer(screen != 3 || netMode == 0);
        return;
    }
    P.type = selectedType();
    // Pitch and roll are dropped before placeAfterSwitch, which takes the flight direction from
    // this rotation.
    P.rot = quatFromEuler({0, eulerFromQuat(P.rot).y, 0});
    P.bombs = bombCapacity(P.type);
    P.battery = 1;
    P.stallWarn = P.afterburner = false;
    P.angVel = {0, 0, 0};
    P.ctlPitch = P.ctlRoll = P.ctlYaw = 0;
    placeAfterSwitch();
    // The switch may have changed the height; without this the jump would count as flown path
    // between prevPos and pos.
    P.prevPos = P.pos;
    camQ = P.rot;
    bullets.clear();
    toast("Пересадка: " + D().name);
}
