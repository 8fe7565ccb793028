// Pedestrians of the city and the animated props (Ferris wheel, turbine rotors).
// Drawing is the renderer's.
#pragma once

//
// people.cpp
//
// The world build calls these two last, after the city: the crowd's meshes, then its placement.
void buildPeopleMeshes();
void spawnPeople();
void updatePeople(float dt);
