// The post chain: the speed blur's onset and limits, and the bloom passes run only with bloom on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/main.h"
#include "data/settings.h"
#include "flight/dynamics.h"
#include "render/frame.h"
#include "render/post.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "support/gl_window.h"
#include "world/environment.h"
#include "world/textures.h"

namespace {

TEST(FramePost, SpeedBlurStartsAbove380KmhAndOnlyInLiveFlight) {
    struct Case {
        const char *what;
        float kmh;
        bool flight, post, crashed, pause, afterburner;
        float blur;
    } cases[] = {
        {"cruise", 300, true, true, false, false, false, 0},
        {"onset", 380, true, true, false, false, false, 0},
        {"fast", 630, true, true, false, false, false, 0.5f},
        {"limit", 1400, true, true, false, false, false, 0.8f},
        {"afterburner on top", 630, true, true, false, false, true, 0.85f},
        {"afterburner at the limit", 1400, true, true, false, false, true, 1.15f},
        {"menu", 1000, false, true, false, false, false, 0},
        {"post off", 1000, true, false, false, false, false, 0},
        {"crashed", 1000, true, true, true, false, true, 0},
        {"paused", 1000, true, true, false, true, true, 0},
    };
    for (const Case &c : cases) {
        P = PlayerState{};
        P.vel = {0, 0, -c.kmh / 3.6f};
        P.crashed = c.crashed;
        P.afterburner = c.afterburner;
        S.post = c.post;
        paused = c.pause;
        EXPECT_NEAR(speedBlurAmount(c.flight), c.blur, 1e-4f) << c.what;
    }
    paused = false;
}

class PostChain : public ::testing::Test {
protected:
    static constexpr int SIZE = 64;
    static void SetUpTestSuite() {
        testsupport::chooseVideoDriver();
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(SIZE, SIZE, "post chain");
        // Targets an earlier test's window made died with its context: forget them, never free them.
        sceneRT = brightRT = blurA = blurB = shadowRT = {};
        postW = postH = shadowRes = 0;
        shadowReady = false;
        buildTextures();
        loadShaders();
    }
    static void TearDownTestSuite() { CloseWindow(); }
    void SetUp() override {
        S.tod = 1;
        S.weather = 0;
        S.post = true;
        computeEnv();
        P = PlayerState{};
        ensurePostTargets(SIZE, SIZE);
    }
    static void fill(const RenderTexture &rt, Color c) {
        BeginTextureMode(rt);
        ClearBackground(c);
        EndTextureMode();
    }
    // The chain's composite into the window, as in the game; the window's middle pixel.
    static Color run() {
        BeginDrawing();
        postProcess(false);
        rlDrawRenderBatchActive();
        unsigned char *px = rlReadScreenPixels(SIZE, SIZE);
        const unsigned char *p = px + ((SIZE / 2) * SIZE + SIZE / 2) * 4;
        const Color c = {p[0], p[1], p[2], p[3]};
        std::free(px);
        EndDrawing();
        return c;
    }
    static Color middle(const RenderTexture &rt) {
        return testsupport::readTexture(rt.texture).texel(rt.texture.width / 2, rt.texture.height / 2);
    }
};

TEST_F(PostChain, BloomOffLeavesTheBlurTargetsAloneAndAddsNothing) {
    fill(sceneRT, {128, 128, 128, 255});
    fill(blurB, {255, 0, 0, 255});  // a stale bloom picture the composite must not add
    S.bloom = false;
    const Color c = run();
    EXPECT_TRUE(testsupport::colorNear(middle(blurB), {255, 0, 0, 255})) << "blur target redrawn with bloom off";
    EXPECT_LE(std::abs(c.r - c.g), 6) << "bloom added with bloom off: " << (int)c.r << ", " << (int)c.g;
    EXPECT_NEAR(c.g, 128, 20);
}

TEST_F(PostChain, BloomOnRedrawsTheBlurAndBrightensOnlyPastTheThreshold) {
    S.bloom = true;
    fill(blurB, {255, 0, 0, 255});
    fill(sceneRT, {128, 128, 128, 255});  // below the day threshold 0.86: no bloom at all
    const Color dim = run();
    EXPECT_TRUE(testsupport::colorNear(middle(blurB), {0, 0, 0, 255}, 3)) << "the blur chain was not redrawn";
    EXPECT_NEAR(dim.g, 128, 20);

    // Far past the threshold: luminance 0.98 keeps smoothstep(0.86, 1.11, 0.98) = 0.47 of the
    // colour, and a blur of an even field is the field itself.
    fill(sceneRT, {250, 60, 60, 255});
    run();
    const Color blurred = middle(blurB);
    EXPECT_NEAR(blurred.r, 117, 8);
    EXPECT_NEAR(blurred.g, 28, 5);
    // Without the grade the composite adds 0.55 of it by day: green 60 + 15.
    S.post = false;
    S.bloom = false;
    const Color plain = run();
    S.bloom = true;
    const Color bloomed = run();
    EXPECT_NEAR(plain.g, 60, 3);
    EXPECT_NEAR(bloomed.g, 75, 4);
}

}  // namespace
