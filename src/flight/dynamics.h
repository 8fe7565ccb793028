// The local player's aircraft P and its flight model: the fixed-wing and the drone step and the
// reset onto the runway. Ground contact and crashes are in flight/ground, the camera elsewhere.
#pragma once

#include "core/math.h"
#include "raylib.h"

struct AircraftDef;

struct PlayerState {
    int type = 0;             // index into DEFS; always read through D()
    Vector3 pos{};            // m
    Vector3 prevPos{};        // position at the start of the last sub-step, m
    Vector3 vel{};            // m/s
    Vector3 angVel{};         // body rates, rad/s: x pitch (+ nose up), y yaw (+ left), z roll (+ right wing up)
    Vector4 rot{0, 0, 0, 1};  // orientation quaternion
    float throttle = 0;       // 0..1; drone: displayed collective
    float aoa = 0;            // angle of attack, rad
    float gLoad = 1;          // smoothed load factor, g
    float ctlPitch = 0;       // smoothed pitch input −1..1 (+ nose up); drone: forward
    float ctlRoll = 0;        // smoothed roll input (+ right); drone: sideways
    float ctlYaw = 0;         // smoothed yaw input (+ right)
    float peakAgl = 0;        // greatest height above ground since the last scored landing, m
    float missionTime = 0;    // course clock, s
    float battery = 1;        // drone battery 0..1
    bool gearDown = true;     // gear (drone: skids) extended
    bool onGround = true;     // in ground contact after the last sub-step
    bool crashed = false;     // crashed, waiting for a restart
    bool stallWarn = false;
    bool afterburner = false;  // afterburner (jet) engaged this step
    bool clockOn = false;      // course clock running
    bool courseDone = false;   // all rings passed
    bool firing = false;       // guns firing this frame
    int ringIdx = 0;           // next ring of the course
    int score = 0;
    int balloonsHit = 0;
    int health = 100;
    int kills = 0, deaths = 0;  // network game tallies
    int bombs = 0;              // bombs left
    int bombsDropped = 0;       // bombs dropped so far
};

// The angles of attack the stick commands: full forward, centred and full back, rad.
struct AoaWindow {
    float aMin, aMax, trim;
};

inline constexpr float GRAVITY = 9.81f;

//
// dynamics.cpp
//
extern PlayerState P;

// One flight sub-step of dt seconds at clock time t (t drives the drone's gusts).
void step(float dt, float t);
// Puts the player on the runway with a fresh aircraft of selectedType(); `full` also clears
// score, kills and deaths.
void resetPlayer(bool full);

// Lift coefficient of a row at angle of attack alpha, with the soft stall.
float liftCoefficient(const AircraftDef &d, float alpha);
// Load factor (g) that holds the aircraft on its present climb at its present bank:
// cos(pitch) / cos(bank); negative beyond 90° of bank, where pulling would drop the nose.
float holdingLoad(EulerYXZ attitude);
// The stick's angle-of-attack window at speed V. Airborne with autotrim, the trim is the angle
// whose lift gives holdLoad g, at most 0.85 stallAoa; below the window it is the window's floor.
AoaWindow aoaWindow(const AircraftDef &d, float V, float holdLoad, bool airborne);
// Thrust acceleration at full throttle for forward speed w (afterburner applies abMult).
float fullThrust(const AircraftDef &d, float w, bool afterburner);
