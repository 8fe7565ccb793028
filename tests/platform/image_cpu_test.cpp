// Images on the CPU: drawing with clipping, flips and rotations, resizing, ImageDraw's scaling and
// blending, pixel format conversion, PNG export and load, and text rendered onto images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "raylib.h"

namespace {

// The same values as raylib's RED and BLUE. The two differ in each colour channel, so they can't
// be mixed up in a comparison.
constexpr Color RED_ = {230, 41, 55, 255}, BLUE_ = {0, 121, 241, 255};

// An exact match that includes alpha, so a transparent pixel does not equal an opaque one of the
// same colour.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// w x h image whose pixel (x, y) has r = 10 x + 1, g = 10 y + 1: every pixel tells where it came from.
Image coordinateImage(int w, int h) {
    // The coding fits a byte only for coordinates up to 25, which gives 251; 26 would wrap. The
    // caller owns the image and must unload it.
    Image image = GenImageColor(w, h, BLANK);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ImageDrawPixel(&image, x, y, Color{(unsigned char)(10 * x + 1), (unsigned char)(10 * y + 1), 0, 255});
    return image;
}

// Source pixel of a transformed coordinate image at (x, y), or (-1, -1) for a blank pixel.
std::pair<int, int> origin(const Image &image, int x, int y) {
    // Undoes the coding of coordinateImage: red 21 gives (21 - 1) / 10 = 2. Alpha is checked first
    // because a blank pixel's red of 0 would otherwise decode to column 0.
    const Color c = GetImageColor(image, x, y);
    if (c.a == 0) return {-1, -1};
    return {(c.r - 1) / 10, (c.g - 1) / 10};
}

int countColor(const Image &image, Color c) {
    int n = 0;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) n += same(GetImageColor(image, x, y), c);
    // The comparison's true or false is added as 1 or 0.
    return n;
}

TEST(ImageDrawing, WritesAreClippedToTheImage) {
    Image image = GenImageColor(10, 8, BLANK);
    ImageDrawPixel(&image, -1, 3, RED_);
    ImageDrawPixel(&image, 10, 3, RED_);
    ImageDrawPixel(&image, 3, 8, RED_);
    EXPECT_EQ(countColor(image, RED_), 0);
    ImageDrawRectangle(&image, -5, -5, 8, 7, RED_);  // covers x 0..2, y 0..1
    EXPECT_EQ(countColor(image, RED_), 6);
    ImageDrawRectangle(&image, 8, 6, 50, 50, BLUE_);  // covers x 8..9, y 6..7
    EXPECT_EQ(countColor(image, BLUE_), 4);
    // The farthest pixel, (9, 7), is about 11.4 from the centre, well inside radius 30, so all 10
    // x 8 = 80 pixels turn blue.
    ImageDrawCircle(&image, 0, 0, 30, BLUE_);  // whole image
    EXPECT_EQ(countColor(image, BLUE_), 80);
    // Both ends lie outside, yet the part that crosses the image must still be drawn: one pixel in
    // each of the ten columns.
    ImageDrawLine(&image, -20, 4, 40, 4, RED_);
    EXPECT_EQ(countColor(image, RED_), 10);
    UnloadImage(image);
}

TEST(ImageDrawing, LinesIncludeBothEndsAndThickLinesWiden) {
    Image image = GenImageColor(20, 20, BLANK);
    // Columns 2 to 12 with both ends counted make 11 pixels, not 10.
    ImageDrawLine(&image, 2, 3, 12, 3, RED_);
    EXPECT_EQ(countColor(image, RED_), 11);
    ImageDrawLine(&image, 15, 2, 15, 2, BLUE_);  // a single point
    EXPECT_EQ(countColor(image, BLUE_), 1);
    ImageClearBackground(&image, BLANK);
    ImageDrawLine(&image, 0, 0, 19, 19, RED_);  // diagonal: one pixel per row
    EXPECT_EQ(countColor(image, RED_), 20);
    for (int i = 0; i < 20; i++) EXPECT_TRUE(same(GetImageColor(image, i, i), RED_));
    ImageClearBackground(&image, BLANK);
    // A thickness of 5 centred on row 10 reaches two rows each way, so rows 8 to 12 are filled and
    // rows 7 and 13 stay clear.
    ImageDrawLineEx(&image, {2, 10}, {17, 10}, 5, RED_);
    for (int y = 8; y <= 12; y++) EXPECT_TRUE(same(GetImageColor(image, 9, y), RED_)) << y;
    EXPECT_FALSE(same(GetImageColor(image, 9, 7), RED_));
    EXPECT_FALSE(same(GetImageColor(image, 9, 13), RED_));
    UnloadImage(image);
}

TEST(ImageDrawing, CirclesRectanglesAndTrianglesCoverTheirShapes) {
    Image image = GenImageColor(40, 40, BLANK);
    ImageDrawCircle(&image, 20, 20, 8, RED_);
    // Extents exactly radius each way; no pixel farther than radius + 1 from the centre.
    EXPECT_TRUE(same(GetImageColor(image, 28, 20), RED_));
    EXPECT_TRUE(same(GetImageColor(image, 20, 12), RED_));
    EXPECT_FALSE(same(GetImageColor(image, 29, 20), RED_));
    EXPECT_FALSE(same(GetImageColor(image, 27, 26), RED_));  // 9.2 px out
    EXPECT_TRUE(same(GetImageColor(image, 26, 26), RED_));   // 8.49 px out
    // The disc reaches the centres of pixels 8 away, so it covers about half a pixel more than its
    // radius. An effective radius of 8.5 gives about 227 pixels.
    EXPECT_NEAR(countColor(image, RED_), PI * 8.5 * 8.5, 12);

    ImageClearBackground(&image, BLANK);
    ImageDrawCircleLines(&image, 20, 20, 10, BLUE_);
    EXPECT_TRUE(same(GetImageColor(image, 30, 20), BLUE_));
    EXPECT_TRUE(same(GetImageColor(image, 20, 10), BLUE_));
    EXPECT_EQ(GetImageColor(image, 20, 20).a, 0);  // hollow
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            if (same(GetImageColor(image, x, y), BLUE_)) {
                // Each drawn pixel may be at most 0.75 off the ideal radius, which rules out a
                // thick ring as well as stray pixels.
                EXPECT_NEAR(std::hypot(x - 20, y - 20), 10, 0.75) << x << "," << y;
            }

    ImageClearBackground(&image, BLANK);
    ImageDrawRectangleLines(&image, {5, 6, 20, 10}, 2, RED_);
    // The border grows inwards: a thickness of 2 on each side leaves a 16 x 6 hole, so 200 - 96 =
    // 104 pixels are drawn.
    EXPECT_EQ(countColor(image, RED_), 20 * 10 - 16 * 6);
    EXPECT_EQ(GetImageColor(image, 10, 10).a, 0);

    ImageClearBackground(&image, BLANK);
    ImageDrawTriangle(&image, {0, 0}, {0, 20}, {20, 20}, BLUE_);  // right triangle, area 200
    // The extra 10 allows for pixels the edges only partly cover. With the tolerance, counts from
    // 198 to 222 pass, whichever edge rule is used.
    EXPECT_NEAR(countColor(image, BLUE_), 200 + 10, 12);
    EXPECT_TRUE(same(GetImageColor(image, 2, 15), BLUE_));
    EXPECT_EQ(GetImageColor(image, 15, 2).a, 0);
    ImageClearBackground(&image, BLANK);
    // Swapping two corners reverses the winding, which must not make the triangle vanish as it
    // could with back-face culling.
    ImageDrawTriangle(&image, {0, 0}, {20, 20}, {0, 20}, BLUE_);  // same triangle, other winding
    EXPECT_NEAR(countColor(image, BLUE_), 210, 12);
    UnloadImage(image);
}

TEST(ImageTransforms, FlipsAndQuarterTurnsMoveEveryPixel) {
    // The source function works backwards, from a pixel of the result to the pixel it came from,
    // so the check can walk the result and miss no pixel of it.
    struct Case {
        const char *name;
        // A plain function pointer holds both the library functions and the lambdas below. The
        // lambdas supply ImageRotate's angle and can convert to this type because they capture
        // nothing.
        void (*apply)(Image *);
        int width, height;                            // after the transform of a 3 x 2 image
        std::pair<int, int> (*source)(int x, int y);  // where pixel (x, y) came from
    };
    const Case cases[] = {
        {"flip vertical", ImageFlipVertical, 3, 2,
         [](int x, int y) {
             return std::pair{x, 1 - y};
         }},
        {"flip horizontal", ImageFlipHorizontal, 3, 2,
         [](int x, int y) {
             return std::pair{2 - x, y};
         }},
        {"rotate clockwise", ImageRotateCW, 2, 3,
         [](int x, int y) {
             // For a clockwise turn the result's top-left pixel (0, 0) comes from (0, 1), the
             // bottom-left of the 3 x 2 source.
             return std::pair{y, 1 - x};
         }},
        {"rotate counter-clockwise", ImageRotateCCW, 2, 3,
         [](int x, int y) {
             // The other way round, the result's (0, 0) comes from (2, 0), the top-right of the
             // source.
             return std::pair{2 - y, x};
         }},
        {"rotate 90", [](Image *i) { ImageRotate(i, 90); }, 2, 3,
         [](int x, int y) {
             // Positive angles turn clockwise, so this must match ImageRotateCW pixel for pixel.
             return std::pair{y, 1 - x};
         }},
        {"rotate -90", [](Image *i) { ImageRotate(i, -90); }, 2, 3,
         [](int x, int y) {
             // Negative angles turn counter-clockwise, so this is the same mapping as for
             // ImageRotateCCW.
             return std::pair{2 - y, x};
         }},
        {"rotate 180", [](Image *i) { ImageRotate(i, 180); }, 3, 2,
         [](int x, int y) {
             return std::pair{2 - x, 1 - y};
         }},
        {"rotate 360", [](Image *i) { ImageRotate(i, 360); }, 3, 2,
         [](int x, int y) {
             // A full turn must give back the same size and pixels, with no growth or blur from
             // rounding in the sine and cosine.
             return std::pair{x, y};
         }},
    };
    for (const Case &c : cases) {
        Image image = coordinateImage(3, 2);
        c.apply(&image);
        // The size is asserted first, so a wrong one stops the test before the loop reads pixels
        // that don't exist.
        ASSERT_EQ(image.width, c.width) << c.name;
        ASSERT_EQ(image.height, c.height) << c.name;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                EXPECT_EQ(origin(image, x, y), c.source(x, y)) << c.name << " at " << x << "," << y;
        UnloadImage(image);
    }
}

TEST(ImageTransforms, OddAngleRotationGrowsTheCanvasAndKeepsTheCentre) {
    Image image = GenImageColor(20, 10, RED_);
    ImageRotate(&image, 30);
    const float c = std::cos(30 * DEG2RAD), s = std::sin(30 * DEG2RAD);
    // The canvas is the box around the turned image, cut down to whole pixels: 17.32 + 5 = 22.32
    // gives a width of 22, and 8.66 + 10 = 18.66 gives a height of 18.
    EXPECT_EQ(image.width, (int)(20 * c + 10 * s));
    EXPECT_EQ(image.height, (int)(10 * c + 20 * s));
    EXPECT_TRUE(same(GetImageColor(image, image.width / 2, image.height / 2), RED_));
    EXPECT_EQ(GetImageColor(image, 0, 0).a, 0);  // corners of the grown canvas stay transparent
    EXPECT_EQ(GetImageColor(image, image.width - 1, image.height - 1).a, 0);
    EXPECT_NEAR(countColor(image, RED_), 200, 20);  // the area is kept
    UnloadImage(image);
}

TEST(ImageTransforms, CropAndSubImageClipToTheSource) {
    Image image = coordinateImage(6, 5);
    // The rectangle is x, y, width and height, so the part's corner comes from (2, 1) and its last
    // pixel (2, 1) from (4, 2). The result is an image of its own, unloaded separately from the
    // source.
    Image part = ImageFromImage(image, {2, 1, 3, 2});
    ASSERT_EQ(part.width, 3);
    ASSERT_EQ(part.height, 2);
    // The extra parentheses keep the macro from treating the comma inside the braces as an
    // argument separator.
    EXPECT_EQ(origin(part, 0, 0), (std::pair{2, 1}));
    EXPECT_EQ(origin(part, 2, 1), (std::pair{4, 2}));
    // Of the requested 10 x 10, only columns 4 to 5 and rows 3 to 4 exist, so the result shrinks
    // instead of being padded.
    ImageCrop(&image, {4, 3, 10, 10});  // only 2 x 2 of it lies inside
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(origin(image, 1, 1), (std::pair{5, 4}));
    UnloadImage(part);
    UnloadImage(image);
}

TEST(ImageResizing, NearestNeighbourRepeatsPixelsFilteredBlends) {
    Image image = coordinateImage(2, 2);
    // Width doubles and height triples, so each source pixel becomes a block 2 wide and 3 high.
    // The integer divisions x / 2 and y / 3 give the source pixel.
    ImageResizeNN(&image, 4, 6);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(origin(image, x, y), (std::pair{x / 2, y / 3}));
    UnloadImage(image);

    // Filter weights that didn't add up to one, for example at the borders, would darken or
    // brighten some pixels and lower the exact count.
    Image flat = GenImageColor(7, 5, BLUE_);
    ImageResize(&flat, 31, 17);
    EXPECT_EQ(flat.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(countColor(flat, BLUE_), 31 * 17);  // a flat colour stays flat
    UnloadImage(flat);

    Image edge = GenImageColor(8, 1, BLACK);
    ImageDrawRectangle(&edge, 4, 0, 4, 1, WHITE);
    ImageResize(&edge, 32, 1);
    // The row should rise from black to white. The allowance of 8 lets a value dip slightly below
    // its left neighbour, as filters that overshoot near an edge can do.
    for (int x = 1; x < 32; x++) EXPECT_GE(GetImageColor(edge, x, 0).r + 8, GetImageColor(edge, x - 1, 0).r) << x;
    // Pixels 2 and 29 lie well away from the edge in the middle, so they should stay close to pure
    // black and pure white.
    EXPECT_LT(GetImageColor(edge, 2, 0).r, 20);
    EXPECT_GT(GetImageColor(edge, 29, 0).r, 235);
    UnloadImage(edge);
}

TEST(ImageBlending, ImageDrawScalesTintsAndBlendsOverTheDestination) {
    Image dst = GenImageColor(20, 20, RED_);
    Image src = GenImageColor(2, 2, Color{0, 121, 241, 128});
    ImageDraw(&dst, src, {0, 0, 2, 2}, {4, 6, 8, 8}, WHITE);
    // The expected colour comes from ColorAlphaBlend, which ties the two functions together:
    // ImageDraw must agree with it to within 1 in red and blue.
    const Color expected = ColorAlphaBlend(RED_, Color{0, 121, 241, 128}, WHITE);
    int blended = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            const bool inside = x >= 4 && x < 12 && y >= 6 && y < 14;
            const Color c = GetImageColor(dst, x, y);
            // Matches inside the target are counted rather than checked one by one, so a wrong
            // blend gives a single failure below. Pixels outside it must be untouched.
            if (inside) blended += std::abs(c.r - expected.r) <= 1 && std::abs(c.b - expected.b) <= 1;
            else EXPECT_TRUE(same(c, RED_)) << x << "," << y;
        }
    // The 2 x 2 source is stretched over the 8 x 8 target, and all 64 pixels must be blended,
    // borders included.
    EXPECT_EQ(blended, 64);
    // Half alpha over opaque red: about halfway between the two, still opaque.
    EXPECT_NEAR(expected.r, (230 + 0) / 2, 3);
    EXPECT_NEAR(expected.b, (55 + 241) / 2, 3);
    EXPECT_EQ(expected.a, 255);

    // A tint multiplies the source; an opaque source replaces; a clear one leaves dst alone.
    Image white = GenImageColor(3, 3, WHITE);
    ImageDraw(&dst, white, {0, 0, 3, 3}, {15, 15, 3, 3}, GREEN);
    EXPECT_TRUE(same(GetImageColor(dst, 16, 16), GREEN));
    Image clear = GenImageColor(3, 3, BLANK);
    ImageDraw(&dst, clear, {0, 0, 3, 3}, {0, 0, 3, 3}, WHITE);
    EXPECT_TRUE(same(GetImageColor(dst, 1, 1), RED_));
    // Partly outside: only the inside part lands, nothing is written out of bounds.
    ImageDraw(&dst, white, {0, 0, 3, 3}, {-1, 18, 3, 3}, WHITE);
    // The target covers columns -1 to 1 and rows 18 to 20, of which columns 0 to 1 and rows 18 to
    // 19 exist. Pixel (0, 19) is therefore hit, while (2, 17) lies just outside and keeps its red.
    EXPECT_TRUE(same(GetImageColor(dst, 0, 19), WHITE));
    EXPECT_TRUE(same(GetImageColor(dst, 2, 17), RED_));
    UnloadImage(white);
    UnloadImage(clear);
    UnloadImage(src);
    UnloadImage(dst);
}

TEST(ImageBlending, ColorTintMultipliesEveryChannelInAnyFormat) {
    Image rgba = GenImageColor(3, 3, Color{200, 100, 50, 255});
    // Each channel becomes value x tint / 255: green is 100 x 128 / 255, about 50, blue falls to 0
    // and alpha becomes 128. The tolerance of 1 allows for rounding either way.
    ImageColorTint(&rgba, Color{255, 128, 0, 128});
    EXPECT_NEAR(GetImageColor(rgba, 1, 1).r, 200, 1);
    EXPECT_NEAR(GetImageColor(rgba, 1, 1).g, 50, 1);
    EXPECT_EQ(GetImageColor(rgba, 1, 1).b, 0);
    EXPECT_NEAR(GetImageColor(rgba, 1, 1).a, 128, 1);
    Image rgb = GenImageColor(2, 2, WHITE);
    ImageFormat(&rgb, PIXELFORMAT_UNCOMPRESSED_R8G8B8);
    ImageColorTint(&rgb, Color{10, 20, 30, 255});
    // The tint must work in the image's own format and not leave it converted. Without an alpha
    // channel the pixel reads back as opaque.
    EXPECT_EQ(rgb.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8);
    EXPECT_TRUE(same(GetImageColor(rgb, 0, 0), Color{10, 20, 30, 255}));
    UnloadImage(rgba);
    UnloadImage(rgb);
}

TEST(ImageFormats, ConversionsKeepWhatTheTargetFormatCanHold) {
    const Color c = {200, 100, 50, 128};
    // The weighted sum is 59.8 + 58.7 + 5.7 = 124.2, cut to 124.
    const int gray = (int)((200 * 0.299f + 100 * 0.587f + 50 * 0.114f));
    struct Case {
        int format;
        // Formats without alpha come back with 255, and the single-channel ones repeat their value
        // in red, green and blue.
        Color back;  // after converting back to RGBA8
        // The largest allowed difference per channel. Five bits give only 32 levels, about 8
        // apart, so R5G6B5 needs 5 where most of the others need 1 or 0.
        int tolerance;
    };
    const Case cases[] = {
        {PIXELFORMAT_UNCOMPRESSED_GRAYSCALE, {(unsigned char)gray, (unsigned char)gray, (unsigned char)gray, 255}, 1},
        {PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA, {(unsigned char)gray, (unsigned char)gray, (unsigned char)gray, 128}, 1},
        {PIXELFORMAT_UNCOMPRESSED_R8G8B8, {200, 100, 50, 255}, 0},
        {PIXELFORMAT_UNCOMPRESSED_R32, {(unsigned char)gray, (unsigned char)gray, (unsigned char)gray, 255}, 1},
        {PIXELFORMAT_UNCOMPRESSED_R32G32B32A32, c, 0},
        {PIXELFORMAT_UNCOMPRESSED_R16G16B16A16, c, 1},
        {PIXELFORMAT_UNCOMPRESSED_R5G6B5, {200, 100, 50, 255}, 5},
    };
    for (const Case &k : cases) {
        Image image = GenImageColor(3, 2, c);
        ImageFormat(&image, k.format);
        ASSERT_EQ(image.format, k.format);
        // Converting back lets all formats be compared in the same 8-bit terms, and it tests the
        // conversion in both directions.
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        const Color got = GetImageColor(image, 2, 1);
        EXPECT_NEAR(got.r, k.back.r, k.tolerance) << k.format;
        EXPECT_NEAR(got.g, k.back.g, k.tolerance) << k.format;
        EXPECT_NEAR(got.b, k.back.b, k.tolerance) << k.format;
        EXPECT_NEAR(got.a, k.back.a, k.tolerance) << k.format;
        UnloadImage(image);
    }
    Image f = GenImageColor(1, 1, c);
    ImageFormat(&f, PIXELFORMAT_UNCOMPRESSED_R32G32B32A32);
    // Looks at the stored floats directly, because a round trip would also pass if both directions
    // shared a wrong scale. A pixel is four floats in the range 0 to 1, red first and alpha last.
    const float *v = (const float *)f.data;
    EXPECT_FLOAT_EQ(v[0], 200 / 255.0f);
    EXPECT_FLOAT_EQ(v[3], 128 / 255.0f);
    UnloadImage(f);
}

TEST(ImageFormats, DrawingWorksInEveryFormat) {
    for (int format : {PIXELFORMAT_UNCOMPRESSED_GRAYSCALE, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA,
                       PIXELFORMAT_UNCOMPRESSED_R8G8B8, PIXELFORMAT_UNCOMPRESSED_R32G32B32A32}) {
        Image image = GenImageColor(6, 6, BLACK);
        ImageFormat(&image, format);
        // The white square covers columns 1 to 2. The flip sends column x to 5 - x, so it ends up
        // in columns 3 to 4, leaving (4, 1) white and (1, 1) black.
        ImageDrawRectangle(&image, 1, 1, 2, 2, WHITE);
        ImageFlipHorizontal(&image);
        EXPECT_EQ(GetImageColor(image, 4, 1).r, 255) << format;
        EXPECT_EQ(GetImageColor(image, 1, 1).r, 0) << format;
        UnloadImage(image);
    }
}

TEST(ImageFiles, PngExportAndLoadRoundTrip) {
    const std::string dir = ORL_WORK_DIR;
    struct Case {
        int format;
        const char *file;
    };
    for (const Case &c :
         {Case{PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, "/t_rgba.png"},
          Case{PIXELFORMAT_UNCOMPRESSED_GRAYSCALE, "/t_gray.png"}, Case{PIXELFORMAT_UNCOMPRESSED_R8G8B8, "/t_rgb.png"},
          Case{PIXELFORMAT_UNCOMPRESSED_R32G32B32A32, "/t_float.png"}}) {
        Image image = coordinateImage(7, 5);
        // One half-transparent pixel among opaque ones shows whether alpha survives in the formats
        // that have it.
        ImageDrawPixel(&image, 3, 3, Color{9, 8, 7, 100});
        ImageFormat(&image, c.format);
        const std::string path = dir + c.file;
        ASSERT_TRUE(ExportImage(image, path.c_str())) << path;
        Image back = LoadImage(path.c_str());
        ASSERT_TRUE(IsImageValid(back)) << path;
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 5);
        // 8-bit formats come back as they were; float images are exported as RGBA8.
        const int expectedFormat =
            c.format == PIXELFORMAT_UNCOMPRESSED_R32G32B32A32 ? PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 : c.format;
        EXPECT_EQ(back.format, expectedFormat);
        // The expected bytes come from converting a copy in memory. The exported image must equal
        // ImageFormat's own result byte for byte, which for the float case also checks the
        // conversion done on export.
        Image want = ImageCopy(image);
        ImageFormat(&want, expectedFormat);
        EXPECT_EQ(0, std::memcmp(back.data, want.data, GetPixelDataSize(7, 5, expectedFormat))) << path;
        UnloadImage(want);
        UnloadImage(back);
        UnloadImage(image);
    }
}

// A file may claim more pixels than any texture holds; the largest side GL promises still loads.
TEST(ImageFiles, ImagesBeyondTheTextureLimitAreRefused) {
    const std::string dir = ORL_WORK_DIR;
    struct Case {
        int width, height;
        bool loads;
    };
    // A side of 16384 passes and 16385 fails in either direction. In the last case both sides are
    // within that limit, but 8192 x 8193 is 67,117,056 pixels, just over 8192 x 8192, so the total
    // is limited as well.
    for (const Case &c :
         {Case{16384, 1, true}, Case{16385, 1, false}, Case{1, 16385, false}, Case{8192, 8193, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Image image = GenImageColor(c.width, c.height, Color{10, 20, 30, 255});
        // One byte per pixel instead of four keeps the largest case at about 67 MB while it is
        // saved.
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_GRAYSCALE);
        const std::string path = dir + "/t_large.png";
        ASSERT_TRUE(ExportImage(image, path.c_str()));
        // Freed before loading, so the test doesn't hold two large images at once.
        UnloadImage(image);
        Image back = LoadImage(path.c_str());
        EXPECT_EQ(IsImageValid(back), c.loads);
        UnloadImage(back);
    }
}

TEST(ImageFiles, JpegLoadsAsRgbWithItsColours) {
    Image image = GenImageColor(16, 8, Color{40, 160, 220, 255});
    ImageDrawRectangle(&image, 8, 0, 8, 8, Color{250, 240, 10, 255});
    const std::string path = std::string(ORL_WORK_DIR) + "/t_photo.jpg";
    ASSERT_TRUE(ExportImage(image, path.c_str()));
    Image back = LoadImage(path.c_str());
    ASSERT_TRUE(IsImageValid(back));
    EXPECT_EQ(back.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8);
    // Columns 2 and 13 are well away from the colour change at column 8, where lossy compression
    // would blur the two halves. The tolerances cover the remaining loss.
    const Color left = GetImageColor(back, 2, 4), right = GetImageColor(back, 13, 4);
    EXPECT_NEAR(left.r, 40, 8);
    EXPECT_NEAR(left.b, 220, 8);
    EXPECT_NEAR(right.r, 250, 8);
    EXPECT_NEAR(right.b, 10, 12);
    // JPEG stores no alpha, so the pixel must read as opaque.
    EXPECT_EQ(left.a, 255);
    UnloadImage(back);
    UnloadImage(image);
}

TEST(ImageFiles, FailuresAreReportedNotFatal) {
    Image image = GenImageColor(4, 4, RED_);
    // Three separate causes must each return false: a folder that doesn't exist, an extension with
    // no known format and an image without pixels.
    EXPECT_FALSE(ExportImage(image, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(ExportImage(image, (std::string(ORL_WORK_DIR) + "/x.unknown").c_str()));
    EXPECT_FALSE(ExportImage(Image{}, (std::string(ORL_WORK_DIR) + "/empty.png").c_str()));
    EXPECT_FALSE(IsImageValid(LoadImage("/nonexistent-dir/x.png")));
    // These bytes lack the PNG signature, so decoding must fail even though the type given says
    // PNG.
    const unsigned char junk[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_FALSE(IsImageValid(LoadImageFromMemory(".png", junk, sizeof junk)));
    UnloadImage(image);
}

TEST(ImageText, TextImageHasTheMeasuredSizeAndInk) {
    const Font font = GetFontDefault();
    for (int size : {10, 20, 50}) {
        const char *text = "36 Ab";
        Image image = ImageText(text, size, WHITE);
        // The spacing is an integer division, giving 1, 2 and 5 for the three sizes. ImageText has
        // to use the same rule, or the widths would differ.
        const Vector2 measured = MeasureTextEx(font, text, (float)size, (float)(size / 10));
        EXPECT_EQ(image.width, (int)measured.x) << size;
        EXPECT_EQ(image.height, (int)measured.y) << size;
        int ink = 0;
        // This is a separate buffer with one colour per pixel, freed with UnloadImageColors and
        // not together with the image.
        Color *px = LoadImageColors(image);
        for (int i = 0; i < image.width * image.height; i++) ink += px[i].a > 128;
        UnloadImageColors(px);
        // Requiring a tenth of the pixels to be inked catches an image of the right size with
        // nothing drawn on it.
        EXPECT_GT(ink, image.width * image.height / 10) << size;
        UnloadImage(image);
    }
    // The built-in font is scaled without filtering: only fully clear or fully inked pixels.
    Image big = ImageText("A", 40, WHITE);
    Color *px = LoadImageColors(big);
    int partial = 0;
    // Counts pixels whose alpha lies strictly between clear and full, which smoothing would
    // produce along the edges of the letter.
    for (int i = 0; i < big.width * big.height; i++) partial += px[i].a != 0 && px[i].a != 255;
    UnloadImageColors(px);
    EXPECT_EQ(partial, 0);
    UnloadImage(big);
    // Drawn text lands at its position and nowhere left of or above it.
    Image canvas = GenImageColor(120, 60, BLANK);
    ImageDrawText(&canvas, "18", 10, 5, 40, Color{245, 245, 245, 255});
    int left = 0, inside = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) {
            const Color c = GetImageColor(canvas, x, y);
            if (c.a == 0) continue;
            // The text starts at (10, 5), so ink in a column below 10 or a row below 5 means it
            // was placed wrongly.
            if (x < 10 || y < 5) left++;
            else inside++;
        }
    EXPECT_EQ(left, 0);
    // Guards against the check above passing only because no text was drawn at all.
    EXPECT_GT(inside, 100);
    UnloadImage(canvas);
}

}  // namespace
