// Window, frame timing and the small rcore services: sizes and resizing, window flags, the frame
// clock, random values, logging and memory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <set>
#include <string>

#include "support/gl_window.h"

using namespace testsupport;

namespace {

class Window : public GlWindowTest {};

// An empty frame. EndDrawing also polls events and keeps the frame rate, so tests call this to let
// SDL events arrive.
void frame() {
    BeginDrawing();
    EndDrawing();
}

TEST_F(Window, SizesFollowTheWindowAndItsResizing) {
    EXPECT_EQ(GetScreenWidth(), WIDTH);
    EXPECT_EQ(GetScreenHeight(), HEIGHT);
    EXPECT_EQ(GetRenderWidth(), WIDTH);
    EXPECT_EQ(GetRenderHeight(), HEIGHT);
    EXPECT_EQ(rlGetFramebufferWidth(), WIDTH);
    frame();
    // Opening the window must not itself count as a resize.
    EXPECT_FALSE(IsWindowResized());
    SetWindowSize(200, 90);
    bool resized = IsWindowResized();
    // The new size may take some frames to arrive. The loop stops at the first report, since the
    // flag lasts a single frame and another call to frame() would clear it.
    for (int i = 0; i < 50 && !resized; i++) {
        frame();
        resized = IsWindowResized();
    }
    EXPECT_EQ(GetScreenWidth(), 200);
    EXPECT_EQ(GetScreenHeight(), 90);
    EXPECT_TRUE(resized);
    EXPECT_EQ(rlGetFramebufferWidth(), 200);
    EXPECT_EQ(rlGetFramebufferHeight(), 90);
    for (int i = 0; i < 5; i++) frame();
    EXPECT_FALSE(IsWindowResized()) << "a resize is reported for one frame";

    // The 2D projection and viewport cover the new size: a quad drawn at the new bottom edge
    // lands there. (It stays left of the old width: Mesa's software rasteriser under Xvfb does not
    // always grow its back buffer after a resize, which no call of ours can correct.)
    BeginDrawing();
    ClearBackground(BLACK);
    quad(140, 80, 10, 10, WHITE);
    rlDrawRenderBatchActive();
    unsigned char *px = rlReadScreenPixels(200, 90);
    EndDrawing();
    // Row 85, column 145 lies in the quad, which spans rows 80 to 89; row 75 is just above it.
    EXPECT_EQ(px[(85 * 200 + 145) * 4], 255);
    EXPECT_EQ(px[(75 * 200 + 145) * 4], 0);
    EXPECT_EQ(px[(5 * 200 + 5) * 4], 0);
    MemFree(px);
    // Maps pixels to clip space, where the edges are at -1 and 1. For a width of 200, m0 is 2 /
    // 200 and m12 is -1, so x = 200 gives 2 - 1 = 1; y runs the other way, from 1 at the top to
    // -1.
    const Matrix proj = rlGetMatrixProjection();
    EXPECT_NEAR(proj.m0 * 200 + proj.m12, 1.0f, 1e-5);  // x = 200 is the right edge
    EXPECT_NEAR(proj.m5 * 90 + proj.m13, -1.0f, 1e-5);  // y = 90 is the bottom edge
}

TEST_F(Window, ResizeEventUpdatesTheFramebufferSize) {
    // What a user's drag produces: SDL reports the new size.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 120, 100);
    bool resized = false;
    // The resize bypasses SetWindowSize, so the new size can be learnt only from the event. The
    // flag is collected with |= because it is gone again a frame later.
    for (int i = 0; i < 50 && GetScreenWidth() != 120; i++) {
        frame();
        resized |= IsWindowResized();
    }
    EXPECT_TRUE(resized);
    EXPECT_EQ(GetScreenWidth(), 120);
    EXPECT_EQ(GetScreenHeight(), 100);
    EXPECT_EQ(rlGetFramebufferHeight(), 100);
}

TEST_F(Window, TitleAcceptsUtf8) {
    // Eight Cyrillic letters of two bytes each. SDL works with UTF-8 titles, so the bytes must
    // come back unchanged.
    SetWindowTitle("\xD0\x9E\xD1\x80\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB4\xD0\xB0\xD1\x80");  // Орлиндар
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "Орлиндар");
}

TEST_F(Window, MinimumSizeIsPassedOn) {
    SetWindowMinSize(100, 80);
    int w = 0, h = 0;
    // Asks SDL itself; w and h start at 0, so a limit that was not passed on fails the checks.
    SDL_GetWindowMinimumSize(SDL_GL_GetCurrentWindow(), &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
}

// SDL enlarges a window that is below a newly set minimum. The limit therefore has to be held back
// while the window is smaller than 300 by 200 and passed on once it has grown to 320 by 240.
TEST_F(Window, MinimumSizeDoesNotGrowASmallerWindow) {
    // A run with a fixed small size keeps it, as under raylib without a window manager.
    SetWindowMinSize(300, 200);
    for (int i = 0; i < 5; i++) frame();
    EXPECT_EQ(GetScreenWidth(), WIDTH);
    EXPECT_EQ(GetScreenHeight(), HEIGHT);
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    EXPECT_EQ(w, WIDTH);
    // Once the window is big enough the limit holds.
    SetWindowSize(320, 240);
    // Gives the resize time to arrive and the held-back limit time to be applied.
    for (int i = 0; i < 5; i++) frame();
    SDL_GetWindowMinimumSize(SDL_GL_GetCurrentWindow(), &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST_F(Window, BorderlessToggleSwitchesDesktopFullscreenBothWays) {
    SDL_Window *win = SDL_GL_GetCurrentWindow();
    EXPECT_FALSE(IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE));
    ToggleBorderlessWindowed();
    EXPECT_TRUE(IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE));
    EXPECT_TRUE(SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    for (int i = 0; i < 5; i++) frame();
    ToggleBorderlessWindowed();
    EXPECT_FALSE(IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE));
    // In SDL2 this constant includes the plain fullscreen bit, so a zero result means that neither
    // kind of fullscreen is left.
    EXPECT_FALSE(SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(Window, IconTakesRgbaImagesOnly) {
    // Sized for four bytes a pixel, 1024 in all; the RGB image below needs 768, so the same buffer
    // serves both.
    unsigned char px[16 * 16 * 4];
    std::memset(px, 200, sizeof px);
    SetTraceLogLevel(LOG_WARNING);
    // Each call is captured separately, so the warning can be tied to the RGB image and silence to
    // the RGBA one.
    testing::internal::CaptureStderr();
    SetWindowIcon(Image{px, 16, 16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8});
    const std::string rgbaLog = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    SetWindowIcon(Image{px, 16, 16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8});
    const std::string rgbLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rgbaLog, "");
    EXPECT_NE(rgbLog.find("WARNING: WINDOW:"), std::string::npos) << rgbLog;
}

TEST_F(Window, ClosedWindowAsksToClose) {
    EXPECT_FALSE(WindowShouldClose());
    // Stands in for a click on the close button. The window id ties the event to this window, and
    // the next frame's poll picks it up.
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(Window, TargetFpsPacesTheFrame) {
    SetTargetFPS(20);
    // Gives the pacing a frame to count from, so the setup before it stays out of the measurement.
    frame();
    // Five paced frames span at least four periods, whatever the event poll before them cost.
    const double start = GetTime();
    for (int i = 0; i < 5; i++) frame();
    const double elapsed = GetTime() - start;
    EXPECT_GE(elapsed, 4 * 0.05);
    EXPECT_GE(GetFrameTime(), 0.049f);
    EXPECT_LE(GetFPS(), 21);
    // Lifts the limit again, so that later tests do not run at 20 frames a second.
    SetTargetFPS(0);
}

TEST_F(Window, TimeCountsFromInitWindow) {
    const double t0 = GetTime();
    EXPECT_GE(t0, 0.0);
    // Fails if the time were counted from an epoch or from the start of a machine that has been up
    // for a while.
    EXPECT_LT(t0, 5.0);
    SDL_Delay(30);
    // One millisecond of slack for the rounding of timers.
    EXPECT_GE(GetTime() - t0, 0.029);
}

// Uses no fixture because the flags must be set before InitWindow, so the test picks the video
// driver and closes the window itself.
TEST(Flags, MultisampleAndVsyncHintsStillOpenAWindow) {
    chooseVideoDriver();
    SetTraceLogLevel(LOG_ERROR);
    SetConfigFlags(FLAG_MSAA_4X_HINT | FLAG_VSYNC_HINT | FLAG_WINDOW_RESIZABLE);
    InitWindow(64, 48, "flags");
    ASSERT_TRUE(IsWindowReady());
    EXPECT_TRUE(IsWindowState(FLAG_MSAA_4X_HINT));
    EXPECT_TRUE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_RESIZABLE);
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    BeginDrawing();
    ClearBackground(Color{0, 0, 255, 255});
    quad(0, 0, 32, 48, Color{255, 0, 0, 255});
    rlDrawRenderBatchActive();
    unsigned char *px = rlReadScreenPixels(64, 48);  // resolves the multisampled buffer
    EndDrawing();
    // Column 5 is in the red left half, so channel 0 is full; column 50 is in the blue part and is
    // checked on channel 2.
    EXPECT_EQ(px[(10 * 64 + 5) * 4 + 0], 255);
    EXPECT_EQ(px[(10 * 64 + 50) * 4 + 2], 255);
    MemFree(px);
    CloseWindow();
    EXPECT_FALSE(IsWindowReady());
}

TEST(Random, ValuesStayInTheInclusiveRangeAndReachBothEnds) {
    struct Case {
        int min, max;
    };
    // Covers a single value, bounds in reverse order, and a range whose width does not fit in an
    // int.
    const Case cases[] = {{0, 3}, {-5, 5}, {7, 7}, {10, 2}, {-2147483647, 2147483647}};
    SetRandomSeed(1234);
    for (const Case &c : cases) {
        // The bounds are sorted here because {10, 2} has to behave like 2..10.
        const int lo = c.min < c.max ? c.min : c.max, hi = c.min < c.max ? c.max : c.min;
        std::set<int> seen;
        for (int i = 0; i < 2000; i++) {
            const int v = GetRandomValue(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // Both ends are demanded of short ranges only: among the 11 values of -5..5, missing one
        // in 2000 draws is next to impossible. The width is taken as long long because the last
        // case would overflow int.
        if ((long long)hi - lo < 20) { EXPECT_TRUE(seen.count(lo) && seen.count(hi)) << c.min << ".." << c.max; }
    }
}

TEST(Random, SeedRepeatsTheSequence) {
    SetRandomSeed(42);
    int a[16];
    for (int &v : a) v = GetRandomValue(0, 1000000);
    SetRandomSeed(42);
    for (int v : a) EXPECT_EQ(GetRandomValue(0, 1000000), v);
    SetRandomSeed(43);
    int same = 0;
    for (int v : a) same += GetRandomValue(0, 1000000) == v;
    // Two different sequences can still agree by chance, but with a million possible values hardly
    // more than once in 16 draws.
    EXPECT_LT(same, 3);
}

TEST(Log, PrefixesAndLevelFilter) {
    SetTraceLogLevel(LOG_WARNING);
    testing::internal::CaptureStderr();
    TraceLog(LOG_INFO, "hidden %d", 1);
    TraceLog(LOG_WARNING, "FBO: [ID %d] shown", 7);
    TraceLog(LOG_ERROR, "bad");
    // The exact match also shows that the level's prefix and the line end are added by TraceLog,
    // and that the INFO line was dropped.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: FBO: [ID 7] shown\nERROR: bad\n");
    SetTraceLogLevel(LOG_INFO);
    testing::internal::CaptureStderr();
    TraceLog(LOG_INFO, "TEXTURE: ok");
    TraceLog(LOG_DEBUG, "hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "INFO: TEXTURE: ok\n");
    SetTraceLogLevel(LOG_NONE);
    testing::internal::CaptureStderr();
    TraceLog(LOG_ERROR, "hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The level applies to the whole process, so it must not stay at LOG_NONE for later tests.
    SetTraceLogLevel(LOG_WARNING);
}

TEST(Memory, AllocIsZeroedAndReallocKeepsContents) {
    unsigned char *p = (unsigned char *)MemAlloc(64);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; i++) ASSERT_EQ(p[i], 0) << i;
    for (int i = 0; i < 64; i++) p[i] = (unsigned char)i;
    // The block may move, so the old pointer must not be used afterwards. Growing from 64 to 4096
    // bytes has to keep the first 64.
    p = (unsigned char *)MemRealloc(p, 4096);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; i++) EXPECT_EQ(p[i], i);
    MemFree(p);
}

TEST(NoWindow, CallsBeforeInitWindowAreHarmless) {
    // The calls below mean something only while no window is open, so check that first.
    EXPECT_FALSE(IsWindowReady());
    // True without a window, so a loop that runs until the window should close ends at once.
    EXPECT_TRUE(WindowShouldClose());
    SetWindowTitle("x");
    SetWindowSize(10, 10);
    TakeScreenshot("never.png");
    // The file must not exist: with no window there is nothing to capture.
    FILE *f = std::fopen("never.png", "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
}

TEST(NoWindow, GpuLoadersGiveIdZeroAndDrawingIsDropped) {
    const unsigned char px[4] = {1, 2, 3, 4};
    SetTraceLogLevel(LOG_WARNING);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rlLoadTexture(px, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), 0u);
    EXPECT_EQ(rlLoadFramebuffer(), 0u);
    EXPECT_EQ(LoadShaderFromMemory(nullptr, nullptr).id, 0u);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("WARNING: TEXTURE:"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: FBO:"), std::string::npos) << log;
    // Earlier tests may have drawn, so the count is compared with its value now and not with 0.
    const unsigned long long before = rlGetDrawCallCount();
    rlSetTexture(5);
    rlBegin(RL_QUADS);
    // 40000 vertices make 10000 quads, a large load that must vanish without a single draw call.
    for (int i = 0; i < 40000; i++) rlVertex2f(0, 0);
    rlEnd();
    rlSetTexture(0);
    rlDrawRenderBatchActive();
    EXPECT_EQ(rlGetDrawCallCount(), before);
}

}  // namespace
