// Textures on the GPU: upload and read-back, render textures, DrawTexturePro's source, flip,
// origin and rotation rules, and billboards facing the camera.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "raylib.h"
#include "rlgl.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Size of the off-screen canvas that drawn() uses. The sample points in the tests are absolute
// pixels chosen for it, so a change here moves the centre (40, 30) and the expected billboard
// heights.
constexpr int W = 80, H = 60;
// One colour per quadrant, all different, so any mirroring or turning of the picture shows up as a
// wrong colour at a sample point.
constexpr Color C_TL = {255, 0, 0, 255}, C_TR = {0, 255, 0, 255}, C_BL = {0, 0, 255, 255}, C_BR = {255, 255, 0, 255};

// Adds nothing to the base fixture; it only gives these tests a group name of their own.
class Textures : public GlWindowTest {};

// Runs draw on a fresh transparent canvas and returns the result as an image with the top row
// first. Pixels that nothing touched keep alpha 0, which the tests use to find the edges of a
// picture. The caller must unload the image.
Image drawn(const std::function<void()> &draw) {
    RenderTexture2D target = LoadRenderTexture(W, H);
    BeginTextureMode(target);
    ClearBackground(BLANK);
    draw();
    // Has to come before the read-back: draw calls are collected in a batch, and ending the
    // texture mode sends them to the target.
    EndTextureMode();
    Image image = LoadImageFromTexture(target.texture);
    // GL keeps the bottom row first; after the flip, y in the image counts downwards like y in the
    // draw calls.
    ImageFlipVertical(&image);
    // The image holds its own copy of the pixels in main memory, so the target can go.
    UnloadRenderTexture(target);
    return image;
}

// 4 x 4 texture of four 2 x 2 quadrants, point-sampled.
Texture2D quadrantTexture() {
    Image image = GenImageColor(4, 4, BLANK);
    ImageDrawRectangle(&image, 0, 0, 2, 2, C_TL);
    ImageDrawRectangle(&image, 2, 0, 2, 2, C_TR);
    ImageDrawRectangle(&image, 0, 2, 2, 2, C_BL);
    ImageDrawRectangle(&image, 2, 2, 2, 2, C_BR);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    // With linear filtering the colours would mix along the quadrant borders when the 4 x 4 texels
    // are enlarged, while many samples are compared with tolerance 0.
    SetTextureFilter(texture, TEXTURE_FILTER_POINT);
    return texture;
}

TEST_F(Textures, ImageSurvivesUploadAndReadBack) {
    Image image = GenImageColor(5, 3, BLANK);
    // Red encodes the column, green the row, and alpha varies too, so swapped rows, columns or
    // channels cannot compare equal. The largest values, 40 * 4 and 80 * 2, are both 160 and fit a
    // byte.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            ImageDrawPixel(&image, x, y,
                           Color{(unsigned char)(40 * x), (unsigned char)(80 * y), 7, (unsigned char)(255 - x)});
    Texture2D texture = LoadTextureFromImage(image);
    ASSERT_TRUE(IsTextureValid(texture));
    EXPECT_EQ(texture.width, 5);
    EXPECT_EQ(texture.height, 3);
    Image back = LoadImageFromTexture(texture);
    ASSERT_TRUE(IsImageValid(back));
    // Asserted because the memcmp below relies on four bytes per pixel.
    ASSERT_EQ(back.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(0, memcmp(back.data, image.data, 5 * 3 * 4));

    // UpdateTexture replaces the whole contents.
    ImageClearBackground(&image, C_BR);
    // The call takes no size, so the data must match the texture's own dimensions and format.
    UpdateTexture(texture, image.data);
    UnloadImage(back);
    back = LoadImageFromTexture(texture);
    // (4, 2) is the last pixel, so the new contents have arrived right to the end.
    EXPECT_TRUE(colorNear(GetImageColor(back, 4, 2), C_BR, 0));
    UnloadImage(back);
    UnloadImage(image);
    UnloadTexture(texture);
}

TEST_F(Textures, RenderTextureHasColourAndDepthAndTakesDrawing) {
    RenderTexture2D target = LoadRenderTexture(W, H);
    ASSERT_TRUE(IsRenderTextureValid(target));
    EXPECT_GT(target.depth.id, 0u);
    EXPECT_EQ(target.texture.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    BeginTextureMode(target);
    ClearBackground(C_TR);
    EndTextureMode();
    Image image = LoadImageFromTexture(target.texture);
    // The target is one solid colour, so the bottom-up row order does not matter here.
    EXPECT_TRUE(colorNear(GetImageColor(image, W / 2, H / 2), C_TR, 0));
    UnloadImage(image);
    // Checked while the object is alive; otherwise the false result after unloading would prove
    // nothing.
    EXPECT_TRUE(glIsRenderbuffer(target.depth.id));
    UnloadRenderTexture(target);
    // Unloading frees all three GL objects.
    EXPECT_FALSE(glIsFramebuffer(target.id));
    // The target was passed by value, so this copy still holds the old ids and GL can be asked
    // about them.
    EXPECT_FALSE(glIsTexture(target.texture.id));
    EXPECT_FALSE(glIsRenderbuffer(target.depth.id));
}

TEST_F(Textures, MipmapsGrowTheLevelCountAndKeepTheColour) {
    Image image = GenImageColor(64, 16, C_TL);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    EXPECT_EQ(texture.mipmaps, 1);
    // Takes a pointer because it also updates the level count in the struct, which
    // SetTextureFilter goes by afterwards.
    GenTextureMipmaps(&texture);
    EXPECT_EQ(texture.mipmaps, 7);  // 64 x 16 down to 1 x 1
    // Drawn at a quarter of its size, trilinear filtering reads the smaller levels: same colour.
    SetTextureFilter(texture, TEXTURE_FILTER_TRILINEAR);
    // At a quarter of its size the picture covers 16 x 4 pixels from (4, 4), so the sample at (10,
    // 5) lies inside it.
    image = drawn([&] { DrawTextureEx(texture, {4, 4}, 0, 0.25f, WHITE); });
    EXPECT_TRUE(colorNear(GetImageColor(image, 10, 5), C_TL, 1));
    UnloadImage(image);
    UnloadTexture(texture);
}

// Each level is the mean of the 2 x 2 texels above it, in every format of one byte a channel: a
// 4 x 2 picture, red on the left half and blue on the right, gives red | blue, then their mean.
TEST_F(Textures, MipmapLevelsAreTheMeansOfTheLevelAbove) {
    struct Case {
        int format, channels;
    };
    const Case cases[] = {{PIXELFORMAT_UNCOMPRESSED_GRAYSCALE, 1},
                          {PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA, 2},
                          {PIXELFORMAT_UNCOMPRESSED_R8G8B8, 3},
                          {PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 4}};
    // Only the first c.channels values of each are used. All four differ between left and right,
    // so each channel has a mean of its own: 127.5, 5, 127.5 and 178.
    const unsigned char left[4] = {255, 0, 0, 255}, right[4] = {0, 10, 255, 101};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<unsigned char> px;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++) px.insert(px.end(), x < 2 ? left : right, (x < 2 ? left : right) + c.channels);
        // The struct is filled by hand from the raw id in the order id, width, height, mipmaps,
        // format, so that each format is uploaded exactly as laid out in px.
        Texture2D t = {rlLoadTexture(px.data(), 4, 2, c.format, 1), 4, 2, 1, c.format};
        GenTextureMipmaps(&t);
        // 4 x 2, 2 x 1 and 1 x 1.
        EXPECT_EQ(t.mipmaps, 3);
        unsigned int glInternal = 0, glFormat = 0, glType = 0;
        // Gives the GL format that belongs to c.format, so the read-back returns the same number
        // of channels per texel as was uploaded.
        rlGetGlTextureFormats(c.format, &glInternal, &glFormat, &glType);
        // Reads one mipmap level back; texels is the number of texels in that level, and the
        // caller must get it right because it sets the size of the buffer that GL writes into.
        auto level = [&](int i, int texels) {
            std::vector<unsigned char> out(size_t(texels * c.channels));
            // Rows are packed without padding, so texels * channels bytes is the full size even
            // for three channels.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glBindTexture(GL_TEXTURE_2D, t.id);
            glGetTexImage(GL_TEXTURE_2D, i, glFormat, GL_UNSIGNED_BYTE, out.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            return out;
        };
        const std::vector<unsigned char> one = level(1, 2), two = level(2, 1);
        for (int k = 0; k < c.channels; k++) {
            // Each level 1 texel covers a 2 x 2 block of a single colour, so its mean is exact.
            EXPECT_EQ(one[size_t(k)], left[k]);
            EXPECT_EQ(one[size_t(c.channels + k)], right[k]);
            // Red averages 127.5, so the tolerance of 1 accepts rounding either way.
            EXPECT_NEAR(two[size_t(k)], (left[k] + right[k]) / 2.0, 1);
        }
        UnloadTexture(t);
    }
}

// GL answers for the texture bound to the target, so t is bound for the query; afterwards no 2D
// texture is bound.
GLint texParameter(const Texture2D &t, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST_F(Textures, FilterAndWrapModesReachTheTexture) {
    Image image = GenImageColor(16, 16, C_TL);
    Texture2D plain = LoadTextureFromImage(image);
    Texture2D mipped = LoadTextureFromImage(image);
    UnloadImage(image);
    // Must come before the filters are set: the minification filter depends on whether the texture
    // has more than one level.
    GenTextureMipmaps(&mipped);
    struct Case {
        int filter;
        GLint minPlain, minMipped, mag;
    };
    // A texture with a single level must not get a mipmap filter, since GL would treat it as
    // incomplete; trilinear therefore falls back to GL_LINEAR on plain. Magnification has no
    // mipmap variants, so one column is enough for it.
    const Case cases[] = {
        {TEXTURE_FILTER_POINT, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {TEXTURE_FILTER_BILINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {TEXTURE_FILTER_TRILINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    };
    for (const Case &c : cases) {
        SetTextureFilter(plain, c.filter);
        SetTextureFilter(mipped, c.filter);
        EXPECT_EQ(texParameter(plain, GL_TEXTURE_MIN_FILTER), c.minPlain) << c.filter;
        EXPECT_EQ(texParameter(mipped, GL_TEXTURE_MIN_FILTER), c.minMipped) << c.filter;
        EXPECT_EQ(texParameter(mipped, GL_TEXTURE_MAG_FILTER), c.mag) << c.filter;
    }
    // Indexed by the wrap mode, so the order must follow the TEXTURE_WRAP_ constants, which start
    // at 0.
    const GLint wraps[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE};
    for (int mode = TEXTURE_WRAP_REPEAT; mode <= TEXTURE_WRAP_MIRROR_CLAMP; mode++) {
        SetTextureWrap(plain, mode);
        EXPECT_EQ(texParameter(plain, GL_TEXTURE_WRAP_S), wraps[mode]) << mode;
        EXPECT_EQ(texParameter(plain, GL_TEXTURE_WRAP_T), wraps[mode]) << mode;
    }
    UnloadTexture(plain);
    UnloadTexture(mipped);
}

TEST_F(Textures, ScreenReadBackIsTopRowFirst) {
    BeginDrawing();
    ClearBackground(BLACK);
    DrawRectangle(0, 0, WIDTH, 10, C_TR);  // a band along the top of the window
    // Sends the batched rectangle to the framebuffer; without it the read-back could miss the
    // band.
    rlDrawRenderBatchActive();
    Image screen = LoadImageFromScreen();
    // Comes after the read-back because swapping the buffers leaves the back buffer's contents
    // undefined.
    EndDrawing();
    ASSERT_TRUE(IsImageValid(screen));
    EXPECT_EQ(screen.width, GetRenderWidth());
    EXPECT_EQ(screen.height, GetRenderHeight());
    EXPECT_TRUE(colorNear(GetImageColor(screen, 5, 2), C_TR, 0));
    // An upside-down read-back would put the band here and black at the top.
    EXPECT_TRUE(colorNear(GetImageColor(screen, 5, screen.height - 3), BLACK, 0));
    UnloadImage(screen);
}

struct ProCase {
    std::string name;
    // A negative width or height mirrors the picture; x and y still name the same corner of the
    // source area.
    Rectangle source;
    // Expected colour at the centre of the destination's four quarters: TL, TR, BL, BR.
    Color quarters[4];
};

TEST_F(Textures, DrawTextureProMapsAndFlipsTheSource) {
    Texture2D texture = quadrantTexture();
    const Rectangle dest = {20, 10, 40, 40};
    const std::vector<ProCase> cases = {
        {"whole texture", {0, 0, 4, 4}, {C_TL, C_TR, C_BL, C_BR}},
        {"negative width mirrors left and right", {0, 0, -4, 4}, {C_TR, C_TL, C_BR, C_BL}},
        {"negative height mirrors top and bottom", {0, 0, 4, -4}, {C_BL, C_BR, C_TL, C_TR}},
        {"both negative turns it half round", {0, 0, -4, -4}, {C_BR, C_BL, C_TR, C_TL}},
        {"right half only", {2, 0, 2, 4}, {C_TR, C_TR, C_BR, C_BR}},
    };
    for (const ProCase &c : cases) {
        Image image = drawn([&] { DrawTexturePro(texture, c.source, dest, {0, 0}, 0, WHITE); });
        // The destination spans x 20..60 and y 10..50, so its quarters are centred on x 30 and 50,
        // y 20 and 40. Below, q % 2 picks the column and q / 2 the row.
        const int xs[2] = {30, 50}, ys[2] = {20, 40};
        for (int q = 0; q < 4; q++)
            EXPECT_TRUE(colorNear(GetImageColor(image, xs[q % 2], ys[q / 2]), c.quarters[q], 0))
                << c.name << " quarter " << q;
        EXPECT_EQ(GetImageColor(image, 18, 30).a, 0) << c.name;  // left of dest
        EXPECT_EQ(GetImageColor(image, 62, 30).a, 0) << c.name;  // right of dest
        UnloadImage(image);
    }
    UnloadTexture(texture);
}

TEST_F(Textures, OriginIsThePivotOfRotationAndPlacement) {
    Texture2D texture = quadrantTexture();
    // 90 degrees clockwise about the destination point (40, 30): the 20 x 10 picture now hangs
    // below-left of it, x 30..40, y 30..50, its top-left quadrant at the top right.
    Image image = drawn([&] { DrawTexturePro(texture, {0, 0, 4, 4}, {40, 30, 20, 10}, {0, 0}, 90, WHITE); });
    // A quarter turn clockwise sends a point u right and v down of the pivot to v left and u down
    // of it. (37, 33) therefore shows u = 3, v = 3, in the top-left quadrant, and (32, 33) shows u
    // = 3, v = 8, in the bottom-left one.
    EXPECT_TRUE(colorNear(GetImageColor(image, 37, 33), C_TL, 0));
    EXPECT_TRUE(colorNear(GetImageColor(image, 32, 33), C_BL, 0));
    EXPECT_TRUE(colorNear(GetImageColor(image, 37, 47), C_TR, 0));
    // Would be covered if the picture were not turned at all; the next point would be covered
    // after a half turn.
    EXPECT_EQ(GetImageColor(image, 45, 35).a, 0);
    EXPECT_EQ(GetImageColor(image, 35, 25).a, 0);
    UnloadImage(image);

    // Without rotation the origin shifts the picture up and left by itself.
    image = drawn([&] { DrawTexturePro(texture, {0, 0, 4, 4}, {40, 30, 20, 20}, {10, 10}, 0, WHITE); });
    // The picture now spans x 30..50 and y 20..40, with (40, 30) at its centre.
    EXPECT_TRUE(colorNear(GetImageColor(image, 32, 22), C_TL, 0));
    EXPECT_TRUE(colorNear(GetImageColor(image, 47, 37), C_BR, 0));
    EXPECT_EQ(GetImageColor(image, 28, 22).a, 0);
    UnloadImage(image);
    UnloadTexture(texture);
}

TEST_F(Textures, TintMultipliesTheTexels) {
    Texture2D texture = quadrantTexture();
    Image image = drawn([&] { DrawTextureEx(texture, {0, 0}, 0, 10, Color{128, 255, 255, 255}); });
    const Color tl = GetImageColor(image, 5, 5), br = GetImageColor(image, 35, 35);
    // Red is 255 * 128 / 255 = 128 in both quadrants, while the green of the yellow one is
    // multiplied by 255 / 255 and stays exact.
    EXPECT_NEAR(tl.r, 128, 2);
    EXPECT_NEAR(br.r, 128, 2);
    EXPECT_EQ(br.g, 255);
    EXPECT_EQ(GetImageColor(image, 45, 5).a, 0);  // scale 10 ends at x = 40
    UnloadImage(image);
    UnloadTexture(texture);
}

TEST_F(Textures, BillboardFacesTheCameraAtItsPosition) {
    Image white = GenImageColor(8, 8, WHITE);
    Texture2D texture = LoadTextureFromImage(white);
    UnloadImage(white);
    // Camera 10 m south of the point, looking north; from the side the quad would vanish.
    for (Vector3 from : {Vector3{0, 0, 10}, Vector3{10, 0, 0}, Vector3{-7, 0, -7}}) {
        // The three positions are all about 10 m from the origin (the diagonal one 9.9 m), so one
        // expected height serves them all.
        Camera camera = {from, {0, 0, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE};
        Image image = drawn([&] {
            BeginMode3D(camera);
            // The texture is white, so the tint comes through unchanged and can be compared
            // exactly.
            DrawBillboard(camera, texture, {0, 0, 0}, 2.0f, C_TR);
            EndMode3D();
        });
        EXPECT_TRUE(colorNear(GetImageColor(image, W / 2, H / 2), C_TR, 0)) << from.x << "," << from.z;
        EXPECT_EQ(GetImageColor(image, 2, 2).a, 0);
        // 2 m at 10 m with a 45 degree view: about 2 / (2 * 10 * tan 22.5) of the height, ~14 px.
        int rows = 0;
        // Counts the covered pixels in the middle column; each comparison adds 0 or 1.
        for (int y = 0; y < H; y++) rows += GetImageColor(image, W / 2, y).a != 0;
        EXPECT_NEAR(rows, 14, 2);
        UnloadImage(image);
    }
    UnloadTexture(texture);
}

TEST_F(Textures, BillboardShowsThePictureUprightAndUnmirrored) {
    Texture2D texture = quadrantTexture();
    // Camera, target and billboard share x = 3 and y = 1, which puts the picture in the middle of
    // the canvas. A billboard left at the origin would sit about 22 px further left, and the
    // right-hand samples would be empty.
    Camera camera = {{3, 1, 10}, {3, 1, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE};
    Image image = drawn([&] {
        BeginMode3D(camera);
        DrawBillboard(camera, texture, {3, 1, 0}, 6.0f, WHITE);
        EndMode3D();
    });
    const int dx = 8, dy = 8;  // well inside each quarter of the ~43 px picture
    // An upside-down picture would swap C_TL with C_BL, a mirrored one C_TL with C_TR, so the four
    // samples tell both apart.
    EXPECT_TRUE(colorNear(GetImageColor(image, W / 2 - dx, H / 2 - dy), C_TL, 0));
    EXPECT_TRUE(colorNear(GetImageColor(image, W / 2 + dx, H / 2 - dy), C_TR, 0));
    EXPECT_TRUE(colorNear(GetImageColor(image, W / 2 - dx, H / 2 + dy), C_BL, 0));
    EXPECT_TRUE(colorNear(GetImageColor(image, W / 2 + dx, H / 2 + dy), C_BR, 0));
    UnloadImage(image);
    UnloadTexture(texture);
}

}  // namespace
