// Fonts on the GPU: a TrueType font with Latin and Cyrillic puts its ink where MeasureTextEx says,
// its atlas holds real Cyrillic glyphs, missing code points fall back as they should, and the
// built-in font draws ASCII.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

#include "raylib.h"
#include "rlgl.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Draws text into a render texture and compares the ink found there with the measured box, the
// atlas and the glyph tables. A shared helper renders a block of drawing into an image, and
// another reduces an image to a pixel count and a bounding box that the tests hold against
// MeasureTextEx or MeasureText. Most fonts come from one TrueType path loaded with a chosen list
// of code points, whose order decides the glyph indices. Line spacing is global raylib state, so
// the fixture sets it back after each test.
constexpr const char *DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int W = 400, H = 160;

class Text : public GlWindowTest {
protected:
    void TearDown() override {
        // Runs even when a test stops at a failed assertion, so a changed spacing cannot reach the
        // next test.
        SetTextLineSpacing(2);
        GlWindowTest::TearDown();
    }
};

// The returned image has its top row first and belongs to the caller, who must unload it.
Image drawn(const std::function<void()> &draw) {
    RenderTexture2D target = LoadRenderTexture(W, H);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    draw();
    EndTextureMode();
    Image image = LoadImageFromTexture(target.texture);
    ImageFlipVertical(&image);
    UnloadRenderTexture(target);
    return image;
}

// With no ink the box stays inverted, with x0 huge and x1 at -1, so check count before relying on
// the corners.
struct Ink {
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // bounding box, inclusive
};

Ink inkOf(const Image &image, Rectangle area = {0, 0, 1e9f, 1e9f}) {
    Ink ink;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            if (x < area.x || y < area.y || x >= area.x + area.width || y >= area.y + area.height) continue;
            // Ignores the faintest anti-aliased pixels, which would otherwise widen the box.
            if (GetImageColor(image, x, y).a < 40) continue;
            ink.count++;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}

// Gives 95 ASCII code points and 96 Cyrillic ones, 191 in all; the atlas test relies on that
// total.
std::vector<int> latinAndCyrillic() {
    std::vector<int> cps;
    for (int c = 32; c <= 126; c++) cps.push_back(c);
    for (int c = 0x400; c <= 0x45F; c++) cps.push_back(c);
    return cps;
}

// The caller must unload the font. Glyphs keep the order of the list, which the fallback test
// depends on.
Font loadDejaVu(int size, std::vector<int> cps = latinAndCyrillic()) {
    return LoadFontEx(DEJAVU, size, cps.data(), (int)cps.size());
}

TEST_F(Text, TrueTypeInkLiesInsideTheMeasuredBox) {
    Font font = loadDejaVu(32);
    ASSERT_TRUE(IsFontValid(font));
    ASSERT_EQ(font.baseSize, 32);
    struct Case {
        const char *text;
        float size, spacing;
        int lineSpacing;
    };
    const Case cases[] = {
        {"Орлиндар Ok", 32, 1, 2},
        {"Орлиндар Ok", 20, 0.5f, 2},  // scaled down from the atlas size
        {"Ёж, щит W", 40, 3, 2},       // scaled up, wide spacing
        {"Ок\nда, ДА", 24, 1, 10},     // two lines
    };
    for (const Case &c : cases) {
        // Set before both the measuring and the drawing, so that they use the same spacing.
        SetTextLineSpacing(c.lineSpacing);
        const Vector2 pos = {12, 9};
        const Vector2 box = MeasureTextEx(font, c.text, c.size, c.spacing);
        Image image = drawn([&] { DrawTextEx(font, c.text, pos, c.size, c.spacing, WHITE); });
        const Ink ink = inkOf(image);
        // Stops here when little was drawn, because the box of an empty image would make the
        // checks below meaningless.
        ASSERT_GT(ink.count, 50) << c.text;
        // Anti-aliased edges and side bearings may stray by a pixel or two, never more.
        EXPECT_GE(ink.x0, pos.x - 2) << c.text;
        EXPECT_GE(ink.y0, pos.y - 2) << c.text;
        EXPECT_LE(ink.x1, pos.x + box.x + 2) << c.text;
        EXPECT_LE(ink.y1, pos.y + box.y + 2) << c.text;
        // Solid ink has the tint's colour (white), not the atlas background's.
        int solid = 0, grey = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const Color px = GetImageColor(image, x, y);
                // Blending onto a BLANK target scales an edge pixel's colour by its alpha, so only
                // nearly opaque pixels can show the true tint.
                if (px.a < 250) continue;
                solid++;
                grey += px.r < 240 || px.g < 240 || px.b < 240;
            }
        EXPECT_GT(solid, 20) << c.text;
        EXPECT_EQ(grey, 0) << c.text;
        // And the box is not much bigger than the ink: it spans the text.
        EXPECT_GE(ink.x1 - ink.x0 + 1, 0.85f * box.x) << c.text;
        // The limit is looser for height because letters do not fill the line: one line at size 32
        // needs only 19.2 px of ink.
        EXPECT_GE(ink.y1 - ink.y0 + 1, 0.6f * box.y) << c.text;
        UnloadImage(image);
    }
    UnloadFont(font);
}

TEST_F(Text, MipmappedAtlasKeepsTheInkColourWhenScaledDown) {
    Font font = loadDejaVu(40);
    // Takes the address because the call records the new mipmap count in the font's own texture.
    GenTextureMipmaps(&font.texture);
    SetTextureFilter(font.texture, TEXTURE_FILTER_TRILINEAR);
    const Color gold = {255, 213, 74, 255};
    Image image = drawn([&] {
        // Replaces the transparent clear done by drawn() with an opaque one, so edges blend
        // towards a known dark colour.
        ClearBackground(Color{10, 18, 28, 255});
        // Size 26 from an atlas of 40 is a scale of 0.65, so the filter also uses a reduced level.
        // That level averages ink with the transparent texels beside it, and a darker colour
        // stored there would tint the letters.
        DrawTextEx(font, "Шары: 3/12  Очки: 300", {10, 10}, 26, 0.5f, gold);
    });
    int strong = 0, offColour = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const Color c = GetImageColor(image, x, y);
            // Red goes from 10 in the background to 255 in the ink, so 240 keeps pixels that are
            // at least about 94 percent covered.
            if (c.r < 240) continue;  // background and anti-aliased edges
            strong++;
            if (std::abs(c.g - gold.g) > 20 || std::abs(c.b - gold.b) > 30) offColour++;
        }
    EXPECT_GT(strong, 40);
    EXPECT_EQ(offColour, 0);
    UnloadImage(image);
    UnloadFont(font);
}

TEST_F(Text, SecondLineStartsOneFontSizePlusLineSpacingLower) {
    Font font = loadDejaVu(32);
    SetTextLineSpacing(12);
    Image one = drawn([&] { DrawTextEx(font, "Н", {10, 10}, 30, 0, WHITE); });
    // The leading newline leaves the first line empty, so the same letter at the same position
    // lands on the second line.
    Image two = drawn([&] { DrawTextEx(font, "\nН", {10, 10}, 30, 0, WHITE); });
    const Ink a = inkOf(one), b = inkOf(two);
    // Identical glyphs make the difference of their top rows the exact line step, 42 px.
    EXPECT_EQ(b.y0 - a.y0, 30 + 12);
    EXPECT_EQ(b.x0, a.x0);
    // Three lines have two gaps between them: 90 + 24 = 114.
    EXPECT_EQ(MeasureTextEx(font, "Н\nН\nН", 30, 0).y, 3 * 30 + 2 * 12);
    UnloadImage(one);
    UnloadImage(two);
    UnloadFont(font);
}

TEST_F(Text, CyrillicGlyphsAreRealImagesInTheAtlas) {
    Font font = loadDejaVu(32);
    Image atlas = LoadImageFromTexture(font.texture);
    // A code point the font lacks resolves to this index, so a different index below proves that
    // the letter was found.
    const int questionIndex = GetGlyphIndex(font, '?');
    int count = 0;
    int *cps = LoadCodepoints("Орлиндар", &count);
    // Counts code points, not bytes: the eight Cyrillic letters take two bytes each in UTF-8.
    ASSERT_EQ(count, 8);
    for (int i = 0; i < count; i++) {
        const int index = GetGlyphIndex(font, cps[i]);
        EXPECT_NE(index, questionIndex) << cps[i];
        const GlyphInfo glyph = GetGlyphInfo(font, cps[i]);
        EXPECT_EQ(glyph.value, cps[i]);
        EXPECT_GT(glyph.advanceX, 0);
        const Rectangle rec = GetGlyphAtlasRec(font, cps[i]);
        // Stops before the cut below when the rectangle is empty or tiny.
        ASSERT_GT(rec.width, 2) << cps[i];
        ASSERT_GT(rec.height, 2) << cps[i];
        // The cut-out is a separate image and is unloaded in each round, whereas glyph.image
        // belongs to the font and is released with it.
        Image part = ImageFromImage(atlas, rec);
        EXPECT_GT(inkOf(part).count, 10) << "atlas ink of " << cps[i];
        EXPECT_GT(inkOf(glyph.image).count, 10) << "glyph image of " << cps[i];
        UnloadImage(part);
    }
    // Distinct letters have distinct atlas places.
    EXPECT_NE(GetGlyphAtlasRec(font, 0x41E).x + 1000 * GetGlyphAtlasRec(font, 0x41E).y,
              GetGlyphAtlasRec(font, 0x440).x + 1000 * GetGlyphAtlasRec(font, 0x440).y);
    // LoadCodepoints allocates its list, so it needs its own release.
    UnloadCodepoints(cps);
    UnloadImage(atlas);
    UnloadFont(font);
}

TEST_F(Text, AtlasPlacesGlyphsApartWithTheirPaddingInsideTheTexture) {
    for (int size : {12, 40, 64}) {
        Font font = loadDejaVu(size);
        ASSERT_EQ(font.glyphCount, 95 + 96);
        const float pad = (float)font.glyphPadding;
        EXPECT_GE(pad, 1);
        for (int i = 0; i < font.glyphCount; i++) {
            const Rectangle a = font.recs[i];
            // The padding on each side must fit in the texture as well, not only the glyph itself.
            EXPECT_GE(a.x - pad, 0) << size << " glyph " << i;
            EXPECT_GE(a.y - pad, 0) << size << " glyph " << i;
            EXPECT_LE(a.x + a.width + pad, font.texture.width) << size << " glyph " << i;
            EXPECT_LE(a.y + a.height + pad, font.texture.height) << size << " glyph " << i;
            EXPECT_EQ(a.width, font.glyphs[i].image.width);
            EXPECT_EQ(a.height, font.glyphs[i].image.height);
            // Starting at i + 1 checks each pair once: 191 glyphs make 18,145 pairs.
            for (int j = i + 1; j < font.glyphCount; j++) {
                const Rectangle b = font.recs[j];
                // Both rectangles are grown by the padding and must be clear of each other on at
                // least one axis, so glyphs stay at least twice the padding apart.
                const bool apart = a.x + a.width + pad <= b.x - pad || b.x + b.width + pad <= a.x - pad ||
                                   a.y + a.height + pad <= b.y - pad || b.y + b.height + pad <= a.y - pad;
                EXPECT_TRUE(apart) << size << ": glyphs " << i << " and " << j << " overlap";
            }
        }
        UnloadFont(font);
    }
}

TEST_F(Text, CodepointMissingFromTheFileGetsTheFontsGlyphZero) {
    std::FILE *f = std::fopen(DEJAVU, "rb");
    ASSERT_NE(f, nullptr);
    // Room for 4 MiB; the next line shrinks the buffer to the bytes actually read, so a larger
    // font would be cut short.
    std::vector<unsigned char> data(1 << 22);
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    stbtt_fontinfo info;
    // stb_truetype keeps a pointer into data, so the buffer must not be changed or freed while
    // info is in use.
    ASSERT_TRUE(stbtt_InitFont(&info, data.data(), 0));
    const int cjk = 0x4E2D;
    // stb_truetype returns 0 for a code point without a glyph, and glyph 0 is the font's
    // missing-character shape.
    ASSERT_EQ(stbtt_FindGlyphIndex(&info, cjk), 0) << "the test needs a code point DejaVu Sans lacks";
    int advance0 = 0;
    stbtt_GetGlyphHMetrics(&info, 0, &advance0, nullptr);
    // Uses the same pixel height as the load below, so the two advances can be compared.
    const float scale = stbtt_ScaleForPixelHeight(&info, 40);

    std::vector<int> cps = {'A', cjk};
    Font font = LoadFontFromMemory(".ttf", data.data(), (int)data.size(), 40, cps.data(), 2);
    ASSERT_TRUE(IsFontValid(font));
    ASSERT_EQ(font.glyphCount, 2);
    const GlyphInfo missing = GetGlyphInfo(font, cjk);
    // The entry keeps the requested code point although its metrics come from glyph zero.
    EXPECT_EQ(missing.value, cjk);
    // The cast drops the fraction, so the loaded advance has to be truncated rather than rounded.
    EXPECT_EQ(missing.advanceX, (int)(advance0 * scale));
    UnloadFont(font);
}

TEST_F(Text, UnknownCodepointsFallBackToQuestionMarkThenToTheFirstGlyph) {
    std::vector<int> withQuestion = {'A', '?', 'B'};
    Font a = loadDejaVu(16, withQuestion);
    EXPECT_EQ(GetGlyphIndex(a, 'B'), 2);
    // Index 1 is where '?' stands in the list, so the fallback goes by character and not by
    // position.
    EXPECT_EQ(GetGlyphIndex(a, 0x416), 1);  // Ж is not in this atlas
    std::vector<int> without = {'A', 'B'};
    Font b = loadDejaVu(16, without);
    // With no '?' in the list, the first glyph stands in.
    EXPECT_EQ(GetGlyphIndex(b, 0x416), 0);
    UnloadFont(a);
    UnloadFont(b);
}

TEST(GlyphLookup, AnyCodePointFindsItsFirstGlyphAndAChangedListIsNeverTrusted) {
    // A hand-made glyph list: the lookup reads only the code points. Below and above the array-indexed
    // range, a duplicate (the first wins), a negative code point and ones the list lacks.
    std::vector<GlyphInfo> glyphs(7);
    // '?' sits at index 3, which is the expected answer for the code points missing from the list.
    // The second 'A' at index 6 must never be returned.
    const int values[] = {'A', 0x416, 0x2014, '?', 0x25B2, 0x4E2D, 'A'};
    for (size_t i = 0; i < glyphs.size(); i++) glyphs[i].value = values[i];
    Font font = {};
    // The font only borrows the vector's storage, so it must not be passed to UnloadFont.
    font.glyphs = glyphs.data();
    font.glyphCount = (int)glyphs.size();
    const struct {
        int codepoint;
        int index;
    } table[] = {{'A', 0},    {0x416, 1}, {0x2014, 2}, {'?', 3}, {0x25B2, 4},
                 {0x4E2D, 5}, {'B', 3},   {0x2215, 3}, {-5, 3},  {0x1F600, 3}};
    for (const auto &c : table) EXPECT_EQ(GetGlyphIndex(font, c.codepoint), c.index) << std::hex << c.codepoint;
    // The same list rewritten in place: the old table must not answer for it.
    glyphs[1].value = 0x25B2;
    // Entries 1 and 4 have now traded code points while the array's address and length stay the
    // same, so neither of those can reveal the change.
    glyphs[4].value = 0x416;
    EXPECT_EQ(GetGlyphIndex(font, 0x416), 4);
    EXPECT_EQ(GetGlyphIndex(font, 0x25B2), 1);
    EXPECT_EQ(GetGlyphIndex(font, 0x2014), 2);
}

TEST_F(Text, UnreadableFontFileGivesTheDefaultFont) {
    Font font = LoadFontEx("/nonexistent/font.ttf", 20, nullptr, 0);
    EXPECT_TRUE(IsFontValid(font));
    // The same texture id shows that this is the built-in font itself and not a copy with its own
    // atlas.
    EXPECT_EQ(font.texture.id, GetFontDefault().texture.id);
    UnloadFont(font);  // must leave the default font usable
    Image image = drawn([] { DrawText("OK", 2, 2, 20, WHITE); });
    EXPECT_GT(inkOf(image).count, 20);
    UnloadImage(image);
}

TEST_F(Text, DefaultFontDrawsAsciiInsideMeasureText) {
    const Font font = GetFontDefault();
    ASSERT_TRUE(IsFontValid(font));
    EXPECT_EQ(font.baseSize, 10);
    EXPECT_EQ(font.glyphCount, 95);
    struct Case {
        const char *text;
        int size;
    };
    // Size 4 is below the font's base size of 10 and covers the lower limit on size.
    for (const Case c : {Case{"HELLO, World 123!", 20}, Case{"gjpqy", 10}, Case{"#$%&@", 30}, Case{"tiny", 4}}) {
        Image image = drawn([&] { DrawText(c.text, 5, 6, c.size, WHITE); });
        const Ink ink = inkOf(image);
        // Text asked for below 10 is drawn at 10, so the height limit must use the raised value.
        const int size = std::max(c.size, 10);
        ASSERT_GT(ink.count, 10) << c.text;
        EXPECT_GE(ink.x0, 5) << c.text;
        EXPECT_GE(ink.y0, 6) << c.text;
        EXPECT_LT(ink.x1, 5 + MeasureText(c.text, c.size)) << c.text;
        EXPECT_LT(ink.y1, 6 + size) << c.text;
        // Allows the ink to be narrower than the measure by two letter gaps and half the size: at
        // size 20 that is 4 + 10 = 14 px.
        EXPECT_GE(ink.x1 - ink.x0 + 1, MeasureText(c.text, c.size) - 2 * size / 10 - size / 2) << c.text;
        UnloadImage(image);
    }
}

TEST_F(Text, DefaultFontGlyphsAreAllDistinctAndInked) {
    const Font font = GetFontDefault();
    std::vector<std::vector<unsigned char>> seen;
    // Starts at 33 because the space at 32 has no ink.
    for (int cp = 33; cp <= 126; cp++) {
        const GlyphInfo g = GetGlyphInfo(font, cp);
        ASSERT_EQ(g.value, cp);
        Color *px = LoadImageColors(g.image);
        std::vector<unsigned char> alpha;
        for (int i = 0; i < g.image.width * g.image.height; i++) alpha.push_back(px[i].a);
        // Adds the width so that images with the same number of pixels but different shapes, such
        // as 2 x 6 and 3 x 4, do not compare equal.
        alpha.push_back((unsigned char)g.image.width);
        UnloadImageColors(px);
        int inked = 0;
        // Stops one short of the end, because the last entry is the width and not a pixel.
        for (size_t i = 0; i + 1 < alpha.size(); i++) inked += alpha[i] > 0;
        EXPECT_GT(inked, 0) << (char)cp;
        for (size_t k = 0; k < seen.size(); k++)
            EXPECT_FALSE(seen[k] == alpha) << (char)cp << " looks like " << (char)(33 + k);
        // One entry is added per code point from 33 on, so entry k belongs to character 33 + k in
        // the message above.
        seen.push_back(alpha);
    }
}

TEST_F(Text, DrawTextProRotatesAboutTheOrigin) {
    Font font = loadDejaVu(32);
    const Vector2 box = MeasureTextEx(font, "Орлиндар", 24, 1);
    // With origin (0, 0) the turn is about the text's top left corner, which sits at (200, 10). A
    // point (x, y) of the text goes to (200 - y, 10 + x).
    Image image = drawn([&] { DrawTextPro(font, "Орлиндар", {200, 10}, {0, 0}, 90, 24, 1, WHITE); });
    const Ink ink = inkOf(image);
    // Turned clockwise: the text runs down from (200, 10) and its lines grow to the left.
    EXPECT_NEAR(ink.y1 - ink.y0 + 1, box.x, 0.15f * box.x);
    EXPECT_LE(ink.x1, 202);
    // The line height now extends to the left: one line of size 24 reaches down to x = 176, with 2
    // px to spare.
    EXPECT_GE(ink.x0, 200 - box.y - 2);
    EXPECT_GE(ink.y0, 8);
    UnloadImage(image);
    UnloadFont(font);
}

TEST_F(Text, OneFontsTextIsOneDrawCall) {
    Font font = loadDejaVu(32);
    RenderTexture2D target = LoadRenderTexture(W, H);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    // Empties the batch first, so the difference below counts the text alone.
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    // Fifty strings of 17 characters make at most 850 quads, few enough to fit in one batch
    // buffer.
    for (int i = 0; i < 50; i++) DrawTextEx(font, "Скорость 123 км/ч", {0, (float)(i * 3)}, 16, 0.5f, WHITE);
    // Flushes the text, so this must come before the counter is read.
    EndTextureMode();
    EXPECT_EQ(rlGetDrawCallCount() - before, 1u);
    UnloadRenderTexture(target);
    UnloadFont(font);
}

}  // namespace
