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
    std::vector<MeshBuilder> plain;  // per chunk, no uv: houses, roofs, roads, trees, details
    // Per chunk, plain material, no uv: the shapes' simplified forms, drawn beyond the detail range
    // (`coarse`) and beyond the far range (`far`). Each form is built from the values its full
    // shape drew and covers the same ground, so it falls into the same draw cells; a street's forms
    // are longer pieces that stop at the cells' borders.
    std::vector<MeshBuilder> coarse;
    std::vector<MeshBuilder> far;
};

//
// city.cpp
//
extern CityBuild CB;
extern const CityRect RESERVED_LOTS[8];  // the landmark lots, kept free of streets, blocks and houses

MeshBuilder &texBuilder(float x, float z);         // facade builder of the chunk holding (x, z)
MeshBuilder &plainBuilder(float x, float z);       // plain builder of the chunk holding (x, z)
MeshBuilder &coarseBuilder(float x, float z);      // coarse forms builder of the chunk holding (x, z)
MeshBuilder &farBuilder(float x, float z);         // far forms builder of the chunk holding (x, z)
bool inReservedLot(float x, float z, float grow);  // inside a landmark lot grown by `grow` m (negative shrinks)
bool inParkZone(float x, float z);                 // one of the three parks kept free
Color hexColor(unsigned rgb);                      // 0xRRGGBB, opaque
int paletteIndex(float u, int n);                  // int(n u), kept below n when u is 1
// The forms of the shapes (world/city_shapes) into the coarse and far builders of their base's chunk.
// Facade blocks have none: ten triangles each, they are drawn whole at every distance, and their
// windows light up at night.
// A house: its walls up to half its roof under a flat roof (coarse), its roof alone, flat (far).
void addHouseForms(Vector3 base, float w, float d, float wallH, float roofH, Color wallColor, Color roofColor);
// A tree: its crown as a small pyramid (coarse), nothing beyond.
void addTreeForm(Vector3 pos, float s, Color crownColor);
