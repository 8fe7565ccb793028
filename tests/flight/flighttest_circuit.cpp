// Whole flights through the simulated keys of the test mode at a fixed sub-step: take-off,
// climb, a right-hand circuit and a landing on the runway for the three aircraft.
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
#include "flight/ground.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace {

constexpr float kDt = flightstate::SUB_STEP;
constexpr float kPi = 3.14159265f;

using flightstate::freshFlight;

float wrapPi(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// Heading of the velocity in the yaw convention: 0 towards -z, positive towards -x.
float course() { return std::atan2(-P.vel.x, -P.vel.z); }
float agl() { return P.pos.y - std::max(groundHeight(P.pos.x, P.pos.z), -1000.0f); }

// Holds keys so that the smoothed inputs follow the wanted stick, roll and throttle positions.
void press(float pitch, float roll, float throttle, bool brake = false) {
    autoKeys[KEY_S] = P.ctlPitch < pitch - 0.01f;
    autoKeys[KEY_W] = P.ctlPitch > pitch + 0.01f;
    autoKeys[KEY_D] = P.ctlRoll < roll - 0.01f;
    autoKeys[KEY_A] = P.ctlRoll > roll + 0.01f;
    autoKeys[KEY_R] = P.throttle < throttle - 0.01f;
    autoKeys[KEY_F] = P.throttle > throttle + 0.01f;
    autoKeys[KEY_B] = brake;
}

// Stick for a wanted vertical speed; roll for a wanted bank (positive left, as Euler roll).
float stickFor(float vs) { return std::clamp(0.06f * (vs - P.vel.y) - 0.3f * P.angVel.x, -0.7f, 0.7f); }
float rollFor(float bank) {
    float now = eulerFromQuat(P.rot).z;
    return std::clamp(-1.2f * (bank - now) + 0.25f * P.angVel.z, -1.0f, 1.0f);
}
// Bank that turns onto the line through x = lineX with heading `heading` (0 or pi). The gains
// scale with speed so that the course loop stays three times faster than the position loop.
float bankForLine(float lineX, float heading, float maxBank) {
    const float kCourse = 4;  // bank per radian of course error
    float V = std::max(len(P.vel), 20.0f);
    float kOff = kCourse * GRAVITY / (3 * V * V);
    float offRight = (P.pos.x - lineX) * std::cos(heading);  // distance right of the line
    float want = heading + std::clamp(kOff * offRight, -0.5f, 0.5f);
    return std::clamp(kCourse * wrapPi(want - course()), -maxBank, maxBank);
}
float throttleFor(float v) { return std::clamp(0.45f + 0.08f * (v - len(P.vel)), 0.0f, 1.0f); }

struct Circuit {
    int type;
    const char *name;
    float vRotate, vCircuit, vApproach, bank;
};

struct FlightLog {
    float takeoffRun = 0, liftoffSpeed = 0, touchdownZ = 0, touchdownX = 0, touchdownSink = 0;
    float maxAgl = 0, stopZ = 0;
    float downwindAltErr = 0;  // largest height error on the downwind leg, m
    bool lifted = false, touched = false, stopped = false;
};

FlightLog flyCircuit(const Circuit &c) {
    freshFlight(c.type);
    const AircraftDef &d = D();
    // The final turn ends 400 m before the glide path starts, south of Сулайман-Тоо.
    const float cruiseY = 12 + 70, glide = std::tan(4 * kPi / 180), aimZ = 550;
    const float radius = c.vCircuit * c.vCircuit / (GRAVITY * std::tan(c.bank));
    const float downwindX = 2 * radius, turnBackZ = aimZ + (cruiseY - 12) / glide + 400;
    enum { TAKEOFF, CLIMB, TURN_OUT, DOWNWIND, TURN_IN, FINAL, ROLLOUT } phase = TAKEOFF;
    FlightLog log;
    const float startZ = P.pos.z;
    float t = 0;
    for (int i = 0; i < 240 * 400 && !P.crashed; i++, t += kDt) {
        float V = len(P.vel);
        switch (phase) {
            case TAKEOFF:
                press(V > c.vRotate ? 1.0f : 0.0f, 0, 1);
                if (!P.onGround) {
                    log.lifted = true;
                    log.takeoffRun = startZ - P.pos.z;
                    log.liftoffSpeed = V;
                    phase = CLIMB;
                }
                break;
            case CLIMB:
            case DOWNWIND: {
                float vs = std::clamp(0.25f * (cruiseY - P.pos.y), -4.0f, 6.0f);
                float thr = P.pos.y < cruiseY - 15 && phase == CLIMB ? 1.0f : throttleFor(c.vCircuit);
                float bank = phase == CLIMB ? bankForLine(0, 0, c.bank) : bankForLine(downwindX, kPi, c.bank);
                press(stickFor(vs), rollFor(bank), thr);
                if (phase == CLIMB && P.pos.z < -1200 && P.pos.y > cruiseY - 10) phase = TURN_OUT;
                if (phase == DOWNWIND) {
                    log.downwindAltErr = std::max(log.downwindAltErr, std::fabs(P.pos.y - cruiseY));
                    if (P.pos.z > turnBackZ) phase = TURN_IN;
                }
                break;
            }
            case TURN_OUT:
            case TURN_IN: {
                float vs = std::clamp(0.25f * (cruiseY - P.pos.y), -4.0f, 4.0f);
                press(stickFor(vs), rollFor(-c.bank), throttleFor(c.vCircuit));
                float target = phase == TURN_OUT ? kPi : 0;
                if (std::fabs(wrapPi(course() - target)) < 0.1f) phase = phase == TURN_OUT ? DOWNWIND : FINAL;
                break;
            }
            case FINAL: {
                float wheels = agl() - d.gearH;
                float pathY = 12 + d.gearH + std::max(P.pos.z - aimZ, 0.0f) * glide;
                float vs = std::min(pathY, cruiseY) < P.pos.y - 1 ? -V * glide : 0;
                vs += std::clamp(0.3f * (std::min(pathY, cruiseY) - P.pos.y), -3.0f, 3.0f);
                float thr = throttleFor(c.vApproach);
                if (wheels < 8) vs = -1.2f;
                if (wheels < 2) thr = 0;
                press(stickFor(vs), rollFor(bankForLine(0, 0, c.bank)), thr);
                if (P.onGround) {
                    log.touched = true;
                    log.touchdownZ = P.pos.z;
                    log.touchdownX = P.pos.x;
                    phase = ROLLOUT;
                }
                break;
            }
            case ROLLOUT:
                press(0, 0, 0, true);
                if (V < 0.3f) {
                    log.stopped = true;
                    log.stopZ = P.pos.z;
                    i = 1 << 30;
                }
                break;
        }
        if (!P.onGround) {
            P.peakAgl = std::max(P.peakAgl, agl());
            log.maxAgl = std::max(log.maxAgl, agl());
        }
        float vyBefore = P.vel.y;
        step(kDt, t);
        if (phase == FINAL && P.onGround) log.touchdownSink = -vyBefore;
    }
    return log;
}

TEST(FlightTest, CircuitsTakeOffAndLandOnTheRunway) {
    const Circuit circuits[] = {
        {0, "Стриж", 24, 45, 36, 0.5f},
        {1, "Беркут", 32, 60, 50, 0.6f},
        {2, "Сокол", 45, 80, 72, 0.8f},
    };
    for (const Circuit &c : circuits) {
        FlightLog log = flyCircuit(c);
        SCOPED_TRACE(c.name);
        std::printf("%s: take-off run %.0f m, lift-off %.1f m/s; touchdown at z=%.0f x=%.1f "
                    "sink %.1f m/s, stopped at z=%.0f, score %d\n",
                    c.name, log.takeoffRun, log.liftoffSpeed, log.touchdownZ, log.touchdownX, log.touchdownSink,
                    log.stopZ, P.score);
        EXPECT_FALSE(P.crashed) << msgText;
        ASSERT_TRUE(log.lifted);
        EXPECT_LT(log.takeoffRun, 630 + 705) << "lifted off before the end of the runway";
        EXPECT_GT(log.maxAgl, 60);
        EXPECT_LT(log.downwindAltErr, 5) << "levelled off at the circuit height";
        ASSERT_TRUE(log.touched);
        EXPECT_TRUE(onRunway(log.touchdownX, log.touchdownZ));
        ASSERT_TRUE(log.stopped);
        EXPECT_TRUE(onRunway(P.pos.x, P.pos.z));
        EXPECT_EQ(P.score, 500) << "a scored landing on the runway";
    }
}

}  // namespace
