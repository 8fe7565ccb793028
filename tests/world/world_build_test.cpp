// The world build: fixed seeds give the same valley every time, and the ground meshes are laid
// out the way the renderer and the ground queries expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "raymath.h"
#include "world/ferris.h"
#include "world/people.h"
#include "world/terrain.h"
#include "world_fixture.h"

namespace {

using worldtest::fnv;
using worldtest::meshDigest;
using worldtest::triVertex;

// Everything the world build itself makes: the chunk ground and vegetation meshes, skirt, river,
// static, rotor, ring, beam, balloon, tracer and disc meshes, and the turbine, mast, power line,
// arch, ring, balloon, capsule and runway light lists. The city's meshes are left out.
uint64_t worldDigest() {
    uint64_t h = 1469598103934665603ull;
    for (const Chunk &c : terrainChunks) {
        h = meshDigest(h, c.terrain);
        for (const Mesh &v : c.veg) h = meshDigest(h, v);
        h = fnv(h, &c.center, sizeof c.center);
    }
    for (const Mesh *m :
         {&skirtMesh, &riverMesh, &staticMesh, &rotorMesh, &ringMesh, &beamMesh, &balloonMesh, &tracerMesh, &discMesh})
        h = meshDigest(h, *m);
    for (const Turbine &t : turbines) h = fnv(h, &t, sizeof t);
    h = fnv(h, masts.data(), masts.size() * sizeof(Vector3));
    for (const auto &line : powerLines) h = fnv(h, line.data(), line.size() * sizeof(Vector3));
    for (const Arch &a : arches) {
        h = fnv(h, &a.pos, sizeof a.pos);
        h = fnv(h, &a.normal, sizeof a.normal);
    }
    h = fnv(h, rings.data(), rings.size() * sizeof(Ring));
    for (const Balloon &b : balloons) {
        h = fnv(h, &b.pos, sizeof b.pos);
        h = fnv(h, &b.color, sizeof b.color);
        h = fnv(h, &b.phase, sizeof b.phase);
    }
    for (const Capsule &c : staticCaps)
        if (c.kind <= CAP_ARCH || (c.kind == CAP_BUILDING && std::fabs(c.a.x) < 300 && std::fabs(c.a.z) < 1100))
            h = fnv(h, &c, sizeof c);  // the valley and the airfield, not the city
    h = fnv(h, runwayLights.data(), runwayLights.size() * sizeof(Vector3));
    h = fnv(h, runwayLightCol.data(), runwayLightCol.size() * sizeof(Color));
    return h;
}

uint64_t cityMeshDigest() {
    uint64_t h = 1469598103934665603ull;
    for (const Chunk &c : terrainChunks) h = meshDigest(meshDigest(h, c.cityTex), c.cityPlain);
    return h;
}

// Recorded from a build that was checked by eye (screenshots) and by the placement tests. A change
// that moves a single tree, turbine or ring changes it: update it only with the reason in the commit.
constexpr uint64_t RECORDED_DIGEST = 0xedac353f9dead98bull;

using WorldBuild = worldtest::WorldBuilt;

TEST_F(WorldBuild, TwoBuildsAreIdentical) {
    const uint64_t first = worldDigest(), firstCity = cityMeshDigest();
    const auto turbines1 = turbines;
    const auto masts1 = masts;
    const auto lines1 = powerLines;
    const auto arches1 = arches;
    const auto rings1 = rings;
    const auto balloons1 = balloons;
    const size_t caps1 = staticCaps.size();
    buildWorld();
    EXPECT_EQ(worldDigest(), first);
    EXPECT_EQ(cityMeshDigest(), firstCity);
    ASSERT_EQ(turbines.size(), turbines1.size());
    for (size_t i = 0; i < turbines.size(); ++i) {
        EXPECT_EQ(turbines[i].hub.x, turbines1[i].hub.x);
        EXPECT_EQ(turbines[i].hub.z, turbines1[i].hub.z);
        EXPECT_EQ(turbines[i].phase, turbines1[i].phase);
    }
    ASSERT_EQ(masts.size(), masts1.size());
    for (size_t i = 0; i < masts.size(); ++i) EXPECT_TRUE(Vector3Equals(masts[i], masts1[i]));
    EXPECT_EQ(powerLines, lines1);
    ASSERT_EQ(arches.size(), arches1.size());
    for (size_t i = 0; i < arches.size(); ++i) EXPECT_TRUE(Vector3Equals(arches[i].pos, arches1[i].pos));
    ASSERT_EQ(rings.size(), rings1.size());
    for (size_t i = 0; i < rings.size(); ++i) EXPECT_TRUE(Vector3Equals(rings[i].pos, rings1[i].pos));
    ASSERT_EQ(balloons.size(), balloons1.size());
    for (size_t i = 0; i < balloons.size(); ++i) EXPECT_TRUE(Vector3Equals(balloons[i].pos, balloons1[i].pos));
    EXPECT_EQ(staticCaps.size(), caps1) << "a second build must not pile obstacles on the first";
}

TEST_F(WorldBuild, MatchesTheRecordedValley) {
    const uint64_t d = worldDigest();
    std::printf("world digest 0x%016llxull\n", (unsigned long long)d);
    EXPECT_EQ(d, RECORDED_DIGEST);
}

// A build of the first layers only (a quality that draws fewer) fills them as a full build does,
// plant for plant: the plants left out still take their random draws.
TEST_F(WorldBuild, AVegetationOfFewerLayersFillsThemAsAFullOne) {
    std::vector<uint64_t> full[VEG_LAYERS];
    for (const Chunk &c : terrainChunks)
        for (int l = 0; l < VEG_LAYERS; l++) full[l].push_back(meshDigest(0, c.veg[l]));
    for (int layers = 1; layers < VEG_LAYERS; layers++) {
        for (Chunk &c : terrainChunks)
            for (Mesh &v : c.veg) {
                UnloadMesh(v);
                v = {};
            }
        buildVegetation(layers);
        for (size_t i = 0; i < terrainChunks.size(); i++)
            for (int l = 0; l < VEG_LAYERS; l++) {
                const Mesh &v = terrainChunks[i].veg[l];
                if (l < layers) EXPECT_EQ(meshDigest(0, v), full[l][i]) << "chunk " << i << " layer " << l;
                else EXPECT_EQ(v.vertexCount, 0) << "chunk " << i << " layer " << l;
            }
    }
    buildWorld();
    EXPECT_EQ(worldDigest(), RECORDED_DIGEST);
}

// A first start learns its quality from the renderer, once the build runs: a held vegetation
// waits for the layers it is given, not the ones set when the build started.
TEST_F(WorldBuild, AHeldVegetationFillsTheLayersSettledLater) {
    holdVegLayers();
    std::thread settle([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        settleVegLayers(1);
    });
    buildWorld();
    settle.join();
    int filled = 0;
    for (const Chunk &c : terrainChunks) {
        EXPECT_EQ(c.veg[1].vertexCount + c.veg[2].vertexCount, 0);
        filled += c.veg[0].vertexCount > 0;
    }
    EXPECT_GT(filled, 16);
    settleVegLayers(VEG_LAYERS);
    buildWorld();
    EXPECT_EQ(worldDigest(), RECORDED_DIGEST);
}

// Meshes made on the build's threads are uploaded once it is joined: one left out would be invisible.
TEST_F(WorldBuild, EveryMeshIsOnTheGpuOnceTheBuildIsFinished) {
    std::vector<std::pair<const char *, const Mesh *>> meshes = {
        {"skirt", &skirtMesh},   {"river", &riverMesh},       {"static", &staticMesh},
        {"tracer", &tracerMesh}, {"disc", &discMesh},         {"rotor", &rotorMesh},
        {"ring", &ringMesh},     {"ring afar", &ringFarMesh}, {"balloon afar", &balloonFarMesh},
        {"beam", &beamMesh},     {"balloon", &balloonMesh},   {"wheel", &wheelMesh},
        {"cabin", &cabinMesh}};
    for (const Mesh &m : personBody) meshes.push_back({"person body", &m});
    for (const Mesh &m : personLegs) meshes.push_back({"person legs", &m});
    for (const auto &looks : personFigure)
        for (const Mesh &m : looks) meshes.push_back({"person figure", &m});
    for (const Chunk &c : terrainChunks) {
        meshes.push_back({"chunk ground", &c.terrain});
        meshes.push_back({"city facades", &c.cityTex});
        meshes.push_back({"city plain", &c.cityPlain});
        for (const Mesh &v : c.veg) meshes.push_back({"vegetation", &v});
    }
    int filled = 0;
    for (const auto &[name, m] : meshes) {
        if (m->vertexCount == 0) continue;  // an empty vegetation layer or city chunk
        filled++;
        EXPECT_NE(m->vaoId, 0u) << name;
    }
    EXPECT_GT(filled, 64 + 11 + 11) << "the ground, the single meshes, people, and at least some city and trees";
}

TEST_F(WorldBuild, ChunksTileTheSquareOnTheHeightCache) {
    ASSERT_EQ(terrainChunks.size(), 64u);
    EXPECT_TRUE(Vector3Equals(terrainChunks[0].center, {-5250, 0, -5250}));
    EXPECT_TRUE(Vector3Equals(terrainChunks[63].center, {5250, 0, 5250}));
    EXPECT_TRUE(Vector3Equals(terrainChunks[1].center, {-3750, 0, -5250})) << "ix runs inside iz";
    for (size_t i = 0; i < terrainChunks.size(); ++i) {
        const Chunk &c = terrainChunks[i];
        ASSERT_EQ(c.terrain.vertexCount, 3721);
        ASSERT_EQ(c.terrain.triangleCount, 7200);
        ASSERT_NE(c.terrain.indices, nullptr);
        EXPECT_EQ(c.radius, 1125);
        EXPECT_EQ(chunkOf(c.center.x, c.center.z), int(i));
        // Every vertex stands on its cache node; the chunk spans its 1500 m square exactly.
        float minX = 1e9f, maxX = -1e9f;
        for (int v = 0; v < c.terrain.vertexCount; ++v) {
            const float x = c.terrain.vertices[3 * v], y = c.terrain.vertices[3 * v + 1],
                        z = c.terrain.vertices[3 * v + 2];
            const int col = int(std::lround((x + 6000) / 25)), row = int(std::lround((z + 6000) / 25));
            ASSERT_EQ(y, H[size_t(row) * 481 + col]) << "chunk " << i << " vertex " << v;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            ASSERT_GT(c.terrain.normals[3 * v + 1], 0.0f);
        }
        EXPECT_EQ(minX, c.center.x - 750);
        EXPECT_EQ(maxX, c.center.x + 750);
    }
}

// Faces must point up to survive back-face culling, and the split must be the one groundHeight
// interpolates on: a point inside a cell lies on the mesh triangle that covers it.
TEST_F(WorldBuild, GroundTrianglesFaceUpAndFollowGroundHeight) {
    const Mesh &m = terrainChunks[27].terrain;
    for (int t = 0; t < m.triangleCount; ++t) {
        const Vector3 a = triVertex(m, t, 0), b = triVertex(m, t, 1), c = triVertex(m, t, 2);
        const Vector3 n = Vector3CrossProduct(Vector3Subtract(b, a), Vector3Subtract(c, a));
        ASSERT_GT(n.y, 0) << "triangle " << t;
        const Vector3 g = Vector3Scale(Vector3Add(Vector3Add(a, b), c), 1.0f / 3);
        ASSERT_NEAR(groundHeight(g.x, g.z), g.y, 0.02f) << "triangle " << t;
    }
}

TEST_F(WorldBuild, SkirtRingsTheChunksAndFacesUp) {
    const Mesh &m = skirtMesh;
    ASSERT_GT(m.triangleCount, 0);
    bool outerRing = false;
    for (int t = 0; t < m.triangleCount; ++t) {
        const Vector3 a = triVertex(m, t, 0), b = triVertex(m, t, 1), c = triVertex(m, t, 2);
        ASSERT_GT(Vector3CrossProduct(Vector3Subtract(b, a), Vector3Subtract(c, a)).y, 0);
        const float cx = (a.x + b.x + c.x) / 3, cz = (a.z + b.z + c.z) / 3;
        ASSERT_FALSE(std::fabs(cx) < 5700 && std::fabs(cz) < 5700) << "skirt under the detailed ground";
        ASSERT_LE(std::max(std::fabs(cx), std::fabs(cz)), 18000);
        if (std::fabs(cx) < 6000 && std::fabs(cz) < 6000) outerRing = true;
        ASSERT_NEAR(a.y, rawHeight(a.x, a.z) - 1.5f, 1e-3f);
    }
    EXPECT_TRUE(outerRing) << "the last 300 m of the chunk area is covered twice";
    EXPECT_EQ(m.triangleCount, 2 * (120 * 120 - 38 * 38));
}

// The water lies on the valley floor: it ends, narrowing to a point, where the ground at the
// centre line rises above the floor, so it never climbs the slopes at the valley's ends.
TEST_F(WorldBuild, RiverFacesUpBelowItsBanksAndStaysOnTheValleyFloor) {
    const Mesh &m = riverMesh;
    ASSERT_GT(m.triangleCount, 2 * 300) << "the water runs the length of the valley floor";
    float zMin = 1e9f, zMax = -1e9f;
    for (int t = 0; t < m.triangleCount; ++t) {
        const Vector3 a = triVertex(m, t, 0), b = triVertex(m, t, 1), c = triVertex(m, t, 2);
        ASSERT_GT(Vector3CrossProduct(Vector3Subtract(b, a), Vector3Subtract(c, a)).y, 0) << "triangle " << t;
        for (Vector3 p : {a, b, c}) {
            const float cx = riverX(p.z);
            ASSERT_LE(std::fabs(p.x - cx), 20 + 1e-2f);
            ASSERT_NEAR(p.y, rawHeightNoRiver(cx, p.z) - 3.5f, 1e-3f);
            ASSERT_LE(rawHeightNoRiver(cx, p.z) - valleyBase(cx, p.z), RIVER_END_RISE)
                << "water on a slope at z " << p.z;
            zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
        }
    }
    // Through the whole city and past the airfield; full width in the middle, pointed at both ends.
    EXPECT_LT(zMin, -4000);
    EXPECT_GT(zMax, 5000);
    struct Case {
        float z, halfWidth;
    } cases[] = {{zMin, 0}, {zMax, 0}, {0, 20}, {3000, 20}};
    for (const Case &k : cases) {
        float widest = 0;
        for (int v = 0; v < m.vertexCount; ++v)
            if (m.vertices[3 * v + 2] == k.z) widest = std::max(widest, std::fabs(m.vertices[3 * v] - riverX(k.z)));
        EXPECT_NEAR(widest, k.halfWidth, 1e-2f) << "z " << k.z;
    }
}

}  // namespace
