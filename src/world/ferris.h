// The Ferris wheel of the east-bank park: its record, its two meshes, its stand and plaza, and
// drawing it turned for a running time. Flight tests read `ferris` and the capsules of its stand.
#pragma once

#include "raylib.h"
#include "world/city.h"

//
// ferris.cpp
//
extern Ferris ferris;   // radius 0 until the city is built
extern Mesh wheelMesh;  // two rims and the spokes, hub at the origin, in the y-z plane
extern Mesh cabinMesh;  // one cabin hanging below the origin, tinted when drawn

// The wheel's stand (legs and axle, with their capsules), its plaza, `ferris` and the two meshes.
void buildFerris();
// The wheel turned by 0.12 t rad about x, and its 16 upright cabins.
void drawFerris(float t);
