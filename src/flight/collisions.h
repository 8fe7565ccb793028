// The pass after every flight step: collisions with the valley's obstacles, user objects and the city,
// the obstacle distance, the ring course, arches, gates, balloons, the flight's peak height and the
// course clock. The world, city and user-model modules build what it tests; crash is flight/ground.
#pragma once

#include "raylib.h"

inline constexpr int OB_REASON_COUNT = 7;
inline constexpr float PLANE_RADIUS = 2;           // m, collision radius of an aircraft
inline constexpr float DRONE_RADIUS = 0.8f;        // m, collision radius of the drone
inline constexpr float RING_PASS_RADIUS = 19.5f;   // m, a ring counts when crossed this close to its centre
inline constexpr float BALLOON_POP_RANGE = 10.5f;  // m
inline constexpr float TALL_BOX = 14;              // m, city boxes at least this tall count as obstacles

//
// collisions.cpp
//
// Crash reasons by capsule kind: turbine, mast, guy wire, power line, rock arch, building, Ferris wheel.
extern const char *const OB_REASON[OB_REASON_COUNT];

// Called at the end of every flight step of dt seconds at clock time t; nothing once crashed.
void afterMove(float dt, float t);
// Distance from P.pos to the nearest solid surface, m (negative inside one); 1e9 when nothing is near.
float nearestObstacle();
// Arches and gates not yet flown through (the player reset).
void resetObjectives();

// Where the segment a-b crosses the plane through c with unit normal n: true with h = the crossing
// point relative to c. A segment lying in the plane never crosses.
bool crossPlane(Vector3 a, Vector3 b, Vector3 c, Vector3 n, Vector3 &h);
