// The valley's construction: ground meshes, then the objects on them, then the city.
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/mesh_builder.h"
#include "raymath.h"
#include "world/build_threads.h"
#include "world/city.h"
#include "world/ferris.h"
#include "world/people.h"
#include "world/terrain.h"
#include "world/textures.h"

std::vector<Chunk> terrainChunks;
std::vector<Capsule> staticCaps;
Mesh skirtMesh = {};
Mesh riverMesh = {};
Mesh staticMesh = {};
Mesh tracerMesh = {};
Mesh discMesh = {};
bool chunkMeshesOnGpu = true;
int worldVegLayers = VEG_LAYERS;

namespace {

constexpr int GRID_VERTS = CHUNK_CELLS + 1;  // vertices per chunk side
constexpr float SKIRT_HALF = 18000, SKIRT_CELL = 300, SKIRT_HOLE = 5800, SKIRT_SINK = 1.5f;
constexpr float RIVER_Z0 = -8000, RIVER_STEP = 25, RIVER_HALF_WIDTH = 20, RIVER_SINK = 3.5f;
constexpr int RIVER_SEGMENTS = 546;
constexpr float RIVER_MID_Z = 0;    // the water runs out both ways from here, m
constexpr float RIVER_TAPER = 150;  // m over which the water narrows to its pointed ends

float riverNodeZ(int node) { return RIVER_Z0 + RIVER_STEP * float(node); }

// How far the ground at the river's centre line stands above the valley floor, m.
float riverBankRise(int node) {
    const float z = riverNodeZ(node), x = riverX(z);
    return rawHeightNoRiver(x, z) - valleyBase(x, z);
}

// The last node of the water towards -z (dir -1) or +z (dir 1): the water runs from the middle
// of the valley while the bank stays on the valley floor, so it never climbs the end slopes.
int riverEndNode(int dir) {
    int node = int((RIVER_MID_Z - RIVER_Z0) / RIVER_STEP);
    while (node + dir >= 0 && node + dir <= RIVER_SEGMENTS && riverBankRise(node + dir) <= RIVER_END_RISE) node += dir;
    return node;
}

float smoothUnit(float u) { return u * u * (3 - 2 * u); }

float cacheAt(int c, int r) {
    c = std::clamp(c, 0, HEIGHT_GRID_N - 1);
    r = std::clamp(r, 0, HEIGHT_GRID_N - 1);
    return H[size_t(r) * HEIGHT_GRID_N + c];
}

template <typename T> T *allocArray(int count) {
    return static_cast<T *>(MemAlloc(unsigned(count) * unsigned(sizeof(T))));
}

// One 61 x 61 vertex chunk, not uploaded, whose lower corner is the cache node (c0, r0).
Mesh chunkMesh(int c0, int r0) {
    Mesh m = {};
    m.vertexCount = GRID_VERTS * GRID_VERTS;
    m.triangleCount = 2 * CHUNK_CELLS * CHUNK_CELLS;
    m.vertices = allocArray<float>(3 * m.vertexCount);
    m.normals = allocArray<float>(3 * m.vertexCount);
    m.texcoords = allocArray<float>(2 * m.vertexCount);
    m.colors = allocArray<unsigned char>(4 * m.vertexCount);
    m.indices = allocArray<unsigned short>(3 * m.triangleCount);
    for (int lr = 0; lr < GRID_VERTS; ++lr) {
        for (int lc = 0; lc < GRID_VERTS; ++lc) {
            const int c = c0 + lc, r = r0 + lr, v = lr * GRID_VERTS + lc;
            const float x = HEIGHT_GRID_STEP * float(c) - WORLD_HALF, z = HEIGHT_GRID_STEP * float(r) - WORLD_HALF;
            const float h = cacheAt(c, r);
            const float hl = cacheAt(c - 1, r), hr = cacheAt(c + 1, r), hd = cacheAt(c, r - 1), hu = cacheAt(c, r + 1);
            const Vector3 n = Vector3Normalize({hl - hr, 2 * HEIGHT_GRID_STEP, hd - hu});
            const float slope = std::sqrt((hr - hl) * (hr - hl) + (hu - hd) * (hu - hd)) / (2 * HEIGHT_GRID_STEP);
            const Color col = terrainColor(h, slope, x, z);
            float *p = m.vertices + 3 * v, *nn = m.normals + 3 * v, *uv = m.texcoords + 2 * v;
            unsigned char *cc = m.colors + 4 * v;
            p[0] = x, p[1] = h, p[2] = z;
            nn[0] = n.x, nn[1] = n.y, nn[2] = n.z;
            uv[0] = fieldWeight(x, z, h), uv[1] = cityWeight(x, z);
            cc[0] = col.r, cc[1] = col.g, cc[2] = col.b, cc[3] = 255;
        }
    }
    unsigned short *ix = m.indices;
    auto vid = [](int lc, int lr) { return (unsigned short)(lr * GRID_VERTS + lc); };
    for (int lr = 0; lr < CHUNK_CELLS; ++lr) {
        for (int lc = 0; lc < CHUNK_CELLS; ++lc) {
            *ix++ = vid(lc, lr), *ix++ = vid(lc, lr + 1), *ix++ = vid(lc + 1, lr);
            *ix++ = vid(lc, lr + 1), *ix++ = vid(lc + 1, lr + 1), *ix++ = vid(lc + 1, lr);
        }
    }
    return m;
}

// One flat-shaded triangle whose corners keep their own colours; a, b, c wind upwards.
void groundTri(MeshBuilder &b, Vector3 p0, Vector3 p1, Vector3 p2, Color c0, Color c1, Color c2) {
    const Vector3 n = Vector3Normalize(Vector3CrossProduct(Vector3Subtract(p1, p0), Vector3Subtract(p2, p0)));
    b.vert(p0, n, c0, {0, 0});
    b.vert(p1, n, c1, {0, 0});
    b.vert(p2, n, c2, {0, 0});
}

Vector3 skirtPoint(float x, float z, Color &col) {
    const float h = rawHeight(x, z) - SKIRT_SINK;
    col = terrainColor(h, 0.3f, x, z);
    return {x, h, z};
}

// The ground of every chunk in terrainChunks, already sized: each item writes only its own chunk's
// ground fields, so the vegetation and the city may fill the other fields meanwhile.
void buildChunkGround() {
    parallelFor(int(terrainChunks.size()), buildThreadCount(), [](int i) {
        const int c0 = CHUNK_CELLS * (i % CHUNKS_PER_SIDE), r0 = CHUNK_CELLS * (i / CHUNKS_PER_SIDE);
        Chunk &ch = terrainChunks[size_t(i)];
        ch.terrain = chunkGroundMesh(i);
        ch.center = {float(c0 + CHUNK_CELLS / 2) * HEIGHT_GRID_STEP - WORLD_HALF, 0,
                     float(r0 + CHUNK_CELLS / 2) * HEIGHT_GRID_STEP - WORLD_HALF};
        ch.radius = CHUNK_RADIUS;
    });
    for (Chunk &ch : terrainChunks) uploadWorldMesh(ch.terrain);
}

}  // namespace

Mesh chunkGroundMesh(int chunk) {
    return chunkMesh(CHUNK_CELLS * (chunk % CHUNKS_PER_SIDE), CHUNK_CELLS * (chunk / CHUNKS_PER_SIDE));
}

void buildTerrainChunks() {
    terrainChunks.assign(size_t(CHUNKS_PER_SIDE * CHUNKS_PER_SIDE), Chunk{});
    buildChunkGround();
}

void buildSkirt() {
    MeshBuilder b;
    const int cells = int(2 * SKIRT_HALF / SKIRT_CELL);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const float x0 = -SKIRT_HALF + SKIRT_CELL * float(i), z0 = -SKIRT_HALF + SKIRT_CELL * float(j);
            const float half = SKIRT_CELL / 2;
            if (std::fabs(x0 + half) < SKIRT_HOLE && std::fabs(z0 + half) < SKIRT_HOLE) continue;
            Color c00, c01, c10, c11;
            const Vector3 p00 = skirtPoint(x0, z0, c00), p01 = skirtPoint(x0, z0 + SKIRT_CELL, c01);
            const Vector3 p10 = skirtPoint(x0 + SKIRT_CELL, z0, c10);
            const Vector3 p11 = skirtPoint(x0 + SKIRT_CELL, z0 + SKIRT_CELL, c11);
            groundTri(b, p00, p01, p10, c00, c01, c10);
            groundTri(b, p01, p11, p10, c01, c11, c10);
        }
    }
    skirtMesh = worldMesh(b);
}

float riverWaterEnd(int dir) { return riverNodeZ(riverEndNode(dir)); }

void buildRiver() {
    MeshBuilder b;
    const Color white = {255, 255, 255, 255};
    const int first = riverEndNode(-1), last = riverEndNode(1);
    auto edge = [&](int node, float side) {
        const float z = riverNodeZ(node), cx = riverX(z);
        const float toEnd = RIVER_STEP * float(std::min(node - first, last - node));
        const float half = RIVER_HALF_WIDTH * smoothUnit(std::min(toEnd / RIVER_TAPER, 1.0f));
        return Vector3{cx + side * half, rawHeightNoRiver(cx, z) - RIVER_SINK, z};
    };
    auto upTri = [&](Vector3 p0, Vector3 p1, Vector3 p2) {
        const Vector3 f = Vector3CrossProduct(Vector3Subtract(p1, p0), Vector3Subtract(p2, p0));
        if (f.y == 0) return;  // the pointed end of the water
        if (f.y < 0) std::swap(p1, p2);
        b.vert(p0, {0, 1, 0}, white, {0, 0});
        b.vert(p1, {0, 1, 0}, white, {0, 0});
        b.vert(p2, {0, 1, 0}, white, {0, 0});
    };
    for (int i = first; i < last; ++i) {
        const Vector3 al = edge(i, -1), ar = edge(i, 1), bl = edge(i + 1, -1), br = edge(i + 1, 1);
        upTri(al, bl, ar);
        upTri(bl, br, ar);
    }
    riverMesh = worldMesh(b);
}

void buildSharedMeshes() {
    MeshBuilder tracer;
    tracer.box({0, 0, 0}, {0.22f, 0.22f, 8});
    tracerMesh = worldMesh(tracer);
    MeshBuilder disc;
    disc.cylZ({0, 0, 0}, 0.02f, 1, 1, 28, true);
    discMesh = worldMesh(disc);
}

namespace {

std::thread worldThread;  // the running build from startWorldBuild to its join
// Set by the build thread once the parts are built, before the work that follows them.
struct PartsBuilt {
    bool done = false;  // under m
    std::mutex m;
    std::condition_variable cv;
};
PartsBuilt partsBuilt;
// Set by holdVegLayers, cleared by settleVegLayers.
struct VegLayersHeld {
    bool held = false;  // under m
    std::mutex m;
    std::condition_variable cv;
};
VegLayersHeld vegHold;

int awaitVegLayers() {
    std::unique_lock<std::mutex> lock(vegHold.m);
    vegHold.cv.wait(lock, [] { return !vegHold.held; });
    return worldVegLayers;
}

// Every mesh the world build makes outside the chunks, in one list for the release and the upload.
std::vector<Mesh *> singleMeshes() {
    std::vector<Mesh *> list = {&skirtMesh, &riverMesh, &staticMesh,  &tracerMesh,  &discMesh,
                                &rotorMesh, &ringMesh,  &ringFarMesh, &balloonMesh, &balloonFarMesh,
                                &beamMesh,  &wheelMesh, &cabinMesh};
    for (Mesh &m : personBody) list.push_back(&m);
    for (Mesh &m : personLegs) list.push_back(&m);
    for (auto &looks : personFigure)
        for (Mesh &m : looks) list.push_back(&m);
    return list;
}

void release(Mesh &m) {
    if (m.vertexCount > 0) UnloadMesh(m);
    m = {};
}

void uploadWorldMeshes() {
    for (Chunk &c : terrainChunks) {
        if (!chunkMeshesOnGpu) continue;
        uploadWorldMesh(c.terrain);
        for (Mesh &v : c.veg) uploadWorldMesh(v);
        uploadWorldMesh(c.cityTex);
        uploadWorldMesh(c.cityPlain);
    }
    for (Mesh *m : singleMeshes())
        if (m != &skirtMesh || chunkMeshesOnGpu) uploadWorldMesh(*m);
}

// The objects on the ground, the course, the city and its people: one thread in this order, since
// the obstacle list and the city's generator take their entries in it.
void buildObjectsAndCity() {
    MeshBuilder valley;
    buildAirfield(valley);
    buildValleyObjects(valley);
    staticMesh = worldMesh(valley);
    buildRotorMesh();
    buildRunwayLights();
    buildRings();
    buildBalloons();
    buildSharedMeshes();
    buildCity();
    buildPeopleMeshes();
    spawnPeople();
}

// The steps that read the height cache run side by side: each writes collections of its own,
// and in the chunks only its own fields.
void buildAllParts() {
    std::thread water = startBuildThread([] {
        buildSkirt();
        buildRiver();
    });
    fillHeightCache();
    staticCaps.clear();
    terrainChunks.assign(size_t(CHUNKS_PER_SIDE * CHUNKS_PER_SIDE), Chunk{});
    std::thread ground = startBuildThread(buildChunkGround);
    std::thread plants = startBuildThread([] { buildVegetation(awaitVegLayers()); });
    buildObjectsAndCity();
    plants.join();
    ground.join();
    water.join();
}

}  // namespace

std::vector<Mesh *> cutSourceMeshes(Chunk &c) {
    std::vector<Mesh *> list = {&c.cityPlain, &c.cityTex, &c.cityCoarse, &c.cityFar};
    for (Mesh &v : c.veg) list.push_back(&v);
    return list;
}

void releaseWorldMeshes() {
    for (Chunk &c : terrainChunks) {
        release(c.terrain);
        for (Mesh *m : cutSourceMeshes(c)) release(*m);
    }
    for (Mesh *m : singleMeshes()) release(*m);
}

void startWorldBuild(std::function<void()> after) {
    joinWorldBuild();
    releaseWorldMeshes();
    partsBuilt.done = false;
    worldThread = startBuildThread([after = std::move(after)] {
        buildAllParts();
        {
            std::lock_guard<std::mutex> lock(partsBuilt.m);
            partsBuilt.done = true;
        }
        partsBuilt.cv.notify_all();
        if (after) after();
    });
}

void finishWorldBuild() {
    if (!worldThread.joinable()) return;
    {
        std::unique_lock<std::mutex> lock(partsBuilt.m);
        partsBuilt.cv.wait(lock, [] { return partsBuilt.done; });
    }
    uploadWorldMeshes();
}

void joinWorldBuild() {
    if (worldThread.joinable()) worldThread.join();
}

void holdVegLayers() {
    std::lock_guard<std::mutex> lock(vegHold.m);
    vegHold.held = true;
}

void settleVegLayers(int layers) {
    {
        std::lock_guard<std::mutex> lock(vegHold.m);
        worldVegLayers = layers;
        vegHold.held = false;
    }
    vegHold.cv.notify_all();
}

void buildWorld() {
    startWorldBuild();
    finishWorldBuild();
    joinWorldBuild();
}
