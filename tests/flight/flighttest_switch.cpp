// The aircraft change in the air, as the "switch" test scenario flies it: the trainer takes off
// under the take-off timetable, becomes the drone at 9 s and the propeller fighter at 13 s.
#include <gtest/gtest.h>

#include "flight/flight_state.h"

#include <cmath>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace {

// Flies one 20 s flight in which the aircraft is replaced twice without landing. Each sub-step
// first makes a change that is due, then sets the keys for the aircraft now flown, then calls
// step. The checks right after a change see the state switchAircraft left, before any physics has
// run on it.
constexpr float kDt = flightstate::SUB_STEP;

float agl() { return P.pos.y - groundHeight(P.pos.x, P.pos.z); }

TEST(FlightTest, SwitchScenarioChangesAircraftInTheAir) {
    flightstate::freshFlight(0);

    int switched = 0;
    float droneSpeedBefore = 0, fighterAgl = 0;
    for (float t = 0; t < 20 && !P.crashed; t += kDt) {
        // The counter lets each change happen once and in order; its final value also shows how
        // far a flight cut short by a crash got.
        if (switched == 0 && t > 9) {
            droneSpeedBefore = len(P.vel);
            switchAircraft(3);
            switched = 1;
            EXPECT_EQ(D().name, "Дрон");
            EXPECT_NEAR(len(P.vel), droneSpeedBefore, 1e-3) << "the drone keeps the velocity";
            EXPECT_TRUE(P.gearDown);
        }
        if (switched == 1 && t > 13) {
            switchAircraft(1);
            switched = 2;
            fighterAgl = agl();
            EXPECT_EQ(toastMsg.text, "Пересадка: Беркут");
            EXPECT_GE(len(P.vel), 1.6f * AC[1].ctlSpeed - 1e-3f);
            EXPECT_GE(fighterAgl, 25 - 1e-3f);
            EXPECT_EQ(P.throttle, 0.75f);
            EXPECT_FALSE(P.gearDown);
        }
        // Read after the changes so that the keys suit the new aircraft in the same sub-step. The
        // drone appears after 9 s, so its R is up and its W down from the start.
        bool isDrone = D().drone;
        autoKeys[KEY_R] = !isDrone || t < 5;
        autoKeys[KEY_S] = !isDrone && t > 4 && t < 5.5f;
        autoKeys[KEY_W] = isDrone && t > 4;
        step(kDt, t);
    }
    EXPECT_EQ(switched, 2);
    EXPECT_FALSE(P.crashed) << msgText;
    EXPECT_GT(droneSpeedBefore, 20) << "the trainer was flying when it became the drone";
    EXPECT_GT(agl(), 15) << "the fighter flies on after the change";
    EXPECT_EQ(P.bombs, 4);
}

}  // namespace
