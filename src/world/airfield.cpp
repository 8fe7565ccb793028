// The airfield: buildings and their capsules, apron, windsock, floodlights, vehicles, carts, signs
// and the lights along and around the runway.
#include "world/airfield.h"

#include <algorithm>
#include <cmath>

#include "core/mesh_builder.h"
#include "core/portable_math.h"
#include "raymath.h"
#include "world/world.h"

// Parallel lists: entry i of one belongs to entry i of the other, which addLight keeps true by
// pushing to both.
std::vector<Vector3> runwayLights;
std::vector<Color> runwayLightCol;

namespace {

// The casts keep the low 8 bits of each shift: 0xD9D4C7 gives 217, 212, 199.
Color rgb(unsigned hex) { return {(unsigned char)(hex >> 16), (unsigned char)(hex >> 8), (unsigned char)hex, 255}; }

struct Building {
    float x, z;       // centre of the footprint, m
    float w, d, h;    // size along x, z and height, m
    float baseY;      // m
    unsigned colour;  // 0xRRGGBB
};

const Building BUILDINGS[] = {
    {75, 150, 8, 8, 24, FIELD_Y, 0xD9D4C7},        // control tower
    {75, 150, 12, 12, 5, FIELD_Y + 24, 0x6FA5C9},  // its cab
    {-108, -40, 36, 28, 13, FIELD_Y, 0x8B97A6},    // hangars
    {-108, -110, 36, 28, 13, FIELD_Y, 0x9AA5B2},  {-108, -180, 36, 28, 13, FIELD_Y, 0x8B97A6},
    {80, 110, 14, 10, 6, FIELD_Y, 0xE2DDD0},  // small building
};

const float FLOODLIGHT_Z[] = {-190, -115, -40};
constexpr float FLOODLIGHT_X = -30;

enum Body { TANK, CARGO };
struct Truck {
    float x, z, heading;  // m, m, rad
    unsigned cab;         // 0xRRGGBB
    Body body;
};
const Truck TRUCKS[] = {
    {-45, -20, 0.3f, 0xF2C14E, TANK},
    {-70, -150, -1.2f, 0xE0E0E0, CARGO},
    {-40, 60, 1.6f, 0x3D7BD9, TANK},
};

const float SIGN_Z[] = {-600, -300, 0, 300, 600};
constexpr float SIGN_X = 34.5f;

// Warm white apron lamps under the floodlight heads.
std::vector<Vector3> apronLamps;

void addBuilding(MeshBuilder &b, const Building &bd) {
    b.color = rgb(bd.colour);
    b.box({bd.x, bd.baseY + bd.h / 2, bd.z}, {bd.w, bd.h, bd.d});
    // An upright segment from base to top stands in for the box; a 36 x 28 m hangar gets radius
    // 0.55 * 36 = 19.8 m, just past its 18 m half-width.
    staticCaps.push_back(
        {{bd.x, bd.baseY, bd.z}, {bd.x, bd.baseY + bd.h, bd.z}, 0.55f * std::max(bd.w, bd.d), CAP_BUILDING});
}

void addWindsock(MeshBuilder &b) {
    b.color = {221, 221, 221, 255};
    b.cylY({40, FIELD_Y, 520}, 7, 0.15f, 0.15f, 6, true);
    b.color = {255, 106, 0, 255};
    // raymath applies the left matrix first: the sock makes a quarter turn about its own origin,
    // which lays its z axis along x, and is then moved to the pole. In the other order the turn
    // would swing it round the world origin.
    b.setTransform(MatrixMultiply(portableRotateY(PI / 2), MatrixTranslate(42, 18.6f, 520)));
    b.cylZ({0, 0, 0}, 4, 0.8f, 0.3f, 10, false);
    b.resetTransform();
}

void addFloodlights(MeshBuilder &b) {
    // Emptied first so that building again does not double the lamps.
    apronLamps.clear();
    for (float z : FLOODLIGHT_Z) {
        const float x = FLOODLIGHT_X;
        b.color = {141, 147, 153, 255};
        b.cylY({x, FIELD_Y, z}, 18, 0.35f, 0.22f, 8, true);
        b.color = {94, 99, 104, 255};
        b.box({x, 30.2f, z}, {2.6f, 0.5f, 0.9f});
        b.color = {255, 244, 216, 255};
        b.box({x, 29.9f, z}, {2.3f, 0.1f, 0.7f});
        staticCaps.push_back({{x, FIELD_Y, z}, {x, 30.5f, z}, 1, CAP_BUILDING});
        // Kept for buildRunwayLights; the point lies 0.25 m below the lens box, whose underside is
        // at 29.85.
        apronLamps.push_back({x, 29.6f, z});
    }
}

// A truck in its own frame: nose towards -z, wheels on y = 0.
void addTruck(MeshBuilder &b, const Truck &t) {
    b.setTransform(MatrixMultiply(portableRotateY(t.heading), MatrixTranslate(t.x, FIELD_Y, t.z)));
    b.color = {30, 30, 30, 255};
    // One tube per axle spans the truck's width; its centre height equals its radius, so it rests
    // on y = 0.
    for (float wz : {-2.2f, 2.0f}) b.tube({-1.1f, 0.45f, wz}, {1.1f, 0.45f, wz}, 0.45f, 8);
    b.color = {64, 60, 58, 255};
    b.box({0, 0.75f, 0}, {2, 0.35f, 6.4f});
    b.color = rgb(t.cab);
    b.box({0, 1.75f, -2.4f}, {2.1f, 1.8f, 1.6f});
    b.color = {37, 53, 69, 255};
    // The cab's front is at z = -2.4 - 0.8 = -3.2; this pane reaches -3.23, so it is not hidden
    // inside the cab.
    b.box({0, 2.1f, -3.21f}, {1.8f, 0.7f, 0.04f});
    if (t.body == TANK) {
        b.color = {223, 227, 230, 255};
        b.cylZ({0, 1.98f, 0.6f}, 4.2f, 1.05f, 1.05f, 14, true);
        b.color = {216, 50, 43, 255};
        for (float bz : {-0.7f, 1.9f}) b.cylZ({0, 1.98f, bz}, 0.3f, 1.08f, 1.08f, 14, false);
    } else {
        b.color = {232, 232, 232, 255};
        b.box({0, 2.05f, 0.7f}, {2.2f, 2.2f, 4.4f});
    }
    b.color = {255, 176, 32, 255};
    b.box({0, 2.75f, -2.4f}, {0.3f, 0.2f, 0.3f});
    // The builder is shared, and the parts added next are given in world coordinates.
    b.resetTransform();
}

void addBaggageCarts(MeshBuilder &b) {
    for (int k = 0; k < 4; ++k) {
        // Carts 3 m long at a 4.2 m pitch leave 1.2 m between them, with centres from z -95 to
        // -82.4.
        const float x = -58, z = -95 + 4.2f * float(k);
        b.color = {108, 113, 118, 255};
        b.box({x, 12.55f, z}, {1.6f, 0.15f, 3});
        b.color = k % 2 ? Color{138, 90, 46, 255} : Color{47, 93, 138, 255};
        b.box({x, 13.05f, z}, {1.4f, 0.8f, 2.4f});
        b.color = {30, 30, 30, 255};
        b.box({x, 12.25f, z}, {1.7f, 0.5f, 0.4f});
    }
}

void addDistanceSigns(MeshBuilder &b) {
    for (float z : SIGN_Z) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * SIGN_X;
            b.color = {26, 26, 26, 255};
            b.box({x, 12.9f, z}, {0.25f, 1.4f, 2.2f});
            b.color = {245, 245, 245, 255};
            // Set towards the runway on either side: the board's face is 0.125 m from its centre
            // and the panel covers 0.13 to 0.15, just clear of it.
            b.box({x - side * 0.14f, 12.9f, z}, {0.02f, 0.8f, 0.9f});
        }
    }
}

void addLight(Vector3 p, Color c) {
    runwayLights.push_back(p);
    runwayLightCol.push_back(c);
}

}  // namespace

void buildAirfield(MeshBuilder &b) {
    for (const Building &bd : BUILDINGS) addBuilding(b, bd);
    b.color = {85, 87, 92, 255};
    // The slab covers x -97 to -27 and z -210 to 50, with its top at 12.06.
    b.box({-62, 11.86f, -80}, {70, 0.4f, 260});
    addWindsock(b);
    addFloodlights(b);
    for (const Truck &t : TRUCKS) addTruck(b, t);
    addBaggageCarts(b);
    addDistanceSigns(b);
}

// Run buildAirfield first: its addFloodlights fills apronLamps, and without that the flood lights
// are missing. With them the list holds 58 + 22 + 45 + 11 + 3 = 139 lights.
void buildRunwayLights() {
    runwayLights.clear();
    runwayLightCol.clear();
    const Color edge = {255, 230, 176, 255}, red = {255, 51, 51, 255}, green = {51, 255, 85, 255};
    const Color white = {255, 255, 255, 255}, blue = {58, 107, 255, 255}, flood = {255, 226, 176, 255};
    for (int k = 0; k < 29; ++k) {
        // k runs to 28, so the pairs reach from z -700 to 700, and the red and green end rows at
        // 703 lie just beyond them.
        const float z = -700 + 50 * float(k);
        addLight({-24, 12.5f, z}, edge);
        addLight({24, 12.5f, z}, edge);
    }
    for (int k = 0; k < 11; ++k) {
        const float x = -22.5f + 4.5f * float(k);
        addLight({x, 12.5f, 703}, red);
        addLight({x, 12.5f, -703}, green);
    }
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 5; ++k) addLight({-8 + 4 * float(k), 12.5f, 740 + 40 * float(r)}, white);
    // These run from z -205 to 45, between the edge lights at x -24 and the apron's edge at x -27.
    for (int k = 0; k < 11; ++k) addLight({-26, 12.4f, -205 + 25 * float(k)}, blue);
    for (Vector3 p : apronLamps) addLight(p, flood);
}
