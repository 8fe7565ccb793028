// Start-up cost of the city: the whole buildCity (streets, superblocks, landmarks, mesh upload),
// and the collision query every aircraft, bullet, bomb and pedestrian makes.
// Goal: buildCity under 0.5 s on one core; a cityHit query well under a microsecond.
#include <benchmark/benchmark.h>

#include "world/city.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

void openWindowOnce() {
    static bool open = false;
    if (open) return;
    SetTraceLogLevel(LOG_ERROR);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "bench");
    fillHeightCache();
    terrainChunks.assign(64, Chunk{});
    open = true;
}

void BM_BuildCity(benchmark::State &state) {
    openWindowOnce();
    for (auto _ : state) buildCity();
    state.counters["boxes"] = double(cityBoxes.size());
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Queries along a line across the city centre at rooftop height, most of them near buildings.
void BM_CityHit(benchmark::State &state) {
    openWindowOnce();
    if (cityBoxes.empty()) buildCity();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const float x = -2000 + float(i % 4000), z = 2000 + float((i * 7) % 3000);
        hits += cityHit({x, groundHeight(x, z) + 4, z}, 1.2f) != nullptr;
        i++;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_CityHit);

}  // namespace
