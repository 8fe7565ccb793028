// The valley's construction.
#include "world/world.h"

#include "world/terrain.h"

std::vector<Balloon> balloons;

// The height cache comes first: everything placed on the ground reads it. The meshes, objects
// and the city are added by the rest of the world build.
void buildWorld() { fillHeightCache(); }
