// raylib 5.5's raymath: scalar, vector, matrix and quaternion helpers, header-only.
// Owns only pure math on the raylib types of raylib.h; no state, no rendering.
// Conventions: angles in radians; Matrix is column-major with column vectors (m12..m14 translate);
// MatrixMultiply(left, right) applies left first, then right (the product right x left).
#ifndef RAYMATH_H
#define RAYMATH_H

#include <math.h>

#include "raylib.h"

// Supplies small inline functions for interpolation, geometry, transforms and rotations. Arguments
// and results mostly travel by value, and larger operations are built from smaller ones: rotations
// and cameras start from MatrixIdentity and the vector products, quaternion functions lean on the
// Vector4 ones, and matrix sums and products pass through flat 16-float arrays. Degenerate input
// is handled function by function: some guard a zero length, while others simply divide, so
// callers must know which they use. The operators at the end forward to the named functions and
// follow the same multiplication order.
#define RMAPI static inline

#ifndef EPSILON
// An including file may define its own EPSILON first. The value feeds FloatEquals, and through it
// all the Equals functions and the == operators, so changing it shifts every approximate
// comparison in that translation unit.
#define EPSILON 0.000001f
#endif

// The arrays are wrapped in structs because a function cannot return a bare array by value.
typedef struct float3 { float v[3]; } float3;
typedef struct float16 { float v[16]; } float16;

// The pointer refers to a temporary struct that dies at the end of the full expression. Pass the
// macro directly as a call argument; a pointer stored for a later statement would dangle.
#define MatrixToFloat(mat) (MatrixToFloatV(mat).v)
#define Vector3ToFloat(vec) (Vector3ToFloatV(vec).v)

//----------------------------------------------------------------------------------
// Scalars
//----------------------------------------------------------------------------------
RMAPI float Clamp(float value, float min, float max)
{
    // The lower bound is applied first and the upper bound last, so if min exceeds max the result
    // is max. A NaN fails both comparisons and passes through unchanged.
    float result = (value < min) ? min : value;
    return (result > max) ? max : result;
}

// The amount is not clamped, so values outside 0..1 extrapolate. With amount 1 the result can
// differ from end by a rounding error, because end is rebuilt from the difference.
RMAPI float Lerp(float start, float end, float amount) { return start + amount * (end - start); }

// Inverse of Lerp: 15 in the range 10..20 gives 0.5. The result is not limited to 0..1, and equal
// start and end divide by zero.
RMAPI float Normalize(float value, float start, float end) { return (value - start) / (end - start); }

RMAPI float Remap(float value, float inputStart, float inputEnd, float outputStart, float outputEnd)
{
    // Normalises against the input range, then stretches to the output range: 5 from 0..10 into
    // 100..200 is 0.5 * 100 + 100 = 150. A reversed output range works, while an empty input range
    // divides by zero.
    return (value - inputStart) / (inputEnd - inputStart) * (outputEnd - outputStart) + outputStart;
}

RMAPI float Wrap(float value, float min, float max)
{
    // Subtracts whole periods, and floorf makes this work below min as well. In 0..360, 370 loses
    // one period and gives 10, while -10 has floor -1 and gains one, giving 350. The value max
    // itself maps to min, and min must differ from max.
    return value - (max - min) * floorf((value - min) / (max - min));
}

// Relative tolerance for large magnitudes, absolute EPSILON near zero.
RMAPI int FloatEquals(float x, float y)
{
    // At magnitude 1000 the allowed difference is about 0.001, while below 1 it stays at EPSILON.
    // A NaN on either side makes the comparison false, so NaN does not even equal itself.
    return fabsf(x - y) <= EPSILON * fmaxf(1.0f, fmaxf(fabsf(x), fabsf(y)));
}

//----------------------------------------------------------------------------------
// Vector2
//----------------------------------------------------------------------------------
RMAPI Vector2 Vector2Zero(void) { return Vector2{ 0.0f, 0.0f }; }
RMAPI Vector2 Vector2One(void) { return Vector2{ 1.0f, 1.0f }; }
RMAPI Vector2 Vector2Add(Vector2 a, Vector2 b) { return Vector2{ a.x + b.x, a.y + b.y }; }
RMAPI Vector2 Vector2AddValue(Vector2 v, float add) { return Vector2{ v.x + add, v.y + add }; }
RMAPI Vector2 Vector2Subtract(Vector2 a, Vector2 b) { return Vector2{ a.x - b.x, a.y - b.y }; }
RMAPI Vector2 Vector2SubtractValue(Vector2 v, float sub) { return Vector2{ v.x - sub, v.y - sub }; }
RMAPI float Vector2Length(Vector2 v) { return sqrtf(v.x * v.x + v.y * v.y); }
// Skips the square root, which suits comparisons as long as the other side is squared too: (3, 4)
// gives 25 here and 5 from Vector2Length.
RMAPI float Vector2LengthSqr(Vector2 v) { return v.x * v.x + v.y * v.y; }
RMAPI float Vector2DotProduct(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

RMAPI float Vector2Distance(Vector2 a, Vector2 b)
{
    return sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

RMAPI float Vector2DistanceSqr(Vector2 a, Vector2 b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Signed angle from a to b, counter-clockwise positive.
RMAPI float Vector2Angle(Vector2 a, Vector2 b)
{
    // dot is |a||b|cos and det is |a||b|sin, so the lengths cancel inside atan2f and the inputs
    // need not be normalised. From (1, 0) to (0, 1), dot is 0 and det is 1, which gives PI/2.
    float dot = a.x * b.x + a.y * b.y;
    float det = a.x * b.y - a.y * b.x;
    return atan2f(det, dot);
}

RMAPI float Vector2LineAngle(Vector2 start, Vector2 end)
{
    // The minus sign makes angles positive towards negative y, which is upwards where y grows down
    // the screen. A line from (0, 0) to (1, 1) gives -PI/4.
    return -atan2f(end.y - start.y, end.x - start.x);
}

RMAPI Vector2 Vector2Scale(Vector2 v, float scale) { return Vector2{ v.x * scale, v.y * scale }; }
RMAPI Vector2 Vector2Multiply(Vector2 a, Vector2 b) { return Vector2{ a.x * b.x, a.y * b.y }; }
RMAPI Vector2 Vector2Negate(Vector2 v) { return Vector2{ -v.x, -v.y }; }
// Divides component by component without a zero check, so a zero in b yields an infinity or a NaN.
RMAPI Vector2 Vector2Divide(Vector2 a, Vector2 b) { return Vector2{ a.x / b.x, a.y / b.y }; }

RMAPI Vector2 Vector2Normalize(Vector2 v)
{
    float length = sqrtf(v.x * v.x + v.y * v.y);
    // A zero vector has no direction and is returned as it came, which avoids dividing by zero.
    // Callers cannot assume that the result has unit length.
    if (length > 0.0f) {
        float inv = 1.0f / length;
        return Vector2{ v.x * inv, v.y * inv };
    }
    return v;
}

RMAPI Vector2 Vector2Transform(Vector2 v, Matrix mat)
{
    // Treats v as a point with z = 0 and w = 1, so the translation in m12 and m13 applies. Using
    // this on a direction would shift it as well.
    return Vector2{ mat.m0 * v.x + mat.m4 * v.y + mat.m12, mat.m1 * v.x + mat.m5 * v.y + mat.m13 };
}

RMAPI Vector2 Vector2Lerp(Vector2 a, Vector2 b, float amount)
{
    return Vector2{ a.x + amount * (b.x - a.x), a.y + amount * (b.y - a.y) };
}

RMAPI Vector2 Vector2Reflect(Vector2 v, Vector2 normal)
{
    // The normal must have unit length, otherwise the subtracted part is scaled wrongly. For (1,
    // -1) against the normal (0, 1), dot is -1 and the result is (1, 1).
    float dot = v.x * normal.x + v.y * normal.y;
    return Vector2{ v.x - 2.0f * normal.x * dot, v.y - 2.0f * normal.y * dot };
}

RMAPI Vector2 Vector2Min(Vector2 a, Vector2 b) { return Vector2{ fminf(a.x, b.x), fminf(a.y, b.y) }; }
RMAPI Vector2 Vector2Max(Vector2 a, Vector2 b) { return Vector2{ fmaxf(a.x, b.x), fmaxf(a.y, b.y) }; }

RMAPI Vector2 Vector2Rotate(Vector2 v, float angle)
{
    // A positive angle turns x towards y: (1, 0) rotated by PI/2 becomes (0, 1), up to rounding.
    float c = cosf(angle), s = sinf(angle);
    return Vector2{ v.x * c - v.y * s, v.x * s + v.y * c };
}

// Steps at most maxDistance towards target; reaching or passing it returns target exactly.
RMAPI Vector2 Vector2MoveTowards(Vector2 v, Vector2 target, float maxDistance)
{
    float dx = target.x - v.x, dy = target.y - v.y;
    float sq = dx * dx + dy * dy;
    // Comparing squares avoids the root when the target is within reach, and the zero test
    // protects the division below. A negative maxDistance fails the second test and steps away
    // from the target. From (0, 0) to (3, 4) with a step of 2, the distance is 5 and the result is
    // (1.2, 1.6).
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    float dist = sqrtf(sq);
    return Vector2{ v.x + dx / dist * maxDistance, v.y + dy / dist * maxDistance };
}

RMAPI Vector2 Vector2Invert(Vector2 v) { return Vector2{ 1.0f / v.x, 1.0f / v.y }; }

RMAPI Vector2 Vector2Clamp(Vector2 v, Vector2 min, Vector2 max)
{
    // As in Clamp, the upper bound wins when the bounds are crossed. Unlike Clamp, a NaN component
    // is replaced by the lower bound, because fmaxf returns its non-NaN argument.
    return Vector2{ fminf(max.x, fmaxf(min.x, v.x)), fminf(max.y, fmaxf(min.y, v.y)) };
}

// Clamps the length into [min, max], keeping the direction; a zero vector stays zero.
RMAPI Vector2 Vector2ClampValue(Vector2 v, float min, float max)
{
    // The variable first holds the squared length, so the root is taken only for a nonzero vector;
    // from then on it holds the true length.
    float length = v.x * v.x + v.y * v.y;
    if (length > 0.0f) {
        length = sqrtf(length);
        float scale = 1.0f;
        // Scaling all components by one factor keeps the direction. For (3, 4) with max 2.5 the
        // length is 5, so the factor is 0.5 and the result is (1.5, 2).
        if (length < min) scale = min / length;
        else if (length > max) scale = max / length;
        return Vector2{ v.x * scale, v.y * scale };
    }
    return v;
}

RMAPI int Vector2Equals(Vector2 p, Vector2 q) { return FloatEquals(p.x, q.x) && FloatEquals(p.y, q.y); }

// r is the ratio of refractive indices; total internal reflection gives the zero vector.
RMAPI Vector2 Vector2Refract(Vector2 v, Vector2 n, float r)
{
    // Both v and n must be unit length, with n pointing against the incoming v so that dot is
    // negative.
    float dot = v.x * n.x + v.y * n.y;
    // d is the squared cosine of the refracted angle, and a negative value means no refracted ray
    // exists. With r = 1.5 and dot = -0.5 it is 1 - 2.25 * 0.75 = -0.6875. With r = 1 it equals
    // dot squared, and the direction comes out unchanged.
    float d = 1.0f - r * r * (1.0f - dot * dot);
    if (d < 0.0f) return Vector2{ 0.0f, 0.0f };
    d = sqrtf(d);
    return Vector2{ r * v.x - (r * dot + d) * n.x, r * v.y - (r * dot + d) * n.y };
}

//----------------------------------------------------------------------------------
// Vector3
//----------------------------------------------------------------------------------
RMAPI Vector3 Vector3Zero(void) { return Vector3{ 0.0f, 0.0f, 0.0f }; }
RMAPI Vector3 Vector3One(void) { return Vector3{ 1.0f, 1.0f, 1.0f }; }
RMAPI Vector3 Vector3Add(Vector3 a, Vector3 b) { return Vector3{ a.x + b.x, a.y + b.y, a.z + b.z }; }
RMAPI Vector3 Vector3AddValue(Vector3 v, float add) { return Vector3{ v.x + add, v.y + add, v.z + add }; }
RMAPI Vector3 Vector3Subtract(Vector3 a, Vector3 b) { return Vector3{ a.x - b.x, a.y - b.y, a.z - b.z }; }
RMAPI Vector3 Vector3SubtractValue(Vector3 v, float sub) { return Vector3{ v.x - sub, v.y - sub, v.z - sub }; }
RMAPI Vector3 Vector3Scale(Vector3 v, float s) { return Vector3{ v.x * s, v.y * s, v.z * s }; }
RMAPI Vector3 Vector3Multiply(Vector3 a, Vector3 b) { return Vector3{ a.x * b.x, a.y * b.y, a.z * b.z }; }

RMAPI Vector3 Vector3CrossProduct(Vector3 a, Vector3 b)
{
    // Right-handed order: x cross y gives z, and swapping the arguments flips the sign. Parallel
    // or zero inputs give the zero vector.
    return Vector3{ a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

// Crosses v with the cardinal axis it is least aligned with.
RMAPI Vector3 Vector3Perpendicular(Vector3 v)
{
    // The least aligned axis keeps the cross product well away from zero. Ties keep the earlier
    // axis because the tests are strict: (0, 0, 2) stays with x and gives (0, 2, 0). The result is
    // not normalised, and a zero input gives zero.
    float min = fabsf(v.x);
    Vector3 axis = { 1.0f, 0.0f, 0.0f };
    if (fabsf(v.y) < min) {
        min = fabsf(v.y);
        axis = Vector3{ 0.0f, 1.0f, 0.0f };
    }
    if (fabsf(v.z) < min) axis = Vector3{ 0.0f, 0.0f, 1.0f };
    return Vector3CrossProduct(v, axis);
}

RMAPI float Vector3Length(Vector3 v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }
RMAPI float Vector3LengthSqr(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
RMAPI float Vector3DotProduct(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

RMAPI float Vector3Distance(Vector3 a, Vector3 b)
{
    float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

RMAPI float Vector3DistanceSqr(Vector3 a, Vector3 b)
{
    float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

// Unsigned angle in [0, PI].
RMAPI float Vector3Angle(Vector3 a, Vector3 b)
{
    // The cross length carries the sine and the dot product the cosine, so unnormalised inputs
    // work and no clamp is needed as it would be for acosf. The cross length cannot be negative,
    // which is why the sign of the turn is lost.
    return atan2f(Vector3Length(Vector3CrossProduct(a, b)), Vector3DotProduct(a, b));
}

RMAPI Vector3 Vector3Negate(Vector3 v) { return Vector3{ -v.x, -v.y, -v.z }; }
RMAPI Vector3 Vector3Divide(Vector3 a, Vector3 b) { return Vector3{ a.x / b.x, a.y / b.y, a.z / b.z }; }

RMAPI Vector3 Vector3Normalize(Vector3 v)
{
    float length = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length != 0.0f) {
        float inv = 1.0f / length;
        return Vector3{ v.x * inv, v.y * inv, v.z * inv };
    }
    return v;
}

RMAPI Vector3 Vector3Project(Vector3 a, Vector3 b)
{
    // Dividing by the squared length of b means b need not be normalised. Projecting (2, 3, 0)
    // onto (4, 0, 0) scales b by 8/16 and gives (2, 0, 0). A zero b divides by zero.
    return Vector3Scale(b, Vector3DotProduct(a, b) / Vector3DotProduct(b, b));
}

RMAPI Vector3 Vector3Reject(Vector3 a, Vector3 b)
{
    // Leaves the part of a perpendicular to b, so projection and rejection add up to a. It shares
    // the requirement of Vector3Project that b be nonzero.
    return Vector3Subtract(a, Vector3Project(a, b));
}

// Gram-Schmidt: v1 becomes unit length, v2 becomes the unit vector orthogonal to v1 in their plane.
RMAPI void Vector3OrthoNormalize(Vector3 *v1, Vector3 *v2)
{
    // v1 must be normalised and written back before the cross products, because both of them read
    // it. A zero length is replaced by 1 so that the vector stays zero instead of becoming NaN.
    float length = Vector3Length(*v1);
    if (length == 0.0f) length = 1.0f;
    *v1 = Vector3Scale(*v1, 1.0f / length);
    // n is perpendicular to both inputs. Once it is unit length, n cross v1 is a unit vector too
    // and needs no second normalisation. With v1 = (1, 0, 0) and v2 = (1, 1, 0), n is (0, 0, 1)
    // and v2 becomes (0, 1, 0). Parallel inputs leave v2 at zero.
    Vector3 n = Vector3CrossProduct(*v1, *v2);
    length = Vector3Length(n);
    if (length == 0.0f) length = 1.0f;
    n = Vector3Scale(n, 1.0f / length);
    *v2 = Vector3CrossProduct(n, *v1);
}

RMAPI Vector3 Vector3Transform(Vector3 v, Matrix m)
{
    // Treats v as a point with w = 1, so the translation applies. The bottom row is not read and
    // no perspective divide happens; for projections use QuaternionTransform and divide by w, as
    // Vector3Unproject does.
    return Vector3{ m.m0 * v.x + m.m4 * v.y + m.m8 * v.z + m.m12,
                    m.m1 * v.x + m.m5 * v.y + m.m9 * v.z + m.m13,
                    m.m2 * v.x + m.m6 * v.y + m.m10 * v.z + m.m14 };
}

// Rotation by q (expected unit length) through the rotation-matrix closed form.
RMAPI Vector3 Vector3RotateByQuaternion(Vector3 v, Quaternion q)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, ww = q.w * q.w;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each line is one row of the rotation matrix times v. If q is not unit length, the result is
    // also scaled by its squared length.
    return Vector3{ v.x * (xx + ww - yy - zz) + v.y * (2.0f * xy - 2.0f * wz) + v.z * (2.0f * xz + 2.0f * wy),
                    v.x * (2.0f * wz + 2.0f * xy) + v.y * (ww - xx + yy - zz) + v.z * (2.0f * yz - 2.0f * wx),
                    v.x * (2.0f * xz - 2.0f * wy) + v.y * (2.0f * wx + 2.0f * yz) + v.z * (ww - xx - yy + zz) };
}

// Euler-Rodrigues rotation about a (normalised) axis, right-handed.
RMAPI Vector3 Vector3RotateByAxisAngle(Vector3 v, Vector3 axis, float angle)
{
    float length = Vector3Length(axis);
    if (length == 0.0f) length = 1.0f;
    axis = Vector3Scale(axis, 1.0f / length);
    // The formula works on the half angle: w is the axis times its sine and a is its cosine.
    // Turning (1, 0, 0) by PI about z gives w = (0, 0, 1) and a = 0, so wwv is (-1, 0, 0) and the
    // result is v + 2 * wwv = (-1, 0, 0).
    float half = angle * 0.5f;
    float s = sinf(half);
    Vector3 w = Vector3Scale(axis, s);
    float a = cosf(half);
    Vector3 wv = Vector3CrossProduct(w, v);
    Vector3 wwv = Vector3CrossProduct(w, wv);
    return Vector3Add(v, Vector3Add(Vector3Scale(wv, 2.0f * a), Vector3Scale(wwv, 2.0f)));
}

RMAPI Vector3 Vector3MoveTowards(Vector3 v, Vector3 target, float maxDistance)
{
    float dx = target.x - v.x, dy = target.y - v.y, dz = target.z - v.z;
    float sq = dx * dx + dy * dy + dz * dz;
    // Same rules as Vector2MoveTowards: a target within reach is returned exactly, coincident
    // points skip the division, and a negative step moves away.
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    float dist = sqrtf(sq);
    return Vector3{ v.x + dx / dist * maxDistance, v.y + dy / dist * maxDistance, v.z + dz / dist * maxDistance };
}

RMAPI Vector3 Vector3Lerp(Vector3 a, Vector3 b, float amount)
{
    return Vector3{ a.x + amount * (b.x - a.x), a.y + amount * (b.y - a.y), a.z + amount * (b.z - a.z) };
}

// Hermite curve through v1 (t = 0) and v2 (t = 1) with the given tangents.
RMAPI Vector3 Vector3CubicHermite(Vector3 v1, Vector3 tangent1, Vector3 v2, Vector3 tangent2, float amount)
{
    float t2 = amount * amount, t3 = t2 * amount;
    // h00 and h01 weight the end points and add up to 1; h10 and h11 weight the tangents and
    // vanish at both ends. At amount 0.5 the four weights are 0.5, 0.125, 0.5 and -0.125.
    float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    float h10 = t3 - 2.0f * t2 + amount;
    float h01 = -2.0f * t3 + 3.0f * t2;
    float h11 = t3 - t2;
    return Vector3{ h00 * v1.x + h10 * tangent1.x + h01 * v2.x + h11 * tangent2.x,
                    h00 * v1.y + h10 * tangent1.y + h01 * v2.y + h11 * tangent2.y,
                    h00 * v1.z + h10 * tangent1.z + h01 * v2.z + h11 * tangent2.z };
}

RMAPI Vector3 Vector3Reflect(Vector3 v, Vector3 normal)
{
    // The normal must be unit length, as in Vector2Reflect.
    float dot = Vector3DotProduct(v, normal);
    return Vector3Subtract(v, Vector3Scale(normal, 2.0f * dot));
}

RMAPI Vector3 Vector3Min(Vector3 a, Vector3 b) { return Vector3{ fminf(a.x, b.x), fminf(a.y, b.y), fminf(a.z, b.z) }; }
RMAPI Vector3 Vector3Max(Vector3 a, Vector3 b) { return Vector3{ fmaxf(a.x, b.x), fmaxf(a.y, b.y), fmaxf(a.z, b.z) }; }

// Barycentric weights (u, v, w) of p in triangle (a, b, c): p = u*a + v*b + w*c.
RMAPI Vector3 Vector3Barycenter(Vector3 p, Vector3 a, Vector3 b, Vector3 c)
{
    // Writes p - a as v*e0 + w*e1 and solves for the two weights using dot products alone. For a
    // point off the triangle's plane this gives the weights of its projection onto that plane.
    Vector3 e0 = Vector3Subtract(b, a), e1 = Vector3Subtract(c, a), e2 = Vector3Subtract(p, a);
    float d00 = Vector3DotProduct(e0, e0), d01 = Vector3DotProduct(e0, e1), d11 = Vector3DotProduct(e1, e1);
    float d20 = Vector3DotProduct(e2, e0), d21 = Vector3DotProduct(e2, e1);
    // This is four times the squared area of the triangle, so collinear or repeated corners make
    // it zero and the divisions below fail.
    float denom = d00 * d11 - d01 * d01;
    float v = (d11 * d20 - d01 * d21) / denom;
    float w = (d00 * d21 - d01 * d20) / denom;
    // The first weight is whatever remains, so the three add up to 1. The point lies in the
    // triangle when none of them is negative.
    return Vector3{ 1.0f - (v + w), v, w };
}

RMAPI Vector3 Vector3Invert(Vector3 v) { return Vector3{ 1.0f / v.x, 1.0f / v.y, 1.0f / v.z }; }

RMAPI Vector3 Vector3Clamp(Vector3 v, Vector3 min, Vector3 max)
{
    return Vector3{ fminf(max.x, fmaxf(min.x, v.x)), fminf(max.y, fmaxf(min.y, v.y)),
                    fminf(max.z, fmaxf(min.z, v.z)) };
}

RMAPI Vector3 Vector3ClampValue(Vector3 v, float min, float max)
{
    float length = v.x * v.x + v.y * v.y + v.z * v.z;
    if (length > 0.0f) {
        length = sqrtf(length);
        float scale = 1.0f;
        // A length below min is stretched and one above max is shrunk, as in Vector2ClampValue. If
        // min exceeds max, a vector shorter than min takes the first branch and ends at length
        // min.
        if (length < min) scale = min / length;
        else if (length > max) scale = max / length;
        return Vector3Scale(v, scale);
    }
    return v;
}

RMAPI int Vector3Equals(Vector3 p, Vector3 q)
{
    return FloatEquals(p.x, q.x) && FloatEquals(p.y, q.y) && FloatEquals(p.z, q.z);
}

RMAPI Vector3 Vector3Refract(Vector3 v, Vector3 n, float r)
{
    float dot = Vector3DotProduct(v, n);
    float d = 1.0f - r * r * (1.0f - dot * dot);
    if (d < 0.0f) return Vector3{ 0.0f, 0.0f, 0.0f };
    d = sqrtf(d);
    // Same formula and preconditions as Vector2Refract: unit v and n, with n facing the incoming
    // direction.
    return Vector3Subtract(Vector3Scale(v, r), Vector3Scale(n, r * dot + d));
}

RMAPI float3 Vector3ToFloatV(Vector3 v)
{
    float3 out = { { v.x, v.y, v.z } };
    return out;
}

//----------------------------------------------------------------------------------
// Vector4
//----------------------------------------------------------------------------------
RMAPI Vector4 Vector4Zero(void) { return Vector4{ 0.0f, 0.0f, 0.0f, 0.0f }; }
RMAPI Vector4 Vector4One(void) { return Vector4{ 1.0f, 1.0f, 1.0f, 1.0f }; }
RMAPI Vector4 Vector4Add(Vector4 a, Vector4 b) { return Vector4{ a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w }; }
RMAPI Vector4 Vector4AddValue(Vector4 v, float add) { return Vector4{ v.x + add, v.y + add, v.z + add, v.w + add }; }
RMAPI Vector4 Vector4Subtract(Vector4 a, Vector4 b) { return Vector4{ a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w }; }
RMAPI Vector4 Vector4SubtractValue(Vector4 v, float sub) { return Vector4{ v.x - sub, v.y - sub, v.z - sub, v.w - sub }; }
RMAPI float Vector4Length(Vector4 v) { return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w); }
RMAPI float Vector4LengthSqr(Vector4 v) { return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w; }
RMAPI float Vector4DotProduct(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

RMAPI float Vector4DistanceSqr(Vector4 a, Vector4 b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw;
}

RMAPI float Vector4Distance(Vector4 a, Vector4 b) { return sqrtf(Vector4DistanceSqr(a, b)); }
RMAPI Vector4 Vector4Scale(Vector4 v, float s) { return Vector4{ v.x * s, v.y * s, v.z * s, v.w * s }; }
// Multiplies component by component. Quaternions are carried in the same type, so composing
// rotations needs QuaternionMultiply instead.
RMAPI Vector4 Vector4Multiply(Vector4 a, Vector4 b) { return Vector4{ a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w }; }
RMAPI Vector4 Vector4Negate(Vector4 v) { return Vector4{ -v.x, -v.y, -v.z, -v.w }; }
RMAPI Vector4 Vector4Divide(Vector4 a, Vector4 b) { return Vector4{ a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w }; }

RMAPI Vector4 Vector4Normalize(Vector4 v)
{
    float length = Vector4Length(v);
    if (length > 0.0f) return Vector4Scale(v, 1.0f / length);
    return v;
}

RMAPI Vector4 Vector4Min(Vector4 a, Vector4 b)
{
    return Vector4{ fminf(a.x, b.x), fminf(a.y, b.y), fminf(a.z, b.z), fminf(a.w, b.w) };
}

RMAPI Vector4 Vector4Max(Vector4 a, Vector4 b)
{
    return Vector4{ fmaxf(a.x, b.x), fmaxf(a.y, b.y), fmaxf(a.z, b.z), fmaxf(a.w, b.w) };
}

RMAPI Vector4 Vector4Lerp(Vector4 a, Vector4 b, float amount)
{
    return Vector4{ a.x + amount * (b.x - a.x), a.y + amount * (b.y - a.y), a.z + amount * (b.z - a.z),
                    a.w + amount * (b.w - a.w) };
}

RMAPI Vector4 Vector4MoveTowards(Vector4 v, Vector4 target, float maxDistance)
{
    Vector4 d = Vector4Subtract(target, v);
    float sq = Vector4LengthSqr(d);
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    // One factor, step over distance, scales the whole difference. The test above has already
    // returned for a zero distance, so the division cannot meet a zero root.
    return Vector4Add(v, Vector4Scale(d, maxDistance / sqrtf(sq)));
}

RMAPI Vector4 Vector4Invert(Vector4 v) { return Vector4{ 1.0f / v.x, 1.0f / v.y, 1.0f / v.z, 1.0f / v.w }; }

RMAPI int Vector4Equals(Vector4 p, Vector4 q)
{
    return FloatEquals(p.x, q.x) && FloatEquals(p.y, q.y) && FloatEquals(p.z, q.z) && FloatEquals(p.w, q.w);
}

//----------------------------------------------------------------------------------
// Matrix
//----------------------------------------------------------------------------------
RMAPI float16 MatrixToFloatV(Matrix m)
{
    // Element (row, col) lands at v[col * 4 + row], an index MatrixMultiply depends on. The fields
    // are named one by one because raylib declares its Matrix row by row (m0, m4, m8, m12 first),
    // so copying the struct's memory would give the transposed order.
    float16 out = { { m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7,
                      m.m8, m.m9, m.m10, m.m11, m.m12, m.m13, m.m14, m.m15 } };
    return out;
}

// Inverse of MatrixToFloatV: 16 floats, column by column.
RMAPI Matrix MatrixFromColumns_(const float *v)
{
    Matrix m;
    m.m0 = v[0]; m.m1 = v[1]; m.m2 = v[2]; m.m3 = v[3];
    m.m4 = v[4]; m.m5 = v[5]; m.m6 = v[6]; m.m7 = v[7];
    m.m8 = v[8]; m.m9 = v[9]; m.m10 = v[10]; m.m11 = v[11];
    m.m12 = v[12]; m.m13 = v[13]; m.m14 = v[14]; m.m15 = v[15];
    return m;
}

RMAPI Matrix MatrixIdentity(void)
{
    // The initialiser is positional, which works whatever order the fields are declared in,
    // because the identity equals its own transpose. Values for any other matrix must be assigned
    // by field name.
    Matrix m = { 1.0f, 0.0f, 0.0f, 0.0f,
                 0.0f, 1.0f, 0.0f, 0.0f,
                 0.0f, 0.0f, 1.0f, 0.0f,
                 0.0f, 0.0f, 0.0f, 1.0f };
    return m;
}

// The 2x2 minors of the top two and bottom two rows give both determinant and inverse.
typedef struct MatrixMinors_ { float s[6]; float c[6]; } MatrixMinors_;

// s holds the minors built from m0..m7 and c those from m8..m15. Both run through the index pairs
// 01, 02, 03, 12, 13, 23 in that order. MatrixDeterminant and MatrixInvert rely on this numbering,
// so reordering an entry breaks both.
RMAPI MatrixMinors_ MatrixMinorsOf_(Matrix m)
{
    MatrixMinors_ r;
    r.s[0] = m.m0 * m.m5 - m.m1 * m.m4;
    r.s[1] = m.m0 * m.m6 - m.m2 * m.m4;
    r.s[2] = m.m0 * m.m7 - m.m3 * m.m4;
    r.s[3] = m.m1 * m.m6 - m.m2 * m.m5;
    r.s[4] = m.m1 * m.m7 - m.m3 * m.m5;
    r.s[5] = m.m2 * m.m7 - m.m3 * m.m6;
    r.c[0] = m.m8 * m.m13 - m.m9 * m.m12;
    r.c[1] = m.m8 * m.m14 - m.m10 * m.m12;
    r.c[2] = m.m8 * m.m15 - m.m11 * m.m12;
    r.c[3] = m.m9 * m.m14 - m.m10 * m.m13;
    r.c[4] = m.m9 * m.m15 - m.m11 * m.m13;
    r.c[5] = m.m10 * m.m15 - m.m11 * m.m14;
    return r;
}

RMAPI float MatrixDeterminant(Matrix m)
{
    MatrixMinors_ r = MatrixMinorsOf_(m);
    // Laplace expansion over pairs: each s[i] meets the complementary c[5 - i], with signs + - + +
    // - +.
    return r.s[0] * r.c[5] - r.s[1] * r.c[4] + r.s[2] * r.c[3] + r.s[3] * r.c[2] - r.s[4] * r.c[1] + r.s[5] * r.c[0];
}

RMAPI float MatrixTrace(Matrix m) { return m.m0 + m.m5 + m.m10 + m.m15; }

RMAPI Matrix MatrixTranspose(Matrix m)
{
    // Writes to a separate matrix, since swapping in place would overwrite entries still to be
    // read. For a pure rotation the transpose is also the inverse.
    Matrix t;
    t.m0 = m.m0; t.m1 = m.m4; t.m2 = m.m8; t.m3 = m.m12;
    t.m4 = m.m1; t.m5 = m.m5; t.m6 = m.m9; t.m7 = m.m13;
    t.m8 = m.m2; t.m9 = m.m6; t.m10 = m.m10; t.m11 = m.m14;
    t.m12 = m.m3; t.m13 = m.m7; t.m14 = m.m11; t.m15 = m.m15;
    return t;
}

// A singular matrix gives non-finite values, as raylib's does.
RMAPI Matrix MatrixInvert(Matrix m)
{
    MatrixMinors_ r = MatrixMinorsOf_(m);
    const float *s = r.s, *c = r.c;
    // Repeats the expansion of MatrixDeterminant so that the minors already computed are reused
    // for the inverse below.
    float inv = 1.0f / (s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0]);
    Matrix o;
    // Each entry is a signed 3x3 cofactor, in transposed position, divided by the determinant. For
    // a diagonal of 2, 4, 5, 1, s[0] is 8 and c[5] is 5, so the determinant is 40 and m0 becomes 4
    // * 5 / 40 = 0.5.
    o.m0 = (m.m5 * c[5] - m.m6 * c[4] + m.m7 * c[3]) * inv;
    o.m1 = (-m.m1 * c[5] + m.m2 * c[4] - m.m3 * c[3]) * inv;
    o.m2 = (m.m13 * s[5] - m.m14 * s[4] + m.m15 * s[3]) * inv;
    o.m3 = (-m.m9 * s[5] + m.m10 * s[4] - m.m11 * s[3]) * inv;
    o.m4 = (-m.m4 * c[5] + m.m6 * c[2] - m.m7 * c[1]) * inv;
    o.m5 = (m.m0 * c[5] - m.m2 * c[2] + m.m3 * c[1]) * inv;
    o.m6 = (-m.m12 * s[5] + m.m14 * s[2] - m.m15 * s[1]) * inv;
    o.m7 = (m.m8 * s[5] - m.m10 * s[2] + m.m11 * s[1]) * inv;
    o.m8 = (m.m4 * c[4] - m.m5 * c[2] + m.m7 * c[0]) * inv;
    o.m9 = (-m.m0 * c[4] + m.m1 * c[2] - m.m3 * c[0]) * inv;
    o.m10 = (m.m12 * s[4] - m.m13 * s[2] + m.m15 * s[0]) * inv;
    o.m11 = (-m.m8 * s[4] + m.m9 * s[2] - m.m11 * s[0]) * inv;
    o.m12 = (-m.m4 * c[3] + m.m5 * c[1] - m.m6 * c[0]) * inv;
    o.m13 = (m.m0 * c[3] - m.m1 * c[1] + m.m2 * c[0]) * inv;
    o.m14 = (-m.m12 * s[3] + m.m13 * s[1] - m.m14 * s[0]) * inv;
    o.m15 = (m.m8 * s[3] - m.m9 * s[1] + m.m10 * s[0]) * inv;
    return o;
}

RMAPI Matrix MatrixAdd(Matrix a, Matrix b)
{
    float16 fa = MatrixToFloatV(a), fb = MatrixToFloatV(b);
    // Going through the flat arrays lets one loop cover all elements; both sides use the same
    // layout, so equal indices mean equal elements.
    for (int i = 0; i < 16; i++) fa.v[i] += fb.v[i];
    return MatrixFromColumns_(fa.v);
}

RMAPI Matrix MatrixSubtract(Matrix a, Matrix b)
{
    float16 fa = MatrixToFloatV(a), fb = MatrixToFloatV(b);
    for (int i = 0; i < 16; i++) fa.v[i] -= fb.v[i];
    return MatrixFromColumns_(fa.v);
}

// left first, then right: element (row, col) of right x left.
RMAPI Matrix MatrixMultiply(Matrix left, Matrix right)
{
    float16 l = MatrixToFloatV(left), r = MatrixToFloatV(right), o;
    for (int col = 0; col < 4; col++) {
        for (int row = 0; row < 4; row++) {
            float sum = 0.0f;
            // Row of right times column of left. For MatrixTranslate(1, 0, 0) followed by
            // MatrixScale(2, 2, 2), element m12 is 2 * 1 = 2: the point is moved first, and the
            // move is then scaled. Swapping the arguments would leave m12 at 1.
            for (int k = 0; k < 4; k++) sum += r.v[k * 4 + row] * l.v[col * 4 + k];
            o.v[col * 4 + row] = sum;
        }
    }
    return MatrixFromColumns_(o.v);
}

RMAPI Matrix MatrixTranslate(float x, float y, float z)
{
    Matrix m = MatrixIdentity();
    m.m12 = x; m.m13 = y; m.m14 = z;
    return m;
}

// Right-handed rotation about axis (normalised here), angle in radians.
RMAPI Matrix MatrixRotate(Vector3 axis, float angle)
{
    float x = axis.x, y = axis.y, z = axis.z;
    float lengthSq = x * x + y * y + z * z;
    // An axis that is already unit length skips the root and keeps its exact values, and a zero
    // axis skips the division by zero.
    if (lengthSq != 1.0f && lengthSq != 0.0f) {
        float inv = 1.0f / sqrtf(lengthSq);
        x *= inv; y *= inv; z *= inv;
    }
    float s = sinf(angle), c = cosf(angle), t = 1.0f - c;
    Matrix m = MatrixIdentity();
    // Rodrigues' formula written out by column. With the axis (1, 0, 0) it reduces to the entries
    // of MatrixRotateX: m5 = c, m6 = s, m9 = -s, m10 = c.
    m.m0 = x * x * t + c;     m.m1 = y * x * t + z * s; m.m2 = z * x * t - y * s;
    m.m4 = x * y * t - z * s; m.m5 = y * y * t + c;     m.m6 = z * y * t + x * s;
    m.m8 = x * z * t + y * s; m.m9 = y * z * t - x * s; m.m10 = z * z * t + c;
    return m;
}

RMAPI Matrix MatrixRotateX(float angle)
{
    Matrix m = MatrixIdentity();
    float c = cosf(angle), s = sinf(angle);
    // The signs make a positive angle turn y towards z; swapping m6 and m9 would reverse the
    // direction.
    m.m5 = c; m.m6 = s; m.m9 = -s; m.m10 = c;
    return m;
}

RMAPI Matrix MatrixRotateY(float angle)
{
    Matrix m = MatrixIdentity();
    float c = cosf(angle), s = sinf(angle);
    // The minus sign sits on m2 here, unlike the lower entries m6 and m1 of the x and z rotations,
    // because a positive turn about y takes z towards x.
    m.m0 = c; m.m2 = -s; m.m8 = s; m.m10 = c;
    return m;
}

RMAPI Matrix MatrixRotateZ(float angle)
{
    Matrix m = MatrixIdentity();
    float c = cosf(angle), s = sinf(angle);
    m.m0 = c; m.m1 = s; m.m4 = -s; m.m5 = c;
    return m;
}

// raylib's xyz order: rotates about z first, then y, then x (the product Rx Ry Rz).
RMAPI Matrix MatrixRotateXYZ(Vector3 angle)
{
    // Because MatrixMultiply applies its left argument first, the nested calls read in order of
    // application: z, y, x.
    return MatrixMultiply(MatrixMultiply(MatrixRotateZ(angle.z), MatrixRotateY(angle.y)), MatrixRotateX(angle.x));
}

// Rotates about x first, then y, then z (the product Rz Ry Rx), as QuaternionFromEuler.
RMAPI Matrix MatrixRotateZYX(Vector3 angle)
{
    return MatrixMultiply(MatrixMultiply(MatrixRotateX(angle.x), MatrixRotateY(angle.y)), MatrixRotateZ(angle.z));
}

RMAPI Matrix MatrixScale(float x, float y, float z)
{
    Matrix m = MatrixIdentity();
    m.m0 = x; m.m5 = y; m.m10 = z;
    return m;
}

RMAPI Matrix MatrixFrustum(double left, double right, double bottom, double top, double nearPlane, double farPlane)
{
    // The differences are taken in double and narrowed afterwards, which keeps more precision when
    // the two planes lie close together. Each pair must differ, since all three spans are
    // divisors.
    float rl = (float)(right - left), tb = (float)(top - bottom), fn = (float)(farPlane - nearPlane);
    // Starts from zeros rather than the identity, because m15 must be 0 for w to depend on depth
    // alone.
    Matrix m = {};
    m.m0 = ((float)nearPlane * 2.0f) / rl;
    m.m5 = ((float)nearPlane * 2.0f) / tb;
    m.m8 = ((float)right + (float)left) / rl;
    m.m9 = ((float)top + (float)bottom) / tb;
    // Together with m11 and m14 this maps the near plane to -1 and the far plane to 1 after
    // dividing by w = -z. With near 1 and far 3, m10 is -2 and m14 is -3: z = -1 gives -1 / 1 =
    // -1, and z = -3 gives 3 / 3 = 1.
    m.m10 = -((float)farPlane + (float)nearPlane) / fn;
    m.m11 = -1.0f;
    m.m14 = -((float)farPlane * (float)nearPlane * 2.0f) / fn;
    return m;
}

// fovY in radians.
RMAPI Matrix MatrixPerspective(double fovY, double aspect, double nearPlane, double farPlane)
{
    // Half the view height at the near plane. Aspect is width over height, so it scales the
    // horizontal half, and mirrored bounds keep the view centred.
    double top = nearPlane * tan(fovY * 0.5);
    double right = top * aspect;
    return MatrixFrustum(-right, right, -top, top, nearPlane, farPlane);
}

RMAPI Matrix MatrixOrtho(double left, double right, double bottom, double top, double nearPlane, double farPlane)
{
    float rl = (float)(right - left), tb = (float)(top - bottom), fn = (float)(farPlane - nearPlane);
    Matrix m = {};
    m.m0 = 2.0f / rl;
    m.m5 = 2.0f / tb;
    // Depth is linear here, since w stays 1. With near 1 and far 3, m10 is -1 and m14 is -2, so z
    // = -1 maps to -1 and z = -3 maps to 1.
    m.m10 = -2.0f / fn;
    m.m12 = -((float)left + (float)right) / rl;
    m.m13 = -((float)top + (float)bottom) / tb;
    m.m14 = -((float)farPlane + (float)nearPlane) / fn;
    m.m15 = 1.0f;
    return m;
}

// View matrix: the camera at eye looks down its -z towards target.
RMAPI Matrix MatrixLookAt(Vector3 eye, Vector3 target, Vector3 up)
{
    // Points from the target back to the eye, because the camera looks along its negative z axis.
    Vector3 vz = Vector3Subtract(eye, target);
    float length = Vector3Length(vz);
    if (length == 0.0f) length = 1.0f;
    vz = Vector3Scale(vz, 1.0f / length);
    // up need not be unit length or perpendicular to the view, but it must not be parallel to it,
    // or the cross product vanishes and there is no sideways axis. vy is rebuilt below from the
    // two unit axes, so it needs no normalisation.
    Vector3 vx = Vector3CrossProduct(up, vz);
    length = Vector3Length(vx);
    if (length == 0.0f) length = 1.0f;
    vx = Vector3Scale(vx, 1.0f / length);
    Vector3 vy = Vector3CrossProduct(vz, vx);
    Matrix m = MatrixIdentity();
    // The camera axes go into the rows, not the columns: that is the transpose, and so the
    // inverse, of the camera's own rotation. The negative dot products below then bring the eye
    // itself to the origin.
    m.m0 = vx.x; m.m1 = vy.x; m.m2 = vz.x;
    m.m4 = vx.y; m.m5 = vy.y; m.m6 = vz.y;
    m.m8 = vx.z; m.m9 = vy.z; m.m10 = vz.z;
    m.m12 = -Vector3DotProduct(vx, eye);
    m.m13 = -Vector3DotProduct(vy, eye);
    m.m14 = -Vector3DotProduct(vz, eye);
    return m;
}

//----------------------------------------------------------------------------------
// Quaternion (x, y, z vector part, w scalar part)
//----------------------------------------------------------------------------------
RMAPI Quaternion QuaternionAdd(Quaternion a, Quaternion b) { return Vector4Add(a, b); }
RMAPI Quaternion QuaternionAddValue(Quaternion q, float add) { return Vector4AddValue(q, add); }
RMAPI Quaternion QuaternionSubtract(Quaternion a, Quaternion b) { return Vector4Subtract(a, b); }
RMAPI Quaternion QuaternionSubtractValue(Quaternion q, float sub) { return Vector4SubtractValue(q, sub); }
RMAPI Quaternion QuaternionIdentity(void) { return Quaternion{ 0.0f, 0.0f, 0.0f, 1.0f }; }
RMAPI float QuaternionLength(Quaternion q) { return Vector4Length(q); }

RMAPI Quaternion QuaternionNormalize(Quaternion q)
{
    float length = Vector4Length(q);
    // A zero quaternion stays zero instead of becoming NaN; it is not turned into the identity.
    if (length == 0.0f) length = 1.0f;
    return Vector4Scale(q, 1.0f / length);
}

RMAPI Quaternion QuaternionInvert(Quaternion q)
{
    // The inverse is the conjugate divided by the squared length, so it also holds for quaternions
    // that are not unit length. A zero quaternion is returned unchanged.
    float lengthSq = Vector4LengthSqr(q);
    if (lengthSq != 0.0f) {
        float inv = 1.0f / lengthSq;
        return Quaternion{ -q.x * inv, -q.y * inv, -q.z * inv, q.w * inv };
    }
    return q;
}

// Hamilton product a * b: rotating by the result applies b first, then a.
RMAPI Quaternion QuaternionMultiply(Quaternion a, Quaternion b)
{
    return Quaternion{ a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y,
                       a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z,
                       a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z };
}

RMAPI Quaternion QuaternionScale(Quaternion q, float mul) { return Vector4Scale(q, mul); }
RMAPI Quaternion QuaternionDivide(Quaternion a, Quaternion b) { return Vector4Divide(a, b); }
RMAPI Quaternion QuaternionLerp(Quaternion a, Quaternion b, float amount) { return Vector4Lerp(a, b, amount); }

RMAPI Quaternion QuaternionNlerp(Quaternion a, Quaternion b, float amount)
{
    // Normalising brings the blend back to unit length. Unlike QuaternionSlerp, the signs are left
    // alone, so inputs with a negative dot product travel the longer way round.
    return QuaternionNormalize(Vector4Lerp(a, b, amount));
}

// Shorter arc; nlerp when nearly parallel (cos > 0.95); the mean when the half-angle sine vanishes.
RMAPI Quaternion QuaternionSlerp(Quaternion a, Quaternion b, float amount)
{
    float cosHalf = Vector4DotProduct(a, b);
    // q and -q describe the same rotation, so negating b when the dot product is negative picks
    // the shorter path without changing the end orientation. Both inputs are expected to be unit
    // length.
    if (cosHalf < 0.0f) {
        b = Vector4Negate(b);
        cosHalf = -cosHalf;
    }
    // Guards acosf below, whose argument rounding could push past 1; at that point the two
    // orientations coincide and a serves as the result.
    if (fabsf(cosHalf) >= 1.0f) return a;
    if (cosHalf > 0.95f) return QuaternionNlerp(a, b, amount);
    float halfTheta = acosf(cosHalf);
    float sinHalf = sqrtf(1.0f - cosHalf * cosHalf);
    if (fabsf(sinHalf) < EPSILON) return Vector4Add(Vector4Scale(a, 0.5f), Vector4Scale(b, 0.5f));
    // The weights come from the angle between the quaternions and keep the turning speed constant.
    // Amount 0 gives weights 1 and 0. With halfTheta at 60 degrees and amount 0.5, both are
    // sin(30) / sin(60), about 0.577.
    float ra = sinf((1.0f - amount) * halfTheta) / sinHalf;
    float rb = sinf(amount * halfTheta) / sinHalf;
    return Vector4Add(Vector4Scale(a, ra), Vector4Scale(b, rb));
}

RMAPI Quaternion QuaternionCubicHermiteSpline(Quaternion q1, Quaternion outTangent1, Quaternion q2,
                                              Quaternion inTangent2, float t)
{
    // Same weights as Vector3CubicHermite, applied to the four components. The blended sum
    // generally leaves unit length, hence the normalisation at the end.
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    float h10 = t3 - 2.0f * t2 + t;
    float h01 = -2.0f * t3 + 3.0f * t2;
    float h11 = t3 - t2;
    Quaternion sum = Vector4Add(Vector4Add(Vector4Scale(q1, h00), Vector4Scale(outTangent1, h10)),
                                Vector4Add(Vector4Scale(q2, h01), Vector4Scale(inTangent2, h11)));
    return QuaternionNormalize(sum);
}

// Shortest rotation taking direction from onto direction to.
RMAPI Quaternion QuaternionFromVector3ToVector3(Vector3 from, Vector3 to)
{
    float cos2Theta = Vector3DotProduct(from, to);
    Vector3 cross = Vector3CrossProduct(from, to);
    // For unit inputs the cross product has length sin and the dot product is cos of the full
    // angle; adding 1 to w makes the result proportional to the half-angle quaternion. From x to y
    // it is (0, 0, 1, 1), normalised to a quarter turn about z. The inputs must be unit length and
    // not opposite, since opposite directions define no single axis.
    return QuaternionNormalize(Quaternion{ cross.x, cross.y, cross.z, 1.0f + cos2Theta });
}

// From the rotation part; picks the largest of w, x, y, z for stability.
RMAPI Quaternion QuaternionFromMatrix(Matrix m)
{
    // For a rotation matrix these sums equal 4w*w - 1, 4x*x - 1, 4y*y - 1 and 4z*z - 1, so
    // comparing them finds the largest component without taking roots.
    float fourW = m.m0 + m.m5 + m.m10;
    float fourX = m.m0 - m.m5 - m.m10;
    float fourY = m.m5 - m.m0 - m.m10;
    float fourZ = m.m10 - m.m0 - m.m5;
    int biggest = 0;
    float biggestSq = fourW;
    if (fourX > biggestSq) { biggestSq = fourX; biggest = 1; }
    if (fourY > biggestSq) { biggestSq = fourY; biggest = 2; }
    if (fourZ > biggestSq) { biggestSq = fourZ; biggest = 3; }
    // Recovers the largest component itself. In a unit quaternion it is at least 0.5, which keeps
    // the division below well conditioned. For the identity, fourW is 3, so big is 1 and mult is
    // 0.25.
    float big = sqrtf(biggestSq + 1.0f) * 0.5f;
    float mult = 0.25f / big;
    switch (biggest) {
    // Sums and differences of mirrored entries isolate products: m6 - m9 is 4wx, and m1 + m4 is
    // 4xy. Multiplying by 1 / (4 * big) leaves the other component. A half turn about x has fourX
    // = 3 and yields (1, 0, 0, 0).
    case 0: return Quaternion{ (m.m6 - m.m9) * mult, (m.m8 - m.m2) * mult, (m.m1 - m.m4) * mult, big };
    case 1: return Quaternion{ big, (m.m1 + m.m4) * mult, (m.m8 + m.m2) * mult, (m.m6 - m.m9) * mult };
    case 2: return Quaternion{ (m.m1 + m.m4) * mult, big, (m.m6 + m.m9) * mult, (m.m8 - m.m2) * mult };
    default: return Quaternion{ (m.m8 + m.m2) * mult, (m.m6 + m.m9) * mult, big, (m.m1 - m.m4) * mult };
    }
}

RMAPI Matrix QuaternionToMatrix(Quaternion q)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xz = q.x * q.z, xy = q.x * q.y, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix m = MatrixIdentity();
    // These entries assume a unit q; normalise first if it has drifted, or the matrix will no
    // longer be a pure rotation.
    m.m0 = 1.0f - 2.0f * (yy + zz); m.m1 = 2.0f * (xy + wz);        m.m2 = 2.0f * (xz - wy);
    m.m4 = 2.0f * (xy - wz);        m.m5 = 1.0f - 2.0f * (xx + zz); m.m6 = 2.0f * (yz + wx);
    m.m8 = 2.0f * (xz + wy);        m.m9 = 2.0f * (yz - wx);        m.m10 = 1.0f - 2.0f * (xx + yy);
    return m;
}

// The axis is normalised; a zero axis gives the identity.
RMAPI Quaternion QuaternionFromAxisAngle(Vector3 axis, float angle)
{
    float length = Vector3Length(axis);
    if (length == 0.0f) return QuaternionIdentity();
    axis = Vector3Scale(axis, 1.0f / length);
    // Quaternions store the half angle: a turn of PI about z becomes (0, 0, 1, 0), up to rounding.
    float s = sinf(angle * 0.5f), c = cosf(angle * 0.5f);
    return QuaternionNormalize(Quaternion{ axis.x * s, axis.y * s, axis.z * s, c });
}

// Angle in [0, 2 PI]; a rotation of zero reports the x axis.
RMAPI void QuaternionToAxisAngle(Quaternion q, Vector3 *outAxis, float *outAngle)
{
    // Rounding can push w slightly past 1, where acosf returns NaN. Other inputs are not
    // normalised here and are expected to be unit length.
    if (fabsf(q.w) > 1.0f) q = QuaternionNormalize(q);
    float angle = 2.0f * acosf(q.w);
    // For a unit quaternion this is the sine of the half angle, which is also the length of the
    // vector part, so dividing by it yields a unit axis. Near zero the axis is undefined, which is
    // why a fixed one is substituted.
    float den = sqrtf(1.0f - q.w * q.w);
    if (den > EPSILON) *outAxis = Vector3{ q.x / den, q.y / den, q.z / den };
    else *outAxis = Vector3{ 1.0f, 0.0f, 0.0f };
    *outAngle = angle;
}

// Rotates by pitch about x first, then yaw about y, then roll about z.
RMAPI Quaternion QuaternionFromEuler(float pitch, float yaw, float roll)
{
    // Half angles of the three turns; the terms below are the expanded product of the z, y and x
    // quaternions. With pitch PI/2 alone, the result is about (0.707, 0, 0, 0.707).
    float cx = cosf(pitch * 0.5f), sx = sinf(pitch * 0.5f);
    float cy = cosf(yaw * 0.5f), sy = sinf(yaw * 0.5f);
    float cz = cosf(roll * 0.5f), sz = sinf(roll * 0.5f);
    return Quaternion{ sx * cy * cz - cx * sy * sz,
                       cx * sy * cz + sx * cy * sz,
                       cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz };
}

// (pitch, yaw, roll) in radians, the inverse of QuaternionFromEuler.
RMAPI Vector3 QuaternionToEuler(Quaternion q)
{
    Vector3 r;
    r.x = atan2f(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    float sy = 2.0f * (q.w * q.y - q.z * q.x);
    // Rounding can carry the sine of the yaw just outside -1..1, where asinf returns NaN. The yaw
    // therefore stays within -PI/2..PI/2, so larger yaws come back as a different but equivalent
    // triple of angles.
    sy = (sy > 1.0f) ? 1.0f : sy;
    sy = (sy < -1.0f) ? -1.0f : sy;
    r.y = asinf(sy);
    r.z = atan2f(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    return r;
}

RMAPI Quaternion QuaternionTransform(Quaternion q, Matrix m)
{
    // Multiplies all four components by the full matrix, including the bottom row, and does not
    // divide by w. Despite the quaternion types, this is the general homogeneous transform that
    // Vector3Unproject needs.
    return Quaternion{ m.m0 * q.x + m.m4 * q.y + m.m8 * q.z + m.m12 * q.w,
                       m.m1 * q.x + m.m5 * q.y + m.m9 * q.z + m.m13 * q.w,
                       m.m2 * q.x + m.m6 * q.y + m.m10 * q.z + m.m14 * q.w,
                       m.m3 * q.x + m.m7 * q.y + m.m11 * q.z + m.m15 * q.w };
}

// q and -q are the same rotation.
RMAPI int QuaternionEquals(Quaternion p, Quaternion q)
{
    // Compares against both signs, unlike Vector4Equals and the == operator, which treat q and -q
    // as different.
    return Vector4Equals(p, q) || Vector4Equals(p, Vector4Negate(q));
}

// Screen-space (normalised device) point back to world space.
RMAPI Vector3 Vector3Unproject(Vector3 source, Matrix projection, Matrix view)
{
    // View is applied before projection, so inverting the combined matrix undoes both in one step.
    // The product must be invertible.
    Matrix inv = MatrixInvert(MatrixMultiply(view, projection));
    Quaternion p = QuaternionTransform(Quaternion{ source.x, source.y, source.z, 1.0f }, inv);
    // The inverse projection leaves a w other than 1; dividing by it undoes the perspective and
    // gives the actual position.
    return Vector3{ p.x / p.w, p.y / p.w, p.z / p.w };
}

//----------------------------------------------------------------------------------
// C++ operators, as raylib 5.5 provides them
//----------------------------------------------------------------------------------
#if defined(__cplusplus) && !defined(RAYMATH_DISABLE_CPP_OPERATORS)

static constexpr Vector2 Vector2Zeros = { 0.0f, 0.0f };
static constexpr Vector2 Vector2Ones = { 1.0f, 1.0f };
static constexpr Vector2 Vector2UnitX = { 1.0f, 0.0f };
static constexpr Vector2 Vector2UnitY = { 0.0f, 1.0f };
static constexpr Vector3 Vector3Zeros = { 0.0f, 0.0f, 0.0f };
static constexpr Vector3 Vector3Ones = { 1.0f, 1.0f, 1.0f };
static constexpr Vector3 Vector3UnitX = { 1.0f, 0.0f, 0.0f };
static constexpr Vector3 Vector3UnitY = { 0.0f, 1.0f, 0.0f };
static constexpr Vector3 Vector3UnitZ = { 0.0f, 0.0f, 1.0f };
static constexpr Vector4 Vector4Zeros = { 0.0f, 0.0f, 0.0f, 0.0f };
static constexpr Vector4 Vector4Ones = { 1.0f, 1.0f, 1.0f, 1.0f };
static constexpr Vector4 Vector4UnitX = { 1.0f, 0.0f, 0.0f, 0.0f };
static constexpr Vector4 Vector4UnitY = { 0.0f, 1.0f, 0.0f, 0.0f };
static constexpr Vector4 Vector4UnitZ = { 0.0f, 0.0f, 1.0f, 0.0f };
static constexpr Vector4 Vector4UnitW = { 0.0f, 0.0f, 0.0f, 1.0f };

// T serves both as the type and, pasted with ##, as the prefix of the function names, so a type
// needs the complete set from Add to Equals. Division by a scalar multiplies by its reciprocal,
// which can differ from a true division in the last bit. == uses the tolerant Equals, so it is not
// transitive.
#define RAYMATH_VECTOR_OPERATORS_(T)                                                          \
    inline T operator+(const T &a, const T &b) { return T##Add(a, b); }                       \
    inline T operator-(const T &a, const T &b) { return T##Subtract(a, b); }                  \
    inline T operator-(const T &v) { return T##Negate(v); }                                   \
    inline T operator*(const T &v, float s) { return T##Scale(v, s); }                        \
    inline T operator*(float s, const T &v) { return T##Scale(v, s); }                        \
    inline T operator*(const T &a, const T &b) { return T##Multiply(a, b); }                  \
    inline T operator/(const T &v, float s) { return T##Scale(v, 1.0f / s); }                 \
    inline T operator/(const T &a, const T &b) { return T##Divide(a, b); }                    \
    inline const T &operator+=(T &a, const T &b) { return a = T##Add(a, b); }                 \
    inline const T &operator-=(T &a, const T &b) { return a = T##Subtract(a, b); }            \
    inline const T &operator*=(T &v, float s) { return v = T##Scale(v, s); }                  \
    inline const T &operator*=(T &a, const T &b) { return a = T##Multiply(a, b); }            \
    inline const T &operator/=(T &v, float s) { return v = T##Scale(v, 1.0f / s); }           \
    inline const T &operator/=(T &a, const T &b) { return a = T##Divide(a, b); }              \
    inline bool operator==(const T &a, const T &b) { return T##Equals(a, b) != 0; }           \
    inline bool operator!=(const T &a, const T &b) { return T##Equals(a, b) == 0; }

// The Vector4 set also covers quaternions, which share that type: q1 * q2 multiplies component by
// component and does not compose rotations.
RAYMATH_VECTOR_OPERATORS_(Vector2)
RAYMATH_VECTOR_OPERATORS_(Vector3)
RAYMATH_VECTOR_OPERATORS_(Vector4)
#undef RAYMATH_VECTOR_OPERATORS_

inline Vector2 operator*(const Vector2 &v, const Matrix &m) { return Vector2Transform(v, m); }
// The vector stands on the left, so v * a * b applies a first and then b, in agreement with
// MatrixMultiply.
inline const Vector2 &operator*=(Vector2 &v, const Matrix &m) { return v = Vector2Transform(v, m); }
inline Vector3 operator*(const Vector3 &v, const Matrix &m) { return Vector3Transform(v, m); }
inline const Vector3 &operator*=(Vector3 &v, const Matrix &m) { return v = Vector3Transform(v, m); }
// Keeps the transformed w and leaves any perspective divide to the caller, whereas the Vector3
// form assumes w = 1 and drops the result's w.
inline Vector4 operator*(const Vector4 &v, const Matrix &m) { return QuaternionTransform(v, m); }
inline const Vector4 &operator*=(Vector4 &v, const Matrix &m) { return v = QuaternionTransform(v, m); }

inline Matrix operator+(const Matrix &a, const Matrix &b) { return MatrixAdd(a, b); }
inline const Matrix &operator+=(Matrix &a, const Matrix &b) { return a = MatrixAdd(a, b); }
inline Matrix operator-(const Matrix &a, const Matrix &b) { return MatrixSubtract(a, b); }
inline const Matrix &operator-=(Matrix &a, const Matrix &b) { return a = MatrixSubtract(a, b); }
// Here a * b applies a first, the reverse of the usual column-vector notation, so a combined view
// and projection is written view * projection.
inline Matrix operator*(const Matrix &a, const Matrix &b) { return MatrixMultiply(a, b); }
inline const Matrix &operator*=(Matrix &a, const Matrix &b) { return a = MatrixMultiply(a, b); }

#endif

#endif // RAYMATH_H
