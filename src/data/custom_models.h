// The catalogue of user models in models/planes and models/objects.
// Import and baking are data/model_import; drawing is the renderer's.
#pragma once

#include <string>

//
// custom_models.cpp
//
void loadCustomModels();
std::string userPlaneFile(int index);   // file name of user plane `index`, "" when there is none
