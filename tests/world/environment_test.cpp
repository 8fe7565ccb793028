/*
 * Drives the lighting and fog environment and the cloud field through their shared globals. The
 * environment tests put time of day, weather and quality into S through choose(), which runs
 * computeEnv, and then read the result from E or compare it with the TOD rows. Each choose()
 * overwrites E, so a test that compares two settings copies what it needs before the second call.
 * The cloud tests call buildClouds, which fills puffs and cloudCount, before they look at the
 * puffs or the number shown.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "world/environment.h"

namespace {

// Declare one before the first choose(): S is copied on construction and put back when the test's
// scope ends, even if an ASSERT returns early. E is not restored, so a test must not rely on what
// an earlier one left there.
struct SettingsGuard {
    Settings saved = S;
    ~SettingsGuard() { S = saved; }
};

// computeEnv takes no arguments and reads S, so it has to run after all three assignments or E
// would describe the previous choice.
void choose(int tod, int weather, int quality) {
    S.tod = tod;
    S.weather = weather;
    S.quality = quality;
    computeEnv();
}

// Also used for plain vectors such as sunDir. The tolerance of 1e-5 is far below one 8-bit colour
// step (1/255, about 0.0039), so a preset that is off by one still fails.
void expectColour(Vector3 c, float r, float g, float b, const char *what) {
    EXPECT_NEAR(c.x, r, 1e-5f) << what;
    EXPECT_NEAR(c.y, g, 1e-5f) << what;
    EXPECT_NEAR(c.z, b, 1e-5f) << what;
}

// Splits 0xRRGGBB into channels of 0..1: 0x9DB4FF becomes 157/255, 180/255 and 255/255.
void expectHex(Vector3 c, unsigned hex, const char *what) {
    expectColour(c, float((hex >> 16) & 255) / 255, float((hex >> 8) & 255) / 255, float(hex & 255) / 255, what);
}

// The weights add up to 1, so a grey has its own value as luma, and mixing a colour with the grey
// of its own luma leaves the luma unchanged.
float luma(Vector3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }
// Zero for a pure grey; mixing a colour with grey by a share g shrinks it to (1 - g) times its
// value.
float spread(Vector3 c) { return std::fmax(c.x, std::fmax(c.y, c.z)) - std::fmin(c.x, std::fmin(c.y, c.z)); }

TEST(Environment, DayClearHighQuality) {
    SettingsGuard guard;
    choose(1, 0, 2);
    // The expected direction is normalised: the length is sqrt(0.8875), about 0.942, which gives
    // roughly (0.478, 0.796, 0.372).
    float l = std::sqrt(0.45f * 0.45f + 0.75f * 0.75f + 0.35f * 0.35f);
    expectColour(E.sunDir, 0.45f / l, 0.75f / l, 0.35f / l, "sunDir");
    expectColour(E.sunColor, 255.0f / 255, 243.0f / 255, 221.0f / 255, "sunColor");
    EXPECT_FLOAT_EQ(E.fogFar, 14000);
    // Fog starts at 0.15 of its far distance: 0.15 * 14000 = 2100.
    EXPECT_FLOAT_EQ(E.fogNear, 2100);
    EXPECT_FLOAT_EQ(E.stars, 0);
    EXPECT_FLOAT_EQ(E.night, 0);
    EXPECT_FLOAT_EQ(E.sunSize, 1);
}

TEST(Environment, NightOvercastDimsTheMoonAndStarsAndShortensTheView) {
    SettingsGuard guard;
    for (int quality = 0; quality < 3; ++quality) {
        choose(3, 2, quality);
        EXPECT_NEAR(E.stars, 0.45f, 1e-6f);
        // Two factors dim the moon, 0.28 and the 0.55 that also shortens the overcast view. Red
        // comes to 157/255 * 0.28 * 0.55, about 0.095.
        expectColour(E.sunColor, 0x9D / 255.0f * 0.28f * 0.55f, 0xB4 / 255.0f * 0.28f * 0.55f,
                     0xFF / 255.0f * 0.28f * 0.55f, "moon");
        // At quality 2 this is 14000 * 0.55 = 7700, so the fog begins at 1155.
        EXPECT_FLOAT_EQ(E.fogFar, QUALITY_VIEW[quality] * 0.55f);
        EXPECT_FLOAT_EQ(E.fogNear, 0.15f * E.fogFar);
        EXPECT_FLOAT_EQ(E.night, 1);
        EXPECT_FLOAT_EQ(E.sunSize, 0.7f);
    }
    // Greyer sky: the zenith keeps its luma but loses all colour; ambient gets brighter.
    choose(3, 2, 2);
    // Copies, because the next choose() replaces E with the clear night they are compared with.
    Vector3 overcastTop = E.topColor, overcastAmb = E.skyAmb, overcastCloud = E.cloudColor;
    choose(3, 0, 2);
    EXPECT_NEAR(luma(overcastTop), luma(E.topColor), 1e-5f);
    EXPECT_LT(spread(overcastTop), spread(E.topColor));
    EXPECT_GT(luma(overcastAmb), luma(E.skyAmb));
    // Overcast darkens the clouds to 1 - 0.165 = 0.835 of their clear value.
    EXPECT_NEAR(overcastCloud.x, E.cloudColor.x * (1 - 0.3f * 0.55f), 1e-5f);
}

TEST(Environment, GreyWeatherDesaturatesEachColourByItsOwnShare) {
    SettingsGuard guard;
    // Worked by hand from the day row: luma = 0.3 r + 0.59 g + 0.11 b.
    choose(1, 2, 2);  // overcast, grey 0.55
    expectColour(E.topColor, 0.301106f, 0.414047f, 0.564052f, "zenith desaturated by 0.55");
    expectColour(E.skyAmb, 0.709099f, 0.788880f, 0.879065f, "ambient desaturated by 0.275, times 1.22");
    choose(1, 1, 2);  // cloudy, grey 0.15
    // Each colour takes its own part of the weather's grey: the fog 0.8 of it (0.8 * 0.15 = 0.12),
    // the ambient above half of it (0.275 of 0.55).
    expectColour(E.fogColor, 0.796362f, 0.872284f, 0.930950f, "fog desaturated by 0.12");
    expectColour(E.bottomColor, 0.796362f, 0.872284f, 0.930950f, "horizon (same colour as the fog by day)");
    expectColour(E.sunColor, 0.85f, 0.85f * 243 / 255, 0.85f * 221 / 255, "direct light times 0.85");
    // The same 0.85 scales the view and the direct light in cloudy weather: 14000 becomes 11900.
    EXPECT_FLOAT_EQ(E.fogFar, 14000 * 0.85f);
}

TEST(Environment, ClearWeatherKeepsEveryPresetColourExactly) {
    SettingsGuard guard;
    for (int tod = 0; tod < 4; ++tod) {
        choose(tod, 0, 1);
        const TodPreset &row = TOD[tod];
        expectHex(E.skyAmb, row.skyAmb, "skyAmb");
        expectHex(E.topColor, row.topColor, "topColor");
        expectHex(E.bottomColor, row.bottomColor, "bottomColor");
        expectHex(E.fogColor, row.fogColor, "fogColor");
        expectHex(E.cloudColor, row.cloudColor, "cloudColor");
        EXPECT_FLOAT_EQ(E.stars, row.stars);
        // Quality 1 gives 9500 at every time of day, since clear weather takes nothing off the
        // distance.
        EXPECT_FLOAT_EQ(E.fogFar, 9500);
    }
}

TEST(Environment, GroundAmbientSkyGroundAndWaterNeverChangeWithWeather) {
    SettingsGuard guard;
    for (int tod = 0; tod < 4; ++tod) {
        for (int weather = 0; weather < 3; ++weather) {
            choose(tod, weather, 2);
            const TodPreset &row = TOD[tod];
            expectHex(E.groundAmb, row.groundAmb, "groundAmb");
            expectHex(E.groundColor, row.groundColor, "groundColor");
            expectHex(E.deepColor, row.deepColor, "deepColor");
            expectHex(E.shallowColor, row.shallowColor, "shallowColor");
            expectHex(E.foamColor, row.foamColor, "foamColor");
            EXPECT_NEAR(std::sqrt(E.sunDir.x * E.sunDir.x + E.sunDir.y * E.sunDir.y + E.sunDir.z * E.sunDir.z), 1,
                        1e-6f);
        }
    }
}

TEST(Environment, PresetLabelsAndNightSwitches) {
    // The index is the value of S.tod: morning, day, sunset, night. EXPECT_STREQ compares bytes,
    // so this file and the table must keep the same text encoding.
    const char *labels[4] = {"Утро", "День", "Закат", "Ночь"};
    for (int tod = 0; tod < 4; ++tod) EXPECT_STREQ(TOD[tod].label, labels[tod]);
    // Artificial lights come on (night > 0.5) only at sunset and at night.
    EXPECT_LT(TOD[0].night, 0.5f);
    EXPECT_LT(TOD[1].night, 0.5f);
    EXPECT_GT(TOD[2].night, 0.5f);
    EXPECT_GT(TOD[3].night, 0.5f);
}

TEST(Environment, OutOfRangeSettingsAreClampedNotReadPastTheTables) {
    SettingsGuard guard;
    // Each value goes to its nearest end: 9 to 3, -4 to 0 and 7 to 2. The two fields compared
    // below cover all three settings, as fogFar varies with weather and quality, and stars with
    // time of day and weather.
    choose(9, -4, 7);
    Environment high = E;
    choose(3, 0, 2);
    EXPECT_FLOAT_EQ(high.fogFar, E.fogFar);
    EXPECT_FLOAT_EQ(high.stars, E.stars);
}

TEST(Clouds, AlwaysTheSameTwentyFiveHundredTwentyPuffs) {
    buildClouds();
    ASSERT_EQ(cloudCount, 180);
    // 180 clouds of 14 puffs each.
    ASSERT_EQ(puffs.size(), 2520u);
    std::vector<Puff> first = puffs;
    buildClouds();
    // A second build must replace the puffs; appending would give 5040.
    ASSERT_EQ(puffs.size(), 2520u);
    for (size_t i = 0; i < puffs.size(); ++i) {
        // Exact equality on purpose: a repeated build has to take the same random sequence from
        // its start, not merely land close.
        EXPECT_EQ(puffs[i].position.x, first[i].position.x);
        EXPECT_EQ(puffs[i].position.y, first[i].position.y);
        EXPECT_EQ(puffs[i].position.z, first[i].position.z);
        EXPECT_EQ(puffs[i].size, first[i].size);
    }
}

TEST(Clouds, PuffsAreGroupedByCloudWithinTheirRanges) {
    buildClouds();
    std::set<int> distinctHeights;
    for (size_t i = 0; i < puffs.size(); ++i) {
        const Puff &p = puffs[i];
        // Puffs are stored cloud by cloud: indices 0..13 belong to cloud 0, 14 starts cloud 1 and
        // 2519 ends cloud 179.
        EXPECT_EQ(p.cloud, int(i / 14));
        EXPECT_GE(p.size, 110);
        EXPECT_LE(p.size, 190);
        EXPECT_GE(p.shade, 0.72f);
        EXPECT_LE(p.shade, 1.0f + 1e-6f);
        EXPECT_GE(p.position.y, 550);
        // The highest cloud base plus the 45 m its puffs may rise; the limits on x and z add the
        // ellipse's half axes to 9000 in the same way.
        EXPECT_LE(p.position.y, 995 + 45);
        EXPECT_LE(std::fabs(p.position.x), 9000 + 280);
        EXPECT_LE(std::fabs(p.position.z), 9000 + 150);
        distinctHeights.insert(int(p.position.y));
    }
    // Puffs of one cloud stay within its ellipse (at most 280 x 150 m from each other's centre).
    for (int c = 0; c < 180; ++c) {
        const Puff *g = &puffs[size_t(c) * 14];
        float minY = 1e9f, maxY = -1e9f;
        for (int k = 0; k < 14; ++k) {
            // Two puffs on opposite sides, each up to 280 m from the centre, can be 560 m apart.
            EXPECT_LE(std::fabs(g[k].position.x - g[0].position.x), 2 * 280);
            EXPECT_LE(std::fabs(g[k].position.z - g[0].position.z), 2 * 150);
            minY = std::fmin(minY, g[k].position.y);
            maxY = std::fmax(maxY, g[k].position.y);
        }
        EXPECT_LE(maxY - minY, 45);
    }
    EXPECT_GT(distinctHeights.size(), 100u) << "clouds spread over 550..995 m";
}

TEST(Clouds, CountShownByWeatherAndQuality) {
    buildClouds();
    struct Case {
        int weather, quality, shown;
    };
    // Weather shows 63, 135 or all 180 clouds. Quality 0 halves that and drops the fraction: 63
    // gives 31 and 135 gives 67. Qualities 1 and 2 show the same number.
    const Case cases[] = {{0, 2, 63},  {1, 2, 135}, {2, 2, 180}, {0, 1, 63}, {1, 1, 135},
                          {2, 1, 180}, {0, 0, 31},  {1, 0, 67},  {2, 0, 90}};
    for (const Case &c : cases) {
        EXPECT_EQ(visibleClouds(c.weather, c.quality), c.shown) << "weather " << c.weather << " quality " << c.quality;
    }
}

}  // namespace
