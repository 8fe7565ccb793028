// The HUD's minimap (top right): the painted valley picture with the runway, obstacles, objectives
// and the own aircraft on it. The picture is world/textures' mapTex; the collections are the world's.
#pragma once

#include <array>

#include "raylib.h"

inline constexpr float MAP_SIZE = 220;     // px, square
inline constexpr float MAP_WORLD = 12000;  // m of world x and z across the square
inline constexpr float MAP_RIGHT = 234;    // px from the map's left edge to the screen's right edge

//
// minimap.cpp
//
// Screen point of world (x, z) on a map whose top-left corner is at origin; north (-z) is up.
Vector2 mapPoint(Vector2 origin, float x, float z);
// A world box's ground footprint on the map, at least 3 px each way, centred on the box.
Rectangle mapFootprint(Vector2 origin, Vector3 boxMin, Vector3 boxMax);
// The own aircraft's arrow at p for a heading in degrees: tip, then the two base corners,
// counter-clockwise on screen.
std::array<Vector2, 3> headingArrow(Vector2 p, float headingDeg);
// The map at (W - 234, 14); heading in degrees.
void drawMinimap(float headingDeg);
