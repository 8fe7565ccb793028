#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "world/city.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

Color pixel(const Image &img, int x, int y) { return static_cast<const Color *>(img.data)[y * img.width + x]; }

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class HeightCache : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fillHeightCache(); }
};

TEST(GlowImage, WhiteDiscFadingSymmetricallyToTheRim) {
    Image img = glowImage();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 64);
    EXPECT_GE(pixel(img, 31, 31).a, 250);
    EXPECT_GE(pixel(img, 32, 32).a, 250);
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; ++j) {
            Color c = pixel(img, i, j);
            ASSERT_EQ(c.r, 255);
            ASSERT_EQ(c.g, 255);
            ASSERT_EQ(c.b, 255);
            ASSERT_EQ(c.a, pixel(img, 63 - i, j).a);
            ASSERT_EQ(c.a, pixel(img, i, 63 - j).a);
            ASSERT_EQ(c.a, pixel(img, j, i).a);
            if (std::hypot(i - 31.5f, j - 31.5f) >= 32) { ASSERT_EQ(c.a, 0) << i << "," << j; }
        }
    }
    // Falls off monotonically from the centre outwards along a row.
    for (int i = 32; i < 63; ++i) EXPECT_GE(pixel(img, i, 32).a, pixel(img, i + 1, 32).a);
    EXPECT_EQ(pixel(img, 0, 0).a, 0);
    EXPECT_GT(pixel(img, 16, 32).a, 60);
    EXPECT_LT(pixel(img, 16, 32).a, 200);
    UnloadImage(img);
}

TEST_F(HeightCache, DepthMapIsBlackAwayFromTheRiverAndShowsTheBedOnIt) {
    Image img = depthImage();
    ASSERT_EQ(img.width, 481);
    ASSERT_EQ(img.height, 481);
    for (int iz = 0; iz < 481; ++iz) {
        const float z = -6000.0f + 25.0f * float(iz);
        const float w = riverX(z);
        int nearest = -1;
        float best = 1e9f;
        for (int ix = 0; ix < 481; ++ix) {
            const float x = -6000.0f + 25.0f * float(ix);
            Color c = pixel(img, ix, iz);
            ASSERT_EQ(c.a, 255);
            ASSERT_TRUE(c.r == c.g && c.g == c.b);
            if (std::fabs(x - w) > 60) { ASSERT_EQ(c.r, 0) << "far from the river at " << x << "," << z; }
            // Between 45 and 60 m from the centre the valley floor is above the water: no depth.
            if (std::fabs(z) < 4000 && std::fabs(x - w) >= 45 && std::fabs(x - w) <= 60) { ASSERT_EQ(c.r, 0); }
            if (std::fabs(x - w) < best) {
                best = std::fabs(x - w);
                nearest = ix;
            }
        }
        // The node nearest the centre line lies in the 7 m deep bed, 3.5 m below the surface.
        if (std::fabs(z) < 4000) {
            ASSERT_GE(nearest, 0);
            EXPECT_NEAR(pixel(img, nearest, iz).r, 3.5 / 60 * 255, 3) << "row " << iz;
        }
    }
    UnloadImage(img);
}

// Known roads replace the city's for the length of one test.
struct RoadFixture {
    std::vector<std::vector<Vector2>> saved = mapRoads;
    RoadFixture(std::vector<std::vector<Vector2>> roads) { mapRoads = std::move(roads); }
    ~RoadFixture() { mapRoads = saved; }
};

int mapPx(float world) { return int((world + 6000) / 12000 * 220); }

TEST_F(HeightCache, MinimapShowsGroundCityFieldsRoadsAndRiver) {
    // A road far from the river along z = -5500, and a single point that draws nothing.
    RoadFixture roads({{{-5000, -5500}, {-3000, -5500}}, {{-1000, -1000}}});
    Image img = mapImage();
    ASSERT_EQ(img.width, 220);
    ASSERT_EQ(img.height, 220);

    const Color road = {70, 70, 74, 255}, water = {40, 110, 170, 255}, city = {158, 153, 140, 255};
    for (int m = mapPx(-5000); m <= mapPx(-3000); ++m) EXPECT_TRUE(same(pixel(img, m, mapPx(-5500)), road)) << m;
    EXPECT_FALSE(same(pixel(img, mapPx(-5000), mapPx(-5500) + 2), road));

    // Pixel (137, 155) is centred on x = 1500, z = 2482: deep inside the city, off the river and the hill.
    EXPECT_TRUE(same(pixel(img, 137, 155), city));

    // The water between its two ends, and none on the dry bed beyond them.
    const float south = riverWaterEnd(-1), north = riverWaterEnd(1);
    ASSERT_LT(south, -4000);
    ASSERT_GT(north, 5000);
    for (int step = 0; step < 600; step += 37) {
        const float z = -6000.0f + 20.0f * float(step);
        const int col = mapPx(riverX(z)) - 1, row = mapPx(z);
        const bool wet = south <= z && z <= north;
        EXPECT_EQ(same(pixel(img, col, row), water), wet) << "river at z " << z;
        EXPECT_EQ(same(pixel(img, col + 1, row), water), wet) << "river at z " << z;
    }

    // The flat valley south-west of the airfield is farmland: only the three crop colours, all of them.
    const Color crops[3] = {{96, 137, 56, 255}, {183, 160, 91, 255}, {127, 107, 76, 255}};
    std::set<int> seen;
    for (int l = mapPx(-4000); l < mapPx(-1500); ++l) {
        for (int m = mapPx(-4000); m < mapPx(-1000); ++m) {
            Color c = pixel(img, m, l);
            int which = -1;
            for (int k = 0; k < 3; ++k)
                if (same(c, crops[k])) which = k;
            if (which < 0) continue;
            seen.insert(which);
        }
    }
    EXPECT_EQ(seen.size(), 3u);
    // Away from fields, city, roads and river a pixel is the ground colour of its centre point.
    const int m = mapPx(-5200), l = mapPx(5300);
    const float x = (float(m) + 0.5f) / 220 * 12000 - 6000, z = (float(l) + 0.5f) / 220 * 12000 - 6000;
    ASSERT_LT(fieldWeight(x, z, groundHeight(x, z)), 0.5f);
    Color expected = terrainColor(groundHeight(x, z), slopeAt(x, z), x, z);
    EXPECT_TRUE(same(pixel(img, m, l), expected));
    UnloadImage(img);
}

}  // namespace
