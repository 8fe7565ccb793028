// Start-up cost of the painted textures: the whole buildTextures (painting and upload) and each
// picture on its own. Goal: buildWorld and buildTextures together under 1.0 s on one core.
#include <benchmark/benchmark.h>

#include "world/terrain.h"
#include "world/textures.h"

namespace {

void openWindowOnce() {
    static bool open = false;
    if (open) return;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "bench");
    fillHeightCache();
    open = true;
}

void BM_BuildTextures(benchmark::State &state) {
    openWindowOnce();
    for (auto _ : state) {
        buildTextures();
        state.PauseTiming();
        for (Texture2D t : {glowTex, depthTex, runwayTex, mapTex}) UnloadTexture(t);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTextures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

template <Image (*paint)()> void BM_Paint(benchmark::State &state) {
    openWindowOnce();
    for (auto _ : state) {
        Image img = paint();
        benchmark::DoNotOptimize(img.data);
        UnloadImage(img);
    }
}
BENCHMARK(BM_Paint<glowImage>)->Name("BM_GlowImage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint<depthImage>)->Name("BM_DepthImage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint<runwayImage>)->Name("BM_RunwayImage")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint<mapImage>)->Name("BM_MapImage")->Unit(benchmark::kMillisecond);

}  // namespace
