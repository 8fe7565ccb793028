// One frame of the 3-D scene at quality 2 (shadows, bloom and post on) from 300 m over the city,
// 1280 × 760: the shadow pass, the scene and the post chain as the driver calls them.
// Goals: under 300 draw calls per frame; the submission itself a small part of a 16 ms frame
// (on a GPU; Mesa's software renderer rasterises on the CPU, so there it is the whole frame).
#include <benchmark/benchmark.h>

#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "render/frame.h"
#include "render/models.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "world/environment.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

void startOnce() {
    static bool started = false;
    if (started) return;
    SetTraceLogLevel(LOG_ERROR);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(1280, 760, "bench");
    S.quality = 2;
    S.shadows = S.bloom = S.post = true;
    buildWorld();
    buildTextures();
    loadShaders();
    buildModels();
    loadCustomModels();
    buildClouds();
    computeEnv();
    resetPlayer(true);
    started = true;
}

void overTheCity(int tod) {
    S.tod = tod;
    computeEnv();
    cam.position = {600, 300, 1200};
    cam.target = {0, 40, 3500};
    cam.up = {0, 1, 0};
    cam.fovy = 60;
    cam.projection = CAMERA_PERSPECTIVE;
}

Color fogClear() { return ColorFromNormalized({E.fogColor.x, E.fogColor.y, E.fogColor.z, 1}); }

// Submission only: the frame's calls end with the batch flushed, without waiting for the GPU.
void frameSubmission(benchmark::State &state, int tod) {
    startOnce();
    overTheCity(tod);
    float t = 0;
    unsigned long long calls = 0;
    for (auto _ : state) {
        BeginDrawing();
        const unsigned long long before = rlGetDrawCallCount();
        shadowPass(t, false);
        drawScene(t, false, fogClear());
        rlDrawRenderBatchActive();
        calls = rlGetDrawCallCount() - before;
        state.PauseTiming();
        EndDrawing();  // the swap waits for the rasteriser; not part of the submission
        state.ResumeTiming();
        t += 1.0f / 60;
    }
    state.counters["drawCalls"] = (double)calls;
}

void BM_FrameSubmissionDay(benchmark::State &state) { frameSubmission(state, 1); }
void BM_FrameSubmissionNight(benchmark::State &state) { frameSubmission(state, 3); }
BENCHMARK(BM_FrameSubmissionDay)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FrameSubmissionNight)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The whole frame including the swap: on the software renderer this is the frame rate.
void BM_FrameWithSwap(benchmark::State &state) {
    startOnce();
    overTheCity(1);
    float t = 0;
    for (auto _ : state) {
        BeginDrawing();
        shadowPass(t, false);
        drawScene(t, false, fogClear());
        EndDrawing();
        t += 1.0f / 60;
    }
}
BENCHMARK(BM_FrameWithSwap)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
