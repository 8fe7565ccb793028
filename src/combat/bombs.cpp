// Bombs: release, fall, explosions and craters.
#include "combat/bombs.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "audio/sound.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "flight/ground.h"
#include "raymath.h"
#include "render/models.h"
#include "ui/toolkit.h"
#include "world/city.h"
#include "world/course.h"
#include "world/people.h"
#include "world/terrain.h"

std::vector<Bomb> bombsAir;
std::vector<Crater> craters;

static constexpr int BUILT_IN_TYPES = 4;
static constexpr float RACK_DROP = 0.26f;            // the bomb hangs this far (× bombScale) below its rack
static constexpr Vector3 USER_DROP = {0, -1.2f, 0};  // release point of user aircraft, body frame
static constexpr float RACK_PUSH = 2;                // m/s out of the rack, body frame downwards
static constexpr float BOMB_DRAG = 0.02f;            // velocity fraction lost per second
static constexpr float IMPACT_RIVER_HALF = 22;       // m either side of the centre line
static constexpr float IMPACT_WATER_DEPTH = 3.5f;    // m under the surface a bomb explodes
// Wider and shallower than the impact limits above, so a bomb stopped by the water test, 3.5 m
// under and within 22 m, also passes the blast test and raises a water column.
static constexpr float BLAST_RIVER_HALF = 24;
static constexpr float BLAST_WATER_DEPTH = 1.5f;  // a blast this far under the surface is a water column
static constexpr float CITY_TEST_TOP = 160;       // m, no building reaches higher
static constexpr float BOMB_RADIUS = 0.3f;        // m, a bomb meets a solid user object this close
static constexpr float BLAST_BALLOON_R2 = 400;    // 20 m
static constexpr float HEARD_RANGE = 4000;        // m, the volume falls to the floor here
static constexpr float FAINTEST = 0.08f;
static constexpr float SHAKE_RANGE = 700;  // m

// One burst of an explosion, with the arguments of spawnParticles.
struct Burst {
    int count;
    Color color;
    float size;
    bool additive;
    float speed, rise, gravity, life;
};

static constexpr Burst WATER_COLUMN = {320, {232, 244, 255, 255}, 3.5f, false, 26, 34, 14, 3};
static constexpr Burst GROUND_BLAST[] = {
    {260, {255, 160, 51, 255}, 5, true, 30, 14, 4, 1.6f},      // fireball
    {120, {255, 238, 136, 255}, 2.5f, true, 60, 25, 9, 0.9f},  // sparks
    {90, {46, 42, 38, 255}, 14, false, 9, 22, -2, 9},          // smoke, rises
    {140, {138, 122, 90, 255}, 3, false, 22, 18, 9, 2.2f},     // dust
};

static float draw01() { return GetRandomValue(0, 1000000) / 1000000.0f; }

static void burst(Vector3 at, const Burst &b) {
    spawnParticles(at, b.count, b.color, b.size, b.additive, b.speed, b.rise, b.gravity, b.life);
}

// Sampled at the centre line, so the level depends on z alone and is flat across the river.
static float waterSurface(float z) { return rawHeightNoRiver(riverX(z), z); }

Vector3 bombDropPoint(int type, int index, Vector3 pos, Vector4 rot) {
    // Fallback for a user type or an index without a rack; both indexes are checked before models
    // and bombPos are read.
    Vector3 body = USER_DROP;
    if (type >= 0 && type < BUILT_IN_TYPES && index >= 0 && index < models[type].bombCount) {
        const PlaneModel &m = models[type];
        body = Vector3Subtract(m.bombPos[index], {0, RACK_DROP * m.bombScale, 0});
    }
    return Vector3Add(pos, Vector3RotateByQuaternion(body, rot));
}

void dropBomb() {
    if (P.crashed || P.bombs <= 0) return;
    if (P.onGround) {
        toast("Бомбы сбрасываются только в воздухе");
        return;
    }
    Bomb b;
    // Taken before the count goes down: with 4 bombs left index 3 is released, and the last bomb
    // uses index 0.
    b.pos = bombDropPoint(P.type, P.bombs - 1, P.pos, P.rot);
    // The push follows the aircraft's own down axis, so in inverted flight it points up in the
    // world.
    b.vel = Vector3Add(P.vel, Vector3RotateByQuaternion({0, -RACK_PUSH, 0}, P.rot));
    b.life = BOMB_LIFE;
    b.own = true;
    b.scale = P.type >= 0 && P.type < BUILT_IN_TYPES ? models[P.type].bombScale : 1.0f;
    bombsAir.push_back(b);
    P.bombs -= 1;
    P.bombsDropped += 1;
    playSfx(sndPop, 0.35f);
    if (P.bombs > 0) return;
    toast(D().drone ? "Бомбы кончились — посадите дрон, чтобы пополнить"
                    : "Бомбы кончились — сядьте на полосу, чтобы пополнить");
}

float blastVolume(float distance) {
    const float h = 1 - distance / HEARD_RANGE;
    // At 1000 m the factor is 0.75; from about 3680 m on it stays at 0.08.
    return h < FAINTEST ? FAINTEST : std::min(1.0f, h);
}

static void addCrater(float x, float z) {
    craters.push_back({{x, groundHeight(x, z), z}, 0, 5.5f + 2 * draw01()});
    // New craters are appended, so the front is the oldest; the 41st pushes it out.
    if ((int)craters.size() > MAX_CRATERS) craters.erase(craters.begin());
}

static void soundAndShake(Vector3 at) {
    const float d = Vector3Distance(at, cam.position);
    playSfx(sndExplosion, blastVolume(d));
    if (1 - d / HEARD_RANGE < FAINTEST) return;
    // The shake is 0.5 at 350 m and fades to 0 at 700 m. The maximum keeps a weaker blast from
    // cutting a stronger shake short.
    shakeT = std::max(shakeT, Clamp(1 - d / SHAKE_RANGE, 0, 1));
}

static void popBalloons(Vector3 at) {
    for (Balloon &b : balloons) {
        if (!b.alive || Vector3DistanceSqr(b.current, at) >= BLAST_BALLOON_R2) continue;
        b.alive = false;
        P.score += 50;
        P.balloonsHit += 1;
        spawnParticles(b.current, 120, b.color, 2, false, 22, 4, 9, 1.6f);
    }
}

void explodeBomb(Vector3 at, bool own) {
    const float x = at.x, z = at.z;
    if (std::fabs(x - riverX(z)) < BLAST_RIVER_HALF && at.y < waterSurface(z) - BLAST_WATER_DEPTH) {
        burst(at, WATER_COLUMN);
    } else {
        for (const Burst &b : GROUND_BLAST) burst(at, b);
        addCrater(x, z);
    }
    soundAndShake(at);
    blastPeople(at);
    // D() is read at the blast, not at the release.
    if (own && D().guns > 0) popBalloons(at);
    if (!P.crashed && Vector3Distance(P.pos, at) < BLAST_CRASH_R)
        crash(own ? "Подорвались на собственной бомбе" : "Попали под взрыв бомбы");
}

static bool hitsPlacedObject(Vector3 p) {
    for (const PlacedObject &o : placedObjects) {
        // An object whose model index lies outside customObjects counts as not solid and lets
        // bombs through.
        const bool solid =
            o.model >= 0 && size_t(o.model) < customObjects.size() && customObjects[size_t(o.model)].collide;
        if (solid && CheckCollisionBoxSphere({o.boxMin, o.boxMax}, p, BOMB_RADIUS)) return true;
    }
    return false;
}

static bool bombHits(Vector3 p, float ground) {
    if (p.y <= ground || hitsPlacedObject(p)) return true;
    if (std::fabs(p.x - riverX(p.z)) < IMPACT_RIVER_HALF && p.y < waterSurface(p.z) - IMPACT_WATER_DEPTH) return true;
    // The height test runs first and spares the city lookup for bombs high up.
    return p.y < CITY_TEST_TOP && cityBlocked(p, 0);
}

// Moves one bomb; true when it is gone (exploded or timed out).
static bool flyBomb(Bomb &b, float dt) {
    b.vel.y -= 9.81f * dt;
    b.vel = Vector3Scale(b.vel, 1 - BOMB_DRAG * dt);
    b.life -= dt;
    b.pos = Vector3Add(b.pos, Vector3Scale(b.vel, dt));
    // std::max returns its first argument when the comparison with NaN fails, so a NaN height also
    // becomes -1000.
    const float ground = std::max(-1000.0f, groundHeight(b.pos.x, b.pos.z));
    // The hit test comes before the lifetime, so a bomb that lands in its last step still
    // explodes; one that only times out vanishes silently.
    if (!bombHits(b.pos, ground)) return b.life <= 0;
    // At 120 m/s a 1/60 s step covers 2 m, so the bomb can end up under the surface; lifting it
    // puts the blast at ground level.
    b.pos.y = std::max(ground, b.pos.y);
    explodeBomb(b.pos, b.own);
    return true;
}

static void ageCraters(float dt) {
    for (Crater &c : craters) c.age += dt;
    // remove_if keeps the order of the remaining craters, which addCrater needs to find the oldest
    // in front.
    craters.erase(std::remove_if(craters.begin(), craters.end(), [](const Crater &c) { return c.age > CRATER_LIFE; }),
                  craters.end());
}

void updateBombs(float dt) {
    for (size_t i = 0; i < bombsAir.size();) {
        // flyBomb holds a reference into bombsAir, so nothing that explodeBomb reaches may add a
        // bomb to the list.
        if (!flyBomb(bombsAir[i], dt)) {
            i++;
            continue;
        }
        // The last bomb fills the gap and i stays put, so the moved bomb is flown in this same
        // pass.
        bombsAir[i] = bombsAir.back();
        bombsAir.pop_back();
    }
    ageCraters(dt);
}
