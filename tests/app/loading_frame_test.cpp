// The loading frame: the title and the building line in Cyrillic, drawn where they belong.
#include <gtest/gtest.h>

#include <cmath>

#include "raylib.h"

#include "app/main.h"
#include "ui/toolkit.h"

namespace {

const int W = 900, H = 600;

bool near(Color a, Color b, int tol) { return abs(a.r - b.r) <= tol && abs(a.g - b.g) <= tol && abs(a.b - b.b) <= tol; }

// Counts the pixels of `c` (within a tolerance per channel) inside r; tolerance 255 counts all.
int countColour(Image img, Rectangle r, Color c, int tol) {
    int n = 0;
    for (int y = (int)r.y; y < (int)(r.y + r.height); y++)
        for (int x = (int)r.x; x < (int)(r.x + r.width); x++)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height && near(GetImageColor(img, x, y), c, tol)) n++;
    return n;
}

class LoadingFrame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(W, H, "loading");
        loadFonts();
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

TEST_F(LoadingFrame, FontsHoldTheCyrillicGlyphsOfBothLines) {
    for (Font f : {fontUI, fontBold}) {
        ASSERT_GT(f.texture.id, 0u);
        int n = 0;
        int *cps = LoadCodepoints("ОрлиндарСтроим остров…", &n);
        for (int i = 0; i < n; i++) {
            if (cps[i] == ' ') continue;
            int g = GetGlyphIndex(f, cps[i]);
            EXPECT_EQ(f.glyphs[g].value, cps[i]) << "code point " << cps[i] << " missing from the atlas";
            EXPECT_GT(f.recs[g].width * f.recs[g].height, 0) << "code point " << cps[i] << " has no ink";
        }
        UnloadCodepoints(cps);
    }
}

// The game draws it with fonts of the two lines' glyphs alone, made at the drawn sizes; the full
// fonts must give the same frame. A 4K window draws it 2.4 times larger.
TEST_F(LoadingFrame, TitleAndLineAreDrawnCentredInTheirColours) {
    struct Case {
        float scale;
        bool ownGlyphs;  // fonts of the two lines' glyphs at the drawn sizes, else fontBold and fontUI
    } cases[] = {{1, false}, {1, true}, {2.4f, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << k.scale << (k.ownGlyphs ? ", own glyphs" : ", full fonts"));
        const float titleSize = 48 * k.scale, lineSize = 20 * k.scale;
        Font titleFont = fontBold, lineFont = fontUI;
        if (k.ownGlyphs) {
            titleFont = loadFontGlyphs(FONT_BOLD.files, (int)std::lround(titleSize), "Орлиндар");
            lineFont = loadFontGlyphs(FONT_UI.files, (int)std::lround(lineSize), "Строим остров…");
            ASSERT_NE(titleFont.glyphs, GetFontDefault().glyphs) << "no font file: the default font stood in";
        }
        RenderTexture2D rt = LoadRenderTexture(W, H);
        BeginTextureMode(rt);
        drawLoadingFrame(W, H, k.scale, titleFont, lineFont);
        EndTextureMode();
        Image img = LoadImageFromTexture(rt.texture);
        ImageFlipVertical(&img);  // render textures are stored bottom-up

        Vector2 title = MeasureTextEx(titleFont, "Орлиндар", titleSize, 0.5f);
        Vector2 line = MeasureTextEx(lineFont, "Строим остров…", lineSize, 0.5f);
        Rectangle titleBox = {W / 2.0f - title.x / 2, H / 2.0f - 40 * k.scale, title.x, titleSize};
        Rectangle lineBox = {W / 2.0f - line.x / 2, H / 2.0f + 20 * k.scale, line.x, lineSize};
        const Color TITLE = {127, 212, 255, 255}, GREY = {154, 170, 170, 255}, BG = {3, 10, 22, 255};

        EXPECT_GT(countColour(img, titleBox, TITLE, 8), (int)(title.x * titleSize * 0.08f)) << "title ink";
        EXPECT_GT(countColour(img, lineBox, GREY, 24), (int)(line.x * lineSize * 0.025f)) << "line ink";
        EXPECT_EQ(countColour(img, lineBox, TITLE, 8), 0) << "the line is grey, not the title colour";
        // Everything away from the two lines is the background.
        Rectangle top = {0, 0, (float)W, H / 2.0f - 60 * k.scale};
        Rectangle bottom = {0, H / 2.0f + 60 * k.scale, (float)W, H / 2.0f - 60 * k.scale};
        EXPECT_EQ(countColour(img, top, BG, 2), countColour(img, top, BG, 255));
        EXPECT_EQ(countColour(img, bottom, BG, 2), countColour(img, bottom, BG, 255));
        // Left and right of the title are background too: the title is centred.
        Rectangle left = {0, titleBox.y, titleBox.x - 4, titleSize};
        Rectangle right = {titleBox.x + titleBox.width + 4, titleBox.y, W - titleBox.x - titleBox.width - 4, titleSize};
        EXPECT_EQ(countColour(img, left, BG, 2), countColour(img, left, BG, 255));
        EXPECT_EQ(countColour(img, right, BG, 2), countColour(img, right, BG, 255));

        UnloadImage(img);
        UnloadRenderTexture(rt);
        if (k.ownGlyphs) {
            UnloadFont(titleFont);
            UnloadFont(lineFont);
        }
    }
}

}  // namespace
