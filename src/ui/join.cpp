#include "ui/join.h"

// Drawn once the screen is built; until then the layer is empty.
void drawJoin() {}
