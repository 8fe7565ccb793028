// Touchdowns, crash rules, landing scores, re-arming and the crash effects.
#include <gtest/gtest.h>

#include "flight/flight_state.h"

#include <cmath>
#include <string>

#include "app/main.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "flight/ground.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace {

// Checks what happens when an aircraft meets the ground: whether it crashes and why, which message
// appears, and what it scores. Most tests place P just under its resting height and call
// groundContact once, so the speeds and angles given are the ones judged, with no flight forces in
// between. The rolling tests go through step instead, and the crash tests call crash directly.
// Everything works on the shared P, messages and particles, so a test with several cases calls
// SetUp again before each landing or crash it wants to judge afresh.
constexpr float kDt = flightstate::SUB_STEP;

// The values are indices into the aircraft table, so their order must match its rows.
enum { TRAINER, FIGHTER, JET, DRONE };

class GroundContact : public ::testing::Test {
protected:
    void SetUp() override { flightstate::reset(); }

    // The aircraft just brought down to its clearance at (x, z) with velocity v.
    static void touchDown(int type, float x, float z, Vector3 v, EulerYXZ att = {0, 0, 0}, bool gear = true) {
        // The type comes first because D() depends on it. Score, bombs and peakAgl are left alone,
        // so tests can set them before the call.
        P.type = type;
        P.gearDown = gear;
        const AircraftDef &d = D();
        float c = (gear || d.drone) ? d.gearH : d.bellyH;
        P.rot = quatFromEuler(att);
        // Two centimetres below the resting height, so that the single call finds the aircraft in
        // contact.
        P.pos = {x, groundHeight(x, z) + c - 0.02f, z};
        P.vel = v;
        P.onGround = false;
        groundContact(kDt);
    }
};

// The first point of a coarse search whose slope lies in [lo, hi], away from the river.
Vector2 findSlope(float lo, float hi) {
    // The 37 m grid can miss narrow slopes, so callers must test for the NaN returned when nothing
    // fits. The y of the result holds the world z.
    for (float z = -5000; z < 5000; z += 37)
        for (float x = -5000; x < 5000; x += 37) {
            float s = slopeAt(x, z);
            if (s >= lo && s <= hi && std::fabs(x - riverX(z)) > 200) return {x, z};
        }
    return {NAN, NAN};
}

struct FixedWingCase {
    const char *what;
    Vector3 vel;
    EulerYXZ att;
    bool gear;
    std::string reason;  // "" when the aircraft rolls on
};

TEST_F(GroundContact, FixedWingTouchdownRules) {
    const std::string noGear = "Посадка без шасси (G — выпустить)";
    const FixedWingCase cases[] = {
        {"sink 6.9 wings level lands", {0, -6.9f, -35}, {0, 0, 0}, true, ""},
        {"sink 7.5 is a hard landing", {0, -7.5f, -35}, {0, 0, 0}, true, "Слишком жёсткая посадка: 7.5 м/с"},
        {"sink 16 hits the ground", {0, -16, -35}, {0, 0, 0}, true, "Столкновение с землёй"},
        {"sink 15 is still only hard", {0, -15, -35}, {0, 0, 0}, true, "Слишком жёсткая посадка: 15.0 м/с"},
        {"bank 0.45 strikes a wing", {0, -1, -35}, {0.05f, 0, 0.45f}, true, "Удар крылом о землю"},
        {"bank -0.4 is fine", {0, -1, -35}, {0.05f, 0, -0.4f}, true, ""},
        {"nose -0.2 strikes the nose", {0, -1, -35}, {-0.2f, 0, 0}, true, "Удар носом о землю"},
        {"belly at 4 m/s slides", {0, -1, -4}, {0, 0, 0}, false, ""},
        {"belly at 6 m/s crashes", {0, -1, -6}, {0, 0, 0}, false, noGear},
        {"belly sinking 2.5 m/s crashes", {0, -2.5f, -3}, {0, 0, 0}, false, noGear},
    };
    // The rows sit on both sides of the limits: a sink of 6.9 lands and 7.5 does not, while 15 and
    // 16 give different reasons. Without the wheels, both forward speed and sink are limited.
    for (const FixedWingCase &c : cases) {
        SetUp();
        touchDown(TRAINER, 0, 100, c.vel, c.att, c.gear);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(P.crashed, !c.reason.empty());
        if (c.reason.empty()) {
            EXPECT_TRUE(P.onGround);
            // Contact lifts the aircraft from 2 cm too low to its exact resting height above the
            // runway at 12 m.
            EXPECT_NEAR(P.pos.y, 12 + (c.gear ? D().gearH : D().bellyH), 1e-4);
            EXPECT_GE(P.vel.y, 0);
        } else {
            // Only the first line holds the reason. Without a line break, find returns npos and
            // substr keeps the whole text.
            EXPECT_EQ(msgText.substr(0, msgText.find('\n')), c.reason);
            EXPECT_EQ(msgTitle, "Авария!");
        }
    }
}

TEST_F(GroundContact, SlopeLimitsOnlyFastLandings) {
    Vector2 p = findSlope(0.34f, 0.36f);
    ASSERT_FALSE(std::isnan(p.x)) << "no slope of 0.35 in the valley";
    touchDown(TRAINER, p.x, p.y, {0, -1, -4});
    // The same spot is used twice and just the forward speed differs, so the speed decides the
    // outcome.
    EXPECT_FALSE(P.crashed) << "4 m/s on a 0.35 slope is allowed";
    SetUp();
    touchDown(TRAINER, p.x, p.y, {0, -1, -6});
    EXPECT_TRUE(P.crashed);
    EXPECT_EQ(msgText.substr(0, msgText.find('\n')), "Посадка на склон");
}

TEST_F(GroundContact, RiverTouchdownSplashes) {
    const float z = 2000, river = riverX(z);
    struct {
        float dx;
        bool inRiver;
    } cases[] = {{0, true}, {23.5f, true}, {-23.5f, true}, {24.5f, false}};
    // The edge of the river lies between 23.5 and 24.5 m from its centre line, and is tried on
    // both sides.
    for (auto c : cases) {
        SetUp();
        touchDown(TRAINER, river + c.dx, z, {0, -1, -3});
        SCOPED_TRACE(c.dx);
        if (c.inRiver) {
            EXPECT_TRUE(P.crashed);
            EXPECT_EQ(msgText.substr(0, msgText.find('\n')), "Самолёт упал в реку Ак-Буура");
            EXPECT_EQ(msgTitle, "Всплеск!");
            // An exact count, which works because SetUp has emptied the list.
            EXPECT_EQ(particles.size(), 400u);
        } else {
            EXPECT_FALSE(P.crashed) << msgText;
        }
    }
}

TEST_F(GroundContact, DroneTouchdownRules) {
    struct {
        const char *what;
        float x, z, vy;
        EulerYXZ att;
        std::string reason;
    } cases[] = {
        {"runway at -8 m/s survives", 0, 0, -8, {0, 0, 0}, ""},
        {"-9.5 m/s breaks it", 0, 0, -9.5f, {0, 0, 0}, "Дрон разбился о землю"},
        {"tilted 0.65 tips over", 0, 0, -1, {0.65f, 0, 0}, "Дрон опрокинулся"},
        {"rolled -0.65 tips over", 0, 0, -1, {0, 0, -0.65f}, "Дрон опрокинулся"},
        {"river", riverX(2000), 2000, -1, {0, 0, 0}, "Дрон упал в реку Ак-Буура"},
    };
    // The limits are bracketed for sink, and the tilt is tried once in pitch and once in roll with
    // opposite signs.
    for (auto &c : cases) {
        SetUp();
        touchDown(DRONE, c.x, c.z, {0, c.vy, 0}, c.att);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(P.crashed, !c.reason.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(msgText.substr(0, msgText.find('\n')), c.reason);
        } else {
            EXPECT_NEAR(P.pos.y, 12 + D().gearH, 1e-4);
        }
    }
}

TEST_F(GroundContact, TouchdownMessages) {
    struct {
        const char *what;
        float x, sink, peak;
        std::string toast;
    } cases[] = {
        {"soft on the runway", 0, 1.5f, 25, "Касание полосы — мягкое!"},
        {"firm on the runway", 0, 3, 25, "Касание полосы"},
        {"off the runway", 60, 1, 25, "Посадка вне полосы"},
        {"short hop says nothing", 0, 1, 19, ""},
    };
    for (auto &c : cases) {
        SetUp();
        // Set before the touch, since a flight that peaked at 19 m stays silent and one at 25 m
        // gets a message. At 30 m/s the aircraft is still rolling, so no landing score replaces
        // the toast.
        P.peakAgl = c.peak;
        touchDown(TRAINER, c.x, 100, {0, -c.sink, -30});
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(P.crashed);
        EXPECT_EQ(toastMsg.text, c.toast);
    }
}

// Rolls the aircraft to a stop on the ground at (x, z) after a flight that reached `peak`.
static void rollToStop(float x, float z, float peak) {
    // P.type must be set beforehand, as D() supplies the gear height. With onGround already true
    // this is the end of a roll, and 1.2 m/s is slow enough to count as stopped.
    P.peakAgl = peak;
    P.pos = {x, groundHeight(x, z) + D().gearH - 0.01f, z};
    P.vel = {0, -0.05f, -1.2f};
    P.onGround = true;
    groundContact(kDt);
}

TEST_F(GroundContact, LandingScores) {
    struct {
        const char *what;
        float x, peak;
        int points;
    } cases[] = {
        {"runway after 31 m", 0, 31, 500},
        {"field after 31 m", 60, 31, 200},
        {"runway after 29 m", 0, 29, 0},
    };
    for (auto &c : cases) {
        SetUp();
        P.type = FIGHTER;
        P.bombs = 0;
        // Starting from 40 shows that points are added to the score. A peak of 31 m earns them and
        // 29 m does not.
        P.score = 40;
        rollToStop(c.x, 0, c.peak);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(P.score, 40 + c.points);
        if (c.points) {
            EXPECT_EQ(P.bombs, 4);
            EXPECT_EQ(P.peakAgl, 0);
            EXPECT_EQ(toastMsg.text, "Успешная посадка! +" + std::to_string(c.points));
        } else {
            EXPECT_EQ(P.bombs, 0);
        }
    }
}

TEST_F(GroundContact, ScoredLandingCountsOnce) {
    P.type = FIGHTER;
    rollToStop(0, 0, 40);
    // The first landing sets peakAgl back to 0, so the second stop counts as no flight. Without
    // that reset the score would be 1000.
    rollToStop(0, 0, P.peakAgl);
    EXPECT_EQ(P.score, 500);
}

TEST_F(GroundContact, MissionResultAfterTheCourse) {
    P.type = TRAINER;
    P.courseDone = true;
    // Fractions of a second are dropped: 125.7 s is 2 minutes and 5 s, and 59.9 s below shows as
    // 0:59, not 1:00.
    P.missionTime = 125.7f;
    rollToStop(0, 0, 31);
    EXPECT_EQ(msgTitle, "Миссия выполнена!");
    EXPECT_EQ(msgText, "Кольца пройдены, самолёт посажен.\nОчки: 500 · Время: 2:05\nEnter — ещё раз");

    SetUp();
    P.type = DRONE;
    P.courseDone = true;
    P.missionTime = 59.9f;
    P.peakAgl = 31;
    touchDown(DRONE, 60, 0, {0, -0.5f, 0});
    EXPECT_EQ(msgText, "Кольца пройдены, дрон посажен.\nОчки: 150 · Время: 0:59\nEnter — ещё раз");
}

TEST_F(GroundContact, DroneRearmsAndScoresAtRest) {
    struct {
        float x;
        int points;
        std::string toast;
    } cases[] = {{0, 300, "Мягкая посадка! +300"}, {60, 150, "Мягкая посадка! +150"}};
    for (auto &c : cases) {
        SetUp();
        P.bombs = 0;
        P.peakAgl = 31;
        // Slow enough to count as at rest, so one contact both re-arms and scores.
        touchDown(DRONE, c.x, 0, {0.3f, -0.5f, 0});
        EXPECT_EQ(P.bombs, 2);
        EXPECT_EQ(P.score, c.points);
        EXPECT_EQ(toastMsg.text, c.toast);
    }
    SetUp();
    P.bombs = 1;
    // A peak of 5 m earns no score, which leaves the toast to the re-arming alone.
    P.peakAgl = 5;
    touchDown(DRONE, 0, 0, {0, -0.5f, 0});
    EXPECT_EQ(P.bombs, 2);
    EXPECT_EQ(toastMsg.text, "Бомбы подвешены");
}

TEST_F(GroundContact, DroneTouchdownMessage) {
    struct {
        float x;
        std::string toast;
    } cases[] = {{0, "Дрон сел на полосу"}, {60, "Дрон приземлился"}};
    for (auto &c : cases) {
        SetUp();
        P.type = DRONE;
        // With a full load there is nothing to hang, so the landing message is not replaced by the
        // re-arming one.
        P.bombs = 2;
        P.peakAgl = 16;
        touchDown(DRONE, c.x, 0, {20, -2, 0});
        EXPECT_EQ(toastMsg.text, c.toast);
        EXPECT_EQ(P.score, 0) << "still moving: no score";
    }
}

TEST_F(GroundContact, BrakesStopFasterThanRolling) {
    auto rollFor = [](bool brake) {
        // Resets P but not the keys, so B is set explicitly in both runs.
        P = PlayerState{};
        P.pos = {0, 12 + D().gearH, 300};
        P.vel = {0, 0, -20};
        autoKeys[KEY_B] = brake;
        for (int i = 0; i < 240; i++) step(kDt, i * kDt);
        return std::hypot(P.vel.x, P.vel.z);
    };
    float braked = rollFor(true), rolled = rollFor(false);
    // One second: the brake takes 8 m/s, rolling friction 0.4 m/s, drag a little more for both.
    EXPECT_NEAR(rolled - braked, 7.6f, 0.4f);
    EXPECT_GT(rolled, 18.5f);
    // Rolling friction alone would leave 20 - 0.4 = 19.6 m/s, and drag must bring it below that.
    EXPECT_LT(rolled, 19.6f);
    EXPECT_TRUE(P.onGround);
}

TEST_F(GroundContact, TyresKillSideways) {
    P.pos = {0, 12 + D().gearH, 300};
    P.vel = {6, 0, -20};
    for (int i = 0; i < 120; i++) step(kDt, i * kDt);
    // The aircraft's own right axis in world space; projecting the velocity on it gives the side
    // slip even if the heading has changed.
    Vector3 r = Vector3RotateByQuaternion({1, 0, 0}, P.rot);
    float sideways = P.vel.x * r.x + P.vel.z * r.z;
    EXPECT_LT(std::fabs(sideways), 0.2f);
    // Shows that the slip went without the aircraft simply being stopped.
    EXPECT_GT(std::hypot(P.vel.x, P.vel.z), 18);
}

TEST_F(GroundContact, CrashExplodesOnceWithTheFirstReason) {
    P.pos = {0, 200, 0};
    P.clockOn = P.firing = true;
    crash("Первая причина");
    crash("Вторая причина");
    EXPECT_TRUE(P.crashed);
    EXPECT_FALSE(P.clockOn);
    EXPECT_FALSE(P.firing);
    EXPECT_EQ(msgTitle, "Авария!");
    EXPECT_EQ(msgText, "Первая причина\nEnter — снова в полёт, Esc — меню");
    // One explosion makes 870 particles; a second crash that took effect would add more and
    // replace the text.
    ASSERT_EQ(particles.size(), 450u + 220u + 200u);
    EXPECT_TRUE(particles[0].additive);
    EXPECT_FALSE(particles.back().additive);
    EXPECT_EQ(particles.back().gravity, -3);
    for (const Particle &p : particles) EXPECT_EQ(p.pos.y, 200);
}

TEST_F(GroundContact, CrashPointIsRaisedAboveTheGround) {
    P.pos = {0, 5, 0};
    crash("x");
    ASSERT_FALSE(particles.empty());
    // The runway is at 12 m, so a crash point at 5 m is moved to 1 m above the ground. The 200 m
    // crash above stays at its height.
    EXPECT_EQ(particles[0].pos.y, 13);
}

TEST_F(GroundContact, CrashHighOverTheRiverExplodes) {
    const float z = 2000;
    P.pos = {riverX(z), 80, z};
    crash("x");
    EXPECT_EQ(msgTitle, "Авария!");
    SetUp();
    // The same point of the river as before, now 0.3 m under rawHeight, so height alone turns the
    // explosion into a splash.
    P.pos = {riverX(z), rawHeight(riverX(z), z) - 0.3f, z};
    crash("x");
    EXPECT_EQ(msgTitle, "Всплеск!");
}

}  // namespace
