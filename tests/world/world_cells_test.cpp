// The draw cells cut from the world build: every city and vegetation triangle of every chunk,
// once, in uploaded indexed meshes, and a coarse ground per chunk.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "world/build_threads.h"

#include "render/draw_cells.h"
#include "rlgl.h"
#include "world_fixture.h"

namespace {

class WorldCells : public worldtest::WorldBuilt {
protected:
    static void SetUpTestSuite() {
        WorldBuilt::SetUpTestSuite();
        buildDrawCells(false);
    }
    static void TearDownTestSuite() {
        unloadDrawCells();
        WorldBuilt::TearDownTestSuite();
    }
};

// The mesh of a cell that is on the GPU: the full one, or for a forms cell its coarse or far copy.
const Mesh &uploadedMesh(const DrawCell &d) {
    if (d.kind != CELL_CITY_FORMS) return d.mesh;
    return d.coarse.vertexCount > 0 ? d.coarse : d.far;
}

TEST_F(WorldCells, HoldEveryTriangleOfTheChunkMeshes) {
    long chunkCity = 0, cellCity = 0, chunkVeg[VEG_LAYERS] = {}, cellVeg[VEG_LAYERS] = {};
    for (const Chunk &c : terrainChunks) {
        chunkCity += c.cityPlain.triangleCount + c.cityTex.triangleCount;
        for (int l = 0; l < VEG_LAYERS; l++) chunkVeg[l] += c.veg[l].triangleCount;
    }
    for (const DrawCell &d : drawCells) {
        if (d.kind == CELL_CITY_FORMS) {
            EXPECT_EQ(d.mesh.vertexCount, 0) << "the forms cells hold no full mesh";
            EXPECT_GT(d.coarse.vertexCount + d.far.vertexCount, 0);
            for (const Mesh *m : {&d.coarse, &d.far}) {
                if (m->vertexCount == 0) continue;
                ASSERT_NE(m->vboId[RL_DEFAULT_SHADER_ATTRIB_LOCATION_INDICES], 0u) << "drawn indexed";
                EXPECT_EQ(m->vertices, nullptr) << "the vertex arrays are released after upload";
                EXPECT_EQ(m->indices, nullptr) << "and so are the indices";
                EXPECT_LE(m->vertexCount, CELL_MAX_VERTICES);
            }
            continue;
        }
        ASSERT_NE(d.mesh.vboId[RL_DEFAULT_SHADER_ATTRIB_LOCATION_INDICES], 0u) << "drawn indexed";
        EXPECT_EQ(d.mesh.vertices, nullptr) << "the vertex arrays are released after upload";
        EXPECT_EQ(d.mesh.indices, nullptr) << "and so are the indices";
        EXPECT_NE(d.mesh.vaoId, 0u);
        EXPECT_LE(d.mesh.vertexCount, CELL_MAX_VERTICES);
        if (d.coarse.vertexCount > 0) { EXPECT_LT(d.coarse.triangleCount, d.mesh.triangleCount); }
        if (d.far.vertexCount > 0) { EXPECT_LT(d.far.triangleCount, d.mesh.triangleCount); }
        if (d.kind != CELL_VEG) {
            EXPECT_EQ(d.coarse.vertexCount + d.far.vertexCount, 0) << "a city square's copies are its forms cells";
            cellCity += d.mesh.triangleCount;
        } else {
            cellVeg[d.layer] += d.mesh.triangleCount;
        }
    }
    EXPECT_GT(chunkCity, 100000);
    EXPECT_EQ(cellCity, chunkCity);
    for (int l = 0; l < VEG_LAYERS; l++) EXPECT_EQ(cellVeg[l], chunkVeg[l]) << "layer " << l;
    ASSERT_EQ(coarseGround.size(), terrainChunks.size());
    ASSERT_EQ(farGround.size(), terrainChunks.size());
    for (size_t i = 0; i < coarseGround.size(); i++) {
        EXPECT_GT(coarseGround[i].triangleCount, 0);
        EXPECT_LT(coarseGround[i].triangleCount, terrainChunks[i].terrain.triangleCount / 2);
        EXPECT_LT(farGround[i].triangleCount, coarseGround[i].triangleCount);
    }
}

// The game's build: each chunk's city and vegetation meshes are unloaded once cut; the cells
// hold the same triangles as before, the ground stays.
TEST_F(WorldCells, TheGameReleasesTheChunkMeshesItCut) {
    long kept = 0;
    for (const DrawCell &d : drawCells) kept += d.mesh.triangleCount;
    buildDrawCells(true);
    long cut = 0;
    for (const DrawCell &d : drawCells) cut += d.mesh.triangleCount;
    EXPECT_EQ(cut, kept);
    for (const Chunk &c : terrainChunks) {
        EXPECT_EQ(c.cityPlain.vertexCount, 0);
        EXPECT_EQ(c.cityTex.vertexCount, 0);
        EXPECT_EQ(c.cityCoarse.vertexCount, 0);
        EXPECT_EQ(c.cityFar.vertexCount, 0);
        for (const Mesh &v : c.veg) EXPECT_EQ(v.vertices, nullptr);
        EXPECT_EQ(c.terrain.vertexCount, 3721);
        EXPECT_NE(c.terrain.vaoId, 0u);
        EXPECT_EQ(c.terrain.vertices, nullptr) << "the ground is drawn from the GPU's copy";
    }
    for (const Mesh *m : {&skirtMesh, &riverMesh, &staticMesh}) {
        EXPECT_GT(m->vertexCount, 0);
        EXPECT_NE(m->vaoId, 0u);
        EXPECT_EQ(m->vertices, nullptr);
    }
}

// The game builds the chunk meshes on the processor only and draws only the cells cut from them:
// the same cells, all uploaded.
TEST_F(WorldCells, ChunkMeshesKeptOffTheGpuGiveTheSameCells) {
    buildWorld();
    buildDrawCells(false);
    std::vector<int> uploaded;
    for (const DrawCell &d : drawCells) uploaded.push_back(d.mesh.triangleCount);
    chunkMeshesOnGpu = false;
    buildWorld();
    chunkMeshesOnGpu = true;
    int cpuOnly = 0;
    for (const Chunk &c : terrainChunks)
        if (c.cityPlain.vertexCount > 0) {
            EXPECT_EQ(c.cityPlain.vaoId, 0u);
            EXPECT_NE(c.cityPlain.vertices, nullptr);
            cpuOnly++;
        }
    EXPECT_GT(cpuOnly, 0);
    buildDrawCells(true);
    std::vector<int> cut;
    for (const DrawCell &d : drawCells) {
        cut.push_back(d.mesh.triangleCount);
        EXPECT_NE(uploadedMesh(d).vaoId, 0u);
    }
    EXPECT_EQ(cut, uploaded);
}

// What a cell is, as far as the uploaded mesh still tells.
using CellShape = std::tuple<int, int, int, int, int, int, float, float, float, float>;
std::vector<CellShape> cellShapes() {
    std::vector<CellShape> out;
    for (const DrawCell &d : drawCells)
        out.emplace_back(d.kind, d.layer, d.mesh.triangleCount, d.mesh.vertexCount, d.coarse.triangleCount,
                         d.far.triangleCount, d.center.x, d.center.y, d.center.z, d.radius);
    return out;
}

// The game's start-up: the cells cut on the build threads once the parts are built, while this
// thread uploads the world and then each chunk's cells; the same cells as a cut after the build.
TEST_F(WorldCells, CutOnTheBuildThreadsGivesTheSameCells) {
    buildWorld();
    buildDrawCells(false);
    const std::vector<CellShape> after = cellShapes();
    std::vector<int> ground;
    for (const Mesh &g : coarseGround) ground.push_back(g.triangleCount);
    chunkMeshesOnGpu = false;
    beginDrawCellCut();
    EXPECT_TRUE(drawCells.empty()) << "an earlier build's cells are unloaded";
    bool onBuild = false;
    size_t chunksSeen = 0;
    startWorldBuild([&] {
        onBuild = onBuildThread();
        chunksSeen = terrainChunks.size();
        cutDrawCells(true);
    });
    finishWorldBuild();
    uploadDrawCells(true);
    joinWorldBuild();
    chunkMeshesOnGpu = true;
    EXPECT_TRUE(onBuild);
    EXPECT_EQ(chunksSeen, terrainChunks.size()) << "the cut starts once the chunks are built";
    EXPECT_EQ(cellShapes(), after);
    std::vector<int> threadedGround;
    for (const Mesh &g : coarseGround) threadedGround.push_back(g.triangleCount);
    EXPECT_EQ(threadedGround, ground);
    for (const Chunk &c : terrainChunks) {
        EXPECT_EQ(c.cityPlain.vertices, nullptr) << "freed once cut";
        EXPECT_EQ(c.cityCoarse.vertices, nullptr) << "the forms too";
        EXPECT_EQ(c.cityTex.vertexCount, 0);
        for (const Mesh &v : c.veg) EXPECT_EQ(v.vertexCount, 0);
        EXPECT_NE(c.terrain.vaoId, 0u);
        EXPECT_EQ(c.terrain.vertices, nullptr);
    }
    for (const DrawCell &d : drawCells) EXPECT_NE(uploadedMesh(d).vaoId, 0u);
}

// Full, coarse and far triangles of one 375 m square.
using SquareCount = std::tuple<int, int, int>;

// Per square of every chunk with city triangles, from the chunk meshes by the cells' centroid rule.
std::multiset<SquareCount> squaresOfTheChunks() {
    std::multiset<SquareCount> out;
    for (const Chunk &c : terrainChunks) {
        const float x0 = c.center.x - 750, z0 = c.center.z - 750;
        std::map<int, SquareCount> counts;
        for (const Mesh *m : {&c.cityPlain, &c.cityTex})
            for (const int cell : cellOfTriangles(*m, x0, z0)) std::get<0>(counts[cell])++;
        for (const int cell : cellOfTriangles(c.cityCoarse, x0, z0)) std::get<1>(counts[cell])++;
        for (const int cell : cellOfTriangles(c.cityFar, x0, z0)) std::get<2>(counts[cell])++;
        for (const auto &[cell, n] : counts) out.insert(n);
    }
    return out;
}

// Per group of city cells sharing their bounds: what the cells hold.
std::multiset<SquareCount> squaresOfTheCells() {
    std::map<std::tuple<float, float, float, float>, SquareCount> groups;
    for (const DrawCell &d : drawCells) {
        if (d.kind == CELL_VEG) continue;
        SquareCount &n = groups[{d.center.x, d.center.y, d.center.z, d.radius}];
        std::get<0>(n) += d.mesh.triangleCount;
        std::get<1>(n) += d.coarse.triangleCount;
        std::get<2>(n) += d.far.triangleCount;
    }
    std::multiset<SquareCount> out;
    for (const auto &[bounds, n] : groups) out.insert(n);
    return out;
}

// Beyond the detail range a square's forms stand in for its full meshes: they lie in the same
// squares, with fewer triangles, and every cell of a square has the square's bounds, so that one
// distance switches the whole square at once.
TEST_F(WorldCells, CityFormsStandInForTheSquaresOfTheFullMeshes) {
    buildWorld();
    buildDrawCells(false);
    const std::multiset<SquareCount> squares = squaresOfTheChunks();
    long full = 0, coarse = 0, far = 0;
    for (const auto &[f, c, r] : squares) {
        EXPECT_GT(f, 0) << "forms in a square without a full mesh";
        EXPECT_LT(c, f);
        EXPECT_LE(r, c);
        full += f;
        coarse += c;
        far += r;
    }
    EXPECT_GT(coarse, 0);
    EXPECT_LT(coarse, full * 3 / 10);
    EXPECT_LT(far, full * 6 / 100);
    EXPECT_EQ(squaresOfTheCells(), squares);
}

}  // namespace
