// The draw cells cut from the world build: every city and vegetation triangle of every chunk,
// once, in uploaded indexed meshes, a coarse ground per chunk and the skirt in tiles.
#include <gtest/gtest.h>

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

TEST_F(WorldCells, HoldEveryTriangleOfTheChunkMeshes) {
    long chunkCity = 0, cellCity = 0, chunkVeg[VEG_LAYERS] = {}, cellVeg[VEG_LAYERS] = {};
    for (const Chunk &c : terrainChunks) {
        chunkCity += c.cityPlain.triangleCount + c.cityTex.triangleCount;
        for (int l = 0; l < VEG_LAYERS; l++) chunkVeg[l] += c.veg[l].triangleCount;
    }
    for (const DrawCell &d : drawCells) {
        ASSERT_NE(d.mesh.vboId[RL_DEFAULT_SHADER_ATTRIB_LOCATION_INDICES], 0u) << "drawn indexed";
        EXPECT_EQ(d.mesh.vertices, nullptr) << "the vertex arrays are released after upload";
        EXPECT_EQ(d.mesh.indices, nullptr) << "and so are the indices";
        EXPECT_NE(d.mesh.vaoId, 0u);
        EXPECT_LE(d.mesh.vertexCount, CELL_MAX_VERTICES);
        if (d.coarse.vertexCount > 0) { EXPECT_LT(d.coarse.triangleCount, d.mesh.triangleCount); }
        if (d.far.vertexCount > 0) { EXPECT_LT(d.far.triangleCount, d.mesh.triangleCount); }
        if (d.kind == CELL_VEG) cellVeg[d.layer] += d.mesh.triangleCount;
        else cellCity += d.mesh.triangleCount;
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

// The skirt in tiles: each of its triangles once, in uploaded indexed meshes small enough to be
// culled on their own (a 3 km square's half diagonal, and the skirt's relief).
TEST_F(WorldCells, CutTheSkirtIntoTilesCulledOnTheirOwn) {
    ASSERT_GT(skirtMesh.triangleCount, 0);
    long tiled = 0;
    for (const DrawCell &t : skirtTiles) {
        ASSERT_NE(t.mesh.vboId[RL_DEFAULT_SHADER_ATTRIB_LOCATION_INDICES], 0u) << "drawn indexed";
        EXPECT_EQ(t.kind, CELL_SKIRT);
        EXPECT_LT(t.radius, 2300.0f);
        tiled += t.mesh.triangleCount;
    }
    EXPECT_EQ(tiled, skirtMesh.triangleCount);
    EXPECT_GT(skirtTiles.size(), 100u);
}

// The game's build: each chunk's city and vegetation meshes are unloaded once cut; the cells
// hold the same triangles as before, the ground stays.
TEST_F(WorldCells, TheGameReleasesTheChunkMeshesItCut) {
    long kept = 0;
    for (const DrawCell &d : drawCells) kept += d.mesh.triangleCount;
    const int skirt = skirtMesh.triangleCount;
    buildDrawCells(true);
    long cut = 0, tiled = 0;
    for (const DrawCell &d : drawCells) cut += d.mesh.triangleCount;
    for (const DrawCell &t : skirtTiles) tiled += t.mesh.triangleCount;
    EXPECT_EQ(cut, kept);
    EXPECT_EQ(tiled, skirt);
    EXPECT_EQ(skirtMesh.vertexCount, 0) << "the skirt is drawn from its tiles";
    for (const Chunk &c : terrainChunks) {
        EXPECT_EQ(c.cityPlain.vertexCount, 0);
        EXPECT_EQ(c.cityTex.vertexCount, 0);
        for (const Mesh &v : c.veg) EXPECT_EQ(v.vertices, nullptr);
        EXPECT_EQ(c.terrain.vertexCount, 3721);
        EXPECT_NE(c.terrain.vaoId, 0u);
        EXPECT_EQ(c.terrain.vertices, nullptr) << "the ground is drawn from the GPU's copy";
    }
    for (const Mesh *m : {&riverMesh, &staticMesh}) {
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
    EXPECT_EQ(skirtMesh.vaoId, 0u) << "only its tiles are uploaded";
    buildDrawCells(true);
    std::vector<int> cut;
    for (const DrawCell &d : drawCells) {
        cut.push_back(d.mesh.triangleCount);
        EXPECT_NE(d.mesh.vaoId, 0u);
    }
    EXPECT_EQ(cut, uploaded);
}

// What a cell is, as far as the uploaded mesh still tells.
using CellShape = std::tuple<int, int, int, int, int, int, float, float, float, float>;
std::vector<CellShape> cellShapes() {
    std::vector<CellShape> out;
    for (const std::vector<DrawCell> *cells : {&drawCells, &skirtTiles})
        for (const DrawCell &d : *cells)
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
        EXPECT_EQ(c.cityTex.vertexCount, 0);
        for (const Mesh &v : c.veg) EXPECT_EQ(v.vertexCount, 0);
        EXPECT_NE(c.terrain.vaoId, 0u);
        EXPECT_EQ(c.terrain.vertices, nullptr);
    }
    for (const DrawCell &d : drawCells) EXPECT_NE(d.mesh.vaoId, 0u);
}

}  // namespace
