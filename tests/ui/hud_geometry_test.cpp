// Screen geometry of the attitude indicator's ground half and of the minimap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raymath.h"
#include "ui/attitude.h"
#include "ui/minimap.h"

namespace {

constexpr Vector2 C{95, 665};
constexpr float R = 76;

// Shoelace area in screen coordinates (y down): negative for counter-clockwise on screen,
// the winding the 2-D batch keeps (the other is culled).
float signedArea(const std::vector<Vector2> &p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

Vector2 centroid(const std::vector<Vector2> &p) {
    Vector2 s{0, 0};
    for (Vector2 q : p) s = Vector2Add(s, q);
    return Vector2Scale(s, 1.0f / (float)p.size());
}

// Area of the disc part beyond a chord at distance d from the centre.
float segmentArea(float r, float d) { return r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d); }

TEST(Attitude, LevelFlightShowsGroundInTheLowerHalf) {
    const std::vector<Vector2> g = attitudeGround(C, R, 0, 0);
    ASSERT_GE(g.size(), 3u);
    for (Vector2 p : g) {
        EXPECT_GE(p.y, C.y - 1e-3f);
        EXPECT_NEAR(Vector2Distance(p, C), R, 1e-3);
    }
    EXPECT_NEAR(-signedArea(g), PI * R * R / 2, 0.01f * PI * R * R / 2);
}

TEST(Attitude, PitchMovesTheHorizonTwoPointTwoPixelsPerDegree) {
    const struct { float pitch; } cases[] = {{10}, {-10}, {25}, {-30}};
    for (const auto &c : cases) {
        const std::vector<Vector2> g = attitudeGround(C, R, c.pitch, 0);
        const float d = c.pitch * ATTITUDE_PX_PER_DEG;  // nose up: the horizon sinks
        ASSERT_GE(g.size(), 3u) << c.pitch;
        EXPECT_LT(signedArea(g), 0) << "counter-clockwise on screen, pitch " << c.pitch;
        EXPECT_NEAR(-signedArea(g), segmentArea(R, d), 0.02f * segmentArea(R, d)) << c.pitch;
        float top = 1e9f;
        for (Vector2 p : g) top = std::min(top, p.y);
        EXPECT_NEAR(top, C.y + d, 0.5f) << c.pitch;
    }
}

TEST(Attitude, SteepPitchShowsOnlySkyOrOnlyGround) {
    EXPECT_TRUE(attitudeGround(C, R, 40, 0).empty()) << "88 px of horizon shift leaves the disc";
    const std::vector<Vector2> all = attitudeGround(C, R, -40, 0);
    ASSERT_GE(all.size(), 3u);
    EXPECT_NEAR(-signedArea(all), PI * R * R, 0.01f * PI * R * R);
}

TEST(Attitude, RightWingUpTiltsTheGroundToTheLeft) {
    // Lifting the right wing banks left: the left of the picture shows more ground.
    const std::vector<Vector2> left = attitudeGround(C, R, 5, 30);
    const std::vector<Vector2> right = attitudeGround(C, R, 5, -30);
    EXPECT_LT(centroid(left).x, C.x - 5);
    EXPECT_GT(centroid(right).x, C.x + 5);
    EXPECT_LT(signedArea(left), 0);
    EXPECT_LT(signedArea(right), 0);
    // Upside down in level flight the ground is at the top.
    const std::vector<Vector2> inverted = attitudeGround(C, R, 0, 180);
    EXPECT_LT(centroid(inverted).y, C.y - 20);
}

TEST(Minimap, WorldSquareMapsOntoTheMapNorthUp) {
    const Vector2 o{1046, 14};
    const struct {
        float x, z, px, py;
    } cases[] = {{-6000, -6000, 0, 0},
                 {6000, 6000, 220, 220},
                 {0, 0, 110, 110},
                 {6000, -6000, 220, 0},
                 {-3000, 1500, 55, 137.5f}};
    for (const auto &c : cases) {
        const Vector2 p = mapPoint(o, c.x, c.z);
        EXPECT_NEAR(p.x, o.x + c.px, 1e-3) << c.x << "," << c.z;
        EXPECT_NEAR(p.y, o.y + c.py, 1e-3) << c.x << "," << c.z;
    }
}

TEST(Minimap, OwnArrowPointsAlongTheHeading) {
    const Vector2 at{100, 100};
    const struct {
        float heading;
        Vector2 tip;
    } cases[] = {{0, {100, 92}}, {90, {108, 100}}, {180, {100, 108}}, {270, {92, 100}}};
    for (const auto &c : cases) {
        const std::array<Vector2, 3> t = headingArrow(at, c.heading);
        EXPECT_NEAR(t[0].x, c.tip.x, 1e-3) << c.heading;
        EXPECT_NEAR(t[0].y, c.tip.y, 1e-3) << c.heading;
        const Vector2 base = Vector2Scale(Vector2Add(t[1], t[2]), 0.5f);
        EXPECT_NEAR(Vector2Distance(base, at), 5, 1e-3);
        EXPECT_NEAR(Vector2Distance(t[1], t[2]), 12, 1e-3);
        EXPECT_LT(signedArea({t[0], t[1], t[2]}), 0) << "drawn, not culled, at heading " << c.heading;
    }
}

TEST(Minimap, PlacedObjectsCoverTheirFootprintAtLeastThreePixels) {
    const Vector2 o{0, 0};
    const struct {
        Vector3 mn, mx;
        Rectangle want;
    } cases[] = {
        // 600 x 300 m: 11 x 5.5 px at its own place.
        {{0, 0, 0}, {600, 20, 300}, {110, 110, 11, 5.5f}},
        // A 10 m hut: 3 x 3 px centred on it.
        {{-10, 0, -10}, {10, 5, 10}, {108.5f, 108.5f, 3, 3}},
        // Long and thin: the thin side grows, the long side stays.
        {{-6000, 0, 5990}, {6000, 5, 6000}, {0, 218.40833f, 220, 3}},
    };
    for (const auto &c : cases) {
        const Rectangle r = mapFootprint(o, c.mn, c.mx);
        EXPECT_NEAR(r.x, c.want.x, 1e-3);
        EXPECT_NEAR(r.y, c.want.y, 1e-3);
        EXPECT_NEAR(r.width, c.want.width, 1e-3);
        EXPECT_NEAR(r.height, c.want.height, 1e-3);
    }
}

}  // namespace
