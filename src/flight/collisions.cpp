/*
 * Judges each movement step of the player's aircraft and measures how near obstacles are.
 * afterMove first tests the solid things at the new position; a crash ends the step there.
 * Otherwise the path from P.prevPos to P.pos is checked against the planes of rings, arches and
 * gates, then balloons and the course clock follow. Wheel and rotor angles are computed from the
 * time t, so no rotation is stored here. nearestObstacle is a separate query that changes nothing.
 */
#include "flight/collisions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/sound.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "flight/ground.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/city.h"
#include "world/ferris.h"
#include "world/terrain.h"
#include "world/world.h"

// Indexed by capsule kind and by the CAP_ constants, so the order of the texts must match their
// numbering.
const char *const OB_REASON[OB_REASON_COUNT] = {
    "Столкновение с ветряком", "Столкновение с радиомачтой", "Зацепились за растяжку мачты",     "Столкновение с ЛЭП",
    "Удар о скальную арку",    "Столкновение со зданием",    "Столкновение с колесом обозрения",
};

static constexpr float BLADE_LENGTH = 32;   // m
static constexpr float ROTOR_SPIN = 1.1f;   // rad/s
static constexpr float TURBINE_NEAR = 60;   // m from the hub inside which the blades are tested
static constexpr float WHEEL_SPIN = 0.12f;  // rad/s
static constexpr float CABIN_DROP = 1.6f;   // m, a cabin's centre below its rim point
static constexpr int WHEEL_SPOKES = 12, WHEEL_CABINS = 16;
static constexpr float PLACED_MARGIN = 1.5f;  // m, user objects' boxes grown by this on every side
static constexpr float CITY_REACH = 1.2f, CITY_REACH_DRONE = 0.5f;  // m, city boxes grown by this

static float playerRadius() { return D().drone ? DRONE_RADIUS : PLANE_RADIUS; }

static float groundBelow(Vector3 p) { return std::max(groundHeight(p.x, p.z), -1000.0f); }

//----------------------------------------------------------------------------------
// Collisions
//----------------------------------------------------------------------------------
enum CapsuleResult { CAPS_CLEAR, CAPS_HARMLESS, CAPS_CRASHED };

// The first capsule touched decides: a harmful kind crashes, a harmless one spares the moving parts.
static CapsuleResult hitCapsules(float r) {
    for (const Capsule &c : staticCaps) {
        // The aircraft is a sphere of radius r, so growing the capsule by r reduces the test to a
        // point against a segment. Squares are compared to spare the root.
        const float reach = c.radius + r;
        if (segDist2(P.pos, c.a, c.b) >= reach * reach) continue;
        if (c.kind < 0) return CAPS_HARMLESS;
        crash(OB_REASON[c.kind < OB_REASON_COUNT ? c.kind : CAP_BUILDING]);  // unknown kinds count as buildings
        return CAPS_CRASHED;
    }
    return CAPS_CLEAR;
}

// Rim, spokes and cabins of the wheel turned by its running angle; the wheel lies in the y-z plane.
static bool hitFerris(float r, float t) {
    // A radius of zero or less means there is no wheel to hit.
    const float R = ferris.radius;
    if (R <= 0) return false;
    const Vector3 c = ferris.hub, p = P.pos;
    const float dy = p.y - c.y, dz = p.z - c.z, d = std::sqrt(dy * dy + dz * dz);
    // Cheap rejection before the loops. It also limits the sideways distance, which the rim and
    // spoke tests below leave out; the extra 4 m make room for the hanging cabins.
    if (std::fabs(p.x - c.x) > r + 1.6f || d > R + 4 + r) return false;
    if (std::fabs(d - R) < r + 0.45f) return true;
    const float turn = WHEEL_SPIN * t;
    for (int k = 0; k < WHEEL_SPOKES; k++) {
        const float a = k * PI / 6 + turn;
        // Both ends take the aircraft's own x, so the distance is measured purely in the plane of
        // the wheel.
        const Vector3 hub = {p.x, c.y, c.z}, rim = {p.x, c.y + R * std::cos(a), c.z + R * std::sin(a)};
        if (segDist2(p, hub, rim) < (r + 0.2f) * (r + 0.2f)) return true;
    }
    for (int k = 0; k < WHEEL_CABINS; k++) {
        const float a = k * PI / 8 + turn;
        // The drop is subtracted from the height after turning, so a cabin hangs straight below
        // its rim point at every angle.
        const Vector3 cab = {c.x, c.y + R * std::cos(a) - CABIN_DROP, c.z + R * std::sin(a)};
        if (std::fabs(p.x - cab.x) < r + 1.1f && std::fabs(p.y - cab.y) < r + 1.2f && std::fabs(p.z - cab.z) < r + 1.1f)
            return true;
    }
    return false;
}

static bool hitTurbineBlades(float r, float t) {
    for (const Turbine &tb : turbines) {
        // The limit must stay above blade length plus 1.6 plus r, or a blade tip could be missed.
        if (Vector3Distance(P.pos, tb.hub) >= TURBINE_NEAR) continue;
        for (int k = 0; k < 3; k++) {
            const float b = k * 2 * PI / 3 + ROTOR_SPIN * t + tb.phase;
            // The angle b turns within the rotor's plane and yaw turns that plane about the
            // vertical. With yaw 0, b = 0 points along +x and b = 90° straight up.
            const Vector3 dir = {std::cos(tb.yaw) * std::cos(b), std::sin(b), -std::sin(tb.yaw) * std::cos(b)};
            const Vector3 tip = Vector3Add(tb.hub, Vector3Scale(dir, BLADE_LENGTH));
            if (segDist2(P.pos, tb.hub, tip) < (r + 1.6f) * (r + 1.6f)) return true;
        }
    }
    return false;
}

// Null for an index outside the catalogue as well as for a model without collision, so the crash
// test and nearestObstacle skip the same objects.
static const CustomModel *solidModel(const PlacedObject &o) {
    if (o.model < 0 || o.model >= (int)customObjects.size()) return nullptr;
    const CustomModel &m = customObjects[o.model];
    return m.collide ? &m : nullptr;
}

static bool inside(Vector3 p, Vector3 lo, Vector3 hi, float grow) {
    return p.x > lo.x - grow && p.x < hi.x + grow && p.y > lo.y - grow && p.y < hi.y + grow && p.z > lo.z - grow &&
           p.z < hi.z + grow;
}

static bool hitPlacedObjects() {
    for (const PlacedObject &o : placedObjects) {
        const CustomModel *m = solidModel(o);
        // The aircraft counts as a point here; the fixed margin stands in for its radius, for the
        // drone too.
        if (!m || !inside(P.pos, o.boxMin, o.boxMax, PLACED_MARGIN)) continue;
        crash("Столкновение: " + m->name);
        return true;
    }
    return false;
}

static bool hitCity() {
    const CityBox *box = cityHit(P.pos, D().drone ? CITY_REACH_DRONE : CITY_REACH);
    if (!box) return false;
    // A tag outside cityNames marks a box without a name of its own, which gets the general
    // building text.
    const bool named = box->tag >= 0 && box->tag < (int)cityNames.size();
    crash(named ? "Столкновение: " + cityNames[box->tag] : std::string(OB_REASON[CAP_BUILDING]));
    return true;
}

// Every solid thing in order; true when the aircraft crashed.
static bool collide(float t) {
    const float r = playerRadius();
    const CapsuleResult caps = hitCapsules(r);
    if (caps == CAPS_CRASHED) return true;
    if (caps == CAPS_CLEAR) {
        if (hitFerris(r, t)) {
            crash(OB_REASON[CAP_FERRIS]);
            return true;
        }
        if (hitTurbineBlades(r, t)) {
            crash(OB_REASON[CAP_TURBINE]);
            return true;
        }
    }
    // The short circuit keeps crash from being called a second time when a placed object was
    // already hit.
    return hitPlacedObjects() || hitCity();
}

//----------------------------------------------------------------------------------
// Objectives
//----------------------------------------------------------------------------------
bool crossPlane(Vector3 a, Vector3 b, Vector3 c, Vector3 n, Vector3 &h) {
    // Signed distances of both ends from the plane through c; equal signs mean no crossing, and
    // either direction counts. With d0 = 3 and d1 = -1 the crossing lies 3/4 of the way from a to
    // b. Equal distances are refused, as they would divide by zero. The point h is relative to c.
    const float d0 = Vector3DotProduct(Vector3Subtract(a, c), n);
    const float d1 = Vector3DotProduct(Vector3Subtract(b, c), n);
    if (d0 * d1 > 0 || d0 == d1) return false;
    h = Vector3Subtract(Vector3Add(a, Vector3Scale(Vector3Subtract(b, a), d0 / (d0 - d1))), c);
    return true;
}

static std::string clockText(const char *fmt) {
    // Whole seconds, cut and not rounded: 125.9 s reads 2:05. The format must take exactly two
    // ints, minutes then seconds.
    const int secs = (int)P.missionTime;
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, secs / 60, secs % 60);
    return buf;
}

static void passRing() {
    // Only the ring that is next in order can be passed; once the index reaches the end nothing
    // more is scored.
    if (P.ringIdx < 0 || P.ringIdx >= (int)rings.size()) return;
    const Ring &ring = rings[P.ringIdx];
    Vector3 h;
    if (!crossPlane(P.prevPos, P.pos, ring.pos, ring.dir, h)) return;
    const float off = Vector3Length(h);
    if (off >= RING_PASS_RADIUS) return;
    P.ringIdx++;
    // The centre gives 150 points, falling with distance: 5 m off gives 100 + floor(37.5) = 137.
    const int points = 100 + (int)std::floor(50 * (1 - off / 20));
    P.score += points;
    playSfx(sndDing, 1);
    const int count = (int)rings.size();
    if (P.ringIdx < count) {
        toast("Кольцо " + std::to_string(P.ringIdx) + "/" + std::to_string(count) + " · +" + std::to_string(points));
        return;
    }
    P.score += 1000;
    P.clockOn = false;
    // Keeps flightRecord from restarting the clock on the next airborne step, so the finishing
    // time stands.
    P.courseDone = true;
    toast(clockText("Все кольца пройдены за %d:%02d! +1000"));
}

// The settings volume is applied by playSfx itself, so the bonus dings play at full effect volume.
static void bonus(int points, const std::string &message) {
    P.score += points;
    toast(message);
    playSfx(sndDing, 1);
}

static void passArches() {
    for (Arch &a : arches) {
        Vector3 h;
        if (a.passed || !crossPlane(P.prevPos, P.pos, a.pos, a.normal, h)) continue;
        // The crossing must lie above the arch's reference point and at least 10 m inside its
        // radius: a radius of 50 needs less than 40. A miss leaves passed unset, so the arch can
        // be tried again.
        if (h.y <= 0 || Vector3Length(h) >= a.radius - 10) continue;
        a.passed = true;
        bonus(200, "Пролёт под аркой! +200");
    }
}

static bool insideGate(const Gate &g, Vector3 h) {
    // A round gate uses halfWidth as its radius; for others bottom and top are heights relative to
    // the gate's position, as h is.
    if (g.circular) return Vector3Length(h) < g.halfWidth;
    return std::fabs(Vector3DotProduct(h, g.side)) < g.halfWidth && h.y > g.bottom && h.y < g.top;
}

static void passGates() {
    for (Gate &g : gates) {
        Vector3 h;
        if (g.passed || !crossPlane(P.prevPos, P.pos, g.pos, g.normal, h) || !insideGate(g, h)) continue;
        g.passed = true;
        // A std::string must not be built from a null pointer, so a gate without text shows just
        // its points.
        bonus(g.bonus, std::string(g.text ? g.text : "") + " +" + std::to_string(g.bonus));
    }
}

// Only an armed aircraft pops a balloon by flying into it; the balloon gives no points.
static void popBalloons() {
    if (D().guns < 1) return;
    for (Balloon &b : balloons) {
        if (!b.alive || Vector3Distance(P.pos, b.current) >= BALLOON_POP_RANGE) continue;
        b.alive = false;
        spawnParticles(b.current, 120, b.color, 2, false, 22, 4, 9, 1.6f);
        playSfx(sndPop, 1);
        toast("Столкновение с шаром!");
    }
}

// The flight's highest point and the course clock: it starts at the first lift-off and runs until
// the last ring or a crash, on the ground as well.
static void flightRecord(float dt) {
    if (!P.onGround) {
        P.peakAgl = std::max(P.peakAgl, P.pos.y - groundBelow(P.pos));
        if (!P.clockOn) {
            if (P.courseDone) return;
            P.clockOn = true;
        }
    } else if (!P.clockOn) {
        return;
    }
    P.missionTime += dt;
}

// Rings come before the clock, so the step that passes the last one adds no more time.
void afterMove(float dt, float t) {
    if (P.crashed || collide(t)) return;
    passRing();
    passArches();
    passGates();
    popBalloons();
    flightRecord(dt);
}

// Ring progress is not here, because it is P.ringIdx and belongs to the player.
void resetObjectives() {
    for (Arch &a : arches) a.passed = false;
    for (Gate &g : gates) g.passed = false;
}

//----------------------------------------------------------------------------------
// Obstacle distance
//----------------------------------------------------------------------------------
static float boxDistance(Vector3 p, Vector3 lo, Vector3 hi) {
    // On each axis the gap is zero between the two faces, so a point inside the box has distance
    // 0; gaps of 3, 4 and 0 give 5.
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Tall city boxes in the 3 x 3 grid cells around p; low houses never count.
static float nearestTallBox(Vector3 p) {
    float best = 1e9f;
    const int cx = cityCell(p.x), cz = cityCell(p.z);
    for (int i = cx - 1; i <= cx + 1; i++) {
        for (int j = cz - 1; j <= cz + 1; j++) {
            // Uses find because indexing the map would insert an empty cell for every place
            // visited.
            auto cell = cityGrid.find(cityCellKey(i, j));
            if (cell == cityGrid.end()) continue;
            for (int idx : cell->second) {
                const CityBox &b = cityBoxes[idx];
                if (b.max.y - b.min.y >= TALL_BOX) best = std::min(best, boxDistance(p, b.min, b.max));
            }
        }
    }
    return best;
}

// Distance from the aircraft's centre, with its own radius not subtracted; 1e9 means nothing was
// found. It can be negative, inside a capsule or within the sphere swept by a rotor: 50 m from a
// hub gives 18, 20 m gives -12.
float nearestObstacle() {
    const Vector3 p = P.pos;
    float best = 1e9f;
    for (const Capsule &c : staticCaps) best = std::min(best, std::sqrt(segDist2(p, c.a, c.b)) - c.radius);
    for (const Turbine &tb : turbines) best = std::min(best, Vector3Distance(p, tb.hub) - BLADE_LENGTH);
    for (const PlacedObject &o : placedObjects)
        if (solidModel(o)) best = std::min(best, boxDistance(p, o.boxMin, o.boxMax));
    return std::min(best, nearestTallBox(p));
}
