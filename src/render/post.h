// The post-processing chain: the scene, bright and blur targets remade with the window size, and
// the bright pass, blur and composite. The programs are render/shaders; the scene is render/frame.
#pragma once

#include "raylib.h"

//
// post.cpp
//
extern RenderTexture sceneRT;   // the 3-D scene: window width × height times the render scale
extern RenderTexture brightRT;  // half size, at least 1 × 1; the lowest quality puts its bright pass in blurB
extern RenderTexture blurA;     // quarter size; a side under 8 pixels gives 1
extern RenderTexture blurB;
extern RenderTexture gradedRT;  // the composite at the scene's size while that is below the window's
extern int postW, postH;        // scene size the four targets were made for, 0 until made
extern const Vector3 TINT[4];   // colour grade per time of day: morning, day, sunset, night

// rt's colour texture into (0, 0, w, h), flipped upright (render textures are stored upside down).
void blitRT(const RenderTexture &rt, float w, float h);
int halfSize(int v);                 // w/2, at least 1
int quarterSize(int v);              // w/4, and 1 under 8 pixels
int scaledSize(int v, float scale);  // v × scale rounded, at least 1
// Remakes the four targets when (w, h) differs from the size they were made for.
void ensurePostTargets(int w, int h);
// Radial blur of the composite: grows above 380 km/h, more with the afterburner; 0 off the flight screen.
float speedBlurAmount(bool flight);
// Bright pass and blur (when bloom is on) from sceneRT, then the composite into the current target;
// a scene smaller than the window is composited at its own size and that picture stretched over the window.
void postProcess(bool flight);
