// The built-in aircraft models: triangles per slot from their shape lists, anchors, closed fuselages.
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "render/models.h"

namespace {

// buildModels runs once, after the window exists, because the meshes are uploaded to its GL
// context. The tests share the resulting models and bombMesh and only read them, so their order
// does not matter.
class Models : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "models");
        buildModels();
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

// Triangles the builder's shapes emit: a prism of an n-gon is a fan on each face and two per side;
// a lathe ring gives two triangles per segment, one where either end has no radius.
int prism(int corners) { return 4 * corners; }
int box() { return prism(4); }
int wing() { return 2 * prism(4); }
// Side walls only, two triangles per side: a tube is counted without end caps.
int tube(int sides) { return 2 * sides; }
// An end of zero radius is a point: it takes one triangle per segment off the side and has no cap.
// A capped 14-segment spinner from 0 to 0.3 gives 14 + 14 = 28, a capped cylinder of 22 segments
// 44 + 44 = 88.
int cone(int segs, float r1, float r2, bool caps) {
    int ends = (r1 > 0) + (r2 > 0);
    return segs * ends + (caps ? segs * ends : 0);
}
int cyl(int segs, bool caps) { return cone(segs, 1, 1, caps); }
// Sums over neighbouring radii, so n radii make n - 1 rings, and the two ends get no caps. The
// trainer's nine radii at 22 segments give seven full rings and one that closes to a point: 22 *
// 15 = 330.
int lathe(const std::vector<float> &radii, int segs) {
    int n = 0;
    for (size_t i = 1; i < radii.size(); ++i) n += segs * ((radii[i - 1] > 0) + (radii[i] > 0));
    return n;
}
// A lathe of segs / 2 rings from pole to pole, where the first and last ring have one triangle per
// segment instead of two. With 18 segments: 9 rings, 2 * 18 * 8 = 288. The halving is an integer
// division, so segs should be even.
int ellipsoid(int segs) { return 2 * segs * (segs / 2 - 1); }
int fan(int segs) { return segs; }
// One wheel is 12 for the tube, 28 for the open cylinder and 28 for the two fans closing it: 68,
// so three wheels make 204.
int gearWheels(int wheels) { return wheels * (tube(6) + cyl(14, false) + 2 * fan(14)); }
int blades(int n) { return n * prism(4); }

// Expected triangles per mesh slot; type is the index into models, and 0 stands for a slot that
// must be empty.
struct SlotCounts {
    const char *name;
    int type, body, glass, gear, prop, flame, flameCore;
};

// Counted by hand from the shapes, 844 triangles in all, so a shape added to or taken from the
// model needs the same change here. These constants are set by function calls in the order they
// are written and must stay above COUNTS, which reads them.
const int TRAINER_BODY = lathe({0.3f, 0.72f, 0.8f, 0.82f, 0.74f, 0.5f, 0.26f, 0.1f, 0}, 22)  // fuselage
                         + cyl(22, true) + cyl(20, true) + cone(14, 0, 0.3f, true)           // cowling, band, spinner
                         + wing() + 2 * box() + 2 * tube(6) + wing() + prism(4)              // wings, tips, struts, fin
                         + tube(5) + tube(4)                                                 // aerial
                         + 2 * (tube(8) + box() + box())                                     // exhaust, line, step
                         + box() + cyl(20, false) + tube(6);                                 // light, rear band, pitot

const int FIGHTER_BODY = lathe({0.35f, 0.74f, 0.84f, 0.86f, 0.8f, 0.6f, 0.33f, 0.12f, 0}, 22) + cyl(22, true) +
                         cone(14, 0, 0.36f, true) + cyl(18, true)  // cowling, spinner, band
                         + box() + wing() + 2 * box()              // radiator, wing, tips
                         + box() + wing() + prism(4)               // deck, tailplane, fin
                         + 2 * cyl(6, true)                        // guns
                         + 12 * prism(4)                           // exhaust stubs
                         + 2 * (2 * cyl(24, true) + 2 * box())     // roundels, racks
                         + tube(5) + tube(4) + tube(6);            // aerial, pitot

// All ten radii are above zero, so the lathe gives nine full rings, 26 * 18 = 468 triangles, and
// stays open at both ends. The separate radome and nozzle shapes cover those ends.
const int JET_BODY = lathe({0.02f, 0.25f, 0.5f, 0.78f, 0.95f, 1.05f, 1.1f, 1.05f, 0.9f, 0.78f}, 26) +
                     cone(18, 0, 0.52f, true) + 2 * cyl(22, true)                            // radome, nozzle, face
                     + 2 * (box() + box())                                                   // intakes and mouths
                     + 2 * (prism(4) + box())                                                // fins with caps
                     + 2 * (cyl(8, false) + 2 * fan(8) + cone(8, 0, 0.09f, false) + fan(8))  // missiles
                     + 2 * wing() + box()                                                    // wings, spine
                     + tube(6) + tube(6) + 2 * box()                                         // probe, band, vanes
                     + 6 * tube(5) + box()                                                   // canopy frame
                     + 12 * prism(4)                                                         // nozzle petals
                     + 3 * box() + 6 * box();                                                // fins, outline, pylons

// One arm is 16 + 16 + 48 + 56 + 48 + 24 = 208 triangles; the body counts it four times.
const int DRONE_ARM = tube(8) + box() + cyl(12, true) + cyl(14, true) + cyl(12, true) + cyl(6, true);
const int DRONE_BODY = box() + ellipsoid(16) + 3 * box()       // frame, shell, battery
                       + 4 * DRONE_ARM + 3 * box()             // arms and motors, ribs
                       + 4 * (cyl(10, true) + box())           // arm collars and stripes
                       + box() + 5 * box() + cyl(14, true)     // light bar, gimbal, lens housing
                       + tube(6) + cyl(16, true) + 3 * box();  // GPS, release and hooks
const int DRONE_GLASS = 4 * box() + 4 * (cyl(8, true) + 2 * cyl(10, true)) + cyl(14, true);
const int DRONE_GEAR = 2 * (2 * tube(6) + tube(8) + 2 * ellipsoid(6) + tube(5));
// The prop slot holds a single rotor, 40 + 32 + 40 = 112 triangles, although the drone has four
// hubs.
const int DRONE_ROTOR = 2 * prism(5) + 2 * box() + cone(10, 0.022f, 0.016f, true);

const SlotCounts COUNTS[] = {
    {"trainer", 0, TRAINER_BODY, ellipsoid(18), gearWheels(3), blades(2), 0, 0},
    {"propeller fighter", 1, FIGHTER_BODY, ellipsoid(18), gearWheels(3), blades(3), 0, 0},
    {"jet", 2, JET_BODY, ellipsoid(20), gearWheels(3), 0, cone(18, 0.62f, 0, false), cone(14, 0.4f, 0, false)},
    {"drone", 3, DRONE_BODY, DRONE_GLASS, DRONE_GEAR, DRONE_ROTOR, 0, 0},
};

// Three vertices per triangle shows that the meshes carry no shared, indexed vertices, which the
// tests below rely on when they step through nine floats per triangle. An empty slot is not
// expected on the GPU.
TEST_F(Models, EverySlotHoldsTheTrianglesOfItsShapes) {
    for (const SlotCounts &c : COUNTS) {
        const PlaneModel &m = models[c.type];
        EXPECT_EQ(m.body.triangleCount, c.body) << c.name << " body";
        EXPECT_EQ(m.glass.triangleCount, c.glass) << c.name << " glass";
        EXPECT_EQ(m.gear.triangleCount, c.gear) << c.name << " gear";
        EXPECT_EQ(m.prop.triangleCount, c.prop) << c.name << " prop";
        EXPECT_EQ(m.flame.triangleCount, c.flame) << c.name << " flame";
        EXPECT_EQ(m.flameCore.triangleCount, c.flameCore) << c.name << " flame core";
        for (const Mesh *mesh : {&m.body, &m.glass, &m.gear, &m.prop, &m.flame, &m.flameCore}) {
            EXPECT_EQ(mesh->vertexCount, 3 * mesh->triangleCount) << c.name;
            if (mesh->vertexCount > 0) { EXPECT_NE(mesh->vaoId, 0u) << c.name << " uploaded"; }
        }
    }
}

TEST_F(Models, BombMeshHasItsShapesAndLengthWithTheNoseForward) {
    EXPECT_EQ(bombMesh.triangleCount,
              cyl(14, false) + ellipsoid(14) + cone(12, 0.17f, 0.06f, true) + cyl(14, false) + 4 * box() + box());
    // The extremes start far outside the model, so the first vertex replaces both. Forward is -z,
    // which makes zMin the nose.
    float zMin = 1e9f, zMax = -1e9f;
    for (int i = 0; i < bombMesh.vertexCount; ++i) {
        zMin = std::fmin(zMin, bombMesh.vertices[3 * i + 2]);
        zMax = std::fmax(zMax, bombMesh.vertices[3 * i + 2]);
    }
    EXPECT_LT(zMin, -0.74f);  // the nose ellipsoid, 0.32 m ahead of its centre at -0.45
    // The ellipsoid's true tip is at -0.45 - 0.32 = -0.77. Its facets may fall up to 0.03 short of
    // that but not reach past it, apart from rounding.
    EXPECT_GT(zMin, -0.77f - 1e-4f);
    EXPECT_NEAR(zMax, 0.93f, 1e-3f);  // the fins' trailing edge
}

// Where the moving and glowing parts sit in the model's own axes: x to the right, y up, -z
// forward. Values are compared even when the matching flag is false, so the jet is still expected
// to have a propRadius of 1.6.
struct Anchors {
    int type;
    // The drone has hasProp false and yet a filled prop mesh: its blades are placed by rotorCount
    // and rotorPos, not by propPos.
    bool hasProp, hasFlame;
    Vector3 propPos, flamePos;
    float propRadius;
    Vector3 navLeft, navRight, navTail;
    float navScale;
    int rotorCount, bombCount;
    float bombScale;
};

// The rows are filled by position, so a field moved in Anchors must move in each row as well.
const Anchors ANCHORS[] = {
    {0,
     true,
     false,
     {0, 0, -4.2f},
     {0, 0, 0},
     1.6f,
     {-5.8f, 0.85f, -0.9f},
     {5.8f, 0.85f, -0.9f},
     {0, 1.9f, 4.0f},
     1,
     0,
     0,
     1},
    {1,
     true,
     false,
     {0, 0, -4.45f},
     {0, 0, 0},
     1.75f,
     {-5.05f, -0.45f, -1.3f},
     {5.05f, -0.45f, -1.3f},
     {0, 1.85f, 4.6f},
     1,
     0,
     4,
     1},
    {2,
     false,
     true,
     {0, 0, 0},
     {0, 0, 7.9f},
     1.6f,
     {-4.85f, -0.15f, 3.2f},
     {4.85f, -0.15f, 3.2f},
     {0, 1.2f, 6.9f},
     1,
     0,
     6,
     1},
    {3,
     false,
     false,
     {0, 0, 0},
     {0, 0, 0},
     0.3f,
     {-0.47f, -0.02f, -0.47f},
     {0.47f, -0.02f, -0.47f},
     {0, 0.29f, 0.22f},
     0.18f,
     4,
     2,
     0.2f},
};

// The last argument only labels the failure message; the rotor test passes the hub's number there
// instead of an aircraft type.
void expectVec(Vector3 got, Vector3 want, const char *what, int type) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what << " of type " << type;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what << " of type " << type;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what << " of type " << type;
}

TEST_F(Models, AnchorsOfMovingAndGlowingParts) {
    for (const Anchors &a : ANCHORS) {
        const PlaneModel &m = models[a.type];
        EXPECT_EQ(m.hasProp, a.hasProp) << a.type;
        EXPECT_EQ(m.hasFlame, a.hasFlame) << a.type;
        expectVec(m.propPos, a.propPos, "propPos", a.type);
        expectVec(m.flamePos, a.flamePos, "flamePos", a.type);
        EXPECT_FLOAT_EQ(m.propRadius, a.propRadius) << a.type;
        expectVec(m.navLeft, a.navLeft, "navLeft", a.type);
        expectVec(m.navRight, a.navRight, "navRight", a.type);
        expectVec(m.navTail, a.navTail, "navTail", a.type);
        EXPECT_FLOAT_EQ(m.navScale, a.navScale) << a.type;
        EXPECT_EQ(m.rotorCount, a.rotorCount) << a.type;
        EXPECT_EQ(m.bombCount, a.bombCount) << a.type;
        EXPECT_FLOAT_EQ(m.bombScale, a.bombScale) << a.type;
    }
}

TEST_F(Models, BladesReachThePropellerRadiusAboutTheHub) {
    // The jet is left out because its prop mesh is empty.
    for (int type : {0, 1, 3}) {
        const Mesh &p = models[type].prop;
        // Starting at 0 makes an empty mesh fail instead of passing unnoticed.
        float reach = 0;
        for (int i = 0; i < p.vertexCount; ++i) {
            const float *v = &p.vertices[3 * i];
            // Propellers turn about z, rotors about y.
            reach = std::fmax(reach, type == 3 ? std::hypot(v[0], v[2]) : std::hypot(v[0], v[1]));
        }
        // The farthest vertex is a corner of the blade tip, 0.1 to the side of its centre line:
        // for the trainer hypot(1.6, 0.1) = 1.603. The 0.002 tolerance is tight enough to tell
        // that from 1.6. The drone's reach is given directly, a little inside its propRadius of
        // 0.3.
        const float tipCorner = type == 3 ? 0.2905f : std::hypot(models[type].propRadius, 0.1f);
        EXPECT_NEAR(reach, tipCorner, 2e-3f) << type;
    }
}

TEST_F(Models, DroneRotorsSitOnTheMotorShaftsFrontLeftFirst) {
    // From the front left the hubs go round clockwise as seen from above: front right, back right,
    // back left. The index matters, since rotorPos is compared entry by entry.
    const Vector3 hubs[4] = {
        {-0.47f, 0.12f, -0.47f}, {0.47f, 0.12f, -0.47f}, {0.47f, 0.12f, 0.47f}, {-0.47f, 0.12f, 0.47f}};
    for (int k = 0; k < 4; ++k) expectVec(models[3].rotorPos[k], hubs[k], "rotorPos", k);
    // Every rotor hub has motor geometry right below it: the shaft top at y 0.122.
    const Mesh &body = models[3].body;
    for (int k = 0; k < 4; ++k) {
        // Below the expected height, so a hub with no geometry under it fails the check.
        float top = -1;
        for (int i = 0; i < body.vertexCount; ++i) {
            const float *v = &body.vertices[3 * i];
            // Counts the vertices within 0.011 of the hub's vertical axis at any height. Lower
            // parts on the same axis do no harm, because the highest vertex wins.
            if (std::hypot(v[0] - hubs[k].x, v[2] - hubs[k].z) < 0.011f) top = std::fmax(top, v[1]);
        }
        EXPECT_NEAR(top, 0.122f, 1e-4f) << "motor " << k;
    }
}

TEST_F(Models, HardpointsComeInMirroredPairsUnderTheWings) {
    for (int type = 0; type < 4; ++type) {
        const PlaneModel &m = models[type];
        // An odd count would make the loop read a partner beyond the last hardpoint, so the test
        // stops here first.
        ASSERT_EQ(m.bombCount % 2, 0) << type;
        for (int i = 0; i < m.bombCount; i += 2) {
            EXPECT_FLOAT_EQ(m.bombPos[i].x, -m.bombPos[i + 1].x) << type;
            // The left one of a pair comes first, at the even index. The trainer has no hardpoints
            // and skips the loop.
            EXPECT_LT(m.bombPos[i].x, 0) << type;
            EXPECT_FLOAT_EQ(m.bombPos[i].y, m.bombPos[i + 1].y) << type;
            EXPECT_FLOAT_EQ(m.bombPos[i].z, m.bombPos[i + 1].z) << type;
            EXPECT_LT(m.bombPos[i].y, 0) << "below the origin, type " << type;
        }
    }
}

// Half the length of the cross product of two edges: corners (0,0,0), (1,0,0), (0,1,0) give 0.5.
// Repeated corners or corners on one line give 0.
float area(const float *a, const float *b, const float *c) {
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return 0.5f * std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2.0f) + std::pow(u[2] * v[0] - u[0] * v[2], 2.0f) +
                            std::pow(u[0] * v[1] - u[1] * v[0], 2.0f));
}

TEST_F(Models, NoMeshHasDegenerateTriangles) {
    for (int type = 0; type < 4; ++type) {
        const PlaneModel &m = models[type];
        // The list needs one element type: the members are const through m, so bombMesh is cast to
        // match them. It is the same mesh in all four rounds.
        for (const Mesh *mesh :
             {&m.body, &m.glass, &m.gear, &m.prop, &m.flame, &m.flameCore, static_cast<const Mesh *>(&bombMesh)}) {
            // Counts faults, not triangles: one triangle can add up to four, one for its area and
            // one for each corner normal that is not of unit length.
            int degenerate = 0;
            for (int t = 0; t < mesh->triangleCount; ++t) {
                const float *v = &mesh->vertices[9 * t];
                if (area(v, v + 3, v + 6) < 1e-9f) ++degenerate;
                for (int k = 0; k < 3; ++k) {
                    const float *n = &mesh->normals[9 * t + 3 * k];
                    if (std::fabs(std::hypot(n[0], n[1], n[2]) - 1) > 1e-3f) ++degenerate;
                }
            }
            EXPECT_EQ(degenerate, 0) << "type " << type;
        }
    }
}

using Key = std::tuple<long, long, long>;
// Rounds to a ten-thousandth, so corners that different triangles computed separately match
// despite float noise: 4.45 becomes 44500. As a tuple the key has the ordering std::map needs.
Key key(const float *v) { return {std::lround(v[0] * 1e4f), std::lround(v[1] * 1e4f), std::lround(v[2] * 1e4f)}; }

// The fuselage ends in a closed cone at its tail point: one triangle per segment meets there, and
// the rim they span is a closed loop (every rim vertex in exactly two of them).
TEST_F(Models, PropellerFuselagesCloseAtTheirTailPoint) {
    const struct {
        int type;
        float tailZ;
        int segments;
    } TAILS[] = {{0, 4.45f, 22}, {1, 4.95f, 22}};
    for (const auto &tail : TAILS) {
        const Mesh &body = models[tail.type].body;
        const float apex[3] = {0, 0, tail.tailZ};
        int meeting = 0;
        std::map<Key, int> rim;
        for (int t = 0; t < body.triangleCount; ++t) {
            const float *v = &body.vertices[9 * t];
            // Which corner of the triangle lies on the tail point, or -1 for none.
            int at = -1;
            for (int k = 0; k < 3; ++k)
                if (key(v + 3 * k) == key(apex)) at = k;
            if (at < 0) continue;
            // Each segment brings one triangle with two rim corners. With 22 segments that is 44
            // uses over 22 distinct vertices, two apiece; a gap in the fan would leave vertices
            // used once.
            ++meeting;
            for (int k = 0; k < 3; ++k)
                if (k != at) ++rim[key(v + 3 * k)];
        }
        EXPECT_EQ(meeting, tail.segments) << tail.type;
        EXPECT_EQ(int(rim.size()), tail.segments) << tail.type;
        for (const auto &[vertex, uses] : rim) EXPECT_EQ(uses, 2) << tail.type;
    }
}

// The jet's fuselage stays open at r 0.78, z 7; the nozzle's front cap (z 6.95) spans the opening.
TEST_F(Models, JetFuselageIsOpenAtTheNozzleWhichTheNozzleCovers) {
    const Mesh &body = models[2].body;
    // The largest radius reached by triangles lying flat in the planes z 7 and z 6.95. Each stays
    // 0 if its plane holds no such triangle.
    float capAt7 = 0, capRadius = 0;
    for (int t = 0; t < body.triangleCount; ++t) {
        const float *v = &body.vertices[9 * t];
        bool flat7 = true, flat695 = true;
        float r = 0;
        for (int k = 0; k < 3; ++k) {
            // All three corners must lie in the plane. The fuselage's side triangles touch z 7
            // with one or two corners and are not taken for a cap. The planes are 0.05 apart, far
            // more than the tolerance, so no triangle counts for both.
            flat7 = flat7 && std::fabs(v[3 * k + 2] - 7.0f) < 1e-4f;
            flat695 = flat695 && std::fabs(v[3 * k + 2] - 6.95f) < 1e-4f;
            r = std::fmax(r, std::hypot(v[3 * k], v[3 * k + 1]));
        }
        if (flat7) capAt7 = std::fmax(capAt7, r);
        if (flat695) capRadius = std::fmax(capRadius, r);
    }
    EXPECT_EQ(capAt7, 0) << "no cap closes the fuselage itself";
    // The cap has to reach at least the fuselage's last radius, or a ring-shaped gap would show
    // around the nozzle.
    EXPECT_GE(capRadius, 0.78f - 1e-4f);
}

}  // namespace
