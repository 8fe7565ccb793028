// Drawing of bombs, craters and tracers.
#include "render/combat_draw.h"

#include <algorithm>
#include <cmath>

#include "combat/bombs.h"
#include "combat/guns.h"
#include "core/math.h"
#include "raymath.h"
#include "render/models.h"
#include "render/shaders.h"
#include "world/world.h"

// Draws the live bombs, craters and bullets through drawLit, reading the combat lists without
// changing them. Bombs and bullets are turned by alignTo from their mesh's own axis onto their
// velocity, while craters are flat discs whose alpha comes from craterAlpha.
static constexpr float CRATER_LIFT = 0.18f;  // m above the ground, clear of the terrain mesh

static float smoothstep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float craterAlpha(float age) {
    // At age 100 the fade is half done: (100 - 80) / 40 = 0.5, so alpha is 85.
    return CRATER_COLOR.a * (1 - smoothstep01((age - CRATER_FADE_START) / CRATER_FADE_TIME));
}

Vector4 alignTo(Vector3 from, Vector3 v) {
    const Vector3 to = norm(v);
    if (len(to) == 0) return {0, 0, 0, 1};
    // Here the cross product of the two directions nearly vanishes and gives no usable rotation
    // axis.
    if (Vector3DotProduct(from, to) < -0.9999f) {
        // Opposite directions: a half turn about any axis across `from`.
        const Vector3 other = std::fabs(from.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        return QuaternionFromAxisAngle(norm(Vector3CrossProduct(from, other)), PI);
    }
    return QuaternionFromVector3ToVector3(from, to);
}

void drawBombs() {
    for (const Bomb &b : bombsAir)
        drawLit(bombMesh, TRS(b.pos, alignTo({0, 0, -1}, b.vel), {b.scale, b.scale, b.scale}), WHITE, 0.3f, 0);
}

void drawCraters() {
    for (const Crater &c : craters) {
        const Color tint = {CRATER_COLOR.r, CRATER_COLOR.g, CRATER_COLOR.b, (unsigned char)craterAlpha(c.age)};
        // Scaled in the disc's own xy plane first, then laid flat; the order matters.
        const Matrix flat = MatrixMultiply(MatrixScale(c.radius, c.radius, 1), MatrixRotateX(-PI / 2));
        drawLit(discMesh, MatrixMultiply(flat, MatrixTranslate(c.pos.x, c.pos.y + CRATER_LIFT, c.pos.z)), tint, 0, 0);
    }
}

void drawBullets() {
    for (const Bullet &b : bullets)
        drawLit(tracerMesh, TRS(b.pos, alignTo({0, 0, 1}, b.vel), {1, 1, 1}), TRACER_TINT, 0, 1);
}
