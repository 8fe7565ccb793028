// The world build's threads: every item of a parallel loop exactly once, and no upload from a
// build thread, whose meshes wait for the window's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "core/mesh_builder.h"
#include "world/build_threads.h"

namespace {

TEST(BuildThreads, ParallelForRunsEveryItemOnceWhateverTheThreadCount) {
    struct Case {
        int count, threads;
    } cases[] = {{0, 4}, {1, 8}, {5, 1}, {7, 16}, {481, 8}};
    for (const Case &k : cases) {
        std::vector<std::atomic<int>> runs(size_t(k.count));
        parallelFor(k.count, k.threads, [&](int i) { runs[size_t(i)]++; });
        for (int i = 0; i < k.count; i++)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << "item " << i << " of " << k.count << " on " << k.threads;
    }
}

TEST(BuildThreads, TheMarkReachesTheLoopsHelpersAndNoOtherThread) {
    EXPECT_FALSE(onBuildThread());
    std::atomic<int> marked{0}, unmarked{0};
    auto count = [&](int) { (onBuildThread() ? marked : unmarked)++; };
    std::thread t = startBuildThread([&] { parallelFor(64, 4, count); });
    t.join();
    EXPECT_EQ(marked.load(), 64);
    EXPECT_EQ(unmarked.load(), 0);
    parallelFor(64, 4, count);
    EXPECT_EQ(unmarked.load(), 64) << "a loop started on an unmarked thread is not a build";
}

class BuildThreadsWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "build threads");
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

// Uploading from another thread than the window's would reach a GL context that is not current there.
TEST_F(BuildThreadsWindow, OnlyTheWindowsThreadUploads) {
    MeshBuilder b;
    b.box({0, 0, 0}, {1, 1, 1});
    Mesh fromBuild = {};
    std::thread t = startBuildThread([&] { fromBuild = worldMesh(b); });
    t.join();
    EXPECT_EQ(fromBuild.vaoId, 0u);
    ASSERT_GT(fromBuild.vertexCount, 0);
    EXPECT_NE(fromBuild.vertices, nullptr) << "the arrays stay for the upload";
    uploadWorldMesh(fromBuild);
    EXPECT_NE(fromBuild.vaoId, 0u) << "the window's thread uploads what a build thread left";
    const unsigned id = fromBuild.vaoId;
    uploadWorldMesh(fromBuild);
    EXPECT_EQ(fromBuild.vaoId, id) << "an uploaded mesh is not uploaded again";
    Mesh empty = worldMesh(MeshBuilder());
    EXPECT_EQ(empty.vaoId, 0u);
    UnloadMesh(fromBuild);
}

}  // namespace
