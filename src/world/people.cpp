// Pedestrians of the city.
#include "world/people.h"

// The walkers arrive with the city's people.
void buildPeopleMeshes() {}
void spawnPeople() {}
void updatePeople(float) {}
