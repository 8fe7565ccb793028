// The pass after every flight step: collisions, the obstacle distance and the course objectives.
// The world's collections it tests are built by the world and city modules.
#pragma once

//
// collisions.cpp
//
// Called at the end of every flight step. The obstacle and objective tests are not written yet:
// until they are, the pass does nothing.
void afterMove(float dt, float t);
// Distance from the aircraft to the nearest solid surface, m; 1e9 means no obstacle is known
// (the obstacle collections are not tested yet).
float nearestObstacle();
