// One UI-like frame into a render texture: 500 rectangles and 200 text lines in one TrueType
// font (Latin + Cyrillic, as the game's UI fonts). Reports draw calls per frame next to the CPU
// time. "Grouped" draws all rectangles, then all text; "interleaved" alternates a panel and its
// text as immediate-mode widgets do, which switches between the shapes and the font texture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "raylib.h"
#include "rlgl.h"

namespace {

constexpr int W = 1280, H = 760;
constexpr int RECTANGLES = 500, LINES = 200;
constexpr const char *FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Scene {
    bool ready = false;
    Font font = {};
    RenderTexture2D target = {};
};

Scene &scene() {
    static Scene s;
    if (s.ready) return s;
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(320, 200, "platform2d_ui");
    std::vector<int> cps;
    for (int c = 32; c <= 126; c++) cps.push_back(c);
    for (int c = 0x400; c <= 0x45F; c++) cps.push_back(c);
    s.font = LoadFontEx(FONT_FILE, 40, cps.data(), (int)cps.size());
    GenTextureMipmaps(&s.font.texture);
    SetTextureFilter(s.font.texture, TEXTURE_FILTER_TRILINEAR);
    s.target = LoadRenderTexture(W, H);
    s.ready = true;
    return s;
}

void rectangle(int i) {
    const float x = (float)((i * 37) % (W - 60)), y = (float)((i * 53) % (H - 30));
    if (i % 3 == 0) DrawRectangleRounded({x, y, 60, 24}, 0.25f, 8, Color{10, 18, 28, 160});
    else DrawRectangle((int)x, (int)y, 40, 18, Color{255, 213, 74, 200});
}

void textLine(const Font &font, int i) {
    const char *line = TextFormat("Скорость %d км/ч — высота %d м", 100 + i, 2 * i);
    DrawTextEx(font, line, {(float)((i * 29) % 900), (float)((i * 17) % (H - 20))}, 16 + (float)(i % 3) * 4, 0.5f,
               WHITE);
}

template <bool INTERLEAVED> void frame(benchmark::State &state) {
    Scene &s = scene();
    unsigned long long calls = 0;
    for (auto _ : state) {
        const unsigned long long before = rlGetDrawCallCount();
        BeginTextureMode(s.target);
        ClearBackground(BLANK);
        if (INTERLEAVED) {
            for (int i = 0; i < RECTANGLES; i++) {
                rectangle(i);
                if (i < LINES) textLine(s.font, i);
            }
        } else {
            for (int i = 0; i < RECTANGLES; i++) rectangle(i);
            for (int i = 0; i < LINES; i++) textLine(s.font, i);
        }
        EndTextureMode();
        calls = rlGetDrawCallCount() - before;
    }
    state.counters["draw_calls"] = (double)calls;
}

void BM_UiFrameGrouped(benchmark::State &state) { frame<false>(state); }
void BM_UiFrameInterleaved(benchmark::State &state) { frame<true>(state); }

// The CPU side alone: the same frame into a 16 x 16 target, where the GPU (llvmpipe on the test
// machines, itself CPU time) clips nearly everything away.
void BM_UiFrameTinyTarget(benchmark::State &state) {
    Scene &s = scene();
    RenderTexture2D tiny = LoadRenderTexture(16, 16);
    for (auto _ : state) {
        BeginTextureMode(tiny);
        for (int i = 0; i < RECTANGLES; i++) rectangle(i);
        for (int i = 0; i < LINES; i++) textLine(s.font, i);
        EndTextureMode();
    }
    UnloadRenderTexture(tiny);
}

}  // namespace

BENCHMARK(BM_UiFrameGrouped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrameInterleaved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrameTinyTarget)->Unit(benchmark::kMicrosecond);
