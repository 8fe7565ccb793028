// The man-made and rock obstacles of the open valley: wind turbines, radio masts, power lines and
// rock arches, all drawn from one generator. Their drawing and collision tests are the renderer's and flight's.
#pragma once

#include <vector>

#include "raylib.h"

class MeshBuilder;

struct Turbine {
    Vector3 hub;  // rotor centre, m
    float yaw;    // rad, the rotor faces (sin yaw, 0, cos yaw)
    float phase;  // rad, start angle of the rotor
};

struct Arch {
    Vector3 pos;     // centre of the foot line on the ground, m
    Vector3 normal;  // unit horizontal normal of the arch plane
    float radius;    // m
    bool passed;     // flown through since the last player reset
};

inline constexpr int MAX_TURBINES = 12, MAX_MASTS = 6, MAX_POWER_LINES = 3, MAX_ARCHES = 5;
inline constexpr float ARCH_RADIUS = 46;  // m

//
// valley_objects.cpp
//
extern std::vector<Turbine> turbines;
extern std::vector<Vector3> masts;                    // top point of each radio mast, m
extern std::vector<std::vector<Vector3>> powerLines;  // foot of every pylon, line by line, m
extern std::vector<Arch> arches;
extern Mesh rotorMesh;  // three 32 m blades about the local z axis, the first along +y

// Turbines, masts, power lines and arches into b, their capsules into staticCaps.
void buildValleyObjects(MeshBuilder &b);
// The three-blade rotor, uploaded as rotorMesh.
void buildRotorMesh();
// Transform of rotorMesh for turbine tb at time t (s): the rotor spins 1.1 rad/s about its axis.
Matrix rotorMatrix(const Turbine &tb, float t);
