#include "ui/hud.h"

// Drawn once the screen is built; until then the layer is empty.
void drawHUD(float) {}
