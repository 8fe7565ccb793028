// Render batch throughput: quads pushed through rlgl into a render target per second, and the
// draw calls one frame of them costs. Run under a display (Xvfb is fine).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "raylib.h"
#include "rlgl.h"

namespace {

struct Target {
    RenderTexture2D rt = {};
    unsigned int textures[2] = {};
};

Target &target() {
    static Target t = [] {
        Target t;
        if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(320, 240, "bench");
        t.rt.id = rlLoadFramebuffer();
        t.rt.texture = {rlLoadTexture(nullptr, 512, 512, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), 512, 512, 1, 7};
        rlFramebufferAttach(t.rt.id, t.rt.texture.id, RL_ATTACHMENT_COLOR_CHANNEL0, RL_ATTACHMENT_TEXTURE2D, 0);
        const unsigned char white[4] = {255, 255, 255, 255}, grey[4] = {128, 128, 128, 255};
        t.textures[0] = rlLoadTexture(white, 1, 1, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
        t.textures[1] = rlLoadTexture(grey, 1, 1, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
        return t;
    }();
    return t;
}

void quad(float x, float y, unsigned int texture) {
    rlSetTexture(texture);
    rlBegin(RL_QUADS);
    rlColor4ub(200, 100, 50, 255);
    rlTexCoord2f(0, 0);
    rlVertex2f(x, y);
    rlTexCoord2f(0, 1);
    rlVertex2f(x, y + 4);
    rlTexCoord2f(1, 1);
    rlVertex2f(x + 4, y + 4);
    rlTexCoord2f(1, 0);
    rlVertex2f(x + 4, y);
    rlEnd();
    rlSetTexture(0);
}

// textureRun: how many quads share a texture before it changes.
void drawQuads(benchmark::State &state, int textureRun) {
    Target &t = target();
    const int count = (int)state.range(0);
    unsigned long long calls = 0;
    for (auto _ : state) {
        BeginTextureMode(t.rt);
        const unsigned long long before = rlGetDrawCallCount();
        for (int i = 0; i < count; i++)
            quad((float)(i % 500), (float)((i / 500) % 500), t.textures[(i / textureRun) % 2]);
        EndTextureMode();
        calls += rlGetDrawCallCount() - before;
    }
    MemFree(rlReadScreenPixels(1, 1));  // wait for the GPU once, outside the timing loop
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["drawCalls"] = benchmark::Counter((double)calls / (double)state.iterations());
}

void BM_BatchQuadsOneTexture(benchmark::State &state) { drawQuads(state, 1 << 30); }
void BM_BatchQuadsTextureEvery16(benchmark::State &state) { drawQuads(state, 16); }

BENCHMARK(BM_BatchQuadsOneTexture)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_BatchQuadsTextureEvery16)->Arg(1000)->Arg(10000);

}  // namespace
