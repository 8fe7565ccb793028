// One frame of the 3-D scene: the sun's shadow map, the scene in its fixed order and the
// post-processing chain. Shaders and materials are render/shaders; the world is world/.
#pragma once

#include "raylib.h"

//
// frame.cpp
//
void shadowPass(float time, bool outsideFlight);
void render3D(float time, bool outsideFlight);
void drawScene(float time, bool outsideFlight, Color clear);   // straight or through the post chain
