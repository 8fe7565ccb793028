// Walking, wandering, turning at obstacles, freezing far from the camera, and being thrown or
// scared by a blast. Single figures are set up on open, flat airfield ground beside the runway.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/math.h"
#include "flight/camera.h"
#include "raymath.h"
#include "world/city.h"
#include "world/people.h"
#include "world/terrain.h"
#include "world_fixture.h"

namespace {

// One step of the simulation at 60 frames a second, about 0.0167 s; a walker at 1.3 m/s covers
// about 0.0217 m in it.
constexpr float FRAME = 1.0f / 60;
constexpr Vector2 OPEN = {-60, -100};  // airfield grass west of the runway

// Tests overwrite the global people and cam directly, so the fixture copies the crowd before each
// test and puts it back afterwards. Without that, a test that leaves a single figure behind would
// take the crowd away from the tests that need it. The copy also serves as the starting state to
// compare against.
class Walk : public worldtest::WorldBuilt {
protected:
    void SetUp() override {
        // A fixed seed makes the random turns and blast results repeat from run to run.
        SetRandomSeed(7);
        saved = people;
        // The camera has to be near the figures, because calm people beyond UPDATE_RANGE are not
        // updated at all.
        cam.position = {OPEN.x, 60, OPEN.y};
    }
    void TearDown() override { people = saved; }
    std::vector<Person> saved;
};

// Builds a calm person at home on the ground. The zero initialisation clears panic, downTime,
// thrown and vel, and the 1000 s turnTime and 1000 m roam keep random turns and the walk home out
// of short tests, so the heading changes only when a test provokes it.
Person standing(float x, float z, float heading) {
    Person p = {};
    p.home = p.pos = {x, walkHeight(x, z), z};
    // Heading 0 faces -z and PI / 2 faces -x: the forward direction is (-sin, -cos).
    p.heading = heading;
    p.speed = 1.3f;
    p.turnTime = 1000;
    p.roam = 1000;
    p.scale = 1;
    return p;
}

void run(float seconds, float dt = FRAME) {
    // Rounding rather than truncating keeps the frame count right when the float quotient lands
    // just below a whole number, such as 59.99 for one second.
    const int frames = (int)std::lround(seconds / dt);
    for (int i = 0; i < frames; ++i) updatePeople(dt);
}

float horizontal(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Signed difference of two angles in (-pi, pi].
float angleDiff(float a, float b) {
    // fmod keeps the sign of a - b and stays within one full turn, so a single correction is
    // enough. For a = 3 and b = -3 the difference 6 becomes about -0.28.
    float d = std::fmod(a - b, 2 * PI);
    if (d > PI) d -= 2 * PI;
    if (d <= -PI) d += 2 * PI;
    return d;
}

// Heading that walks from `from` towards `to`.
float headingTowards(Vector3 from, Vector3 to) { return std::atan2(-(to.x - from.x), -(to.z - from.z)); }

// A building wall facing west with open, gentle ground `open` m deep in front of its middle.
const CityBox *westFacingWall(float open) {
    for (const CityBox &b : cityBoxes) {
        // The test point lies 0.36 m west of the face, 1 cm outside the 0.35 m clearance passed to
        // cityHit, and 1 m above the ground.
        const float x = b.min.x - 0.36f, z = (b.min.z + b.max.z) / 2, y = walkHeight(x, z) + 1;
        // Skips walls up to 8 m wide, boxes that do not span the test height, sloping ground and
        // places within 60 m of the river line, so that nothing but the wall can stop a walker
        // there.
        if (b.max.z - b.min.z <= 8 || b.min.y >= y || b.max.y <= y || slopeAt(x, z) >= 0.1f ||
            std::fabs(x - riverX(z)) <= 60)
            continue;
        bool clear = true;
        // Probes the approach every 0.25 m, starting just in front of the wall.
        for (float d = 0.1f; d <= open && clear; d += 0.25f)
            clear = cityHit({x - d, walkHeight(x - d, z) + 1, z}, 0.35f) == nullptr && slopeAt(x - d, z) < 0.3f;
        // The stepping can miss the far end: for 8 m the last probe is at 7.85 m, so the end point
        // is checked by itself.
        if (clear && cityHit({x - open, walkHeight(x - open, z) + 1, z}, 0.35f) == nullptr) return &b;
    }
    // Callers must assert on the null result before using the wall.
    return nullptr;
}

}  // namespace

TEST_F(Walk, TheOpenGroundIsFlatAndFree) {
    // The single-figure tests rely on these three facts: without them a slope, the river or a
    // building could turn the walker and spoil the expected distances.
    EXPECT_LT(slopeAt(OPEN.x, OPEN.y), 0.05f);
    EXPECT_GT(std::fabs(OPEN.x - riverX(OPEN.y)), 300);
    EXPECT_EQ(cityHit({OPEN.x, walkHeight(OPEN.x, OPEN.y) + 1, OPEN.y}, 40), nullptr);
}

TEST_F(Walk, WalkersKeepTheirPaceAndFleeingPeopleRun) {
    struct Case {
        float speed, panic, pace;
    };
    // A panic of 5 s outlasts the one-second run, so the third walker moves at RUN_SPEED
    // throughout and its own 1.3 m/s plays no part.
    for (const Case &c : {Case{1.1f, 0, 1.1f}, Case{1.6f, 0, 1.6f}, Case{1.3f, 5, RUN_SPEED}}) {
        Person p = standing(OPEN.x, OPEN.y, PI / 2);  // walks towards -x
        p.speed = c.speed;
        p.panic = c.panic;
        people.assign(1, p);
        run(1);
        const Person &q = people[0];
        SCOPED_TRACE(c.pace);
        EXPECT_NEAR(horizontal(q.pos, p.pos), c.pace, 0.02f);
        EXPECT_LT(q.pos.x, p.pos.x);
        EXPECT_NEAR(q.pos.z, p.pos.z, 1e-3f);
        // Exact equality holds because the height has to come from walkHeight at the final x and
        // z, not from a value carried along.
        EXPECT_EQ(q.pos.y, walkHeight(q.pos.x, q.pos.z));
        // The walking phase advances 4.2 per metre: at 1.1 m/s it reaches about 4.62 after one
        // second.
        EXPECT_NEAR(q.phase, 4.2f * c.pace, 0.1f);
        EXPECT_FLOAT_EQ(q.heading, PI / 2);
    }
}

TEST_F(Walk, ObstaclesTurnTheWalkerAroundInsteadOfStepping) {
    // A steep slope well away from the river and the city.
    Vector2 steep = {0, 0};
    // The break leaves only the inner loop; a non-zero steep.x then ends the outer one. Zero means
    // nothing found, so a hit at x = 0 does not stop the search.
    for (float z = -5000; z < 5000 && steep.x == 0; z += 50)
        for (float x = -5000; x < 5000; x += 50)
            if (slopeAt(x, z) > 0.7f && std::fabs(x - riverX(z)) > 200 && cityMask(x, z) == 0) {
                steep = {x, z};
                break;
            }
    ASSERT_NE(steep.x, 0);
    const CityBox *wall = westFacingWall(0.1f);
    ASSERT_NE(wall, nullptr);
    // Stands 1 cm outside the forbidden strip on the west side, less than one 0.0217 m step, so
    // the first step east would enter it.
    const float bankZ = -100, bankX = riverX(bankZ) - BANK_KEEP_OUT - 0.01f;

    struct Case {
        const char *what;
        float x, z, heading;
        // False for the slope, where the ground behind the walker may be just as steep and the
        // step back may be refused too.
        bool canTurnBack;
    };
    const Case cases[] = {
        {"river bank", bankX, bankZ, -PI / 2, true},
        {"building wall", wall->min.x - 0.36f, (wall->min.z + wall->max.z) / 2, -PI / 2, true},
        {"steep slope", steep.x, steep.y, 0.3f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cam.position = {c.x, 60, c.z};
        people.assign(1, standing(c.x, c.z, c.heading));
        updatePeople(FRAME);
        const Person &q = people[0];
        // A refused step must leave position and phase exactly as they were; only the heading may
        // change.
        EXPECT_EQ(q.pos.x, c.x);
        EXPECT_EQ(q.pos.z, c.z);
        EXPECT_EQ(q.phase, 0);
        const float turn = std::fabs(angleDiff(q.heading, c.heading));
        // The turn is at least 108 degrees in either direction, since angleDiff folds it to at
        // most half a circle.
        EXPECT_GE(turn, 0.6f * PI - 1e-3f);
        if (!c.canTurnBack) continue;
        // Facing away from the obstacle the same walker steps.
        people.assign(1, standing(c.x, c.z, c.heading + PI));
        updatePeople(FRAME);
        EXPECT_LT(people[0].pos.x, c.x);
    }
}

// Walking up to a wall from any distance, the walker turns on the step that would come within the
// clearance of it, neither earlier nor later.
TEST_F(Walk, AWalkerFromAfarTurnsAtTheWallsClearance) {
    const CityBox *wall = westFacingWall(8);
    ASSERT_NE(wall, nullptr);
    // The x at which the walker's 0.35 m clearance touches the wall.
    const float z = (wall->min.z + wall->max.z) / 2, face = wall->min.x - 0.35f;
    cam.position = {face, 60, z};
    // The 0.15 m spacing is not a multiple of the step length, so the walkers reach the limit with
    // different remainders.
    for (float start = 0.1f; start < 7.6f; start += 0.15f) {
        SCOPED_TRACE(start);
        people.assign(1, standing(face - start, z, -PI / 2));  // walks towards +x
        // The heading stays bit for bit the same until a turn, so exact comparison detects it. 600
        // frames cover about 13 m, more than the longest start distance.
        for (int frames = 0; people[0].heading == -PI / 2 && frames < 600; ++frames) updatePeople(FRAME);
        const Person &q = people[0];
        ASSERT_NE(q.heading, -PI / 2) << "never turned";
        EXPECT_LE(q.pos.x, face);
        // One more step would have crossed the limit, so the turn came on the last possible frame.
        EXPECT_GT(q.pos.x + 1.3f * FRAME, face) << "turned a step or more early";
    }
}

TEST_F(Walk, AWalkerBeyondItsRoamHeadsHome) {
    const Vector3 home = {OPEN.x, walkHeight(OPEN.x, OPEN.y), OPEN.y};
    for (float bearing : {0.0f, 1.0f, 2.5f, -2.0f}) {
        SCOPED_TRACE(bearing);
        // The person stands 100 m out along the bearing, beyond the 70 m roam. The way home then
        // has a heading equal to the bearing, and the starting heading is 0.4 off it, outside the
        // 0.3 tolerance below, so the test passes only if the walker turns.
        const float x = home.x + 100 * std::sin(bearing), z = home.z + 100 * std::cos(bearing);
        Person p = standing(x, z, bearing + 0.4f);
        p.home = home;
        p.roam = 70;
        people.assign(1, p);
        updatePeople(FRAME);
        const Person &q = people[0];
        EXPECT_LE(std::fabs(angleDiff(q.heading, headingTowards(p.pos, home))), 0.3f + 1e-4f);
        EXPECT_LT(horizontal(q.pos, home), horizontal(p.pos, home));
    }
}

TEST_F(Walk, WanderingTurnsALittleEveryFewSeconds) {
    // Repeats the random draw to sample its range instead of trusting one value.
    for (int i = 0; i < 20; ++i) {
        Person p = standing(OPEN.x, OPEN.y, 1);
        // Runs out within the first frame, which forces a new turn at once.
        p.turnTime = 0.001f;
        people.assign(1, p);
        updatePeople(FRAME);
        const Person &q = people[0];
        EXPECT_GE(q.turnTime, 3);
        EXPECT_LE(q.turnTime, 9);
        EXPECT_LE(std::fabs(q.heading - 1), 0.8f + 1e-5f);
    }
}

TEST_F(Walk, TheCrowdStaysOnItsGroundNearHomeAndFarPeopleFreeze) {
    cam.position = {480, 100, 3100};  // over the bazaar
    run(30, 1.0f / 30);
    int moved = 0, frozen = 0;
    for (size_t i = 0; i < people.size(); ++i) {
        const Person &p = people[i], &was = saved[i];
        SCOPED_TRACE(i);
        // The starting position decides who is frozen: a calm person out of range is skipped each
        // frame and cannot walk into range.
        if (Vector3DistanceSqr(was.pos, cam.position) > UPDATE_RANGE * UPDATE_RANGE) {
            frozen++;
            // Comparing all bytes also catches a timer that kept running, which a position check
            // would miss.
            EXPECT_EQ(std::memcmp(&p, &was, sizeof p), 0);
            continue;
        }
        moved += horizontal(p.pos, was.pos) > 0.5f;
        EXPECT_EQ(p.pos.y, walkHeight(p.pos.x, p.pos.z));
        EXPECT_GE(std::fabs(p.pos.x - riverX(p.pos.z)), BANK_KEEP_OUT);
        EXPECT_LE(slopeAt(p.pos.x, p.pos.z), STEEPEST_STEP);
        // The half metre allows for the step that crosses the roam limit before the walker turns
        // home.
        EXPECT_LE(horizontal(p.pos, p.home), p.roam + 0.5f);
    }
    EXPECT_GT(frozen, 0);  // the airfield staff, 3 km away
    EXPECT_GT(moved, 300);
}

TEST_F(Walk, LaterWalksFollowRaylibsRandomSource) {
    const std::vector<Person> start = people;
    SetRandomSeed(1);
    run(20, 1.0f / 30);
    const std::vector<Person> first = people;
    // Both runs start from the same crowd, so the seed is the only difference between them.
    people = start;
    SetRandomSeed(2);
    run(20, 1.0f / 30);
    int differ = 0;
    for (size_t i = 0; i < people.size(); ++i) differ += horizontal(people[i].pos, first[i].pos) > 0.1f;
    EXPECT_GT(differ, 50);
}

TEST_F(Walk, FarFromTheCameraOnlyTheDisturbedMove) {
    cam.position = {OPEN.x + 3000, 60, OPEN.y};
    struct Case {
        const char *what;
        float panic, downTime;
        bool thrown, moves;
    };
    for (const Case &c : {Case{"calm", 0, 0, false, false}, Case{"lying", 0, 5, false, false},
                          Case{"fleeing", 4, 0, false, true}, Case{"thrown", 0, 12, true, true}}) {
        SCOPED_TRACE(c.what);
        Person p = standing(OPEN.x, OPEN.y, 1);
        // If a calm figure were updated, this timer would expire at once and change its bytes, so
        // a wrongly active one cannot go unnoticed.
        p.turnTime = 0.001f;
        p.panic = c.panic;
        p.downTime = c.downTime;
        p.thrown = c.thrown;
        if (c.thrown) p.vel = {2, 5, 0};
        people.assign(1, p);
        run(0.5f);
        const bool same = std::memcmp(&people[0], &p, sizeof p) == 0;
        EXPECT_EQ(!same, c.moves);
        if (c.moves) { EXPECT_GT(Vector3Distance(people[0].pos, p.pos), 1); }
    }
}

TEST_F(Walk, BlastsThrowTheNearAndScareTheFar) {
    const Vector3 person = {OPEN.x, walkHeight(OPEN.x, OPEN.y), OPEN.y};
    struct Case {
        Vector3 offset;
        int outcome;
    };  // blast relative to the person: 0 none, 1 scared, 2 thrown
    // Pairs straddle the limits: 21.9 and 22.1 m for throwing, 149.9 and 150.1 m for scaring. The
    // offset (20, 10, 0) is 22.4 m long and only scares, which shows that height counts in the
    // distance.
    const Case cases[] = {
        {{0.5f, 0, 0}, 2},  {{0, 0, -21.9f}, 2}, {{15, 0, 15}, 2},    {{20, 10, 0}, 1},
        {{22.1f, 0, 0}, 1}, {{0, 0, 149.9f}, 1}, {{-100, 0, 100}, 1}, {{150.1f, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        const Person before = standing(person.x, person.z, 0.7f);
        people.assign(1, before);
        const Vector3 at = Vector3Add(person, c.offset);
        blastPeople(at);
        const Person &p = people[0];
        const float dist = Vector3Length(c.offset);
        if (c.outcome == 0) {
            EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        } else if (c.outcome == 1) {
            EXPECT_FALSE(p.thrown);
            EXPECT_GE(p.panic, 7);
            EXPECT_LE(p.panic, 12);
            // The target is the blast mirrored through the person, so this heading leads straight
            // away from it.
            const float away = headingTowards(at, {2 * person.x - at.x, 0, 2 * person.z - at.z});
            EXPECT_LE(std::fabs(angleDiff(p.heading, away)), 0.3f + 1e-4f);
        } else {
            // Falls from 1 at the blast to 0 at the throw radius, so the upward speed runs from 9
            // down to 4 and the outward speed from 13 down to 3.
            const float k = 1 - dist / BLAST_THROW_R;
            EXPECT_TRUE(p.thrown);
            EXPECT_EQ(p.panic, 0);
            EXPECT_GE(p.downTime, 10);
            EXPECT_LE(p.downTime, 18);
            EXPECT_NEAR(p.vel.y, 4 + 5 * k, 1e-4f);
            const float out = std::hypot(p.vel.x, p.vel.z);
            EXPECT_NEAR(out, 3 + 10 * k, 1e-3f);
            // Flying away from the blast and facing that way.
            EXPECT_LT(p.vel.x * c.offset.x + p.vel.z * c.offset.z, 0);
            EXPECT_NEAR(-std::sin(p.heading) * out, p.vel.x, 1e-3f);
            EXPECT_NEAR(-std::cos(p.heading) * out, p.vel.z, 1e-3f);
        }
    }
}

TEST_F(Walk, APersonWhereTheBlastsOffsetVanishesIsThrownStraightUp) {
    // The blast's x is nudged by 0.01 m, so only a person 0.01 m west of it has no direction.
    people.assign(1, standing(0, -100, 0.7f));
    // With the person at x = 0 the nudge cancels to exactly zero; at a larger x, rounding could
    // leave a small remainder and thus a direction.
    const Vector3 at = {0.01f, people[0].pos.y, -100};
    blastPeople(at);
    const Person &p = people[0];
    EXPECT_TRUE(p.thrown);
    EXPECT_EQ(p.vel.x, 0);
    EXPECT_EQ(p.vel.z, 0);
    EXPECT_NEAR(p.vel.y, 4 + 5 * (1 - 0.01f / BLAST_THROW_R), 1e-4f);
    EXPECT_FALSE(std::isnan(p.heading));
}

TEST_F(Walk, AThrownPersonLandsLiesThenRunsThenWalks) {
    people.assign(1, standing(OPEN.x, OPEN.y, 0));
    const Vector3 start = people[0].pos;
    blastPeople({start.x + 6, start.y, start.z});
    ASSERT_TRUE(people[0].thrown);
    const float vy = people[0].vel.y;

    float flown = 0;
    // The 5 s limit keeps a person who never lands from hanging the test.
    while (people[0].thrown && flown < 5) {
        updatePeople(FRAME);
        flown += FRAME;
        // The check is skipped on the landing frame, which puts the person on the ground.
        if (people[0].thrown) { EXPECT_GT(people[0].pos.y, walkHeight(people[0].pos.x, people[0].pos.z)); }
    }
    ASSERT_FALSE(people[0].thrown);
    // Flight time of a throw over level ground, up and down at 9.81 m/s².
    EXPECT_NEAR(flown, 2 * vy / 9.81f, 0.05f);
    const Person landed = people[0];
    EXPECT_EQ(landed.pos.y, walkHeight(landed.pos.x, landed.pos.z));
    EXPECT_EQ(Vector3Length(landed.vel), 0);
    EXPECT_LT(landed.pos.x, start.x);

    int lyingFrames = 0;
    // The limit of 20 s exceeds the longest lying time of 18 s.
    while (people[0].downTime > 0 && lyingFrames < 20 * 60) {
        updatePeople(FRAME);
        lyingFrames++;
        EXPECT_EQ(people[0].pos.x, landed.pos.x);
        EXPECT_EQ(people[0].pos.z, landed.pos.z);
    }
    // Measured against the downTime left at landing, so time spent in the air does not matter.
    EXPECT_NEAR(lyingFrames * FRAME, landed.downTime, 2 * FRAME);
    EXPECT_FLOAT_EQ(people[0].panic, GET_UP_PANIC);

    Vector3 was = people[0].pos;
    // Stops 0.1 s before the panic ends, so the whole stretch is run at RUN_SPEED; the next 0.2 s
    // carry the person past the end, and the last second measures the normal pace.
    run(GET_UP_PANIC - 0.1f);
    EXPECT_NEAR(horizontal(people[0].pos, was), RUN_SPEED * (GET_UP_PANIC - 0.1f), 0.1f);
    run(0.2f);
    was = people[0].pos;
    run(1);
    EXPECT_LE(people[0].panic, 0);
    EXPECT_NEAR(horizontal(people[0].pos, was), people[0].speed, 0.05f);
}
