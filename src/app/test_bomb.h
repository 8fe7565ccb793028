// The test mode's bombing run over the school yard: where the aircraft starts and what the script
// does each frame. Choosing the scenario, the log and the camera override are the test mode's.
#pragma once

inline constexpr float BOMB_RUN_HEIGHT = 100;      // m above the yard, aircraft
inline constexpr float BOMB_RUN_LEAD = 500;        // m before the yard along +z, aircraft
inline constexpr float BOMB_RUN_SPEED = 72;        // m/s towards -z
inline constexpr float BOMB_DRONE_HEIGHT = 40;     // m above the yard, the drone hovers over it
inline constexpr float BOMB_FIRST_DROP = 1.9f;     // s of simulation before the first release
inline constexpr float BOMB_DROP_INTERVAL = 0.3f;  // s between releases

//
// test_bomb.cpp
//
// After the flight has started: an aircraft 500 m short of the school yard at 100 m heading -z,
// or the drone at rest 40 m over it.
void placeBombRun();
// Once a frame on the flight screen, T the simulation clock: throttle and a short pull-up for
// aircraft, a release every 0.3 s from T > 1.9 while bombs remain.
void bombScript(float T);
