// The airfield around the runway: tower, hangars, apron, vehicles, signs and the runway lights.
// The runway surface is the renderer's runwayMesh; the obstacles go into the world's staticCaps.
#pragma once

#include <vector>

#include "raylib.h"

class MeshBuilder;

inline constexpr float FIELD_Y = 12;  // m, height of the airfield surface

//
// airfield.cpp
//
extern std::vector<Vector3> runwayLights;  // lamp positions, m
extern std::vector<Color> runwayLightCol;  // colour of the lamp at the same index

// Adds the airfield's buildings, vehicles and signs to b and their capsules to staticCaps.
void buildAirfield(MeshBuilder &b);
// Fills runwayLights and runwayLightCol; the apron floodlights come from buildAirfield.
void buildRunwayLights();
