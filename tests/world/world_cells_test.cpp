// The draw cells cut from the world build: every city and vegetation triangle of every chunk,
// once, in uploaded indexed meshes, a coarse ground per chunk and the skirt in tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "world/build_threads.h"
#include "world/terrain.h"

#include "raymath.h"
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
            EXPECT_EQ(d.layerEnd[0][VEG_LAYERS - 1], d.mesh.triangleCount) << "the layers fill the mesh";
            for (int l = 0; l < VEG_LAYERS; l++) cellVeg[l] += d.layerEnd[0][l] - (l > 0 ? d.layerEnd[0][l - 1] : 0);
            for (int k = 1; k < 3; k++)
                for (int l = 1; l < VEG_LAYERS; l++) EXPECT_LE(d.layerEnd[k][l - 1], d.layerEnd[k][l]);
        }
    }
    EXPECT_GT(chunkCity, 100000);
    EXPECT_EQ(cellCity, chunkCity);
    for (int l = 0; l < VEG_LAYERS; l++) EXPECT_EQ(cellVeg[l], chunkVeg[l]) << "layer " << l;
    ASSERT_EQ(nearGround.size(), terrainChunks.size());
    ASSERT_EQ(coarseGround.size(), terrainChunks.size());
    ASSERT_EQ(farGround.size(), terrainChunks.size());
    for (size_t i = 0; i < coarseGround.size(); i++) {
        EXPECT_GT(coarseGround[i].triangleCount, 0);
        EXPECT_LT(coarseGround[i].triangleCount, terrainChunks[i].terrain.triangleCount / 2);
        EXPECT_LT(farGround[i].triangleCount, coarseGround[i].triangleCount);
    }
}

// The full cells are drawn with back faces culled: that hides nothing only if every triangle of
// the city and the trees is wound the way its normal points (a face wound inward would vanish).
TEST_F(WorldCells, CityAndTreeTrianglesAreWoundAsTheirNormalsPoint) {
    long checked = 0;
    for (const Chunk &c : terrainChunks)
        for (const Mesh *m : {&c.cityPlain, &c.cityTex, &c.veg[0], &c.veg[1], &c.veg[2]}) {
            ASSERT_TRUE(m->vertexCount == 0 || m->vertices) << "the chunk meshes are kept";
            for (int t = 0; t < m->vertexCount / 3; t++) {
                const float *p = m->vertices + 9 * t, *n = m->normals + 9 * t;
                const Vector3 a = {p[0], p[1], p[2]}, b = {p[3], p[4], p[5]}, e = {p[6], p[7], p[8]};
                const Vector3 face = Vector3CrossProduct(Vector3Subtract(b, a), Vector3Subtract(e, a));
                const Vector3 normal = {n[0] + n[3] + n[6], n[1] + n[4] + n[7], n[2] + n[5] + n[8]};
                ASSERT_GT(Vector3DotProduct(face, normal), 0) << "triangle at " << a.x << ", " << a.y << ", " << a.z;
                checked++;
            }
        }
    EXPECT_GT(checked, 500000);
}

// Height of the indexed mesh m above (x, z), from the first triangle whose ground projection
// holds the point; NaN where none does. `near` lists the triangles to try.
float meshHeightAt(const Mesh &m, const std::vector<int> &near, float x, float z) {
    for (int t : near) {
        const float *a = m.vertices + 3 * m.indices[3 * t], *b = m.vertices + 3 * m.indices[3 * t + 1],
                    *c = m.vertices + 3 * m.indices[3 * t + 2];
        const float d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
        if (std::fabs(d) < 1e-6f) continue;
        const float u = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d;
        const float v = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d;
        if (u < -1e-4f || v < -1e-4f || u + v > 1 + 1e-4f) continue;
        return u * a[1] + v * b[1] + (1 - u - v) * c[1];
    }
    return std::nanf("");
}

// The greatest height difference between the full ground's vertices and the copy's surface.
float worstHeightGap(const Mesh &full, const Mesh &copy) {
    // Triangles by the 25 m grid squares their ground boxes touch, so each point tries a few.
    const float x0 = full.vertices[0], z0 = full.vertices[2];
    const int side = CHUNK_CELLS + 1;
    std::vector<std::vector<int>> buckets(size_t(side * side));
    auto square = [&](float v, float o) { return std::clamp(int(std::floor((v - o) / 25.0f)), 0, side - 1); };
    for (int t = 0; t < copy.triangleCount; t++) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; k++) {
            const float *p = copy.vertices + 3 * copy.indices[3 * t + k];
            lo[0] = std::min(lo[0], p[0]), hi[0] = std::max(hi[0], p[0]);
            lo[1] = std::min(lo[1], p[2]), hi[1] = std::max(hi[1], p[2]);
        }
        for (int i = square(lo[0], x0); i <= square(hi[0], x0); i++)
            for (int k = square(lo[1], z0); k <= square(hi[1], z0); k++) buckets[size_t(k * side + i)].push_back(t);
    }
    float worst = 0;
    for (int v = 0; v < full.vertexCount; v++) {
        const float *p = full.vertices + 3 * v;
        const float h = meshHeightAt(copy, buckets[size_t(square(p[2], z0) * side + square(p[0], x0))], p[0], p[2]);
        worst = std::max(worst, std::isnan(h) ? 1e30f : std::fabs(h - p[1]));
    }
    return worst;
}

// The near ground follows the full one closely (the coarse one strays by many metres) and is
// lighter where the ground is flat; every point of the chunk is still covered.
TEST_F(WorldCells, NearGroundKeepsTheHeightsAndDropsTrianglesOnTheFlat) {
    const Chunk &runway = terrainChunks[size_t(chunkOf(0, -300))];
    int lighter = 0;
    float worstNear = 0, worstCoarse = 0;
    for (size_t i = 0; i < terrainChunks.size(); i++) {
        const Mesh &full = terrainChunks[i].terrain;
        ASSERT_NE(full.vertices, nullptr);
        Mesh near = nearGroundCopy(full);
        if (near.vertexCount == 0) continue;
        lighter += near.triangleCount < full.triangleCount;
        worstNear = std::max(worstNear, worstHeightGap(full, near));
        Mesh coarse = simplifiedCopy(full, 0.2f, 0.004f, true);
        worstCoarse = std::max(worstCoarse, worstHeightGap(full, coarse));
        UnloadMesh(coarse);
        if (&terrainChunks[i] == &runway) { EXPECT_LT(near.triangleCount, full.triangleCount / 2); }
        UnloadMesh(near);
    }
    EXPECT_GT(lighter, 32);
    // The tolerance is a distance from the surface: on the steepest slopes the height differs by a
    // few times more.
    EXPECT_LE(worstNear, 6 * NEAR_GROUND_TOLERANCE);
    EXPECT_GT(worstCoarse, 12 * NEAR_GROUND_TOLERANCE) << "the check tells a close copy from a loose one";
}

// A quality that draws the near copies unloads the full grounds they stand in for; made again,
// they are the build's, vertex for vertex.
TEST_F(WorldCells, FullGroundsGoWhereNearCopiesStandInAndComeBackAsBuilt) {
    std::vector<uint64_t> built;
    for (size_t i = 0; i < terrainChunks.size(); i++) {
        built.push_back(worldtest::meshDigest(0, terrainChunks[i].terrain));
        Mesh again = chunkGroundMesh(int(i));
        EXPECT_EQ(worldtest::meshDigest(0, again), built.back()) << "chunk " << i;
        UnloadMesh(again);
    }
    keepFullGround(false);
    int gone = 0;
    for (size_t i = 0; i < terrainChunks.size(); i++) {
        const bool standsIn = nearGround[i].vertexCount > 0;
        EXPECT_EQ(terrainChunks[i].terrain.vertexCount == 0, standsIn) << "chunk " << i;
        gone += standsIn;
    }
    EXPECT_GT(gone, 32);
    keepFullGround(true);
    for (size_t i = 0; i < terrainChunks.size(); i++) {
        Mesh &g = terrainChunks[i].terrain;
        EXPECT_NE(g.vaoId, 0u) << "chunk " << i;
        // Back with its arrays, for the tests that read them.
        UnloadMesh(g);
        g = chunkGroundMesh(int(i));
        UploadMesh(&g, false);
        EXPECT_EQ(worldtest::meshDigest(0, g), built[i]);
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
        EXPECT_EQ(c.cityCoarse.vertexCount, 0);
        EXPECT_EQ(c.cityFar.vertexCount, 0);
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
        EXPECT_NE(uploadedMesh(d).vaoId, 0u);
    }
    EXPECT_EQ(cut, uploaded);
}

// What a cell is, as far as the uploaded mesh still tells.
using CellShape = std::tuple<int, int, int, int, int, int, int, float, float, float, float>;
std::vector<CellShape> cellShapes() {
    std::vector<CellShape> out;
    for (const std::vector<DrawCell> *cells : {&drawCells, &skirtTiles})
        for (const DrawCell &d : *cells)
            out.emplace_back(d.kind, d.layerEnd[0][0], d.layerEnd[1][1], d.mesh.triangleCount, d.mesh.vertexCount,
                             d.coarse.triangleCount, d.far.triangleCount, d.center.x, d.center.y, d.center.z, d.radius);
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

// A quality that draws only the first vegetation layer builds and uploads only it; raised, the
// vegetation is built in full and cut again into the cells a full upload has.
TEST_F(WorldCells, FewerVegetationLayersOnTheGpuAndRaisedToTheSameCells) {
    buildWorld();
    buildDrawCells(false);
    const std::vector<CellShape> all = cellShapes();
    long fullFirstLayer = 0, allLayers = 0;
    for (const DrawCell &d : drawCells) {
        if (d.kind != CELL_VEG) continue;
        fullFirstLayer += d.layerEnd[0][0];
        allLayers += d.layerEnd[0][VEG_LAYERS - 1];
    }
    chunkMeshesOnGpu = false;
    settleVegLayers(1);
    buildWorld();
    for (const Chunk &c : terrainChunks) EXPECT_EQ(c.veg[1].vertexCount + c.veg[2].vertexCount, 0);
    limitVegLayers(1);
    buildDrawCells(true);
    long firstLayer = 0;
    for (const DrawCell &d : drawCells) {
        if (d.kind != CELL_VEG) continue;
        EXPECT_EQ(d.mesh.triangleCount, d.layerEnd[0][0]);
        EXPECT_TRUE(d.mesh.triangleCount == 0 || d.mesh.vaoId != 0);
        firstLayer += d.mesh.triangleCount;
    }
    EXPECT_EQ(firstLayer, fullFirstLayer);
    EXPECT_LT(firstLayer, allLayers / 2);
    keepVegLayers(VEG_LAYERS);
    settleVegLayers(VEG_LAYERS);
    EXPECT_EQ(vegLayersOnGpu, VEG_LAYERS);
    EXPECT_EQ(cellShapes(), all);
    for (const Chunk &c : terrainChunks)
        for (const Mesh &v : c.veg) EXPECT_EQ(v.vertexCount, 0) << "built again for the cut, and gone";
    chunkMeshesOnGpu = true;
    buildWorld();
    buildDrawCells(false);
}

// Full, coarse and far triangles of one 375 m square.
using SquareCount = std::tuple<int, int, int>;

// Per square of every chunk with city triangles, from the chunk meshes by the cells' centroid rule.
std::multiset<SquareCount> squaresOfTheChunks() {
    std::multiset<SquareCount> out;
    for (const Chunk &c : terrainChunks) {
        const float x0 = c.center.x - 750, z0 = c.center.z - 750;
        std::map<int, SquareCount> counts;
        for (const int cell : cellOfTriangles(c.cityPlain, x0, z0)) std::get<0>(counts[cell])++;
        for (const int cell : cellOfTriangles(c.cityCoarse, x0, z0)) std::get<1>(counts[cell])++;
        for (const int cell : cellOfTriangles(c.cityFar, x0, z0)) std::get<2>(counts[cell])++;
        for (const auto &[cell, n] : counts) out.insert(n);
    }
    return out;
}

// Per group of city cells sharing their bounds: what the cells hold (the facade cells, drawn at
// every distance, stand apart).
std::multiset<SquareCount> squaresOfTheCells() {
    std::map<std::tuple<float, float, float, float>, SquareCount> groups;
    for (const DrawCell &d : drawCells) {
        if (d.kind == CELL_VEG || d.kind == CELL_CITY_TEX) continue;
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
    size_t facadeCells = 0, chunksWithFacades = 0;
    for (const DrawCell &d : drawCells) facadeCells += d.kind == CELL_CITY_TEX;
    for (const Chunk &c : terrainChunks) chunksWithFacades += c.cityTex.vertexCount > 0;
    EXPECT_GT(chunksWithFacades, 0u);
    EXPECT_EQ(facadeCells, chunksWithFacades) << "the facade blocks are one cell per chunk";
}

}  // namespace
