// The fixed-wing flight model's pieces: lift curve, thrust, control authority, trim, throttle,
// afterburner, ground steering, wings levelling, and the reset onto the runway.
#include <gtest/gtest.h>

#include "flight/flight_state.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

constexpr float kDt = flightstate::SUB_STEP;

// The flight model works on globals, above all P, S and autoKeys, so tests that try several
// situations call SetUp again between them.
class Dynamics : public ::testing::Test {
protected:
    void SetUp() override { flightstate::reset(); }
    // Level flight of `type` at 1000 m with speed v along -z and the given attitude.
    static void airborne(int type, float v, EulerYXZ att = {0, 0, 0}) {
        P.type = type;
        P.pos = {0, 1000, 0};
        P.rot = quatFromEuler(att);
        // Only the yaw goes into the velocity. A banked or pitched aircraft therefore still starts
        // out moving horizontally, at an angle to its nose if it is pitched.
        P.vel = Vector3RotateByQuaternion({0, 0, -v}, quatFromEuler({0, att.y, 0}));
        P.onGround = false;
        P.gearDown = false;
    }
    // Returns the clock time at the end, so that a following run can carry on from it; the number
    // of steps is rounded down.
    static float run(float seconds, float t = 0) {
        for (int i = 0; i < int(seconds / kDt); i++) step(kDt, t + i * kDt);
        return t + seconds;
    }
};

TEST_F(Dynamics, LiftCurveWithSoftStall) {
    for (const AircraftDef &d : AC) {
        SCOPED_TRACE(d.name);
        // The lift coefficients at the two stall angles, where the straight part of the curve
        // ends. The positive angle belongs to the aircraft, the negative one is -0.22 rad for each
        // of them.
        float top = d.cl0 + d.clAlpha * d.stallAoa, bottom = d.cl0 - 0.22f * d.clAlpha;
        // Past either stall angle the lift fades in a straight line, losing 2.2 of its peak per
        // radian. Half is left 0.5 / 2.2 = 0.227 rad beyond the stall and nothing at 0.455 rad;
        // further out it stays zero and must not change sign.
        struct {
            float alpha, cl;
        } cases[] = {
            {0, d.cl0},
            {0.1f, d.cl0 + 0.1f * d.clAlpha},
            {d.stallAoa - 1e-4f, top},
            {d.stallAoa + 0.5f / 2.2f, 0.5f * top},
            {d.stallAoa + 1 / 2.2f, 0},
            {d.stallAoa + 1.2f, 0},
            {-0.22f, bottom},
            {-0.22f - 0.5f / 2.2f, 0.5f * bottom},
            {-0.22f - 2, 0},
        };
        for (auto c : cases) EXPECT_NEAR(liftCoefficient(d, c.alpha), c.cl, 2e-3) << c.alpha;
    }
}

TEST_F(Dynamics, PropellerThrustFadesToAFloorJetThrustGrows) {
    const AircraftDef &prop = AC[1], &jet = AC[2];
    EXPECT_FLOAT_EQ(fullThrust(prop, 0, false), prop.thrust);
    // The propeller loses thrust in proportion to speed: half remains at half of propVmax. At
    // propVmax the line would reach zero, so the floor of 15 % takes over and holds at higher
    // speeds too.
    EXPECT_FLOAT_EQ(fullThrust(prop, prop.propVmax / 2, false), prop.thrust / 2);
    EXPECT_FLOAT_EQ(fullThrust(prop, prop.propVmax, false), 0.15f * prop.thrust);
    EXPECT_FLOAT_EQ(fullThrust(prop, 3 * prop.propVmax, false), 0.15f * prop.thrust);
    EXPECT_FLOAT_EQ(fullThrust(prop, 0, true), prop.thrust) << "no afterburner on a propeller";
    EXPECT_FLOAT_EQ(fullThrust(jet, 700, false), 2 * jet.thrust);
    // The afterburner multiplies the thrust already raised by speed, not just the basic figure.
    EXPECT_FLOAT_EQ(fullThrust(jet, 700, true), 2 * jet.thrust * jet.abMult);
}

TEST_F(Dynamics, NoAuthorityAtAStandstill) {
    airborne(0, 0);
    autoKeys[KEY_S] = autoKeys[KEY_D] = autoKeys[KEY_E] = true;
    step(kDt, 0);
    EXPECT_EQ(P.angVel.x, 0) << "no pitch at zero speed";
    P.vel = {0, -1.5f, 0};  // airflow from below, but under 2 m/s
    for (int i = 0; i < 60; i++) {
        P.vel = {0, -1.5f, 0};
        // The velocity is put back before each step, since gravity would otherwise build up speed
        // over the 60 steps and pass the 2 m/s limit.
        step(kDt, 0);
        // Air coming straight from below would read as a huge angle of attack, so below the limit
        // the angle is held at zero.
        EXPECT_EQ(P.aoa, 0);
    }
    EXPECT_EQ(P.angVel.z, 0);
    EXPECT_EQ(P.angVel.y, 0);
}

TEST_F(Dynamics, HoldingLoadFollowsBankAndClimb) {
    const float deg = DEG2RAD;
    // The load is cos(pitch) / cos(bank). A 60° bank needs 1 / 0.5 = 2, a 60° climb only 0.5 as
    // thrust carries part of the weight, and a 120° bank gives -2 because the lift must act the
    // other way. Heading has no effect.
    struct {
        EulerYXZ att;
        float load;
    } cases[] = {
        {{0, 0.7f, 0}, 1},
        {{0, 0, 60 * deg}, 2},
        {{0, 0, -60 * deg}, 2},
        {{60 * deg, 0, 0}, 0.5f},
        {{30 * deg, 0, 45 * deg}, std::cos(30 * deg) / std::cos(45 * deg)},
        {{0, 0, 120 * deg}, -2},
    };
    for (auto c : cases) EXPECT_NEAR(holdingLoad(c.att), c.load, 1e-5) << c.att.x << " " << c.att.z;
    // 1 / cos(89°) is about 57; on the far side of 90° the value changes sign.
    EXPECT_GT(holdingLoad({0, 0, 89 * deg}), 50) << "nearly on its side: more than any wing gives";
    EXPECT_LT(holdingLoad({0, 0, 91 * deg}), -50);
    // At exactly 90° the cosine all but vanishes; an infinite load here would spoil the trim angle
    // computed from it.
    EXPECT_TRUE(std::isfinite(holdingLoad({0, 0, 90 * deg})));
}

TEST_F(Dynamics, AutotrimCommandsTheAngleThatHoldsTheAircraftUp) {
    const AircraftDef &d = AC[0];
    // Trim stops at 85 % of the stall angle, so the automatic part of the command cannot stall the
    // wing by itself.
    const float cap = 0.85f * d.stallAoa;
    // Solves the lift equation for the angle: V * V * liftK * (cl0 + clAlpha * angle) must equal
    // load * GRAVITY. Double the load or a lower speed asks for a larger angle.
    auto holding = [&](float V, float load) { return (load * GRAVITY / (V * V * d.liftK) - d.cl0) / d.clAlpha; };
    struct {
        const char *what;
        float V, load;
        bool airborne, autotrim;
        float trim;
    } cases[] = {
        {"level at 45 m/s", 45, 1, true, true, holding(45, 1)},
        {"60° bank at 45 m/s needs more", 45, 2, true, true, holding(45, 2)},
        {"60° bank at 33 m/s is capped", 33, 2, true, true, cap},
        {"steep climb needs less", 45, 0.5f, true, true, holding(45, 0.5f)},
        {"nearly on its side: capped", 45, holdingLoad({0, 0, 89 * DEG2RAD}), true, true, cap},
        {"on the ground: none", 45, 1, false, true, 0},
        {"autotrim off: none", 45, 1, true, false, 0},
        {"at rest: none", 0.5f, 1, true, true, 0},
    };
    for (auto &c : cases) {
        // aoaWindow reads this setting from the global S, not from an argument, so it must be set
        // before each call.
        S.autotrim = c.autotrim;
        AoaWindow w = aoaWindow(d, c.V, c.load, c.airborne);
        EXPECT_NEAR(w.trim, c.trim, 1e-4) << c.what;
        EXPECT_LE(w.trim, cap) << c.what;
    }
    S.autotrim = true;
    EXPECT_NEAR(aoaWindow(d, 45, -1, true).trim, holding(45, -1), 1e-4) << "inverted it pushes";
    // At 20 m/s the angle needed to hold the aircraft up inverted lies below the window, so the
    // trim is cut to its lower edge.
    EXPECT_FLOAT_EQ(aoaWindow(d, 20, -1, true).trim, aoaWindow(d, 20, -1, true).aMin) << "slow and inverted: full push";
    // At rest the load limit plays no part, since a wing without airflow cannot overload, and the
    // window has its fixed limits.
    AoaWindow rest = aoaWindow(d, 0.5f, 1, true);
    EXPECT_FLOAT_EQ(rest.aMin, -0.2f);
    EXPECT_FLOAT_EQ(rest.aMax, d.aoaCmdMax * d.stallAoa);
    // Lift acceleration per unit of lift coefficient at 60 m/s; dividing the allowed acceleration
    // by it gives the coefficient, and from that the angle, at the load limit.
    const float L60 = 60 * 60 * d.liftK;
    AoaWindow fast = aoaWindow(d, 60, 1, true);
    EXPECT_NEAR(fast.aMax, (d.maxG * GRAVITY / L60 - d.cl0) / d.clAlpha, 1e-5)
        << "the load limit narrows the window at speed";
    // Pushing is allowed only half the load of pulling.
    EXPECT_NEAR(fast.aMin, (-0.5f * d.maxG * GRAVITY / L60 - d.cl0) / d.clAlpha, 1e-5);
    // At 200 m/s the load limit alone would give an even smaller angle; the floor leaves some pull
    // on the stick.
    EXPECT_FLOAT_EQ(aoaWindow(d, 200, 1, true).aMax, 0.02f) << "never narrower than 0.02";
}

TEST_F(Dynamics, BankedFlightFliesAtAHigherAngleOfAttack) {
    auto meanAoa = [&](float bank) {
        SetUp();
        // Wings levelling would roll the aircraft out of the bank during the run and blur the
        // difference being measured.
        S.autolevel = false;
        airborne(0, 33, {0, 0, bank});
        float sum = 0;
        for (int i = 0; i < 240; i++) {
            step(kDt, 0);
            // The first 120 steps let the angle settle after the sudden start; only the second
            // half is averaged.
            if (i >= 120) sum += P.aoa;
        }
        return sum / 120;
    };
    EXPECT_GT(meanAoa(60 * DEG2RAD), meanAoa(0) + 0.03f);
}

TEST_F(Dynamics, StallWarningNearTheStallAngle) {
    const AircraftDef &d = AC[0];
    // The warning starts somewhere between 90 % and 96 % of the stall angle, and even 96 % stays
    // silent at 2.9 m/s, where the airflow is too slow to matter.
    struct {
        float alpha, speed;
        bool warn;
    } cases[] = {{0.96f * d.stallAoa, 30, true}, {0.9f * d.stallAoa, 30, false}, {0.96f * d.stallAoa, 2.9f, false}};
    for (auto c : cases) {
        SetUp();
        airborne(0, 0);
        // The nose stays level along -z while the path slopes down by alpha, so the angle between
        // them is exactly the wanted angle of attack.
        P.vel = {0, -c.speed * std::sin(c.alpha), -c.speed * std::cos(c.alpha)};
        step(kDt, 0);
        EXPECT_EQ(P.stallWarn, c.warn) << c.alpha << " at " << c.speed;
    }
}

TEST_F(Dynamics, ThrottleRampAndAfterburner) {
    airborne(2, 150);
    autoKeys[KEY_R] = autoKeys[KEY_LEFT_SHIFT] = true;
    run(1);
    // Throttle rises by about 0.6 a second, so the second run would reach 1.2 and is held at 1.
    EXPECT_NEAR(P.throttle, 0.6f, 0.01f);
    EXPECT_FALSE(P.afterburner) << "only above 95 % throttle";
    run(1);
    EXPECT_EQ(P.throttle, 1);
    EXPECT_TRUE(P.afterburner);
    autoKeys[KEY_LEFT_SHIFT] = false;
    step(kDt, 0);
    EXPECT_FALSE(P.afterburner);

    SetUp();
    airborne(1, 100);
    // Full throttle is set directly, so that the missing afterburner can only be due to the
    // aircraft type and not to the 95 % condition.
    P.throttle = 1;
    autoKeys[KEY_LEFT_SHIFT] = true;
    step(kDt, 0);
    EXPECT_FALSE(P.afterburner) << "the propeller fighter has none";
}

TEST_F(Dynamics, BlockedInputsAndInvertedPitch) {
    airborne(0, 40);
    autoKeys[KEY_S] = true;
    run(0.5f);
    EXPECT_GT(P.ctlPitch, 0.5f);
    SetUp();
    airborne(0, 40);
    S.invert = true;
    autoKeys[KEY_S] = true;
    run(0.5f);
    EXPECT_LT(P.ctlPitch, -0.5f);
    SetUp();
    airborne(0, 40);
    // Both keys stay down, yet neither the stick nor the throttle may move while input is blocked.
    uiBlocked = true;
    autoKeys[KEY_S] = autoKeys[KEY_R] = true;
    run(0.5f);
    EXPECT_EQ(P.ctlPitch, 0);
    EXPECT_EQ(P.throttle, 0);
}

TEST_F(Dynamics, AutolevelRollsBackToWingsLevel) {
    for (bool on : {true, false}) {
        SetUp();
        S.autolevel = on;
        // A positive z angle is a bank to the left, as rolling right makes it negative. The start
        // is 0.5 rad, about 29°.
        airborne(0, 45, {0, 0, 0.5f});
        run(4);
        float bank = eulerFromQuat(P.rot).z;
        if (on) EXPECT_LT(std::fabs(bank), 0.1f);
        else EXPECT_GT(bank, 0.35f);
    }
}

TEST_F(Dynamics, RollRightLowersTheRightWing) {
    airborne(1, 80);
    autoKeys[KEY_D] = true;
    run(0.5f);
    EXPECT_LT(eulerFromQuat(P.rot).z, -0.3f);
}

TEST_F(Dynamics, NoseWheelSteersWithRudderOrAileronKeys) {
    for (int key : {KEY_E, KEY_D}) {
        SetUp();
        // The wheels rest on the runway when the aircraft's origin is gearH above its height of 12
        // m.
        P.pos = {0, 12 + AC[0].gearH, 300};
        P.vel = {0, 0, -10};
        P.throttle = 0.3f;
        autoKeys[key] = true;
        run(2);
        EXPECT_TRUE(P.onGround);
        // A negative yaw is a turn to the right, as the nose starts along -z.
        EXPECT_LT(eulerFromQuat(P.rot).y, -0.3f) << "turned right on the ground, key " << key;
        EXPECT_NEAR(eulerFromQuat(P.rot).z, 0, 1e-3) << "no bank on the wheels";
    }
}

TEST_F(Dynamics, LevelFlightLoadSettlesAtOneG) {
    airborne(1, 80);
    // Six seconds without input let the start-up swing die away, since the trim needs time to
    // bring the lift into balance with the weight.
    run(6);
    EXPECT_NEAR(P.gLoad, 1, 0.1f);
    EXPECT_GT(P.gLoad, 0.5f);
}

TEST_F(Dynamics, ResetPlacesTheAircraftOnTheRunway) {
    // Offline the id is ignored and the aircraft stands on the centre line. Online the places form
    // rows of four, 11 m apart sideways and 45 m along the runway. Id 5 is column 1 of row 1: x =
    // -16.5 + 11 = -5.5 and z = 630 - 45 = 585.
    struct {
        int netMode, id;
        Vector3 pos;
    } cases[] = {
        {0, 7, {0, 0, 630}},
        {1, 0, {-16.5f, 0, 630}},
        {2, 5, {-5.5f, 0, 585}},
        {2, 11, {16.5f, 0, 540}},
    };
    for (auto c : cases) {
        SetUp();
        S.plane = 2;
        netMode = c.netMode;
        myId = c.id;
        resetPlayer(true);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(P.type, 2);
        EXPECT_FLOAT_EQ(P.pos.x, c.pos.x);
        EXPECT_FLOAT_EQ(P.pos.y, 12 + AC[2].gearH);
        EXPECT_FLOAT_EQ(P.pos.z, c.pos.z);
        // A reset has to move prevPos as well, or the next collision check would see a flight from
        // the old place to the runway.
        EXPECT_EQ(P.prevPos.z, P.pos.z);
        // The camera is put straight at its place behind and above the aircraft, so it need not
        // travel there from the old position.
        EXPECT_FLOAT_EQ(cam.position.y, P.pos.y + AC[2].camHeight);
        EXPECT_FLOAT_EQ(cam.position.z, P.pos.z + AC[2].camDist);
    }
}

TEST_F(Dynamics, ResetKeepsTalliesUnlessFull) {
    for (bool full : {true, false}) {
        SetUp();
        // The state is filled with values that differ from a fresh start, so a field the reset
        // forgets shows up in the checks below.
        P.score = 900;
        P.kills = 3;
        P.deaths = 2;
        P.crashed = true;
        P.health = 10;
        P.bombs = 0;
        P.ringIdx = 4;
        P.battery = 0.2f;
        P.rot = quatFromEuler({0.4f, 1, 0.2f});
        camYaw = 1;
        balloons.assign(3, Balloon{});
        msgTitle = "Авария!";
        msgText = "x";
        S.plane = 1;
        resetPlayer(full);
        // Score, kills and deaths are the tallies that outlive a crash; health, bombs, ring
        // progress and battery are renewed in both kinds of reset.
        EXPECT_EQ(P.score, full ? 0 : 900);
        EXPECT_EQ(P.kills, full ? 0 : 3);
        EXPECT_EQ(P.deaths, full ? 0 : 2);
        EXPECT_FALSE(P.crashed);
        EXPECT_EQ(P.health, 100);
        EXPECT_EQ(P.bombs, 4);
        EXPECT_EQ(P.ringIdx, 0);
        EXPECT_EQ(P.battery, 1);
        EXPECT_EQ(P.rot.w, 1);
        EXPECT_TRUE(P.onGround && P.gearDown);
        EXPECT_EQ(camYaw, 0);
        EXPECT_EQ(camQ.w, 1);
        EXPECT_TRUE(msgTitle.empty() && msgText.empty());
        for (const Balloon &b : balloons) EXPECT_TRUE(b.alive);
    }
    // The list is global, so the three balloons made here must not be left for later tests.
    balloons.clear();
}

}  // namespace
