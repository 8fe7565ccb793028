// Drawing of the pedestrians in the 3-D scene: walking figures with swinging legs, lying figures.
// The crowd and its meshes are world/people; the frame (render/frame) decides when this runs.
#pragma once

#include "raylib.h"

struct Person;

inline constexpr float PEOPLE_DRAW_RANGE = 900;  // m from the camera
inline constexpr float PEOPLE_BEHIND = 3;        // m behind the camera plane a figure is still drawn
inline constexpr float PERSON_SPECULAR = 0.05f;
// m: beyond, a walker's feet would swing through about a pixel of a 1080-line screen (0.39 m at
// 400 m under a 60 degree view), and the figure is drawn in one mesh with its legs hanging straight.
inline constexpr float PEOPLE_STRIDE_RANGE = 400;

//
// people_draw.cpp
//
// True when the figure is within range (m) and no more than PEOPLE_BEHIND outside the cone of
// halfAngle (rad) about viewDir, a unit vector; at the default a half-space, all not behind the camera.
bool personInView(const Person &p, Vector3 camPos, Vector3 viewDir, float range = PEOPLE_DRAW_RANGE,
                  float halfAngle = PI / 2);
// Lying: knocked down (downTime > 0) or flying after a blast.
bool personLying(const Person &p);
// The whole figure: lying turn and lift, size, heading, position and the walking bob.
Matrix personMatrix(const Person &p);
// One leg (side -1 left, +1 right) in the figure frame: swing about x, hung from its hip.
Matrix legMatrix(const Person &p, float side);
// True when the figure is drawn with its legs' own swing or spread: lying, or within the stride range.
bool personStriding(const Person &p, Vector3 camPos);
// Every person in view within range (m) and the view cone with the lit material: body and two
// legs, or far off the one-mesh figure.
void drawPeople(Vector3 camPos, Vector3 viewDir, float range = PEOPLE_DRAW_RANGE, float halfAngle = PI / 2);
