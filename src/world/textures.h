// The ground colour of the valley and the textures painted at start-up: glow sprite, river depth
// map, runway surface and minimap. Reads the terrain and the city's roads; binding is the renderer's.
#pragma once

#include "raylib.h"

extern Texture2D glowTex;    // 64 x 64 white sprite, alpha falling off from the centre
extern Texture2D depthTex;   // 481 x 481 river depth, one pixel per height-cache sample
extern Texture2D runwayTex;  // 256 x 2048 asphalt and markings, u across, v along the runway
extern Texture2D mapTex;     // 220 x 220 minimap of the whole valley

// Ground colour for height h (m) and slope (rise over run) at (x, z); alpha is always 255.
Color terrainColor(float h, float slope, float x, float z);

// The four pictures on the processor, RGBA 8-bit; the caller unloads them. The runway needs the
// window (its numbers use the default font), the others do not.
Image glowImage();
Image depthImage();
Image runwayImage();
Image mapImage();

// Uploads the four textures; needs the window, the filled height cache and the city's roads.
void buildTextures();
