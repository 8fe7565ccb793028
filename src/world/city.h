// The city of the valley: its streets and landmarks, built once at start-up.
// Drawing is the renderer's; the minimap and the pedestrians read the road polylines.
#pragma once

#include <vector>

#include "raylib.h"

// Every road as built: a polyline of (x, z) points in metres.
extern std::vector<std::vector<Vector2>> mapRoads;
