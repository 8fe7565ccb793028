// The particle bursts: the Particle record, the live list and the burst generator that sparks,
// dust, splashes, explosions and pops are made with. The driver moves them; rendering draws them.
#pragma once

#include <cstddef>
#include <vector>

#include "raylib.h"

struct Particle {
    Vector3 pos;    // m
    Vector3 vel;    // m/s
    float life;     // s left
    float maxLife;  // the burst's lifetime argument, s; life / maxLife fades the particle
    float size;     // billboard size, m
    float gravity;  // downward acceleration, m/s² (negative rises)
    Color color;    // alpha is replaced when drawing
    bool additive;  // glow (additive blending) instead of alpha blending
};

inline constexpr std::size_t MAX_PARTICLES = 6000;

//
// particles.cpp
//
extern std::vector<Particle> particles;  // at most MAX_PARTICLES, in no particular order

// Adds up to `count` particles at pos; a burst that meets MAX_PARTICLES is cut short.
void spawnParticles(Vector3 pos, int count, Color color, float size, bool additive, float speed, float rise,
                    float gravity, float life);
