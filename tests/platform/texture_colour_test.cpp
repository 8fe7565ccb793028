// The colour helpers and pixel sizes: HSV both ways, alpha, tint, brightness, blending, hex.
#include <gtest/gtest.h>

#include "raylib.h"

namespace {

::testing::AssertionResult colorIs(Color a, Color b, int tolerance = 0) {
    // The channels are promoted to int before the subtraction, so a difference may be negative and
    // abs works. The tolerance holds for each channel separately, alpha included.
    if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
        std::abs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    // Cast to int because a stream would print an unsigned char as a character.
    return ::testing::AssertionFailure() << "(" << (int)a.r << "," << (int)a.g << "," << (int)a.b << "," << (int)a.a
                                         << ") vs (" << (int)b.r << "," << (int)b.g << "," << (int)b.b << ","
                                         << (int)b.a << ")";
}

TEST(Colours, HsvToRgbAtTheSectorsAndBetween) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // Compared exactly, so fractions must be cut, not rounded: hue 30 gives green 127.5, stored as
    // 127. For hue 210, saturation 0.5, value 0.8 the largest channel is 0.8 * 255 = 204, the
    // smallest half of that, 102, and green lies midway at 153.
    const Case cases[] = {
        {0, 1, 1, {255, 0, 0, 255}},        {60, 1, 1, {255, 255, 0, 255}},
        {120, 1, 1, {0, 255, 0, 255}},      {180, 1, 1, {0, 255, 255, 255}},
        {240, 1, 1, {0, 0, 255, 255}},      {300, 1, 1, {255, 0, 255, 255}},
        {360, 1, 1, {255, 0, 0, 255}},      {30, 1, 1, {255, 127, 0, 255}},
        {0, 0, 0.5f, {127, 127, 127, 255}}, {210, 0.5f, 0.8f, {102, 153, 204, 255}},
        {0, 0, 0, {0, 0, 0, 255}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(colorIs(ColorFromHSV(c.h, c.s, c.v), c.rgb)) << c.h << " " << c.s << " " << c.v;
}

TEST(Colours, RgbToHsvInvertsTheConversion) {
    // Red, green and blue each get a turn as the largest channel. Grey and black are the cases
    // where the spread between channels is zero and cannot be divided by.
    for (Color c : {Color{255, 0, 0, 255}, Color{12, 200, 77, 255}, Color{90, 30, 230, 255}, Color{128, 128, 128, 255},
                    Color{0, 0, 0, 255}}) {
        const Vector3 hsv = ColorToHSV(c);
        EXPECT_GE(hsv.x, 0);
        // Strictly below 360, so a full turn has to come back as 0; a NaN hue fails here too.
        EXPECT_LT(hsv.x, 360);
        // One step of tolerance, since cutting the fraction on the way back can lose one.
        EXPECT_TRUE(colorIs(ColorFromHSV(hsv.x, hsv.y, hsv.z), c, 1));
    }
    const Vector3 grey = ColorToHSV(Color{128, 128, 128, 255});
    EXPECT_FLOAT_EQ(grey.y, 0);
    EXPECT_FLOAT_EQ(grey.x, 0);
    EXPECT_NEAR(ColorToHSV(Color{0, 255, 0, 255}).x, 120, 1e-3);
}

TEST(Colours, AlphaTintBrightnessAndLerp) {
    const Color c = {200, 100, 50, 255};
    // 255 * 0.5 = 127.5 is cut to 127.
    EXPECT_TRUE(colorIs(Fade(c, 0.5f), {200, 100, 50, 127}));
    EXPECT_TRUE(colorIs(ColorAlpha(c, 2.0f), {200, 100, 50, 255}));  // clamped
    EXPECT_TRUE(colorIs(ColorAlpha(c, -1.0f), {200, 100, 50, 0}));
    // Each channel is multiplied by the tint's and divided by 255: green 100 * 128 / 255 is about
    // 50, and alpha goes the same way.
    EXPECT_TRUE(colorIs(ColorTint(c, {255, 128, 0, 128}), {200, 50, 0, 128}, 1));
    EXPECT_TRUE(colorIs(ColorBrightness(c, -1), {0, 0, 0, 255}));
    EXPECT_TRUE(colorIs(ColorBrightness(c, 1), {255, 255, 255, 255}));
    // A negative factor scales towards black, here by 1 - 0.5.
    EXPECT_TRUE(colorIs(ColorBrightness(c, -0.5f), {100, 50, 25, 255}));
    // A positive factor covers that share of the distance to white: 200 + (255 - 200) * 0.5 =
    // 227.5.
    EXPECT_TRUE(colorIs(ColorBrightness(c, 0.5f), {227, 177, 152, 255}, 1));
    EXPECT_TRUE(colorIs(ColorLerp(c, {0, 0, 250, 55}, 0.5f), {100, 50, 150, 155}));
    // The factor is clamped to 1, so 3 gives the end colour and does not overshoot.
    EXPECT_TRUE(colorIs(ColorLerp(c, {0, 0, 250, 55}, 3), {0, 0, 250, 55}));
}

TEST(Colours, NormalisedAndHexForms) {
    const Color c = {255, 51, 0, 102};
    const Vector4 n = ColorNormalize(c);
    EXPECT_FLOAT_EQ(n.x, 1.0f);
    EXPECT_FLOAT_EQ(n.y, 0.2f);
    EXPECT_FLOAT_EQ(n.w, 0.4f);
    EXPECT_TRUE(colorIs(ColorFromNormalized({1.0f, 0.5f, 0.0f, 1.0f}), {255, 127, 0, 255}));
    // Red is the highest byte and alpha the lowest.
    EXPECT_TRUE(colorIs(GetColor(0x11223344u), {0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ((unsigned)ColorToInt({0x11, 0x22, 0x33, 0x44}), 0x11223344u);
    // Red 250 sets the top bit, so the signed int is negative; the round trip shows that no
    // channel suffers from it.
    EXPECT_TRUE(colorIs(GetColor((unsigned)ColorToInt({250, 1, 128, 7})), {250, 1, 128, 7}));
}

TEST(Colours, AlphaBlendComposesSourceOverDestination) {
    const Color dst = {0, 0, 255, 255}, src = {255, 0, 0, 255};
    // The two extremes: an opaque source replaces the destination, a source with alpha 0 leaves it
    // as it was.
    EXPECT_TRUE(colorIs(ColorAlphaBlend(dst, src, WHITE), src));
    EXPECT_TRUE(colorIs(ColorAlphaBlend(dst, {255, 0, 0, 0}, WHITE), dst));
    // Alpha 128 is a weight of about 0.502: red 255 * 0.502 = 128, blue 255 * 0.498 = 127. The
    // tolerance of 2 leaves room for integer rounding.
    const Color half = ColorAlphaBlend(dst, {255, 0, 0, 128}, WHITE);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 127, 2);
    EXPECT_EQ(half.a, 255);
    // Over a clear destination the colour stays the source's, the alpha the source's.
    const Color overClear = ColorAlphaBlend({0, 0, 0, 0}, {255, 0, 0, 128}, WHITE);
    // Red must stay near 255; mixing with the clear black without dividing by the resulting alpha
    // would darken it to about 128.
    EXPECT_NEAR(overClear.r, 255, 2);
    EXPECT_NEAR(overClear.a, 128, 2);
    // The tint scales the source first: a black tint makes an opaque source black.
    EXPECT_TRUE(colorIs(ColorAlphaBlend(dst, src, {0, 0, 0, 255}), {0, 0, 0, 255}));
}

TEST(Colours, PixelDataSizes) {
    struct Case {
        int format, bytes;
    };
    const Case cases[] = {{PIXELFORMAT_UNCOMPRESSED_GRAYSCALE, 1},   {PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA, 2},
                          {PIXELFORMAT_UNCOMPRESSED_R5G6B5, 2},      {PIXELFORMAT_UNCOMPRESSED_R8G8B8, 3},
                          {PIXELFORMAT_UNCOMPRESSED_R5G5B5A1, 2},    {PIXELFORMAT_UNCOMPRESSED_R4G4B4A4, 2},
                          {PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 4},    {PIXELFORMAT_UNCOMPRESSED_R32, 4},
                          {PIXELFORMAT_UNCOMPRESSED_R32G32B32, 12},  {PIXELFORMAT_UNCOMPRESSED_R32G32B32A32, 16},
                          {PIXELFORMAT_UNCOMPRESSED_R16, 2},         {PIXELFORMAT_UNCOMPRESSED_R16G16B16, 6},
                          {PIXELFORMAT_UNCOMPRESSED_R16G16B16A16, 8}};
    // The odd width shows that rows are not padded: 3 x 5 in R8G8B8 is 45 bytes, while rows
    // aligned to four bytes would take 60.
    for (const Case &c : cases) EXPECT_EQ(GetPixelDataSize(3, 5, c.format), 15 * c.bytes) << c.format;
    // 99 is no pixel format, and an unknown format has size 0.
    EXPECT_EQ(GetPixelDataSize(3, 5, 99), 0);
}

}  // namespace
