// The catalogue of user models.
#include "data/custom_models.h"

// Scanning models/ arrives with user models; until then the catalogue is empty.
void loadCustomModels() {}

std::string userPlaneFile(int) { return ""; }
