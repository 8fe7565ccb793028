// The distance to the nearest solid thing, for the obstacle warning: capsules, turbine rotors and
// the city's tall boxes; low houses never count.
#include <cmath>

#include "flight/collisions_world.h"

namespace {

using namespace coltest;

float obstacleFrom(Vector3 p) {
    P.pos = p;
    return nearestObstacle();
}

float distanceToAnyCapsule(Vector3 p) {
    float best = 1e9f;
    for (const Capsule &c : staticCaps) best = std::min(best, std::sqrt(segDist2(p, c.a, c.b)));
    return best;
}

TEST_F(World, AboveAMastTop) {
    ASSERT_FALSE(masts.empty());
    EXPECT_NEAR(obstacleFrom(Vector3Add(masts[0], {0, 30, 0})), 30 - 1.8f, 0.01f);
}

TEST_F(World, AboveATurbineHubTheRotorCounts) {
    ASSERT_FALSE(turbines.empty());
    EXPECT_NEAR(obstacleFrom(Vector3Add(turbines[0].hub, {0, 50, 0})), 50 - 32, 0.01f);
}

TEST_F(World, AboveARockArch) {
    ASSERT_FALSE(arches.empty());
    const Arch &a = arches[0];
    EXPECT_NEAR(obstacleFrom(Vector3Add(a.pos, {0, a.radius + 30, 0})), 30 - 8.5f, 0.01f);
}

TEST_F(World, AboveTheTallestBuilding) {
    const CityBox *tallest = &cityBoxes.at(0);
    for (const CityBox &b : cityBoxes)
        if (b.max.y - b.min.y > tallest->max.y - tallest->min.y) tallest = &b;
    const Vector3 p = {(tallest->min.x + tallest->max.x) / 2, tallest->max.y + 25,
                       (tallest->min.z + tallest->max.z) / 2};
    ASSERT_GT(distanceToAnyCapsule(p), 60) << "a place with no capsule near";
    EXPECT_NEAR(obstacleFrom(p), 25, 0.01f);
}

TEST_F(World, LowHousesNeverCount) {
    // A low house with nothing tall and no capsule within 200 m: beside its wall the warning stays quiet.
    const CityBox *house = nullptr;
    for (const CityBox &b : cityBoxes) {
        if (b.max.y - b.min.y >= TALL_BOX) continue;
        const Vector3 side = {b.max.x + 1, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
        if (distanceToAnyCapsule(side) < 200) continue;
        bool tallNear = false;
        for (const CityBox &o : cityBoxes)
            if (o.max.y - o.min.y >= TALL_BOX && std::fabs(o.min.x - side.x) < 400 && std::fabs(o.min.z - side.z) < 400)
                tallNear = true;
        if (!tallNear) {
            house = &b;
            break;
        }
    }
    ASSERT_NE(house, nullptr);
    const Vector3 side = {house->max.x + 1, (house->min.y + house->max.y) / 2, (house->min.z + house->max.z) / 2};
    EXPECT_GT(obstacleFrom(side), 150);
}

// Boxes far outside the valley, on either side of the 14 m limit, their corners on grid cell lines.
struct LimitCase {
    float height;   // m
    Vector3 probe;  // relative to the box's lower corner
    bool counts;
    float want;  // m, when it counts
};

class TallBoxLimit : public World, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TallBoxLimit, FourteenMetresAndTaller) {
    const LimitCase lc = GetParam();
    const Vector3 corner = {-9400 + 300 * lc.height, 0, -9400};
    addCityBox(corner, Vector3Add(corner, {10, lc.height, 10}), -1);
    const float d = obstacleFrom(Vector3Add(corner, lc.probe));
    if (lc.counts) {
        EXPECT_NEAR(d, lc.want, 0.01f);
    } else {
        EXPECT_GT(d, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, TallBoxLimit,
                         ::testing::Values(LimitCase{13.9f, {5, 20, 5}, false, 0}, LimitCase{14, {5, 20, 5}, true, 6},
                                           LimitCase{20, {13, 10, 14}, true, 5},     // beyond a vertical edge
                                           LimitCase{16, {5, 8, 5}, true, 0},        // inside
                                           LimitCase{21, {-12, 10, 5}, true, 12}));  // from the next grid cell

}  // namespace

namespace {

TEST_F(World, SolidUserObjectsCountOthersDoNot) {
    for (bool solid : {true, false}) {
        CustomModel m;
        m.name = "Вышка";
        m.collide = solid;
        customObjects.push_back(m);
        placedObjects.push_back({(int)customObjects.size() - 1, {9500, 0, -9500}, {9490, 0, -9510}, {9510, 40, -9490}});
        const float above = obstacleFrom({9500, 52, -9500}), inside = obstacleFrom({9500, 20, -9500});
        placedObjects.pop_back();
        customObjects.pop_back();
        if (solid) {
            EXPECT_NEAR(above, 12, 0.01f);
            EXPECT_EQ(inside, 0);
        } else {
            EXPECT_GT(above, 500);
        }
    }
}

}  // namespace
