/*
 * Threads share one atomic counter, so one that gets short items simply takes more of them, while
 * a thread-local mark passes from startBuildThread through parallelFor to its helpers and keeps
 * uploadWorldMesh from making OpenGL calls there.
 */
#include "world/build_threads.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/mesh_builder.h"

namespace {

thread_local bool buildThreadMark = false;  // set once on every thread the world build starts

}  // namespace

void parallelFor(int count, int threads, const std::function<void(int)> &body) {
    std::atomic<int> next{0};
    const bool marked = buildThreadMark;
    auto drain = [&] {
        buildThreadMark = marked;
        for (int i = next++; i < count; i = next++) body(i);
    };
    std::vector<std::thread> helpers;
    // The caller drains too, hence the minus one: 8 threads for 3 items start 2 helpers, and a
    // count of 0 starts none.
    const int extra = std::clamp(std::min(threads, count) - 1, 0, 63);
    for (int t = 0; t < extra; t++) helpers.emplace_back(drain);
    drain();
    for (std::thread &h : helpers) h.join();
}

int buildThreadCount() { return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 8); }

std::thread startBuildThread(std::function<void()> work) {
    return std::thread([work = std::move(work)] {
        buildThreadMark = true;
        work();
    });
}

bool onBuildThread() { return buildThreadMark; }

void uploadWorldMesh(Mesh &m) {
    if (m.vertexCount > 0 && m.vaoId == 0 && !buildThreadMark) UploadMesh(&m, false);
}

Mesh worldMesh(const MeshBuilder &b) {
    Mesh m = b.arrays();
    uploadWorldMesh(m);
    return m;
}
