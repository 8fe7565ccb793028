// The in-flight part of the driver: flight keys and their messages, the pause, a flight frame with
// its guns and vapour trails, the in-flight menu and the connecting overlay; input comes as a record.
#pragma once

#include "flight/controls.h"

// What the player did this frame, as the flight keys see it.
struct FlightInput {
    bool back = false;                // Esc, the back key or the pad's Start pressed; B too while paused
    bool pressed[ACTION_COUNT] = {};  // each action's key pressed (keyPressed)
    float wheel = 0;                  // mouse wheel steps, + away from the player
};

//
// flight_driver.cpp
//
extern bool paused;        // flight paused, in-flight menu shown
extern bool showScores;    // player table shown while `scores` is held
extern bool lookDragging;  // camera dragged by mouse or touch this frame
extern float fireTimer;    // s until the next gun salvo
extern float flashT;       // s left of the muzzle flash

void resetFlightDriver();                // unpaused, no salvo pending, no flash, nothing held
FlightInput readFlightInput();           // this frame's keys, touch buttons and wheel
void flightKeys(const FlightInput &in);  // Esc, the global actions, wheel, scores and mouse look
// One flight frame: the network exchange, then (unless a solo game is paused) the clock `t`,
// four sub-steps, guns, bullets, bombs, people, remote players and vapour trails.
void simulateFlight(float dt, float &t, double now);
void connectingFrame(bool back, double now);  // screen 2: cancel, or the handshake
void drawPauseMenu();
void drawConnecting(double now);
