// Textures that need the window: the runway's numbers use the default font, and the upload.
#include <gtest/gtest.h>

#include "world/terrain.h"
#include "world/textures.h"

namespace {

// Reads the data as tightly packed four-byte RGBA rows, so the image must be in that format and x
// and y inside it: (14, 700) in a 256-wide image is element 700 * 256 + 14 = 179214.
Color pixel(const Image &img, int x, int y) { return static_cast<const Color *>(img.data)[y * img.width + x]; }

// All three channels must reach 200; alpha is ignored. The asphalt's speckles reach at most 80,
// 80, 84, so they never count as paint.
bool paint(Color c) { return c.r >= 200 && c.g >= 200 && c.b >= 200; }

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        // Must come before InitWindow, which reads the flag as it creates the window.
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "textures");
        // The depth and map textures are made from terrain heights, so the cache is filled before
        // any test runs.
        fillHeightCache();
    }
    static void TearDownTestSuite() { CloseWindow(); }
};

TEST_F(Window, RunwayMarkingsLieWhereThePaintGoes) {
    Image img = runwayImage();
    // A wrong size ends the test here, before the fixed coordinates below could index past the
    // pixel data.
    ASSERT_EQ(img.width, 256);
    ASSERT_EQ(img.height, 2048);
    struct Spot {
        int x, y;
        bool painted;
        const char *what;
    };
    // Many spots pair the two sides of a border: x 13 is still edge line and 14 is not. The far
    // stripes mirror the near ones, so the last near row, 99, answers to 2047 - 99 = 1948.
    const Spot spots[] = {
        {8, 700, true, "left edge line"},        {13, 1500, true, "left edge line"},
        {14, 700, false, "inside the edge"},     {242, 700, true, "right edge line"},
        {247, 30, true, "right edge line"},      {248, 700, false, "outside the edge"},
        {127, 210, true, "first dash"},          {131, 244, true, "first dash"},
        {127, 250, false, "gap after dash"},     {127, 1835, true, "last dash"},
        {127, 1869, true, "last dash"},          {127, 1875, false, "after the last dash"},
        {127, 585, false, "gap between dashes"}, {127, 620, true, "seventh dash"},
        {30, 20, true, "near threshold"},        {30, 2027, true, "far threshold"},
        {45, 20, false, "between stripes"},      {230, 99, true, "stripe end"},
        {230, 100, false, "below the stripe"},   {230, 1947, false, "before the far stripe"},
        {146, 1948, true, "far stripe"},         {121, 20, false, "centre gap"},
    };
    for (const Spot &s : spots)
        EXPECT_EQ(paint(pixel(img, s.x, s.y)), s.painted) << s.what << " (" << s.x << "," << s.y << ")";
    // Asphalt elsewhere: base colour or speckles, never brighter than the speckles allow.
    for (int y = 400; y < 1900; y += 97) {
        // Column 60 is clear of the edge lines and of the centre dashes, so each of the 16 sampled
        // rows should be bare asphalt.
        Color c = pixel(img, 60, y);
        bool base = c.r == 59 && c.g == 60 && c.b == 64;
        bool speckle = c.r == c.g && c.b == c.r + 4 && c.r >= 40 && c.r <= 80;
        EXPECT_TRUE(base || speckle) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " at row " << y;
    }
    UnloadImage(img);
}

// Column centroid of the bright number pixels in rows y0..y1 of the number box (x 68..187).
double numberCentroid(const Image &img, int y0, int y1, int *count) {
    double sum = 0;
    *count = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = 68; x < 188; ++x) {
            if (paint(pixel(img, x, y))) {
                sum += x;
                ++*count;
            }
        }
    }
    // With no bright pixel the result is 0, which would pass for "left of centre"; callers must
    // check the count as well.
    return *count ? sum / *count : 0;
}

TEST_F(Window, ThirtySixReadsUprightAtTheFarEndAndEighteenUpsideDownAtTheNear) {
    Image img = runwayImage();
    // Rows clear of the threshold stripes: 101..168 near, 1880..1947 far.
    int farCount = 0, nearCount = 0;
    double far = numberCentroid(img, 1880, 1947, &farCount);
    double near = numberCentroid(img, 101, 168, &nearCount);
    EXPECT_GT(farCount, 200);
    EXPECT_GT(nearCount, 200);
    // Drawn from the left of their 120-pixel box; the half-turned "18" ends up on the right.
    EXPECT_LT(far, 128);
    // A half turn sends column x to 255 - x, which maps the box 68..187 onto itself but moves a
    // centroid of, say, 110 to 145.
    EXPECT_GT(near, 128);
    // Nothing is painted around the numbers' boxes in those rows but the edge lines.
    for (int y : {120, 1900}) {
        for (int x = 20; x < 60; ++x) EXPECT_FALSE(paint(pixel(img, x, y))) << x << "," << y;
        for (int x = 195; x < 240; ++x) EXPECT_FALSE(paint(pixel(img, x, y))) << x << "," << y;
    }
    UnloadImage(img);
}

TEST_F(Window, BuildTexturesUploadsAllFourAtTheirSizes) {
    buildTextures();
    struct Size {
        const Texture2D *tex;
        int w, h;
        const char *name;
    };
    const Size sizes[] = {{&glowTex, 64, 64, "glow"},
                          {&depthTex, 481, 481, "depth"},
                          {&runwayTex, 256, 2048, "runway"},
                          {&mapTex, 220, 220, "map"}};
    for (const Size &s : sizes) {
        EXPECT_NE(s.tex->id, 0u) << s.name;
        EXPECT_EQ(s.tex->width, s.w) << s.name;
        EXPECT_EQ(s.tex->height, s.h) << s.name;
    }
    // The base image alone counts as one level, so more than one means smaller levels exist.
    EXPECT_GT(runwayTex.mipmaps, 1);
    Image back = LoadImageFromTexture(glowTex);
    ASSERT_EQ(back.width, 64);
    Image ref = glowImage();
    for (int y = 0; y < 64; y += 7) {
        // Comparing alpha is enough to tell the pixels apart, as the glow is white throughout and
        // only its alpha varies.
        for (int x = 0; x < 64; x += 5) EXPECT_EQ(pixel(back, x, y).a, pixel(ref, x, y).a);
    }
    UnloadImage(back);
    UnloadImage(ref);
}

}  // namespace
