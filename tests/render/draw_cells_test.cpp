// The scene's draw cells: triangles sorted into 375 m cells, made indexed without changing a single
// corner or their order, kept under the 16-bit index limit, simplified with the ground's border kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "core/mesh_builder.h"
#include "render/draw_cells.h"

namespace {

// The builder's arrays as a non-indexed mesh on the processor only (nothing uploaded).
Mesh cpuMesh(const MeshBuilder &b) {
    Mesh m = {};
    m.vertexCount = b.vertexCount();
    m.triangleCount = m.vertexCount / 3;
    m.vertices = static_cast<float *>(MemAlloc(unsigned(b.positions.size() * sizeof(float))));
    m.normals = static_cast<float *>(MemAlloc(unsigned(b.normals.size() * sizeof(float))));
    m.texcoords = static_cast<float *>(MemAlloc(unsigned(b.texcoords.size() * sizeof(float))));
    m.colors = static_cast<unsigned char *>(MemAlloc(unsigned(4 * m.vertexCount)));
    std::memcpy(m.vertices, b.positions.data(), b.positions.size() * sizeof(float));
    std::memcpy(m.normals, b.normals.data(), b.normals.size() * sizeof(float));
    std::memcpy(m.texcoords, b.texcoords.data(), b.texcoords.size() * sizeof(float));
    std::memcpy(m.colors, b.colors.data(), 4 * size_t(m.vertexCount));
    return m;
}

void freeCpu(Mesh &m) {
    for (void *p : {(void *)m.vertices, (void *)m.normals, (void *)m.texcoords, (void *)m.colors, (void *)m.indices})
        MemFree(p);
    m = {};
}

// Every attribute of corner k of triangle t, indexed or not, as bytes.
std::vector<unsigned char> corner(const Mesh &m, int t, int k) {
    const int v = m.indices ? m.indices[3 * t + k] : 3 * t + k;
    std::vector<unsigned char> out(36);
    std::memcpy(out.data(), m.vertices + 3 * v, 12);
    std::memcpy(out.data() + 12, m.normals + 3 * v, 12);
    std::memcpy(out.data() + 24, m.texcoords + 2 * v, 8);
    std::memcpy(out.data() + 32, m.colors + 4 * v, 4);
    return out;
}

// Three boxes in three colours: faces share corners, boxes of one colour share nothing else.
MeshBuilder boxes() {
    MeshBuilder b;
    const Color colours[3] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}};
    for (int i = 0; i < 3; i++) {
        b.color = colours[i];
        b.box({10.0f * float(i), 2, 5}, {4, 4, 4});
    }
    return b;
}

TEST(DrawCells, IndexingKeepsEveryCornerInOrder) {
    MeshBuilder b = boxes();
    Mesh src = cpuMesh(b);
    // The second and third boxes, last triangle first: the order given is the order kept.
    std::vector<int> tris;
    for (int t = src.triangleCount - 1; t >= src.triangleCount / 3; t--) tris.push_back(t);
    std::vector<Mesh> parts = indexTriangles(src, tris, true);
    ASSERT_EQ(parts.size(), 1u);
    Mesh &m = parts[0];
    ASSERT_EQ(m.triangleCount, int(tris.size()));
    ASSERT_NE(m.indices, nullptr);
    for (size_t i = 0; i < tris.size(); i++)
        for (int k = 0; k < 3; k++) ASSERT_EQ(corner(m, int(i), k), corner(src, tris[i], k)) << "triangle " << i;
    // Triangles of one face share corners (where their normals came out bit for bit alike).
    EXPECT_LT(m.vertexCount, 3 * m.triangleCount * 4 / 5);
    freeCpu(m);
    freeCpu(src);
}

// A cut chunk waits for its upload packed: unpacked, every array is back byte for byte, and a
// mesh without uv or colours gets none.
TEST(DrawCells, PackedMeshesUnpackToTheSameBytes) {
    MeshBuilder b = boxes();
    b.vert({0.1f, -3.7f, 1e4f}, {0.6f, 0, 0.8f}, Color{1, 2, 3, 4}, {-2.5f, 7.25f});  // odd values too
    b.vert({0, 0, 0}, {0, 0, 0}, BLANK, {0, 0});
    b.vert({1e-7f, 5e5f, -1}, {0, -1, 0}, WHITE, {1e6f, -1e-6f});
    Mesh src = cpuMesh(b);
    std::vector<int> all(size_t(src.triangleCount));
    for (int t = 0; t < src.triangleCount; t++) all[size_t(t)] = t;
    for (bool texcoords : {true, false}) {
        Mesh m = indexTriangles(src, all, texcoords)[0];
        if (!texcoords) {
            MemFree(m.colors);
            m.colors = nullptr;
        }
        const Mesh kept = indexTriangles(src, all, texcoords)[0];
        std::vector<unsigned char> scratch;
        const PackedMesh p = packMesh(m, scratch);
        EXPECT_EQ(m.vertices, nullptr) << "the arrays go once packed";
        EXPECT_EQ(m.vertexCount, kept.vertexCount);
        unpackMesh(p, m);
        const size_t n = size_t(m.vertexCount);
        EXPECT_EQ(std::memcmp(m.vertices, kept.vertices, 12 * n), 0);
        EXPECT_EQ(std::memcmp(m.normals, kept.normals, 12 * n), 0);
        EXPECT_EQ(std::memcmp(m.indices, kept.indices, 6 * size_t(m.triangleCount)), 0);
        ASSERT_EQ(m.texcoords != nullptr, texcoords);
        ASSERT_EQ(m.colors != nullptr, texcoords);
        if (texcoords) {
            EXPECT_EQ(std::memcmp(m.texcoords, kept.texcoords, 8 * n), 0);
            EXPECT_EQ(std::memcmp(m.colors, kept.colors, 4 * n), 0);
        }
        EXPECT_LT(p.arrays[1].size(), 12 * n / 2) << "normals shared by faces pack small";
        freeCpu(m);
        Mesh k = kept;
        freeCpu(k);
    }
    freeCpu(src);
}

// Cells whose material reads no texture coordinates are indexed without them: every other
// attribute of every corner kept, and corners that differed only in them shared.
TEST(DrawCells, IndexingWithoutTexcoordsSharesCornersTheyAloneTold) {
    MeshBuilder b;
    const Color c = {90, 160, 70, 255};
    const Vector3 up = {0, 1, 0};
    b.vert({0, 0, 0}, up, c, {0, 0});  // a quad whose two triangles carry different uvs
    b.vert({0, 0, 1}, up, c, {0, 0});
    b.vert({1, 0, 0}, up, c, {0, 0});
    b.vert({1, 0, 0}, up, c, {1, 1});
    b.vert({0, 0, 1}, up, c, {1, 1});
    b.vert({1, 0, 1}, up, c, {1, 1});
    Mesh src = cpuMesh(b);
    const std::vector<int> tris = {0, 1};
    struct {
        bool texcoords;
        int vertices;
    } cases[] = {{true, 6}, {false, 4}};
    for (const auto &k : cases) {
        std::vector<Mesh> parts = indexTriangles(src, tris, k.texcoords);
        ASSERT_EQ(parts.size(), 1u);
        Mesh &m = parts[0];
        EXPECT_EQ(m.vertexCount, k.vertices) << "texcoords " << k.texcoords;
        EXPECT_EQ(m.texcoords != nullptr, k.texcoords);
        for (int t = 0; t < 2; t++)
            for (int j = 0; j < 3; j++) {
                const size_t keep = k.texcoords ? 36 : 24;  // position and normal, then uv
                std::vector<unsigned char> want = corner(src, t, j), got(want.size());
                const int v = m.indices[3 * t + j];
                std::memcpy(got.data(), m.vertices + 3 * v, 12);
                std::memcpy(got.data() + 12, m.normals + 3 * v, 12);
                if (k.texcoords) std::memcpy(got.data() + 24, m.texcoords + 2 * v, 8);
                std::memcpy(got.data() + 32, m.colors + 4 * v, 4);
                EXPECT_TRUE(std::equal(want.begin(), want.begin() + long(keep), got.begin())) << t << "/" << j;
                EXPECT_TRUE(std::equal(want.begin() + 32, want.end(), got.begin() + 32)) << "colour " << t << "/" << j;
            }
        freeCpu(m);
    }
    freeCpu(src);
}

TEST(DrawCells, LargeCellsSplitUnderTheIndexLimit) {
    MeshBuilder b;
    // 40,000 triangles, no two corners alike: a single part would need 120,000 vertices.
    for (int i = 0; i < 40000; i++) {
        const float x = float(i % 200), z = float(i / 200);
        b.triFlat({x, 0, z}, {x + 0.5f, 0, z}, {x, 0, z + 0.5f}, {x, -1, z}, {255, 255, 255, 255});
    }
    Mesh src = cpuMesh(b);
    std::vector<int> tris(size_t(src.triangleCount));
    for (size_t t = 0; t < tris.size(); t++) tris[t] = int(t);
    std::vector<Mesh> parts = indexTriangles(src, tris, true);
    ASSERT_GE(parts.size(), 2u);
    int total = 0;
    for (Mesh &p : parts) {
        EXPECT_LE(p.vertexCount, CELL_MAX_VERTICES);
        for (int t = 0; t < p.triangleCount; t++)
            ASSERT_EQ(corner(p, t, 0), corner(src, total + t, 0)) << "triangle " << total + t;
        total += p.triangleCount;
        freeCpu(p);
    }
    EXPECT_EQ(total, src.triangleCount);
    freeCpu(src);
}

struct CellCase {
    const char *what;
    float x, z;  // centroid, m, chunk corner at (0, 0)
    int cell;
};

TEST(DrawCells, TrianglesGoToTheCellOfTheirCentroid) {
    const CellCase cases[] = {
        {"first cell", 10, 10, 0},
        {"x runs inside z", 380, 10, 1},
        {"second row", 10, 380, 4},
        {"last cell", 1490, 1490, 15},
        {"just past the chunk's edge: nearest cell", 1520, -20, 3},
        {"on a cell border: the upper cell", 375, 750, 9},
    };
    MeshBuilder b;
    for (const CellCase &c : cases) {
        // A small triangle whose centroid is (x, z).
        b.vert({c.x - 1, 0, c.z - 1}, {0, 1, 0}, WHITE, {0, 0});
        b.vert({c.x + 2, 0, c.z - 1}, {0, 1, 0}, WHITE, {0, 0});
        b.vert({c.x - 1, 0, c.z + 2}, {0, 1, 0}, WHITE, {0, 0});
    }
    Mesh m = cpuMesh(b);
    const std::vector<int> cells = cellOfTriangles(m, 0, 0);
    ASSERT_EQ(cells.size(), std::size(cases));
    for (size_t i = 0; i < cells.size(); i++) EXPECT_EQ(cells[i], cases[i].cell) << cases[i].what;
    freeCpu(m);
}

// A bumpy 33 × 33 indexed grid, 32 m cells.
Mesh bumpyGrid() {
    constexpr int N = 33;
    Mesh m = {};
    m.vertexCount = N * N;
    m.triangleCount = 2 * (N - 1) * (N - 1);
    m.vertices = static_cast<float *>(MemAlloc(unsigned(3 * m.vertexCount * sizeof(float))));
    m.normals = static_cast<float *>(MemAlloc(unsigned(3 * m.vertexCount * sizeof(float))));
    m.indices = static_cast<unsigned short *>(MemAlloc(unsigned(3 * m.triangleCount * sizeof(unsigned short))));
    for (int r = 0; r < N; r++)
        for (int c = 0; c < N; c++) {
            float *p = m.vertices + 3 * (r * N + c), *n = m.normals + 3 * (r * N + c);
            p[0] = 32.0f * float(c), p[1] = 3 * std::sin(0.2f * float(c)) * std::cos(0.3f * float(r)),
            p[2] = 32.0f * float(r);
            n[0] = 0, n[1] = 1, n[2] = 0;
        }
    unsigned short *ix = m.indices;
    for (int r = 0; r + 1 < N; r++)
        for (int c = 0; c + 1 < N; c++) {
            const unsigned short a = (unsigned short)(r * N + c), b = (unsigned short)(a + 1),
                                 d = (unsigned short)(a + N);
            *ix++ = a, *ix++ = d, *ix++ = b;
            *ix++ = d, *ix++ = (unsigned short)(d + 1), *ix++ = b;
        }
    return m;
}

TEST(DrawCells, CoarseGroundKeepsItsBorder) {
    Mesh grid = bumpyGrid();
    Mesh coarse = simplifiedCopy(grid, 0.2f, 0.01f, true);
    ASSERT_GT(coarse.triangleCount, 0);
    EXPECT_LT(coarse.triangleCount, grid.triangleCount / 2);
    // Every border vertex of the grid is still there, so neighbours meet without a crack.
    std::map<std::tuple<float, float, float>, int> kept;
    for (int v = 0; v < coarse.vertexCount; v++)
        kept[{coarse.vertices[3 * v], coarse.vertices[3 * v + 1], coarse.vertices[3 * v + 2]}]++;
    int border = 0;
    for (int v = 0; v < grid.vertexCount; v++) {
        const float x = grid.vertices[3 * v], z = grid.vertices[3 * v + 2];
        if (x != 0 && z != 0 && x != 1024 && z != 1024) continue;
        border++;
        EXPECT_TRUE(kept.count({x, grid.vertices[3 * v + 1], z})) << "border vertex at " << x << ", " << z;
    }
    EXPECT_EQ(border, 4 * 32);
    for (int i = 0; i < 3 * coarse.triangleCount; i++) ASSERT_LT(coarse.indices[i], coarse.vertexCount);
    freeCpu(coarse);
    freeCpu(grid);
}

}  // namespace
