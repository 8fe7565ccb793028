// The Ferris wheel.
#include "world/ferris.h"

#include <cmath>

#include "core/portable_math.h"
#include "raymath.h"
#include "render/shaders.h"
#include "world/build_threads.h"
#include "world/city_build.h"
#include "world/terrain.h"
#include "world/world.h"

Ferris ferris = {{0, 0, 0}, 0};
Mesh wheelMesh = {};
Mesh cabinMesh = {};

namespace {

constexpr float HUB_X = 818.48926f, HUB_Z = 4100, HUB_HEIGHT = 27, RADIUS = 22;
constexpr float PLAZA_X = 734.9054f, PLAZA_Z = 3990, PLAZA_R = 18, PLAZA_THICK = 0.4f;
constexpr float RIM_X = 1.5f;     // the two rims lie at x = -1.5 and +1.5
constexpr float LEG_X = 3.0f;     // the stand's A-frames stand this far either side of the wheel
constexpr float LEG_SPREAD = 14;  // m along z from the hub to each foot
constexpr int CABINS = 16;
const Color STAND = {138, 143, 150, 255};
const Color RIM = {230, 230, 230, 255};
const Color SPOKE = {210, 60, 60, 255};
const Color PLAZA = {196, 188, 172, 255};
const Color CAB[6] = {{229, 57, 53, 255}, {253, 216, 53, 255}, {30, 136, 229, 255},
                      {67, 160, 71, 255}, {251, 140, 0, 255},  {142, 36, 170, 255}};

// The tube goes into both forms too: the wheel is drawn at every distance, and keeps its stand.
void standTube(MeshBuilder &b, MeshBuilder &coarse, MeshBuilder &far, Vector3 a, Vector3 e, float radius) {
    b.tube(a, e, radius, 8);
    coarse.tube(a, e, radius, 8);
    far.tube(a, e, radius, 8);
    // The collision capsule is 0.5 m thicker than the drawn tube, so a leg of radius 0.5 gets 1.0.
    // Its kind is what buildStand looks for when it removes the old stand.
    staticCaps.push_back({a, e, radius + 0.5f, CAP_FERRIS});
}

void buildStand(Vector3 hub, float ground) {
    std::erase_if(staticCaps, [](const Capsule &c) { return c.kind == CAP_FERRIS; });  // a rebuild replaces the stand
    MeshBuilder &b = plainBuilder(hub.x, hub.z), &coarse = coarseBuilder(hub.x, hub.z), &far = farBuilder(hub.x, hub.z);
    b.color = STAND;
    coarse.color = STAND;
    far.color = STAND;
    for (const float s : {-1.0f, 1.0f}) {
        const float x = hub.x + s * LEG_X;
        // Two legs on each side rise from feet 14 m before and behind the hub and meet at hub
        // height, forming an A.
        for (const float dz : {-LEG_SPREAD, LEG_SPREAD})
            standTube(b, coarse, far, {x, ground, hub.z + dz}, {x, hub.y, hub.z}, 0.5f);
    }
    // The axle runs 0.5 m past both A-frames, from 3.5 m on one side of the hub to 3.5 m on the
    // other.
    standTube(b, coarse, far, {hub.x - LEG_X - 0.5f, hub.y, hub.z}, {hub.x + LEG_X + 0.5f, hub.y, hub.z}, 0.7f);
    // The plaza has its own centre away from the hub, so its builder is looked up separately.
    MeshBuilder &p = plainBuilder(PLAZA_X, PLAZA_Z);
    p.color = PLAZA;
    // The disc starts 0.2 m below the ground at its centre, leaving half of its 0.4 m thickness
    // showing.
    p.cylY({PLAZA_X, groundHeight(PLAZA_X, PLAZA_Z) - 0.2f, PLAZA_Z}, PLAZA_THICK, PLAZA_R, PLAZA_R, 28, true);
}

// Built around the origin with the axle along x, so drawFerris can spin it before moving it to the
// hub. Angle 0 points up and grows towards +z.
Mesh makeWheelMesh() {
    MeshBuilder b;
    for (int k = 0; k < 24; k++) {
        const float a0 = (float)k * 15 * DEG2RAD, a1 = (float)(k + 1) * 15 * DEG2RAD;
        for (const float x : {-RIM_X, RIM_X}) {
            b.color = RIM;
            b.tube({x, RADIUS * portableCos(a0), RADIUS * portableSin(a0)},
                   {x, RADIUS * portableCos(a1), RADIUS * portableSin(a1)}, 0.35f, 5);
        }
        // Even steps carry spokes, one to each rim every 30 degrees, which makes 12 per rim.
        if (k % 2 == 0) {
            b.color = SPOKE;
            for (const float x : {-RIM_X, RIM_X})
                b.tube({0, 0, 0}, {x, RADIUS * portableCos(a0), RADIUS * portableSin(a0)}, 0.15f, 4);
        }
    }
    return worldMesh(b);
}

// The origin is the point the cabin hangs from: the rod reaches down to -0.4, exactly the top of
// the box (-1.6 + 1.2).
Mesh makeCabinMesh() {
    MeshBuilder b;
    b.box({0, -1.6f, 0}, {2.2f, 2.4f, 2.2f});
    b.tube({0, 0, 0}, {0, -0.4f, 0}, 0.08f, 4);
    return worldMesh(b);
}

// Takes over the fresh mesh and unloads the one it replaces. A slot still empty from start-up has
// no vertices and is not unloaded.
void replace(Mesh &slot, Mesh fresh) {
    if (slot.vertexCount > 0) UnloadMesh(slot);
    slot = fresh;
}

}  // namespace

// Must run before drawFerris, which reads the hub, radius and both meshes set here.
void buildFerris() {
    const float ground = groundHeight(HUB_X, HUB_Z);
    const Vector3 hub = {HUB_X, ground + HUB_HEIGHT, HUB_Z};
    buildStand(hub, ground);
    ferris = {hub, RADIUS};
    replace(wheelMesh, makeWheelMesh());
    replace(cabinMesh, makeCabinMesh());
}

void drawFerris(float t) {
    // A full turn takes 2 * PI / 0.12, about 52.4 units of t.
    const float a = 0.12f * t;
    const Vector3 hub = ferris.hub;
    // Rotation comes first, then translation; swapped, the wheel would swing around the world
    // origin.
    drawLit(wheelMesh, MatrixMultiply(portableRotateX(a), MatrixTranslate(hub.x, hub.y, hub.z)), WHITE, 0.3f, 0);
    for (int i = 0; i < CABINS; i++) {
        // PI / 8 is a full circle divided by the 16 cabins, so it has to change together with
        // CABINS. Cabins are only translated, never rotated, so they stay upright as the wheel
        // turns.
        const float th = a + (float)i * PI / 8;
        const Matrix m =
            MatrixTranslate(hub.x, hub.y + ferris.radius * portableCos(th), hub.z + ferris.radius * portableSin(th));
        drawLit(cabinMesh, m, CAB[i % 6], 0.3f, 0);
    }
}
