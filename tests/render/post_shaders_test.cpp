// The three post-processing programs applied to flat colour sources.
#include <gtest/gtest.h>

#include "render/shaders.h"
#include "world/textures.h"

namespace {

// Runs the bright pass, the blur and the composite over sources of a single colour, so that the
// one pixel read from the middle of the target stands for the whole result. The suite opens a
// hidden window and builds textures, programs and the shared target once. A test makes its sources
// with flat(), hands pass() a setup that fills in the uniforms, and compares the returned pixel
// through expectNear().
constexpr int N = 16;

class PostShaders : public ::testing::Test {
protected:
    // The window brings the GL context that the textures, programs and target need, so it comes
    // first. The hidden flag has to be set before InitWindow to take effect.
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "post shaders");
        buildTextures();
        loadShaders();
        useCompositeProgram(COMP_ALL);  // every composite step compiled in
        target = LoadRenderTexture(N, N);
    }
    static void TearDownTestSuite() {
        // The target is a GL object and must be freed while the window's context still exists.
        UnloadRenderTexture(target);
        CloseWindow();
    }
    static RenderTexture target;
};
RenderTexture PostShaders::target;

// The caller owns the returned texture and must unload it. The image in main memory can go as soon
// as it is uploaded.
Texture2D flat(Color c) {
    Image img = GenImageColor(N, N, c);
    Texture2D t = LoadTextureFromImage(img);
    UnloadImage(img);
    return t;
}

void f1(Shader s, int loc, float v) { SetShaderValue(s, loc, &v, SHADER_UNIFORM_FLOAT); }
void f2(Shader s, int loc, float x, float y) {
    float v[2] = {x, y};
    SetShaderValue(s, loc, v, SHADER_UNIFORM_VEC2);
}
void f3(Shader s, int loc, float x, float y, float z) {
    float v[3] = {x, y, z};
    SetShaderValue(s, loc, v, SHADER_UNIFORM_VEC3);
}

// Draws the source through the shader over the whole target and returns its middle pixel.
template <typename Setup> Color pass(RenderTexture &rt, Shader s, Texture2D source, Setup setup) {
    BeginTextureMode(rt);
    // Magenta matches none of the expected colours, so a draw that misses the middle pixel fails
    // the test.
    ClearBackground(Color{255, 0, 255, 255});
    BeginShaderMode(s);
    // The setup runs inside the shader mode because switching shaders flushes raylib's batch,
    // which would drop a texture uniform set earlier.
    setup();
    DrawTexture(source, 0, 0, WHITE);
    EndShaderMode();
    EndTextureMode();
    Image img = LoadImageFromTexture(rt.texture);
    // Index 8 * 16 + 8 = 136. The cast relies on the render texture having four 8-bit channels.
    Color c = static_cast<const Color *>(img.data)[(N / 2) * N + N / 2];
    UnloadImage(img);
    return c;
}

void expectNear(Color got, int r, int g, int b, int tol, const char *what) {
    EXPECT_NEAR(got.r, r, tol) << what;
    EXPECT_NEAR(got.g, g, tol) << what;
    EXPECT_NEAR(got.b, b, tol) << what;
    EXPECT_EQ(got.a, 255) << what;
}

TEST_F(PostShaders, BrightPassKeepsOnlyWhatPassesTheThreshold) {
    Texture2D bright = flat(Color{255, 128, 51, 255}), dim = flat(Color{128, 128, 128, 255});
    // Returns a setup that holds its own copy of t, since pass() runs it after this call has
    // returned.
    auto threshold = [](float t) { return [t] { f1(brightShader, locThreshold, t); }; };
    // Brightest channel 1.0 against 0.86: smoothstep gives 0.59 of the colour.
    expectNear(pass(target, brightShader, bright, threshold(0.86f)), 150, 75, 30, 3, "above the threshold");
    expectNear(pass(target, brightShader, bright, threshold(0.74f)), 255, 128, 51, 3, "well above a night threshold");
    // The dim source's brightest channel is 128 / 255 = 0.50, under the 0.86 threshold, so nothing
    // is left of it.
    expectNear(pass(target, brightShader, dim, threshold(0.86f)), 0, 0, 0, 1, "below the threshold");
    UnloadTexture(bright);
    UnloadTexture(dim);
}

// A blur whose weights add up to one leaves equal neighbours as they are; any other sum would
// shift the colour. The step of 1 / N is one texel along the chosen axis.
TEST_F(PostShaders, BlurKeepsAFlatImageFlatInBothDirections) {
    Texture2D src = flat(Color{77, 153, 230, 255});
    expectNear(pass(target, blurShader, src, [] { f2(blurShader, locDir, 1.0f / N, 0); }), 77, 153, 230, 2, "along x");
    expectNear(pass(target, blurShader, src, [] { f2(blurShader, locDir, 0, 1.0f / N); }), 77, 153, 230, 2, "along y");
    UnloadTexture(src);
}

// Meant to be called from a setup, as it binds a texture uniform. One value switches FXAA and the
// grade together, while saturation and contrast are the same in each call.
void composite(float bloom, float fxaaAndGrade, Vector3 tint, Texture2D bloomTex) {
    f2(compositeShader, locRcp, 1.0f / N, 1.0f / N);
    f1(compositeShader, locBloom, bloom);
    f1(compositeShader, locFxaa, fxaaAndGrade);
    f1(compositeShader, locGrade, fxaaAndGrade);
    f1(compositeShader, locSpeedBlur, 0);
    f3(compositeShader, locTint, tint.x, tint.y, tint.z);
    f1(compositeShader, locSat, 1.12f);
    f1(compositeShader, locContrast, 1.06f);
    SetShaderValueTexture(compositeShader, locBloomTex, bloomTex);
}

TEST_F(PostShaders, CompositePassesThroughAddsBloomAndGrades) {
    Texture2D scene = flat(Color{64, 128, 191, 255}), grey = flat(Color{128, 128, 128, 255});
    Texture2D glow = flat(Color{26, 26, 26, 255}), none = flat(Color{0, 0, 0, 255});
    expectNear(pass(target, compositeShader, scene,
                    [&] {
                        composite(0, 0, {1, 1, 1}, none);
                    }),
               64, 128, 191, 1, "plain: the scene unchanged but for the dither");
    // Bloom is added per channel: 64 + 26 = 90, 128 + 26 = 154, 191 + 26 = 217. At half strength
    // below it adds 13, giving 77, 141 and 204.
    expectNear(pass(target, compositeShader, scene,
                    [&] {
                        composite(1, 0, {1, 1, 1}, glow);
                    }),
               90, 154, 217, 2, "bloom added");
    expectNear(pass(target, compositeShader, scene,
                    [&] {
                        composite(0.5f, 0, {1, 1, 1}, glow);
                    }),
               77, 141, 204, 2, "half-strength bloom");
    // Mid grey survives saturation and contrast (both pivot on it); the night tint then shifts it blue.
    expectNear(pass(target, compositeShader, grey,
                    [&] {
                        composite(0, 1, {0.92f, 0.97f, 1.08f}, none);
                    }),
               118, 124, 138, 2, "graded at night");
    expectNear(pass(target, compositeShader, grey,
                    [&] {
                        composite(0, 1, {1, 1, 1}, none);
                    }),
               128, 128, 128, 2, "graded by day");
    for (Texture2D t : {scene, grey, glow, none}) UnloadTexture(t);
}

}  // namespace
