// Costs of the 3D platform layer: DrawMesh submissions, the sky-dome sphere, loading a GLB of
// 20 000 triangles, and the raymath products used per drawn part.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "raylib.h"
#include "raymath.h"
#include "rlgl.h"

namespace {

// Opens the window on the first call only; the GPU benchmarks call this first because meshes,
// render textures and models need a live graphics context.
void ensureWindow() {
    static bool open = false;
    if (open) return;
    // With no display to connect to, SDL is sent to its offscreen driver. The last argument, 0,
    // keeps a driver already set in the environment, and the variable must be set before
    // InitWindow starts SDL.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(320, 200, "platform3d_meshes");
    open = true;
}

// 500 cubes with the default material into a 256x256 target, read back so the GPU work counts.
void BM_DrawMesh500(benchmark::State &state) {
    ensureWindow();
    Mesh cube = GenMeshCube(1, 1, 1);
    Material mat = LoadMaterialDefault();
    RenderTexture2D target = LoadRenderTexture(256, 256);
    Camera3D cam = {{0, 10, 30}, {0, 0, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE};
    for (auto _ : state) {
        BeginTextureMode(target);
        ClearBackground(BLACK);
        BeginMode3D(cam);
        // Cubes stand on a 25 by 20 grid centred near the origin: i = 0 lands at (-12, 0, -10) and
        // i = 499 at (12, 0, 9).
        for (int i = 0; i < 500; i++) DrawMesh(cube, mat, MatrixTranslate(float(i % 25) - 12, 0, float(i / 25) - 10));
        EndMode3D();
        EndTextureMode();
        // The call hands over a newly allocated pixel copy, so each pass frees it.
        void *px = rlReadTexturePixels(target.texture.id, 256, 256, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        std::free(px);
    }
    // kIsRate divides the total number of draws by the elapsed time.
    state.counters["draws_per_s"] = benchmark::Counter(500.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    UnloadRenderTexture(target);
    UnloadMesh(cube);
}

void BM_GenMeshSphereSkyDome(benchmark::State &state) {
    ensureWindow();
    for (auto _ : state) {
        // Generation and release are both timed, and unloading in each pass keeps meshes from
        // piling up.
        Mesh m = GenMeshSphere(1, 32, 24);
        benchmark::DoNotOptimize(m.vaoId);
        UnloadMesh(m);
    }
}

void put32(std::vector<unsigned char> &out, uint32_t v) {
    // Low byte first whatever the host order, as GLB requires: 2 becomes 02 00 00 00.
    for (int i = 0; i < 4; i++) out.push_back((unsigned char)(v >> (8 * i)));
}

// A grid of 100 x 100 quads (20 000 triangles) with normals, as one indexed GLB primitive.
std::string writeGridGlb() {
    const int n = 101;
    std::vector<float> data;
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) data.insert(data.end(), {float(x), 0.0f, float(z)});
    // 10201 vertices of 12 bytes give 122412. The normals take the same space, so this one value
    // serves as their offset and as the length of both views.
    size_t normalsAt = data.size() * 4;
    for (int i = 0; i < n * n; i++) data.insert(data.end(), {0.0f, 1.0f, 0.0f});
    std::vector<unsigned char> bin((const unsigned char *)data.data(),
                                   (const unsigned char *)(data.data() + data.size()));
    size_t indicesAt = bin.size();
    for (int z = 0; z + 1 < n; z++)
        for (int x = 0; x + 1 < n; x++) {
            // The highest index is 10200, which fits 16 bits. The first quad gives (101, 1, 0) and
            // (101, 102, 1), both wound to face +y like the normals.
            uint16_t i = uint16_t(z * n + x);
            for (uint16_t k :
                 {uint16_t(i + n), uint16_t(i + 1), i, uint16_t(i + n), uint16_t(i + n + 1), uint16_t(i + 1)})
                bin.insert(bin.end(), {(unsigned char)(k & 0xff), (unsigned char)(k >> 8)});
        }
    // Taken before the padding, so that filler bytes never count as indices: 120000 bytes, or
    // 60000 indices.
    size_t indexBytes = bin.size() - indicesAt;
    while (bin.size() % 4) bin.push_back(0);
    char json[1024];
    // The POSITION bounds are literal text, so the 100s must change together with n.
    std::snprintf(
        json, sizeof json,
        "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":"
        "{\"POSITION\":0,\"NORMAL\":1},\"indices\":2}]}],\"buffers\":[{\"byteLength\":%zu}],\"bufferViews\":["
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%zu},{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu},"
        "{\"buffer\":0,\"byteOffset\":%zu,\"byteLength\":%zu}],\"accessors\":["
        "{\"bufferView\":0,\"componentType\":5126,\"count\":%d,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[100,0,100]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":%d,\"type\":\"VEC3\"},"
        "{\"bufferView\":2,\"componentType\":5123,\"count\":%zu,\"type\":\"SCALAR\"}]}",
        bin.size(), normalsAt, normalsAt, normalsAt, indicesAt, indexBytes, n * n, n * n, indexBytes / 2);
    // GLB chunks must end on a 4-byte boundary; trailing spaces leave the JSON valid.
    std::string j = json;
    while (j.size() % 4) j += ' ';
    std::vector<unsigned char> out;
    put32(out, 0x46546C67);
    put32(out, 2);
    // Total file length: the 12-byte header, then an 8-byte chunk header before each of the two
    // payloads.
    put32(out, uint32_t(12 + 8 + j.size() + 8 + bin.size()));
    put32(out, uint32_t(j.size()));
    put32(out, 0x4E4F534A);
    out.insert(out.end(), j.begin(), j.end());
    put32(out, uint32_t(bin.size()));
    put32(out, 0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    std::string path = "bench_grid.glb";
    SaveFileData(path.c_str(), out.data(), int(out.size()));
    return path;
}

void BM_LoadGlb20kTriangles(benchmark::State &state) {
    ensureWindow();
    std::string path = writeGridGlb();
    for (auto _ : state) {
        Model m = LoadModel(path.c_str());
        // The single primitive should give one mesh; any other count marks the run as failed
        // instead of reporting its time.
        if (m.meshCount != 1) state.SkipWithError("the grid did not load");
        UnloadModel(m);
    }
    std::remove(path.c_str());
}

void BM_PartTransform(benchmark::State &state) {
    Matrix body = MatrixMultiply(MatrixRotateXYZ({0.1f, 0.2f, 0.3f}), MatrixTranslate(1, 2, 3));
    Matrix part = MatrixMultiply(MatrixRotateZ(0.4f), MatrixTranslate(0.5f, 0, -1));
    for (auto _ : state) {
        Matrix m = MatrixMultiply(part, body);
        // Normals need the inverse transpose to stay perpendicular to surfaces under uneven
        // scaling.
        Matrix normal = MatrixTranspose(MatrixInvert(m));
        benchmark::DoNotOptimize(normal);
        // Shifts the part slightly each pass, so the product cannot be computed once and reused.
        part.m12 += 1e-6f;
    }
}

}  // namespace

BENCHMARK(BM_DrawMesh500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenMeshSphereSkyDome)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadGlb20kTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartTransform);
