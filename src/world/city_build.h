// Working state of one city build shared by its steps: the seeded generator, the per-chunk mesh
// builders and the reserved lots. The finished collections are world/city's; shapes are world/city_shapes.
#pragma once

#include <vector>

#include "core/math.h"
#include "core/mesh_builder.h"

// Axis-aligned ground rectangle, m.
struct CityRect {
    float x0, x1, z0, z1;
};

struct CityBuild {
    Rng rng;                         // seeded 2024: every random choice of the city, in build order
    std::vector<MeshBuilder> tex;    // per chunk: facades (apartment blocks, landmarks)
    std::vector<MeshBuilder> plain;  // per chunk: houses, roofs, roads, trees, details
};

//
// city.cpp
//
extern CityBuild CB;
extern const CityRect RESERVED_LOTS[8];  // the landmark lots, kept free of streets, blocks and houses

MeshBuilder &texBuilder(float x, float z);         // facade builder of the chunk holding (x, z)
MeshBuilder &plainBuilder(float x, float z);       // plain builder of the chunk holding (x, z)
bool inReservedLot(float x, float z, float grow);  // inside a landmark lot grown by `grow` m (negative shrinks)
bool inParkZone(float x, float z);                 // one of the three parks kept free
Color hexColor(unsigned rgb);                      // 0xRRGGBB, opaque
int paletteIndex(float u, int n);                  // int(n u), kept below n when u is 1
