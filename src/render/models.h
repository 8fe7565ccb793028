// The procedural aircraft models and the bomb mesh, built once at start-up.
// Drawing them is render/aircraft_draw.
#pragma once

//
// models.cpp
//
void buildModels();
