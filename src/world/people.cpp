// Pedestrians of the city: meshes, placement, walking and the blast reaction.
#include "world/people.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/mesh_builder.h"
#include "flight/camera.h"
#include "raymath.h"
#include "world/build_threads.h"
#include "world/city.h"
#include "world/terrain.h"

std::vector<Person> people;
Mesh personBody[PERSON_LOOKS];
Mesh personLegs[PERSON_KINDS];
Mesh personFigure[PERSON_LOOKS][PERSON_KINDS];

namespace {

constexpr Color SHIRT[PERSON_LOOKS] = {{210, 60, 60, 255},  {47, 99, 181, 255},   {242, 193, 78, 255},
                                       {58, 163, 91, 255},  {238, 238, 238, 255}, {142, 36, 170, 255},
                                       {255, 122, 26, 255}, {55, 71, 79, 255}};
constexpr Color SKIN[3] = {{232, 195, 158, 255}, {201, 154, 110, 255}, {168, 117, 74, 255}};
constexpr Color HAIR[3] = {{42, 29, 20, 255}, {74, 48, 32, 255}, {17, 17, 17, 255}};
constexpr Color TROUSERS[PERSON_KINDS] = {{43, 58, 85, 255}, {58, 58, 58, 255}, {90, 74, 56, 255}};
constexpr Color SHOE = {30, 30, 30, 255};
constexpr Color BACKPACK = {107, 74, 43, 255};
constexpr Color HI_VIS = {216, 255, 58, 255};

// Where a placement coordinate is measured from.
enum class Anchor { World, River, School };

// coordinate = anchor + offset + span * (u - centre)
struct Axis {
    Anchor anchor;
    // With centre 0 the spread runs up from the offset, with 0.5 it runs both ways: the covered
    // market's x is 480 + 16 (u - 0.5), 472 to 488.
    float offset, span, centre;
};

// A crowd scattered over a rectangle (or a band beside the river).
struct Group {
    int count, attempts;
    // z comes first because a river-anchored x needs it.
    Axis z, x;
    float roam, scale;
    int look;  // -1 random
};

constexpr Group GROUPS[] = {
    {140, 4000, {Anchor::World, 2960, 270, 0}, {Anchor::World, 481.29327f, 150, 0.5f}, 35, 1, -1},  // bazaar
    {40, 2000, {Anchor::World, 3040, 110, 0}, {Anchor::World, 480, 16, 0.5f}, 50, 1, -1},           // covered market
    {50, 2000, {Anchor::World, 3890, 360, 0}, {Anchor::River, 60, 230, 0}, 40, 1, -1},              // Ferris wheel park
    {40, 2000, {Anchor::World, 2160, 680, 0}, {Anchor::River, -190, 140, 0}, 40, 1, -1},            // west-bank park
    {40, 2000, {Anchor::World, 4590, 260, 0}, {Anchor::World, -470, 290, 0}, 40, 1, -1},            // north-west park
    {55, 2000, {Anchor::School, 0, 36, 0.5f}, {Anchor::School, 0, 60, 0.5f}, 24, 0.72f, -1},        // school children
    {12, 500, {Anchor::World, -170, 200, 0}, {Anchor::World, -55, 25, 0}, 15, 1, STAFF_LOOK},       // airfield staff
};

constexpr int PAVEMENT_PEOPLE = 380;
constexpr int PAVEMENT_ATTEMPTS = 6000;
constexpr float PAVEMENT_ROAM = 70;
constexpr float PAVEMENT_OFFSET = 9;        // m from the road's centre line
constexpr float PAVEMENT_SPREAD = 2.5f;     // m of extra offset at most
// Placing is stricter than stepping in river distance, slope and clearance, so a new walker has
// room for a first step.
constexpr float PLACE_RIVER_KEEP_OUT = 48;  // m from the centre line
constexpr float PLACE_STEEPEST = 0.25f;
constexpr float PLACE_CLEARANCE = 0.6f;  // m from any building
constexpr float STEP_CLEARANCE = 0.35f;
constexpr float CLEAR_MARGIN = 2;  // m a known clear point vouches for, each way (less a rounding allowance)
constexpr float CLEAR_ROUNDING = 0.01f;

// Used for placement alone; walking draws from raylib's generator through draw01, so it never
// shifts the seeded sequence.
Rng placeRng;

float draw01() { return (float)GetRandomValue(0, 1000000) / 1000000.0f; }

// slot takes over fresh. A zeroed slot from start-up has no vertices and is not unloaded; a
// rebuilt one frees its old mesh first.
void replace(Mesh &slot, Mesh fresh) {
    if (slot.vertexCount > 0) UnloadMesh(slot);
    slot = fresh;
}

void addBody(MeshBuilder &b, int i) {
    const Color skin = SKIN[i % 3];
    b.color = SHIRT[i];
    b.box({0, 1.22f, 0}, {0.42f, 0.62f, 0.24f});
    for (float s : {-1.0f, 1.0f}) {
        // Set again on each pass because the hand before it leaves the skin colour, which the neck
        // and head below then use.
        b.color = SHIRT[i];
        b.box({0.27f * s, 1.21f, 0}, {0.11f, 0.56f, 0.13f});
        b.color = skin;
        b.box({0.27f * s, 0.88f, 0}, {0.09f, 0.1f, 0.1f});
    }
    b.box({0, 1.56f, 0}, {0.1f, 0.06f, 0.1f});
    b.ellipsoid({0, 1.67f, 0}, {0.11f, 0.13f, 0.12f}, 10);
    b.color = HAIR[i % 3];
    b.ellipsoid({0, 1.73f, 0.015f}, {0.115f, 0.08f, 0.125f}, 10);
    if (i == 1 || i == 5) {
        b.color = BACKPACK;
        b.box({0, 1.25f, 0.17f}, {0.3f, 0.36f, 0.12f});
    }
    if (i == STAFF_LOOK) {
        b.color = HI_VIS;
        b.box({0, 1.3f, 0}, {0.44f, 0.08f, 0.26f});
    }
}

// One leg hanging straight down from its hip.
void addLeg(MeshBuilder &b, int k, Vector3 hip) {
    b.color = TROUSERS[k];
    // From a hip at 0.9 m the leg ends exactly at the ground, so its length and PERSON_HIP_HEIGHT
    // belong together.
    b.box({hip.x, hip.y - 0.45f, hip.z}, {0.16f, 0.9f, 0.18f});
    b.color = SHOE;
    b.box({hip.x, hip.y - 0.87f, hip.z - 0.04f}, {0.17f, 0.08f, 0.26f});
}

Mesh bodyMesh(int i) {
    MeshBuilder b;
    addBody(b, i);
    return worldMesh(b);
}

Mesh legMesh(int k) {
    MeshBuilder b;
    addLeg(b, k, {0, 0, 0});
    return worldMesh(b);
}

Mesh figureMesh(int look, int kind) {
    MeshBuilder b;
    addBody(b, look);
    for (float side : {-1.0f, 1.0f}) addLeg(b, kind, {side * PERSON_HIP_SIDE, PERSON_HIP_HEIGHT, 0});
    return worldMesh(b);
}

bool acceptable(float x, float z) {
    if (std::fabs(x - riverX(z)) < PLACE_RIVER_KEEP_OUT) return false;
    if (slopeAt(x, z) > PLACE_STEEPEST) return false;
    return !cityBlocked({x, groundHeight(x, z) + 1, z}, PLACE_CLEARANCE);
}

// One pavement attempt; true when a walker was placed.
bool placePavementWalker() {
    const int roads = (int)mapRoads.size();
    // The modulo catches a draw of exactly 1, which would index one past the end; with 40 roads it
    // gives road 0. The caller has made sure there is a road.
    const std::vector<Vector2> &road = mapRoads[(size_t)((int)(placeRng() * (float)roads) % roads)];
    const int n = (int)road.size();
    if (n < 2) return false;
    const int seg = (int)(placeRng() * (float)(n - 1)) % (n - 1);
    const Vector2 a = road[(size_t)seg], b = road[(size_t)seg + 1];
    const Vector2 e = {b.x - a.x, b.y - a.y};
    const float length = std::sqrt(e.x * e.x + e.y * e.y);
    if (length < 1) return false;
    const float t = placeRng();
    const float side = placeRng() < 0.5f ? -1.0f : 1.0f;
    const float d = PAVEMENT_OFFSET + PAVEMENT_SPREAD * placeRng();
    // (-e.y, e.x) / length is the unit normal of the segment. On a road along +x the walker lands
    // at z = a.y plus or minus d, with d from 9 to 11.5 m.
    const float x = a.x + t * e.x + side * d * -e.y / length;
    const float z = a.y + t * e.y + side * d * e.x / length;
    if (!acceptable(x, z)) return false;
    addPerson(x, z, PAVEMENT_ROAM, 1, -1);
    // Replaces addPerson's random heading. The negated segment gives a step along it, as a step
    // goes by minus sine and cosine; half the walkers turn round.
    people.back().heading = std::atan2(-e.x, -e.y) + (placeRng() < 0.5f ? PI : 0.0f);
    return true;
}

void placePavementWalkers() {
    if (mapRoads.empty()) return;
    int placed = 0;
    for (int attempt = 0; attempt < PAVEMENT_ATTEMPTS && placed < PAVEMENT_PEOPLE; ++attempt)
        if (placePavementWalker()) placed++;
}

float anchorValue(Anchor a, bool isX, float z) {
    switch (a) {
        case Anchor::River: return riverX(z);
        case Anchor::School: return isX ? schoolYard.x : schoolYard.z;
        case Anchor::World: break;
    }
    return 0;
}

float coordinate(const Axis &axis, bool isX, float z, float u) {
    return anchorValue(axis.anchor, isX, z) + axis.offset + axis.span * (u - axis.centre);
}

void placeGroup(const Group &g) {
    int placed = 0;
    for (int attempt = 0; attempt < g.attempts && placed < g.count; ++attempt) {
        // z is drawn first since a river anchor turns it into x. A refused spot uses two draws and
        // an accepted one eight, so changing a group or a limit can move everyone placed later.
        const float z = coordinate(g.z, false, 0, placeRng());
        const float x = coordinate(g.x, true, z, placeRng());
        if (!acceptable(x, z)) continue;
        addPerson(x, z, g.roam, g.scale, g.look);
        placed++;
    }
}

float horizontalDist2(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Flight after a blast; true on the frame the person comes down.
void flyThrown(Person &p, float dt) {
    // Speed is updated before position. The strongest throw rises at 9 m/s and lands after about
    // 1.8 s on level ground, some 24 m on.
    p.vel.y -= 9.81f * dt;
    p.pos = Vector3Add(p.pos, Vector3Scale(p.vel, dt));
    const float g = walkHeight(p.pos.x, p.pos.z);
    if (g < p.pos.y) return;
    p.thrown = false;
    p.vel = {0, 0, 0};
    p.pos.y = g;
}

void wander(Person &p) {
    if (p.turnTime <= 0) {
        p.turnTime = 3 + 6 * draw01();
        p.heading += 1.6f * (draw01() - 0.5f);
    }
    // Checked on each calm frame, so it overrides the random turn: beyond roam the heading is
    // towards home, give or take 0.3 rad.
    if (horizontalDist2(p.pos, p.home) > p.roam * p.roam)
        p.heading = std::atan2(-(p.home.x - p.pos.x), -(p.home.z - p.pos.z)) + 0.6f * (draw01() - 0.5f);
}

float chebyshev(Vector3 a, Vector3 b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

// No building grown by the clearance plus the margin holds a point c, so none grown by the clearance
// holds a point less than the margin from c on every axis: one box query per 2 m walked, not per step.
bool stepMeetsBuilding(Person &p, Vector3 at) {
    if (p.clearKnown && chebyshev(at, p.clearAt) < CLEAR_MARGIN - CLEAR_ROUNDING) return false;
    // Two queries close to a building: the wide one hits, so the exact one decides and the old
    // clear point stays. The cached point is good only while the city's boxes don't change.
    if (cityBlocked(at, STEP_CLEARANCE + CLEAR_MARGIN)) return cityBlocked(at, STEP_CLEARANCE);
    p.clearKnown = true;
    p.clearAt = at;
    return false;
}

bool stepRefused(Person &p, float x, float z) {
    if (std::fabs(x - riverX(z)) < BANK_KEEP_OUT) return true;
    if (slopeAt(x, z) > STEEPEST_STEP) return true;
    return stepMeetsBuilding(p, {x, p.pos.y + 1, z});
}

void stepForward(Person &p, float v, float dt) {
    const float s = v * dt;
    const float x = p.pos.x - std::sin(p.heading) * s;
    const float z = p.pos.z - std::cos(p.heading) * s;
    if (stepRefused(p, x, z)) {
        // Turns 108 to 252 degrees, roughly back, and stays put this frame; the next try comes
        // with the next update.
        p.heading += PI * (0.6f + 0.8f * draw01());
        return;
    }
    p.pos = {x, walkHeight(x, z), z};
    p.phase += 4.2f * s;
}

void updatePerson(Person &p, float dt, Vector3 camPos) {
    // Comes before the range test, so nobody hangs in the air when the camera is far away.
    if (p.thrown) {
        flyThrown(p, dt);
        return;
    }
    // Someone lying down has panic 0 unless scared again, so beyond the range the lying time
    // stands still too.
    if (p.panic <= 0 && Vector3DistanceSqr(p.pos, camPos) > UPDATE_RANGE * UPDATE_RANGE) return;
    if (p.downTime > 0) {
        p.downTime -= dt;
        if (p.downTime <= 0) p.panic = GET_UP_PANIC;
        return;
    }
    const float v = p.panic > 0 ? RUN_SPEED : p.speed;
    p.panic -= dt;
    p.turnTime -= dt;
    // Wandering is skipped while fleeing, which keeps the heading away from the blast and lets the
    // runner leave the roam circle.
    if (p.panic <= 0) wander(p);
    stepForward(p, v, dt);
}

void throwPerson(Person &p, Vector3 at, float dist) {
    // The extra centimetre gives someone exactly at the blast point a direction, +x.
    const float ex = p.pos.x - at.x + 0.01f, ez = p.pos.z - at.z;
    const float l = std::sqrt(ex * ex + ez * ez);
    const float dx = l > 1e-9f ? ex / l : 0, dz = l > 1e-9f ? ez / l : 0;
    // The caller ensures dist is below BLAST_THROW_R, so k runs from 1 at the centre towards 0. At
    // 11 m it is 0.5: 8 m/s outwards and 6.5 up.
    const float k = 1 - dist / BLAST_THROW_R;
    const float v = 3 + 10 * k;
    p.thrown = true;
    p.vel = {dx * v, 4 + 5 * k, dz * v};
    p.panic = 0;
    p.downTime = 10 + 8 * draw01();
    p.heading = std::atan2(-dx, -dz);
}

void scarePerson(Person &p, Vector3 at) {
    // Someone lying still waits out downTime, after which GET_UP_PANIC replaces this value.
    p.panic = 7 + 5 * draw01();
    p.heading = std::atan2(at.x - p.pos.x, at.z - p.pos.z) + (draw01() - 0.5f) * 0.6f;
}

}  // namespace

void buildPeopleMeshes() {
    for (int i = 0; i < PERSON_LOOKS; ++i) replace(personBody[i], bodyMesh(i));
    for (int k = 0; k < PERSON_KINDS; ++k) replace(personLegs[k], legMesh(k));
    for (int i = 0; i < PERSON_LOOKS; ++i)
        for (int k = 0; k < PERSON_KINDS; ++k) replace(personFigure[i][k], figureMesh(i, k));
}

void addPerson(float x, float z, float roam, float scale, int look) {
    // Zeroing leaves clearKnown false, so the first step queries the city.
    Person p = {};
    p.home = p.pos = {x, walkHeight(x, z), z};
    p.heading = 6.28f * placeRng();
    p.speed = 1.1f + 0.5f * placeRng();
    p.phase = 6.28f * placeRng();
    p.turnTime = 5 * placeRng();
    p.roam = roam;
    p.scale = (0.92f + 0.16f * placeRng()) * scale;
    // The generator can return 1 itself: keep the mesh indices in range.
    const float u = placeRng();
    p.kind = std::min((int)(3 * u), PERSON_KINDS - 1);
    // One draw picks both, so a random look and the trousers go together: u = 0.5 gives kind 1 and
    // look 4. It is drawn even for a fixed look, which keeps the count at six.
    p.look = look == -1 ? std::min((int)(8 * u), PERSON_LOOKS - 1) : look;
    people.push_back(p);
}

void spawnPeople() {
    people.clear();
    // Reseeding repeats the same crowd for the same city. Roads, school yard and buildings have to
    // be in place first.
    placeRng = Rng{PEOPLE_SEED};
    placePavementWalkers();
    for (const Group &g : GROUPS) placeGroup(g);
}

void updatePeople(float dt) {
    const Vector3 camPos = cam.position;
    for (Person &p : people) updatePerson(p, dt, camPos);
}

void blastPeople(Vector3 at) {
    for (Person &p : people) {
        const float d = Vector3Distance(p.pos, at);
        if (d < BLAST_THROW_R) throwPerson(p, at, d);
        else if (d < BLAST_SCARE_R) scarePerson(p, at);
    }
}
