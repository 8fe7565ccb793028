// Bombs: release, fall, explosions and the craters they leave.
// Drawing is the renderer's (render/combat_draw); the bomb count on board is the player's (flight/dynamics).
#pragma once

#include <vector>

#include "raylib.h"

// One bomb in the air.
struct Bomb {
    Vector3 pos;  // m
    Vector3 vel;  // m/s
    float life;   // s left before it is dropped from the list unexploded; 60 at release
    bool own;     // released by the own aircraft: balloon points and the crash message
    float scale;  // size of bombMesh when drawn
};

// A scorch mark left by a ground explosion.
struct Crater {
    Vector3 pos;   // (x, groundHeight, z) of the blast, m
    float age;     // s since the blast
    float radius;  // 5.5 .. 7.5 m
};

inline constexpr float BOMB_LIFE = 60;  // s a bomb may fall
inline constexpr int MAX_CRATERS = 40;
inline constexpr float CRATER_LIFE = 120;   // s
inline constexpr float BLAST_CRASH_R = 14;  // m, the own aircraft is destroyed this close to a blast

//
// bombs.cpp
//
extern std::vector<Bomb> bombsAir;   // in no particular order
extern std::vector<Crater> craters;  // oldest first, at most MAX_CRATERS

// Releases one own bomb from the next hardpoint (the last one first).
void dropBomb();
// World point from which bomb `index` of an aircraft of DEFS index `type` leaves.
Vector3 bombDropPoint(int type, int index, Vector3 pos, Vector4 rot);
// Moves every bomb, explodes those that hit something, then ages the craters.
void updateBombs(float dt);
// Fire, smoke and a crater on land, a water column in the river; sound, shake, balloons, own aircraft.
void explodeBomb(Vector3 at, bool own);
// Volume factor (before S.volume) of a blast heard from `distance` metres.
float blastVolume(float distance);
