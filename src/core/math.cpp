/*
 * Implements the random generator, the rotation and matrix conversions and the distance helpers.
 * quatFromEuler and eulerFromQuat rely on the same axis order, so a change to one needs the
 * matching change in the other. Apart from the generator's state, nothing is kept between calls.
 */
#include "core/math.h"

#include <algorithm>
#include <cmath>

#include "raymath.h"

float Rng::operator()() {
    state += 0x6D2B79F5u;
    uint32_t t = state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    uint32_t r = t ^ (t >> 14);
    return (float)(r / 4294967296.0);
}

float len(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3 norm(Vector3 v) {
    float l = len(v);
    // Written as a negation so that a NaN length also yields the zero vector.
    if (!(l > 1e-9f)) return {0, 0, 0};
    return {v.x / l, v.y / l, v.z / l};
}

static Vector4 qmul(Vector4 a, Vector4 b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

static Vector4 qnormalize(Vector4 q) {
    float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (l == 0) return {0, 0, 0, 1};
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Vector4 quatFromEuler(EulerYXZ e) {
    Vector4 qy = {0, std::sin(e.y * 0.5f), 0, std::cos(e.y * 0.5f)};
    Vector4 qx = {std::sin(e.x * 0.5f), 0, 0, std::cos(e.x * 0.5f)};
    Vector4 qz = {0, 0, std::sin(e.z * 0.5f), std::cos(e.z * 0.5f)};
    return qnormalize(qmul(qmul(qy, qx), qz));
}

EulerYXZ eulerFromQuat(Vector4 q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // s is minus the sine of the pitch. Rounding can push it slightly past ±1, where asin would
    // return NaN, hence the early return and the clamp.
    const float s = 2 * (y * z - w * x);
    const float yawVertical = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    if (s < -1) return {1.5707964f, yawVertical, 0};
    EulerYXZ e;
    e.x = std::asin(-std::min(s, 1.0f));
    if (std::fabs(s) < 0.9999999f) {
        e.y = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        e.z = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        // With the nose straight up or down, yaw and roll turn about the same axis, so roll is set
        // to 0 and yaw carries both.
        e.y = yawVertical;
        e.z = 0;
    }
    return e;
}

Matrix TRS(Vector3 t, Vector4 q, Vector3 s) {
    Matrix scaled = MatrixMultiply(MatrixScale(s.x, s.y, s.z), QuaternionToMatrix(q));
    return MatrixMultiply(scaled, MatrixTranslate(t.x, t.y, t.z));
}

float segDist2(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
    float t = 0;
    // Clamped to the segment's ends; when a equals b, t stays 0 and the distance is to that point.
    if (dd > 0) t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y + (p.z - a.z) * d.z) / dd, 0.0f, 1.0f);
    const Vector3 e = {p.x - (a.x + t * d.x), p.y - (a.y + t * d.y), p.z - (a.z + t * d.z)};
    return e.x * e.x + e.y * e.y + e.z * e.z;
}

float rectMask(float x, float z, float minX, float maxX, float minZ, float maxZ, float feather) {
    const float m = std::max(std::max(minX - x, x - maxX), std::max(minZ - z, z - maxZ));
    // m is negative inside, so with feather 10 a point 5 inside gives u 0.5 and a mask of 0.5.
    // feather must be above 0, as it divides.
    float u = (m + feather) / feather;
    if (u < 0) return 1;
    u = std::min(u, 1.0f);
    return 1 - u * u * (3 - 2 * u);
}
