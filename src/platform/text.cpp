// rtext: UTF-8 helpers, the built-in bitmap font, TrueType fonts rasterised into an atlas with
// stb_truetype, and text measuring and drawing through DrawTexturePro (so text batches).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <SDL_video.h>
#include <stb/stb_truetype.h>

#include "raylib.h"
#include "rlgl.h"

namespace {

// The nine bitmap rows plus one blank row on top fill this height, so stacked lines of built-in
// text never touch even with no line spacing.
constexpr int DEFAULT_FONT_SIZE = 10;      // base size of the built-in font (px)
constexpr int DEFAULT_FONT_FIRST = 32;     // first code point of the built-in font
constexpr int DEFAULT_FONT_COUNT = 95;     // code points 32..126
constexpr int DEFAULT_GLYPH_ROWS = 9;      // 7 rows above the baseline, 2 below
constexpr int DEFAULT_SPACE_WIDTH = 3;     // px
constexpr int TTF_DEFAULT_SIZE = 32;       // LoadFont's pixel size for TrueType files
// Neighbouring glyphs end up 8 px apart in the atlas, and drawGlyph grows its quad by the same
// padding, so filtered edges fade out without picking up ink from the next glyph.
constexpr int TTF_GLYPH_PADDING = 4;       // px around every glyph in the atlas
// A string returned by TextFormat keeps its contents through the next three calls; the fourth
// writes over it.
constexpr int TEXTFORMAT_BUFFERS = 4;
constexpr int TEXTFORMAT_LENGTH = 1024;
constexpr int GLYPH_LOOKUP_SLOTS = 8;      // fonts whose code point tables are kept
// Each used lookup slot holds this many ints, 8704 of them, so raising the limit costs memory in
// every slot.
constexpr int DENSE_CODEPOINTS = 0x2200;   // Latin, Cyrillic and the punctuation block looked up by array

// The built-in font: five columns per row (bit 4 is the leftmost), rows top to bottom. Rows 0..6
// stand on the baseline, rows 7..8 hold descenders. Glyphs are trimmed to their inked columns.
const unsigned char DEFAULT_GLYPHS[DEFAULT_FONT_COUNT][DEFAULT_GLYPH_ROWS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},                                            // space
    {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0, 0b00100, 0, 0},       // !
    {0b01010, 0b01010, 0b01010, 0, 0, 0, 0, 0, 0},                          // "
    {0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010, 0, 0}, // #
    {0b00100, 0b01111, 0b10100, 0b01110, 0b00101, 0b11110, 0b00100, 0, 0}, // $
    {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011, 0, 0}, // %
    {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101, 0, 0}, // &
    {0b00100, 0b00100, 0b01000, 0, 0, 0, 0, 0, 0},                          // '
    {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010, 0, 0}, // (
    {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000, 0, 0}, // )
    {0, 0b00100, 0b10101, 0b01110, 0b10101, 0b00100, 0, 0, 0},             // *
    {0, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0, 0, 0},             // +
    {0, 0, 0, 0, 0, 0b01100, 0b00100, 0b01000, 0},                          // ,
    {0, 0, 0, 0b11111, 0, 0, 0, 0, 0},                                      // -
    {0, 0, 0, 0, 0, 0b01100, 0b01100, 0, 0},                                // .
    {0, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0, 0, 0},             // /
    {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110, 0, 0}, // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0, 0}, // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111, 0, 0}, // 2
    {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110, 0, 0}, // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010, 0, 0}, // 4
    {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110, 0, 0}, // 5
    {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110, 0, 0}, // 6
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0, 0}, // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110, 0, 0}, // 8
    {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100, 0, 0}, // 9
    {0, 0b01100, 0b01100, 0, 0b01100, 0b01100, 0, 0, 0},                   // :
    {0, 0b01100, 0b01100, 0, 0b01100, 0b00100, 0b01000, 0, 0},             // ;
    {0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010, 0, 0}, // <
    {0, 0, 0b11111, 0, 0b11111, 0, 0, 0, 0},                                // =
    {0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000, 0, 0}, // >
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0, 0b00100, 0, 0},       // ?
    {0b01110, 0b10001, 0b00001, 0b01101, 0b10101, 0b10101, 0b01110, 0, 0}, // @
    {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001, 0, 0}, // A
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110, 0, 0}, // B
    {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110, 0, 0}, // C
    {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100, 0, 0}, // D
    {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111, 0, 0}, // E
    {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000, 0, 0}, // F
    {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111, 0, 0}, // G
    {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001, 0, 0}, // H
    {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0, 0}, // I
    {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100, 0, 0}, // J
    {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001, 0, 0}, // K
    {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111, 0, 0}, // L
    {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001, 0, 0}, // M
    {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001, 0, 0}, // N
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110, 0, 0}, // O
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000, 0, 0}, // P
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101, 0, 0}, // Q
    {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001, 0, 0}, // R
    {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110, 0, 0}, // S
    {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0, 0}, // T
    {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110, 0, 0}, // U
    {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0, 0}, // V
    {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010, 0, 0}, // W
    {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001, 0, 0}, // X
    {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0, 0}, // Y
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111, 0, 0}, // Z
    {0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110, 0, 0}, // [
    {0, 0b10000, 0b01000, 0b00100, 0b00010, 0b00001, 0, 0, 0},             // backslash
    {0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110, 0, 0}, // ]
    {0b00100, 0b01010, 0b10001, 0, 0, 0, 0, 0, 0},                          // ^
    {0, 0, 0, 0, 0, 0, 0, 0b11111, 0},                                      // _
    {0b01000, 0b00100, 0b00010, 0, 0, 0, 0, 0, 0},                          // `
    {0, 0, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111, 0, 0},             // a
    {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b11110, 0, 0}, // b
    {0, 0, 0b01110, 0b10000, 0b10000, 0b10001, 0b01110, 0, 0},             // c
    {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111, 0, 0}, // d
    {0, 0, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110, 0, 0},             // e
    {0b00110, 0b01001, 0b01000, 0b11100, 0b01000, 0b01000, 0b01000, 0, 0}, // f
    {0, 0, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}, // g
    {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001, 0, 0}, // h
    {0b00100, 0, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110, 0, 0},       // i
    {0b00010, 0, 0b00110, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}, // j
    {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0, 0}, // k
    {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0, 0}, // l
    {0, 0, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001, 0, 0},             // m
    {0, 0, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001, 0, 0},             // n
    {0, 0, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110, 0, 0},             // o
    {0, 0, 0b11110, 0b10001, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000}, // p
    {0, 0, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b00001}, // q
    {0, 0, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000, 0, 0},             // r
    {0, 0, 0b01111, 0b10000, 0b01110, 0b00001, 0b11110, 0, 0},             // s
    {0b01000, 0b01000, 0b11100, 0b01000, 0b01000, 0b01001, 0b00110, 0, 0}, // t
    {0, 0, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101, 0, 0},             // u
    {0, 0, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0, 0},             // v
    {0, 0, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010, 0, 0},             // w
    {0, 0, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0, 0},             // x
    {0, 0, 0b10001, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}, // y
    {0, 0, 0b11111, 0b00010, 0b00100, 0b01000, 0b11111, 0, 0},             // z
    {0b00010, 0b00100, 0b00100, 0b01000, 0b00100, 0b00100, 0b00010, 0, 0}, // {
    {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0, 0}, // |
    {0b01000, 0b00100, 0b00100, 0b00010, 0b00100, 0b00100, 0b01000, 0, 0}, // }
    {0, 0, 0b01000, 0b10101, 0b00010, 0, 0, 0, 0},                          // ~
};

// GetFontDefault hands this out by value, so all copies share the same glyphs and recs arrays.
// They live as long as the program; UnloadFont refuses to free them.
Font defaultFont = {};
bool defaultFontBuilt = false;  // glyphs and recs exist (the texture needs the window as well)
Image defaultAtlas = {};        // kept on the CPU: the texture is made again for every new window
SDL_GLContext defaultFontContext = nullptr;  // the GL context that owns defaultFont.texture
int textLineSpacing = 2;        // px between lines, on top of the font size

// Matches bytes of the form 10xxxxxx. The terminating zero does not match, which is what keeps the
// decoder from reading past the end of a string.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// White everywhere, coverage in alpha: filtering at glyph edges then never darkens the ink.
Image grayAlphaImage(int width, int height) {
    // Widening before the multiplication keeps the product out of int arithmetic for large
    // atlases.
    const size_t pixels = (size_t)width * height;
    unsigned char *data = (unsigned char *)malloc(pixels * 2);
    for (size_t i = 0; i < pixels; i++) {
        data[2 * i] = 255;
        data[2 * i + 1] = 0;
    }
    // The caller owns the pixel block and releases it with UnloadImage.
    return {data, width, height, 1, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA};
}

// Works on two-byte grey+alpha images only, and x and y must lie inside the image because nothing
// here checks them.
void setGrayAlpha(Image &image, int x, int y, unsigned char alpha) {
    unsigned char *p = (unsigned char *)image.data + 2 * ((size_t)y * image.width + x);
    p[0] = 255;
    p[1] = alpha;
}

// Ink of a glyph pixel: the grey level of stb_truetype's bitmaps, the alpha of grey+alpha images.
unsigned char coverage(const Image &glyph, int x, int y) {
    // packAtlas meets both layouts: the built-in glyphs arrive as grey+alpha, the TrueType ones as
    // one byte per pixel.
    const unsigned char *p = (const unsigned char *)glyph.data;
    const size_t i = (size_t)y * glyph.width + x;
    return glyph.format == PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA ? p[2 * i + 1] : p[i];
}

// Inked column span of a built-in glyph (bit 4 is column 0); empty glyphs give width 0.
void glyphColumns(const unsigned char *rows, int &first, int &width) {
    // OR-ing the rows leaves one bit set for each column that has ink anywhere. For '(' the rows
    // combine to 0b01110, so first becomes 1, last 3 and width 3.
    unsigned char all = 0;
    for (int r = 0; r < DEFAULT_GLYPH_ROWS; r++) all |= rows[r];
    int last = -1;
    first = -1;
    for (int c = 0; c < 5; c++) {
        if (!(all & (0x10 >> c))) continue;
        if (first < 0) first = c;
        last = c;
    }
    width = first < 0 ? 0 : last - first + 1;
    // Callers shift by first + column, so an empty glyph must not leave the -1 marker behind.
    if (first < 0) first = 0;
}

Image defaultGlyphImage(int index) {
    const unsigned char *rows = DEFAULT_GLYPHS[index];
    int first, width;
    glyphColumns(rows, first, width);
    // The space has no ink to measure, so it gets a fixed width. Its rows are all zero, which
    // leaves the image fully transparent.
    if (width == 0) width = DEFAULT_SPACE_WIDTH;
    Image image = grayAlphaImage(width, DEFAULT_FONT_SIZE);
    // Row r lands on image row r + 1, so row 0 of every built-in glyph image stays empty, the body
    // takes rows 1 to 7 and descenders rows 8 and 9. The full height is kept for each glyph, which
    // is why offsetY can stay 0 for this font.
    for (int r = 0; r < DEFAULT_GLYPH_ROWS; r++)
        for (int c = 0; c < width; c++)
            if (rows[r] & (0x10 >> (first + c))) setGrayAlpha(image, c, r + 1, 255);
    return image;
}

// Packs glyph images row by row into a grey+alpha atlas (power-of-two width), fills recs and
// replaces each glyph image with its copy from the atlas.
Image packAtlas(Font &font) {
    // All atlas rows share one height, the tallest glyph or the base size if that is larger, so
    // moving to the next row is a fixed step.
    int rowHeight = font.baseSize;
    for (int i = 0; i < font.glyphCount; i++) rowHeight = std::max(rowHeight, font.glyphs[i].image.height);
    // Sums the padded cells to estimate a roughly square atlas. The factor 6 / 5 below adds a
    // fifth for the space lost at row ends. The built-in font needs more than 4096 and at most
    // 9576 pixels this way, so 64 x 64 is too small and the width becomes 128.
    long area = 0;
    for (int i = 0; i < font.glyphCount; i++)
        area += (long)(font.glyphs[i].image.width + 2 * font.glyphPadding) * (rowHeight + 2 * font.glyphPadding);
    int width = 64;
    while ((long)width * width < area * 6 / 5) width *= 2;
    // The area estimate says nothing about a single very wide glyph, so the width keeps doubling
    // until each padded glyph fits on a row of its own.
    for (int i = 0; i < font.glyphCount; i++)
        while (font.glyphs[i].image.width + 2 * font.glyphPadding > width) width *= 2;

    // x and y are the corner of the bare glyph, already past its left and top padding.
    int x = font.glyphPadding, y = font.glyphPadding;
    const int step = rowHeight + 2 * font.glyphPadding;
    for (int i = 0; i < font.glyphCount; i++) {
        const Image &g = font.glyphs[i].image;
        // Starts a new row when the glyph and its right padding would cross the edge. With width
        // 64, padding 4 and glyphs 20 px wide, x runs 4, 32, then 60; 60 + 20 + 4 is over 64, so
        // the third glyph starts the next row at x = 4.
        if (x + g.width + font.glyphPadding > width) {
            x = font.glyphPadding;
            y += step;
        }
        // Records the glyph without its padding. drawGlyph adds the padding back from
        // font.glyphPadding, so that field has to describe what the atlas really contains around
        // each rectangle.
        font.recs[i] = {(float)x, (float)y, (float)g.width, (float)g.height};
        x += g.width + 2 * font.glyphPadding;
    }
    // y is still the top of the last row, so y + step covers that row and its bottom padding. One
    // row of 32 px glyphs with padding 4 gives 4 + 40 = 44, rounded up to 64.
    int height = 1;
    while (height < y + step) height *= 2;

    // The new image is fully transparent, so padding and unused space need no clearing.
    Image atlas = grayAlphaImage(width, height);
    for (int i = 0; i < font.glyphCount; i++) {
        Image &g = font.glyphs[i].image;
        const Rectangle r = font.recs[i];
        for (int gy = 0; gy < g.height; gy++)
            for (int gx = 0; gx < g.width; gx++) setGrayAlpha(atlas, (int)r.x + gx, (int)r.y + gy, coverage(g, gx, gy));
    }
    // Each source image is released before its replacement is stored. Afterwards all glyph images
    // are grey+alpha and own their pixels, so the caller may free the returned atlas without
    // affecting them.
    for (int i = 0; i < font.glyphCount; i++) {
        UnloadImage(font.glyphs[i].image);
        font.glyphs[i].image = ImageFromImage(atlas, font.recs[i]);
    }
    return atlas;
}

// The atlas goes to the GPU as grey + alpha (two bytes a pixel, half of RGBA's memory with
// its mipmaps); the swizzle makes every shader sample it as white with coverage in alpha.
Texture2D uploadAtlas(const Image &atlas) { return LoadTextureFromImage(atlas); }

// Needs no window or GL context, so text can be measured before either exists. It allocates the
// arrays anew on each run, so GetFontDefault guards it with defaultFontBuilt.
void buildDefaultFont() {
    Font &f = defaultFont;
    f.baseSize = DEFAULT_FONT_SIZE;
    f.glyphCount = DEFAULT_FONT_COUNT;
    f.glyphs = (GlyphInfo *)calloc(f.glyphCount, sizeof(GlyphInfo));
    f.recs = (Rectangle *)calloc(f.glyphCount, sizeof(Rectangle));
    for (int i = 0; i < f.glyphCount; i++) {
        // The order of DEFAULT_GLYPHS defines the code points: index 33 is 32 + 33 = 65, 'A'. A
        // row inserted in the middle would shift every character after it.
        f.glyphs[i].value = DEFAULT_FONT_FIRST + i;
        f.glyphs[i].image = defaultGlyphImage(i);
    }
    // One free pixel around every glyph in the atlas; drawing uses the bare rectangles.
    f.glyphPadding = 1;
    defaultAtlas = packAtlas(f);
    f.glyphPadding = 0;
    defaultFontBuilt = true;
}

// One glyph rasterised by stb_truetype; a code point the font lacks gets the font's glyph 0.
GlyphInfo rasteriseGlyph(const stbtt_fontinfo &info, float scale, int ascent, int codepoint) {
    GlyphInfo glyph = {};
    glyph.value = codepoint;
    const int index = stbtt_FindGlyphIndex(&info, codepoint);
    int advance = 0, w = 0, h = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, nullptr);
    // The cast drops the fraction, so advances are whole pixels at the base size: 17.2 becomes 17.
    // Scaling to another font size happens later, when measuring or drawing.
    glyph.advanceX = (int)((float)advance * scale);
    unsigned char *bitmap =
        stbtt_GetGlyphBitmap(&info, scale, scale, index, &w, &h, &glyph.offsetX, &glyph.offsetY);
    // stb_truetype gives the top of the bitmap relative to the baseline, negative for above.
    // Adding the scaled ascent makes it relative to the top of the line, which is where drawing
    // positions refer to. With an ascent of 25 px, an offset of -20 becomes 5.
    glyph.offsetY += (int)((float)ascent * scale);
    if (bitmap && w > 0 && h > 0) {
        // The pixels are copied because the two blocks are released differently: this one through
        // UnloadImage, stb_truetype's own through stbtt_FreeBitmap.
        glyph.image = {malloc((size_t)w * h), w, h, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
        memcpy(glyph.image.data, bitmap, (size_t)w * h);
    } else {
        // Blank glyphs (space) still need a rectangle for the atlas and for measuring.
        w = std::max(glyph.advanceX, 1);
        // One zeroed row as wide as the advance. The minimum of 1 keeps a glyph with no advance
        // from producing an empty image.
        glyph.image = {calloc((size_t)w, 1), w, 1, 1, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE};
        glyph.offsetX = 0;
    }
    stbtt_FreeBitmap(bitmap, nullptr);
    return glyph;
}

GlyphInfo *loadTtfGlyphs(const unsigned char *data, int fontSize, const int *codepoints, int count) {
    // info points into data, so data must stay alive until this function returns. The glyphs keep
    // copies of their bitmaps and do not need it afterwards.
    stbtt_fontinfo info;
    // Uses the first font when the data is a collection. A null result makes LoadFontFromMemory
    // fall back to the built-in font.
    if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) return nullptr;
    // The scale makes ascent minus descent equal to fontSize. With an ascent of 1900 and a descent
    // of -500 units, 32 px gives 32 / 2400, and the ascent comes to about 25.3 px.
    const float scale = stbtt_ScaleForPixelHeight(&info, (float)fontSize);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    GlyphInfo *glyphs = (GlyphInfo *)calloc(count, sizeof(GlyphInfo));
    // Without a code point list the glyphs run upward from the space, so a count of 95 yields 32
    // to 126.
    for (int i = 0; i < count; i++)
        glyphs[i] = rasteriseGlyph(info, scale, ascent, codepoints ? codepoints[i] : 32 + i);
    return glyphs;
}

bool hasExtension(const char *fileType, const char *ext) {
    if (!fileType) return false;
    // Accepts a bare extension as well as a whole file name, since only the part from the last dot
    // is compared, ignoring case. "a.b.TTF" matches ".ttf"; "ttf" without a dot does not.
    const char *dot = strrchr(fileType, '.');
    const char *name = dot ? dot : fileType;
    return strcasecmp(name, ext) == 0;
}

// Code point to glyph index tables of recently used fonts, so text drawing does not search the
// glyph list per character. A hit is checked against the glyph itself, so a table left from an
// unloaded font whose memory was reused is never trusted.
struct GlyphLookup {
    // The glyph array's address together with the count identifies the font, because Font is
    // passed by value and has no identity of its own. Null marks a free slot.
    const GlyphInfo *glyphs = nullptr;
    int count = 0;
    std::vector<int> dense;               // code point below DENSE_CODEPOINTS -> glyph index, -1 for none
    std::unordered_map<int, int> sparse;  // the code points above
};
GlyphLookup glyphLookups[GLYPH_LOOKUP_SLOTS];
int nextLookupSlot = 0;

// The slow path, a scan of the whole list. A code point the font lacks gives the last '?' glyph in
// the list, or glyph 0 if there is none.
int searchGlyphIndex(const Font &font, int codepoint) {
    int fallback = 0;
    for (int i = 0; i < font.glyphCount; i++) {
        if (font.glyphs[i].value == codepoint) return i;
        if (font.glyphs[i].value == '?') fallback = i;
    }
    return fallback;
}

// The returned reference is to a shared slot and holds good only until that slot is refilled or
// reset. The font must have glyphs, or it would match a free slot whose tables are empty.
GlyphLookup &lookupFor(const Font &font) {
    for (GlyphLookup &l : glyphLookups)
        if (l.glyphs == font.glyphs && l.count == font.glyphCount) return l;
    // Slots are refilled in turn, whatever their last use, so drawing with more than eight fonts
    // in rotation rebuilds a table at each switch.
    GlyphLookup &l = glyphLookups[nextLookupSlot];
    nextLookupSlot = (nextLookupSlot + 1) % GLYPH_LOOKUP_SLOTS;
    l.glyphs = font.glyphs;
    l.count = font.glyphCount;
    l.dense.assign(DENSE_CODEPOINTS, -1);
    l.sparse.clear();
    // Walking backwards lets the lowest index overwrite later duplicates. If 'A' sits at 3 and 10,
    // the table ends with 3, the same answer searchGlyphIndex gives.
    for (int i = font.glyphCount - 1; i >= 0; i--) {  // first one wins
        // Negative values go to the sparse map too, as they cannot index the array.
        const int c = font.glyphs[i].value;
        if (c >= 0 && c < DENSE_CODEPOINTS) l.dense[c] = i;
        else l.sparse[c] = i;
    }
    return l;
}

// Has to run before the glyph array is freed, since the address is what finds the slot and a later
// font may be given the same one.
void forgetLookup(const GlyphInfo *glyphs) {
    for (GlyphLookup &l : glyphLookups)
        if (l.glyphs == glyphs) l = GlyphLookup{};
}

int glyphIndex(const Font &font, int codepoint) {
    // Index 0 is just a placeholder here: with no glyphs there is nothing behind it, so callers
    // that index the arrays must have checked the font first.
    if (!font.glyphs || font.glyphCount <= 0) return 0;
    GlyphLookup &l = lookupFor(font);
    int found = -1;
    if (codepoint >= 0 && codepoint < DENSE_CODEPOINTS) {
        found = l.dense[codepoint];
    } else {
        const auto it = l.sparse.find(codepoint);
        if (it != l.sparse.end()) found = it->second;
    }
    // The bounds test has to come before the glyph is read, because a stale table may come from a
    // longer list.
    if (found >= 0 && found < font.glyphCount && font.glyphs[found].value == codepoint) return found;
    // Resetting the slot clears its key, so the next call for this font builds a fresh table. A
    // plain miss leaves the table alone and costs a full scan each time, which also covers a stale
    // table that wrongly says -1.
    if (found >= 0) l = GlyphLookup{};  // stale table
    return searchGlyphIndex(font, codepoint);
}

// One glyph's quad: the atlas rectangle grown by the padding, placed by the glyph's offsets.
void drawGlyph(const Font &font, int index, Vector2 position, float fontSize, Color tint) {
    // Source and destination grow by the same padding, so the ink stays where the offsets put it.
    // With base size 32 drawn at 16 the scale is 0.5; for padding 4 and offsetX 2 the quad starts
    // at (2 - 4) * 0.5 = -1, and the ink 4 * 0.5 = 2 further on, at +1. A 10 px glyph makes a
    // source 18 px wide and a quad 9 px wide.
    const float scale = fontSize / (float)font.baseSize;
    const float pad = (float)font.glyphPadding;
    const Rectangle rec = font.recs[index];
    const Rectangle src = {rec.x - pad, rec.y - pad, rec.width + 2 * pad, rec.height + 2 * pad};
    const Rectangle dst = {position.x + ((float)font.glyphs[index].offsetX - pad) * scale,
                           position.y + ((float)font.glyphs[index].offsetY - pad) * scale, src.width * scale,
                           src.height * scale};
    DrawTexturePro(font.texture, src, dst, {0, 0}, 0.0f, tint);
}

// Advance of one glyph in font pixels (before scaling): advanceX, or the rectangle's width.
float glyphAdvance(const Font &font, int index) {
    // The built-in font never sets advanceX, so its trimmed rectangles decide the advance and the
    // gap between letters comes from the spacing argument alone.
    return font.glyphs[index].advanceX > 0 ? (float)font.glyphs[index].advanceX : font.recs[index].width;
}

}  // namespace

extern "C" {

//----------------------------------------------------------------------------------
// UTF-8
//----------------------------------------------------------------------------------
int GetCodepointNext(const char *text, int *codepointSize) {
    const unsigned char *p = (const unsigned char *)text;
    // These defaults are the answer for malformed input: '?' and one byte, so a caller always
    // moves forward and picks up again at the next byte. A terminating zero also reports size 1,
    // so loops must test for the end before calling.
    int size = 1, codepoint = '?';
    if (p[0] < 0x80) {
        codepoint = p[0];
    } else if ((p[0] & 0xE0) == 0xC0 && isContinuation(p[1])) {
        // The lead byte supplies the high bits and each continuation byte six more: C3 A9 gives (3
        // << 6) | 0x29 = 0xE9.
        codepoint = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        size = 2;
    } else if ((p[0] & 0xF0) == 0xE0 && isContinuation(p[1]) && isContinuation(p[2])) {
        // The tests above run left to right and stop at the first failure, so a sequence cut off
        // by the terminator is never read beyond it. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        codepoint = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        size = 3;
    } else if ((p[0] & 0xF8) == 0xF0 && isContinuation(p[1]) && isContinuation(p[2]) &&
               isContinuation(p[3])) {
        codepoint = ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        size = 4;
    }
    if (codepointSize) *codepointSize = size;
    return codepoint;
}

// Strict decoding: overlong forms, surrogates and values past U+10FFFF are invalid as well.
int GetCodepoint(const char *text, int *codepointSize) {
    int size = 1;
    int codepoint = GetCodepointNext(text, &size);
    // Smallest code point that really needs each byte count, indexed by size. C0 AF decodes to
    // 0x2F in two bytes, below 0x80, so it is reported as '?' with size 1 and the second byte is
    // then decoded on its own.
    static const int MIN_FOR_SIZE[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool invalid = (size > 1 && codepoint < MIN_FOR_SIZE[size]) ||
                         (codepoint >= 0xD800 && codepoint <= 0xDFFF) || codepoint > 0x10FFFF;
    if (invalid) {
        codepoint = '?';
        size = 1;
    }
    if (codepointSize) *codepointSize = size;
    return codepoint;
}

const char *CodepointToUTF8(int codepoint, int *utf8Size) {
    // Shared by all calls, so the result has to be used or copied before the next one.
    static char utf8[6];
    int size = 0;
    if (codepoint < 0) {
        size = 0;
    } else if (codepoint <= 0x7F) {
        utf8[0] = (char)codepoint;
        size = 1;
    } else if (codepoint <= 0x7FF) {
        // 0xE9 splits into 0xE9 >> 6 = 3 and a low part of 0x29, giving C3 A9, the reverse of
        // GetCodepointNext.
        utf8[0] = (char)(0xC0 | (codepoint >> 6));
        utf8[1] = (char)(0x80 | (codepoint & 0x3F));
        size = 2;
    } else if (codepoint <= 0xFFFF) {
        utf8[0] = (char)(0xE0 | (codepoint >> 12));
        utf8[1] = (char)(0x80 | ((codepoint >> 6) & 0x3F));
        utf8[2] = (char)(0x80 | (codepoint & 0x3F));
        size = 3;
    } else if (codepoint <= 0x10FFFF) {
        utf8[0] = (char)(0xF0 | (codepoint >> 18));
        utf8[1] = (char)(0x80 | ((codepoint >> 12) & 0x3F));
        utf8[2] = (char)(0x80 | ((codepoint >> 6) & 0x3F));
        utf8[3] = (char)(0x80 | (codepoint & 0x3F));
        size = 4;
    }
    // Negative values and those above 0x10FFFF reach this with size 0 and give an empty string.
    // Code point 0 also looks empty but reports size 1, so the size is what tells them apart.
    utf8[size] = '\0';
    if (utf8Size) *utf8Size = size;
    return utf8;
}

int *LoadCodepoints(const char *text, int *count) {
    const int length = TextLength(text);
    // Each code point takes at least one byte, so the byte length is always enough room. The array
    // has no terminator, and plain ASCII fills it completely, so readers must go by count. Release
    // it with UnloadCodepoints.
    int *codepoints = (int *)calloc(length > 0 ? length : 1, sizeof(int));
    int n = 0;
    for (int i = 0; i < length; n++) {
        int size = 1;
        codepoints[n] = GetCodepointNext(text + i, &size);
        i += size;
    }
    if (count) *count = n;
    return codepoints;
}

void UnloadCodepoints(int *codepoints) { free(codepoints); }

int GetCodepointCount(const char *text) {
    int n = 0;
    // Steps exactly like LoadCodepoints, so both give the same count for the same text, malformed
    // bytes included. Null counts as empty.
    for (const char *p = text; p && *p; n++) {
        int size = 1;
        GetCodepointNext(p, &size);
        p += size;
    }
    return n;
}

const char *TextFormat(const char *text, ...) {
    static char buffers[TEXTFORMAT_BUFFERS][TEXTFORMAT_LENGTH];
    static int next = 0;
    // Rotating the buffers lets one expression use several results at once. The index and buffers
    // are plain statics with no locking.
    char *buffer = buffers[next];
    next = (next + 1) % TEXTFORMAT_BUFFERS;
    va_list args;
    va_start(args, text);
    const int needed = vsnprintf(buffer, TEXTFORMAT_LENGTH, text, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so 1024 or more means it was cut.
    // The four bytes copied are three dots and the terminator, leaving the first 1020 characters
    // in place.
    if (needed >= TEXTFORMAT_LENGTH) memcpy(buffer + TEXTFORMAT_LENGTH - 4, "...", 4);
    return buffer;
}

int TextLength(const char *text) { return text ? (int)strlen(text) : 0; }

//----------------------------------------------------------------------------------
// Fonts
//----------------------------------------------------------------------------------
Font GetFontDefault(void) {
    // Runs at the first request, window or not. Before the window exists the returned font has
    // glyphs and rectangles but texture id 0, which is enough for measuring.
    if (!defaultFontBuilt) buildDefaultFont();
    // A texture of a closed window's context is gone with it (CloseWindow then InitWindow).
    if (defaultFont.texture.id != 0 && SDL_GL_GetCurrentContext() != defaultFontContext) defaultFont.texture = {};
    // Tried again on each call until a window is ready. A Font copied before that keeps id 0, and
    // DrawTextEx swaps such a copy for the current default.
    if (defaultFont.texture.id == 0 && IsWindowReady()) {
        defaultFont.texture = uploadAtlas(defaultAtlas);
        // Point filtering keeps the bitmap's hard pixel edges when it is enlarged.
        SetTextureFilter(defaultFont.texture, TEXTURE_FILTER_POINT);
        defaultFontContext = SDL_GL_GetCurrentContext();
    }
    return defaultFont;
}

Font LoadFontFromMemory(const char *fileType, const unsigned char *fileData, int dataSize, int fontSize,
                        int *codepoints, int codepointCount) {
    Font font = {};
    const bool truetype = hasExtension(fileType, ".ttf") || hasExtension(fileType, ".otf");
    // Every failure hands back the built-in font rather than an empty one. Callers may still pass
    // the result to UnloadFont, which ignores it.
    if (!truetype || !fileData || dataSize <= 0 || fontSize <= 0) return GetFontDefault();
    font.baseSize = fontSize;
    // With no count given, the glyph set is the 95 printable ASCII characters and the code point
    // list is ignored.
    font.glyphCount = codepointCount > 0 ? codepointCount : DEFAULT_FONT_COUNT;
    font.glyphs = loadTtfGlyphs(fileData, fontSize, codepointCount > 0 ? codepoints : nullptr, font.glyphCount);
    if (!font.glyphs) return GetFontDefault();
    // Padding and recs must both be set before packAtlas, which spaces the glyphs by the one and
    // writes into the other. Unlike the built-in font, the padding stays set so that drawGlyph
    // includes the soft edges.
    font.glyphPadding = TTF_GLYPH_PADDING;
    font.recs = (Rectangle *)calloc(font.glyphCount, sizeof(Rectangle));
    Image atlas = packAtlas(font);
    font.texture = uploadAtlas(atlas);
    // The texture and the glyph images hold their own pixels by now. The built-in font keeps its
    // atlas instead, because it has to upload it again for a new window.
    UnloadImage(atlas);
    return font;
}

Font LoadFontEx(const char *fileName, int fontSize, int *codepoints, int codepointCount) {
    int size = 0;
    unsigned char *data = LoadFileData(fileName, &size);
    if (!data) return GetFontDefault();
    Font font = LoadFontFromMemory(GetFileExtension(fileName), data, size, fontSize, codepoints, codepointCount);
    // Can be released at once, as every glyph was rasterised during loading.
    UnloadFileData(data);
    return font;
}

Font LoadFont(const char *fileName) {
    Font font = LoadFontEx(fileName, TTF_DEFAULT_SIZE, nullptr, DEFAULT_FONT_COUNT);
    // The id comparison leaves the shared built-in font alone when loading fell back to it.
    if (font.texture.id != 0 && font.texture.id != GetFontDefault().texture.id)
        SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    return font;
}

bool IsFontValid(Font font) {
    // The texture is part of the test, so even the built-in font counts as invalid until a window
    // exists.
    return font.baseSize > 0 && font.glyphCount > 0 && font.recs && font.glyphs && font.texture.id > 0;
}

void UnloadFont(Font font) {
    // Compares the glyph array, not the texture, so copies of the built-in font taken before or
    // after a context change are all recognised. A zeroed font also stops here while the built-in
    // one is not yet built, both pointers being null.
    if (font.glyphs == defaultFont.glyphs) return;
    forgetLookup(font.glyphs);
    for (int i = 0; font.glyphs && i < font.glyphCount; i++) UnloadImage(font.glyphs[i].image);
    if (font.texture.id != 0) UnloadTexture(font.texture);
    free(font.glyphs);
    free(font.recs);
}

int GetGlyphIndex(Font font, int codepoint) { return glyphIndex(font, codepoint); }

// The returned struct shares its image pixels with the font, so the caller must not unload them.
// The font must have glyphs; a code point it lacks gives the '?' glyph or glyph 0.
GlyphInfo GetGlyphInfo(Font font, int codepoint) { return font.glyphs[GetGlyphIndex(font, codepoint)]; }

// The rectangle is the bare glyph, without the atlas padding.
Rectangle GetGlyphAtlasRec(Font font, int codepoint) { return font.recs[GetGlyphIndex(font, codepoint)]; }

//----------------------------------------------------------------------------------
// Measuring and drawing
//----------------------------------------------------------------------------------
void SetTextLineSpacing(int spacing) { textLineSpacing = spacing; }

// Width: the widest line at fontSize plus spacing between the characters of the longest line;
// height: fontSize per line plus the line spacing between lines.
Vector2 MeasureTextEx(Font font, const char *text, float fontSize, float spacing) {
    Vector2 size = {0, 0};
    if (!text || !text[0] || !font.glyphs || font.baseSize <= 0) return size;
    const float scale = fontSize / (float)font.baseSize;
    float lineWidth = 0, widest = 0;
    int lineChars = 0, mostChars = 0;
    // Starts at one line and grows with each newline, so a trailing newline counts as another
    // line. "ab\nc" in the built-in font at size 20 with the default line spacing of 2 gives 20 +
    // 20 + 2 = 42.
    float height = fontSize;
    for (const char *p = text; *p;) {
        int bytes = 1;
        const int codepoint = GetCodepointNext(p, &bytes);
        p += bytes;
        if (codepoint == '\n') {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            lineChars = 0;
            height += fontSize + (float)textLineSpacing;
            continue;
        }
        const int index = GetGlyphIndex(font, codepoint);
        // Widths add up in font pixels and are scaled once at the end. For a font without advances
        // the glyph's offset counts as well as its width.
        lineWidth += font.glyphs[index].advanceX > 0 ? (float)font.glyphs[index].advanceX
                                                     : font.recs[index].width + (float)font.glyphs[index].offsetX;
        mostChars = std::max(mostChars, ++lineChars);
    }
    widest = std::max(widest, lineWidth);
    // The widest line and the one with most characters can differ, so the result may exceed every
    // single line. In the built-in font at size 10 and spacing 1, "WWW" is 15 px of glyphs and
    // "iiii" 12, giving 15 + 3 = 18, though the lines themselves take 17 and 15.
    size.x = widest * scale + (float)std::max(mostChars - 1, 0) * spacing;
    size.y = height;
    return size;
}

int MeasureText(const char *text, int fontSize) {
    // The minimum size and the spacing rule must stay the same as in DrawText, or measured and
    // drawn widths part ways. Integer division gives size 25 a spacing of 2.
    if (fontSize < DEFAULT_FONT_SIZE) fontSize = DEFAULT_FONT_SIZE;
    const int spacing = fontSize / DEFAULT_FONT_SIZE;
    return (int)MeasureTextEx(GetFontDefault(), text, (float)fontSize, (float)spacing).x;
}

void DrawTextCodepoint(Font font, int codepoint, Vector2 position, float fontSize, Color tint) {
    // There is no fallback to the built-in font here, so the font needs its glyphs and texture. A
    // space is drawn too, as a transparent quad.
    drawGlyph(font, glyphIndex(font, codepoint), position, fontSize, tint);
}

void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint) {
    // The swap comes before the scale is worked out, so the text keeps the requested size even
    // though the base size changes.
    if (font.texture.id == 0) font = GetFontDefault();
    if (!text || font.baseSize <= 0) return;
    const float scale = fontSize / (float)font.baseSize;
    float x = 0, y = 0;
    for (const char *p = text; *p;) {
        int bytes = 1;
        const int codepoint = GetCodepointNext(p, &bytes);
        p += bytes;
        // Uses the same step as MeasureTextEx, so measured height and drawn lines agree.
        if (codepoint == '\n') {
            y += fontSize + (float)textLineSpacing;
            x = 0;
            continue;
        }
        const int index = glyphIndex(font, codepoint);
        // Blanks save a quad but still advance below. The built-in font has no tab glyph, so a tab
        // moves on by the width of '?'.
        if (codepoint != ' ' && codepoint != '\t') drawGlyph(font, index, {position.x + x, position.y + y}, fontSize, tint);
        // Spacing follows every character, the last one included, while MeasureTextEx counts only
        // the gaps between them.
        x += glyphAdvance(font, index) * scale + spacing;
    }
}

void DrawTextPro(Font font, const char *text, Vector2 position, Vector2 origin, float rotation, float fontSize,
                 float spacing, Color tint) {
    // The transforms act on the text in reverse order of the calls: shift by -origin, rotate, then
    // move to position. The text is therefore drawn at (0, 0), and the point at origin inside it
    // lands exactly on position and is what it turns around. The push and pop keep this from
    // affecting later drawing.
    rlPushMatrix();
    rlTranslatef(position.x, position.y, 0.0f);
    rlRotatef(rotation, 0.0f, 0.0f, 1.0f);
    rlTranslatef(-origin.x, -origin.y, 0.0f);
    DrawTextEx(font, text, {0.0f, 0.0f}, fontSize, spacing, tint);
    rlPopMatrix();
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color) {
    Font font = GetFontDefault();
    // Without a window the built-in font has no texture, so nothing is drawn.
    if (font.texture.id == 0) return;
    if (fontSize < DEFAULT_FONT_SIZE) fontSize = DEFAULT_FONT_SIZE;
    const int spacing = fontSize / DEFAULT_FONT_SIZE;
    DrawTextEx(font, text, {(float)posX, (float)posY}, (float)fontSize, (float)spacing, color);
}

void DrawFPS(int posX, int posY) {
    const int fps = GetFPS();
    Color color = LIME;
    // The lower limit must be tested first, since everything under 15 is also under 30. 14 is red,
    // 15 to 29 orange, and 30 or more lime.
    if (fps < 15) color = RED;
    else if (fps < 30) color = ORANGE;
    // The width of 2 pads a single digit with a space, so the character count stays the same below
    // 100.
    DrawText(TextFormat("%2i FPS", fps), posX, posY, 20, color);
}

}  // extern "C"
