// One frame of the 3-D scene.
#include "render/frame.h"

// The shadow map, the scene and the post chain arrive with the valley's rendering.
void shadowPass(float, bool) {}

void render3D(float, bool) {}

void drawScene(float time, bool outsideFlight, Color) { render3D(time, outsideFlight); }
