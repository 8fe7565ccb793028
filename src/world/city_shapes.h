// The city's building shapes: textured quads, flat-roofed blocks, gable roofs, houses and trees,
// each added to a caller's MeshBuilder. Where they stand and which builder they go to is the city build's.
#pragma once

#include "core/mesh_builder.h"
#include "raylib.h"

// The facade texture repeats every 12 m along a wall and every 12.8 m up it.
inline constexpr float FACADE_U_M = 12.0f;
inline constexpr float FACADE_V_M = 12.8f;
inline constexpr Vector2 FACADE_ROOF_UV = {0.01f, 0.01f};  // the plain spot of the texture every roof samples

//
// city_shapes.cpp
//
// Two triangles (p0, p1, p2) and (p0, p2, p3), all with the given normal, colour and uvs.
void texQuad(MeshBuilder &b, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal, Color color, Vector2 uv0,
             Vector2 uv1, Vector2 uv2, Vector2 uv3);
// A flat-roofed box w (x) by d (z) by h standing on base (the centre of its foot): textured walls
// and a roof whose uvs all sit on one plain spot of the texture.
void addBlock(MeshBuilder &b, Vector3 base, float w, float d, float h, Color wallColor, Color roofColor);
// A pitched roof of height h over the w by d rectangle centred at base.
void addGableRoof(MeshBuilder &b, Vector3 base, float w, float d, float h, bool ridgeAlongX, Color roofColor,
                  Color gableColor);
// Four flat-shaded walls of height wallH and a gable roof with gables in the wall colour.
void addHouse(MeshBuilder &b, Vector3 base, float w, float d, float wallH, float roofH, bool ridgeAlongX,
              Color wallColor, Color roofColor);
// addHouse's walls raised to h under a flat roof: 10 triangles.
void addHouseBlock(MeshBuilder &b, Vector3 base, float w, float d, float h, Color wallColor, Color roofColor);
// A flat w by d quad at base.y + h, facing up: 2 triangles.
void addFlatRoof(MeshBuilder &b, Vector3 base, float w, float d, float h, Color roofColor);
// addTree's crown as a three-sided pyramid without a bottom, no trunk: 3 triangles.
void addCrown(MeshBuilder &b, Vector3 pos, float s, Color crownColor);
// A trunk 0.45 s thick and 3.2 s tall and an icosahedron crown of radius 2.9 s at 4.6 s.
void addTree(MeshBuilder &b, Vector3 pos, float s, Color crownColor);
