// The painted window icon on the processor, before any aircraft picture exists: the rounded
// square with soft corners, the sky with its sun, the ridge and the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "render/avatars.h"

namespace {

struct Icon {
    Image img;
    explicit Icon(int n) {
        std::vector<Texture2D> none;
        std::swap(none, avatars);  // the landscape alone, whatever another test left behind
        img = makeIconImage(n);
        std::swap(none, avatars);
    }
    ~Icon() { UnloadImage(img); }
    Color at(int i, int j) const { return GetImageColor(img, i, j); }
    int n() const { return img.width; }
};

TEST(WindowIcon, EverySizeHasTransparentCornersAndAnOpaqueBody) {
    for (int n : {256, 64, 48, 32, 16}) {
        SCOPED_TRACE(n);
        Icon icon(n);
        ASSERT_EQ(icon.img.width, n);
        ASSERT_EQ(icon.img.height, n);
        EXPECT_EQ(icon.img.format, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        for (auto [i, j] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) EXPECT_EQ(icon.at(i, j).a, 0);
        // The straight edges reach the border; only the corners are cut.
        for (auto [i, j] : {std::pair{n / 2, n / 2}, {0, n / 2}, {n - 1, n / 2}, {n / 2, 0}, {n / 2, n - 1}})
            EXPECT_EQ(icon.at(i, j).a, 255) << i << "," << j;
    }
}

TEST(WindowIcon, CornersAreRoundAndAntiAliased) {
    Icon icon(256);
    const int n = icon.n();
    int previous = -1;
    for (int k = 0; k < 60; k++) {  // along the diagonal into the top-left corner
        const int a = icon.at(k, k).a;
        EXPECT_GE(a, previous) << "coverage grows towards the inside, step " << k;
        previous = a;
    }
    EXPECT_EQ(previous, 255);
    // The rim is blended all along the arc, and only there: inside the corner squares.
    const int c = (int)std::ceil(0.2 * n);
    int partialInCorner = 0, partialElsewhere = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            const int a = icon.at(i, j).a;
            if (a == 0 || a == 255) continue;
            const bool corner = (i < c || i >= n - c) && (j < c || j >= n - c);
            (corner ? partialInCorner : partialElsewhere)++;
        }
    EXPECT_GE(partialInCorner, 4 * 40) << "about a quarter circle of blended pixels in each corner";
    EXPECT_EQ(partialElsewhere, 0);
    // A circle of radius 0.2 n: the pixel where the rim crosses the diagonal is at about 0.059 n.
    const int rim = (int)std::lround(0.2 * n * (1 - std::sqrt(0.5)));
    EXPECT_EQ(icon.at(rim - 3, rim - 3).a, 0);
    EXPECT_EQ(icon.at(rim + 3, rim + 3).a, 255);
    for (int j = 0; j < n; j += 7)
        for (int i = 0; i < n; i += 5) {
            EXPECT_EQ(icon.at(i, j).a, icon.at(n - 1 - i, j).a) << i << "," << j;
            EXPECT_EQ(icon.at(i, j).a, icon.at(i, n - 1 - j).a) << i << "," << j;
        }
}

TEST(WindowIcon, SkyOverMountainsOverGround) {
    Icon icon(256);
    const Color sky = icon.at(128, 60), mountain = icon.at(20, 200), ground = icon.at(128, 240);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, sky.g);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_GT(mountain.r, mountain.g) << "the ridge is dusky violet";
    EXPECT_GT(mountain.b, mountain.g);
    // The sky brightens downwards towards the horizon.
    EXPECT_GT(icon.at(40, 140).b, icon.at(40, 20).b);
}

TEST(WindowIcon, TheSunGlowsAboveTheRidgeRightOfCentre) {
    Icon icon(256);
    const Color sun = icon.at(179, 169), west = icon.at(77, 169);
    EXPECT_GE(sun.r, 250);
    EXPECT_GE(sun.g, 240);
    EXPECT_GT(sun.r, west.r + 60);
}

}  // namespace
