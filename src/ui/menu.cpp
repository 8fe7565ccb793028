#include "ui/menu.h"

// Drawn once the screen is built; until then the layer is empty.
void drawMenu() {}
