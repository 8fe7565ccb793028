#include "ui/settings_screen.h"

// Drawn once the screen is built; until then the layer is empty.
void drawSettings() {}
