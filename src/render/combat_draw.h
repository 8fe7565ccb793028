// Drawing of the combat lists in the 3-D scene: bombs in the air, craters and bullet tracers.
// The lists are combat/guns and combat/bombs; the frame (render/frame) decides when these run.
#pragma once

#include "raylib.h"

inline constexpr Color CRATER_COLOR = {28, 24, 20, 170};  // alpha while the crater is fresh
inline constexpr Color TRACER_TINT = {255, 215, 120, 255};
inline constexpr float CRATER_FADE_START = 80;  // s after the blast the crater starts to fade
inline constexpr float CRATER_FADE_TIME = 40;   // s the fade lasts

//
// combat_draw.cpp
//
// Alpha 0..170 of a crater of this age: 170 for 80 s, then a smooth fade over 40 s.
float craterAlpha(float age);
// Rotation taking the unit vector `from` onto the direction of v; identity when v is zero.
Vector4 alignTo(Vector3 from, Vector3 v);

void drawBombs();    // bombsAir: bombMesh along the velocity, the bomb's scale
void drawCraters();  // dark discs on the ground, fading out over their last 40 s
void drawBullets();  // tracerMesh along the velocity, glowing
