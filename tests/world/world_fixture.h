// A hidden window (the meshes are uploaded) and one world build per test process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "raylib.h"
#include "world/world.h"

namespace worldtest {

class WorldBuilt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "world");
        buildWorld();
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

// FNV-1a over raw bytes, chained.
inline uint64_t fnv(uint64_t h, const void *data, size_t bytes) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline uint64_t meshDigest(uint64_t h, const Mesh &m) {
    h = fnv(h, &m.vertexCount, sizeof m.vertexCount);
    h = fnv(h, &m.triangleCount, sizeof m.triangleCount);
    const size_t n = size_t(m.vertexCount);
    if (m.vertices) h = fnv(h, m.vertices, n * 3 * sizeof(float));
    if (m.normals) h = fnv(h, m.normals, n * 3 * sizeof(float));
    // A mesh without uv reads (0, 0) at each vertex, what the shapes give: hashed as those zeros.
    const std::vector<float> noUv(m.texcoords ? 0 : 2 * n, 0.0f);
    if (m.vertices) h = fnv(h, m.texcoords ? m.texcoords : noUv.data(), n * 2 * sizeof(float));
    if (m.colors) h = fnv(h, m.colors, n * 4);
    if (m.indices) h = fnv(h, m.indices, size_t(m.triangleCount) * 3 * sizeof(unsigned short));
    return h;
}

// Position of vertex `corner` of triangle t, indexed or not.
inline Vector3 triVertex(const Mesh &m, int t, int corner) {
    const int v = m.indices ? m.indices[3 * t + corner] : 3 * t + corner;
    return {m.vertices[3 * v], m.vertices[3 * v + 1], m.vertices[3 * v + 2]};
}

}  // namespace worldtest
