// Render state through the batch: blend modes, custom shaders with uniforms, and a sampleable
// depth texture written in one pass and read in the next.
#include <gtest/gtest.h>

#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Checks that render state set between draws reaches the right pixels, and that shaders, depth
// textures, pixel formats and mipmaps load as expected. Most tests draw quads into a small target,
// end the pass and compare single texels with values worked out by hand. Because quads wait in the
// batch, a change of blend mode, shader or uniform must not alter those drawn before it, and
// several tests place such a change between two quads. SWAP_FS serves both uniform tests, while
// DEPTH_VIEW_FS turns a depth texture into grey levels for the two-pass helper.
class RenderState : public GlWindowTest {};

const Color DST = {100, 150, 200, 255};
// A half-transparent source over an opaque destination makes formulas that use alpha give other
// results than those that ignore it.
const Color SRC = {200, 100, 50, 128};

// Every call clears a fresh target to DST, so no result depends on the mode tried before. The quad
// covers the whole target, and the pass ends before the texel is read.
Color blendOnce(int mode) {
    RenderTexture2D t = makeTarget(8, 8);
    BeginTextureMode(t);
    ClearBackground(DST);
    BeginBlendMode(mode);
    quad(0, 0, 8, 8, SRC);
    EndBlendMode();
    EndTextureMode();
    const Color c = readTexture(t.texture).texel(4, 4);
    freeTarget(t);
    return c;
}

// Alpha is blended by the same factors as colour. For BLEND_ALPHA, red is 200 * 0.502 + 100 *
// 0.498 = 150 and alpha is 128 * 0.502 + 255 * 0.498 = 191. Results clamp at both ends: red in add
// colours is 300, stored as 255, and green in subtract colours is -50, stored as 0.
TEST_F(RenderState, BlendModesCombineSourceAndDestinationLikeRaylib) {
    struct Case {
        int mode;
        Color expected;
        const char *name;
    };
    // Worked by hand from the factors: alpha 128/255 = 0.502.
    const Case cases[] = {
        {BLEND_ALPHA, {150, 125, 125, 191}, "alpha: s*a + d*(1-a)"},
        {BLEND_ADDITIVE, {200, 200, 225, 255}, "additive: s*a + d"},
        {BLEND_MULTIPLIED, {128, 134, 139, 255}, "multiplied: s*d + d*(1-a)"},
        {BLEND_ADD_COLORS, {255, 250, 250, 255}, "add colours: s + d"},
        {BLEND_SUBTRACT_COLORS, {100, 0, 0, 0}, "subtract colours: s - d"},
        {BLEND_ALPHA_PREMULTIPLY, {250, 175, 150, 255}, "premultiplied: s + d*(1-a)"},
    };
    for (const Case &c : cases) EXPECT_TRUE(colorNear(blendOnce(c.mode), c.expected)) << c.name;
}

TEST_F(RenderState, CustomBlendFactorsApply) {
    // The factors are set first and take effect when blendOnce enters BLEND_CUSTOM.
    rlSetBlendFactors(RL_ONE, RL_ZERO, RL_FUNC_ADD);
    EXPECT_TRUE(colorNear(blendOnce(BLEND_CUSTOM), SRC)) << "one/zero replaces the destination";
    // The custom mode has already been used once here, so factors kept from that use would give
    // SRC again instead of DST.
    rlSetBlendFactors(RL_ZERO, RL_ONE, RL_FUNC_ADD);
    EXPECT_TRUE(colorNear(blendOnce(BLEND_CUSTOM), DST)) << "zero/one keeps it";
}

TEST_F(RenderState, EachBlendModeChangeEndsTheRun) {
    RenderTexture2D t = makeTarget(8, 8);
    BeginTextureMode(t);
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    // All four quads share one texture, so only the blend mode can split them: one normal, two
    // additive, one normal, which makes three runs.
    quad(0, 0, 4, 4, RED);
    BeginBlendMode(BLEND_ADDITIVE);
    quad(0, 0, 4, 4, RED);
    BeginBlendMode(BLEND_ADDITIVE);  // same mode again: no new call
    quad(0, 0, 4, 4, RED);
    EndBlendMode();
    quad(0, 0, 4, 4, RED);
    // Ending the pass sends out the last run, so the counter must not be read before this.
    EndTextureMode();
    EXPECT_EQ(rlGetDrawCallCount() - before, 3u);
    freeTarget(t);
}

// Swapping red and blue shows that this shader ran: a red quad comes out blue. The output depends
// on gain, which keeps the linker from dropping the uniform and its location.
const char *SWAP_FS = "#version 330\n"
                      "in vec2 fragTexCoord;\n"
                      "in vec4 fragColor;\n"
                      "out vec4 finalColor;\n"
                      "uniform vec4 gain;\n"
                      "void main() { finalColor = vec4(fragColor.b, fragColor.g, fragColor.r, 1.0) * gain; }\n";

TEST_F(RenderState, CustomShaderDrawsThroughTheBatchWithItsUniforms) {
    // A null vertex source selects the default vertex shader, which supplies the fragTexCoord and
    // fragColor inputs that SWAP_FS reads.
    Shader sh = LoadShaderFromMemory(nullptr, SWAP_FS);
    ASSERT_TRUE(IsShaderValid(sh));
    const int gainLoc = GetShaderLocation(sh, "gain");
    ASSERT_GE(gainLoc, 0);
    RenderTexture2D t = makeTarget(20, 10);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    BeginShaderMode(sh);
    const float full[4] = {1, 1, 1, 1}, half[4] = {0.5f, 0.5f, 0.5f, 1};
    SetShaderValue(sh, gainLoc, full, SHADER_UNIFORM_VEC4);
    quad(0, 0, 10, 10, Color{255, 0, 0, 255});
    // A new value must not reach the quad that is still waiting in the batch.
    SetShaderValue(sh, gainLoc, half, SHADER_UNIFORM_VEC4);
    // This differs from the first quad only in position and gain. Red 255 moves to blue and is
    // halved to 127.5, read back as 128; had the later gain reached the first quad, that one would
    // read 128 as well.
    quad(10, 0, 10, 10, Color{255, 0, 0, 255});
    EndShaderMode();
    // Overlaps the corner of the first quad, so (0, 0) turns from blue to red only if the default
    // shader is really back.
    quad(0, 0, 2, 2, Color{255, 0, 0, 255});  // default shader again: plain red
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    EXPECT_TRUE(colorNear(px.texel(5, 5), Color{0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(px.texel(15, 5), Color{0, 0, 128, 255}));
    EXPECT_TRUE(colorNear(px.texel(0, 0), Color{255, 0, 0, 255}));
    freeTarget(t);
    UnloadShader(sh);
}

// The program of shapes waiting in the batch is made current to draw them: a uniform set for
// another program straight after must still reach that other one.
TEST_F(RenderState, AUniformSetAfterAnotherProgramsFlushReachesItsOwnProgram) {
    // Two programs built from one source keep separate uniform values but can have equal
    // locations, so a write to the wrong program would raise no error and show only in the pixels.
    Shader a = LoadShaderFromMemory(nullptr, SWAP_FS), b = LoadShaderFromMemory(nullptr, SWAP_FS);
    ASSERT_TRUE(IsShaderValid(a) && IsShaderValid(b));
    const int gainA = GetShaderLocation(a, "gain"), gainB = GetShaderLocation(b, "gain");
    const float full[4] = {1, 1, 1, 1}, half[4] = {0.5f, 0.5f, 0.5f, 1};
    RenderTexture2D t = makeTarget(30, 10);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    // Gives both programs a known gain of 1 before anything is drawn, alternating between them so
    // that each write has to find its own program.
    SetShaderValue(b, gainB, full, SHADER_UNIFORM_VEC4);
    SetShaderValue(a, gainA, full, SHADER_UNIFORM_VEC4);
    SetShaderValue(b, gainB, full, SHADER_UNIFORM_VEC4);
    BeginShaderMode(a);
    quad(0, 0, 10, 10, Color{255, 0, 0, 255});
    // Drawing the waiting quad makes a current. If half then went to a, b would keep its gain of 1
    // and x = 15 would read 255 instead of 128, while x = 25 would read 128 instead of 255.
    SetShaderValue(b, gainB, half, SHADER_UNIFORM_VEC4);  // draws the waiting quad with a first
    EndShaderMode();
    BeginShaderMode(b);
    quad(10, 0, 10, 10, Color{255, 0, 0, 255});
    EndShaderMode();
    BeginShaderMode(a);
    // No uniform is set for a before this quad, so it shows whether a still holds the value from
    // the start.
    quad(20, 0, 10, 10, Color{255, 0, 0, 255});
    EndShaderMode();
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    EXPECT_TRUE(colorNear(px.texel(5, 5), Color{0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(px.texel(15, 5), Color{0, 0, 128, 255})) << "b's own gain";
    EXPECT_TRUE(colorNear(px.texel(25, 5), Color{0, 0, 255, 255})) << "a's gain untouched";
    freeTarget(t);
    UnloadShader(a);
    UnloadShader(b);
}

TEST_F(RenderState, ShaderLocationsFollowRaylibNames) {
    // Every input and uniform declared here feeds the output, because a GLSL linker may drop
    // unused ones and their location would then be -1.
    const char *vs = "#version 330\n"
                     "in vec3 vertexPosition; in vec2 vertexTexCoord; in vec3 vertexNormal; in vec4 vertexColor;\n"
                     "uniform mat4 mvp; uniform mat4 matModel; uniform mat4 matNormal;\n"
                     "out vec4 c;\n"
                     "void main() { c = vertexColor + vec4(vertexTexCoord, 0, 0) + matNormal * vec4(vertexNormal, 0);\n"
                     "  gl_Position = mvp * matModel * vec4(vertexPosition, 1.0); }\n";
    // texture1 is left out between texture0 and texture2, which shows that slots are filled by
    // name and not by order of declaration.
    const char *fs =
        "#version 330\n"
        "in vec4 c; out vec4 o; uniform vec4 colDiffuse; uniform sampler2D texture0; uniform sampler2D texture2;\n"
        "void main() { o = c * colDiffuse * texture(texture0, vec2(0)) + texture(texture2, vec2(0)); }\n";
    Shader sh = LoadShaderFromMemory(vs, fs);
    ASSERT_TRUE(IsShaderValid(sh));
    struct Case {
        int slot;
        bool present;
        const char *name;
    };
    const Case cases[] = {
        {SHADER_LOC_VERTEX_POSITION, true, "vertexPosition"},
        {SHADER_LOC_VERTEX_TEXCOORD01, true, "vertexTexCoord"},
        {SHADER_LOC_VERTEX_NORMAL, true, "vertexNormal"},
        {SHADER_LOC_VERTEX_COLOR, true, "vertexColor"},
        {SHADER_LOC_VERTEX_TANGENT, false, "vertexTangent"},
        {SHADER_LOC_VERTEX_TEXCOORD02, false, "vertexTexCoord2"},
        {SHADER_LOC_MATRIX_MVP, true, "mvp"},
        {SHADER_LOC_MATRIX_MODEL, true, "matModel"},
        {SHADER_LOC_MATRIX_NORMAL, true, "matNormal"},
        {SHADER_LOC_MATRIX_VIEW, false, "matView"},
        {SHADER_LOC_MATRIX_PROJECTION, false, "matProjection"},
        {SHADER_LOC_COLOR_DIFFUSE, true, "colDiffuse"},
        {SHADER_LOC_MAP_DIFFUSE, true, "texture0"},
        {SHADER_LOC_MAP_SPECULAR, false, "texture1"},
        {SHADER_LOC_MAP_NORMAL, true, "texture2"},
    };
    for (const Case &c : cases) {
        // Location 0 is valid, so a name that was found is tested with >= 0 and a missing one must
        // be exactly -1.
        if (c.present) EXPECT_GE(sh.locs[c.slot], 0) << c.name;
        else EXPECT_EQ(sh.locs[c.slot], -1) << c.name;
    }
    // Attributes sit at the fixed locations bound before linking.
    EXPECT_EQ(sh.locs[SHADER_LOC_VERTEX_POSITION], RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION);
    // Fixed attribute locations let one vertex layout serve different programs without asking each
    // where its inputs are.
    EXPECT_EQ(sh.locs[SHADER_LOC_VERTEX_NORMAL], RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL);
    EXPECT_EQ(sh.locs[SHADER_LOC_VERTEX_COLOR], RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR);
    UnloadShader(sh);
}

TEST_F(RenderState, NullSourcesMeanTheDefaultShader) {
    Shader sh = LoadShaderFromMemory(nullptr, nullptr);
    EXPECT_EQ(sh.id, rlGetShaderIdDefault());
    // The pointers themselves are equal: the returned shader shares the default location table
    // instead of holding a copy, so unloading it must not free that table.
    EXPECT_EQ(sh.locs, rlGetShaderLocsDefault());
    UnloadShader(sh);  // must leave the default shader alone
    // Drawing after the unload proves that the default program still works.
    RenderTexture2D t = makeTarget(4, 4);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    quad(0, 0, 4, 4, GREEN);
    EndTextureMode();
    EXPECT_TRUE(colorNear(readTexture(t.texture).texel(2, 2), GREEN));
    freeTarget(t);
}

TEST_F(RenderState, BrokenShaderGivesIdZeroAndALoggedWarning) {
    // The level has to let warnings through, or there would be nothing to capture.
    SetTraceLogLevel(LOG_WARNING);
    // Capture starts just before the load and ends right after it, so the log holds only what this
    // shader wrote.
    testing::internal::CaptureStderr();
    Shader sh = LoadShaderFromMemory(nullptr, "#version 330\nvoid main() { this is not glsl }\n");
    const std::string log = testing::internal::GetCapturedStderr();
    // Broken source gives id 0 and not the default shader's id, unlike the case where both sources
    // are null, so a caller can detect the failure.
    EXPECT_EQ(sh.id, 0u);
    EXPECT_FALSE(IsShaderValid(sh));
    EXPECT_NE(log.find("WARNING: SHADER:"), std::string::npos) << log;
}

const char *DEPTH_VIEW_FS =
    "#version 330\n"
    "in vec2 fragTexCoord;\n"
    "out vec4 finalColor;\n"
    "uniform sampler2D texture0;\n"
    "void main() { float d = texture(texture0, fragTexCoord).r; finalColor = vec4(d, d, d, 1.0); }\n";

// A depth texture of either size is written in one pass and sampled in a second.
void depthWrittenThenSampled(unsigned int depthId) {
    // The depth texture passed in must have exactly this size, since it is attached next to a
    // colour texture of w by h.
    const int w = 32, h = 16;
    RenderTexture2D shadow = {};
    // The framebuffer is put together by hand so that its depth attachment is the caller's
    // texture, which the second pass can sample.
    shadow.id = rlLoadFramebuffer();
    shadow.texture = {rlLoadTexture(nullptr, w, h, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), w, h, 1, 7};
    shadow.depth = {depthId, w, h, 1, 19};
    rlFramebufferAttach(shadow.id, shadow.texture.id, RL_ATTACHMENT_COLOR_CHANNEL0, RL_ATTACHMENT_TEXTURE2D, 0);
    rlFramebufferAttach(shadow.id, shadow.depth.id, RL_ATTACHMENT_DEPTH, RL_ATTACHMENT_TEXTURE2D, 0);
    // A fatal assertion returns from this helper only, and GoogleTest requires the enclosing
    // function to return void.
    ASSERT_TRUE(rlFramebufferComplete(shadow.id));

    // Pass 1: the left half at depth 0.25, then a farther quad over its right quarter at depth
    // 0.75 that the depth test must reject; the right half keeps the cleared 1.0.
    BeginTextureMode(shadow);
    ClearBackground(WHITE);
    rlEnableDepthTest();
    rlBegin(RL_QUADS);
    rlColor4ub(255, 0, 0, 255);
    // Under the target's ortho projection (near 0, far 1) z = -0.25 maps to depth 0.25.
    rlVertex3f(0, 0, -0.25f);
    rlVertex3f(0, h, -0.25f);
    rlVertex3f(w / 2, h, -0.25f);
    rlVertex3f(w / 2, 0, -0.25f);
    // The green quad covers columns 8 to 15 of the red one and comes later, so without a depth
    // test it would win there.
    rlColor4ub(0, 255, 0, 255);
    rlVertex3f(w / 4, 0, -0.75f);
    rlVertex3f(w / 4, h, -0.75f);
    rlVertex3f(w / 2, h, -0.75f);
    rlVertex3f(w / 2, 0, -0.75f);
    rlEnd();
    // Turning the test off must not affect the two quads already submitted; drawn without it,
    // green would show at x = 14.
    rlDisableDepthTest();
    EndTextureMode();
    EXPECT_TRUE(colorNear(readTexture(shadow.texture).texel(w / 2 - 2, 8), Color{255, 0, 0, 255}))
        << "depth test kept the nearer quad";

    // Pass 2: draw the depth texture as grey levels.
    Shader view = LoadShaderFromMemory(nullptr, DEPTH_VIEW_FS);
    ASSERT_TRUE(IsShaderValid(view));
    // A separate target is needed because OpenGL leaves the result undefined when a texture is
    // sampled while attached to the framebuffer being drawn to.
    RenderTexture2D out = makeTarget(w, h);
    BeginTextureMode(out);
    ClearBackground(BLACK);
    BeginShaderMode(view);
    // The depth texture takes the place of a colour texture here, and the shader reads it through
    // texture0.
    quad(0, 0, w, h, WHITE, shadow.depth.id);
    EndShaderMode();
    EndTextureMode();
    const Pixels px = readTexture(out.texture);
    // The depth texture was drawn y-down, so it appears flipped, but the halves are left/right.
    EXPECT_NEAR(px.texel(4, 8).r, 64, 3);
    // Depth 0.25 gives 0.25 * 255 = 64. Column 14 lies under the rejected quad, so it would read
    // about 191 if that quad had written its 0.75.
    EXPECT_NEAR(px.texel(w / 2 - 2, 8).r, 64, 3);
    // Column 28 was never drawn to, so it keeps the cleared depth of 1.0, which is full white.
    EXPECT_EQ(px.texel(w - 4, 8).r, 255);
    freeTarget(out);
    UnloadShader(view);
    rlUnloadFramebuffer(shadow.id);
    rlUnloadTexture(shadow.texture.id);
}

TEST_F(RenderState, DepthTextureIsWrittenThenSampledInASecondPass) {
    {
        // The trace names the depth size in any failure reported from the shared helper. The inner
        // braces end it before the 16-bit trace begins.
        SCOPED_TRACE("24 bits");
        depthWrittenThenSampled(rlLoadTextureDepth(32, 16, false));
    }
    SCOPED_TRACE("16 bits");
    depthWrittenThenSampled(rlLoadTextureDepth16(32, 16));
}

TEST_F(RenderState, PixelFormatsUploadAndReadBack) {
    struct Case {
        int format;
        std::vector<unsigned char> bytes;
        Color sampled;
    };
    const float rgba32[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    const float r32 = 0.5f;
    // Copies the raw bytes of the four floats, 4 * 4 = 16, because the table holds each format's
    // pixel as plain bytes.
    std::vector<unsigned char> f4((const unsigned char *)rgba32, (const unsigned char *)rgba32 + 16);
    std::vector<unsigned char> f1((const unsigned char *)&r32, (const unsigned char *)&r32 + 4);
    // Grey formats spread their value over red, green and blue, while R32 fills red only and
    // leaves the others at 0. Float 0.5 becomes 127.5, read as 128, and 0.25 becomes 64.
    const Case cases[] = {
        {PIXELFORMAT_UNCOMPRESSED_GRAYSCALE, {200}, {200, 200, 200, 255}},
        {PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA, {200, 255}, {200, 200, 200, 255}},
        {PIXELFORMAT_UNCOMPRESSED_R8G8B8, {10, 20, 30}, {10, 20, 30, 255}},
        {PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {PIXELFORMAT_UNCOMPRESSED_R32, f1, {128, 0, 0, 255}},
        {PIXELFORMAT_UNCOMPRESSED_R32G32B32A32, f4, {255, 128, 64, 255}},
    };
    RenderTexture2D t = makeTarget(4, 4);
    for (const Case &c : cases) {
        const unsigned int tex = rlLoadTexture(c.bytes.data(), 1, 1, c.format, 1);
        ASSERT_NE(tex, 0u) << rlGetPixelFormatName(c.format);
        void *back = rlReadTexturePixels(tex, 1, 1, c.format);
        ASSERT_NE(back, nullptr);
        // Compares the stored bytes before drawing, so a fault in upload or readback is told apart
        // from one in sampling.
        EXPECT_EQ(std::memcmp(back, c.bytes.data(), c.bytes.size()), 0) << rlGetPixelFormatName(c.format);
        // The readback buffer belongs to the caller and is released with std::free.
        std::free(back);
        BeginTextureMode(t);
        // Clearing each time matters because the R8G8B8 and R8G8B8A8 cases expect the same colour:
        // a draw that did nothing would otherwise pass on the earlier pixels.
        ClearBackground(BLACK);
        quad(0, 0, 4, 4, WHITE, tex);
        EndTextureMode();
        EXPECT_TRUE(colorNear(readTexture(t.texture).texel(1, 1), c.sampled)) << rlGetPixelFormatName(c.format);
        rlUnloadTexture(tex);
    }
    freeTarget(t);
}

TEST_F(RenderState, MipmapsAreGeneratedForTheWholeChain) {
    std::vector<unsigned char> px(64 * 32 * 4, 255);
    const unsigned int tex = rlLoadTexture(px.data(), 64, 32, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
    // Starts at 0 so that the count checked below can only come from the call.
    int mipmaps = 0;
    rlGenTextureMipmaps(tex, 64, 32, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, &mipmaps);
    // The longer side sets the length of the chain. The 32-pixel side reaches 1 at the sixth level
    // and stays there for the seventh.
    EXPECT_EQ(mipmaps, 7);  // 64, 32, 16, 8, 4, 2, 1
    rlUnloadTexture(tex);
}

}  // namespace
