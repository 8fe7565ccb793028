// The render batch: what reaches a render target, and how many draw calls it takes.
#include <gtest/gtest.h>

#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Draws coloured and textured shapes into small offscreen textures and checks the pixels read
// back, or how far the global draw call counter moved. Quads wait in the batch until a flush, a
// full batch or the end of the texture pass sends them out. The counting tests therefore empty the
// batch before taking their first reading, and flush or end the pass before the second. Pixels are
// read only after EndTextureMode. Each test frees the targets and textures it made.
class Batch : public GlWindowTest {};

// With a single texel, sampling gives c at any texture coordinate, so position cannot affect the
// result. The caller owns the id and must unload it.
unsigned int solidTexture(Color c) {
    const unsigned char px[4] = {c.r, c.g, c.b, c.a};
    return rlLoadTexture(px, 1, 1, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
}

TEST_F(Batch, ClearColourFillsTheTarget) {
    RenderTexture2D t = makeTarget(32, 16);
    ASSERT_TRUE(rlFramebufferComplete(t.id));
    BeginTextureMode(t);
    ClearBackground(Color{10, 200, 30, 255});
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    // Tests the first, a middle and the last row and column of the 32x16 target, with zero
    // tolerance because 8-bit clear values should be stored exactly.
    for (int y : {0, 7, 15})
        for (int x : {0, 16, 31}) EXPECT_TRUE(colorNear(px.texel(x, y), Color{10, 200, 30, 255}, 0)) << x << "," << y;
    freeTarget(t);
}

TEST_F(Batch, QuadLandsWhereDrawnWithYDown) {
    RenderTexture2D t = makeTarget(40, 40);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    quad(0, 0, 20, 10, RED);  // top-left band
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    // If y ran upwards, the 10-pixel band would fill rows 30 to 39 and the black check at (5, 30)
    // would read red.
    EXPECT_TRUE(colorNear(px.texel(5, 5), RED));
    EXPECT_TRUE(colorNear(px.texel(5, 30), BLACK));  // below the band
    EXPECT_TRUE(colorNear(px.texel(30, 5), BLACK));  // right of it
    freeTarget(t);
}

TEST_F(Batch, TextureIsSampledAndTintedByVertexColour) {
    // 2x2 texture: top row red, green; bottom row blue, white.
    const unsigned char px4[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const unsigned int tex = rlLoadTexture(px4, 2, 2, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
    ASSERT_NE(tex, 0u);
    RenderTexture2D t = makeTarget(40, 40);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    quad(0, 0, 40, 40, WHITE, tex);
    // This squeezes the whole texture into the top-left quarter, so the checks below avoid that
    // area. At (5, 25) the first quad still shows: u = 5.5/40 = 0.14 and v = 25.5/40 = 0.64, the
    // blue bottom-left texel.
    quad(0, 0, 20, 20, Color{255, 255, 255, 255}, tex);
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    // Texture row 0 (v = 0) is drawn at the quad's top.
    EXPECT_TRUE(colorNear(px.texel(30, 30), WHITE));
    EXPECT_TRUE(colorNear(px.texel(5, 25), Color{0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(px.texel(30, 5), Color{0, 255, 0, 255}));
    // Tint halves the white texel.
    BeginTextureMode(t);
    quad(0, 0, 40, 40, Color{128, 128, 128, 255}, tex);
    EndTextureMode();
    EXPECT_TRUE(colorNear(readTexture(t.texture).texel(30, 30), Color{128, 128, 128, 255}));
    freeTarget(t);
    rlUnloadTexture(tex);
}

TEST_F(Batch, OneDrawCallForManyQuadsOfOneTexture) {
    const unsigned int tex = solidTexture(WHITE);
    RenderTexture2D t = makeTarget(64, 64);
    BeginTextureMode(t);
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    // Colour and position travel with each vertex, so only a texture change could split this run.
    // The last column starts at 59 and the last row at 49, so every quad fits in 64x64.
    for (int i = 0; i < 500; i++) quad((float)(i % 60), (float)(i / 10), 2, 2, RED, tex);
    rlDrawRenderBatchActive();
    EXPECT_EQ(rlGetDrawCallCount() - before, 1u);
    EndTextureMode();
    freeTarget(t);
    rlUnloadTexture(tex);
}

TEST_F(Batch, NewDrawCallPerTextureChangeOnly) {
    const unsigned int a = solidTexture(RED), b = solidTexture(BLUE);
    struct Case {
        const char *sequence;
        unsigned long long calls;
    };
    // The expected count is the number of runs of equal letters, since draws keep their order:
    // "abab" cannot be regrouped into two. Id 0 counts as a texture of its own, hence three calls
    // for "a0a".
    const Case cases[] = {{"aaaa", 1}, {"abab", 4}, {"aabb", 2}, {"a0a", 3}, {"000", 1}};
    RenderTexture2D t = makeTarget(16, 16);
    BeginTextureMode(t);
    for (const Case &c : cases) {
        rlDrawRenderBatchActive();
        const unsigned long long before = rlGetDrawCallCount();
        for (const char *s = c.sequence; *s; s++) quad(0, 0, 4, 4, WHITE, *s == 'a' ? a : *s == 'b' ? b : 0);
        rlDrawRenderBatchActive();
        EXPECT_EQ(rlGetDrawCallCount() - before, c.calls) << c.sequence;
    }
    EndTextureMode();
    freeTarget(t);
    rlUnloadTexture(a);
    rlUnloadTexture(b);
}

TEST_F(Batch, MoreTextureChangesThanOneBatchHoldsKeepTheirTextures) {
    // 900 alternating quads: past the batch's limit of draw calls, every quad keeps its texture.
    const unsigned int a = solidTexture(Color{255, 0, 0, 255}), b = solidTexture(Color{0, 0, 255, 255});
    const int side = 30;
    RenderTexture2D t = makeTarget(side, side);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    // One quad per pixel, row by row: i = 31 lands at (1, 1) with texture b. As side is even, odd
    // i means odd column, giving vertical stripes.
    for (int i = 0; i < side * side; i++) quad((float)(i % side), (float)(i / side), 1, 1, WHITE, i % 2 ? b : a);
    EndTextureMode();
    // Neighbouring quads never share a texture, so the count stays at 900 wherever the batch has
    // to be emptied in between.
    EXPECT_EQ(rlGetDrawCallCount() - before, (unsigned long long)(side * side));
    const Pixels px = readTexture(t.texture);
    int wrong = 0;
    for (int i = 0; i < side * side; i++) {
        const Color c = px.texel(i % side, i / side);
        if (i % 2 ? c.b != 255 || c.r != 0 : c.r != 255 || c.b != 0) wrong++;
    }
    EXPECT_EQ(wrong, 0);
    freeTarget(t);
    rlUnloadTexture(a);
    rlUnloadTexture(b);
}

TEST_F(Batch, OverflowFlushesAndKeepsEveryQuad) {
    // More quads than one buffer holds: the batch flushes on its own and loses none of them.
    const int side = 128;
    RenderTexture2D t = makeTarget(side, side);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    // The colour encodes the position, for example (5, 9) gives {5, 9, 200}. A lost quad leaves
    // black and a misplaced one the wrong red or green.
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            quad((float)x, (float)y, 1, 1, Color{(unsigned char)x, (unsigned char)y, 200, 255});
    EndTextureMode();
    // Nothing changes state between these quads, so a second call can only come from a full
    // buffer. The lower bound leaves the buffer size free to change.
    EXPECT_GE(rlGetDrawCallCount() - before, 2u);
    const Pixels px = readTexture(t.texture);
    int wrong = 0;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            if (!colorNear(px.texel(x, y), Color{(unsigned char)x, (unsigned char)y, 200, 255}, 1)) wrong++;
    EXPECT_EQ(wrong, 0);
    freeTarget(t);
}

TEST_F(Batch, LinesAndTrianglesShareTheBatch) {
    RenderTexture2D t = makeTarget(40, 40);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    rlBegin(RL_TRIANGLES);
    rlColor4ub(0, 255, 0, 255);
    rlVertex2f(0, 0);
    rlVertex2f(0, 20);
    rlVertex2f(20, 0);
    rlEnd();
    rlBegin(RL_LINES);
    rlColor4ub(255, 0, 0, 255);
    // y = 30.5 is the centre of pixel row 30, so the line does not fall on the border between two
    // rows.
    rlVertex2f(0, 30.5f);
    rlVertex2f(40, 30.5f);
    rlEnd();
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    EXPECT_TRUE(colorNear(px.texel(3, 3), GREEN, 255) && px.texel(3, 3).g == 255);
    // The hypotenuse is x + y = 20; 18 + 18 is well past it, while 3 + 3 is inside.
    EXPECT_TRUE(colorNear(px.texel(18, 18), BLACK));  // beyond the hypotenuse
    EXPECT_EQ(px.texel(20, 30).r, 255);
    freeTarget(t);
}

// rlFlush waits once a few flushes are in flight: a run of many keeps every draw, and later draws.
TEST_F(Batch, ManyFlushesInARowKeepEveryQuad) {
    RenderTexture2D t = makeTarget(80, 10);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    for (int i = 0; i < 8; i++) {
        quad(10.0f * float(i), 0, 10, 10, i % 2 ? GREEN : RED);
        // The batch must be submitted before rlFlush, so that each of the eight rounds has its own
        // quad in flight.
        rlDrawRenderBatchActive();
        rlFlush();
    }
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    for (int i = 0; i < 8; i++) EXPECT_TRUE(colorNear(px.texel(10 * i + 5, 5), i % 2 ? GREEN : RED)) << i;
    freeTarget(t);
}

}  // namespace
