// The ring course, the balloons, the runway lights and the turbine rotor transform.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/math.h"
#include "raymath.h"
#include "world/terrain.h"
#include "world_fixture.h"

namespace {

using Course = worldtest::WorldBuilt;

// Compares each axis on its own with a strict limit, so eps bounds the offset per component and
// not the straight distance. A NaN in either vector makes the comparison false, and the test using
// it fails.
bool same(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// A ring's direction runs from the ring before it to the ring after it, normalized. Ring 4 stands
// for the inner rings, while rings 0 and 9 are checked apart because they have no neighbour on one
// side.
TEST_F(Course, RingsFaceAlongTheCourse) {
    ASSERT_EQ(rings.size(), 10u);
    // This point takes the place of a ring before ring 0. The course closes only at its end: ring
    // 9 looks on to ring 0, but ring 0 does not look back to ring 9.
    const Vector3 entry = {0, 100, 600};
    EXPECT_TRUE(same(rings[0].dir, Vector3Normalize(Vector3Subtract(rings[1].pos, entry)), 1e-6f))
        << "ring 0 faces from the runway end towards ring 1";
    EXPECT_TRUE(same(rings[9].dir, Vector3Normalize(Vector3Subtract(rings[0].pos, rings[8].pos)), 1e-6f))
        << "ring 9 faces from ring 8 towards ring 0";
    EXPECT_TRUE(same(rings[4].dir, Vector3Normalize(Vector3Subtract(rings[5].pos, rings[3].pos)), 1e-6f));
    for (size_t i = 0; i < rings.size(); ++i) {
        const Ring &r = rings[i];
        EXPECT_NEAR(len(r.dir), 1, 1e-5f);
        // The rotation is judged by what it does to +z, since a quaternion and its negative turn a
        // vector alike and comparing components could reject a good one.
        const Vector3 turned = Vector3RotateByQuaternion({0, 0, 1}, r.rot);
        EXPECT_TRUE(same(turned, r.dir, 1e-5f)) << "ring " << i << ": rot must turn +z onto dir";
    }
}

TEST_F(Course, RingsFloatAboveTheHighestGroundAroundThem) {
    struct Point {
        float x, z, above;
    };
    // One row per ring, in the order of the rings: x, z and the height above the highest ground
    // nearby.
    const Point course[] = {{0, -1700, 90},    {-1600, -3000, 110}, {-3400, -900, 140}, {-2000, 2600, 90},
                            {-1700, 4300, 95}, {-400, 2760, 80},    {600, 3550, 80},    {1000, 4800, 90},
                            {2600, 3000, 130}, {1500, 600, 100}};
    for (size_t i = 0; i < rings.size(); ++i) {
        const Ring &r = rings[i];
        EXPECT_EQ(r.pos.x, course[i].x);
        EXPECT_EQ(r.pos.z, course[i].z);
        // Starting at 0 makes zero the lowest ground that counts. If every sample near ring 0 lay
        // below zero, the ring would still hang at y = 90.
        float g = 0;
        // k is used directly as an angle in radians, so 0 to 11 goes round the 70 m circle about
        // one and three quarter times. Other angles would meet other ground and give another
        // maximum.
        for (int k = 0; k < 12; ++k)
            g = std::max(g, groundHeight(course[i].x + 70 * std::cos(float(k)), course[i].z + 70 * std::sin(float(k))));
        EXPECT_NEAR(r.pos.y, g + course[i].above, 1e-3f) << "ring " << i;
        // The samples lie on the circle and not at its centre, so a peak right under the ring
        // would slip past the check above. This one catches it.
        EXPECT_GE(r.pos.y - groundHeight(r.pos.x, r.pos.z), course[i].above - 1e-3f) << "ring " << i;
    }
}

// The ring and its copy for afar: the same torus, each segment wound outward.
TEST_F(Course, RingMeshesAreToriFacingZ) {
    const struct {
        const Mesh *mesh;
        int around, sides;
    } cases[] = {{&ringMesh, 48, 10}, {&ringFarMesh, 16, 4}};
    for (const auto &c : cases) {
        const Mesh &m = *c.mesh;
        // Each patch of the torus is a quad of two triangles: 2 * 48 * 10 = 960 for the near ring
        // and 2 * 16 * 4 = 128 for the far one.
        ASSERT_EQ(m.triangleCount, 2 * c.around * c.sides);
        for (int v = 0; v < m.vertexCount; ++v) {
            const float x = m.vertices[3 * v], y = m.vertices[3 * v + 1], z = m.vertices[3 * v + 2];
            // d is how far the vertex lies outside the circle of radius 20 in the xy plane. With z
            // it must satisfy the tube's circle: (21.6, 0, 0) gives d = 1.6, and 1.6 squared plus
            // 0 fits.
            const float d = std::sqrt(x * x + y * y) - 20;
            ASSERT_NEAR(d * d + z * z, 1.6f * 1.6f, 1e-3f);
        }
        // Outward winding: every face normal points away from the tube's centre circle.
        for (int t = 0; t < m.triangleCount; ++t) {
            const Vector3 a = worldtest::triVertex(m, t, 0), b = worldtest::triVertex(m, t, 1),
                          c = worldtest::triVertex(m, t, 2);
            const Vector3 g = Vector3Scale(Vector3Add(Vector3Add(a, b), c), 1.0f / 3);
            const float rho = std::sqrt(g.x * g.x + g.y * g.y);
            // The point of the centre circle nearest to the triangle's centroid g. From there to g
            // is outward, so a positive dot product with the edge cross product means
            // counter-clockwise winding seen from outside.
            const Vector3 core = {20 * g.x / rho, 20 * g.y / rho, 0};
            ASSERT_GT(Vector3DotProduct(Vector3CrossProduct(Vector3Subtract(b, a), Vector3Subtract(c, a)),
                                        Vector3Subtract(g, core)),
                      0);
        }
    }
}

// The balloon for afar has the full one's outline (envelope over tag) with far fewer triangles.
TEST_F(Course, BalloonAfarKeepsTheOutline) {
    const BoundingBox full = GetMeshBoundingBox(balloonMesh), far = GetMeshBoundingBox(balloonFarMesh);
    EXPECT_LT(balloonFarMesh.triangleCount * 3, balloonMesh.triangleCount);
    // Comparing both corners catches a shifted far mesh as well as one of the wrong size.
    EXPECT_LT(Vector3Distance(full.min, far.min), 0.5f);
    EXPECT_LT(Vector3Distance(full.max, far.max), 0.5f);
}

TEST_F(Course, BalloonsCycleThePaletteAboveTheGround) {
    const Color palette[6] = {{0xE5, 0x39, 0x35, 255}, {0xFB, 0x8C, 0x00, 255}, {0x8E, 0x24, 0xAA, 255},
                              {0x1E, 0x88, 0xE5, 255}, {0x43, 0xA0, 0x47, 255}, {0xFD, 0xD8, 0x35, 255}};
    ASSERT_EQ(balloons.size(), 16u);
    for (size_t i = 0; i < balloons.size(); ++i) {
        const Balloon &b = balloons[i];
        // The colour follows from the index alone: balloon 15 takes entry 15 % 6 = 3. With sixteen
        // balloons the first four colours appear three times and the last two twice.
        const Color want = palette[i % 6];
        EXPECT_TRUE(b.color.r == want.r && b.color.g == want.g && b.color.b == want.b && b.color.a == 255)
            << "balloon " << i;
        EXPECT_TRUE(b.alive);
        EXPECT_TRUE(Vector3Equals(b.current, {0, 0, 0}));
        EXPECT_GE(b.phase, 0);
        EXPECT_LE(b.phase, 6);
        // Horizontal distance from the world origin; the small slack in the limits absorbs float
        // rounding.
        const float r = std::sqrt(b.pos.x * b.pos.x + b.pos.z * b.pos.z);
        EXPECT_GE(r, 700 - 1e-2f);
        EXPECT_LE(r, 3600 + 1e-2f);
        // As with the rings, ground below zero counts as zero, and k is an angle in radians, here
        // on a circle of 50 m.
        float g = 0;
        for (int k = 0; k < 8; ++k)
            g = std::max(g, groundHeight(b.pos.x + 50 * std::cos(float(k)), b.pos.z + 50 * std::sin(float(k))));
        EXPECT_GE(b.pos.y - g, 130 - 1e-3f) << "balloon " << i;
        EXPECT_LE(b.pos.y - g, 350 + 1e-3f) << "balloon " << i;
    }
}

// The mesh's first blade points along +y; under rotorMatrix it must point along
// (cos yaw cos b, sin b, -sin yaw cos b) with b = phase + 1.1 t, from the hub.
TEST_F(Course, RotorBladesPointWhereTheCollisionTestLooks) {
    struct Case {
        float yaw, phase, t;
    };
    const Case cases[] = {{0, 0, 0}, {0.7f, 0, 0}, {0.6f, 1.3f, 2.5f}, {0.9f, 4.0f, 10}, {-2.0f, 0.3f, 0.7f}};
    const Vector3 hub = {120, 80, -350};
    // The tip of the first blade in the mesh: the vertex farthest along +y near x = 0.
    Vector3 tip = {0, 0, 0};
    for (int v = 0; v < rotorMesh.vertexCount; ++v) {
        const Vector3 p = {rotorMesh.vertices[3 * v], rotorMesh.vertices[3 * v + 1], rotorMesh.vertices[3 * v + 2]};
        if (p.y > tip.y) tip = p;
    }
    // The cases below transform a point at y = 32, so they say something about the real blade only
    // if the mesh reaches exactly that far. Hence the assert.
    ASSERT_NEAR(tip.y, 32, 1e-3f);
    for (const Case &c : cases) {
        const Turbine tb = {hub, c.yaw, c.phase};
        const Matrix m = rotorMatrix(tb, c.t);
        // The third case gives 1.3 + 1.1 * 2.5 = 4.05 rad. The fourth gives 4 + 11 = 15 rad, more
        // than two full turns, so wrapping round is covered too.
        const float b = c.phase + 1.1f * c.t;
        const Vector3 want = {std::cos(c.yaw) * std::cos(b), std::sin(b), -std::sin(c.yaw) * std::cos(b)};
        // A point on the blade's axis is used instead of the tip vertex found above, which may lie
        // slightly beside it. With yaw, phase and t all 0, it must land 32 m from the hub along
        // +x.
        const Vector3 axisTip = Vector3Transform({0, 32, 0}, m);
        EXPECT_TRUE(same(Vector3Subtract(axisTip, hub), Vector3Scale(want, 32), 1e-3f))
            << "yaw " << c.yaw << " t " << c.t;
        EXPECT_TRUE(same(Vector3Transform({0, 0, 0}, m), hub, 1e-4f));
        // The rotor's axis (local z) faces the turbine's yaw.
        const Vector3 axis = Vector3Subtract(Vector3Transform({0, 0, 1}, m), hub);
        EXPECT_TRUE(same(axis, {std::sin(c.yaw), 0, std::cos(c.yaw)}, 1e-4f));
    }
}

TEST_F(Course, RunwayLightsByColour) {
    ASSERT_EQ(runwayLights.size(), runwayLightCol.size());
    // Alpha is left out of the key. The two warm whites, 0xFFE6B0 and 0xFFE2B0, differ only in
    // green, so they must be compared exactly.
    auto key = [](Color c) { return (c.r << 16) | (c.g << 8) | c.b; };
    std::map<int, int> count;
    for (size_t i = 0; i < runwayLights.size(); ++i) {
        const Vector3 p = runwayLights[i];
        const int k = key(runwayLightCol[i]);
        // Colours without a rule below are tallied too, so an unexpected one adds an entry and
        // breaks the final comparison of the maps.
        ++count[k];
        if (k == 0xFF3333) { EXPECT_EQ(p.z, 703); }
        if (k == 0x33FF55) { EXPECT_EQ(p.z, -703); }
        if (k == 0xFFE6B0) { EXPECT_EQ(std::fabs(p.x), 24); }
        if (k == 0xFFFFFF) { EXPECT_GE(p.z, 740); }
        if (k == 0x3A6BFF) { EXPECT_EQ(p.x, -26); }
        // Passing the light's own z leaves that axis free: only x and the height are fixed.
        if (k == 0xFFE2B0) { EXPECT_TRUE(same(p, {-30, 29.6f, p.z}, 1e-4f)); }
    }
    const std::map<int, int> want = {{0xFFE6B0, 58}, {0xFF3333, 11}, {0x33FF55, 11},
                                     {0xFFFFFF, 45}, {0x3A6BFF, 11}, {0xFFE2B0, 3}};
    EXPECT_EQ(count, want);
}

TEST_F(Course, SmallSharedMeshes) {
    // These are half extents: the tracer is measured from its origin, 0.11 to the side and 4 along
    // z.
    float maxZ = 0, maxX = 0;
    for (int v = 0; v < tracerMesh.vertexCount; ++v) {
        maxX = std::max(maxX, std::fabs(tracerMesh.vertices[3 * v]));
        maxZ = std::max(maxZ, std::fabs(tracerMesh.vertices[3 * v + 2]));
    }
    EXPECT_NEAR(maxX, 0.11f, 1e-5f);
    EXPECT_NEAR(maxZ, 4, 1e-5f);
    // Without any vertex the loop below would pass having checked nothing.
    ASSERT_GT(discMesh.vertexCount, 0);
    for (int v = 0; v < discMesh.vertexCount; ++v) {
        const float x = discMesh.vertices[3 * v], y = discMesh.vertices[3 * v + 1], z = discMesh.vertices[3 * v + 2];
        ASSERT_LE(x * x + y * y, 1 + 1e-4f);
        ASSERT_LE(std::fabs(z), 0.01f + 1e-5f);
    }
    float top = 0;
    for (int v = 0; v < beamMesh.vertexCount; ++v) top = std::max(top, beamMesh.vertices[3 * v + 1]);
    EXPECT_NEAR(top, 3000, 1e-2f);
}

}  // namespace
