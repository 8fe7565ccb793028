// The city build: identical on every run, and its log line.
#include <gtest/gtest.h>

#include <cstdio>

#include "city_fixture.h"

namespace {

using citytest::CityBuilt;

// Digest of every city mesh of the 64 chunks and the two Ferris wheel meshes (positions, normals,
// uvs, colours). A change that moves a single house or tree changes it: explain it when you update it.
// Last update: the plain meshes lost their uv (the streets' ribbons had some), which nothing read.
constexpr uint64_t CITY_MESH_DIGEST = 0xc252653efd566ea7ull;

TEST_F(CityBuilt, SecondBuildReproducesTheFirst) {
    EXPECT_EQ(first.counts.houses, second.counts.houses);
    EXPECT_EQ(first.counts.blocks, second.counts.blocks);
    EXPECT_EQ(first.boxes, second.boxes);
    EXPECT_EQ(first.names, second.names);
    EXPECT_EQ(first.labelTexts, second.labelTexts);
    EXPECT_EQ(first.labelData, second.labelData);
    EXPECT_EQ(first.gateData, second.gateData);
    EXPECT_EQ(first.lights, second.lights);
    EXPECT_EQ(first.roads, second.roads);
    EXPECT_EQ(first.meshes, second.meshes);
    EXPECT_EQ(first.meshes, CITY_MESH_DIGEST) << std::hex << "digest 0x" << first.meshes;
}

TEST_F(CityBuilt, LogLineCarriesTheTotals) {
    char expected[160];
    std::snprintf(expected, sizeof expected, "4 OSH: houses=%d blocks=%d boxes=%zu lights=%zu\n", cityCount.houses,
                  cityCount.blocks, cityBoxes.size(), streetLights.size());
    EXPECT_EQ(logLine, expected);
    EXPECT_GT(cityCount.houses, 1000);
    EXPECT_GT(cityCount.blocks, 100);
    EXPECT_GT(streetLights.size(), 100u);
}

}  // namespace
