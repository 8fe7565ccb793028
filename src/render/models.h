// The four built-in aircraft models with the anchors of their moving and glowing parts, and the
// bomb mesh, built once at start-up. Drawing them is render/aircraft_draw.
#pragma once

#include "raylib.h"

// One built-in aircraft in its body frame: metres, x right, y up, nose towards -z, origin at the
// point the flight model positions. Meshes are uploaded once and live until the program ends.
struct PlaneModel {
    Mesh body = {};                                     // opaque airframe
    Mesh glass = {};                                    // canopy and windows (hidden in the cockpit view)
    Mesh gear = {};                                     // landing gear (drawn while the gear is down)
    Mesh prop = {};                                     // propeller blades, or for the drone one rotor
    Mesh flame = {};                                    // outer exhaust flame cone, z 0..4 (jet only)
    Mesh flameCore = {};                                // inner exhaust flame cone, z 0..2 (jet only)
    bool hasProp = false;                               // a nose propeller exists
    bool hasFlame = false;                              // a jet exhaust flame exists
    Vector3 propPos = {};                               // propeller hub, m
    Vector3 flamePos = {};                              // nozzle exit where the flame cones start, m
    float propRadius = 1.6f;                            // blade length and radius of the spinning disc, m
    Vector3 navLeft = {}, navRight = {}, navTail = {};  // red, green and white lights, m
    float navScale = 1.0f;                              // size factor of the navigation lights
    int rotorCount = 0;                                 // drone: 4
    Vector3 rotorPos[4] = {};                           // rotor hubs, m
    int bombCount = 0;                                  // bomb hardpoints
    Vector3 bombPos[6] = {};                            // hardpoint positions, m
    float bombScale = 1.0f;                             // scale of bombMesh on this aircraft
};

//
// models.cpp
//
extern PlaneModel models[4];  // 0 trainer, 1 propeller fighter, 2 jet fighter, 3 drone
extern Mesh bombMesh;         // nose towards -z, about 1.4 m long at scale 1

// Builds and uploads models[0..3] and bombMesh; needs a GL context.
void buildModels();
