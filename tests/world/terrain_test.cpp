/*
 * Checks the ground formulas against a second evaluation in the ref namespace, and the lookups
 * built on them against the height grid H. Raw heights are computed from noise, hills, river and
 * airfield at any point, while groundHeight interpolates between the nodes of H and falls back to
 * the raw formula at the far edges and outside. The fixture fills H once for the whole suite, so
 * its tests share it. Those that plant heights in H, or set the school floor globals, must put
 * them back before they end.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/math.h"
#include "world/terrain.h"

namespace {

// An independent, straightforward evaluation of the height formulas, in float like the game.
namespace ref {

// Rises from 0 to 1 with zero slope at both ends, and 0.5 stays 0.5. It does not clamp, so callers
// must keep u within 0 to 1.
float smoothstep(float u) { return u * u * (3 - 2 * u); }

// Scrambles a lattice key with wrapping unsigned arithmetic and scales by 2^-32. The result lies
// in 0 to 1, where 1 itself is possible because the largest hashes round up when converted to
// float.
float hashCorner(uint32_t a) {
    uint32_t h = (a ^ (a >> 13)) * 0x4BF19F61u;
    h = h ^ (h >> 16);
    return float(h) * (1.0f / 4294967296.0f);
}

float noise(float x, float z) {
    // floor, unlike a plain cast, rounds negative positions down: -0.3 belongs to cell -1 with
    // fraction 0.7, so the noise has no seam at zero.
    float fx0 = std::floor(x), fz0 = std::floor(z);
    int ix = int(fx0), iz = int(fz0);
    float fx = x - fx0, fz = z - fz0;
    float sx = smoothstep(fx), sz = smoothstep(fz);
    // The key is linear in ix and iz modulo 2^32, so a neighbour's key is this one plus a
    // constant. The constant for the diagonal corner is the sum of the other two, and negative
    // indices wrap consistently.
    uint32_t a = uint32_t(ix) * 0x165667B1u + uint32_t(iz) * 0x27D4EB2Fu;
    float v00 = hashCorner(a), v10 = hashCorner(a + 0x165667B1u);
    float v01 = hashCorner(a + 0x27D4EB2Fu), v11 = hashCorner(a + 0x3E2B52E0u);
    // Bilinear blend written out as a polynomial: with sx = sz = 1 everything but v11 cancels.
    return v00 + (v10 - v00) * sx + (v01 - v00) * sz + (v00 - v10 - v01 + v11) * sx * sz;
}

// Sums six octaves of noise, each about twice as fine and half as strong as the one before.
float fbm(float x, float z, float scale, float ox, float oz) {
    float px = x * scale + ox, pz = z * scale + oz;
    float freq[6], amp[6];
    freq[0] = 1;
    amp[0] = 0.5f;
    for (int i = 1; i < 6; i++) {
        freq[i] = freq[i - 1] * 2.03f;
        amp[i] = amp[i - 1] * 0.5f;
    }
    float total = 0, ampSum = 0;
    for (int i = 0; i < 6; i++) {
        total += amp[i] * noise(px * freq[i] + 17.3f * float(i), pz * freq[i] - 9.1f * float(i));
        ampSum += amp[i];
    }
    // The weights add up to 63/64, so dividing by them brings the result back to the full range of
    // 0 to 1.
    return total / ampSum;
}

float river(float z) {
    float x = 500 + 160 * std::sin((z - 2600) / 650);
    // The slanted part adds nothing at z = 1500, so the course has no jump there; at z = 500 it
    // adds 250 m.
    return z < 1500 ? x + (1500 - z) * 0.25f : x;
}

float city(float x, float z) {
    // Negative inside the city rectangle, with the size of the distance to the nearest side.
    float d = std::max({-2700 - x, x - 2500, 1500 - z, z - 5400});
    // The fade lies wholly inside the rectangle: 300 m or deeper gives 1, 150 m gives 0.5 and the
    // border gives 0.
    float t = (d + 300) / 300;
    if (t < 0) return 1;
    return 1 - smoothstep(std::min(t, 1.0f));
}

float base(float x, float z) {
    float n = fbm(x, z, 0.0008f, 11, -5);
    // The noise adds at most 5 m either way and vanishes where the city mask is 1; the floor of 3
    // m holds everywhere.
    return std::max(3.0f, 12 + 10 * z / 6000 + (1 - city(x, z)) * 10 * (n - 0.5f));
}

float kerme(float x, float z) {
    const float c40 = 0.76604444f, s40 = 0.6427876f;
    float dx = x + 3300, dz = z - 5000;
    // Coordinates along and across the ridge, turned by 40 degrees and scaled by its two widths,
    // so that q is the squared distance in those units.
    float u = (dx * c40 + dz * s40) / 1300, v = (dz * c40 - dx * s40) / 380;
    float q = u * u + v * v;
    // Cuts the bell curve where at most about 0.08 m of it is left.
    if (q > 9) return 0;
    float n = fbm(x, z, 0.002f, 7, 0);
    // The folded noise peaks where n is 0.5 and varies the height by a factor between 0.75 and
    // 1.25.
    return 520 * std::exp(-q) * (0.75f + 0.5f * (1 - std::fabs(2 * n - 1)));
}

float sulaiman(float x, float z) {
    const float c20 = 0.9396926f, s20 = 0.34202012f;
    const float peakAt[5] = {-480, -230, 0, 230, 470}, peakH[5] = {120, 150, 178, 140, 108};
    float dx = x + 400, dz = z - 3300;
    float c = dx * c20 + dz * s20;
    float d = dz * c20 - dx * s20;
    if (std::fabs(c) > 1200 || std::fabs(d) > 900) return 0;
    float best = 0;
    for (int i = 0; i < 5; i++) {
        float a = (c - peakAt[i]) / 160, b = d / 175;
        // Taking the largest peak instead of the sum keeps overlapping neighbours from raising
        // each other.
        best = std::max(best, peakH[i] * std::exp(-(a * a + b * b)));
    }
    return best * (0.85f + 0.3f * noise(0.03f * x, 0.03f * z));
}

// Zero up to 4500 m from the centre and 1 from 6300 m, so at the 6000 m edge the rise is still
// incomplete, about 0.93.
float ramp(float v) { return smoothstep(std::clamp((std::fabs(v) - 4500) / 1800, 0.0f, 1.0f)); }

float heightNoRiver(float x, float z) {
    float rz = ramp(z) * (z <= 0 ? 0.5f : 1.0f);
    float rx = ramp(x) * (x >= 0 ? 0.8f : 1.0f);
    float B = (1 - city(x, z)) * std::max(rx, rz);
    float m = 0;
    if (B > 0) {
        float broad = fbm(x, z, 0.0006f, 3, 9), ridge = fbm(x, z, 0.0013f, 1, 2);
        m = B * (180 + 800 * broad + 320 * (1 - std::fabs(2 * ridge - 1)));
    }
    // The ridge and the edge mountains do not stack, since the higher one wins; the hill in the
    // city is added on top.
    float h = base(x, z) + std::max(kerme(x, z), m) + sulaiman(x, z);
    // Distances beyond a rectangle of 90 by 850 m around the origin. Inside it w is 0, which makes
    // the height exactly 12; over the next 450 m it blends into the natural ground.
    float ex = std::max(std::fabs(x) - 90, 0.0f), ez = std::max(std::fabs(z) - 850, 0.0f);
    float w = smoothstep(std::min(std::sqrt(ex * ex + ez * ez) / 450, 1.0f));
    return 12 * (1 - w) + h * w;
}

float height(float x, float z) {
    float h = heightNoRiver(x, z);
    float dist = std::fabs(x - river(z));
    if (dist >= 45) return h;
    // The full 7 m cut applies up to 15 m from the centre line, half of it at 30 m and none from
    // 45 m on.
    return h - 7 * (1 - smoothstep(std::max((dist - 15) / 30, 0.0f)));
}

}  // namespace ref

// The grid is stored row by row, with x running fastest.
float node(int ix, int iz) { return H[size_t(iz) * HEIGHT_GRID_N + size_t(ix)]; }

class Terrain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fillHeightCache(); }
};

// Fixed sample points: a lattice over the whole square plus the landmarks.
std::vector<Vector2> samplePoints() {
    // The uneven spacing keeps the lattice from following the 25 m height grid, and its last
    // points stay inside the square.
    std::vector<Vector2> pts;
    for (int i = 0; i < 18; i++)
        for (int j = 0; j < 18; j++) pts.push_back({-5990 + i * 703.7f, -5985 + j * 697.3f});
    const Vector2 landmarks[] = {
        {0, 0},
        {88, 849},
        {95, 900},
        {-400, 3300},
        {-630, 3230},
        {30, 3310},
        {-3300, 5000},
        {-2500, 5600},
        {500, 2600},
        {riverX(-2000), -2000},
        {riverX(4000) + 20, 4000},
        {5900, -5900},
        {-5990, 5990},
        {4700, 100},
        {-4800, -4700},
        {2400, 1600},
        {-2650, 5350},
    };
    pts.insert(pts.end(), std::begin(landmarks), std::end(landmarks));
    return pts;
}

TEST_F(Terrain, RawHeightMatchesAnIndependentEvaluation) {
    std::vector<Vector2> pts = samplePoints();
    ASSERT_GT(pts.size(), 300u);
    for (Vector2 p : pts) {
        EXPECT_NEAR(rawHeight(p.x, p.y), ref::height(p.x, p.y), 1e-4f) << p.x << "," << p.y;
        EXPECT_NEAR(rawHeightNoRiver(p.x, p.y), ref::heightNoRiver(p.x, p.y), 1e-4f) << p.x << "," << p.y;
        EXPECT_NEAR(valleyBase(p.x, p.y), ref::base(p.x, p.y), 1e-4f);
        EXPECT_NEAR(kermeH(p.x, p.y), ref::kerme(p.x, p.y), 1e-4f);
        EXPECT_NEAR(sulaimanH(p.x, p.y), ref::sulaiman(p.x, p.y), 1e-4f);
        EXPECT_NEAR(cityMask(p.x, p.y), ref::city(p.x, p.y), 1e-6f);
        EXPECT_NEAR(riverX(p.y), ref::river(p.y), 1e-4f);
    }
}

TEST_F(Terrain, HillsAreWhereTheyShouldBe) {
    // The highest Сулайман-Тоо peak lies at the centre of the row.
    EXPECT_GT(sulaimanH(-400, 3300), 150.0f);
    EXPECT_LT(sulaimanH(-400, 3300), 178 * 1.15f + 1e-3f);
    EXPECT_GT(kermeH(-3300, 5000), 390.0f);
    EXPECT_GT(rawHeight(-5900, 5900), 500.0f);  // edge mountains in the far corner
}

TEST_F(Terrain, HeightCacheHoldsRawHeightAtEveryNode) {
    // 480 cells of 25 m span the 12000 m square, which needs 481 nodes a side.
    ASSERT_EQ(H.size(), size_t(481 * 481));
    // Both strides divide 480, so the last row and column are sampled too.
    for (int iz = 0; iz < 481; iz += 16)
        for (int ix = 0; ix < 481; ix += 15)
            EXPECT_EQ(node(ix, iz), rawHeight(-6000 + 25.0f * ix, -6000 + 25.0f * iz)) << ix << "," << iz;
    EXPECT_EQ(node(480, 480), rawHeight(6000, 6000));
}

TEST_F(Terrain, GroundHeightEqualsTheCacheAtNodes) {
    // Stops at 479 because positions on the last row or column are answered by rawHeight instead
    // of the grid.
    for (int iz : {0, 1, 77, 240, 479})
        for (int ix : {0, 3, 200, 333, 479})
            EXPECT_EQ(groundHeight(-6000 + 25.0f * ix, -6000 + 25.0f * iz), node(ix, iz));
}

TEST_F(Terrain, BothTrianglesAgreeAlongTheCellDiagonal) {
    for (int iz : {10, 200, 300, 470})
        for (int ix : {5, 220, 263, 400})
            for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) {
                // The diagonal runs from node (ix + 1, iz) to (ix, iz + 1).
                float x = -6000 + 25 * (ix + 1 - t), z = -6000 + 25 * (iz + t);
                // Both triangles share this edge, so the height along it is linear between its two
                // end nodes.
                float along = node(ix + 1, iz) + (node(ix, iz + 1) - node(ix + 1, iz)) * t;
                float scale = std::max(1.0f, std::fabs(along));
                EXPECT_NEAR(groundHeight(x, z), along, 2e-5f * scale);
                // The two points lie on opposite sides of the diagonal, so a mismatch between the
                // triangles would show as a jump.
                EXPECT_NEAR(groundHeight(x - 0.01f, z - 0.01f), groundHeight(x + 0.01f, z + 0.01f), 0.02f * scale);
            }
}

TEST_F(Terrain, CellsSplitAlongTheMeshDiagonal) {
    // Plant a cell whose far corner alone is raised: with the split from (ix+1, iz) to (ix, iz+1)
    // the near triangle stays flat.
    const int ix = 100, iz = 100;
    std::vector<float> saved = H;
    H[iz * 481 + ix] = 0;
    H[iz * 481 + ix + 1] = 0;
    H[(iz + 1) * 481 + ix] = 0;
    H[(iz + 1) * 481 + ix + 1] = 10;
    float x0 = -6000 + 25.0f * ix, z0 = -6000 + 25.0f * iz;
    EXPECT_EQ(groundHeight(x0 + 6.25f, z0 + 6.25f), 0.0f);
    // The cell fractions 0.8 and 0.08 add up to less than 1, so this is the near triangle.
    // Bilinear interpolation would give 0.64 here instead of 0.
    EXPECT_EQ(groundHeight(x0 + 20, z0 + 2), 0.0f);
    // In the far triangle the height is 10 * (u + v - 1): fractions 0.75 and 0.75 give 5, and so
    // do 0.9 and 0.6 below.
    EXPECT_NEAR(groundHeight(x0 + 18.75f, z0 + 18.75f), 5.0f, 1e-5f);
    EXPECT_NEAR(groundHeight(x0 + 25 * 0.9f, z0 + 25 * 0.6f), 5.0f, 1e-5f);
    H = saved;
}

TEST_F(Terrain, GridEdgesAndOutsideFallBackToRawHeight) {
    // gx = 0 still reads the grid: a planted node shows it.
    std::vector<float> saved = H;
    // Row 240 is z = 0, and 777 is far from any natural height there, so reading the node cannot
    // be mistaken for the formula.
    H[240 * 481 + 0] = 777;
    EXPECT_EQ(groundHeight(-6000, 0), 777.0f);
    // gx = 480 does not: nodes planted on the last column and row are ignored there.
    H[240 * 481 + 480] = 777;
    H[480 * 481 + 240] = 777;
    H[480 * 481 + 480] = 777;
    EXPECT_EQ(groundHeight(6000, 0), rawHeight(6000, 0));
    EXPECT_EQ(groundHeight(0, 6000), rawHeight(0, 6000));
    EXPECT_EQ(groundHeight(6000, 6000), rawHeight(6000, 6000));
    H = saved;
    const Vector2 outside[] = {{6000, 0}, {0, 6000}, {6000, 6000}, {-6000.5f, 10}, {7000, -200}, {100, -9000}};
    for (Vector2 p : outside) EXPECT_EQ(groundHeight(p.x, p.y), rawHeight(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(Terrain, NaNPositionDoesNotIndexTheGrid) {
    // NaN fails every ordered comparison and has no valid conversion to an index, so the position
    // must take the formula's path, which passes the NaN on.
    EXPECT_TRUE(std::isnan(groundHeight(NAN, 0)));
    EXPECT_TRUE(std::isnan(groundHeight(0, NAN)));
}

TEST_F(Terrain, AirfieldIsFlatAtTwelveMetres) {
    EXPECT_EQ(groundHeight(0, 0), 12.0f);
    // Stops at 75 m although the flat area reaches 90: the next cell ends at the node at 100 m,
    // which already lies in the blend, so interpolation would tilt it.
    for (float x : {-75.0f, -40.0f, 0.0f, 13.3f, 75.0f})
        for (float z : {-850.0f, -600.0f, 0.0f, 333.0f, 849.9f, 850.0f}) {
            EXPECT_EQ(groundHeight(x, z), 12.0f) << x << "," << z;
            EXPECT_EQ(rawHeight(x, z), 12.0f);
        }
    EXPECT_EQ(rawHeight(90, 850), 12.0f);
    EXPECT_NE(rawHeight(90 + 300, 0), 12.0f);  // blended into the natural ground beyond
}

TEST_F(Terrain, HillsHaveHardOuterBounds) {
    // Керме-Тоо: q just above 9 along its long axis gives exactly 0.
    const float c40 = 0.76604444f, s40 = 0.6427876f;
    for (float u : {3.001f, -3.001f, 4.0f}) {
        // Moves along the ridge's long axis only, so q is u squared: 3.001 gives 9.006, just past
        // the cut, and 2.95 below gives 8.70, still inside.
        float x = -3300 + u * 1300 * c40, z = 5000 + u * 1300 * s40;
        EXPECT_EQ(kermeH(x, z), 0.0f) << u;
    }
    EXPECT_GT(kermeH(-3300 + 2.95f * 1300 * c40, 5000 + 2.95f * 1300 * s40), 0.0f);
    // Сулайман-Тоо: |c| > 1200 or |d| > 900 gives exactly 0.
    const float c20 = 0.9396926f, s20 = 0.34202012f;
    struct Local {
        float c, d;
        bool zero;
    };
    const Local cases[] = {{1201, 0, true}, {-1201, 0, true},  {0, 901, true},
                           {0, -901, true}, {470, 899, false}, {1190, 0, false}};
    for (const Local &l : cases) {
        // Turns the hill's own axes back into world positions, the inverse of the rotation used in
        // ref::sulaiman.
        float x = -400 + l.c * c20 - l.d * s20, z = 3300 + l.c * s20 + l.d * c20;
        if (l.zero) EXPECT_EQ(sulaimanH(x, z), 0.0f) << l.c << "," << l.d;
        else EXPECT_GT(sulaimanH(x, z), 0.0f) << l.c << "," << l.d;
    }
}

TEST_F(Terrain, RiverBedIsCutOnlyNearTheCentreLine) {
    for (float z : {-3000.0f, 0.0f, 1500.0f, 2600.0f, 4800.0f}) {
        float rx = riverX(z);
        EXPECT_NEAR(rawHeight(rx, z), rawHeightNoRiver(rx, z) - 7, 1e-3f) << z;
        EXPECT_NEAR(rawHeight(rx + 15, z), rawHeightNoRiver(rx + 15, z) - 7, 1e-3f);
        EXPECT_LT(rawHeight(rx - 30, z), rawHeightNoRiver(rx - 30, z));
        // From 45 m outwards the cut must leave the height untouched, so equality is exact.
        for (float off : {45.0f, -45.0f, 60.0f, -300.0f})
            EXPECT_EQ(rawHeight(rx + off, z), rawHeightNoRiver(rx + off, z));
    }
}

TEST_F(Terrain, RiverCourse) {
    EXPECT_FLOAT_EQ(riverX(2600), 500.0f);
    // A quarter of the wave past z = 2600, where the sine is 1 and the full 160 m swing is
    // reached.
    EXPECT_NEAR(riverX(2600 + 650 * 1.5707963f), 660.0f, 1e-3f);
    EXPECT_NEAR(riverX(500), 500 + 160 * std::sin(-2100.0f / 650) + 250, 1e-3f);
}

TEST_F(Terrain, ValleyFloorNeverBelowThreeMetres) {
    float lowest = 1e9f;
    for (float x = -6000; x <= 6000; x += 97)
        for (float z = -6000; z <= 6000; z += 101) lowest = std::min(lowest, valleyBase(x, z));
    EXPECT_GE(lowest, 3.0f);
    // 12 + 10 * 3000 / 6000 is 17.
    EXPECT_FLOAT_EQ(valleyBase(0, 3000), 17.0f);  // in the city the noise is suppressed
}

TEST_F(Terrain, SlopeOfTheGround) {
    EXPECT_EQ(slopeAt(0, 0), 0.0f);
    float x = -400, z = 3000;  // flank of Сулайман-Тоо
    // Central differences over 8 m in each direction; the length of the two rises divided by 8 is
    // the slope.
    float dx = groundHeight(x + 4, z) - groundHeight(x - 4, z), dz = groundHeight(x, z + 4) - groundHeight(x, z - 4);
    EXPECT_FLOAT_EQ(slopeAt(x, z), std::sqrt(dx * dx + dz * dz) / 8);
    EXPECT_GT(slopeAt(x, z), 0.05f);
}

TEST_F(Terrain, WalkHeightUsesTheSchoolFloorOnlyStrictlyInside) {
    const float x0 = 1000, x1 = 1040, z0 = 3000, z1 = 3030;
    EXPECT_EQ(walkHeight(1020, 3015), groundHeight(1020, 3015));  // no floor yet
    float g = groundHeight(1020, 3015);
    // The order is lowest x, highest x, lowest z, highest z.
    schoolFloor[0] = x0, schoolFloor[1] = x1, schoolFloor[2] = z0, schoolFloor[3] = z1;
    schoolFloorY = g + 1.5f;
    EXPECT_EQ(walkHeight(1020, 3015), g + 1.5f);
    const Vector2 border[] = {{x0, 3015}, {x1, 3015}, {1020, z0}, {1020, z1}, {1100, 3015}};
    for (Vector2 p : border) EXPECT_EQ(walkHeight(p.x, p.y), groundHeight(p.x, p.y)) << p.x << "," << p.y;
    schoolFloorY = g - 5;  // a floor below the ground never sinks a walker
    EXPECT_EQ(walkHeight(1020, 3015), g);
    // Puts the shared floor back to an empty rectangle far below the ground, so later walkHeight
    // calls see the terrain again.
    schoolFloorY = -1000000000.0f;
    for (float &v : schoolFloor) v = 0;
}

TEST_F(Terrain, CityAndFieldWeights) {
    EXPECT_EQ(cityWeight(-1500, 2000), 1.0f);              // city, far from river and hills
    EXPECT_EQ(cityWeight(riverX(3000) + 10, 3000), 0.0f);  // within 35 m of the river
    EXPECT_EQ(cityWeight(-400, 3300), 0.0f);               // on Сулайман-Тоо
    EXPECT_EQ(cityWeight(4000, -3000), 0.0f);              // outside the city
    EXPECT_EQ(fieldWeight(0, 0, 12), 0.0f);                // airport ground
    EXPECT_EQ(fieldWeight(-1500, 2000, 20), 0.0f);         // city
    float x = -2000, z = -1500;
    float b = valleyBase(x, z);
    // The weight falls with height above the valley floor: full at 1 m, half at 4 m and gone at 6
    // m.
    EXPECT_EQ(fieldWeight(x, z, b + 1), 1.0f);
    EXPECT_EQ(fieldWeight(x, z, b + 6), 0.0f);
    EXPECT_NEAR(fieldWeight(x, z, b + 4), 0.5f, 1e-5f);
    EXPECT_EQ(fieldWeight(riverX(z) + 40, z, b), 0.0f);
}

TEST(ChunkOf, Cases) {
    struct Case {
        float x, z;
        int chunk;
    };
    // The map is 8 by 8 chunks of 1500 m, numbered x + 8 * z. Positions outside are clamped to the
    // border chunks, and a NaN coordinate counts as index 0, so NaN with z = 0 gives 0 + 8 * 4 =
    // 32.
    const Case cases[] = {{-7000, -7000, 0}, {5999, 5999, 63},    {9000, -6000, 7},  {-6000, 9000, 56},
                          {0, 0, 4 + 8 * 4}, {-1, -1, 3 + 8 * 3}, {-4500, -6000, 1}, {NAN, 0, 4 * 8}};
    for (const Case &c : cases) EXPECT_EQ(chunkOf(c.x, c.z), c.chunk) << c.x << "," << c.z;
}

}  // namespace
