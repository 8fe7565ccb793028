// Test helpers for drawing tests: a small real window with a GL 3.3 context per test, render
// targets built from rlgl calls, and pixel read-back in top-down coordinates.
#ifndef TESTS_SUPPORT_GL_WINDOW_H
#define TESTS_SUPPORT_GL_WINDOW_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL2/SDL.h>

#include "raylib.h"
#include "rlgl.h"

namespace testsupport {

// Drawing tests use the X server when there is one (the game's path), else SDL's offscreen EGL.
inline void chooseVideoDriver() {
    if (std::getenv("DISPLAY") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// A render target of RGBA8 colour and a depth renderbuffer, made from rlgl calls only.
inline RenderTexture2D makeTarget(int width, int height) {
    RenderTexture2D t = {};
    t.id = rlLoadFramebuffer();
    t.texture = {rlLoadTexture(nullptr, width, height, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), width, height, 1,
                 PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    t.depth = {rlLoadTextureDepth(width, height, true), width, height, 1, 19};
    rlFramebufferAttach(t.id, t.texture.id, RL_ATTACHMENT_COLOR_CHANNEL0, RL_ATTACHMENT_TEXTURE2D, 0);
    rlFramebufferAttach(t.id, t.depth.id, RL_ATTACHMENT_DEPTH, RL_ATTACHMENT_RENDERBUFFER, 0);
    return t;
}

inline void freeTarget(RenderTexture2D t) {
    rlUnloadFramebuffer(t.id);
    rlUnloadTexture(t.texture.id);
}

// RGBA8 pixels of a texture; texel(x, y) counts y from the top of what was drawn with raylib's
// y-down projection (render textures are stored upside down).
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Color texel(int x, int y) const {
        const unsigned char *p = &rgba[((size_t)(height - 1 - y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline Pixels readTexture(const Texture2D &t) {
    Pixels px;
    px.width = t.width;
    px.height = t.height;
    void *data = rlReadTexturePixels(t.id, t.width, t.height, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    px.rgba.assign((unsigned char *)data, (unsigned char *)data + (size_t)t.width * t.height * 4);
    std::free(data);
    return px;
}

// EXPECT_TRUE(colorNear(actual, expected)) reports both colours on failure.
inline ::testing::AssertionResult colorNear(Color actual, Color expected, int tolerance = 2) {
    const bool ok = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                    std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << (int)actual.r << ", " << (int)actual.g << ", " << (int)actual.b
                                         << ", " << (int)actual.a << "), expected (" << (int)expected.r << ", "
                                         << (int)expected.g << ", " << (int)expected.b << ", " << (int)expected.a
                                         << ") within " << tolerance;
}

// One window per test: opened in SetUp, closed in TearDown.
class GlWindowTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 160, HEIGHT = 120;
    void SetUp() override {
        chooseVideoDriver();
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(WIDTH, HEIGHT, "test");
        ASSERT_TRUE(IsWindowReady());
    }
    void TearDown() override { CloseWindow(); }
};

// Immediate-mode quad in pixel coordinates with texture coordinates 0..1.
inline void quad(float x, float y, float w, float h, Color c, unsigned int texture = 0) {
    rlSetTexture(texture);
    rlBegin(RL_QUADS);
    rlColor4ub(c.r, c.g, c.b, c.a);
    rlTexCoord2f(0, 0);
    rlVertex2f(x, y);
    rlTexCoord2f(0, 1);
    rlVertex2f(x, y + h);
    rlTexCoord2f(1, 1);
    rlVertex2f(x + w, y + h);
    rlTexCoord2f(1, 0);
    rlVertex2f(x + w, y);
    rlEnd();
    rlSetTexture(0);
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_GL_WINDOW_H
