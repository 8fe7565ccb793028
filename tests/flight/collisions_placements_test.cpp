// The test mode's starting places: 350 m before a mast, an arch or a turbine, and low before the
// covered market; flown on from there by the real flight step with no stick input.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/test_placements.h"
#include "flight/camera.h"
#include "flight/collisions_world.h"

namespace {

using namespace coltest;

// The nose lies along the body's negative z axis, so an unrotated aircraft faces -z and a start
// facing +z needs half a turn.
Vector3 forwardOf(Vector4 q) { return Vector3RotateByQuaternion({0, 0, -1}, q); }
Vector3 upOf(Vector4 q) { return Vector3RotateByQuaternion({0, 1, 0}, q); }

struct FlightRun {
    bool crashed = false;
    float seconds = 0;
    std::vector<float> obstacle;  // nearestObstacle once a second
};

// The flight step at four sub-steps a 60 Hz frame, the keys of `frame` pressed before each frame.
template <class Keys> FlightRun flyFor(float seconds, Keys frame) {
    // Steps the shared state P from wherever the caller placed it, so freshFlight and a placement
    // call must come first. The clock t starts at zero here and advances with each sub-step.
    FlightRun r;
    float t = 0;
    // The frame count is cut to a whole number: 12 s gives 720 frames, or 2880 sub-steps unless a
    // crash ends the run sooner.
    for (int f = 0; f < int(seconds * 60) && !P.crashed; f++) {
        frame();
        // Sampled before the frame's sub-steps, so entry 0 is the distance at the starting place
        // and entry i the distance after i seconds. A full 7 s run leaves seven entries, for
        // seconds 0 to 6.
        if (f % 60 == 0) r.obstacle.push_back(nearestObstacle());
        // Checking for a crash at each sub-step stops the clock within 1/240 s of the impact and
        // keeps a crashed aircraft from being stepped on.
        for (int i = 0; i < 4 && !P.crashed; i++) {
            step(1.0f / 240, t);
            t += 1.0f / 240;
        }
    }
    r.crashed = P.crashed;
    r.seconds = t;
    return r;
}

struct TargetCase {
    char which;
    const char *what;
};

class ApproachPlacement : public World, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ApproachPlacement, StartsAirborne350MetresOutHeadingAtTheTarget) {
    const TargetCase tc = GetParam();
    flightstate::freshFlight(FIGHTER);
    Vector3 target, dir;
    ASSERT_TRUE(obstacleTarget(tc.which, target, dir)) << tc.what;
    placeObstacleApproach(tc.which);
    // The start without any terrain correction: 350 m back from the target along dir. Only x and z
    // must match it; the height may be raised to keep 30 m above the ground.
    const Vector3 plain = Vector3Subtract(target, Vector3Scale(dir, 350));
    EXPECT_NEAR(P.pos.x, plain.x, 0.01f);
    EXPECT_NEAR(P.pos.z, plain.z, 0.01f);
    EXPECT_GE(P.pos.y, plain.y - 0.01f);
    EXPECT_GE(P.pos.y, groundHeight(P.pos.x, P.pos.z) + 30 - 0.01f);
    // Taken from the actual position instead of dir, because a raised start has to look slightly
    // downwards to point at the target.
    const Vector3 heading = Vector3Normalize(Vector3Subtract(target, P.pos));
    EXPECT_NEAR(Vector3Length(P.vel), 70, 0.01f);
    EXPECT_GT(Vector3DotProduct(Vector3Normalize(P.vel), heading), 0.99999f);
    EXPECT_GT(Vector3DotProduct(forwardOf(P.rot), heading), 0.99999f) << "the nose points at the target";
    // The horizontal cross product of the up vector and the heading. It is zero when up lies in
    // the vertical plane through the heading, which means no bank, even if the nose is pitched.
    EXPECT_NEAR(upOf(P.rot).x * heading.z - upOf(P.rot).z * heading.x, 0, 1e-4f) << "wings level";
    // The collision pass takes prevPos and pos as the two ends of the last move, so a placement
    // has to set both or the jump from the runway would count as flown.
    EXPECT_EQ(P.prevPos.x, P.pos.x);
    EXPECT_FALSE(P.gearDown);
    EXPECT_FALSE(P.onGround);
    EXPECT_FLOAT_EQ(P.throttle, 0.5f);
    EXPECT_EQ(P.peakAgl, 100);
    // The camera's own attitude must be set along with the aircraft's, otherwise the view would
    // still have the old one at the start.
    EXPECT_EQ(camQ.w, P.rot.w);
    EXPECT_EQ(camQ.y, P.rot.y);
    // The camera sits 15 m back along dir, not along the corrected heading, and 4 m up.
    const Vector3 camWant = Vector3Add(Vector3Subtract(P.pos, Vector3Scale(dir, 15)), {0, 4, 0});
    EXPECT_LT(Vector3Distance(cam.position, camWant), 0.01f);
}

// The character x stands for a choice with no target of its own: it falls back to the turbine.
INSTANTIATE_TEST_SUITE_P(Targets, ApproachPlacement,
                         ::testing::Values(TargetCase{'0', "turbine"}, TargetCase{'1', "mast"}, TargetCase{'2', "arch"},
                                           TargetCase{'x', "turbine"}));

TEST_F(World, ApproachTargets) {
    Vector3 target, dir;
    // Mast and turbine share this fixed approach direction, while an arch is approached along its
    // own normal so that the path leads through the opening.
    const Vector3 side = Vector3Normalize({1, 0, 0.3f});
    ASSERT_TRUE(obstacleTarget('1', target, dir));
    // The mast entry is its top, so the aim point is 60 m down the mast; the turbine's is 10 m
    // below its hub.
    EXPECT_LT(Vector3Distance(target, Vector3Add(masts[0], {0, -60, 0})), 1e-3f);
    EXPECT_LT(Vector3Distance(dir, side), 1e-6f);
    ASSERT_TRUE(obstacleTarget('2', target, dir));
    EXPECT_LT(Vector3Distance(target, Vector3Add(arches[0].pos, {0, 20, 0})), 1e-3f);
    EXPECT_LT(Vector3Distance(dir, arches[0].normal), 1e-6f);
    ASSERT_TRUE(obstacleTarget('7', target, dir));
    EXPECT_LT(Vector3Distance(target, Vector3Add(turbines[0].hub, {0, -10, 0})), 1e-3f);
    EXPECT_LT(Vector3Distance(dir, side), 1e-6f);
}

TEST_F(World, WithoutArchOrMastTheTurbineIsTheTarget) {
    // The world is built once per process and SetUp renews only the balloons, so the lists emptied
    // here are copied first and put back at the end for the tests that follow.
    const std::vector<Vector3> keptMasts = masts;
    const std::vector<Arch> keptArches = arches;
    masts.clear();
    arches.clear();
    Vector3 target, dir;
    for (char which : {'1', '2'}) {
        ASSERT_TRUE(obstacleTarget(which, target, dir));
        EXPECT_LT(Vector3Distance(target, Vector3Add(turbines[0].hub, {0, -10, 0})), 1e-3f) << which;
    }
    const std::vector<Turbine> keptTurbines = turbines;
    turbines.clear();
    // With the turbines gone too there is no fallback left, and the function reports that by
    // returning false.
    EXPECT_FALSE(obstacleTarget('0', target, dir));
    flightstate::freshFlight(TRAINER);
    const Vector3 runway = P.pos;
    placeObstacleApproach('0');
    EXPECT_EQ(P.pos.z, runway.z) << "with nothing to fly at the aircraft stays on the runway";
    turbines = keptTurbines;
    masts = keptMasts;
    arches = keptArches;
}

struct FlyCase {
    char which;
    const char *reason;
};

class ApproachFlight : public World, public ::testing::WithParamInterface<FlyCase> {};

TEST_P(ApproachFlight, FliesIntoTheObstacleAsItDrawsNear) {
    const FlyCase fc = GetParam();
    flightstate::freshFlight(TRAINER);
    placeObstacleApproach(fc.which);
    // The empty function presses no key, so the aircraft has to reach the obstacle on its placed
    // speed and attitude alone.
    const FlightRun r = flyFor(12, [] {});
    ASSERT_TRUE(r.crashed) << "still flying after " << r.seconds << " s";
    EXPECT_EQ(crashReason(), fc.reason);
    // 350 m at 70 m/s takes 5 s; the limit of 7 s leaves room for speed lost or gained on the way.
    EXPECT_LT(r.seconds, 7) << "350 m at about 70 m/s";
    // Guards the front, back and pairwise checks below, which need samples to compare.
    ASSERT_GE(r.obstacle.size(), 3u);
    for (size_t i = 1; i < r.obstacle.size(); i++) EXPECT_LT(r.obstacle[i], r.obstacle[i - 1]) << "second " << i;
    EXPECT_GT(r.obstacle.front(), 250);
    // The last sample is at most one second older than the crash, so at about 70 m/s the obstacle
    // can still be some 70 m off.
    EXPECT_LT(r.obstacle.back(), 80);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ApproachFlight,
                         ::testing::Values(FlyCase{'0', "Столкновение с ветряком"},
                                           // The first mast is 221 m tall: 60 m below its top the approach
                                           // passes under the upper guy wires' attachment and catches one.
                                           FlyCase{'1', "Зацепились за растяжку мачты"}));

// The arch approach comes in 20 m above the foot line, along the arch's normal: it flies under the
// arch for the bonus, the rock closest as it passes.
TEST_F(World, ArchApproachFliesUnderTheArch) {
    flightstate::freshFlight(TRAINER);
    placeObstacleApproach('2');
    // Seven seconds at about 70 m/s cover some 490 m, roughly 140 m past the arch, which leaves
    // samples on both sides of it.
    const FlightRun r = flyFor(7, [] {});
    EXPECT_FALSE(r.crashed) << crashReason();
    EXPECT_EQ(P.score, 200);
    EXPECT_TRUE(arches[0].passed);
    EXPECT_EQ(toastMsg.text, "Пролёт под аркой! +200");
    ASSERT_GE(r.obstacle.size(), 6u);
    // Samples are one second apart, so this index is also the second of the closest pass.
    const size_t closest = std::min_element(r.obstacle.begin(), r.obstacle.end()) - r.obstacle.begin();
    EXPECT_GT(closest, 0u);
    EXPECT_LT(closest, r.obstacle.size() - 1) << "the distance grows again past the arch";
    for (size_t i = 1; i <= closest; i++) EXPECT_LT(r.obstacle[i], r.obstacle[i - 1]) << "second " << i;
    EXPECT_LT(r.obstacle[closest], 30);
}

struct HallCase {
    int type;
    float seconds;
};

class HallRun : public World, public ::testing::WithParamInterface<HallCase> {};

TEST_P(HallRun, ThroughTheBazaarGateAndTheCoveredMarket) {
    const HallCase hc = GetParam();
    flightstate::freshFlight(hc.type);
    placeHall();
    // The drone starts 15 m before z = 3000 and with its gear down; the aeroplanes start 52 m
    // before it with gear up.
    const bool drone = hc.type == DRONE;
    const float g = groundHeight(480, 3000);
    EXPECT_FLOAT_EQ(P.pos.x, 480);
    EXPECT_FLOAT_EQ(P.pos.y, g + 6.5f);
    EXPECT_FLOAT_EQ(P.pos.z, drone ? 2985 : 2948);
    EXPECT_GT(forwardOf(P.rot).z, 0.9999f) << "facing +z";
    EXPECT_EQ(P.gearDown, drone);
    EXPECT_EQ(P.peakAgl, 100);
    EXPECT_NEAR(cam.position.z, P.pos.z - 12, 1e-3f);
    // hallKeys runs before each frame, so the keys it sets are renewed 60 times a second during
    // the run.
    const FlightRun r = flyFor(hc.seconds, [] { hallKeys(); });
    EXPECT_FALSE(r.crashed) << crashReason();
    EXPECT_EQ(P.score, 150 + 250) << "the bazaar gate, then the hall";
    EXPECT_EQ(toastMsg.text, "Пролёт через крытый рынок! +250");
    // An aeroplane must cover 207 m from z = 2948 in 3 s, about 69 m/s on average; the drone has
    // 10 s for its 170 m, about 17 m/s.
    EXPECT_GT(P.pos.z, 3155) << "out of the far end of the hall";
}

INSTANTIATE_TEST_SUITE_P(Aircraft, HallRun,
                         ::testing::Values(HallCase{TRAINER, 3}, HallCase{FIGHTER, 3}, HallCase{JET, 3},
                                           HallCase{DRONE, 10}));

}  // namespace
