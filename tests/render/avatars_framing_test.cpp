// Framing of the pictures: the radius a user plane is shot at and how a picture fits a rectangle.
#include <gtest/gtest.h>

#include "render/avatars.h"

namespace {

TEST(AvatarFraming, UserPlanesAreFramedByHalfTheirLargestExtent) {
    struct Case {
        Vector3 bmin, bmax;
        float radius;
    };
    for (Case c :
         {Case{{-5.5f, -1, -4}, {5.5f, 2, 4}, 5.5f}, Case{{-1, 0, -6}, {1, 1, 5}, 5.5f}, Case{{0, -3, 0}, {1, 5, 1}, 4},
          Case{{-0.3f, 0, -0.2f}, {0.3f, 0.1f, 0.2f}, 0.5f}, Case{{0, 0, 0}, {0, 0, 0}, 0.5f}})
        EXPECT_FLOAT_EQ(userAvatarRadius(c.bmin, c.bmax), c.radius);
}

TEST(AvatarFraming, APictureFitsTheRectangleAtTwoToOne) {
    struct Case {
        Rectangle r, expected;
    };
    for (Case c : {Case{{10, 10, 40, 100}, {10, 50, 40, 20}},           // tall and narrow: full width, centred
                   Case{{0, 0, 300, 50}, {100, 0, 100, 50}},            // wide: full height, centred across
                   Case{{5, 5, 100, 50}, {5, 5, 100, 50}},              // exactly 2:1
                   Case{{0.4f, 0.4f, 41, 100}, {0, 40, 41, 20.5f}}}) {  // corner on whole pixels
        const Rectangle d = avatarRect(c.r);
        EXPECT_FLOAT_EQ(d.x, c.expected.x);
        EXPECT_FLOAT_EQ(d.y, c.expected.y);
        EXPECT_FLOAT_EQ(d.width, c.expected.width);
        EXPECT_FLOAT_EQ(d.height, c.expected.height);
    }
}

}  // namespace
