// Bomb release, fall, explosions on land, water and roofs, and craters.
#include <string>

#include "app/test_bomb.h"
#include "combat_world.h"
#include "data/custom_models.h"
#include "flight/controls.h"

using namespace combattest;

namespace {

// Follows bombs from release to crater. dropBomb or a hand-built Bomb puts an entry in the global
// bombsAir, runFrames steps the fall, and the burst shows up in particles, craters, shakeT, the
// balloons and the player state P. Tests that need no fall call explodeBomb directly. The World
// fixture puts an airborne fighter and empty bomb and crater lists in place first, so tests count
// entries from zero. Expected positions are rebuilt from the model data and terrain functions
// instead of being fixed numbers.
const Vector4 BANKED = quatFromEuler({0.15f, -0.7f, 0.35f});

// A bomb at rest with scale 1, so its fall starts with no speed from an aircraft.
Bomb bombAt(Vector3 p, bool own) { return {p, {0, 0, 0}, BOMB_LIFE, own, 1}; }

// Drops one bomb from `height` over the point and lets it fall; the time until it is gone.
float dropFrom(Vector3 ground, float height, bool own = false) {
    // The height counts from ground.y, which callers also set to a water surface. If the bomb is
    // still in the air after 60 s the wait ends anyway, so a result near 60 means that it met
    // nothing.
    bombsAir.push_back(bombAt({ground.x, ground.y + height, ground.z}, own));
    return runFrames(60, [] { return bombsAir.empty(); });
}

float lowestParticle() {
    // Without particles the result stays 1e9, so a burst that did not happen fails the upper
    // bounds that callers test.
    float y = 1e9f;
    for (const Particle &p : particles) y = std::min(y, p.pos.y);
    return y;
}

}  // namespace

TEST_F(World, ReleasePointsEmptyTheHardpointsFromTheLastOne) {
    // Three non-zero angles, so an offset left unrotated misses the expected point.
    P.rot = BANKED;
    P.vel = {3, -1, -80};
    const PlaneModel &m = models[FIGHTER];
    // The loop below indexes bombPos from 3 down to 0 and needs four hardpoints.
    ASSERT_EQ(m.bombCount, 4);
    ASSERT_EQ(P.bombs, 4);
    for (int k = 3; k >= 0; k--) {
        dropBomb();
        // The bomb hangs 0.26 times its scale under the hardpoint. That offset is in the
        // aircraft's frame, so it is applied before the rotation.
        const Vector3 rack = Vector3Subtract(m.bombPos[k], {0, 0.26f * m.bombScale, 0});
        const Vector3 want = Vector3Add(P.pos, Vector3RotateByQuaternion(rack, BANKED));
        const Bomb &b = bombsAir.back();
        EXPECT_LT(Vector3Distance(b.pos, want), 1e-3f) << "hardpoint " << k;
        // Counting down keeps the number left equal to the index just emptied: after hardpoint 3
        // goes, three bombs remain.
        EXPECT_EQ(P.bombs, k);
        EXPECT_EQ(P.bombsDropped, 4 - k);
    }
    const Bomb &b = bombsAir.back();
    // The release adds a push of 2 downwards in the aircraft's frame to its own velocity, so in a
    // bank the bomb leaves sideways too.
    const Vector3 push = Vector3Add(P.vel, Vector3RotateByQuaternion({0, -2, 0}, BANKED));
    EXPECT_LT(Vector3Distance(b.vel, push), 1e-3f);
    EXPECT_FLOAT_EQ(b.life, 60);
    EXPECT_TRUE(b.own);
    EXPECT_FLOAT_EQ(b.scale, m.bombScale);
    EXPECT_EQ(toastMsg.text, "Бомбы кончились — сядьте на полосу, чтобы пополнить");
}

TEST_F(World, UserAircraftAndMissingHardpointsReleaseBelowTheOrigin) {
    const Vector3 pos = {5, 900, -7};
    const Vector3 want = Vector3Add(pos, Vector3RotateByQuaternion({0, -1.2f, 0}, BANKED));
    const int fighterRacks = models[FIGHTER].bombCount;
    // Vector2 serves as a pair of type and index. The fighter is tried one past its last hardpoint
    // and at -1, and the list also has a type of -1. Every pair must fall back to 1.2 below the
    // origin, turned with the aircraft.
    for (Vector2 c : {Vector2{4, 0}, Vector2{7, 2}, Vector2{FIGHTER, (float)fighterRacks}, Vector2{FIGHTER, -1},
                      Vector2{TRAINER, 0}, Vector2{-1, 0}}) {
        EXPECT_LT(Vector3Distance(bombDropPoint((int)c.x, (int)c.y, pos, BANKED), want), 1e-3f)
            << "type " << c.x << " index " << c.y;
    }
}

struct RefusedCase {
    const char *name;
    bool onGround, crashed;
    int bombs;
    const char *toast;
};

class RefusedRelease : public World, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRelease, KeepsTheBomb) {
    const RefusedCase &c = GetParam();
    // The fixture leaves the aircraft flying, so these flags alone decide why the release is
    // refused. An empty toast in the case means that the refusal must be silent.
    P.onGround = c.onGround;
    P.crashed = c.crashed;
    P.bombs = c.bombs;
    dropBomb();
    EXPECT_TRUE(bombsAir.empty());
    EXPECT_EQ(P.bombs, c.bombs);
    EXPECT_EQ(P.bombsDropped, 0);
    EXPECT_EQ(toastMsg.text, c.toast);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRelease,
    ::testing::Values(RefusedCase{"rolling_on_the_runway", true, false, 4, "Бомбы сбрасываются только в воздухе"},
                      RefusedCase{"crashed", false, true, 4, ""}, RefusedCase{"none_left", false, false, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(World, TheDronesLastBombAsksForALanding) {
    freshAirborne(DRONE);
    // With no bombs the loop would not run and bombsAir.back() below would read an empty list.
    ASSERT_GT(P.bombs, 0);
    while (P.bombs > 0) dropBomb();
    EXPECT_EQ(toastMsg.text, "Бомбы кончились — посадите дрон, чтобы пополнить");
    EXPECT_EQ(P.bombsDropped, bombCapacity(DRONE));
    EXPECT_FLOAT_EQ(bombsAir.back().scale, models[DRONE].bombScale);
}

TEST_F(World, ResetAndSwitchRearmButLeaveBombsAndCratersAlone) {
    while (P.bombs > 0) dropBomb();
    // This blast makes its crater without passing through bombsAir, so the count stays at the
    // fighter's four dropped bombs.
    explodeBomb(openGround(-2500), false);
    const size_t inAir = bombsAir.size();
    ASSERT_EQ(inAir, 4u);

    resetPlayer(false);
    EXPECT_EQ(P.bombs, bombCapacity(FIGHTER));
    EXPECT_EQ(bombsAir.size(), inAir);
    EXPECT_EQ(craters.size(), 1u);

    // dropBomb refuses on the ground, so the aircraft is marked as flying whatever the reset left.
    P.onGround = false;
    dropBomb();
    // After rearming, the release order starts again from the last hardpoint, index 3.
    const Vector3 rack = Vector3Subtract(models[FIGHTER].bombPos[3], {0, 0.26f * models[FIGHTER].bombScale, 0});
    EXPECT_LT(Vector3Distance(bombsAir.back().pos, Vector3Add(P.pos, Vector3RotateByQuaternion(rack, P.rot))), 1e-3f);

    switchAircraft(JET);
    EXPECT_EQ(P.bombs, bombCapacity(JET));
    EXPECT_EQ(craters.size(), 1u);
}

TEST_F(World, ABombFallsAndExplodesOnTheGroundWithACrater) {
    const Vector3 g = openGround(-2000);
    const float t = dropFrom(g, 100);
    // Free fall from 100 m takes 4.52 s; the drag adds a little.
    EXPECT_GT(t, 4.5f);
    EXPECT_LT(t, 4.62f);
    ASSERT_EQ(craters.size(), 1u);
    const Crater &c = craters[0];
    EXPECT_NEAR(c.pos.x, g.x, 1e-3f);
    EXPECT_NEAR(c.pos.z, g.z, 1e-3f);
    // The crater takes its height from the terrain at its own x and z, so it lies on the surface.
    EXPECT_FLOAT_EQ(c.pos.y, groundHeight(c.pos.x, c.pos.z));
    EXPECT_GE(c.radius, 5.5f);
    EXPECT_LE(c.radius, 7.5f);
    // The burst adds up to 610 particles. The groups of 260 and 90 are also checked by colour, the
    // other two through the total alone.
    EXPECT_EQ(particles.size(), 260u + 120u + 90u + 140u);
    EXPECT_EQ(countColour({255, 160, 51, 255}), 260);
    EXPECT_EQ(countColour({46, 42, 38, 255}), 90);
    EXPECT_NEAR(lowestParticle(), g.y, 0.01f);
}

TEST_F(World, ABombInTheRiverRaisesAWaterColumnWithoutACrater) {
    const float z = 1500;
    const float x = riverX(z) + 20;
    // The water level is the terrain height without the river cut, taken at the centre line and
    // not at the bomb's own x.
    const float surface = rawHeightNoRiver(riverX(z), z);
    const float bed = std::max(-1000.0f, groundHeight(x, z));
    dropFrom({x, surface, z}, 60);
    EXPECT_TRUE(craters.empty());
    EXPECT_EQ(particles.size(), 320u);
    EXPECT_EQ(countColour({232, 244, 255, 255}), 320);
    // It bursts on the first frame more than 3.5 m under the surface, or on the bed if that is higher.
    const float at = particles[0].pos.y;
    if (bed < surface - 3.5f) {
        EXPECT_LT(at, surface - 3.5f);
        // The 40 * FRAME allowance is 0.67 m. A fall of about 63.5 m ends near 35 m/s, which is
        // 0.59 m in one frame, so the burst may overshoot by one step but not by two.
        EXPECT_GT(at, surface - 3.5f - 40 * FRAME);
    } else {
        EXPECT_FLOAT_EQ(at, bed);
    }
}

// A roof below 160 m with open sky over it.
static const CityBox *openRoof() {
    // Picks a roof that stands at least 12 above its ground, is at least 10 wide both ways and
    // keeps 60 from the river line, so that neither terrain nor water can take the bomb first. The
    // result points into cityBoxes, or is null if no box fits.
    for (const CityBox &b : cityBoxes) {
        const Vector3 mid = {(b.min.x + b.max.x) / 2, b.max.y, (b.min.z + b.max.z) / 2};
        const float ground = groundHeight(mid.x, mid.z);
        if (b.max.y > 150 || b.max.y - ground < 12 || b.max.x - b.min.x < 10 || b.max.z - b.min.z < 10) continue;
        if (std::fabs(mid.x - riverX(mid.z)) < 60) continue;
        // Tests a point half a metre above the roof, so a box whose centre is covered by another
        // is passed over.
        if (cityHit({mid.x, mid.y + 0.5f, mid.z}, 0) == nullptr) return &b;
    }
    return nullptr;
}

TEST_F(World, ABombOverABlockExplodesOnTheRoof) {
    const CityBox *roof = openRoof();
    ASSERT_NE(roof, nullptr);
    const Vector3 mid = {(roof->min.x + roof->max.x) / 2, roof->max.y, (roof->min.z + roof->max.z) / 2};
    const float ground = groundHeight(mid.x, mid.z);
    dropFrom({mid.x, ground, mid.z}, 150);
    ASSERT_EQ(craters.size(), 1u);
    // The crater goes to the ground under the building although the burst is at the roof.
    EXPECT_FLOAT_EQ(craters[0].pos.y, ground);
    const float at = lowestParticle();
    EXPECT_LT(at, roof->max.y);
    // 60 * FRAME is 1 m. Even a free fall of 150 m reaches about 54 m/s, or 0.9 m per frame, so
    // the burst must come in the first frame below the roof.
    EXPECT_GT(at, roof->max.y - 60 * FRAME);
}

// A 10 m user object standing on open ground, an obstacle or not.
class PlacedTower : public World, public ::testing::WithParamInterface<bool> {
protected:
    Vector3 ground;
    void SetUp() override {
        // The base SetUp resets the flight and the lists first; the tower is added on top of that.
        World::SetUp();
        ground = openGround(-2400);
        CustomModel m;
        m.name = "tower";
        m.collide = GetParam();
        customObjects.push_back(std::move(m));
        // The box is 8 by 8 and 10 high, standing on the ground point.
        placedObjects.push_back(
            {0, ground, {ground.x - 4, ground.y, ground.z - 4}, {ground.x + 4, ground.y + 10, ground.z + 4}});
    }
    // Both lists are global, so the tower is removed here instead of standing in the way of later
    // tests.
    void TearDown() override {
        placedObjects.clear();
        customObjects.clear();
    }
};

TEST_P(PlacedTower, ABombExplodesOnItsTopOnlyWhenItIsSolid) {
    // 1 and 2 off the centre is still inside the 4 m half width, so the bomb comes down on the
    // top.
    dropFrom({ground.x + 1, ground.y, ground.z - 2}, 80);
    ASSERT_EQ(craters.size(), 1u);
    const float at = lowestParticle();
    if (GetParam()) {
        EXPECT_LT(at, ground.y + 10 + 0.3f);
        // The drop to the top is 70 m, ending near 37 m/s or 0.62 m per frame. The allowance of 45
        // * FRAME is 0.75 m.
        EXPECT_GT(at, ground.y + 10 - 45 * FRAME) << "within one frame's fall of the top";
    } else {
        EXPECT_NEAR(at, groundHeight(ground.x + 1, ground.z - 2), 0.01f) << "it falls through to the ground";
    }
}

INSTANTIATE_TEST_SUITE_P(Collide, PlacedTower, ::testing::Bool());

TEST_F(World, ABombThatMeetsNothingIsDroppedAfterItsLife) {
    Bomb b = bombAt({0, 20000, 0}, true);
    // Climbing at 300 from a height of 20000, the bomb cannot reach the ground within its one
    // second of life, so expiry is what removes it.
    b.vel = {0, 300, 0};
    b.life = 1;
    bombsAir.push_back(b);
    const float t = runFrames(5, [] { return bombsAir.empty(); });
    EXPECT_NEAR(t, 1, 2 * FRAME);
    EXPECT_TRUE(particles.empty());
    EXPECT_TRUE(craters.empty());
}

struct HeardCase {
    float distance;
    float volume;
    float shake;
};

class BlastHeard : public World, public ::testing::WithParamInterface<HeardCase> {};

TEST_P(BlastHeard, VolumeAndShakeFallWithTheCameraDistance) {
    const HeardCase &c = GetParam();
    EXPECT_NEAR(blastVolume(c.distance), c.volume, 1e-4f);
    const Vector3 at = openGround(-2500);
    // The camera sits straight above the blast, so its distance is exactly the case's value.
    cam.position = Vector3Add(at, {0, c.distance, 0});
    explodeBomb(at, false);
    EXPECT_NEAR(shakeT, c.shake, 1e-4f);
}

// The volumes follow 1 - d / 4000 with a floor of 0.08: 350 gives 0.9125, while 3700 would give
// 0.075 and is raised to 0.08. The shake follows 1 - d / 700 and stays 0 from 700 on.
INSTANTIATE_TEST_SUITE_P(Distances, BlastHeard,
                         ::testing::Values(HeardCase{0, 1, 1}, HeardCase{350, 0.9125f, 0.5f}, HeardCase{700, 0.825f, 0},
                                           HeardCase{3000, 0.25f, 0}, HeardCase{3700, 0.08f, 0},
                                           HeardCase{4000, 0.08f, 0}, HeardCase{9000, 0.08f, 0}));

TEST_F(World, ABlastNeverLowersTheShake) {
    shakeT = 0.7f;
    const Vector3 at = openGround(-2500);
    // At 350 this blast alone would give a shake of 0.5, less than the 0.7 already running.
    cam.position = Vector3Add(at, {0, 350, 0});
    explodeBomb(at, false);
    EXPECT_FLOAT_EQ(shakeT, 0.7f);
}

struct BalloonBlastCase {
    const char *name;
    int type;
    bool own;
    float distance;
    bool pops;
};

class BalloonBlast : public World, public ::testing::WithParamInterface<BalloonBlastCase> {};

TEST_P(BalloonBlast, OwnBombsOfArmedAircraftPopBalloonsWithinTwentyMetres) {
    const BalloonBlastCase &c = GetParam();
    // Starts over with the case's aircraft, replacing the fighter from the fixture.
    freshAirborne(c.type);
    Balloon &b = balloons[2];
    explodeBomb(Vector3Add(b.current, {c.distance, 0, 0}), c.own);
    EXPECT_EQ(!b.alive, c.pops);
    EXPECT_EQ(P.score, c.pops ? 50 : 0);
    EXPECT_EQ(P.balloonsHit, c.pops ? 1 : 0);
    EXPECT_EQ(countColour(b.color), c.pops ? 120 : 0);
    EXPECT_EQ(toastMsg.text, "");
}

// 19 and 21 bracket the 20 m limit. The two other refusals use 5 m, so distance cannot be what
// saves the balloon there.
INSTANTIATE_TEST_SUITE_P(Cases, BalloonBlast,
                         ::testing::Values(BalloonBlastCase{"fighter_near", FIGHTER, true, 19, true},
                                           BalloonBlastCase{"fighter_far", FIGHTER, true, 21, false},
                                           BalloonBlastCase{"other_players_bomb", FIGHTER, false, 5, false},
                                           BalloonBlastCase{"drone_has_no_guns", DRONE, true, 5, false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct OwnBlastCase {
    const char *name;
    bool own;
    float distance;
    const char *reason;
};

class OwnAircraftBlast : public World, public ::testing::WithParamInterface<OwnBlastCase> {};

TEST_P(OwnAircraftBlast, CrashesWithinFourteenMetres) {
    const OwnBlastCase &c = GetParam();
    explodeBomb(Vector3Add(P.pos, {0, -c.distance, 0}), c.own);
    // An empty reason in the case stands for no crash.
    EXPECT_EQ(P.crashed, c.reason[0] != 0);
    // Compares just the first line of the message. Without a line break find gives npos and substr
    // keeps the whole text.
    EXPECT_EQ(msgText.substr(0, msgText.find('\n')), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnAircraftBlast,
                         ::testing::Values(OwnBlastCase{"own_bomb", true, 13.5f, "Подорвались на собственной бомбе"},
                                           OwnBlastCase{"other_players_bomb", false, 13.5f, "Попали под взрыв бомбы"},
                                           OwnBlastCase{"just_outside", true, 14.5f, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(World, TheFortyFirstCraterPushesOutTheFirst) {
    // openGround keeps the z it is given, so blasts 60 apart can be told from each other by z.
    // Losing the first at -3000 leaves -2940 at the front.
    for (int i = 0; i < MAX_CRATERS + 1; i++) explodeBomb(openGround(-3000 + 60.0f * i, 150), false);
    ASSERT_EQ((int)craters.size(), MAX_CRATERS);
    const Vector3 second = openGround(-3000 + 60.0f, 150);
    EXPECT_NEAR(craters.front().pos.z, second.z, 1e-3f);
    EXPECT_NEAR(craters.back().pos.z, -3000 + 60.0f * MAX_CRATERS, 1e-3f);
}

TEST_F(World, ACraterDisappearsTwoMinutesAfterItsBlastKeepingTheOrder) {
    explodeBomb(openGround(-2500), false);
    for (int i = 0; i < 60 * 60; i++) updateBombs(FRAME);  // one minute
    explodeBomb(openGround(-2000), false);
    ASSERT_EQ(craters.size(), 2u);
    EXPECT_NEAR(craters[0].age, 60, 0.01f);
    while (craters[0].age < CRATER_LIFE - 0.1f) updateBombs(FRAME);
    // The first crater is about 0.1 s short of its end here. The 12 frames that follow are 0.2 s,
    // enough to pass it.
    EXPECT_EQ(craters.size(), 2u);
    for (int i = 0; i < 12; i++) updateBombs(FRAME);
    ASSERT_EQ(craters.size(), 1u);
    EXPECT_NEAR(craters[0].pos.z, -2000, 1e-3f);
    // This crater was made a minute after the first, so it is about 60 s old when the first one
    // reaches 120.
    EXPECT_NEAR(craters[0].age, 60, 0.3f);
}

TEST_F(World, TheBombingRunReleasesEveryBombOverTheSchoolYard) {
    ASSERT_GT(schoolYard.y, -1e8f);
    placeBombRun();
    EXPECT_NEAR(P.pos.z, schoolYard.z + 500, 1e-3f);
    EXPECT_NEAR(P.pos.y, schoolYard.y + 100, 1e-3f);
    float firstDrop = -1, t = 0;
    while (t < 9) {
        // The script acts before the physics of the same frame, which then runs in four quarter
        // steps and stops at a crash.
        bombScript(t);
        if (firstDrop < 0 && P.bombsDropped > 0) firstDrop = t;
        for (int i = 0; i < 4 && !P.crashed; i++) step(FRAME / 4, t);
        updateBullets(FRAME);
        updateBombs(FRAME);
        t += FRAME;
    }
    EXPECT_FALSE(P.crashed) << msgText;
    EXPECT_EQ(P.bombsDropped, 4);
    EXPECT_EQ(P.bombs, 0);
    EXPECT_GT(firstDrop, 1.9f);
    // The release is due at 1.9 s; two frames of slack cover the whole-frame clock.
    EXPECT_LT(firstDrop, 1.9f + 2 * FRAME);
    EXPECT_TRUE(bombsAir.empty());
    EXPECT_FALSE(craters.empty());
    // The bombs land on the way to the yard, short of its centre along -z.
    for (const Crater &c : craters) EXPECT_LT(std::fabs(c.pos.x - schoolYard.x), 30);
}

TEST_F(World, TheDroneHoversOverTheYardAndBombsIt) {
    freshAirborne(DRONE);
    placeBombRun();
    EXPECT_NEAR(Vector3Distance(P.pos, Vector3Add(schoolYard, {0, 40, 0})), 0, 1e-3f);
    // freshAirborne raised the gear, so placeBombRun is what lowers it for the drone.
    EXPECT_TRUE(P.gearDown);
    bombScript(2);
    EXPECT_FALSE(autoKeys[KEY_R]);
    EXPECT_EQ(P.bombsDropped, 1);
    // The script is called with chosen times and no frames in between. 0.2 s after the first drop
    // nothing more is released; at 0.35 s the second bomb goes.
    bombScript(2.2f);
    EXPECT_EQ(P.bombsDropped, 1);
    bombScript(2.35f);
    EXPECT_EQ(P.bombsDropped, 2);
}
