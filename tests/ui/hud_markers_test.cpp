// The predicted bomb fall, the label fade and the in-front test the HUD's markers rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "raymath.h"
#include "ui/hud_markers.h"

namespace {

float flat(float, float) { return 0; }
float slope(float x, float) { return 0.5f * x; }  // rises 1 m every 2 m eastwards
// Far under the -1000 m floor, so the floor ends the fall and not the terrain.
float abyss(float, float) { return -5000; }

TEST(BombImpact, FallsStraightDownFromRest) {
    const std::optional<Vector3> hit = bombImpact({10, 100, -20}, {0, 0, 0}, flat);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->x, 10, 1e-4);
    EXPECT_NEAR(hit->z, -20, 1e-4);
    EXPECT_LE(hit->y, 0);
    // After 100 m the bomb falls at about 44 m/s, or 2.2 m per 0.05 s step, so the overshoot stays
    // under 2.5 m.
    EXPECT_GT(hit->y, -2.5f) << "stops at the first step below the ground";
}

TEST(BombImpact, CarriesForwardSlightlyLessThanWithoutAir) {
    const float h = 200, v = 60;
    // About 6.4 s of fall at 60 m/s, or 383 m; the 2 % allowed on top leaves room for the 3 m
    // flown in the last step.
    const float vacuum = v * std::sqrt(2 * h / 9.81f);
    const std::optional<Vector3> hit = bombImpact({0, h, 0}, {0, 0, -v}, flat);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->x, 0, 1e-3);
    EXPECT_LT(-hit->z, vacuum * 1.02f);
    EXPECT_GT(-hit->z, vacuum * 0.9f) << "air costs 0.1 % of the speed per 0.05 s step";
}

TEST(BombImpact, RisingGroundAndTheFloor) {
    // Thrown eastwards over ground that climbs towards it: it lands short of the flat-ground point.
    const std::optional<Vector3> onSlope = bombImpact({0, 100, 0}, {40, 0, 0}, slope);
    const std::optional<Vector3> onFlat = bombImpact({0, 100, 0}, {40, 0, 0}, flat);
    ASSERT_TRUE(onSlope && onFlat);
    EXPECT_LT(onSlope->x, onFlat->x - 20);
    EXPECT_LE(onSlope->y, 0.5f * onSlope->x);
    EXPECT_GT(onSlope->y, 0.5f * onSlope->x - 5);
    // Below the valley the fall ends at -1000 m.
    const std::optional<Vector3> deep = bombImpact({0, 0, 0}, {0, 0, 0}, abyss);
    ASSERT_TRUE(deep.has_value());
    EXPECT_LE(deep->y, -1000);
    // At about 140 m/s after 1000 m of fall a step is some 7 m long, hence the 10 m of slack.
    EXPECT_GT(deep->y, -1010);
}

TEST(BombImpact, NoImpactWithinSixtySeconds) {
    // Even without air, 60 s of fall cover only about 17.7 km of these 30 km.
    EXPECT_FALSE(bombImpact({0, 30000, 0}, {0, 0, 0}, flat).has_value());
    EXPECT_FALSE(bombImpact({0, 100, 0}, {0, 2000, 0}, flat).has_value()) << "thrown far upwards";
}

TEST(LabelAlpha, FullUpToSeventyPerCentThenSmoothlyGone) {
    const float D = 2000;
    const struct {
        float d, alpha;
    } cases[] = {{100, 1}, {1400, 1}, {1700, 0.5f}, {2000, 0}, {2500, 0}, {1550, 1 - 0.0625f * 2.5f}};
    // The fade is a smoothstep from 0.7 D to D: at 1550 m t = 150/600 = 0.25, and 1 - t * t * (3 -
    // 2t) gives 0.84.
    for (const auto &c : cases) EXPECT_NEAR(labelAlpha(c.d, D), c.alpha, 1e-4) << c.d;
    EXPECT_GT(labelAlpha(1600, D), labelAlpha(1800, D));
}

TEST(InFront, OnlyPointsAheadOfTheViewPlane) {
    Camera3D c{};
    c.position = {0, 10, 0};
    c.target = {0, 10, -1};
    c.up = {0, 1, 0};
    c.fovy = 70;
    EXPECT_TRUE(inFront(c, {0, 10, -50}));
    EXPECT_TRUE(inFront(c, {500, -200, -0.5f}));
    EXPECT_FALSE(inFront(c, {0, 10, 50}));
    // Level with the camera, at depth 0: the view plane itself does not count as ahead.
    EXPECT_FALSE(inFront(c, {30, 10, 0}));
}

}  // namespace
