// Bombs: release, fall, explosions and craters.
#include "combat/bombs.h"

// Release and flight of bombs arrive with the combat module.
void dropBomb() {}

void updateBombs(float) {}
