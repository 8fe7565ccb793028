// The objectives of the pass after a flight step: rings in course order, arches, gates, balloons,
// the flight's peak height and the course clock, and what the player reset clears.
#include <cmath>

#include "flight/collisions_world.h"

namespace {

using namespace coltest;

// One sub-step that crosses the plane through c (normal n) at c + off, keeping the flight's state.
void crossAt(Vector3 c, Vector3 n, Vector3 off, float t = 0) {
    // The step runs from one normal before the point to one normal past it, so with a unit normal
    // it is 2 m long and its midpoint is the crossing point. Score, ringIdx and the passed flags
    // are left alone, which lets a test chain several crossings in one flight.
    const Vector3 p = Vector3Add(c, off);
    P.prevPos = Vector3Subtract(p, n);
    P.pos = Vector3Add(p, n);
    P.onGround = false;
    afterMove(flightstate::SUB_STEP, t);
}

//----------------------------------------------------------------------------------
// Plane crossing
//----------------------------------------------------------------------------------
struct CrossCase {
    const char *what;
    Vector3 a, b, n;
    bool crosses;
    Vector3 h;  // expected crossing point relative to the plane's point (0, 0, 5)
};

// Checks crossPlane on its own, without the world or a flight, because rings, arches and gates are
// all judged by where a step crosses their plane.
class PlaneCrossing : public ::testing::TestWithParam<CrossCase> {};

TEST_P(PlaneCrossing, SegmentAgainstPlane) {
    const CrossCase c = GetParam();
    // A value that no case expects, so a crossing reported without filling in h is noticed.
    Vector3 h = {-99, -99, -99};
    EXPECT_EQ(crossPlane(c.a, c.b, {0, 0, 5}, c.n, h), c.crosses) << c.what;
    if (c.crosses) {
        EXPECT_NEAR(h.x, c.h.x, 1e-5f) << c.what;
        EXPECT_NEAR(h.y, c.h.y, 1e-5f) << c.what;
        EXPECT_NEAR(h.z, c.h.z, 1e-5f) << c.what;
    }
}

// In the backwards case z goes from 6 to 2 and meets 5 after (6 - 5) / (6 - 2) = 1/4 of the way,
// so x is 4 / 4 = 1. Both end points count as crossings: a step ending on a plane and the next one
// starting there each report one, so paying only once has to rest on ringIdx or a passed flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneCrossing,
    ::testing::Values(CrossCase{"straight through", {1, 2, 4}, {1, 2, 8}, {0, 0, 1}, true, {1, 2, 0}},
                      CrossCase{"backwards, a quarter of the way", {0, 0, 6}, {4, 0, 2}, {0, 0, 1}, true, {1, 0, 0}},
                      CrossCase{"ending on the plane", {3, 1, 2}, {3, 1, 5}, {0, 0, 1}, true, {3, 1, 0}},
                      CrossCase{"starting on the plane", {2, 0, 5}, {2, 0, 9}, {0, 0, 1}, true, {2, 0, 0}},
                      CrossCase{"lying in the plane", {0, 0, 5}, {3, 0, 5}, {0, 0, 1}, false, {}},
                      CrossCase{"parallel beside it", {0, 0, 7}, {3, 0, 7}, {0, 0, 1}, false, {}},
                      CrossCase{"stopping short", {0, 0, 1}, {0, 0, 4.9f}, {0, 0, 1}, false, {}},
                      CrossCase{"no normal (a ring without direction)", {0, 0, 1}, {0, 0, 9}, {0, 0, 0}, false, {}}));

//----------------------------------------------------------------------------------
// Ring course
//----------------------------------------------------------------------------------
struct RingCase {
    const char *what;
    // Zero-based index of the ring due next, while the messages count from one: index 4 is
    // announced as 5/10.
    int next;    // ringIdx before
    int ring;    // ring crossed
    float off;   // m from its centre, across the course
    int points;  // 0: nothing
    const char *message;
};

class RingCourse : public World, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingCourse, OnlyTheNextRingScores) {
    const RingCase rc = GetParam();
    // The messages below spell out "/10" and the cases use fixed indices, so a course of another
    // length must stop the test here.
    ASSERT_EQ(rings.size(), 10u);
    flightstate::freshFlight(TRAINER);
    P.ringIdx = rc.next;
    // Starting above zero shows that points are added to the score rather than replacing it.
    P.score = 40;
    const Ring &r = rings[rc.ring];
    crossAt(r.pos, r.dir, Vector3Scale(across(r.dir), rc.off));
    ASSERT_FALSE(P.crashed) << crashReason();
    EXPECT_EQ(P.score, 40 + rc.points) << rc.what;
    // The comparison adds 1 when the ring scores and 0 when it does not, so a wrong or missed ring
    // leaves the order untouched.
    EXPECT_EQ(P.ringIdx, rc.next + (rc.points > 0)) << rc.what;
    EXPECT_EQ(toastMsg.text, rc.message) << rc.what;
    EXPECT_FALSE(P.courseDone);
}

// Points fit 150 - 2.5 per metre from the centre, cut to a whole number: 19 m gives 102.5 and pays
// 102, 14.5 m gives 113.75 and pays 113. The outer limit lies between 19 and 19.6 m.
INSTANTIATE_TEST_SUITE_P(
    Order, RingCourse,
    ::testing::Values(RingCase{"first ring through the centre", 0, 0, 0, 150, "Кольцо 1/10 · +150"},
                      RingCase{"ring 3 before ring 1", 0, 2, 0, 0, ""},
                      RingCase{"19 m from the centre", 0, 0, 19, 102, "Кольцо 1/10 · +102"},
                      RingCase{"19.6 m from the centre", 0, 0, 19.6f, 0, ""},
                      RingCase{"14.5 m out: the points are rounded down", 0, 0, 14.5f, 113, "Кольцо 1/10 · +113"},
                      RingCase{"ring 5 halfway out", 4, 4, 10, 125, "Кольцо 5/10 · +125"},
                      RingCase{"a ring already passed", 4, 3, 0, 0, ""}));

TEST_F(World, LastRingEndsTheCourseAndStopsTheClock) {
    ASSERT_EQ(rings.size(), 10u);
    flightstate::freshFlight(TRAINER);
    P.ringIdx = 9;
    P.score = 500;
    P.clockOn = true;
    // 125.7 s is 2 min 5.7 s and is announced as 2:05, so the seconds are cut and not rounded up.
    P.missionTime = 125.7f;
    crossAt(rings[9].pos, rings[9].dir, {});
    ASSERT_FALSE(P.crashed) << crashReason();
    // The last ring pays its own 150 for a centred pass and the 1000 for the course in the same
    // step.
    EXPECT_EQ(P.score, 500 + 150 + 1000);
    EXPECT_EQ(P.ringIdx, 10);
    EXPECT_TRUE(P.courseDone);
    EXPECT_FALSE(P.clockOn);
    EXPECT_EQ(toastMsg.text, "Все кольца пройдены за 2:05! +1000");
    const float stopped = P.missionTime;
    // ringIdx is now 10, one past the last ring, so the pass must not look up a next ring. This
    // step is airborne too, which would start the clock if courseDone did not hold it.
    crossAt(rings[0].pos, rings[0].dir, {});
    EXPECT_EQ(P.score, 1650) << "a finished course scores no more rings";
    EXPECT_EQ(P.missionTime, stopped) << "the clock does not start again after the course";
}

TEST_F(World, WholeCourseFlownInOrder) {
    flightstate::freshFlight(JET);
    for (int i = 0; i < (int)rings.size(); i++) {
        // Each call sets prevPos afresh, so the jump from ring to ring is not flown and cannot hit
        // anything on the way.
        crossAt(rings[i].pos, rings[i].dir, {}, 0.1f * i);
        ASSERT_FALSE(P.crashed) << "ring " << i << ": " << crashReason();
    }
    EXPECT_EQ(P.ringIdx, 10);
    EXPECT_EQ(P.score, 10 * 150 + 1000);
    EXPECT_TRUE(P.courseDone);
}

//----------------------------------------------------------------------------------
// Rock arches (the drone is thin enough to pass close under the rock)
//----------------------------------------------------------------------------------
struct ArchCase {
    float side, up;  // m from the centre of the arch's foot line, in its plane
    bool scores;
};

class UnderTheArch : public World, public ::testing::WithParamInterface<ArchCase> {};

TEST_P(UnderTheArch, InsideTheOpeningOnly) {
    const ArchCase ac = GetParam();
    ASSERT_FALSE(arches.empty());
    const Arch &a = arches[0];
    flightstate::freshFlight(DRONE);
    // The sideways part stays in the arch's plane and the height is added straight up, so the step
    // crosses the plane exactly at the point under test.
    crossAt(a.pos, a.normal, Vector3Add(Vector3Scale(across(a.normal), ac.side), {0, ac.up, 0}));
    ASSERT_FALSE(P.crashed) << crashReason();
    EXPECT_EQ(P.score, ac.scores ? 200 : 0);
    EXPECT_EQ(arches[0].passed, ac.scores);
    EXPECT_EQ(toastMsg.text, ac.scores ? "Пролёт под аркой! +200" : "");
}

// Above the middle the opening ends between 35.8 and 36.2 m. Crossing the plane 1 m below the foot
// line does not count, although the drone does not crash there either.
INSTANTIATE_TEST_SUITE_P(Opening, UnderTheArch,
                         ::testing::Values(ArchCase{0, 20, true}, ArchCase{20, 20, true}, ArchCase{-20, 20, true},
                                           ArchCase{0, 35.8f, true}, ArchCase{0, 36.2f, false},
                                           ArchCase{30, 0.5f, true}, ArchCase{0, -1, false}));

TEST_F(World, ArchPaysOncePerLife) {
    ASSERT_FALSE(arches.empty());
    const Arch &a = arches[0];
    flightstate::freshFlight(FIGHTER);
    crossAt(a.pos, a.normal, {0, 20, 0});
    // The way back crosses the same plane against the normal. Direction does not matter for
    // scoring, so only the passed flag keeps this from paying again.
    crossAt(a.pos, Vector3Negate(a.normal), {0, 20, 0});
    crossAt(a.pos, a.normal, {0, 20, 0});
    EXPECT_EQ(P.score, 200);
    resetPlayer(false);
    crossAt(a.pos, a.normal, {0, 20, 0});
    // 400 rather than 200 also shows that this reset keeps the score while it clears the passed
    // flags.
    EXPECT_EQ(P.score, 400) << "the player reset lets the arch pay again";
}

//----------------------------------------------------------------------------------
// Gates
//----------------------------------------------------------------------------------
// A point inside the gate's window: the middle of a rectangle, off the spokes for the wheel.
Vector3 windowPoint(const Gate &g) {
    if (!g.circular) return {0, (g.bottom + g.top) / 2, 0};
    // The spokes stand 30° apart with one upright at rest, so 15° is the middle of a gap. At 12 m
    // from the hub that is about 3.1 m sideways and 11.6 m up. It holds only for t = 0, the
    // default of crossAt, before the wheel has turned.
    const float a = 3.14159265f / 12, d = 12;
    return Vector3Add(Vector3Scale(across(g.normal), d * std::sin(a)), {0, d * std::cos(a), 0});
}

int expectedBonus(const std::string &text) {
    if (text == "Пролёт под мостом!") return 150;
    if (text == "Пролёт через крытый рынок!") return 250;
    if (text == "Сквозь ворота базара!") return 150;
    if (text == "Сквозь колесо обозрения!") return 300;
    // An unknown text gives -1, so a gate added to the city without an entry here fails the check
    // for a positive bonus.
    return -1;
}

TEST_F(World, EveryCityGatePaysItsBonusOnce) {
    int bridges = 0, named = 0;
    ASSERT_FALSE(gates.empty());
    for (size_t i = 0; i < gates.size(); i++) {
        const std::string text = gates[i].text;
        const int bonus = expectedBonus(text);
        EXPECT_GT(bonus, 0) << "gate " << i << " says " << text;
        bridges += text == "Пролёт под мостом!";
        named += text != "Пролёт под мостом!";
        // A fresh flight for each gate clears the score and the message, so every bonus is
        // measured from zero.
        flightstate::freshFlight(DRONE);
        const Gate &g = gates[i];
        crossAt(g.pos, g.normal, windowPoint(g));
        ASSERT_FALSE(P.crashed) << text << ": " << crashReason();
        EXPECT_EQ(P.score, bonus) << text;
        EXPECT_EQ(toastMsg.text, text + " +" + std::to_string(bonus));
        EXPECT_TRUE(g.passed);
        crossAt(g.pos, Vector3Negate(g.normal), windowPoint(g));
        EXPECT_EQ(P.score, bonus) << text << " pays once";
    }
    EXPECT_GE(bridges, 1);
    // The covered market, the bazaar gate and the Ferris wheel. Everything that is not a bridge
    // counts here, so another special gate changes this number.
    EXPECT_EQ(named, 3);
}

// A window in open air high above the runway, added for one test.
struct TestGate {
    explicit TestGate(bool circular) {
        // The window reaches 10 m to either side, or in a circle of radius 10 m, from 2 to 8 m
        // above the point when rectangular, and pays 70.
        gates.push_back({{0, 600, 0}, {0, 0, 1}, {1, 0, 0}, 10, 2, 8, circular, "Сквозь окно!", 70, false});
    }
    // Removes the last gate, so nothing else may be appended to gates while this object lives. As
    // a destructor it also runs when an assertion ends the test early, leaving the city's gates as
    // they were.
    ~TestGate() { gates.pop_back(); }
};

struct WindowCase {
    bool circular;
    float side, up;  // m from the gate's point
    bool scores;
};

class GateWindow : public World, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(GateWindow, InsideTheWindowOnly) {
    const WindowCase wc = GetParam();
    TestGate gate(wc.circular);
    flightstate::freshFlight(TRAINER);
    crossAt(gates.back().pos, gates.back().normal, {wc.side, wc.up, 0});
    EXPECT_EQ(P.score, wc.scores ? 70 : 0);
    EXPECT_EQ(gates.back().passed, wc.scores);
    EXPECT_EQ(toastMsg.text, wc.scores ? "Сквозь окно! +70" : "");
}

// For the circle, (7, 7) is 9.90 m from the centre and scores, while (7.1, 7.1) is 10.04 m and
// does not. The point 9.9 m below the centre scores as well, so a circular window ignores the
// bottom and top limits.
INSTANTIATE_TEST_SUITE_P(Windows, GateWindow,
                         ::testing::Values(WindowCase{false, 0, 5, true}, WindowCase{false, 9.9f, 5, true},
                                           WindowCase{false, -9.9f, 5, true}, WindowCase{false, 10.1f, 5, false},
                                           WindowCase{false, 0, 2.1f, true}, WindowCase{false, 0, 1.9f, false},
                                           WindowCase{false, 0, 7.9f, true}, WindowCase{false, 0, 8.1f, false},
                                           WindowCase{true, 7, 7, true}, WindowCase{true, 7.1f, 7.1f, false},
                                           WindowCase{true, 0, -9.9f, true}, WindowCase{true, 0, 0, true}));

//----------------------------------------------------------------------------------
// Balloons
//----------------------------------------------------------------------------------
struct BalloonCase {
    int type;
    float dist;  // m from the balloon's bobbing position
    bool pops;
};

class BalloonContact : public World, public ::testing::WithParamInterface<BalloonCase> {};

TEST_P(BalloonContact, ArmedAircraftPopWithoutHarm) {
    const BalloonCase bc = GetParam();
    ASSERT_FALSE(balloons.empty());
    Balloon &b = balloons[0];
    flightstate::freshFlight(bc.type);
    // Placed by hand 3 m above its home, because contact is measured from the current position.
    b.current = Vector3Add(b.pos, {0, 3, 0});
    // The step runs along z and ends level with the balloon, so its closest approach is exactly
    // dist.
    flyThrough(bc.type, Vector3Add(b.current, {bc.dist, 0, -0.5f}), Vector3Add(b.current, {bc.dist, 0, 0}));
    EXPECT_FALSE(P.crashed) << crashReason();
    EXPECT_EQ(b.alive, !bc.pops);
    EXPECT_EQ(P.score, 0);
    EXPECT_EQ(P.health, 100);
    EXPECT_EQ(toastMsg.text, bc.pops ? "Столкновение с шаром!" : "");
    // Has to stop the test on a wrong count, since the colour loop below would pass without
    // checking anything if the list were empty.
    ASSERT_EQ(particles.size(), bc.pops ? 120u : 0u);
    for (const Particle &q : particles) {
        EXPECT_EQ(q.color.r, b.color.r);
        EXPECT_EQ(q.color.g, b.color.g);
        EXPECT_EQ(q.color.b, b.color.b);
        EXPECT_FALSE(q.additive);
    }
}

// The fighter's reach ends between 10.4 and 10.6 m. The trainer and the drone pass 3 m from the
// centre, and the balloon stays whole.
INSTANTIATE_TEST_SUITE_P(Aircraft, BalloonContact,
                         ::testing::Values(BalloonCase{FIGHTER, 10.4f, true}, BalloonCase{FIGHTER, 10.6f, false},
                                           BalloonCase{JET, 3, true}, BalloonCase{TRAINER, 3, false},
                                           BalloonCase{DRONE, 3, false}));

TEST_F(World, BalloonIsHitAtItsBobbingPositionNotItsHome) {
    Balloon &b = balloons[0];
    flightstate::freshFlight(FIGHTER);
    // 30 m is well beyond the reach of about 10.5 m, so a pass at the home position can only pop
    // the balloon if the wrong point is used.
    b.current = Vector3Add(b.pos, {0, 30, 0});
    flyThrough(FIGHTER, Vector3Add(b.pos, {-0.5f, 0, 0}), b.pos);
    EXPECT_TRUE(b.alive);
    flyThrough(FIGHTER, Vector3Add(b.current, {-0.5f, 0, 0}), b.current);
    EXPECT_FALSE(b.alive);
}

//----------------------------------------------------------------------------------
// Peak height and the course clock
//----------------------------------------------------------------------------------
void subStep(bool airborne, float agl) {
    const Vector3 p = {0, groundHeight(0, 300) + agl, 300};
    // Each step begins where the last one ended, so repeated calls with the same height stand
    // still and only time passes.
    P.prevPos = P.pos;
    P.pos = p;
    P.onGround = !airborne;
    // 0.25 s is exact in binary, so the sums compared below carry no rounding error.
    afterMove(0.25f, 0);
}

TEST_F(World, ClockStartsAtLiftOffRunsWhileTaxiingStopsAtACrash) {
    flightstate::freshFlight(TRAINER);
    for (int i = 0; i < 4; i++) subStep(false, 2);
    EXPECT_FALSE(P.clockOn);
    EXPECT_EQ(P.missionTime, 0) << "rolling before the first lift-off";
    // The wheels are on the ground, so the 2 m under the aircraft's position do not count as
    // height flown.
    EXPECT_EQ(P.peakAgl, 0);

    subStep(true, 50);
    EXPECT_TRUE(P.clockOn);
    // The step that lifts off already counts in full.
    EXPECT_FLOAT_EQ(P.missionTime, 0.25f);
    EXPECT_NEAR(P.peakAgl, 50, 1e-3f);
    subStep(true, 30);
    EXPECT_NEAR(P.peakAgl, 50, 1e-3f) << "the peak is the highest point";
    subStep(true, 70);
    EXPECT_NEAR(P.peakAgl, 70, 1e-3f);

    for (int i = 0; i < 4; i++) subStep(false, 2);
    EXPECT_TRUE(P.clockOn);
    // Three airborne and four rolling steps make 7 × 0.25 = 1.75 s; the four before lift-off are
    // not included.
    EXPECT_FLOAT_EQ(P.missionTime, 7 * 0.25f) << "the clock runs on while taxiing";
    EXPECT_NEAR(P.peakAgl, 70, 1e-3f) << "the ground never lowers the peak";

    crash("Столкновение с землёй");
    EXPECT_FALSE(P.clockOn);
    // Airborne and higher than before, this step would raise both values if the pass still ran
    // after a crash.
    subStep(true, 100);
    EXPECT_FLOAT_EQ(P.missionTime, 7 * 0.25f);
    EXPECT_NEAR(P.peakAgl, 70, 1e-3f);
}

TEST_F(World, FinishedCourseKeepsTheClockStopped) {
    flightstate::freshFlight(TRAINER);
    P.courseDone = true;
    P.missionTime = 90;
    // A lift-off normally starts the clock; here courseDone has to prevent it while the peak is
    // still recorded.
    subStep(true, 40);
    subStep(false, 2);
    EXPECT_FALSE(P.clockOn);
    EXPECT_EQ(P.missionTime, 90);
    EXPECT_NEAR(P.peakAgl, 40, 1e-3f) << "the peak still counts for the landing";
}

TEST_F(World, PlayerResetClearsArchesGatesBalloonsAndTheCourse) {
    ASSERT_FALSE(arches.empty());
    ASSERT_FALSE(gates.empty());
    flightstate::freshFlight(FIGHTER);
    // The flags are set by hand instead of flown, so the test covers every arch and gate and
    // depends on the reset alone.
    for (Arch &a : arches) a.passed = true;
    for (Gate &g : gates) g.passed = true;
    balloons[3].alive = false;
    P.ringIdx = 6;
    resetPlayer(false);
    for (const Arch &a : arches) EXPECT_FALSE(a.passed);
    for (const Gate &g : gates) EXPECT_FALSE(g.passed);
    EXPECT_TRUE(balloons[3].alive);
    EXPECT_EQ(P.ringIdx, 0);
}

}  // namespace
