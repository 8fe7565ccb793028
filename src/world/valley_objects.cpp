// Wind turbines, radio masts, power lines and rock arches: one generator seeded 101 places them
// in this order, so each step's draws follow the previous step's.
#include "world/valley_objects.h"

#include <cmath>

#include "core/math.h"
#include "core/mesh_builder.h"
#include "core/portable_math.h"
#include "raymath.h"
#include "world/build_threads.h"
#include "world/terrain.h"
#include "world/world.h"

// buildValleyObjects clears and refills the four lists. Their sizes also act as the counters that
// stop each placement loop.
std::vector<Turbine> turbines;
std::vector<Vector3> masts;
std::vector<std::vector<Vector3>> powerLines;
std::vector<Arch> arches;
Mesh rotorMesh = {};

namespace {

// Any change to the seed, or to the number or order of draws, moves everything placed afterwards.
constexpr uint32_t VALLEY_SEED = 101;
// Upper bounds on tries: if too few sites qualify, the loops end with fewer objects than the
// maximum.
constexpr int SITE_ATTEMPTS = 4000, LINE_ATTEMPTS = 500;
constexpr float RIVER_CLEARANCE = 90;  // m from the river centre line

constexpr float TOWER_H = 73, HUB_H = 72, HUB_OFFSET = 2.8f;  // turbine, m
constexpr float TURBINE_SPACING = 260;
constexpr float MAST_TURBINE_SPACING = 900, MAST_SPACING = 250;
constexpr int MAST_SECTIONS = 12;
constexpr float PYLON_STEP = 300, PYLON_H = 42, ARM_Y = 38, WIRE_Y = 37.6f, WIRE_SIDE = 3, WIRE_SAG = 8;
constexpr int MAX_PYLONS = 7, WIRE_PIECES = 11, MIN_PYLONS = 4;
constexpr float ARCH_SPACING = 800;
// One more than the 24 steps of the half circle in addArch, so both feet get a lump.
constexpr int ARCH_LUMPS = 25;

float dist2(float x0, float z0, float x1, float z1) { return (x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0); }

// Keeps the objects off the airfield strip and out of the city band north of it.
bool siteAllowed(float x, float z) {
    if (std::fabs(x) < 410 && std::fabs(z) < 1250) return false;
    if (x > -3050 && x < 2850 && z > 1150) return false;
    return true;
}

bool clearOfRiver(float x, float z, float clearance) { return std::fabs(x - riverX(z)) > clearance; }

// Compares squared horizontal distances, ignoring height. An empty list passes, and a point
// exactly at the spacing is refused.
bool farFromAll(float x, float z, const std::vector<Vector3> &points, float spacing) {
    for (Vector3 p : points)
        if (dist2(x, z, p.x, p.z) <= spacing * spacing) return false;
    return true;
}

std::vector<Vector3> turbineSites() {
    std::vector<Vector3> sites;
    for (const Turbine &t : turbines) sites.push_back(t.hub);
    return sites;
}

// Draws random sites and keeps those that pass every test. A refused try consumes two draws and an
// accepted one four (x, z, yaw, phase), so altering a test also shifts all later objects.
void placeTurbines(MeshBuilder &b, Rng &rng) {
    const float span = 12000 * 0.8f;
    for (int attempt = 0; attempt < SITE_ATTEMPTS && int(turbines.size()) < MAX_TURBINES; ++attempt) {
        const float x = (rng() - 0.5f) * span, z = (rng() - 0.5f) * span;
        const float h = groundHeight(x, z);
        // The height test is written as a negation so that NaN is refused as well.
        if (!(h > 15 && h < 170) || slopeAt(x, z) >= 0.25f || !siteAllowed(x, z) ||
            !clearOfRiver(x, z, RIVER_CLEARANCE))
            continue;
        bool spaced = true;
        for (const Turbine &t : turbines)
            spaced = spaced && dist2(x, z, t.hub.x, t.hub.z) > TURBINE_SPACING * TURBINE_SPACING;
        if (!spaced) continue;
        const float yaw = 0.6f + 0.3f * rng();
        b.color = {240, 240, 240, 255};
        // The base is sunk 1 m to hide gaps on sloping ground, which puts the top at h + 72, level
        // with the hub.
        b.cylY({x, h - 1, z}, TOWER_H, 2.2f, 1.3f, 12, true);
        // The left matrix applies first: the housing turns about its own centre, then moves to the
        // tower top.
        b.setTransform(MatrixMultiply(portableRotateY(yaw), MatrixTranslate(x, h + HUB_H, z)));
        b.color = {221, 221, 221, 255};
        b.box({0, 0, -2.5f}, {3, 3, 8});
        b.ellipsoid({0, 0, 2.2f}, {1.4f, 1.4f, 1.8f}, 12);
        // The next tower is given in world coordinates, so the housing's transform must not stay
        // active.
        b.resetTransform();
        staticCaps.push_back({{x, h, z}, {x, h + 74, z}, 2.4f, CAP_TURBINE});
        const float phase = 6.28f * rng();
        // The hub sits 2.8 m in front of the tower axis along the yaw direction. For yaw = 0.6
        // that is about 1.58 m in x and 2.31 m in z.
        turbines.push_back(
            {{x + HUB_OFFSET * portableSin(yaw), h + HUB_H, z + HUB_OFFSET * portableCos(yaw)}, yaw, phase});
    }
}

void addGuyWire(MeshBuilder &b, Vector3 from, Vector3 anchor) {
    b.tube(from, anchor, 0.12f, 5);
    // The capsule radius is 1 m although the visible wire is only 0.12 m thick.
    staticCaps.push_back({from, anchor, 1.0f, CAP_GUY_WIRE});
}

// Stacks 12 sections in alternating colours and stays the mast with six wires: three directions
// 120 degrees apart, two wires in each.
void addMast(MeshBuilder &b, float x, float h, float z, float height) {
    const float section = height / MAST_SECTIONS;
    for (int i = 0; i < MAST_SECTIONS; ++i) {
        b.color = i % 2 ? Color{242, 242, 242, 255} : Color{216, 50, 43, 255};
        b.cylY({x, h + section * float(i), z}, section, 1.3f, 1.3f, 8, true);
    }
    staticCaps.push_back({{x, h, z}, {x, h + height, z}, 1.8f, CAP_MAST});
    b.color = {42, 42, 42, 255};
    for (int k = 0; k < 3; ++k) {
        const float a = 2.0943951f * float(k);
        const float ca = portableCos(a), sa = portableSin(a);
        // Both numbers are fractions of the mast height. A 240 m mast has wires fixed at 180 m and
        // 96 m, anchored 108 m and 60 m out.
        for (auto [attach, reach] : {std::pair{0.75f, 0.45f}, std::pair{0.4f, 0.25f}}) {
            const float ax = x + reach * height * ca, az = z + reach * height * sa;
            // The ground is looked up at the anchor itself, so on a slope each wire still ends on
            // the terrain.
            addGuyWire(b, {x, h + attach * height, z}, {ax, groundHeight(ax, az), az});
        }
    }
}

// Needs the turbines already placed, since it copies their positions once before the loop. The
// masts list grows during the loop and is tested directly, so each new mast also keeps its
// distance from earlier ones.
void placeMasts(MeshBuilder &b, Rng &rng) {
    const float span = 12000 * 0.8f;
    const std::vector<Vector3> turbineAt = turbineSites();
    for (int attempt = 0; attempt < SITE_ATTEMPTS && int(masts.size()) < MAX_MASTS; ++attempt) {
        const float x = (rng() - 0.5f) * span, z = (rng() - 0.5f) * span;
        const float h = groundHeight(x, z);
        if (!(h > 50 && h < 320) || slopeAt(x, z) >= 0.35f || !siteAllowed(x, z) ||
            !clearOfRiver(x, z, RIVER_CLEARANCE) || !farFromAll(x, z, turbineAt, MAST_TURBINE_SPACING) ||
            !farFromAll(x, z, masts, MAST_SPACING))
            continue;
        const float height = 220 + 60 * rng();
        addMast(b, x, h, z, height);
        // Stores the top, not the foot; the spacing test ignores y, so it still works on these
        // points.
        masts.push_back({x, h + height, z});
    }
}

// Uses its own limits, narrower than those of siteAllowed, and is applied to each foot of a line.
bool pylonSiteAllowed(float x, float z) {
    if (groundHeight(x, z) < 2) return false;
    if (std::fabs(x) < 360 && std::fabs(z) < 1200) return false;
    if (x > -2850 && x < 2650 && z > 1350 && z < 5550) return false;
    return std::fabs(x - riverX(z)) >= 40;
}

// The frame of a pylon: local x across the line, y up, z along it.
Matrix pylonFrame(Vector3 foot, float heading) {
    // This angle sends local x to (-sin heading, 0, cos heading), the same vector that addPylon
    // calls side and wirePoint uses. All three must agree or the wires leave the arms.
    return MatrixMultiply(portableRotateY(-heading - PI / 2), MatrixTranslate(foot.x, foot.y, foot.z));
}

void addPylon(MeshBuilder &b, Vector3 foot, float heading) {
    const Vector3 side = {-portableSin(heading), 0, portableCos(heading)};
    b.setTransform(pylonFrame(foot, heading));
    b.color = {150, 143, 138, 255};
    b.prism({{-3, 0, 0}, {3, 0, 0}, {0.9f, PYLON_H, 0}, {-0.9f, PYLON_H, 0}}, {0, 0, 1}, 2);
    b.box({0, ARM_Y, 0}, {8, 0.8f, 0.8f});
    b.resetTransform();
    staticCaps.push_back({foot, {foot.x, foot.y + PYLON_H, foot.z}, 3.5f, CAP_POWER_LINE});
    const Vector3 armMid = {foot.x, foot.y + ARM_Y, foot.z};
    // Capsules are in world coordinates, so the arm's ends are worked out from side: 4 m each way,
    // matching the 8 m box.
    staticCaps.push_back(
        {Vector3Add(armMid, Vector3Scale(side, -4)), Vector3Add(armMid, Vector3Scale(side, 4)), 1.2f, CAP_POWER_LINE});
}

// s is -1 or 1 and picks the side of the line; with heading 0 the point lies 3 m from the foot
// along z.
Vector3 wirePoint(Vector3 foot, float heading, float s) {
    return {foot.x - s * WIRE_SIDE * portableSin(heading), foot.y + WIRE_Y,
            foot.z + s * WIRE_SIDE * portableCos(heading)};
}

// A sagging chain of straight pieces from a to b.
void addWire(MeshBuilder &b, Vector3 a, Vector3 c) {
    Vector3 prev = a;
    for (int j = 1; j <= WIRE_PIECES; ++j) {
        const float t = float(j) / WIRE_PIECES;
        Vector3 p = Vector3Lerp(a, c, t);
        // 4t(1 - t) is 0 at both ends and 1 in the middle, so the wire meets its pylons exactly.
        // At t = 5/11 the drop is about 7.93 m.
        p.y -= WIRE_SAG * 4 * t * (1 - t);
        b.tube(prev, p, 0.15f, 4);
        staticCaps.push_back({prev, p, 0.9f, CAP_POWER_LINE});
        // Each piece starts where the last one ended, leaving no gaps in the wire or its capsules.
        prev = p;
    }
}

void addPowerLine(MeshBuilder &b, const std::vector<Vector3> &feet, float heading) {
    for (Vector3 foot : feet) addPylon(b, foot, heading);
    b.color = {34, 34, 34, 255};
    // i + 1 < size avoids the unsigned underflow that size - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < feet.size(); ++i)
        for (float s : {-1.0f, 1.0f}) addWire(b, wirePoint(feet[i], heading, s), wirePoint(feet[i + 1], heading, s));
}

// Walks up to seven feet from a random start, 300 m apart along one heading. Each try takes three
// draws whether or not it succeeds.
void placePowerLines(MeshBuilder &b, Rng &rng) {
    const float span = 12000 * 0.6f;
    for (int attempt = 0; attempt < LINE_ATTEMPTS && int(powerLines.size()) < MAX_POWER_LINES; ++attempt) {
        const float x0 = (rng() - 0.5f) * span, z0 = (rng() - 0.5f) * span;
        const float heading = 6.28f * rng();
        std::vector<Vector3> feet;
        for (int k = 0; k < MAX_PYLONS; ++k) {
            const float x = x0 + PYLON_STEP * float(k) * portableCos(heading);
            const float z = z0 + PYLON_STEP * float(k) * portableSin(heading);
            // Stops at the first bad foot instead of skipping it, so neighbouring pylons stay 300
            // m apart; the feet found so far still count.
            if (!pylonSiteAllowed(x, z)) break;
            feet.push_back({x, groundHeight(x, z), z});
        }
        // Fewer than four feet would make a line shorter than 900 m, so the try is dropped before
        // anything is drawn.
        if (int(feet.size()) < MIN_PYLONS) continue;
        addPowerLine(b, feet, heading);
        powerLines.push_back(feet);
    }
}

// Rock lumps along a half circle standing on the ground; sizes and shades vary lump by lump.
void addArch(MeshBuilder &b, Vector3 pos, float heading) {
    // Perpendicular to the normal (sin heading, 0, cos heading) that placeArches stores, so the
    // rocks lie in the arch plane.
    const Vector3 along = {portableCos(heading), 0, -portableSin(heading)};
    for (int k = 0; k < ARCH_LUMPS; ++k) {
        // Steps of 7.5 degrees: k = 0 and k = 24 are the feet and k = 12 is the top, 46 m up.
        // Centres are about 6 m apart, less than a lump's radius, so the rocks overlap into one
        // body.
        const float a = float(k) * PI / 24;
        const Vector3 c = {pos.x + along.x * ARCH_RADIUS * portableCos(a), pos.y + ARCH_RADIUS * portableSin(a),
                           pos.z + along.z * ARCH_RADIUS * portableCos(a)};
        const float v = vnoise(1.7f * float(k) + 0.01f * pos.x, 0.01f * pos.z);
        const float shade = 0.85f + 0.25f * v;
        b.color = {(unsigned char)(150 * shade), (unsigned char)(128 * shade), (unsigned char)(104 * shade), 255};
        // Turning every lump by a different angle hides that they share one shape.
        b.setTransform(MatrixMultiply(portableRotateY(0.9f * float(k)), MatrixTranslate(c.x, c.y, c.z)));
        b.ico({0, 0, 0}, {8.5f + 2 * v, 7.5f + 1.5f * v, 8.5f + 2 * v});
        b.resetTransform();
        // Equal end points make the capsule a sphere.
        staticCaps.push_back({c, c, 8.5f, CAP_ARCH});
    }
}

void placeArches(MeshBuilder &b, Rng &rng) {
    const float span = 12000 * 0.75f;
    // Foot points are kept separately because farFromAll takes plain points, not Arch records.
    std::vector<Vector3> feet;
    for (int attempt = 0; attempt < SITE_ATTEMPTS && int(arches.size()) < MAX_ARCHES; ++attempt) {
        const float x = (rng() - 0.5f) * span, z = (rng() - 0.5f) * span;
        const float h = groundHeight(x, z);
        if (!(h > 6 && h < 110) || slopeAt(x, z) >= 0.3f || !siteAllowed(x, z) ||
            !clearOfRiver(x, z, RIVER_CLEARANCE) || !farFromAll(x, z, feet, ARCH_SPACING))
            continue;
        const float heading = 6.28f * rng();
        const Vector3 pos = {x, h, z};
        addArch(b, pos, heading);
        arches.push_back({pos, {portableSin(heading), 0, portableCos(heading)}, ARCH_RADIUS, false});
        feet.push_back(pos);
    }
}

}  // namespace

// The height cache must be filled first: on an all-zero H each candidate has height 0 and fails
// its height test, so nothing is placed. Turbines come before masts because masts keep away from
// them. staticCaps is only appended to here, while the four lists start empty.
void buildValleyObjects(MeshBuilder &b) {
    turbines.clear();
    masts.clear();
    powerLines.clear();
    arches.clear();
    Rng rng{VALLEY_SEED};
    placeTurbines(b, rng);
    placeMasts(b, rng);
    placePowerLines(b, rng);
    placeArches(b, rng);
}

// Models the blades around the origin so that rotorMatrix can spin the one shared mesh for every
// turbine.
void buildRotorMesh() {
    MeshBuilder b;
    b.color = {244, 244, 244, 255};
    for (int k = 0; k < 3; ++k) {
        b.setTransform(portableRotateZ(2.0943951f * float(k)));
        b.prism({{-1.3f, 0, 0}, {1.3f, 0, 0}, {0.5f, 32, 0}, {-0.3f, 32, 0}}, {0, 0, 1}, 0.5f);
    }
    rotorMesh = worldMesh(b);
}

Matrix rotorMatrix(const Turbine &tb, float t) {
    // The quarter turn back lays the first blade along +x when the angle is 0. A full turn takes 2
    // pi / 1.1, about 5.7 s.
    const Matrix spin = portableRotateZ(tb.phase + 1.1f * t - PI / 2);
    // The order matters: spin about the rotor's own axis, then yaw, then the move to the hub. Yaw
    // before spin would turn the blades about the wrong axis.
    return MatrixMultiply(MatrixMultiply(spin, portableRotateY(tb.yaw)), MatrixTranslate(tb.hub.x, tb.hub.y, tb.hub.z));
}
