/*
 * Checks on a real GL context that building a mesh copies the builder's arrays unchanged and
 * uploads them. The fixture opens one hidden window for the suite, because the upload needs a
 * context. The tests fill builders, build, compare through expectSameContent and unload their
 * meshes before that window closes.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "core/mesh_builder.h"

namespace {

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "mesh upload");
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

// The memcmp sizes come from the builder, so the count and null checks stand first and stop the
// helper before it reads a missing array. A failed ASSERT leaves this helper only; the calling
// test still goes on to unload its mesh.
void expectSameContent(const Mesh &m, const MeshBuilder &b) {
    ASSERT_EQ(m.vertexCount, b.vertexCount());
    EXPECT_EQ(m.triangleCount, b.vertexCount() / 3);
    ASSERT_NE(m.vertices, nullptr);
    ASSERT_NE(m.normals, nullptr);
    ASSERT_NE(m.texcoords, nullptr);
    ASSERT_NE(m.colors, nullptr);
    EXPECT_EQ(std::memcmp(m.vertices, b.positions.data(), b.positions.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(m.normals, b.normals.data(), b.normals.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(m.texcoords, b.texcoords.data(), b.texcoords.size() * sizeof(float)), 0);
    for (int i = 0; i < m.vertexCount; ++i) {
        const Color &c = b.colors[size_t(i)];
        ASSERT_EQ(m.colors[4 * i + 0], c.r);
        ASSERT_EQ(m.colors[4 * i + 1], c.g);
        ASSERT_EQ(m.colors[4 * i + 2], c.b);
        ASSERT_EQ(m.colors[4 * i + 3], c.a);
    }
    // A non-indexed triangle list: no index buffer, no tangents, no second uv set.
    EXPECT_EQ(m.indices, nullptr);
    EXPECT_EQ(m.tangents, nullptr);
    EXPECT_EQ(m.texcoords2, nullptr);
    EXPECT_NE(m.vaoId, 0u);
}

TEST_F(Window, BuildUploadsACopyOfEveryArray) {
    MeshBuilder b;
    b.color = Color{30, 40, 50, 200};
    b.box({0, 1, 0}, {2, 2, 2});
    b.color = Color{200, 10, 20, 255};
    b.cylY({3, 0, 0}, 4, 0.5f, 0.3f, 8, true);
    b.vert({0, 0, 0}, {0, 1, 0}, Color{1, 2, 3, 4}, {0.5f, 0.25f});
    b.vert({1, 0, 0}, {0, 1, 0}, Color{1, 2, 3, 4}, {0.75f, 0.25f});
    b.vert({0, 0, 1}, {0, 1, 0}, Color{1, 2, 3, 4}, {0.5f, 1.0f});
    Mesh m = b.build();
    expectSameContent(m, b);
    // The box gives 16 triangles, the capped eight-sided cylinder 32 and the loose vertices one:
    // 147 vertices.
    EXPECT_EQ(m.vertexCount, 3 * (16 + 32) + 3);
    UnloadMesh(m);
}

TEST_F(Window, BuildingTwiceGivesTwoMeshesWithTheSameContent) {
    MeshBuilder *b = new MeshBuilder;
    b->ico({0, 0, 0}, {1, 1, 1});
    // Copied before the builds and the delete, so neither can alter what the meshes are compared
    // with.
    MeshBuilder copy = *b;
    Mesh first = b->build();
    Mesh second = b->build();
    delete b;  // the meshes own copies
    expectSameContent(first, copy);
    expectSameContent(second, copy);
    EXPECT_NE(first.vaoId, second.vaoId);
    EXPECT_NE(first.vertices, second.vertices);
    UnloadMesh(first);
    UnloadMesh(second);
}

TEST_F(Window, MoreVerticesThanA16BitIndexCouldAddress) {
    MeshBuilder b;
    // At 48 vertices a box, 1365 boxes would stop at 65 520; it takes 1366 to pass the limit.
    for (int i = 0; i < 1400; ++i) b.box({float(i), 0, 0}, {0.5f, 0.5f, 0.5f});  // 67 200 vertices
    Mesh m = b.build();
    expectSameContent(m, b);
    EXPECT_GT(m.vertexCount, 65536);
    UnloadMesh(m);
}

}  // namespace
