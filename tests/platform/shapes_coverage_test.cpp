// 2-D shapes drawn into a render texture: each covers the pixels its geometry says and leaves the
// surroundings alone; shapes of one texture share a draw call.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "raylib.h"
#include "rlgl.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Draws 2-D shapes into a small render texture and judges the pixels read back against geometry
// computed separately in the test. Filled shapes pair a draw call with an inside test, thin
// outlines pair one with a distance function, and both kinds go through the same helper that
// renders and returns an image. Further tests compare exact pixels, gradients, culling and the
// number of draw calls, which is read as a difference around a flushed batch. The collision rules
// at the end are plain arithmetic and use no window.
constexpr int W = 96, H = 72;
// Opaque and different from the BLANK background in each channel, so a pixel left untouched cannot
// pass for ink.
constexpr Color INK = {20, 220, 60, 255};

class Shapes : public GlWindowTest {};

// What a draw function leaves in a cleared W x H render texture, top row first.
Image drawn(const std::function<void()> &draw) {
    // The caller owns the returned image and must unload it; the render texture is released here.
    RenderTexture2D target = LoadRenderTexture(W, H);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    draw();
    // Ending texture mode flushes the batch into the target, so it has to come before the read
    // back.
    EndTextureMode();
    Image image = LoadImageFromTexture(target.texture);
    // GL keeps the bottom row first, so the flip makes image row y equal screen row y.
    ImageFlipVertical(&image);
    UnloadRenderTexture(target);
    return image;
}

using Inside = std::function<bool(float x, float y)>;

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

float len(float x, float y) { return std::sqrt(x * x + y * y); }

// Angle of (x, y) around a centre in degrees 0..360, clockwise on screen (y runs down).
float angleOf(float dx, float dy) {
    // atan2 yields -180..180, and the next line shifts the negative half up. A point straight
    // above the centre has dy < 0 and gives -90, which becomes 270.
    float a = std::atan2(dy, dx) * 180.0f / PI;
    return a < 0 ? a + 360.0f : a;
}

// Signed distance to a rounded box (negative inside).
float roundedBox(float x, float y, Rectangle r, float radius) {
    // Measures how far the point lies beyond the box shrunk by the radius, then takes the radius
    // off again. For the 64 x 44 box at (14, 12) with radius 22, the point (78, 34) gives qx = 22
    // and qy = 0, so the result is 0: exactly on the edge. The box's own corner (78, 56) gives
    // about 31.1 - 22 = 9.1, which is outside.
    const float qx = std::fabs(x - (r.x + r.width / 2)) - (r.width / 2 - radius);
    const float qy = std::fabs(y - (r.y + r.height / 2)) - (r.height / 2 - radius);
    return len(std::fmax(qx, 0.0f), std::fmax(qy, 0.0f)) + std::fmin(std::fmax(qx, qy), 0.0f) - radius;
}

// Pairs a draw call with a shape test that does not use raylib's drawing code, so the two can
// disagree.
struct Case {
    std::string name;
    std::function<void()> draw;
    Inside inside;  // the exact geometry
};

// A pixel is judged only when its centre is clearly in or clearly out: all nine points within
// one pixel of the centre agree. The band along the outline is left to the rasteriser.
void expectCoverage(const Case &c) {
    // Renders the case once, then sorts each pixel into inside, outside or undecided by sampling
    // the exact geometry around its centre.
    Image image = drawn(c.draw);
    ASSERT_EQ(image.width, W);
    int inkedInside = 0, wrongOutside = 0, missingInside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // Counts the samples that fall inside, 0 to 9. For a left edge at x = 10, pixel 8
            // samples 7.5 to 9.5 and must stay empty, pixels 9 and 10 straddle the edge and are
            // skipped, and pixel 11 samples 10.5 to 12.5 and must be inked.
            int in = 0;
            for (float dy : {-1.0f, 0.0f, 1.0f})
                for (float dx : {-1.0f, 0.0f, 1.0f}) in += c.inside(x + 0.5f + dx, y + 0.5f + dy) ? 1 : 0;
            const Color px = GetImageColor(image, x, y);
            if (in == 9) {
                // Demands full opacity, so a half-transparent pixel deep inside the shape counts
                // as missing.
                if (px.a == 255 && px.g == INK.g && px.r == INK.r) inkedInside++;
                else missingInside++;
            } else if (in == 0 && px.a != 0) {
                wrongOutside++;
            }
        }
    // Without this check a shape too thin to have any pixel with nine inside samples would pass
    // without being tested.
    EXPECT_GT(inkedInside, 0) << c.name;
    EXPECT_EQ(missingInside, 0) << c.name;
    EXPECT_EQ(wrongOutside, 0) << c.name;
    UnloadImage(image);
}

// Each case gives the draw call and then the region it should fill. Coordinates run down the
// screen, so angles grow clockwise and the cross products below change sign compared with a y-up
// system.
TEST_F(Shapes, EachShapeCoversItsGeometryAndNothingElse) {
    const Rectangle rec = {14, 12, 64, 44};
    const Vector2 centre = {48, 36};
    const std::vector<Case> cases = {
        {"rectangle", [] { DrawRectangle(10, 12, 30, 20, INK); },
         [](float x, float y) { return x >= 10 && x <= 40 && y >= 12 && y <= 32; }},
        {"rectangle rotated 30 degrees about its centre",
         [] {
             // The rectangle's x and y say where the origin point lands. With the origin at half
             // the size, (20, 8), the turn is about the rectangle's centre at (48, 36).
             DrawRectanglePro({48, 36, 40, 16}, {20, 8}, 30, INK);
         },
         [](float x, float y) {
             const float c = std::cos(30 * DEG2RAD), s = std::sin(30 * DEG2RAD);
             const float dx = x - 48, dy = y - 36;
             // Applies the opposite rotation. The middle of the right end lies at about dx = 17.3,
             // dy = 10, which turns back into u = 20, v = 0.
             const float u = dx * c + dy * s, v = -dx * s + dy * c;  // back into the rectangle's frame
             return std::fabs(u) <= 20 && std::fabs(v) <= 8;
         }},
        {"rounded rectangle, automatic segments", [rec] { DrawRectangleRounded(rec, 0.6f, 0, INK); },
         [rec](float x, float y) { return roundedBox(x, y, rec, 0.6f * 44 / 2) <= 0; }},
        {"rounded rectangle, roundness 1: round ends of half the height",
         [rec] { DrawRectangleRounded(rec, 1.0f, 10, INK); },
         [rec](float x, float y) { return roundedBox(x, y, rec, 22) <= 0; }},
        {"rounded rectangle outline 3 px, outside the rectangle",
         [rec] { DrawRectangleRoundedLinesEx(rec, 0.9f, 8, 3.0f, INK); },
         [rec](float x, float y) {
             // Roundness is a share of half the shorter side, so the radius is 0.9 * 22 = 19.8.
             // The outline occupies distances 0 to 3 outside that shape.
             const float d = roundedBox(x, y, rec, 0.9f * 44 / 2);
             return d >= 0 && d <= 3;
         }},
        {"rectangle outline 4 px, inside the rectangle", [rec] { DrawRectangleLinesEx(rec, 4, INK); },
         [rec](float x, float y) {
             const bool outer = x >= rec.x && x <= rec.x + rec.width && y >= rec.y && y <= rec.y + rec.height;
             // The hole runs from 18 to 74 across and 16 to 52 down. Its comparisons are strict,
             // so its border still belongs to the outline.
             const bool inner =
                 x > rec.x + 4 && x < rec.x + rec.width - 4 && y > rec.y + 4 && y < rec.y + rec.height - 4;
             return outer && !inner;
         }},
        {"line 6 px thick",
         [] {
             DrawLineEx({8, 8}, {80, 60}, 6, INK);
         },
         [](float x, float y) {
             // (72, 52) is the line's direction and l its length, about 88.8. The point is split
             // into a part along the line and a part across it; the ends are flat, so nothing
             // counts beyond 0..l.
             const float ax = 72, ay = 52, l = len(ax, ay);
             const float along = ((x - 8) * ax + (y - 8) * ay) / l;
             const float across = ((x - 8) * ay - (y - 8) * ax) / l;
             return along >= 0 && along <= l && std::fabs(across) <= 3;
         }},
        {"circle", [] { DrawCircle(48, 36, 22, INK); }, [](float x, float y) { return len(x - 48, y - 36) <= 22; }},
        {"sector 0..90 degrees: the lower right quarter on screen",
         [centre] { DrawCircleSector(centre, 28, 0, 90, 0, INK); },
         [centre](float x, float y) {
             // With y running down, 0 degrees points right and 90 points down, so the quarter is
             // where both offsets are positive.
             const float dx = x - centre.x, dy = y - centre.y;
             return len(dx, dy) <= 28 && dx >= 0 && dy >= 0;
         }},
        {"sector 200..340 degrees, ends given in reverse",
         [centre] { DrawCircleSector(centre, 30, 340, 200, 16, INK); },
         [centre](float x, float y) {
             // The accepted region is the same as for ends given in order: 200..340 degrees, which
             // contains straight up at 270.
             const float dx = x - centre.x, dy = y - centre.y, a = angleOf(dx, dy);
             return len(dx, dy) <= 30 && a >= 200 && a <= 340;
         }},
        {"full ring", [centre] { DrawRing(centre, 12, 26, 0, 360, 0, INK); },
         [centre](float x, float y) {
             const float d = len(x - centre.x, y - centre.y);
             return d >= 12 && d <= 26;
         }},
        {"ring 180..270 degrees: the upper left quarter", [centre] { DrawRing(centre, 10, 30, 180, 270, 12, INK); },
         [centre](float x, float y) {
             // 180 degrees points left and 270 points up, so neither offset may be positive.
             const float dx = x - centre.x, dy = y - centre.y, d = len(dx, dy);
             return d >= 10 && d <= 30 && dx <= 0 && dy <= 0;
         }},
        {"triangle, counter-clockwise",
         [] {
             DrawTriangle({48, 6}, {10, 64}, {86, 64}, INK);
         },
         [](float x, float y) {
             // Cross product of the edge and the vector to the point. For the edge (48, 6) to (10,
             // 64) and the inner point (48, 40) it is -38 * 34 = -1292, so with y down the inside
             // is the side where it is not positive.
             auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
                 return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
             };
             return edge(48, 6, 10, 64, x, y) <= 0 && edge(10, 64, 86, 64, x, y) <= 0 && edge(86, 64, 48, 6, x, y) <= 0;
         }},
        {"hexagon", [centre] { DrawPoly(centre, 6, 26, 0, INK); },
         [centre](float x, float y) {
             // Inside all six half-planes of the edges' normals at 30 + 60k degrees.
             const float apothem = 26 * std::cos(PI / 6);
             for (int k = 0; k < 6; k++) {
                 // The corners lie at multiples of 60 degrees, so the edge normals lie halfway
                 // between them. The corner at angle 0 reaches 26 * cos(30) along the first
                 // normal, which is exactly the apothem.
                 const float a = (30 + 60 * k) * DEG2RAD;
                 if ((x - centre.x) * std::cos(a) + (y - centre.y) * std::sin(a) > apothem) return false;
             }
             return true;
         }},
        {"triangle fan: a convex pentagon",
         [] {
             // The first point is shared by the three triangles 0-1-2, 0-2-3 and 0-3-4. The points
             // go counter-clockwise on screen, since a clockwise triangle would be culled.
             const Vector2 fan[5] = {{48, 6}, {14, 30}, {28, 66}, {68, 66}, {82, 30}};
             DrawTriangleFan(fan, 5, INK);
         },
         [](float x, float y) {
             const Vector2 p[5] = {{48, 6}, {14, 30}, {28, 66}, {68, 66}, {82, 30}};
             for (int i = 0; i < 5; i++) {
                 // The modulo joins the last point to the first, so the closing edge is tested as
                 // well.
                 const Vector2 a = p[i], b = p[(i + 1) % 5];
                 if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) > 0) return false;
             }
             return true;
         }},
        {"triangle strip: a band of two quads",
         [] {
             // Top and bottom points alternate, and each point after the second adds a triangle:
             // six points give four triangles, or two quads that meet at x = 48.
             const Vector2 strip[6] = {{10, 20}, {10, 50}, {48, 20}, {48, 50}, {86, 20}, {86, 50}};
             DrawTriangleStrip(strip, 6, INK);
         },
         [](float x, float y) { return x >= 10 && x <= 86 && y >= 20 && y <= 50; }},
        {"polygon outline 5 px inside the hexagon", [centre] { DrawPolyLinesEx(centre, 6, 28, 0, 5, INK); },
         [centre](float x, float y) {
             // Between the hexagon of circumradius 28 and the one of circumradius 23.
             float outer = 0, inner = 0;
             for (int k = 0; k < 6; k++) {
                 const float a = (30 + 60 * k) * DEG2RAD;
                 const float d = (x - centre.x) * std::cos(a) + (y - centre.y) * std::sin(a);
                 // Scales the distance so that 1 means on the hexagon's edge. The maximum over the
                 // six normals is at most 1 inside and above 1 outside. The point 26 px to the
                 // right of the centre gives about 0.93 for the outer hexagon and 1.13 for the
                 // inner one, so it lies in the band.
                 outer = std::fmax(outer, d / (28 * std::cos(PI / 6)));
                 inner = std::fmax(inner, d / (23 * std::cos(PI / 6)));
             }
             return outer <= 1 && inner >= 1;
         }},
    };
    for (const Case &c : cases) expectCoverage(c);
}

// Distance from (x, y) to the segment a-b.
float segmentDistance(float x, float y, Vector2 a, Vector2 b) {
    // l2 is the squared length, which is what the projection below has to be divided by.
    const float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // t is the nearest position along the segment, held to 0..1 so that points past an end measure
    // to that end. A segment of zero length uses t = 0 and avoids dividing by zero.
    const float t = l2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, ((x - a.x) * dx + (y - a.y) * dy) / l2)) : 0.0f;
    return len(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Takes the smallest distance over the segments, plus the one from last point to first when
// closed. A closed line needs at least one point, because it reads both ends of the list.
float polylineDistance(float x, float y, const std::vector<Vector2> &points, bool closed) {
    float d = 1e9f;
    for (size_t i = 0; i + 1 < points.size(); i++) d = std::fmin(d, segmentDistance(x, y, points[i], points[i + 1]));
    if (closed) d = std::fmin(d, segmentDistance(x, y, points.back(), points.front()));
    return d;
}

// The distance finds stray pixels, while the length sets how many pixels the curve should light.
struct Outline {
    std::string name;
    std::function<void()> draw;
    std::function<float(float x, float y)> distance;  // to the drawn curve
    float length;                                     // of the curve, px
};

TEST_F(Shapes, ThinOutlinesFollowTheirCurves) {
    const Vector2 c = {48, 36};
    const std::vector<Vector2> strip = {{5, 60}, {30, 10}, {60, 50}, {90, 8}};
    const std::vector<Vector2> tri = {{48, 6}, {10, 64}, {86, 64}};
    const std::vector<Outline> cases = {
        {"line", [] { DrawLine(4, 10, 90, 60, INK); },
         [](float x, float y) {
             // DrawLine takes whole pixels, and their centres lie half a pixel further along both
             // axes.
             return segmentDistance(x, y, {4.5f, 10.5f}, {90.5f, 60.5f});
         },
         99},
        {"line strip", [&] { DrawLineStrip(strip.data(), (int)strip.size(), INK); },
         [&](float x, float y) { return polylineDistance(x, y, strip, false); }, 56 + 50 + 58},
        {"circle outline", [] { DrawCircleLines(48, 36, 25, INK); },
         [c](float x, float y) { return std::fabs(len(x - c.x, y - c.y) - 25); }, 2 * PI * 25},
        {"triangle outline", [&] { DrawTriangleLines(tri[0], tri[1], tri[2], INK); },
         [&](float x, float y) { return polylineDistance(x, y, tri, true); }, 69 + 76 + 69},
        {"hexagon outline", [c] { DrawPolyLines(c, 6, 25, 0, INK); },
         [c](float x, float y) {
             std::vector<Vector2> hex;
             for (int k = 0; k < 6; k++)
                 hex.push_back({c.x + 25 * std::cos(k * PI / 3), c.y + 25 * std::sin(k * PI / 3)});
             // A regular hexagon's side equals its circumradius, so six sides of 25 give the
             // length of 150 below.
             return polylineDistance(x, y, hex, true);
         },
         150},
        {"ring outline", [c] { DrawRingLines(c, 12, 26, 0, 360, 0, INK); },
         [c](float x, float y) {
             const float d = len(x - c.x, y - c.y);
             // The nearer of the two circles counts. Together they measure 2 * PI * (12 + 26),
             // hence the 38 in the length.
             return std::fmin(std::fabs(d - 12), std::fabs(d - 26));
         },
         2 * PI * 38},
        {"sector outline 0..90", [c] { DrawCircleSectorLines(c, 28, 0, 90, 0, INK); },
         [c](float x, float y) {
             const float dx = x - c.x, dy = y - c.y;
             // Outside the quarter the arc is made impossibly far, so a pixel on the rest of the
             // circle is reported as stray unless it lies near one of the two radii.
             const float arc = dx >= 0 && dy >= 0 ? std::fabs(len(dx, dy) - 28) : 1e9f;
             return std::fmin(
                 arc, std::fmin(segmentDistance(x, y, c, {c.x + 28, c.y}), segmentDistance(x, y, c, {c.x, c.y + 28})));
         },
         PI * 14 + 56},
    };
    for (const Outline &o : cases) {
        Image image = drawn(o.draw);
        int inked = 0, stray = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                if (GetImageColor(image, x, y).a == 0) continue;
                inked++;
                // Leaves room for rasterisation, which can light a pixel whose centre is slightly
                // off the curve.
                if (o.distance(x + 0.5f, y + 0.5f) > 1.5f) stray++;
            }
        EXPECT_EQ(stray, 0) << o.name;
        // A thin line lights about one pixel per step of its longer axis, which is fewer than its
        // length when it slants. The first line spans 86 columns over a length of 99, within the
        // limits of about 79 and 158.
        EXPECT_GE(inked, 0.8f * o.length) << o.name;  // a continuous curve, not a few dots
        EXPECT_LE(inked, 1.6f * o.length) << o.name;  // and one pixel thin
        UnloadImage(image);
    }
}

TEST_F(Shapes, LinesDrawnRightAfterATextureKeepTheirColour) {
    // If a line were still drawn with this texture bound, it would be multiplied by zero alpha and
    // vanish.
    Image clear = GenImageColor(4, 4, BLANK);  // a texture that is transparent everywhere
    Texture2D texture = LoadTextureFromImage(clear);
    UnloadImage(clear);
    Image image = drawn([&] {
        DrawTexture(texture, 0, 0, WHITE);
        DrawLine(10, 30, 80, 30, INK);
        // Draws the texture a second time, so the circle outline also follows directly after a
        // texture draw.
        DrawTexture(texture, 0, 0, WHITE);
        DrawCircleLines(48, 36, 20, INK);
    });
    EXPECT_TRUE(same(GetImageColor(image, 40, 30), INK));
    int circle = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            circle += std::fabs(len(x + 0.5f - 48, y + 0.5f - 36) - 20) < 1.5f && GetImageColor(image, x, y).a;
    // The circle is about 126 px around, so more than 100 lit pixels rules out large gaps.
    EXPECT_GT(circle, 100);
    UnloadImage(image);
    UnloadTexture(texture);
}

TEST_F(Shapes, SinglePixelsAndOnePixelOutlinesLightExactPixels) {
    Image image = drawn([] {
        DrawPixel(3, 4, INK);
        DrawRectangleLines(20, 10, 8, 6, INK);
    });
    EXPECT_EQ(GetImageColor(image, 3, 4).a, 255);
    // The four direct neighbours must stay empty, which catches a pixel drawn too large or shifted
    // by one.
    for (auto [x, y] : {std::pair{2, 4}, {4, 4}, {3, 3}, {3, 5}}) EXPECT_EQ(GetImageColor(image, x, y).a, 0);
    // The outline's pixels are exactly the border of the 8 x 6 block at (20, 10).
    for (int y = 8; y < 18; y++)
        for (int x = 18; x < 30; x++) {
            // The block covers x 20..27 and y 10..15, and the loops go two pixels beyond it on
            // each side, so an outline that is too large shows up too.
            const bool inBlock = x >= 20 && x < 28 && y >= 10 && y < 16;
            const bool border = inBlock && (x == 20 || x == 27 || y == 10 || y == 15);
            EXPECT_EQ(GetImageColor(image, x, y).a, border ? 255 : 0) << x << "," << y;
        }
    UnloadImage(image);
}

TEST_F(Shapes, ClockwiseTriangleIsCulledLikeABackFace) {
    // The same corners as the counter-clockwise case with the last two swapped. The pixel tested
    // below is well inside the triangle, so it stays empty only if the whole triangle is dropped.
    Image image = drawn([] { DrawTriangle({48, 6}, {86, 64}, {10, 64}, INK); });
    EXPECT_EQ(GetImageColor(image, 48, 50).a, 0);
    UnloadImage(image);
}

TEST_F(Shapes, GradientsBlendFromCornerToCorner) {
    const Color a = {255, 0, 0, 255}, b = {0, 0, 255, 255};
    Image v = drawn([&] { DrawRectangleGradientV(0, 0, W, H, a, b); });
    Image h = drawn([&] { DrawRectangleGradientH(0, 0, W, H, a, b); });
    EXPECT_GT(GetImageColor(v, W / 2, 1).r, 240);
    EXPECT_GT(GetImageColor(v, W / 2, H - 2).b, 240);
    // Sampled near the left side, so the blend has to hold away from the middle column too. Row 36
    // is about half way down, which leaves red near 126.
    EXPECT_NEAR(GetImageColor(v, 5, H / 2).r, 128, 8);
    EXPECT_GT(GetImageColor(h, 1, H / 2).r, 240);
    EXPECT_GT(GetImageColor(h, W - 2, H / 2).b, 240);
    EXPECT_NEAR(GetImageColor(h, W / 2, 5).b, 128, 8);
    UnloadImage(v);
    UnloadImage(h);

    Image disc = drawn([&] { DrawCircleGradient(48, 36, 30, a, b); });
    // The samples lie near 0, 15, 28 and 32 px from the centre of a disc of radius 30: start
    // colour, even mix, almost the end colour, and outside.
    const Color mid = GetImageColor(disc, 48, 36), rim = GetImageColor(disc, 48 + 28, 36);
    EXPECT_GT(mid.r, 235);
    EXPECT_LT(mid.b, 20);
    EXPECT_GT(rim.b, 200);
    EXPECT_NEAR(GetImageColor(disc, 48 + 15, 36).r, 128, 12);
    EXPECT_EQ(GetImageColor(disc, 48 + 32, 36).a, 0);
    UnloadImage(disc);
}

// Draw calls one block of drawing costs once the batch is flushed.
unsigned long long drawCallsOf(const std::function<void()> &draw) {
    // Returns how far the counter moves while draw runs and its batch is flushed.
    RenderTexture2D target = LoadRenderTexture(W, H);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    // Sends out anything still pending, so the count starts from an empty batch.
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    draw();
    // Flushes what draw left in the batch; reading the counter before this would miss those calls.
    EndTextureMode();
    const unsigned long long calls = rlGetDrawCallCount() - before;
    UnloadRenderTexture(target);
    return calls;
}

TEST_F(Shapes, ManyShapesOfOneTextureShareADrawCall) {
    // About 6,600 quads: within one batch buffer of RL_DEFAULT_BATCH_BUFFER_ELEMENTS quads.
    const unsigned long long calls = drawCallsOf([] {
        for (int i = 0; i < 100; i++) {
            DrawRectangle(i % W, i % H, 5, 5, INK);
            DrawCircle(i % W, (i * 7) % H, 3, RED);
            DrawRectangleRounded({(float)(i % 50), 10, 30, 12}, 0.4f, 6, BLUE);
            DrawLineEx({0, 0}, {(float)(i % W), 40}, 2, GRAY);
            DrawTriangle({10, 0}, {0, 10}, {10, 10}, GOLD);
        }
    });
    // The loop submits 500 shapes of five kinds, so a limit of two shows that the cost does not
    // grow with the number of shapes.
    EXPECT_GE(calls, 1u);
    EXPECT_LE(calls, 2u);
}

TEST_F(Shapes, EveryTextureSwitchCostsOneDrawCall) {
    const Color white = WHITE;
    Image one = GenImageColor(2, 2, white);
    Texture2D tex = LoadTextureFromImage(one);
    UnloadImage(one);
    // Even steps draw a shape and odd steps draw the 2 x 2 texture, so neighbouring steps never
    // share a texture.
    auto alternate = [&](int switches) {
        return drawCallsOf([&] {
            for (int i = 0; i < switches; i++) {
                if (i % 2 == 0) DrawRectangle(i, 0, 4, 4, INK);
                else DrawTexture(tex, i, 10, WHITE);
            }
        });
    };
    const unsigned long long four = alternate(4), five = alternate(5), nine = alternate(9);
    // Comparing runs cancels any fixed cost that each of them has: one more step adds one call,
    // and four more add four.
    EXPECT_EQ(five - four, 1u);
    EXPECT_EQ(nine - five, 4u);
    UnloadTexture(tex);
}

// Declared with TEST rather than the window fixture, because these functions only compare numbers.
TEST(ShapesCollision, PointRectangleAndCircleRules) {
    const Rectangle r = {10, 20, 30, 40};
    struct PointCase {
        Vector2 p;
        bool inRec;
    };
    // The rectangle spans x 10..40 and y 20..60. Its left and top edges belong to it and its right
    // and bottom edges do not, so (10, 20) hits while (40, 30) and (20, 60) miss.
    const PointCase points[] = {{{10, 20}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false},
                                {{20, 60}, false}, {{9.9f, 30}, false},    {{25, 19.9f}, false}};
    for (const PointCase &c : points) EXPECT_EQ(CheckCollisionPointRec(c.p, r), c.inRec) << c.p.x << "," << c.p.y;

    EXPECT_TRUE(CheckCollisionPointCircle({3, 4}, {0, 0}, 5));  // on the circle counts
    EXPECT_FALSE(CheckCollisionPointCircle({3, 4.01f}, {0, 0}, 5));

    // The second rectangle starts one unit before the right and bottom edges, so the two overlap
    // by 1 x 1.
    EXPECT_TRUE(CheckCollisionRecs(r, {39, 59, 5, 5}));
    EXPECT_FALSE(CheckCollisionRecs(r, {40, 20, 5, 5}));  // touching edges do not overlap
    EXPECT_FALSE(CheckCollisionRecs(r, {10, 60, 5, 5}));
    EXPECT_TRUE(CheckCollisionRecs(r, {0, 0, 100, 100}));  // containment
}

}  // namespace
