// Pedestrians of the city and the animated props (Ferris wheel, turbine rotors).
// Drawing is the renderer's.
#pragma once

//
// people.cpp
//
void updatePeople(float dt);
