#include "ui/osk.h"

// Drawn once the screen is built; until then the layer is empty.
void drawOsk() {}
