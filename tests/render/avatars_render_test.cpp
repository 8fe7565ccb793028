// The hangar pictures rendered on the GPU and read back: four framed aircraft on transparent
// ground, drawn fitted into rectangles, and the jet laid over the window icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/custom_models.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "render/avatars.h"
#include "render/models.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "support/gl_window.h"
#include "support/lit_studio.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

using testsupport::Pixels;

class Avatars : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        testsupport::openAircraftStudio("avatars");
        buildAvatars();
    }
    static void TearDownTestSuite() {
        for (Texture2D &t : avatars) UnloadTexture(t);
        avatars.clear();
        CloseWindow();
    }
};

struct Coverage {
    int opaque = 0;         // pixels with alpha above 200
    int borderOpaque = 0;   // of those on the outermost rows and columns
    double cx = 0, cy = 0;  // centre of the opaque pixels, px
};

Coverage coverage(const Pixels &p) {
    Coverage c;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            if (p.texel(x, y).a <= 200) continue;
            c.opaque++;
            c.cx += x;
            c.cy += y;
            c.borderOpaque += x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
        }
    if (c.opaque) {
        c.cx /= c.opaque;
        c.cy /= c.opaque;
    }
    return c;
}

TEST_F(Avatars, EachBuiltInAircraftIsFramedOnATransparentPicture) {
    ASSERT_EQ(avatars.size(), 4u) << "no user planes: exactly the four built-in types";
    for (int type = 0; type < 4; type++) {
        SCOPED_TRACE(type);
        const Texture2D &t = avatars[type];
        EXPECT_EQ(t.width, AVATAR_W);
        EXPECT_EQ(t.height, AVATAR_H);
        EXPECT_GT(t.mipmaps, 1);
        const Pixels p = testsupport::readTexture(t);
        const Coverage c = coverage(p);
        EXPECT_GT(c.opaque, AVATAR_W * AVATAR_H / 20) << "the aircraft fills a good part of the picture";
        EXPECT_LT(c.opaque, AVATAR_W * AVATAR_H / 2) << "and leaves the background clear";
        // The drone's tight framing lets its rotor tips graze the edge; the airframes stay inside.
        EXPECT_LE(c.borderOpaque, type == 3 ? 2 * (AVATAR_W + AVATAR_H) / 100 : 0) << "nothing is cut off";
        EXPECT_NEAR(c.cx, AVATAR_W / 2.0, AVATAR_W / 6.0);
        EXPECT_NEAR(c.cy, AVATAR_H / 2.0, AVATAR_H / 4.0);
        EXPECT_EQ(p.texel(2, 2).a, 0);
        EXPECT_EQ(p.texel(AVATAR_W - 3, AVATAR_H - 3).a, 0);
    }
}

// Every type has its own picture, not four copies of one.
TEST_F(Avatars, PicturesDifferBetweenTypes) {
    std::vector<Pixels> p;
    for (int type = 0; type < 4; type++) p.push_back(testsupport::readTexture(avatars[type]));
    for (int a = 0; a < 4; a++)
        for (int b = a + 1; b < 4; b++) EXPECT_NE(p[a].rgba, p[b].rgba) << a << " vs " << b;
}

TEST_F(Avatars, RebuildingReplacesThePicturesAndRestoresTheCameraAndClipPlanes) {
    Camera3D before = {};
    before.position = {1, 2, 3};
    before.target = {4, 5, 6};
    before.up = {0, 1, 0};
    before.fovy = 77;
    before.projection = CAMERA_PERSPECTIVE;
    cam = before;
    rlSetClipPlanes(0.3, 4000);
    buildAvatars();
    EXPECT_EQ(avatars.size(), 4u);
    EXPECT_EQ(std::memcmp(&cam, &before, sizeof cam), 0);
    EXPECT_DOUBLE_EQ(rlGetCullDistanceNear(), 0.3);
    EXPECT_DOUBLE_EQ(rlGetCullDistanceFar(), 4000);
    rlSetClipPlanes(RL_CULL_DISTANCE_NEAR, RL_CULL_DISTANCE_FAR);
}

// A picture drawn with drawAvatar into a target cleared to magenta.
Pixels drawInto(int type, Rectangle r) {
    RenderTexture target = LoadRenderTexture(200, 120);
    BeginTextureMode(target);
    ClearBackground(MAGENTA);
    drawAvatar(type, r, WHITE);
    EndTextureMode();
    Pixels p = testsupport::readTexture(target.texture);
    UnloadRenderTexture(target);
    return p;
}

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // inclusive bounds of changed pixels
};

Box changed(const Pixels &p) {
    Box b;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            Color c = p.texel(x, y);
            if (c.r == 255 && c.g == 0 && c.b == 255) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    return b;
}

TEST_F(Avatars, TypesWithoutAPictureDrawNothing) {
    for (int type : {-1, 4, 99}) EXPECT_EQ(changed(drawInto(type, {0, 0, 200, 120})).x1, -1) << type;
}

TEST_F(Avatars, PicturesKeepTheirShapeInsideTheRectangle) {
    struct Case {
        Rectangle r;
        Rectangle expected;  // the 2:1 area the picture may cover
    };
    for (const Case &c : {Case{{10, 10, 40, 100}, {10, 50, 40, 20}},      // tall: as wide as r, centred vertically
                          Case{{0, 20, 200, 60}, {40, 20, 120, 60}},      // wide: as high as r, centred across
                          Case{{30, 10, 120, 60}, {30, 10, 120, 60}}}) {  // exactly 2:1
        const Box b = changed(drawInto(2, c.r));
        SCOPED_TRACE(c.r.x + c.r.y * 1000);
        ASSERT_GE(b.x1, 0) << "the jet is visible";
        EXPECT_GE(b.x0, c.expected.x);
        EXPECT_GE(b.y0, c.expected.y);
        EXPECT_LT(b.x1, c.expected.x + c.expected.width);
        EXPECT_LT(b.y1, c.expected.y + c.expected.height);
        // The aircraft spreads over most of that area, so the picture was not shrunk further.
        EXPECT_GT(b.x1 - b.x0, c.expected.width / 2);
    }
}

// A user plane found by the catalogue gets the next picture, framed by its baked box.
TEST_F(Avatars, AUserPlaneGetsAPictureAfterTheBuiltIns) {
    const std::string old = std::filesystem::current_path().string();
    const std::string dir = std::string(ORL_WORK_DIR) + "/Avatars.userPlane";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/models/planes");
    std::filesystem::current_path(dir);
    {
        // A flat wing 8 m across and 2 m deep, 0.4 m thick (nose along +x, z up).
        std::ofstream f("models/planes/wing.stl");
        const float X[2] = {-1, 1}, Y[2] = {-4, 4}, Z[2] = {0, 0.4f};
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        f << "solid wing\n";
        for (const auto &q : faces)
            for (const std::array<int, 3> &t : {std::array<int, 3>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
                f << "facet normal 0 0 0\nouter loop\n";
                for (int k : t) f << "vertex " << X[k >> 2 & 1] << " " << Y[k >> 1 & 1] << " " << Z[k & 1] << "\n";
                f << "endloop\nendfacet\n";
            }
        f << "endsolid wing\n";
    }
    loadCustomModels();
    std::filesystem::current_path(old);
    ASSERT_EQ(customPlanes.size(), 1u);
    buildAvatars();
    ASSERT_EQ(avatars.size(), 5u);
    const Coverage c = coverage(testsupport::readTexture(avatars[4]));
    EXPECT_GT(c.opaque, AVATAR_W * AVATAR_H / 20) << "the user plane fills its picture";
    EXPECT_EQ(c.borderOpaque, 0);
    EXPECT_GE(changed(drawInto(4, {0, 0, 200, 120})).x1, 0);
    EXPECT_EQ(changed(drawInto(5, {0, 0, 200, 120})).x1, -1);

    unloadCustom(customPlanes);
    unloadCustom(customObjects);
    rebuildDefs();
    buildAvatars();
    EXPECT_EQ(avatars.size(), 4u) << "the pictures follow the catalogue";
}

TEST_F(Avatars, TheJetIsLaidOverTheMiddleBandOfTheIcon) {
    Image with = makeIconImage(64);
    std::vector<Texture2D> none;
    std::swap(none, avatars);
    Image without = makeIconImage(64);
    std::swap(none, avatars);

    int inside = 0, outside = 0;
    for (int j = 0; j < 64; j++)
        for (int i = 0; i < 64; i++) {
            Color a = GetImageColor(with, i, j), b = GetImageColor(without, i, j);
            bool same = a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
            if (same) continue;
            (j >= 12 && j < 45 ? inside : outside)++;
        }
    EXPECT_GT(inside, 64 * 4) << "the jet shows in the band from 0.2 n to 0.7 n";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(GetImageColor(with, 0, 0).a, 0);
    UnloadImage(with);
    UnloadImage(without);
}

}  // namespace
