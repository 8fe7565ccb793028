// One frame of the 3-D scene: the sun's shadow map, the scene in its fixed order, culling and
// the quality levels. Shaders and materials are render/shaders, the post chain render/post; the world is world/.
#pragma once

#include "raylib.h"

struct Chunk;

//
// frame.cpp
//
extern RenderTexture shadowRT;  // shadow map: a sampleable depth texture, shadowRes²; no colour (texture.id 0)
extern int shadowRes;           // size of shadowRT in texels, 0 until first made
extern bool shadowReady;        // the shadow framebuffer is complete
extern bool shadowMapped;       // the last shadow pass drew the map: the lit programs sample it
extern Matrix lightVP;          // light view × projection of the last shadow pass

inline constexpr float SHADOW_SPAN = 650;                   // m, width of the square the map covers
inline constexpr float SHADOW_NEAR = 5, SHADOW_FAR = 3000;  // m, light camera clip planes

void shadowPass(float time, bool outsideFlight);
void render3D(float time, bool outsideFlight);
// Straight to the window when bloom and post are off at full scale, else through the post chain
// with the scene drawn at the render scale.
void drawScene(float time, bool outsideFlight, Color clear);

// Shadow map size for a quality and the shadows setting; 0 means no shadow map.
int shadowMapSize(int quality, bool shadows);
// Whether frames at this quality and shadows setting draw the chunks' full grounds where a near
// copy exists (its shadow pass does, or it draws the full ground up close).
bool fullGroundDrawn(int quality, bool shadows);
// Whether this quality keeps the cells' full and coarse meshes on the GPU only while frames draw them.
bool cellCopiesParked(int quality);
// Brings the cells' full and coarse meshes a frame from cam draws to the GPU (by their distance,
// and with a shadow map the full ones in its square around shadowCentre), and parks those a margin
// away from being drawn, where the quality parks them (cellCopiesParked, parkCellCopies). The
// shadow pass calls both before it draws.
void fitCellCopies(bool mapped, Vector3 shadowCentre);
// Up vector of the light camera looking along -sunDir: z when the sun stands (nearly) overhead.
Vector3 lightUp(Vector3 sunDir);
// Centre of the shadow map snapped to the map's texel grid (SHADOW_SPAN / res metres).
Vector3 snapToTexels(Vector3 centre, int res);
// Half-angle of the culling cone, rad: half the horizontal field of view plus 8°, at most 80°.
float cullHalfAngle(float fovyDeg, float aspect);
// A chunk is drawn unless it lies beyond the fog or its bounding sphere is wholly outside the cone.
bool chunkVisible(const Chunk &c, Vector3 camPos, Vector3 viewDir, float halfAngle, float fogFar);
// A bounding sphere is drawn unless it lies beyond the fog or wholly outside the cone.
bool cellVisible(Vector3 centre, float radius, Vector3 camPos, Vector3 viewDir, float halfAngle, float fogFar);
// Horizontal distance from p to the chunk's 1500 m square, 0 above it.
float chunkDistance(const Chunk &c, Vector3 p);
// Which copy of a cell or of the ground a quality draws at a horizontal distance (m): 0 the full
// mesh, 1 the coarse copy, 2 the far one.
int copyAtDistance(float distance, int quality);
