// The collision tests' world: one hidden window and one build of the valley and the city per test
// process, and a flight state the pass can be run on directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/custom_models.h"
#include "flight/collisions.h"
#include "flight/flight_state.h"
#include "flight/ground.h"
#include "raymath.h"
#include "world/city.h"
#include "world/course.h"
#include "world/ferris.h"
#include "world/world.h"

namespace coltest {

inline constexpr int TRAINER = 0, FIGHTER = 1, JET = 2, DRONE = 3;

// The balloons as built, bobbing at their home positions (other tests of this binary replace the list).
inline std::vector<Balloon> builtBalloons;

inline void ensureWorld() {
    static bool built = false;
    if (built) return;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "collisions");
    buildWorld();
    for (Balloon &b : balloons) b.current = b.pos;
    builtBalloons = balloons;
    built = true;
}

class World : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWorld(); }
    void SetUp() override {
        balloons = builtBalloons;
        flightstate::freshFlight(TRAINER);
    }
};

// A fresh aircraft of `type` that has just flown from `from` to `to`, then the pass at clock time t.
inline void flyThrough(int type, Vector3 from, Vector3 to, float t = 0) {
    flightstate::freshFlight(type);
    P.prevPos = from;
    P.pos = to;
    P.onGround = false;
    P.gearDown = false;
    afterMove(flightstate::SUB_STEP, t);
}

// The same, ending at p after a short hop along x.
inline void flyTo(int type, Vector3 p, float t = 0) { flyThrough(type, Vector3Subtract(p, {0.5f, 0, 0}), p, t); }

// The crash reason: the first line of the big message.
inline std::string crashReason() { return msgText.substr(0, msgText.find('\n')); }

// A unit horizontal vector across the direction n.
inline Vector3 across(Vector3 n) { return Vector3Normalize(Vector3CrossProduct(n, {0, 1, 0})); }

}  // namespace coltest
