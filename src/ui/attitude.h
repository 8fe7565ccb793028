// The HUD's attitude indicator: sky and ground disc, pitch ladder, horizon, aircraft symbol and
// bezel. The attitude angles come from the caller (ui/hud derives them from the player).
#pragma once

#include <vector>

#include "raylib.h"

inline constexpr float ATTITUDE_PX_PER_DEG = 2.2f;  // horizon shift per degree of pitch

//
// attitude.cpp
//
// The part of the disc (centre c, radius r) below the horizon, counter-clockwise on screen;
// empty when the disc shows only sky. Pitch and roll in degrees (+ nose up, + right wing up).
std::vector<Vector2> attitudeGround(Vector2 c, float r, float pitchDeg, float rollDeg);
void drawAttitude(float cx, float cy, float r, float pitchDeg, float rollDeg);
