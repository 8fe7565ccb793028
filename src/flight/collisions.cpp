#include "flight/collisions.h"

void afterMove(float, float) {}

float nearestObstacle() { return 1e9f; }
