// Level top speeds of the three aircraft and a whole drone flight, driven by the simulated keys.
#include <gtest/gtest.h>

#include "flight/flight_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace {

// Flies the aircraft through simulated keys and checks the speeds, rates and limits they settle
// at. A test calls freshFlight, which clears the held keys and resets the shared P, then sets keys
// with hold and advances time with fly. Keys stay down from one fly call to the next until hold
// releases them, so the order of these calls is the flight plan. The top-speed test compares the
// flown result with a speed worked out separately from the aircraft's table row.
constexpr float kDt = flightstate::SUB_STEP;

using flightstate::freshFlight;

void hold(int key, bool down) { autoKeys[key] = down; }

// Runs `seconds` of flight, calling `each` before every sub-step.
template <class F> void fly(float seconds, float &t, F each) {
    // The clock belongs to the caller and runs on across calls, so step sees continuous time. A
    // crash ends the loop and makes later calls do nothing, which keeps P as it was for the
    // checks.
    for (int i = 0; i < int(seconds / kDt) && !P.crashed; i++, t += kDt) {
        each();
        step(kDt, t);
    }
}

// Speed at which full thrust balances drag in level flight, from the row alone.
float levelBalanceSpeed(const AircraftDef &d, bool afterburner) {
    float lo = 10, hi = 600;
    // Bisection: where thrust exceeds drag the balance lies higher. Sixty halvings shrink the 590
    // m/s span below float precision.
    for (int i = 0; i < 60; i++) {
        float V = (lo + hi) / 2;
        // Lift must equal weight, so doubling V quarters CL. The angle of attack then follows from
        // the straight lift line.
        float CL = GRAVITY / (d.liftK * V * V);
        float alpha = (CL - d.cl0) / d.clAlpha, sa = std::sin(alpha);
        float drag = (0.006f * sa * sa + d.cd0 + d.cdInduced * CL * CL) * V * V;
        float thrust = fullThrust(d, V * std::cos(alpha), afterburner);
        (thrust > drag ? lo : hi) = V;
    }
    return lo;
}

struct TopSpeed {
    float speed, change;  // final speed and its change over the last 10 s, m/s
};

TopSpeed flyLevelFlatOut(int type, bool afterburner) {
    freshFlight(type);
    P.pos = {0, 2500, 0};
    P.vel = {0, 0, -1.6f * D().ctlSpeed};
    P.throttle = 1;
    P.gearDown = false;
    P.onGround = false;
    hold(KEY_R, true);
    hold(KEY_LEFT_SHIFT, afterburner);
    float t = 0, before = 0;
    // The height error sets a vertical speed, which sets the stick. At 2492 m with no climb and no
    // pitch rate, 0.25 * 8 asks for 2 m/s and 0.06 * 2 for a stick of 0.12, so S is held until
    // ctlPitch reaches 0.11. The 0.01 margins keep S and W from being down together.
    auto levelHold = [] {
        float vs = std::clamp(0.25f * (2500 - P.pos.y), -3.0f, 3.0f);
        float stick = std::clamp(0.06f * (vs - P.vel.y) - 0.3f * P.angVel.x, -0.7f, 0.7f);
        hold(KEY_S, P.ctlPitch < stick - 0.01f);
        hold(KEY_W, P.ctlPitch > stick + 0.01f);
    };
    fly(110, t, levelHold);
    before = len(P.vel);
    fly(10, t, levelHold);
    return {len(P.vel), len(P.vel) - before};
}

TEST(FlightTest, TopLevelSpeeds) {
    struct {
        int type;
        bool afterburner;
        const char *name;
    } cases[] = {{0, false, "Стриж"}, {1, false, "Беркут"}, {2, false, "Сокол"}, {2, true, "Сокол, форсаж"}};
    for (auto &c : cases) {
        TopSpeed top = flyLevelFlatOut(c.type, c.afterburner);
        float expected = levelBalanceSpeed(AC[c.type], c.afterburner);
        std::printf("%s: top level speed %.1f m/s (%.0f km/h), gear up\n", c.name, top.speed, top.speed * 3.6f);
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(P.crashed);
        EXPECT_TRUE(P.afterburner == c.afterburner);
        EXPECT_LT(std::fabs(top.change), 0.3f) << "the speed has settled";
        EXPECT_NEAR(top.speed, expected, 0.03f * expected);
        EXPECT_NEAR(P.pos.y, 2500, 3) << "held level";
    }
}

TEST(FlightTest, DroneClimbsHoversCruisesAndLands) {
    freshFlight(3);
    float t = 0, maxTilt = 0;
    auto tilt = [&] {
        EulerYXZ e = eulerFromQuat(P.rot);
        maxTilt = std::max({maxTilt, std::fabs(e.x), std::fabs(e.z)});
    };

    hold(KEY_R, true);
    fly(6, t, [] {});
    EXPECT_NEAR(P.vel.y, 6, 0.2f) << "climb rate limit";
    EXPECT_GT(P.pos.y, 12 + 25);

    hold(KEY_R, false);
    fly(5, t, [] {});
    // The first 5 s let the climb die out, so drift is measured over the next 3 s.
    float hoverY = P.pos.y;
    fly(3, t, [] {});
    EXPECT_NEAR(P.pos.y, hoverY, 0.2f) << "hovers";
    EXPECT_LT(len(P.vel), 0.3f);

    hold(KEY_W, true);
    fly(15, t, tilt);
    float cruise = std::hypot(P.vel.x, P.vel.z);
    EXPECT_NEAR(cruise, 20, 0.5f);
    EXPECT_LT(P.vel.z, -19) << "forward is along the heading, -z";
    EXPECT_LE(maxTilt, 28 * DEG2RAD + 0.01f);

    hold(KEY_LEFT_SHIFT, true);
    // Cleared so that the 35 degree lower bound below has to be met in the sport phase itself.
    maxTilt = 0;
    fly(25, t, tilt);
    float sport = std::hypot(P.vel.x, P.vel.z);
    // Sport mode commands 36 m/s, but the 40° tilt limit meets the drag at sqrt(g·tan 40° / 0.009).
    EXPECT_NEAR(sport, std::sqrt(8.231567f / 0.009f), 0.5f);
    EXPECT_LE(maxTilt, 40 * DEG2RAD + 0.01f);
    EXPECT_GT(maxTilt, 35 * DEG2RAD);
    std::printf("Дрон: cruise %.1f m/s, sport %.1f m/s, climb %.1f m/s\n", cruise, sport, 6.0f);

    hold(KEY_W, false);
    hold(KEY_LEFT_SHIFT, false);
    fly(6, t, [] {});
    EXPECT_LT(std::hypot(P.vel.x, P.vel.z), 1) << "stops when the stick is released";

    hold(KEY_F, true);
    float minVy = 0;
    // The sink rate is recorded on the way down, because at the end the drone is already standing
    // on the ground.
    fly(30, t, [&] { minVy = std::min(minVy, P.vel.y); });
    EXPECT_NEAR(minVy, -4.5f, 0.2f) << "sink rate limit";
    EXPECT_FALSE(P.crashed);
    EXPECT_TRUE(P.onGround);
    EXPECT_NEAR(P.pos.y, groundHeight(P.pos.x, P.pos.z) + D().gearH, 1e-3);
    EXPECT_EQ(P.throttle, 0.12f);
}

TEST(FlightTest, DroneYawsAtItsRate) {
    freshFlight(3);
    P.pos.y = 60;
    P.onGround = false;
    float t = 0;
    hold(KEY_E, true);
    fly(2, t, [] {});
    // The yaw rate gets 2 s to build up, so the angle turned in the next second equals the rate.
    // The difference is not wrapped, so the heading must not cross pi within that second.
    float before = eulerFromQuat(P.rot).y;
    fly(1, t, [] {});
    float turned = before - eulerFromQuat(P.rot).y;  // yawing right lowers the heading angle
    EXPECT_NEAR(turned, AC[3].yawRate, 0.05f);
}

TEST(FlightTest, EmptyDroneBatteryCannotClimb) {
    freshFlight(3);
    P.pos.y = 80;
    P.onGround = false;
    P.battery = 0;
    float t = 0;
    hold(KEY_R, true);
    fly(5, t, [] {});
    EXPECT_LT(P.vel.y, -0.5f);
    EXPECT_GT(P.vel.y, -3) << "sinks slowly";
    EXPECT_LT(P.pos.y, 80);
    // Works out at about 0.536, although R is held throughout.
    EXPECT_EQ(P.throttle, std::min(0.2f + 0.8f * 9.4764595f / 22.563f, 1.0f));
}

// Standing on the pad never starts the course clock; the first lift-off does, and the battery
// then drains over 20 minutes of course time.
TEST(FlightTest, DroneBatteryDrainsOnlyWithTheCourseClock) {
    freshFlight(3);
    float t = 0;
    fly(30, t, [] {});
    EXPECT_FALSE(P.clockOn);
    EXPECT_EQ(P.battery, 1);
    hold(KEY_R, true);
    fly(1, t, [] {});
    hold(KEY_R, false);
    ASSERT_TRUE(P.clockOn) << "the lift-off starts the clock";
    // Read after the climb, since lift-off has already started the drain. The next 60 s should
    // take 60 / 1200 = 0.05 of the charge.
    float start = P.battery;
    fly(60, t, [] {});
    EXPECT_NEAR(start - P.battery, 60.0f / 1200, 1e-3);
}

}  // namespace
