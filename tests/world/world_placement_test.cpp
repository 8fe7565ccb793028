// Where the valley's objects may stand: off the airfield, out of the city, clear of the river,
// apart from each other.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math.h"
#include "raymath.h"
#include "world/terrain.h"
#include "world_fixture.h"

namespace {

using Placement = worldtest::WorldBuilt;

// Squared ground distance, with height ignored. Callers must compare it with a squared limit, such
// as 260 * 260 = 67600 for turbines.
float horizontal2(Vector3 a, Vector3 b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }

// The shared rule of turbines, masts and arches.
bool offStripAndCity(float x, float z) {
    // The limits are strict, so a point at exactly x = 410 is already off the strip.
    if (std::fabs(x) < 410 && std::fabs(z) < 1250) return false;
    // There is no upper limit on z: between these x values everything beyond 1150 is refused, even
    // far behind the city, for example (0, 9000).
    return !(x > -3050 && x < 2850 && z > 1150);
}

TEST(VegetationExclusion, AirfieldCityAndRiverBanks) {
    // This test does not use the fixture, so no world has been built for it and the height cache
    // is filled here first.
    fillHeightCache();
    struct Case {
        float x, z;
        bool excluded;
        const char *where;
    };
    // The river winds, so its x is looked up at the z the bank rows use. Offsets of 29 and 31 fall
    // on either side of the 30 m bank.
    const float r = riverX(-3000);
    // Most rows sit one metre inside or outside a limit: x = 259 is still airfield and x = 261 is
    // not. Moving a limit by more than a metre therefore flips a row.
    const Case cases[] = {
        {0, 0, true, "runway"},
        {259, 1099, true, "airfield corner"},
        {261, 0, false, "beside the airfield"},
        {-3000, 1099, false, "west of the field"},
        {-2739, 1461, true, "city corner"},
        {2539, 5439, true, "far city corner"},
        {2541, 3000, false, "east of the city"},
        {0, 5441, false, "north of the city"},
        {r + 29, -3000, true, "river bank"},
        {r - 29, -3000, true, "other bank"},
        {r + 31, -3000, false, "beyond the bank"},
    };
    for (const Case &c : cases) EXPECT_EQ(vegetationExcluded(c.x, c.z), c.excluded) << c.where;
}

// A plant's vertices lie within its crown or boulder size (at most 12 m) of where it was rooted.
TEST_F(Placement, VegetationStaysOutOfTheExclusionsAndInItsChunk) {
    // The exclusion applies to a plant's root, but only its vertices can be read here. Each
    // forbidden area is therefore shrunk by this reach, and each allowed area widened by it.
    const float reach = 12;
    int layersWithPlants = 0;
    for (size_t i = 0; i < terrainChunks.size(); ++i) {
        const Chunk &c = terrainChunks[i];
        for (const Mesh &m : c.veg) {
            if (m.vertexCount == 0) continue;
            ++layersWithPlants;
            for (int v = 0; v < m.vertexCount; ++v) {
                const float x = m.vertices[3 * v], z = m.vertices[3 * v + 2];
                // With the reach taken off, no vertex may lie within 248 m of the centre line in x
                // and 1088 m in z.
                ASSERT_FALSE(std::fabs(x) < 260 - reach && std::fabs(z) < 1100 - reach) << x << ", " << z;
                ASSERT_FALSE(x > -2740 + reach && x < 2540 - reach && z > 1460 + reach && z < 5440 - reach)
                    << x << ", " << z;
                // A plant rooted right at the 30 m limit may lean 12 m towards the river, which
                // leaves 18 m.
                ASSERT_GE(std::fabs(x - riverX(z)), 30 - reach) << x << ", " << z;
                // Roots belong to the chunk whose centre is at most 750 m away on each axis, so a
                // vertex may reach 762 m. A plant put in the wrong chunk fails here.
                ASSERT_LE(std::fabs(x - c.center.x), 750 + reach) << "chunk " << i;
                ASSERT_LE(std::fabs(z - c.center.z), 750 + reach) << "chunk " << i;
            }
        }
    }
    EXPECT_GT(layersWithPlants, 64) << "most chunks carry plants";
}

// Three objects in ten go to layer 0, three to layer 1 and four to layer 2, pass by pass, so the
// far landscape, drawn with layer 0 alone, keeps 30 % of its plants.
TEST_F(Placement, VegetationLayersSplitThirtyThirtyForty) {
    // The shares are measured in triangles, not plants. Of a million triangles, layer 0 may hold
    // between 295000 and 305000.
    long tris[3] = {0, 0, 0};
    for (const Chunk &c : terrainChunks)
        for (int l = 0; l < 3; ++l) tris[l] += c.veg[l].triangleCount;
    const double total = double(tris[0] + tris[1] + tris[2]);
    ASSERT_GT(total, 0);
    EXPECT_NEAR(tris[0] / total, 0.3, 0.005);
    EXPECT_NEAR(tris[1] / total, 0.3, 0.005);
    EXPECT_NEAR(tris[2] / total, 0.4, 0.005);
}

TEST_F(Placement, TurbinesStandApartOnGentleGround) {
    ASSERT_FALSE(turbines.empty());
    ASSERT_LE(turbines.size(), 12u);
    for (size_t i = 0; i < turbines.size(); ++i) {
        const Turbine &t = turbines[i];
        // The hub sits 2.8 m ahead of the tower along the yaw direction. Stepping back finds the
        // tower's foot, where the ground rules apply; at yaw 0.6 that is about 1.58 m in x and
        // 2.31 m in z.
        const float x = t.hub.x - 2.8f * std::sin(t.yaw), z = t.hub.z - 2.8f * std::cos(t.yaw);
        const float h = groundHeight(x, z);
        EXPECT_TRUE(offStripAndCity(x, z)) << "turbine " << i;
        EXPECT_GT(std::fabs(x - riverX(z)), 90) << "turbine " << i;
        EXPECT_GT(h, 15);
        EXPECT_LT(h, 170);
        EXPECT_LT(slopeAt(x, z), 0.25f);
        // The hub height counts from the ground under the tower, not from the ground under the
        // hub.
        EXPECT_NEAR(t.hub.y, h + 72, 1e-3f);
        EXPECT_GE(t.yaw, 0.6f);
        EXPECT_LE(t.yaw, 0.9f);
        // Running j only up to i compares each pair once and never a turbine with itself.
        for (size_t j = 0; j < i; ++j) EXPECT_GT(horizontal2(t.hub, turbines[j].hub), 260.0f * 260.0f);
    }
}

TEST_F(Placement, MastsKeepClearOfTurbinesAndEachOther) {
    ASSERT_FALSE(masts.empty());
    ASSERT_LE(masts.size(), 6u);
    for (size_t i = 0; i < masts.size(); ++i) {
        const Vector3 m = masts[i];
        const float h = groundHeight(m.x, m.z);
        EXPECT_TRUE(offStripAndCity(m.x, m.z)) << "mast " << i;
        EXPECT_GT(std::fabs(m.x - riverX(m.z)), 90);
        EXPECT_GT(h, 50);
        EXPECT_LT(h, 320);
        // The stored point is the mast's top, so its height above the ground is the mast's own
        // height, 220 to 280 m.
        EXPECT_GE(m.y - h, 220 - 1e-3f);
        EXPECT_LE(m.y - h, 280 + 1e-3f);
        // Masts keep much farther from turbines, 900 m, than from one another, 250 m.
        for (const Turbine &t : turbines) EXPECT_GT(horizontal2(m, t.hub), 900.0f * 900.0f);
        for (size_t j = 0; j < i; ++j) EXPECT_GT(horizontal2(m, masts[j]), 250.0f * 250.0f);
    }
}

TEST_F(Placement, PowerLinesHaveFourToSevenPylonsOnAllowedGround) {
    ASSERT_FALSE(powerLines.empty());
    ASSERT_LE(powerLines.size(), 3u);
    for (size_t l = 0; l < powerLines.size(); ++l) {
        const auto &line = powerLines[l];
        EXPECT_GE(line.size(), 4u) << "line " << l;
        EXPECT_LE(line.size(), 7u) << "line " << l;
        for (size_t k = 0; k < line.size(); ++k) {
            const Vector3 p = line[k];
            EXPECT_GE(groundHeight(p.x, p.z), 2);
            EXPECT_FALSE(std::fabs(p.x) < 360 && std::fabs(p.z) < 1200) << "line " << l << " pylon " << k;
            EXPECT_FALSE(p.x > -2850 && p.x < 2650 && p.z > 1350 && p.z < 5550) << "line " << l << " pylon " << k;
            EXPECT_GE(std::fabs(p.x - riverX(p.z)), 40);
            // Spacing is measured on the ground, so pylons on a slope stand farther apart than 300
            // m in space. The first pylon has no predecessor to measure from.
            if (k > 0) { EXPECT_NEAR(std::sqrt(horizontal2(p, line[k - 1])), 300, 0.05f); }
        }
    }
}

TEST_F(Placement, ArchesStandUprightAndApart) {
    ASSERT_FALSE(arches.empty());
    ASSERT_LE(arches.size(), 5u);
    for (size_t i = 0; i < arches.size(); ++i) {
        const Arch &a = arches[i];
        EXPECT_TRUE(offStripAndCity(a.pos.x, a.pos.z)) << "arch " << i;
        EXPECT_GT(std::fabs(a.pos.x - riverX(a.pos.z)), 90);
        // pos is the middle between the feet, at ground level, so this bounds the ground the arch
        // stands on and not its apex.
        EXPECT_GT(a.pos.y, 6);
        EXPECT_LT(a.pos.y, 110);
        EXPECT_EQ(a.radius, 46);
        EXPECT_FALSE(a.passed);
        EXPECT_NEAR(len(a.normal), 1, 1e-5f);
        // A level normal is what makes the arch upright, as its plane then contains the vertical.
        EXPECT_EQ(a.normal.y, 0);
        for (size_t j = 0; j < i; ++j) EXPECT_GT(horizontal2(a.pos, arches[j].pos), 800.0f * 800.0f);
    }
}

// Every arch lump is an obstacle 46 m from the foot centre in the arch plane; the apex is 46 m up.
TEST_F(Placement, ArchObstaclesFollowTheHalfCircle) {
    for (const Arch &a : arches) {
        int lumps = 0;
        float top = 0;
        for (const Capsule &c : staticCaps) {
            // Picks out the lumps of this arch. None is more than 46 m from the centre, so 47 m
            // takes them all, while arches over 800 m apart keep those of a neighbour out.
            if (c.kind != CAP_ARCH || horizontal2(c.a, a.pos) > 47.0f * 47.0f) continue;
            ++lumps;
            EXPECT_NEAR(len(Vector3Subtract(c.a, a.pos)), 46, 1e-3f);
            // Being 46 m from the centre only puts a lump on a sphere. Lying in the plane across
            // the normal as well puts it on the circle.
            EXPECT_NEAR(Vector3DotProduct(Vector3Subtract(c.a, a.pos), a.normal), 0, 1e-3f);
            EXPECT_EQ(c.radius, 8.5f);
            top = std::max(top, c.a.y - a.pos.y);
        }
        EXPECT_EQ(lumps, 25);
        // This fails unless one of the lumps sits right at the apex.
        EXPECT_NEAR(top, 46, 1e-3f);
    }
}

// The obstacles of every kind the valley build makes, each within the valley and of its radius.
TEST_F(Placement, ObstaclesOfEveryValleyKind) {
    struct Kind {
        int kind;
        float radius;
        size_t atLeast;
    };
    // Counts follow from the objects built: two masts, for instance, call for 12 guy wires. The
    // comparison below is exact, so an extra obstacle fails as well as a lost one.
    const Kind kinds[] = {
        {CAP_TURBINE, 2.4f, turbines.size()},
        {CAP_MAST, 1.8f, masts.size()},
        {CAP_GUY_WIRE, 1.0f, 6 * masts.size()},
        {CAP_ARCH, 8.5f, 25 * arches.size()},
    };
    for (const Kind &k : kinds) {
        size_t n = 0;
        for (const Capsule &c : staticCaps)
            if (c.kind == k.kind) {
                ++n;
                EXPECT_EQ(c.radius, k.radius) << "kind " << k.kind;
            }
        EXPECT_EQ(n, k.atLeast) << "kind " << k.kind;
    }
    size_t pylons = 0, spans = 0, wires = 0;
    // n pylons make n - 1 spans. The subtraction is unsigned, so it relies on no line being empty.
    for (const auto &line : powerLines) pylons += line.size(), spans += line.size() - 1;
    // Wires are told from other power line obstacles by their radius of 0.9. A line of five pylons
    // has 4 spans and so needs 4 * 2 * 11 = 88 of them.
    for (const Capsule &c : staticCaps)
        if (c.kind == CAP_POWER_LINE && c.radius == 0.9f) ++wires;
    EXPECT_EQ(wires, spans * 2 * 11) << "two sagging wires of 11 pieces per span";
    EXPECT_GT(pylons, 0u);
    // Guy wires reach the ground at their anchors.
    for (const Capsule &c : staticCaps)
        if (c.kind == CAP_GUY_WIRE) { EXPECT_NEAR(c.b.y, groundHeight(c.b.x, c.b.z), 1e-3f); }
}

TEST_F(Placement, AirfieldBuildingsAreObstacles) {
    struct Expect {
        float x, z, top, radius;
    };
    // Position alone does not identify an obstacle: two stand at (75, 150), one up to 36 and a
    // wider one up to 41. The top is therefore part of the match.
    const Expect buildings[] = {
        {75, 150, 36, 4.4f},     {75, 150, 41, 6.6f},     {-108, -40, 25, 19.8f},
        {-108, -110, 25, 19.8f}, {-108, -180, 25, 19.8f}, {80, 110, 18, 7.7f},
        {-30, -190, 30.5f, 1},   {-30, -115, 30.5f, 1},   {-30, -40, 30.5f, 1},
    };
    for (const Expect &e : buildings) {
        bool found = false;
        for (const Capsule &c : staticCaps)
            if (c.kind == CAP_BUILDING && c.a.x == e.x && c.a.z == e.z && std::fabs(c.b.y - e.top) < 1e-3f) {
                found = true;
                // The radius is checked after the match, so a wrong one is reported as such and
                // not as a missing building.
                EXPECT_NEAR(c.radius, e.radius, 1e-4f);
                EXPECT_EQ(c.b.x, e.x);
            }
        EXPECT_TRUE(found) << e.x << ", " << e.z << " up to " << e.top;
    }
}

}  // namespace
