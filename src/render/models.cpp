// The procedural aircraft models.
#include "render/models.h"

// The four aircraft are modelled with the aircraft drawing.
void buildModels() {}
