// One hidden window and two city builds per test process, with a comparable snapshot of each.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/city.h"
#include "world/ferris.h"
#include "world/terrain.h"
#include "world/world.h"

namespace citytest {

// FNV-1a over raw bytes.
inline uint64_t fnv(uint64_t h, const void *p, size_t n) {
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

inline uint64_t meshDigest(uint64_t h, const Mesh &m) {
    h = fnv(h, &m.vertexCount, sizeof m.vertexCount);
    if (m.vertexCount == 0) return h;
    const size_t n = size_t(m.vertexCount);
    h = fnv(h, m.vertices, sizeof(float) * 3 * n);
    h = fnv(h, m.normals, sizeof(float) * 3 * n);
    // A mesh without uv reads (0, 0) at every vertex, what the shapes give: hashed as those zeros.
    const std::vector<float> noUv(m.texcoords ? 0 : 2 * n, 0.0f);
    h = fnv(h, m.texcoords ? m.texcoords : noUv.data(), sizeof(float) * 2 * n);
    return fnv(h, m.colors, 4 * n);
}

// Everything a city build leaves behind, in comparable form.
struct CitySnapshot {
    CityCounts counts;
    std::vector<float> boxes;  // min, max, tag per box
    std::vector<std::string> names, labelTexts;
    std::vector<float> labelData, gateData, lights, roads;
    uint64_t meshes = 1469598103934665603ull;
};

inline CitySnapshot snapshot() {
    CitySnapshot s;
    s.counts = cityCount;
    for (const CityBox &b : cityBoxes)
        s.boxes.insert(s.boxes.end(), {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z, float(b.tag)});
    s.names = cityNames;
    for (const Label &l : labels) {
        s.labelTexts.push_back(l.text);
        s.labelData.insert(s.labelData.end(), {l.pos.x, l.pos.y, l.pos.z, l.range, float(l.major)});
    }
    for (const Gate &g : gates)
        s.gateData.insert(s.gateData.end(), {g.pos.x, g.pos.y, g.pos.z, g.normal.x, g.normal.z, g.halfWidth, g.bottom,
                                             g.top, float(g.circular), float(g.bonus)});
    for (const Vector3 &v : streetLights) s.lights.insert(s.lights.end(), {v.x, v.y, v.z});
    for (const auto &line : mapRoads)
        for (const Vector2 &p : line) s.roads.insert(s.roads.end(), {p.x, p.y});
    for (const Chunk &c : terrainChunks) s.meshes = meshDigest(meshDigest(s.meshes, c.cityTex), c.cityPlain);
    s.meshes = meshDigest(meshDigest(s.meshes, wheelMesh), cabinMesh);
    return s;
}

// The city needs the height cache and the 64 chunks it fills; the upload needs a window.
// Two builds per process: the second must reproduce the first.
class CityBuilt : public ::testing::Test {
protected:
    static inline CitySnapshot first, second;
    static inline std::string logLine;  // what the second build wrote to raylib's log
    static void captureLog(int level, const char *text, va_list args) {
        char buf[256];
        std::vsnprintf(buf, sizeof buf, text, args);
        logLine += std::to_string(level) + " " + buf + "\n";
    }
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_ERROR);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "city");
        fillHeightCache();
        terrainChunks.assign(64, Chunk{});
        buildCity();
        first = snapshot();
        SetTraceLogLevel(LOG_WARNING);
        SetTraceLogCallback(captureLog);
        buildCity();
        SetTraceLogCallback(nullptr);
        SetTraceLogLevel(LOG_ERROR);
        second = snapshot();
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

}  // namespace citytest
