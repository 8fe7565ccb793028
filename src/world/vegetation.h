// The trees and boulders scattered over the valley, baked into three layer meshes per terrain
// chunk. The chunks themselves are the world build's; choosing how many layers to draw is the renderer's.
#pragma once

inline constexpr int VEG_LAYERS = 3;

//
// vegetation.cpp
//
// True where nothing may be scattered: the airfield, the city and 30 m either side of the river.
bool vegetationExcluded(float x, float z);
// Fills veg[0 .. layers - 1] of every terrain chunk from the four scatter passes, the others left
// empty; the chunks must exist. The plants of the layers left out are placed and dropped, so the
// layers filled are those of a build of all.
void buildVegetation(int layers = VEG_LAYERS);
