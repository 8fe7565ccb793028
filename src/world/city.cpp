#include "world/city.h"

std::vector<std::vector<Vector2>> mapRoads;
