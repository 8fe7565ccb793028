// The analytic height field of the valley (hills, river bed, airfield, city masks), its height
// cache H and the fast ground query. Meshes and objects built on the ground belong to the world build.
#pragma once

#include <vector>

// The playable square x, z in [-6000, 6000] m, sampled every 25 m.
inline constexpr int HEIGHT_GRID_N = 481;      // samples per side
inline constexpr float HEIGHT_GRID_STEP = 25;  // m between samples
inline constexpr float WORLD_HALF = 6000;      // m from the centre to the edge of the square

//
// terrain.cpp
//
// Height cache: sample (ix, iz) at x = -6000 + 25 ix, z = -6000 + 25 iz, index iz * 481 + ix.
// Zero until fillHeightCache runs (first step of the world build).
extern std::vector<float> H;
extern float schoolFloor[4];  // raised school-yard floor: xMin, xMax, zMin, zMax (m)
extern float schoolFloorY;    // its height, m; -1e9 while there is none

float riverX(float z);                         // x of the river centre line, m
float cityMask(float x, float z);              // 1 deep inside the city, 0 outside
float valleyBase(float x, float z);            // valley floor height, m (never below 3)
float kermeH(float x, float z);                // height added by Керме-Тоо, m
float sulaimanH(float x, float z);             // height added by Сулайман-Тоо, m
float rawHeightNoRiver(float x, float z);      // full terrain height without the river bed, m
float rawHeight(float x, float z);             // full terrain height, m
void fillHeightCache();                        // H from rawHeight at every node
float groundHeight(float x, float z);          // H interpolated on the mesh's triangles; rawHeight outside
float slopeAt(float x, float z);               // rise per metre of groundHeight
float walkHeight(float x, float z);            // ground, or the raised school floor
float cityWeight(float x, float z);            // city paving cover 0..1
float fieldWeight(float x, float z, float h);  // cultivated field cover 0..1 at terrain height h
int chunkOf(float x, float z);                 // 1500 m chunk index 0..63 (ix + 8 iz), clamped to the border
