// The valley's construction and its collections: terrain chunks, river, airfield, turbines,
// masts, power lines, arches, rings and balloons. The city is world/city; heights are world/terrain.
#pragma once

#include <vector>

#include "raylib.h"

struct Balloon {
    Vector3 pos;        // home position, m
    Vector3 current;    // bobbing position, m
    Color color;
    float phase;        // rad
    bool alive;
};

//
// world.cpp
//
extern std::vector<Balloon> balloons;

void buildWorld();
