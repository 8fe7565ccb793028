// Draw cells: splitting, indexing (meshoptimizer's vertex remap) and simplification of the world's meshes.
#include "render/draw_cells.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "raymath.h"
#include "world/build_threads.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

std::vector<DrawCell> drawCells;
std::vector<DrawCell> skirtTiles;
std::vector<Mesh> nearGround;
std::vector<Mesh> coarseGround;
std::vector<Mesh> farGround;
int vegLayersOnGpu = VEG_LAYERS;
const float DETAIL_RANGE[3] = {500, 1000, 2500};
const float FAR_RANGE[3] = {1200, 2000, 5000};

namespace {

constexpr float CHUNK_SIZE = CHUNK_CELLS * HEIGHT_GRID_STEP;  // m
constexpr float CELL_SIZE = CHUNK_SIZE / CELLS_PER_CHUNK_SIDE;
constexpr float COARSE_VEG_KEEP = 0.25f, COARSE_VEG_ERROR = 0.03f;
constexpr float COARSE_GROUND_KEEP = 0.2f, COARSE_GROUND_ERROR = 0.004f;
// The near ground drops what lies within the tolerance of the full one: much of the valley floor,
// little of the mountains. Its colours are the kept vertices', so it keeps a fifth of the
// triangles even where the ground is flat, for the fields' and banks' colours.
constexpr float NEAR_GROUND_KEEP = 0.2f;
// The cells' arrays were allocated on the cutting threads, whose heaps this thread's allocations
// (the driver's buffers among them) do not reuse: what the uploads free goes back to the system
// every few chunks, so that the cut cells and their GPU copies never all stay resident at once.
constexpr size_t TRIM_EVERY = 4;
constexpr float FAR_KEEP = 0.35f, FAR_ERROR = 3;  // factors on the coarse ground's keep and error
// The cells' far copies, drawn from the far range on (near at the low qualities).
constexpr float FAR_CELL_KEEP = 0.2f, FAR_CELL_ERROR = 4;  // factors on the coarse cell's keep and error
// The skirt reaches 18 km out, far past the fog at the low qualities and mostly behind the camera:
// cut into squares of this side, culled on their own, it is drawn only where it can show.
constexpr float SKIRT_TILE = 3000;  // m
constexpr int SKIRT_TILES_PER_SIDE = 12;
// The window's thread uploads the cut chunks in order and sets the cut's pace: more cutting
// threads than this only hold more chunks' temporaries at once (the start-up's peak memory).
constexpr int CUT_THREADS = 4;

bool fullGroundOnGpu = true;  // the full grounds where near copies exist (keepFullGround)
// Per uploaded chunk, the end of its cells in drawCells (its city cells, then its vegetation's).
std::vector<size_t> chunkCellsEnd;
bool copiesParked = false;  // parkCellCopies

template <typename T> T *allocArray(size_t count) { return static_cast<T *>(MemAlloc(unsigned(count * sizeof(T)))); }

Mesh allocIndexed(int vertices, int triangles, bool texcoords, bool colors) {
    Mesh m = {};
    m.vertexCount = vertices;
    m.triangleCount = triangles;
    m.vertices = allocArray<float>(3 * size_t(vertices));
    m.normals = allocArray<float>(3 * size_t(vertices));
    if (texcoords) m.texcoords = allocArray<float>(2 * size_t(vertices));
    if (colors) m.colors = allocArray<unsigned char>(4 * size_t(vertices));
    m.indices = allocArray<unsigned short>(3 * size_t(triangles));
    return m;
}

void copyVertex(const Mesh &from, int v, Mesh &to, int w) {
    std::memcpy(to.vertices + 3 * w, from.vertices + 3 * v, 3 * sizeof(float));
    std::memcpy(to.normals + 3 * w, from.normals + 3 * v, 3 * sizeof(float));
    if (to.texcoords) std::memcpy(to.texcoords + 2 * w, from.texcoords + 2 * v, 2 * sizeof(float));
    if (from.colors) std::memcpy(to.colors + 4 * w, from.colors + 4 * v, 4);
}

void freeProcessorArrays(Mesh &m) {
    for (float **a : {&m.vertices, &m.normals, &m.texcoords}) {
        MemFree(*a);
        *a = nullptr;
    }
    MemFree(m.colors);
    m.colors = nullptr;
    MemFree(m.indices);
    m.indices = nullptr;
}

std::vector<meshopt_Stream> streamsOf(const Mesh &m, bool texcoords) {
    std::vector<meshopt_Stream> s = {{m.vertices, 3 * sizeof(float), 3 * sizeof(float)},
                                     {m.normals, 3 * sizeof(float), 3 * sizeof(float)}};
    if (texcoords) s.push_back({m.texcoords, 2 * sizeof(float), 2 * sizeof(float)});
    if (m.colors) s.push_back({m.colors, 4, 4});
    return s;
}

// One indexed part from the triangles tris[first, last) whose vertices remap to shared ids.
Mesh indexedPart(const Mesh &m, const std::vector<int> &tris, size_t first, size_t last,
                 const std::vector<unsigned> &remap, std::vector<int> &local, bool texcoords) {
    std::vector<int> order;  // source vertex of each new vertex
    std::vector<unsigned short> idx;
    idx.reserve(3 * (last - first));
    for (size_t i = first; i < last; i++)
        for (int k = 0; k < 3; k++) {
            const int v = 3 * tris[i] + k;
            int &slot = local[remap[size_t(v)]];
            if (slot < 0) {
                slot = int(order.size());
                order.push_back(v);
            }
            idx.push_back((unsigned short)slot);
        }
    Mesh out = allocIndexed(int(order.size()), int(last - first), texcoords, m.colors != nullptr);
    for (size_t w = 0; w < order.size(); w++) copyVertex(m, order[w], out, int(w));
    std::memcpy(out.indices, idx.data(), idx.size() * sizeof(unsigned short));
    for (int v : order) local[remap[size_t(v)]] = -1;
    return out;
}

// The square of a perSide by perSide grid of side m squares, lower corner (x0, z0), holding the
// centroid of the non-indexed mesh's triangle t (row-major); points outside go to the nearest square.
int squareOfTriangle(const Mesh &m, int t, float x0, float z0, float side, int perSide) {
    const float *p = m.vertices + 9 * t;
    const float x = (p[0] + p[3] + p[6]) / 3, z = (p[2] + p[5] + p[8]) / 3;
    const int sx = std::clamp(int(std::floor((x - x0) / side)), 0, perSide - 1);
    const int sz = std::clamp(int(std::floor((z - z0) / side)), 0, perSide - 1);
    return sz * perSide + sx;
}

void grow(const Mesh &m, Vector3 &lo, Vector3 &hi) {
    for (int v = 0; v < m.vertexCount; v++) {
        const Vector3 p = {m.vertices[3 * v], m.vertices[3 * v + 1], m.vertices[3 * v + 2]};
        lo = Vector3Min(lo, p);
        hi = Vector3Max(hi, p);
    }
}

void setBounds(DrawCell &d, Vector3 lo, Vector3 hi) {
    d.center = Vector3Scale(Vector3Add(lo, hi), 0.5f);
    d.radius = 0.5f * Vector3Distance(lo, hi);
}

void bounds(DrawCell &d) {
    Vector3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
    grow(d.mesh, lo, hi);
    setBounds(d, lo, hi);
}

constexpr int CELLS = CELLS_PER_CHUNK_SIDE * CELLS_PER_CHUNK_SIDE;

// The triangles of a chunk mesh, listed by the cell they fall into.
std::vector<std::vector<int>> trianglesByCell(const Mesh &source, const Chunk &c) {
    std::vector<std::vector<int>> tris(CELLS);
    if (source.vertexCount <= 0) return tris;
    const std::vector<int> cellOf = cellOfTriangles(source, c.center.x - CHUNK_SIZE / 2, c.center.z - CHUNK_SIZE / 2);
    for (size_t t = 0; t < cellOf.size(); t++) tris[size_t(cellOf[t])].push_back(int(t));
    return tris;
}

// The parts one after another in one indexed mesh, each part's indices moved past the vertices
// of those before it; the parts stay as they are.
Mesh joinParts(const std::vector<const Mesh *> &parts) {
    int vertices = 0, triangles = 0;
    for (const Mesh *p : parts) {
        vertices += p->vertexCount;
        triangles += p->triangleCount;
    }
    Mesh out = allocIndexed(vertices, triangles, false, parts[0]->colors != nullptr);
    int v0 = 0, t0 = 0;
    for (const Mesh *p : parts) {
        for (int v = 0; v < p->vertexCount; v++) copyVertex(*p, v, out, v0 + v);
        for (int i = 0; i < 3 * p->triangleCount; i++) out.indices[3 * t0 + i] = (unsigned short)(v0 + p->indices[i]);
        v0 += p->vertexCount;
        t0 += p->triangleCount;
    }
    return out;
}

// One layer's indexed part of a cell's vegetation with its simplified copies.
struct LayerPart {
    int layer;
    Mesh full, coarse, far;  // coarse and far vertexCount 0 where the simplification made none
};

// The parts as one cell: the full meshes, coarse and far copies each joined in layer order, with
// the triangles through each layer. A part without a copy is drawn from the next finer one there.
DrawCell layeredVegCell(const std::vector<LayerPart> &parts) {
    DrawCell d = {};
    d.kind = CELL_VEG;
    bool anyCoarse = false, anyFar = false;
    for (const LayerPart &p : parts) {
        anyCoarse = anyCoarse || p.coarse.vertexCount > 0;
        anyFar = anyFar || p.far.vertexCount > 0;
    }
    std::vector<const Mesh *> copies[3];
    for (const LayerPart &p : parts) {
        const Mesh *coarse = p.coarse.vertexCount > 0 ? &p.coarse : &p.full;
        copies[0].push_back(&p.full);
        copies[1].push_back(coarse);
        copies[2].push_back(p.far.vertexCount > 0 ? &p.far : coarse);
        for (int k = 0; k < 3; k++)
            for (int l = p.layer; l < VEG_LAYERS; l++) d.layerEnd[k][l] += copies[k].back()->triangleCount;
    }
    d.mesh = joinParts(copies[0]);
    if (anyCoarse) d.coarse = joinParts(copies[1]);
    if (anyFar) d.far = joinParts(copies[2]);
    bounds(d);
    return d;
}

// The vegetation cells of one chunk, on the processor only: per cell its layers in order, in as
// few parts as the 16-bit indices allow, so that one draw shows a quality's layers.
void cutVegCells(const Chunk &c, std::vector<DrawCell> &out) {
    std::vector<std::vector<std::vector<int>>> tris(VEG_LAYERS);
    for (int l = 0; l < VEG_LAYERS; l++) tris[size_t(l)] = trianglesByCell(c.veg[l], c);
    for (size_t cell = 0; cell < size_t(CELLS); cell++) {
        std::vector<LayerPart> parts;
        for (int l = 0; l < VEG_LAYERS; l++)
            for (Mesh &full : indexTriangles(c.veg[l], tris[size_t(l)][cell], false))
                parts.push_back(
                    {l, full, simplifiedCopy(full, COARSE_VEG_KEEP, COARSE_VEG_ERROR, false),
                     simplifiedCopy(full, FAR_CELL_KEEP * COARSE_VEG_KEEP, FAR_CELL_ERROR * COARSE_VEG_ERROR, false)});
        size_t first = 0;
        int vertices = 0;
        for (size_t i = 0; i <= parts.size(); i++) {
            if (i < parts.size() && vertices + parts[i].full.vertexCount <= CELL_MAX_VERTICES) {
                vertices += parts[i].full.vertexCount;
                continue;
            }
            if (i > first) out.push_back(layeredVegCell({parts.begin() + long(first), parts.begin() + long(i)}));
            first = i;
            vertices = i < parts.size() ? parts[i].full.vertexCount : 0;
        }
        for (LayerPart &p : parts)
            for (Mesh *m : {&p.full, &p.coarse, &p.far}) freeProcessorArrays(*m);
    }
}

// The full plain cells of the chunk's city, each noted under its square. The plain lit material
// reads no texture coordinates.
void cutCityPlain(const Chunk &c, std::vector<DrawCell> &out, std::vector<std::vector<size_t>> &ofSquare) {
    const std::vector<std::vector<int>> tris = trianglesByCell(c.cityPlain, c);
    for (size_t square = 0; square < tris.size(); square++)
        for (Mesh &part : indexTriangles(c.cityPlain, tris[square], false)) {
            DrawCell d = {};
            d.mesh = part;
            d.kind = CELL_CITY_PLAIN;
            ofSquare[square].push_back(out.size());
            out.push_back(d);
        }
}

// The forms cells: per square, its coarse and far parts side by side.
void cutCityForms(const Chunk &c, std::vector<DrawCell> &out, std::vector<std::vector<size_t>> &ofSquare) {
    const std::vector<std::vector<int>> coarse = trianglesByCell(c.cityCoarse, c), far = trianglesByCell(c.cityFar, c);
    for (size_t square = 0; square < size_t(CELLS); square++) {
        const std::vector<Mesh> coarseParts = indexTriangles(c.cityCoarse, coarse[square], false);
        const std::vector<Mesh> farParts = indexTriangles(c.cityFar, far[square], false);
        for (size_t i = 0; i < std::max(coarseParts.size(), farParts.size()); i++) {
            DrawCell d = {};
            d.kind = CELL_CITY_FORMS;
            if (i < coarseParts.size()) d.coarse = coarseParts[i];
            if (i < farParts.size()) d.far = farParts[i];
            ofSquare[square].push_back(out.size());
            out.push_back(d);
        }
    }
}

// Every city cell of a square takes the bounds of the whole square's triangles, so that one
// distance picks the full meshes or the forms for all of them: no house is drawn twice or missed.
void squareBounds(std::vector<DrawCell> &cells, const std::vector<size_t> &ofSquare) {
    Vector3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
    for (size_t i : ofSquare)
        for (const Mesh *m : {&cells[i].mesh, &cells[i].coarse, &cells[i].far}) grow(*m, lo, hi);
    for (size_t i : ofSquare) setBounds(cells[i], lo, hi);
}

// The chunk's facade blocks, drawn at every distance, as whole cells: a few thousand triangles
// over the city, not worth a draw per square.
void cutFacadeCells(const Chunk &c, std::vector<DrawCell> &out) {
    std::vector<int> tris(size_t(c.cityTex.vertexCount / 3));
    for (size_t t = 0; t < tris.size(); t++) tris[t] = int(t);
    for (Mesh &part : indexTriangles(c.cityTex, tris, true)) {
        DrawCell d = {};
        d.mesh = part;
        d.kind = CELL_CITY_TEX;
        bounds(d);
        out.push_back(d);
    }
}

// The city cells of one chunk, on the processor only: the full plain cells and the forms cells
// by square, then the facade cells.
void cutCityCells(const Chunk &c, std::vector<DrawCell> &out) {
    std::vector<std::vector<size_t>> ofSquare(CELLS);
    cutCityPlain(c, out, ofSquare);
    cutCityForms(c, out, ofSquare);
    for (const std::vector<size_t> &square : ofSquare) squareBounds(out, square);
    cutFacadeCells(c, out);
}

// Bytes a vertex in each of a mesh's vertex arrays, in PackedMesh's order.
const size_t VERTEX_ARRAY_BYTES[4] = {3 * sizeof(float), 3 * sizeof(float), 2 * sizeof(float), 4};

void *vertexArray(const Mesh &m, int k) {
    void *const arrays[4] = {m.vertices, m.normals, m.texcoords, m.colors};
    return arrays[k];
}

void setVertexArray(Mesh &m, int k, void *data) {
    switch (k) {
        case 0: m.vertices = static_cast<float *>(data); break;
        case 1: m.normals = static_cast<float *>(data); break;
        case 2: m.texcoords = static_cast<float *>(data); break;
        default: m.colors = static_cast<unsigned char *>(data); break;
    }
}

struct ChunkCells {
    std::vector<DrawCell> cells;     // in the order the chunk's meshes are listed
    Mesh nearGround;                 // the ground within NEAR_GROUND_TOLERANCE
    Mesh ground;                     // coarse ground
    Mesh farGround;                  // coarser ground
    std::vector<PackedMesh> packed;  // once packed: the arrays of chunkMeshes, which hold none; else empty
};

// Every mesh of a cut chunk, in one order for packing and unpacking.
std::vector<Mesh *> chunkMeshes(ChunkCells &c) {
    std::vector<Mesh *> list;
    for (DrawCell &d : c.cells) list.insert(list.end(), {&d.mesh, &d.coarse, &d.far});
    list.insert(list.end(), {&c.nearGround, &c.ground, &c.farGround});
    return list;
}

void packChunk(ChunkCells &c) {
    std::vector<unsigned char> scratch;
    for (Mesh *m : chunkMeshes(c)) c.packed.push_back(packMesh(*m, scratch));
}

// The full and coarse meshes of the city's and the vegetation's cells may be parked; the far copies,
// drawn over most of the valley, and the facade blocks stay up.
bool parksCopy(const DrawCell &d, int copy) {
    const bool parkable = d.kind == CELL_CITY_PLAIN || d.kind == CELL_CITY_FORMS || d.kind == CELL_VEG;
    return copiesParked && parkable && copy < 2 && cellCopy(d, copy).vertexCount > 0;
}

bool hasPackedCopy(const DrawCell &d, int copy) { return copy < 2 && !d.parked[copy].arrays[0].empty(); }

// The vegetation layers the GPU gets end before the copy's last triangle (uploadCell).
bool cutToLayers(const DrawCell &d, int copy) {
    return d.kind == CELL_VEG && d.layerEnd[copy][vegLayersOnGpu - 1] < cellCopy(d, copy).triangleCount;
}

// A copy that will be parked as it is stays packed (chunkMeshes lists each cell's mesh, coarse, far).
void unpackChunk(ChunkCells &c) {
    if (c.packed.empty()) return;
    const std::vector<Mesh *> meshes = chunkMeshes(c);
    for (size_t i = 0; i < meshes.size(); i++) {
        DrawCell *d = i < 3 * c.cells.size() ? &c.cells[i / 3] : nullptr;
        const int copy = int(i % 3);
        if (d && parksCopy(*d, copy) && !cutToLayers(*d, copy)) d->parked[copy] = std::move(c.packed[i]);
        else unpackMesh(c.packed[i], *meshes[i]);
    }
    c.packed.clear();
}

// The cut chunks and skirt on their way from the cutting threads to the window's thread.
struct PendingCut {
    std::vector<ChunkCells> chunks;  // per chunk, valid once ready
    std::vector<DrawCell> skirt;     // the skirt's tiles, valid once skirtReady
    std::vector<char> ready;         // per chunk, under m
    bool skirtReady = false;         // under m
    int uploading = -1;              // the chunk the window's thread waits for or uploads, under m; -1 before
    std::mutex m;
    std::condition_variable cv;
};
PendingCut pending;

// The window's thread opens the window and loads while the cut runs ahead of its uploads: a chunk
// it will not take next waits packed, so that the waiting cells hold half the memory.
bool waitsForUpload(int chunk) {
    std::lock_guard<std::mutex> lock(pending.m);
    return chunk > pending.uploading + 1;
}

ChunkCells cutChunk(int i) {
    const Chunk &c = terrainChunks[size_t(i)];
    ChunkCells out;
    cutCityCells(c, out.cells);
    cutVegCells(c, out.cells);
    out.nearGround = nearGroundCopy(c.terrain);
    out.ground = simplifiedCopy(c.terrain, COARSE_GROUND_KEEP, COARSE_GROUND_ERROR, true);
    out.farGround = simplifiedCopy(c.terrain, FAR_KEEP * COARSE_GROUND_KEEP, FAR_ERROR * COARSE_GROUND_ERROR, true);
    return out;
}

// The skirt's triangles by the square of their centroid, each square's as indexed parts.
std::vector<DrawCell> cutSkirt() {
    std::vector<DrawCell> out;
    if (skirtMesh.vertexCount <= 0 || !skirtMesh.vertices) return out;
    const float half = SKIRT_TILE * SKIRT_TILES_PER_SIDE / 2;
    std::vector<std::vector<int>> tris(SKIRT_TILES_PER_SIDE * SKIRT_TILES_PER_SIDE);
    for (int t = 0; t < skirtMesh.vertexCount / 3; t++)
        tris[size_t(squareOfTriangle(skirtMesh, t, -half, -half, SKIRT_TILE, SKIRT_TILES_PER_SIDE))].push_back(t);
    for (const std::vector<int> &tile : tris)
        for (Mesh &part : indexTriangles(skirtMesh, tile, false)) {
            DrawCell d = {};
            d.mesh = part;
            d.kind = CELL_SKIRT;
            bounds(d);
            out.push_back(d);
        }
    return out;
}

void release(Mesh &m) {
    if (m.vertexCount > 0) UnloadMesh(m);
    m = {};
}

void releaseCell(DrawCell &d) {
    for (Mesh *m : {&d.mesh, &d.coarse, &d.far}) release(*m);
}

// A mesh that lives on the processor alone, freed on any thread (no GPU call).
void freeUnuploaded(Mesh &m) {
    if (m.vertexCount <= 0 || m.vaoId != 0) return;
    freeProcessorArrays(m);
    m = {};
}

// The chunk's city and vegetation meshes that were never uploaded, freed by the thread that cut them.
void freeCutSources(Chunk &c) {
    for (Mesh *m : cutSourceMeshes(c)) freeUnuploaded(*m);
}

// What is left of the chunk's sources once cut: uploaded city and vegetation meshes are unloaded;
// the ground stays on the GPU (heights and collisions read the height grid, not its arrays).
void releaseChunkSources(Chunk &c) {
    for (Mesh *m : cutSourceMeshes(c)) release(*m);
    if (c.terrain.vaoId > 0) freeProcessorArrays(c.terrain);
}

void freeChunkCells(ChunkCells &c) {
    for (Mesh *m : chunkMeshes(c)) freeProcessorArrays(*m);
    c.packed.clear();
}

// m cut to its first `triangles` and the vertices they use: the layers lie one after another in
// both its indices and its vertices.
void keepFirstTriangles(Mesh &m, int triangles) {
    if (triangles <= 0) {
        freeProcessorArrays(m);
        m = {};
        return;
    }
    int vertices = 0;
    for (int i = 0; i < 3 * triangles; i++) vertices = std::max(vertices, int(m.indices[i]) + 1);
    m.triangleCount = triangles;
    m.vertexCount = vertices;
}

// The mesh's GPU copy unloaded; it keeps its counts.
void unloadKeepingCounts(Mesh &m) {
    Mesh counts = {};
    counts.vertexCount = m.vertexCount;
    counts.triangleCount = m.triangleCount;
    UnloadMesh(m);
    m = counts;
}

// A cell's meshes go up, a vegetation cell's through the layers vegLayersOnGpu names; a copy that
// may be parked waits packed instead, for the first frame that draws it.
void uploadCell(DrawCell &d) {
    std::vector<unsigned char> scratch;
    for (int k = 0; k < 3; k++) {
        Mesh &m = cellCopy(d, k);
        if (hasPackedCopy(d, k)) continue;  // parked as the cut left it
        if (d.kind == CELL_VEG && m.vertexCount > 0) keepFirstTriangles(m, d.layerEnd[k][vegLayersOnGpu - 1]);
        if (parksCopy(d, k)) d.parked[k] = packMesh(m, scratch);
        else uploadAndRelease(m);
    }
}

void uploadChunkCells(ChunkCells &c) {
    for (DrawCell &d : c.cells) {
        uploadCell(d);
        drawCells.push_back(std::move(d));
    }
    uploadAndRelease(c.nearGround);
    nearGround.push_back(c.nearGround);
    Mesh &full = terrainChunks[nearGround.size() - 1].terrain;
    if (!fullGroundOnGpu && c.nearGround.vertexCount > 0) release(full);
    else if (full.vaoId == 0) UploadMesh(&full, false);
    uploadAndRelease(c.ground);
    coarseGround.push_back(c.ground);
    uploadAndRelease(c.farGround);
    farGround.push_back(c.farGround);
    chunkCellsEnd.push_back(drawCells.size());
}

// Each chunk's vegetation cells in drawCells replaced by `fresh`'s (its cells in the same order,
// maybe more of them), uploaded; the other cells stay as they are.
void replaceVegCells(std::vector<std::vector<DrawCell>> &fresh) {
    std::vector<DrawCell> cells;
    cells.reserve(drawCells.size());
    size_t begin = 0;
    for (size_t i = 0; i < chunkCellsEnd.size() && i < fresh.size(); i++) {
        for (size_t k = begin; k < chunkCellsEnd[i]; k++) {
            if (drawCells[k].kind == CELL_VEG) releaseCell(drawCells[k]);
            else cells.push_back(std::move(drawCells[k]));
        }
        for (DrawCell &d : fresh[i]) {
            uploadCell(d);
            cells.push_back(std::move(d));
        }
        begin = chunkCellsEnd[i];
        chunkCellsEnd[i] = cells.size();
    }
    drawCells = std::move(cells);
}

}  // namespace

PackedMesh packMesh(Mesh &m, std::vector<unsigned char> &scratch) {
    PackedMesh p;
    if (m.vertexCount <= 0) return p;
    const size_t n = size_t(m.vertexCount);
    for (int k = 0; k < 4; k++) {
        const void *data = vertexArray(m, k);
        if (!data) continue;
        scratch.resize(meshopt_encodeVertexBufferBound(n, VERTEX_ARRAY_BYTES[k]));
        const size_t size = meshopt_encodeVertexBuffer(scratch.data(), scratch.size(), data, n, VERTEX_ARRAY_BYTES[k]);
        p.arrays[k].assign(scratch.begin(), scratch.begin() + long(size));
    }
    if (m.indices) p.indices.assign(m.indices, m.indices + 3 * size_t(m.triangleCount));
    freeProcessorArrays(m);
    return p;
}

const Mesh &cellCopy(const DrawCell &d, int copy) { return copy == 0 ? d.mesh : copy == 1 ? d.coarse : d.far; }

Mesh &cellCopy(DrawCell &d, int copy) { return const_cast<Mesh &>(cellCopy(std::as_const(d), copy)); }

void unpackMesh(const PackedMesh &p, Mesh &m) {
    const size_t n = size_t(m.vertexCount);
    for (int k = 0; k < 4; k++) {
        if (p.arrays[k].empty()) continue;
        void *data = MemAlloc(unsigned(n * VERTEX_ARRAY_BYTES[k]));
        meshopt_decodeVertexBuffer(data, n, VERTEX_ARRAY_BYTES[k], p.arrays[k].data(), p.arrays[k].size());
        setVertexArray(m, k, data);
    }
    if (p.indices.empty()) return;
    m.indices = allocArray<unsigned short>(p.indices.size());
    std::memcpy(m.indices, p.indices.data(), p.indices.size() * sizeof(unsigned short));
}

std::vector<int> cellOfTriangles(const Mesh &m, float x0, float z0) {
    std::vector<int> out(size_t(m.vertexCount / 3));
    for (size_t t = 0; t < out.size(); t++)
        out[t] = squareOfTriangle(m, int(t), x0, z0, CELL_SIZE, CELLS_PER_CHUNK_SIDE);
    return out;
}

std::vector<Mesh> indexTriangles(const Mesh &m, const std::vector<int> &tris, bool texcoords) {
    std::vector<Mesh> parts;
    if (tris.empty() || m.vertexCount <= 0) return parts;
    const size_t n = size_t(m.vertexCount);
    std::vector<unsigned> corners;
    corners.reserve(3 * tris.size());
    for (int t : tris)
        for (unsigned k = 0; k < 3; k++) corners.push_back(3 * unsigned(t) + k);
    std::vector<unsigned> remap(n);
    texcoords = texcoords && m.texcoords;
    const std::vector<meshopt_Stream> streams = streamsOf(m, texcoords);
    const size_t unique = meshopt_generateVertexRemapMulti(remap.data(), corners.data(), corners.size(), n,
                                                           streams.data(), streams.size());
    std::vector<int> local(unique, -1);
    // A part never passes the 16-bit limit: at most CELL_MAX_VERTICES / 3 triangles each.
    const size_t perPart = CELL_MAX_VERTICES / 3;
    for (size_t first = 0; first < tris.size(); first += perPart)
        parts.push_back(indexedPart(m, tris, first, std::min(first + perPart, tris.size()), remap, local, texcoords));
    return parts;
}

Mesh simplifiedCopy(const Mesh &m, float keep, float error, bool lockBorder) {
    if (m.vertexCount <= 0 || !m.indices) return {};
    const size_t count = 3 * size_t(m.triangleCount);
    std::vector<unsigned> in(m.indices, m.indices + count), out(count);
    const size_t target = size_t(float(m.triangleCount) * keep) * 3;
    const size_t made = lockBorder
                            ? meshopt_simplify(out.data(), in.data(), count, m.vertices, size_t(m.vertexCount),
                                               3 * sizeof(float), target, error, meshopt_SimplifyLockBorder, nullptr)
                            : meshopt_simplifySloppy(out.data(), in.data(), count, m.vertices, size_t(m.vertexCount),
                                                     3 * sizeof(float), target, error, nullptr);
    if (made == 0 || made >= count) return {};
    out.resize(made);
    std::vector<unsigned> remap(size_t(m.vertexCount));
    const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), out.data(), made, size_t(m.vertexCount));
    Mesh c = allocIndexed(int(used), int(made / 3), m.texcoords != nullptr, m.colors != nullptr);
    for (int v = 0; v < m.vertexCount; v++)
        if (remap[size_t(v)] != ~0u) copyVertex(m, v, c, int(remap[size_t(v)]));
    for (size_t i = 0; i < made; i++) c.indices[i] = (unsigned short)remap[out[i]];
    return c;
}

Mesh nearGroundCopy(const Mesh &terrain) {
    if (terrain.vertexCount <= 0) return {};
    const float scale = meshopt_simplifyScale(terrain.vertices, size_t(terrain.vertexCount), 3 * sizeof(float));
    return simplifiedCopy(terrain, NEAR_GROUND_KEEP, NEAR_GROUND_TOLERANCE / scale, true);
}

void uploadAndRelease(Mesh &m) {
    if (m.vertexCount <= 0) return;
    UploadMesh(&m, false);
    freeProcessorArrays(m);
}

void beginDrawCellCut() {
    unloadDrawCells();
    std::lock_guard<std::mutex> lock(pending.m);
    for (ChunkCells &c : pending.chunks) freeChunkCells(c);
    for (DrawCell &d : pending.skirt) freeProcessorArrays(d.mesh);
    pending.chunks.assign(size_t(CHUNKS_PER_SIDE * CHUNKS_PER_SIDE), ChunkCells{});
    pending.ready.assign(pending.chunks.size(), 0);
    pending.skirt.clear();
    pending.skirtReady = false;
    pending.uploading = -1;
}

void cutDrawCells(bool releaseSources) {
    // Each chunk reads only its own meshes, the last item only the skirt; the result does not
    // depend on the threads.
    const int chunks = int(pending.chunks.size());
    parallelFor(chunks + 1, std::min(buildThreadCount(), CUT_THREADS), [releaseSources, chunks](int i) {
        if (i == chunks) {
            std::vector<DrawCell> tiles = cutSkirt();
            std::lock_guard<std::mutex> lock(pending.m);
            pending.skirt = std::move(tiles);
            pending.skirtReady = true;
            pending.cv.notify_all();
            return;
        }
        ChunkCells c = cutChunk(i);
        if (releaseSources) freeCutSources(terrainChunks[size_t(i)]);
        if (waitsForUpload(i)) packChunk(c);
        std::lock_guard<std::mutex> lock(pending.m);
        pending.chunks[size_t(i)] = std::move(c);
        pending.ready[size_t(i)] = 1;
        pending.cv.notify_all();
    });
}

void uploadDrawCells(bool releaseSources) {
    // In chunk order, each as soon as it is cut.
    for (size_t i = 0; i < pending.chunks.size(); i++) {
        ChunkCells c;
        {
            std::unique_lock<std::mutex> lock(pending.m);
            pending.uploading = int(i);
            pending.cv.wait(lock, [i] { return pending.ready[i] != 0; });
            c = std::move(pending.chunks[i]);
            pending.chunks[i] = {};
        }
        unpackChunk(c);
        uploadChunkCells(c);
        if (releaseSources) releaseChunkSources(terrainChunks[i]);
        if (i % TRIM_EVERY == TRIM_EVERY - 1) MemReleaseFreed();
    }
    {
        std::unique_lock<std::mutex> lock(pending.m);
        pending.cv.wait(lock, [] { return pending.skirtReady; });
        skirtTiles = std::move(pending.skirt);
        pending.skirt.clear();
    }
    for (DrawCell &d : skirtTiles) uploadAndRelease(d.mesh);
    if (releaseSources) release(skirtMesh);
    // Drawn from their GPU copies alone, like the ground.
    if (releaseSources)
        for (Mesh *m : {&riverMesh, &staticMesh})
            if (m->vaoId > 0) freeProcessorArrays(*m);
}

void buildDrawCells(bool releaseSources) {
    beginDrawCellCut();
    std::thread cutter([releaseSources] { cutDrawCells(releaseSources); });
    uploadDrawCells(releaseSources);
    cutter.join();
}

void unloadDrawCells() {
    for (std::vector<DrawCell> *cells : {&drawCells, &skirtTiles}) {
        for (DrawCell &d : *cells) releaseCell(d);
        cells->clear();
    }
    for (std::vector<Mesh> *level : {&nearGround, &coarseGround, &farGround}) {
        for (Mesh &g : *level) release(g);
        level->clear();
    }
    chunkCellsEnd.clear();
}

int vegLayersAt(int quality) { return std::clamp(quality, 0, VEG_LAYERS - 1) + 1; }

void limitVegLayers(int layers) { vegLayersOnGpu = std::clamp(layers, 1, VEG_LAYERS); }

void keepVegLayers(int layers) {
    if (layers <= vegLayersOnGpu) return;
    // Once cut, the game's vegetation meshes are gone, and a build of fewer layers never had the
    // others: built again in full, as before, they are cut into the cells of a full build (the cut
    // depends on nothing else), which replace each chunk's uploaded ones.
    bool anyKept = false;
    for (const Chunk &c : terrainChunks)
        for (const Mesh &v : c.veg) anyKept = anyKept || v.vertexCount > 0;
    const bool sourcesKept = anyKept && worldVegLayers == VEG_LAYERS;
    if (!sourcesKept) {
        for (Chunk &c : terrainChunks)
            for (Mesh &v : c.veg) release(v);
        buildVegetation();
    }
    std::vector<std::vector<DrawCell>> byChunk(terrainChunks.size());
    parallelFor(int(byChunk.size()), buildThreadCount(), [&byChunk, sourcesKept](int i) {
        Chunk &c = terrainChunks[size_t(i)];
        cutVegCells(c, byChunk[size_t(i)]);
        if (!sourcesKept)
            for (Mesh &v : c.veg) freeUnuploaded(v);
    });
    if (!sourcesKept)
        for (Chunk &c : terrainChunks)
            for (Mesh &v : c.veg) release(v);  // uploaded ones, where the build uploads its meshes
    limitVegLayers(layers);
    replaceVegCells(byChunk);
    MemReleaseFreed();
}

void parkCellCopies(bool parked) {
    if (parked == copiesParked) return;
    copiesParked = parked;
    if (parked) return;  // the copies on the GPU have no packed arrays to go back to: they stay
    for (DrawCell &d : drawCells)
        for (int k = 0; k < 2; k++) {
            fitCellCopy(d, k, true);
            d.parked[k] = {};
        }
}

void fitCellCopy(DrawCell &d, int copy, bool needed) {
    if (!hasPackedCopy(d, copy)) return;
    Mesh &m = cellCopy(d, copy);
    const bool up = m.vaoId != 0;
    if (needed && !up) {
        unpackMesh(d.parked[copy], m);
        uploadAndRelease(m);
    } else if (!needed && up) {
        unloadKeepingCounts(m);
    }
}

void keepFullGround(bool needed) {
    fullGroundOnGpu = needed;
    for (size_t i = 0; i < std::min(nearGround.size(), terrainChunks.size()); i++) {
        if (nearGround[i].vertexCount <= 0) continue;  // no near copy: the full ground is drawn
        Mesh &full = terrainChunks[i].terrain;
        if (needed && full.vertexCount <= 0) {
            full = chunkGroundMesh(int(i));
            uploadAndRelease(full);
        } else if (!needed && full.vertexCount > 0) {
            release(full);
        }
    }
}

float cellDistance(const DrawCell &c, Vector3 p) {
    return std::max(std::hypot(c.center.x - p.x, c.center.z - p.z) - c.radius, 0.0f);
}
