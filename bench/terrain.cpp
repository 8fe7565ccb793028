/*
 * Times the cached height lookup, the direct height function and the filling of the cache. Both
 * lookups walk the same 4096 points.
 */
#include <benchmark/benchmark.h>

#include "world/terrain.h"

// Query points spread over the square, stepping irregularly so no two share a cell pattern.
static float coord(int i) { return -5900 + float((i * 7919) % 11800) + 0.37f * float(i % 13); }

static void BM_groundHeight(benchmark::State &state) {
    // Filled before the loop, so only lookups are timed.
    fillHeightCache();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(groundHeight(coord(i), coord(i + 5003)));
        // Wrapping at 4096 keeps the product in coord near 72 million at most, within int.
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_groundHeight);

static void BM_rawHeight(benchmark::State &state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rawHeight(coord(i), coord(i + 5003)));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_rawHeight);

static void BM_fillHeightCache(benchmark::State &state) {
    for (auto _ : state) {
        fillHeightCache();
        benchmark::DoNotOptimize(H.data());
    }
}
BENCHMARK(BM_fillHeightCache)->Unit(benchmark::kMillisecond);
