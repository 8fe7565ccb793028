// User models of 100 000 triangles: parsing OBJ text and ASCII/binary STL bytes, and the re-bake
// the hangar runs after every turn or rescale (on a hidden window, meshes uploaded).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "data/custom_models.h"
#include "data/obj_import.h"
#include "data/stl_import.h"

namespace {

// Must stay even, since objText halves it into quads.
constexpr int TRIS = 100000;

// A strip of quads: (TRIS / 2) quads, each two triangles over shared positions.
std::string objText() {
    std::string s;
    const int quads = TRIS / 2;
    // One column more than there are quads, because neighbours share an edge: 50001 columns,
    // 100002 positions.
    for (int i = 0; i <= quads; i++) {
        s += "v " + std::to_string(i * 0.01f) + " 0 0\n";
        s += "v " + std::to_string(i * 0.01f) + " 1 0.5\n";
    }
    // One normal and one texture coordinate serve every corner, hence the /1/1 in each face.
    s += "vn 0 0 1\nvt 0 0\n";
    for (int i = 0; i < quads; i++) {
        // OBJ counts from 1, and each column adds a lower then an upper point. Quad 0 is therefore
        // 1, 3, 4, 2, which walks around its outline.
        const int a = 2 * i + 1;
        s += "f " + std::to_string(a) + "/1/1 " + std::to_string(a + 2) + "/1/1 " + std::to_string(a + 3) + "/1/1 " +
             std::to_string(a + 1) + "/1/1\n";
    }
    return s;
}

std::string asciiStl() {
    std::string s = "solid bench\n";
    for (int i = 0; i < TRIS; i++) {
        const std::string x = std::to_string(i * 0.01f);
        s += " facet normal 0 0 1\n  outer loop\n   vertex " + x + " 0 0\n   vertex " + x + " 1 0\n   vertex " + x +
             " 0 1\n  endloop\n endfacet\n";
    }
    return s + "endsolid bench\n";
}

std::string binaryStl() {
    // The 80-byte header is blank, so it does not begin with the word "solid" that opens an ASCII
    // file.
    std::string s(80, ' ');
    uint32_t n = TRIS;
    s.append(reinterpret_cast<const char *>(&n), 4);
    for (int i = 0; i < TRIS; i++) {
        // The facet normal, then three corners. With the two attribute bytes a record takes 50
        // bytes, so the whole input is 5000084 bytes.
        const float f[12] = {0, 0, 1, i * 0.01f, 0, 0, i * 0.01f, 1, 0, i * 0.01f, 0, 1};
        s.append(reinterpret_cast<const char *>(f), sizeof f);
        s.append(2, '\0');
    }
    return s;
}

void BM_parseObj(benchmark::State &state) {
    const std::string text = objText();
    for (auto _ : state) {
        // Declared inside the loop so each parse starts empty; the growth and release of the
        // vector are part of the measured time.
        std::vector<ObjPart> parts;
        parseObj(text.c_str(), ".", parts);
        benchmark::DoNotOptimize(parts.data());
    }
    // Counts triangles as items, so the reported rate is triangles per second.
    state.SetItemsProcessed(state.iterations() * TRIS);
}
BENCHMARK(BM_parseObj)->Unit(benchmark::kMillisecond);

void BM_parseAsciiStl(benchmark::State &state) {
    const std::string bytes = asciiStl();
    for (auto _ : state) {
        std::vector<Vector3> v;
        parseSTL(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), v);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * TRIS);
}
BENCHMARK(BM_parseAsciiStl)->Unit(benchmark::kMillisecond);

void BM_parseBinaryStl(benchmark::State &state) {
    const std::string bytes = binaryStl();
    for (auto _ : state) {
        std::vector<Vector3> v;
        parseSTL(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), v);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * TRIS);
}
BENCHMARK(BM_parseBinaryStl)->Unit(benchmark::kMillisecond);

void BM_rebake(benchmark::State &state) {
    SetTraceLogLevel(LOG_WARNING);
    // The flag must be set before InitWindow, which reads it when creating the window.
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "bake");
    const std::string bytes = binaryStl();
    CustomModel m;
    m.isStl = true;
    m.isPlane = true;
    // Parsed once outside the loop: the passes re-bake the same stored vertices and include no
    // parsing.
    parseSTL(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), m.stlVerts);
    for (auto _ : state) {
        // A new angle each pass, as when the user turns the model in the hangar.
        m.rotate += 90;
        bakeModel(m);
        benchmark::DoNotOptimize(m.triCount);
    }
    // The meshes go before the window, because closing it ends the graphics context they belong
    // to.
    unloadParts(m);
    CloseWindow();
    state.SetItemsProcessed(state.iterations() * TRIS);
}
BENCHMARK(BM_rebake)->Unit(benchmark::kMillisecond);

}  // namespace
