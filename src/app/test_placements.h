// Where the test mode's obstacle and covered-market scenarios put the aircraft at start, and the
// keys the market run holds. Choosing the scenario and the rest of the script are the test mode's.
#pragma once

#include "raylib.h"

inline constexpr float APPROACH_DISTANCE = 350;  // m before the obstacle
inline constexpr float APPROACH_SPEED = 70;      // m/s
inline constexpr float APPROACH_MIN_AGL = 30;    // m, the start is raised to at least this above the ground

// The point an "obst" scenario flies at and the direction it comes from: '1' a radio mast,
// '2' a rock arch, anything else (or a missing mast or arch) a wind turbine. False when the
// valley has none of them.
bool obstacleTarget(char which, Vector3 &target, Vector3 &dir);
// After the flight has started: 350 m before the chosen obstacle, airborne at 70 m/s towards it.
void placeObstacleApproach(char which);
// After the flight has started: low before the covered market, heading +z into its hall.
void placeHall();
// Once a frame of the market run: the aircraft holds the throttle up, the drone flies forward.
void hallKeys();
