// Drawing modes: 3D projection against GetWorldToScreenEx, 2D camera, scissor clipping, and
// screenshots of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/gl_window.h"
#include "support/png.h"

using namespace testsupport;

namespace {

// Adds nothing to the shared window fixture but a suite name for the tests below.
class Modes : public GlWindowTest {};

// Centre of the pixels that differ from black, or (-1, -1) when none do.
Vector2 centroid(const Pixels &px) {
    // Adding 0.5 takes the middle of each pixel: a single lit pixel in column 10 gives x = 10.5,
    // on the same scale as the projected coordinates it is compared with.
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < px.height; y++)
        for (int x = 0; x < px.width; x++) {
            const Color c = px.texel(x, y);
            // The channel sum runs from 0 to 765; pixels at or below 200 are left out, so a faint
            // one does not pull the centre.
            if (c.r + c.g + c.b > 200) {
                sx += x + 0.5;
                sy += y + 0.5;
                n++;
            }
        }
    // Avoids dividing by zero. No real centroid is negative, so callers can test x >= 0 to learn
    // whether anything was drawn.
    if (n == 0) return {-1, -1};
    return {(float)(sx / n), (float)(sy / n)};
}

// A small square around p facing the camera, drawn from both sides.
void marker(Vector3 p, float r) {
    rlDisableBackfaceCulling();
    rlBegin(RL_TRIANGLES);
    rlColor4ub(255, 255, 255, 255);
    // Two triangles sharing a diagonal. The corners all take the depth of p, so the square's
    // middle is p itself.
    const float q[6][2] = {{-r, -r}, {r, -r}, {r, r}, {-r, -r}, {r, r}, {-r, r}};
    for (const auto &v : q) rlVertex3f(p.x + v[0], p.y + v[1], p.z);
    rlEnd();
    rlEnableBackfaceCulling();
}

TEST_F(Modes, Mode3DProjectsPointsWhereGetWorldToScreenExSays) {
    const int w = 96, h = 64;  // not square, so the aspect ratio matters
    struct Case {
        Camera cam;
        Vector3 point;
        float r;
    };
    // In the orthographic cases 8 units fill the 64 rows, so a unit is 8 pixels: (4.5, -2) lands
    // at x = 48 + 36 = 84 and y = 32 + 16 = 48. The markers are just a few pixels wide, which
    // keeps their centroid close to the projected point.
    const Case cases[] = {
        {{{0, 2, 12}, {0, 1, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE}, {2.5f, 2, 0}, 0.2f},
        {{{0, 2, 12}, {0, 1, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE}, {-3, -0.5f, -2}, 0.2f},
        {{{0, 2, 12}, {0, 1, 0}, {0, 1, 0}, 70, CAMERA_PERSPECTIVE}, {0, 3, 4}, 0.2f},
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 8, CAMERA_ORTHOGRAPHIC}, {4.5f, -2, 0}, 0.1f},
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 8, CAMERA_ORTHOGRAPHIC}, {-1, 3, 0}, 0.1f},
    };
    RenderTexture2D t = makeTarget(w, h);
    for (const Case &c : cases) {
        BeginTextureMode(t);
        ClearBackground(BLACK);
        BeginMode3D(c.cam);
        marker(c.point, c.r);
        EndMode3D();
        EndTextureMode();
        const Vector2 drawn = centroid(readTexture(t.texture));
        // The size passed is the target's, not the window's, so the two agree only if BeginMode3D
        // takes its aspect ratio from the texture being drawn to.
        const Vector2 expected = GetWorldToScreenEx(c.point, c.cam, w, h);
        EXPECT_NEAR(drawn.x, expected.x, 1.0) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(drawn.y, expected.y, 1.0) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
    freeTarget(t);
}

TEST_F(Modes, OrthographicViewIsFovyHigh) {
    // fovy 8 = the view's height: a point 4 above the target sits on the top edge.
    const Camera cam = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 8, CAMERA_ORTHOGRAPHIC};
    // A unit is 100 / 8 = 12.5 pixels: 4 units up from the centre row 50 gives 0, and 8 units
    // right of the centre column 100 gives 200.
    const Vector2 top = GetWorldToScreenEx({0, 4, 0}, cam, 200, 100);
    const Vector2 right = GetWorldToScreenEx({8, 0, 0}, cam, 200, 100);  // half width = 4 * aspect 2
    EXPECT_NEAR(top.x, 100, 1e-3);
    EXPECT_NEAR(top.y, 0, 1e-3);
    EXPECT_NEAR(right.x, 200, 1e-3);
    EXPECT_NEAR(right.y, 50, 1e-3);
}

TEST_F(Modes, ScreenToWorldRayPassesThroughTheProjectedPoint) {
    struct Case {
        Camera cam;
        Vector3 point;
    };
    const Case cases[] = {
        {{{0, 2, 12}, {0, 1, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE}, {2.5f, 2, 0}},
        {{{-30, 40, 5}, {10, 0, -20}, {0, 1, 0}, 60, CAMERA_PERSPECTIVE}, {0, 5, -10}},
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 8, CAMERA_ORTHOGRAPHIC}, {1.5f, -2, 3}},
    };
    for (const Case &c : cases) {
        // A round trip: the point goes to a pixel and the pixel back to a ray, which must then
        // pass through the point.
        const Vector2 pixel = GetWorldToScreen(c.point, c.cam);
        const Ray ray = GetScreenToWorldRay(pixel, c.cam);
        const Vector3 d = ray.direction;
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0, 1e-4);
        const Vector3 v = {c.point.x - ray.position.x, c.point.y - ray.position.y, c.point.z - ray.position.z};
        // Length of v along the ray. This holds for a direction of unit length, hence the check
        // above.
        const float along = v.x * d.x + v.y * d.y + v.z * d.z;
        // What is left of v is perpendicular to the ray, so its length is the distance of the
        // point from the ray. The tolerance grows with depth: 12 units ahead it is 0.013.
        const Vector3 off = {v.x - along * d.x, v.y - along * d.y, v.z - along * d.z};
        EXPECT_GT(along, 0) << "the point lies ahead of the camera";
        // float unprojection between near 0.01 and far 1000: about a millimetre per metre
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), 0, 1e-3 * along + 1e-3) << c.point.x;
    }
}

TEST_F(Modes, ClipPlanesBoundWhatMode3DDraws) {
    // The camera sits at the origin looking down -z, so a marker at z = -5 is 5 units ahead.
    const Camera cam = {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 60, CAMERA_PERSPECTIVE};
    RenderTexture2D t = makeTarget(32, 32);
    struct Case {
        double nearPlane, farPlane;
        float z;
        bool visible;
    };
    // A far plane at 4 ends before the marker and a near plane at 6 starts behind it; the other
    // two ranges contain 5.
    const Case cases[] = {{0.01, 1000, -5, true}, {0.01, 4, -5, false}, {6, 100, -5, false}, {1, 10, -5, true}};
    for (const Case &c : cases) {
        // Set before BeginMode3D, which builds its projection from the current planes.
        rlSetClipPlanes(c.nearPlane, c.farPlane);
        BeginTextureMode(t);
        ClearBackground(BLACK);
        BeginMode3D(cam);
        marker({0, 0, c.z}, 1);
        EndMode3D();
        EndTextureMode();
        EXPECT_EQ(centroid(readTexture(t.texture)).x >= 0, c.visible) << c.nearPlane << ".." << c.farPlane;
    }
    // The planes outlast the drawing mode, so the defaults are put back before the test ends.
    rlSetClipPlanes(RL_CULL_DISTANCE_NEAR, RL_CULL_DISTANCE_FAR);
    EXPECT_DOUBLE_EQ(rlGetCullDistanceNear(), 0.01);
    EXPECT_DOUBLE_EQ(rlGetCullDistanceFar(), 1000.0);
    freeTarget(t);
}

// Clip planes and line width set under one window do not carry over to the next: a marker 500 m
// ahead, beyond the far plane the first window was left with, shows in the second.
TEST_F(Modes, ANewWindowStartsWithTheDefaultClipPlanesAndLineWidth) {
    // Values unlike the defaults, so anything that carries over shows up in the checks on the
    // second window.
    rlSetClipPlanes(0.5, 15);
    rlSetLineWidth(4);
    CloseWindow();
    InitWindow(WIDTH, HEIGHT, "test");
    ASSERT_TRUE(IsWindowReady());
    EXPECT_DOUBLE_EQ(rlGetCullDistanceNear(), RL_CULL_DISTANCE_NEAR);
    EXPECT_DOUBLE_EQ(rlGetCullDistanceFar(), RL_CULL_DISTANCE_FAR);
    EXPECT_FLOAT_EQ(rlGetLineWidth(), 1.0f);
    const Camera cam = {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 60, CAMERA_PERSPECTIVE};
    RenderTexture2D t = makeTarget(32, 32);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    BeginMode3D(cam);
    // At 500 units the view is about 577 high, so the marker, 200 across, covers some 11 of the 32
    // pixels: enough to be found if it is not clipped.
    marker({0, 0, -500}, 100);
    EndMode3D();
    EndTextureMode();
    EXPECT_GE(centroid(readTexture(t.texture)).x, 0);
    freeTarget(t);
}

TEST_F(Modes, CameraMatrixIsTheViewOfMode3D) {
    const Camera cam = {{3, 4, 10}, {0, 1, 0}, {0, 1, 0}, 50, CAMERA_PERSPECTIVE};
    RenderTexture2D t = makeTarget(16, 16);
    BeginTextureMode(t);
    BeginMode3D(cam);
    // Read between Begin and End, while the camera's view is the current modelview matrix.
    const Matrix view = rlGetMatrixModelview();
    EndMode3D();
    EndTextureMode();
    const Matrix expected = GetCameraMatrix(cam);
    // Walks both matrices as 16 consecutive floats from m0. The members are not in numeric order
    // in memory, but both sides are read in the same order.
    const float *a = &view.m0, *b = &expected.m0;
    for (int i = 0; i < 16; i++) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
    // The camera's own position lands on the origin of view space.
    EXPECT_NEAR(expected.m0 * 3 + expected.m4 * 4 + expected.m8 * 10 + expected.m12, 0, 1e-4);
    // The z row of the same product: m2, m6 and m10 times the position (3, 4, 10), plus the
    // translation m14.
    EXPECT_NEAR(expected.m2 * 3 + expected.m6 * 4 + expected.m10 * 10 + expected.m14, 0, 1e-4);
    freeTarget(t);
}

TEST_F(Modes, Camera2DOffsetsZoomsAndRotates) {
    struct Case {
        Camera2D cam;
        Vector2 world;
        Vector2 pixel;
    };
    // A pixel is the offset plus zoom times the rotated distance from the target. In the second
    // case that is x = 20 + 2 * (7 - 5) = 24.
    const Case cases[] = {
        {{{20, 10}, {5, 5}, 0, 1}, {5, 5}, {20, 10}},   // target sits on the offset
        {{{20, 10}, {5, 5}, 0, 2}, {7, 5}, {24, 10}},   // zoom doubles distances
        {{{20, 20}, {0, 0}, 90, 1}, {6, 0}, {20, 26}},  // +90° turns +x onto +y (down)
    };
    RenderTexture2D t = makeTarget(40, 40);
    for (const Case &c : cases) {
        BeginTextureMode(t);
        ClearBackground(BLACK);
        BeginMode2D(c.cam);
        // Dividing by the zoom keeps the square 2 by 2 pixels on the target and centred on the
        // point, whatever the zoom.
        quad(c.world.x - 1 / c.cam.zoom, c.world.y - 1 / c.cam.zoom, 2 / c.cam.zoom, 2 / c.cam.zoom, WHITE);
        EndMode2D();
        EndTextureMode();
        const Vector2 got = centroid(readTexture(t.texture));
        EXPECT_NEAR(got.x, c.pixel.x, 0.6) << c.cam.rotation << " " << c.cam.zoom;
        EXPECT_NEAR(got.y, c.pixel.y, 0.6) << c.cam.rotation << " " << c.cam.zoom;
    }
    freeTarget(t);
}

TEST_F(Modes, ScissorClipsWithYFromTheTop) {
    struct Case {
        int x, y, w, h;
    };
    // A corner at the origin, a middle area, and one ending at the far edges (30 + 10 and 32 + 8
    // are both 40). With y counted from the bottom, the second would light rows 12 to 19 instead
    // of 20 to 27.
    const Case cases[] = {{0, 0, 10, 5}, {10, 20, 15, 8}, {30, 32, 10, 8}};
    RenderTexture2D t = makeTarget(40, 40);
    for (const Case &c : cases) {
        BeginTextureMode(t);
        ClearBackground(BLACK);
        BeginScissorMode(c.x, c.y, c.w, c.h);
        // Covers the whole target, so the scissor alone decides which pixels turn white.
        quad(0, 0, 40, 40, WHITE);
        EndScissorMode();
        // This pixel lies outside the three scissor areas, so it appears only if the clipping has
        // ended by the time the quad is drawn.
        quad(0, 39, 1, 1, Color{0, 0, 255, 255});  // after the scissor: drawn anywhere
        EndTextureMode();
        const Pixels px = readTexture(t.texture);
        int wrong = 0;
        // Row 39 is left out because it holds the blue pixel, which is checked on its own.
        for (int y = 0; y < 39; y++)
            for (int x = 0; x < 40; x++) {
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                if ((px.texel(x, y).r == 255) != inside) wrong++;
            }
        EXPECT_EQ(wrong, 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_EQ(px.texel(0, 39).b, 255);
    }
    freeTarget(t);
}

TEST_F(Modes, TakeScreenshotWritesTheWindowTopDown) {
    const std::string file = "core_modes_shot.png";
    std::remove(file.c_str());
    BeginDrawing();
    ClearBackground(Color{0, 0, 255, 255});
    quad(0, 0, 40, 30, Color{255, 0, 0, 255});  // top-left corner
    BeginScissorMode(100, 90, 20, 10);          // a strip near the bottom
    quad(0, 0, (float)WIDTH, (float)HEIGHT, Color{0, 255, 0, 255});
    EndScissorMode();
    // Taken before EndDrawing, as the back buffer's contents are not defined after a swap.
    TakeScreenshot(file.c_str());
    EndDrawing();
    PngImage png;
    ASSERT_TRUE(readPng(file, png)) << "no PNG written in the working directory";
    EXPECT_EQ(png.width, GetRenderWidth());
    EXPECT_EQ(png.height, GetRenderHeight());
    EXPECT_TRUE(colorNear(png.at(5, 5), Color{255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(png.at(100, 5), Color{0, 0, 255, 255}));
    // Inside the strip, which covers x 100 to 119 and y 90 to 99; the next check, at y = 85, is
    // just above it.
    EXPECT_TRUE(colorNear(png.at(110, 95), Color{0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(png.at(110, 85), Color{0, 0, 255, 255}));
    // In an upside-down image the red corner would be at the bottom left, where blue is expected.
    EXPECT_TRUE(colorNear(png.at(5, 115), Color{0, 0, 255, 255}));
    std::remove(file.c_str());
}

TEST_F(Modes, ReadScreenPixelsIsTopDownAndOpaque) {
    BeginDrawing();
    // Cleared with alpha 0, so the opaque alpha checked below has to come from the read and not
    // from the drawing.
    ClearBackground(Color{0, 0, 0, 0});
    quad(0, 0, (float)WIDTH, 10, Color{255, 255, 255, 255});
    // Quads wait in the batch until it is drawn; without this the read could miss the white strip.
    rlDrawRenderBatchActive();
    unsigned char *px = rlReadScreenPixels(WIDTH, HEIGHT);
    EndDrawing();
    // Pixels are 4 bytes, row after row: (row * WIDTH + column) * 4 + channel.
    EXPECT_EQ(px[(5 * WIDTH + 5) * 4 + 0], 255);  // row 5 from the top is white
    EXPECT_EQ(px[(60 * WIDTH + 5) * 4 + 0], 0);
    EXPECT_EQ(px[(60 * WIDTH + 5) * 4 + 3], 255);  // alpha forced opaque
    // The caller owns the buffer that rlReadScreenPixels returns.
    MemFree(px);
}

}  // namespace
