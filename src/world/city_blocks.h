// The city's residential fabric: the superblocks between the streets with their panel blocks,
// ordinary blocks, houses and yard trees. Streets and landmarks are built by their own steps.
#pragma once

//
// city_blocks.cpp
//
// Visits the 18 x 21 superblocks band by band in z, west to east, drawing from the city generator.
void buildSuperblocks();
