// The camera: the menu turntable and the chase, cockpit and far flight views with free look,
// spring-back, ground clamp, shake and speed-dependent field of view. Mouse and touch drag are the input code's.
#pragma once

#include "raylib.h"

//
// camera.cpp
//
extern Camera3D cam;    // position, target, up, vertical field of view (degrees)
extern int camMode;     // 0 chase, 1 cockpit, 2 far
extern float camPitch;  // free-look offsets, rad (the input code limits pitch to ±1.2)
extern float camYaw;
extern Vector4 camQ;  // smoothed follow orientation

// Once a frame after the simulation; menuView on every screen but the flight.
void updateCamera(float dt, float t, bool menuView);
