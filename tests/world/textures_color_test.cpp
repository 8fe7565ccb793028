#include <cmath>

#include <gtest/gtest.h>

#include "world/terrain.h"
#include "world/textures.h"

namespace {

// A spot far from the river, the city and both named hills, on the valley floor's noise.
constexpr float PX = -2000, PZ = -2000;

void expectRgb(Color c, int r, int g, int b, const char *what) {
    EXPECT_EQ(c.r, r) << what;
    EXPECT_EQ(c.g, g) << what;
    EXPECT_EQ(c.b, b) << what;
    EXPECT_EQ(c.a, 255) << what;
}

TEST(TerrainColor, RiverCentreLineIsGravelWhateverTheHeightOrSlope) {
    for (float z : {-5000.0f, -1200.0f, 0.0f, 2600.0f, 4800.0f}) {
        const float x = riverX(z);
        Color ref = terrainColor(0, 0, x, z);
        for (float h : {-10.0f, 12.0f, 400.0f, 1500.0f}) {
            for (float slope : {0.0f, 0.9f, 3.0f}) {
                Color c = terrainColor(h, slope, x, z);
                EXPECT_EQ(c.r, ref.r);
                EXPECT_EQ(c.g, ref.g);
                EXPECT_EQ(c.b, ref.b);
            }
        }
        // Grey gravel 0.5 .. 0.58, slightly warm: red 0.02 over green, green 0.05 over blue.
        EXPECT_GE(ref.g, int(0.52f * 255) - 1);
        EXPECT_LE(ref.g, int(0.60f * 255) + 1);
        EXPECT_NEAR(ref.r - ref.g, 5, 1);
        EXPECT_NEAR(ref.g - ref.b, 12, 1);
    }
}

TEST(TerrainColor, SteepFacesHighAboveTheFloorAreBareRock) {
    const float floor = valleyBase(PX, PZ);
    for (float above : {121.0f, 300.0f, 700.0f}) {
        for (float slope : {1.1f, 1.5f, 4.0f})
            expectRgb(terrainColor(floor + above, slope, PX, PZ), 114, 104, 94, "rock");
    }
}

TEST(TerrainColor, SnowAbove1120OnGentleSlopesOnlyBelowSlopeOne) {
    for (float slope : {0.0f, 0.5f, 0.99f}) {
        for (float h : {1121.0f, 1400.0f, 2000.0f}) expectRgb(terrainColor(h, slope, PX, PZ), 237, 239, 247, "snow");
    }
    for (float slope : {1.0f, 1.3f}) {
        Color c = terrainColor(1500, slope, PX, PZ);
        EXPECT_FALSE(c.r == 237 && c.g == 239 && c.b == 247) << "no snow at slope " << slope;
    }
    // Below 1000 m there is never snow.
    Color low = terrainColor(990, 0.2f, PX, PZ);
    EXPECT_FALSE(low.r == 237 && low.g == 239 && low.b == 247);
}

TEST(TerrainColor, ValleyFloorIsGreenAndSlopesDryUpwards) {
    const float floor = valleyBase(PX, PZ);
    Color flat = terrainColor(floor + 5, 0.05f, PX, PZ);
    EXPECT_GT(flat.g, flat.r);
    EXPECT_GT(flat.r, flat.b);
    // The flat floor does not depend on the slope, only on noise.
    Color steepFlat = terrainColor(floor + 5, 3.0f, PX, PZ);
    EXPECT_EQ(flat.r, steepFlat.r);
    EXPECT_EQ(flat.g, steepFlat.g);
    // Low on the slope greener than high up, where the dry colour has red above green.
    Color low = terrainColor(floor + 20, 0.2f, PX, PZ);
    Color high = terrainColor(floor + 200, 0.2f, PX, PZ);
    EXPECT_GT(high.r - high.g, low.r - low.g);
    EXPECT_GT(high.r, high.g);
}

TEST(TerrainColor, SulaimanTooIsRockWithGrassAtItsFoot) {
    // The highest peak stands at the hill's centre.
    Color peak = terrainColor(200, 0.3f, -400, 3300);
    EXPECT_GT(peak.r, peak.g);
    EXPECT_GT(peak.g, peak.b);
    EXPECT_NEAR(peak.r - peak.g, 13, 1);  // rock: red 0.05 over green
    EXPECT_NEAR(peak.g - peak.b, 10, 1);  // green 0.04 over blue
    // The same rock regardless of height and slope: the hill's own height decides.
    Color other = terrainColor(15, 2.0f, -400, 3300);
    EXPECT_EQ(peak.r, other.r);
    EXPECT_EQ(peak.b, other.b);
}

TEST(TerrainColor, IsPureAndOpaque) {
    for (float x = -5800; x < 6000; x += 1370) {
        for (float z = -5800; z < 6000; z += 1130) {
            float h = rawHeight(x, z);
            Color a = terrainColor(h, 0.4f, x, z), b = terrainColor(h, 0.4f, x, z);
            EXPECT_EQ(a.r, b.r);
            EXPECT_EQ(a.g, b.g);
            EXPECT_EQ(a.b, b.b);
            EXPECT_EQ(a.a, 255);
        }
    }
}

}  // namespace
