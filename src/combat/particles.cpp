/*
 * Turns one burst call into single particles with random speed, direction, lifetime and size
 * scaled from the given values, until the count or the room in the list runs out.
 */
#include "combat/particles.h"

#include <cmath>

std::vector<Particle> particles;

static float draw01() { return GetRandomValue(0, 1000000) / 1000000.0f; }

void spawnParticles(Vector3 pos, int count, Color color, float size, bool additive, float speed, float rise,
                    float gravity, float life) {
    for (int k = 0; k < count && particles.size() < MAX_PARTICLES; k++) {
        float s = (draw01() + 0.3f) * speed;
        Vector3 d;
        d.z = draw01() - 0.5f;
        d.y = draw01() - 0.5f;
        d.x = draw01() - 0.5f;
        float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = l > 1e-9f ? Vector3{d.x / l, d.y / l, d.z / l} : Vector3{0, 0, 0};
        Particle p;
        p.vel = {d.x * s, d.y * s, d.z * s};
        p.vel.y += draw01() * rise;
        p.life = (0.6f + 0.4f * draw01()) * life;
        // Keeps the full argument while life starts at 60 to 100 % of it, so particles begin at
        // different points of the fade.
        p.maxLife = life;
        p.size = (0.7f + 0.6f * draw01()) * size;
        p.pos = pos;
        p.gravity = gravity;
        p.color = color;
        p.additive = additive;
        particles.push_back(p);
    }
}
