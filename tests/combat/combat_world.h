// The combat tests' world: one hidden window, one build of the valley, the city and the aircraft
// models per test process, and a fresh solo flight with empty combat lists before every test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "combat/bombs.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "flight/camera.h"
#include "flight/flight_state.h"
#include "raymath.h"
#include "render/models.h"
#include "world/city.h"
#include "world/course.h"
#include "world/terrain.h"
#include "world/world.h"

namespace combattest {

inline constexpr int TRAINER = 0, FIGHTER = 1, JET = 2, DRONE = 3;
inline constexpr float FRAME = 1.0f / 60;

inline void ensureWorld() {
    static bool built = false;
    if (built) return;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "combat");
    buildWorld();
    buildModels();
    built = true;
}

// A fresh aircraft of `type` flying level at 4000 m over the runway, far from every target.
inline void freshAirborne(int type) {
    flightstate::freshFlight(type);
    P.pos = P.prevPos = {0, 4000, 0};
    P.vel = {0, 0, -60};
    P.onGround = false;
    P.gearDown = false;
}

class World : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWorld(); }
    void SetUp() override {
        for (Balloon &b : balloons) {
            b.current = b.pos;
            b.alive = true;
        }
        bombsAir.clear();
        craters.clear();
        shakeT = 0;
        hitMarker = 0;
        freshAirborne(FIGHTER);
        cam.position = P.pos;
    }
};

// A point of open country: dry, no building over it up to 200 m, at least `clear` m from the
// river's centre line. Searched along a line east of the runway.
inline Vector3 openGround(float z, float clear = 150) {
    for (float x = 300; x < 4000; x += 37) {
        if (std::fabs(x - riverX(z)) < clear) continue;
        bool free = true;
        const float g = groundHeight(x, z);
        for (float y = g; y < g + 200 && free; y += 5) free = cityHit({x, y, z}, 12) == nullptr;
        if (free) return {x, g, z};
    }
    ADD_FAILURE() << "no open ground near z=" << z;
    return {0, 0, 0};
}

// Runs whole frames of bullets and bombs until `done` or `seconds` have passed; the simulated time.
template <class Done> float runFrames(float seconds, Done done) {
    float t = 0;
    while (t < seconds && !done()) {
        updateBullets(FRAME);
        updateBombs(FRAME);
        t += FRAME;
    }
    return t;
}

inline int countColour(Color c) {
    int n = 0;
    for (const Particle &p : particles)
        if (p.color.r == c.r && p.color.g == c.g && p.color.b == c.b) n++;
    return n;
}

}  // namespace combattest
