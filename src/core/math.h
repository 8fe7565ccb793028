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
// 2-D value noise in [0, 1), identical on every machine.
float vnoise(float x, float z);
// Squared distance from p to the segment a-b.
float segDist2(Vector3 p, Vector3 a, Vector3 b);
// 1 farther than `feather` inside the rectangle, 0 on and beyond its edge, smooth in between.
float rectMask(float x, float z, float minX, float maxX, float minZ, float maxZ, float feather);
// The current aircraft's row: DEFS[clamp(P.type, 0, DEFS.size() - 1)]. Defined by the aircraft catalogue.
const AircraftDef &D();
