// Own vector, rotation, noise and random-number helpers shared by every module, and the
// coordinate conventions (y up, bodies look along -Z). raymath supplies the matrix and quaternion basics.
#pragma once

#include <cstdint>

#include "raylib.h"

// Conventions: metres, seconds, radians; world y is up. A body looks along its -Z axis with +Y up
// and +X right. Orientations are unit quaternions (x, y, z, w) in Vector4; a body-frame increment
// dq is applied on the right: q = normalize(q * dq).

// Euler angles of an orientation, rad. The rotation is Qy(yaw) * Qx(pitch) * Qz(roll).
struct EulerYXZ {
    float x;  // pitch, positive raises the nose
    float y;  // yaw, positive turns the nose towards -X (left)
    float z;  // roll, positive lifts the right wing
};

// Mulberry32: the seeded generator every world-building step draws from. Copies share nothing;
// two copies with the same state give the same sequence.
struct Rng {
    uint32_t state = 0;
    // Next value in [0, 1]; 1.0 itself is possible (the float rounding of values near 1).
    float operator()();
};

struct AircraftDef;

float len(Vector3 v);
Vector3 norm(Vector3 v);  // (0, 0, 0) when |v| <= 1e-9
Vector4 quatFromEuler(EulerYXZ e);
EulerYXZ eulerFromQuat(Vector4 q);
// Scale by s, then rotate by q, then translate by t.
Matrix TRS(Vector3 t, Vector4 q, Vector3 s);
// 2-D value noise in [0, 1), identical on every machine. Defined inline below: the terrain's
// noise sums call it a few million times while the world is built.
inline float vnoise(float x, float z);
// Squared distance from p to the segment a-b.
float segDist2(Vector3 p, Vector3 a, Vector3 b);
// 1 farther than `feather` inside the rectangle, 0 on and beyond its edge, smooth in between.
float rectMask(float x, float z, float minX, float maxX, float minZ, float maxZ, float feather);
// The current aircraft's row: DEFS[clamp(P.type, 0, DEFS.size() - 1)]. Defined by the aircraft catalogue.
const AircraftDef &D();

namespace vnoise_detail {
inline int floorInt(float v) {  // std::floor is a library call without SSE4.1
    // Held to ±2^30 first (NaN to the low end), so no coordinate reaches an undefined cast.
    v = v > -1073741824.0f ? v : -1073741824.0f;
    v = v < 1073741824.0f ? v : 1073741824.0f;
    int i = (int)v;
    return v < (float)i ? i - 1 : i;
}
inline float corner(uint32_t a) {
    uint32_t h = (a ^ (a >> 13)) * 0x4BF19F61u;
    h ^= h >> 16;
    return (float)h * (1.0f / 4294967296.0f);
}
}  // namespace vnoise_detail

inline float vnoise(float x, float z) {
    using namespace vnoise_detail;
    const int ix = floorInt(x), iz = floorInt(z);
    const float fx = x - (float)ix, fz = z - (float)iz;
    const float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
    const uint32_t a = (uint32_t)ix * 0x165667B1u + (uint32_t)iz * 0x27D4EB2Fu;
    const float v00 = corner(a), v10 = corner(a + 0x165667B1u);
    const float v01 = corner(a + 0x27D4EB2Fu), v11 = corner(a + 0x3E2B52E0u);
    return v00 + (v10 - v00) * sx + (v01 - v00) * sz + (v00 - v10 - v01 + v11) * sx * sz;
}
