// Which terrain chunks the frame draws, the light camera's frame and the sizes of the targets.
#include <gtest/gtest.h>

#include <cmath>

#include "raymath.h"
#include "render/frame.h"
#include "render/post.h"
#include "world/world.h"

namespace {

Chunk chunkAt(float x, float z, float radius = CHUNK_RADIUS) {
    Chunk c = {};
    c.center = {x, 0, z};
    c.radius = radius;
    return c;
}

constexpr float FOG = 6500;

struct CullCase {
    const char *what;
    Vector3 camPos;
    Vector3 viewDir;
    Vector2 chunk;  // centre x, z
    bool visible;
};

TEST(FrameCulling, ChunksAgainstTheViewConeAndTheFog) {
    const float half = cullHalfAngle(60, 1280.0f / 760.0f);
    const CullCase cases[] = {
        // The camera stands inside the chunk but looks away from its centre.
        {"camera inside, centre behind", {300, 50, 300}, {0, 0, 1}, {0, 0}, true},
        {"camera inside, looking straight down", {0, 380, 0}, {0, -1, 0}, {700, 700}, true},
        {"straight ahead", {0, 100, 0}, {0, 0, -1}, {0, -3000}, true},
        {"straight behind", {0, 100, 0}, {0, 0, -1}, {0, 3000}, false},
        {"beside, sphere reaches into the cone", {0, 100, 0}, {0, 0, -1}, {2600, -1500}, true},
        {"beside, sphere wholly outside the cone", {0, 100, 0}, {0, 0, -1}, {4000, 1500}, false},
        {"ahead but past the fog", {0, 100, 0}, {0, 0, -1}, {0, -(FOG + CHUNK_RADIUS + 200)}, false},
        {"ahead, sphere just inside the fog", {0, 100, 0}, {0, 0, -1}, {0, -(FOG + CHUNK_RADIUS - 200)}, true},
    };
    for (const CullCase &c : cases) {
        const Chunk ch = chunkAt(c.chunk.x, c.chunk.y);
        EXPECT_EQ(chunkVisible(ch, c.camPos, Vector3Normalize(c.viewDir), half, FOG), c.visible) << c.what;
    }
}

TEST(FrameCulling, CameraHeightIsClampedBeforeTheDistance) {
    // From 3 km up a chunk straight below is still measured from 400 m: the camera is not
    // inside its sphere, yet the chunk is ahead of a downward view and stays drawn.
    const float half = cullHalfAngle(60, 1.6f);
    const Chunk below = chunkAt(0, 0);
    EXPECT_TRUE(chunkVisible(below, {0, 3000, 0}, {0, -1, 0}, half, FOG));
    // Looking up to the sky from 3 km, the same chunk lies behind the view.
    EXPECT_FALSE(chunkVisible(below, {0, 3000, 0}, {0, 1, 0}, half, FOG));
}

TEST(FrameCulling, CellSpheresAgainstTheViewConeAndTheFog) {
    const float half = cullHalfAngle(60, 1280.0f / 760.0f);
    const struct {
        const char *what;
        Vector3 centre;
        float radius;
        bool visible;
    } cases[] = {
        {"camera inside the sphere", {0, 100, 50}, 200, true},
        {"ahead", {0, 20, -800}, 150, true},
        {"behind", {0, 20, 800}, 150, false},
        {"off to the side, wholly outside", {1500, 20, -300}, 150, false},
        {"off to the side, its edge in the cone", {1500, 20, -1400}, 150, true},
        {"ahead but past the fog", {0, 20, -(FOG + 200)}, 150, false},
        {"ahead, its edge inside the fog", {0, 20, -(FOG + 100)}, 150, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cellVisible(c.centre, c.radius, {0, 100, 0}, {0, 0, -1}, half, FOG), c.visible) << c.what;
    // Unlike a chunk's column, a cell's sphere has its real height: below a camera 3 km up that
    // looks at the horizon, a small cell straight underneath is left out; looking down, it is drawn.
    EXPECT_FALSE(cellVisible({0, 20, 0}, 150, {0, 3000, 0}, {0, 0, -1}, half, FOG));
    EXPECT_TRUE(cellVisible({0, 20, 0}, 150, {0, 3000, 0}, {0, -1, 0}, half, FOG));
}

TEST(FrameCulling, ChunkDistanceIsToItsSquare) {
    const Chunk c = chunkAt(0, 0);
    const struct {
        Vector3 p;
        float d;
    } cases[] = {
        {{0, 500, 0}, 0}, {{749, 0, -749}, 0}, {{1000, 0, 0}, 250}, {{0, 9, -2750}, 2000}, {{1050, 0, 1150}, 500}};
    for (const auto &k : cases) EXPECT_NEAR(chunkDistance(c, k.p), k.d, 1e-3f) << k.p.x << ", " << k.p.z;
}

// The best quality keeps the full meshes within 2.5 km; the lower ones give way sooner, and
// every quality goes full, coarse, far outwards.
TEST(FrameCulling, CopyByDistanceAndQuality) {
    const struct {
        float d;
        int quality, copy;
    } cases[] = {{0, 2, 0},    {2499, 2, 0}, {2600, 2, 1}, {4900, 2, 1}, {5100, 2, 2}, {12000, 2, 2},
                 {0, 0, 0},    {450, 0, 0},  {600, 0, 1},  {1300, 0, 2}, {900, 1, 0},  {1100, 1, 1},
                 {2100, 1, 2}, {2499, 7, 0}, {5100, 7, 2}, {600, -3, 1}};
    for (const auto &k : cases) EXPECT_EQ(copyAtDistance(k.d, k.quality), k.copy) << k.d << " m, quality " << k.quality;
    for (int q = 0; q < 3; q++) {
        int last = 0;
        for (float d = 0; d < 15000; d += 50) {
            const int copy = copyAtDistance(d, q);
            EXPECT_GE(copy, last) << d << " m, quality " << q;
            last = copy;
        }
        EXPECT_EQ(last, 2) << "quality " << q;
    }
}

TEST(FrameCulling, HalfAngleWidensWithTheAspectAndStopsAt80Degrees) {
    EXPECT_NEAR(cullHalfAngle(60, 1.0f), 38 * DEG2RAD, 1e-5f);
    EXPECT_NEAR(cullHalfAngle(60, 1280.0f / 760.0f), (30 * 1280.0f / 760.0f + 8) * DEG2RAD, 1e-5f);
    EXPECT_NEAR(cullHalfAngle(95, 3.0f), 80 * DEG2RAD, 1e-6f);
}

TEST(FrameShadow, LightUpIsZOnlyWhenTheSunStandsOverhead) {
    struct Case {
        Vector3 sun;
        Vector3 up;
    } cases[] = {
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}},
        {Vector3Normalize({0.1f, 1, 0}), {0, 0, 1}},  // y 0.995
        {Vector3Normalize({0.2f, 1, 0}), {0, 1, 0}},  // y 0.981
        {Vector3Normalize({0.45f, 0.75f, 0.35f}), {0, 1, 0}},
    };
    for (const Case &c : cases) {
        const Vector3 up = lightUp(c.sun);
        EXPECT_EQ(up.x, c.up.x);
        EXPECT_EQ(up.y, c.up.y);
        EXPECT_EQ(up.z, c.up.z);
        // The up vector must never be parallel to the view direction, or the light camera degenerates.
        EXPECT_GT(Vector3Length(Vector3CrossProduct(up, c.sun)), 0.1f);
    }
}

TEST(FrameShadow, MapSizePerQualityAndSwitch) {
    EXPECT_EQ(shadowMapSize(0, true), 0);
    EXPECT_EQ(shadowMapSize(1, true), 1024);
    EXPECT_EQ(shadowMapSize(2, true), 2048);
    for (int q = 0; q < 3; q++) EXPECT_EQ(shadowMapSize(q, false), 0) << q;
}

TEST(FrameShadow, CentreSnapsToTheNearestTexel) {
    for (int res : {1024, 2048}) {
        const float step = SHADOW_SPAN / (float)res;
        const Vector3 in = {123.456f, -7.77f, 5000.1f};
        const Vector3 out = snapToTexels(in, res);
        for (auto [a, b] : {std::pair{in.x, out.x}, {in.y, out.y}, {in.z, out.z}}) {
            EXPECT_LE(std::fabs(a - b), step / 2 + 1e-3f) << res;
            const float k = b / step;
            EXPECT_NEAR(k, std::round(k), 1e-3f) << res;
        }
        // Moving by less than half a texel keeps the same centre: the shadows do not crawl.
        const Vector3 moved = snapToTexels({out.x + 0.3f * step, out.y, out.z - 0.3f * step}, res);
        EXPECT_FLOAT_EQ(moved.x, out.x);
        EXPECT_FLOAT_EQ(moved.z, out.z);
    }
}

TEST(FramePost, TargetSizesNeverReachZero) {
    struct Case {
        int v, half, quarter;
    } cases[] = {{1280, 640, 320}, {760, 380, 190}, {9, 4, 2}, {8, 4, 2}, {7, 3, 1}, {3, 1, 1}, {1, 1, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(halfSize(c.v), c.half) << c.v;
        EXPECT_EQ(quarterSize(c.v), c.quarter) << c.v;
    }
}

}  // namespace
