// The ring course and the balloons: their places, directions, colours and meshes. Passing rings,
// hitting balloons and bobbing them are the flight, combat and driver code's.
#pragma once

#include <vector>

#include "raylib.h"

struct Ring {
    Vector3 pos;  // ring centre, m
    Vector3 dir;  // unit course direction through the ring; (0, 0, 0) where it is undefined
    Vector4 rot;  // quaternion turning +z onto dir
};

struct Balloon {
    Vector3 pos;      // home position, m
    Vector3 current;  // bobbing position, m
    Color color;
    float phase;  // rad
    bool alive;
};

inline constexpr int RING_COUNT = 10, BALLOON_COUNT = 16;

//
// course.cpp
//
extern std::vector<Ring> rings;  // in course order
extern std::vector<Balloon> balloons;
extern Mesh ringMesh;        // torus of radius 20 in the local x-y plane
extern Mesh ringFarMesh;     // the same torus with fewer segments, for rings afar
extern Mesh beamMesh;        // guide beam: vertical cylinder 3000 m tall from the origin
extern Mesh balloonMesh;     // envelope, string and tag, white (tinted when drawn)
extern Mesh balloonFarMesh;  // coarser envelope and the tag, for balloons afar

void buildRings();     // rings, ringMesh, ringFarMesh and beamMesh
void buildBalloons();  // balloons, balloonMesh and balloonFarMesh
