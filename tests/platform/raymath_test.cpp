// raymath: hand-computed values and identities between independently derived formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "raylib.h"
#include "raymath.h"

namespace {

// Absolute tolerance per component. Checks that lose more precision pass a larger one.
constexpr float TOL = 1e-5f;
const float HALF_PI = PI / 2.0f;

::testing::AssertionResult near3(Vector3 a, Vector3 b, float tol = TOL) {
    // Written as "within tolerance" so that a NaN component fails the comparison. The result
    // carries both vectors, which EXPECT_TRUE then prints.
    if (fabsf(a.x - b.x) <= tol && fabsf(a.y - b.y) <= tol && fabsf(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult near4(Vector4 a, Vector4 b, float tol = TOL) {
    if (fabsf(a.x - b.x) <= tol && fabsf(a.y - b.y) <= tol && fabsf(a.z - b.z) <= tol && fabsf(a.w - b.w) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

::testing::AssertionResult nearMatrix(Matrix a, Matrix b, float tol = TOL) {
    // Both matrices are flattened the same way, and a failure names the first differing element by
    // its place in that array.
    float16 fa = MatrixToFloatV(a), fb = MatrixToFloatV(b);
    for (int i = 0; i < 16; i++) {
        if (fabsf(fa.v[i] - fb.v[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << fa.v[i] << " vs " << fb.v[i];
    }
    return ::testing::AssertionSuccess();
}

TEST(RaymathScalar, ClampLerpNormalizeRemapWrap) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 2.0f), 2.0f);
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 2.0f), 0.0f);
    EXPECT_EQ(Clamp(1.5f, 0.0f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 1.5f), 8.0f);  // not clamped
    // 15 lies a quarter of the way from 10 to 30. Remap then takes the same quarter of 100 to 200.
    EXPECT_FLOAT_EQ(Normalize(15.0f, 10.0f, 30.0f), 0.25f);
    EXPECT_FLOAT_EQ(Remap(15.0f, 10.0f, 30.0f, 100.0f, 200.0f), 125.0f);
    struct {
        float v, lo, hi, expected;
    } wraps[] = {
        {370.0f, 0.0f, 360.0f, 10.0f},     {-10.0f, 0.0f, 360.0f, 350.0f}, {5.0f, 0.0f, 360.0f, 5.0f},
        {4.0f, -PI, PI, 4.0f - 2.0f * PI}, {360.0f, 0.0f, 360.0f, 0.0f},
    };
    for (auto &w : wraps) EXPECT_NEAR(Wrap(w.v, w.lo, w.hi), w.expected, 1e-4f) << w.v;
}

// The tolerance is 1e-6 times the larger magnitude, but at least 1e-6. At 1000000 it is therefore
// about 1, and near zero it does not shrink to nothing.
TEST(RaymathScalar, FloatEqualsIsRelativeForLargeValues) {
    EXPECT_TRUE(FloatEquals(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(FloatEquals(1.0f, 1.0f + 5e-6f));
    EXPECT_TRUE(FloatEquals(1000000.0f, 1000000.5f));  // 0.5 is within 1e-6 of the magnitude
    EXPECT_FALSE(FloatEquals(1000000.0f, 1000002.0f));
    EXPECT_TRUE(FloatEquals(0.0f, 9e-7f));
    EXPECT_FALSE(FloatEquals(0.0f, 2e-6f));
}

TEST(RaymathVector2, AngleRotateReflectMoveTowards) {
    EXPECT_NEAR(Vector2Angle({1, 0}, {0, 1}), HALF_PI, TOL);  // counter-clockwise positive
    EXPECT_NEAR(Vector2Angle({1, 0}, {0, -1}), -HALF_PI, TOL);
    // Opposite directions with different lengths: the lengths must not affect the angle.
    EXPECT_NEAR(Vector2Angle({2, 2}, {-3, -3}), PI, 1e-4f);
    Vector2 r = Vector2Rotate({2, 0}, HALF_PI);
    EXPECT_NEAR(r.x, 0.0f, TOL);
    EXPECT_NEAR(r.y, 2.0f, TOL);
    // Reflection removes twice the part along the normal: that part is -1, so y goes from -1 to 1
    // and x is kept.
    Vector2 refl = Vector2Reflect({1, -1}, {0, 1});
    EXPECT_FLOAT_EQ(refl.x, 1.0f);
    EXPECT_FLOAT_EQ(refl.y, 1.0f);
    // The target is 5 away, so a step of 2 covers two fifths of the way: (1.2, 1.6).
    Vector2 step = Vector2MoveTowards({0, 0}, {3, 4}, 2.0f);
    EXPECT_NEAR(step.x, 1.2f, TOL);
    EXPECT_NEAR(step.y, 1.6f, TOL);
    // A step longer than the distance must land on the target without overshooting. The comparison
    // is exact because the target itself is returned.
    Vector2 arrive = Vector2MoveTowards({0, 0}, {3, 4}, 6.0f);
    EXPECT_EQ(arrive.x, 3.0f);
    EXPECT_EQ(arrive.y, 4.0f);
    Vector2 n = Vector2Normalize({0, 0});
    EXPECT_EQ(n.x, 0.0f);  // zero stays zero instead of NaN
    EXPECT_EQ(n.y, 0.0f);
}

TEST(RaymathVector2, ClampValueKeepsDirection) {
    struct {
        Vector2 v;
        float lo, hi, length;
    } cases[] = {
        {{3, 4}, 1, 2, 2},
        {{0.3f, 0.4f}, 1, 2, 1},
        {{3, 4}, 1, 10, 5},
    };
    for (auto &c : cases) {
        Vector2 out = Vector2ClampValue(c.v, c.lo, c.hi);
        EXPECT_NEAR(Vector2Length(out), c.length, TOL);
        // A zero 2D cross product means that the vectors are parallel. The next check rules out
        // the opposite direction, which would also pass here.
        EXPECT_NEAR(out.x * c.v.y - out.y * c.v.x, 0.0f, TOL);  // parallel
        EXPECT_GT(out.x * c.v.x, 0.0f);
    }
}

TEST(RaymathVector3, CrossPerpendicularAngle) {
    EXPECT_TRUE(near3(Vector3CrossProduct({1, 0, 0}, {0, 1, 0}), {0, 0, 1}));
    // Swapping the operands flips the sign, which fixes the right-handed convention that faces and
    // cameras depend on.
    EXPECT_TRUE(near3(Vector3CrossProduct({0, 1, 0}, {1, 0, 0}), {0, 0, -1}));
    // Vectors along an axis, close to an axis and in general position, since a perpendicular built
    // from a badly chosen axis would collapse to zero.
    const Vector3 vs[] = {{1, 0, 0}, {0.1f, 5, 0.2f}, {3, -2, 7}, {0, 0, -4}};
    for (Vector3 v : vs) {
        Vector3 p = Vector3Perpendicular(v);
        EXPECT_NEAR(Vector3DotProduct(p, v), 0.0f, 1e-4f);
        // The zero vector would pass the dot product check, so the length is tested as well.
        EXPECT_GT(Vector3Length(p), 0.1f);
    }
    EXPECT_NEAR(Vector3Angle({1, 0, 0}, {0, 0, -2}), HALF_PI, TOL);
    EXPECT_NEAR(Vector3Angle({1, 1, 0}, {-1, -1, 0}), PI, 1e-4f);
}

TEST(RaymathVector3, ProjectRejectOrthoNormalize) {
    Vector3 a = {3, 4, 5}, b = {0, 2, 0};
    // The factor is a.b / b.b = 8 / 4 = 2, and 2 * b = (0, 4, 0). Dividing by b.b makes the length
    // of b irrelevant. Reject returns what is left of a.
    EXPECT_TRUE(near3(Vector3Project(a, b), {0, 4, 0}));
    EXPECT_TRUE(near3(Vector3Reject(a, b), {3, 0, 5}));
    Vector3 v1 = {0, 0, 3}, v2 = {1, 0, 1};
    // Works in place. v1 keeps its direction and becomes a unit vector, while v2 loses its part
    // along v1, here the z component, and is then normalised.
    Vector3OrthoNormalize(&v1, &v2);
    EXPECT_TRUE(near3(v1, {0, 0, 1}));
    EXPECT_TRUE(near3(v2, {1, 0, 0}));
}

TEST(RaymathVector3, BarycenterOfVerticesAndCentroid) {
    Vector3 a = {0, 0, 0}, b = {4, 0, 0}, c = {0, 0, 4};
    // The weights come back in the order a, b, c, so each corner gives 1 in its own place and 0 in
    // the others.
    EXPECT_TRUE(near3(Vector3Barycenter(a, a, b, c), {1, 0, 0}));
    EXPECT_TRUE(near3(Vector3Barycenter(b, a, b, c), {0, 1, 0}));
    EXPECT_TRUE(near3(Vector3Barycenter(c, a, b, c), {0, 0, 1}));
    // The centroid is the average of the corners, (4/3, 0, 4/3), where the three weights are
    // equal.
    EXPECT_TRUE(near3(Vector3Barycenter({4.0f / 3, 0, 4.0f / 3}, a, b, c), {1.0f / 3, 1.0f / 3, 1.0f / 3}));
}

TEST(RaymathVector3, RefractReflectHermite) {
    // With equal refractive indices the ray goes straight on.
    Vector3 straight = Vector3Refract({0, -1, 0}, {0, 1, 0}, 1.0f);
    EXPECT_TRUE(near3(straight, {0, -1, 0}));
    // Grazing ray from glass to air (r = 1.5): total internal reflection gives zero.
    Vector3 v = Vector3Normalize({1, -0.2f, 0});
    // The sine of the incoming angle is about 0.98, and 1.5 times that exceeds 1, so no refracted
    // ray exists.
    EXPECT_TRUE(near3(Vector3Refract(v, {0, 1, 0}, 1.5f), {0, 0, 0}));
    // Snell: sin(out) = r sin(in).
    Vector3 in = Vector3Normalize({1, -1, 0});
    Vector3 out = Vector3Refract(in, {0, 1, 0}, 0.5f);
    // The x part of the unit direction is the sine of the outgoing angle, because the normal is y.
    // Here it is 0.5 * 0.707 = 0.354.
    EXPECT_NEAR(out.x / Vector3Length(out), 0.5f * sinf(PI / 4), TOL);
    EXPECT_TRUE(near3(Vector3Reflect({1, -2, 3}, {0, 1, 0}), {1, 2, 3}));
    Vector3 p0 = {1, 2, 3}, p1 = {-4, 0, 8}, t0 = {5, 5, 5}, t1 = {-1, 0, 2};
    // At both ends the tangents have no weight, so the curve passes exactly through p0 and p1.
    EXPECT_TRUE(near3(Vector3CubicHermite(p0, t0, p1, t1, 0.0f), p0));
    EXPECT_TRUE(near3(Vector3CubicHermite(p0, t0, p1, t1, 1.0f), p1));
    // At t = 0.5 the basis weights are 1/2, 1/8, 1/2, -1/8.
    Vector3 mid = Vector3CubicHermite(p0, t0, p1, t1, 0.5f);
    // For x this is 0.5 + 0.625 - 2 + 0.125 = -0.75. The y sum leaves out p1 and t1, whose y is 0.
    EXPECT_TRUE(near3(mid, {0.5f * 1 + 0.125f * 5 + 0.5f * -4 - 0.125f * -1, 0.5f * 2 + 0.125f * 5,
                            0.5f * 3 + 0.125f * 5 + 0.5f * 8 - 0.125f * 2}));
}

TEST(RaymathMatrix, MultiplyAppliesLeftFirst) {
    Matrix t = MatrixTranslate(1, 0, 0);
    Matrix r = MatrixRotateZ(HALF_PI);
    // Translate to (1, 0, 0), then turn a quarter about z: (0, 1, 0).
    EXPECT_TRUE(near3(Vector3Transform({0, 0, 0}, MatrixMultiply(t, r)), {0, 1, 0}));
    // Turn first (the origin stays), then translate.
    EXPECT_TRUE(near3(Vector3Transform({0, 0, 0}, MatrixMultiply(r, t)), {1, 0, 0}));
    // The operator must keep the same order as the function, or expressions written with it would
    // apply transforms backwards.
    EXPECT_TRUE(nearMatrix(t * r, MatrixMultiply(t, r)));
}

TEST(RaymathMatrix, ElementaryRotationsAreRightHanded) {
    // Positive turns take y to z about x, z to x about y, and x to y about z. A third of a turn
    // about (1, 1, 1) moves x to y as well. For the combined XYZ case, (1, 0, 0) turns about y to
    // (0, 0, -1) and then about x to (0, 1, 0). ZYX turns about x first, which leaves the vector
    // alone, and ends at (0, 0, -1).
    struct {
        Matrix m;
        Vector3 in, out;
    } cases[] = {
        {MatrixRotateX(HALF_PI), {0, 1, 0}, {0, 0, 1}},
        {MatrixRotateY(HALF_PI), {0, 0, 1}, {1, 0, 0}},
        {MatrixRotateZ(HALF_PI), {1, 0, 0}, {0, 1, 0}},
        {MatrixRotate({0, 0, 5}, HALF_PI), {1, 0, 0}, {0, 1, 0}},  // axis normalised
        {MatrixRotate({1, 1, 1}, 2.0f * PI / 3.0f), {1, 0, 0}, {0, 1, 0}},
        // xyz: z first, then y, then x; zyx: x first, then y, then z.
        {MatrixRotateXYZ({HALF_PI, HALF_PI, 0}), {1, 0, 0}, {0, 1, 0}},
        {MatrixRotateZYX({HALF_PI, HALF_PI, 0}), {1, 0, 0}, {0, 0, -1}},
        {MatrixRotateXYZ({0, 0, HALF_PI}), {1, 0, 0}, {0, 1, 0}},
    };
    for (auto &c : cases) EXPECT_TRUE(near3(Vector3Transform(c.in, c.m), c.out));
}

TEST(RaymathMatrix, InvertDeterminantTraceTranspose) {
    // Uneven scale, rotation and translation together, so that a shortcut valid for pure
    // rotations, such as transposing, would not give the inverse.
    Matrix m = MatrixMultiply(MatrixMultiply(MatrixScale(2, 3, 0.5f), MatrixRotate({1, 2, 3}, 0.7f)),
                              MatrixTranslate(4, -5, 6));
    EXPECT_TRUE(nearMatrix(MatrixMultiply(m, MatrixInvert(m)), MatrixIdentity(), 1e-5f));
    // Rotation and translation leave the determinant at 1, so what remains is the scale: 2 * 3 *
    // 0.5 = 3.
    EXPECT_NEAR(MatrixDeterminant(m), 3.0f, 1e-4f);
    EXPECT_NEAR(MatrixDeterminant(MatrixRotateXYZ({0.3f, -1.2f, 2.0f})), 1.0f, 1e-5f);
    // The trace includes the bottom-right 1: 2 + 3 + 4 + 1 = 10.
    EXPECT_FLOAT_EQ(MatrixTrace(MatrixScale(2, 3, 4)), 10.0f);
    Matrix t = MatrixTranspose(MatrixTranslate(7, 8, 9));
    // The translation sits in m12, m13 and m14. Transposing moves it to m3, m7 and m11 and leaves
    // zero behind.
    EXPECT_EQ(t.m3, 7.0f);
    EXPECT_EQ(t.m7, 8.0f);
    EXPECT_EQ(t.m11, 9.0f);
    EXPECT_EQ(t.m12, 0.0f);
}

TEST(RaymathMatrix, LookAtPerspectiveOrtho) {
    // The camera stands at z = 5 and looks at the origin, so the view matrix moves its own
    // position to the origin.
    Matrix view = MatrixLookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(near3(Vector3Transform({0, 0, 0}, view), {0, 0, -5}));  // ahead is -z
    EXPECT_TRUE(near3(Vector3Transform({0, 0, 5}, view), {0, 0, 0}));
    Matrix side = MatrixLookAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(near3(Vector3Transform({0, 0, 1}, side), {1, 0, 0}));  // +z is to the right

    // A vertical field of 90 degrees, so the visible half height equals the distance. The near
    // plane is at 1 and the far plane at 100.
    Matrix proj = MatrixPerspective(HALF_PI, 2.0, 1.0, 100.0);
    auto ndc = [&](Vector3 p) {
        // QuaternionTransform serves as a plain product of a four-component vector and a matrix.
        // It keeps w, which the division by depth needs and Vector3Transform does not return.
        Vector4 c = QuaternionTransform({p.x, p.y, p.z, 1.0f}, proj);
        return Vector3{c.x / c.w, c.y / c.w, c.z / c.w};
    };
    // The near plane maps to -1 and the far plane to 1, although both points have negative z in
    // view space.
    EXPECT_TRUE(near3(ndc({0, 0, -1}), {0, 0, -1}));
    EXPECT_TRUE(near3(ndc({0, 0, -100}), {0, 0, 1}, 1e-4f));
    EXPECT_TRUE(near3(ndc({2, 1, -1}), {1, 1, -1}));  // tan(45 deg) = 1, aspect 2

    Matrix ortho = MatrixOrtho(-4, 4, -2, 2, 0.1, 10);
    // An orthographic projection leaves w at 1, so no division is needed here. The two points are
    // opposite corners of the visible box.
    EXPECT_TRUE(near3(Vector3Transform({4, 2, -10}, ortho), {1, 1, 1}));
    EXPECT_TRUE(near3(Vector3Transform({-4, -2, -0.1f}, ortho), {-1, -1, -1}));
}

TEST(RaymathMatrix, UnprojectInvertsTheProjection) {
    Matrix view = MatrixLookAt({3, 4, 10}, {0, 1, 0}, {0, 1, 0});
    Matrix proj = MatrixPerspective(1.0, 1.5, 0.5, 200.0);
    Vector3 world = {1.5f, -2.0f, 3.0f};
    // The view is applied before the projection, since the left matrix acts first.
    Vector4 clip = QuaternionTransform({world.x, world.y, world.z, 1.0f}, MatrixMultiply(view, proj));
    Vector3 ndc = {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
    // Unproject has to undo the projection, the view and the division by w. The tolerance is wider
    // because inverting the combined matrix costs precision.
    EXPECT_TRUE(near3(Vector3Unproject(ndc, proj, view), world, 1e-3f));
}

TEST(RaymathQuaternion, FromAxisAngleNormalisesTheAxis) {
    Quaternion q = QuaternionFromAxisAngle({0, 2, 0}, HALF_PI);
    // A quaternion stores half the angle, so a quarter turn gives the sine and cosine of 45
    // degrees. The axis length of 2 must not show in the result.
    EXPECT_TRUE(near4(q, {0, sinf(PI / 4), 0, cosf(PI / 4)}));
    // A zero axis has no direction, so the identity is returned and no division by zero takes
    // place.
    EXPECT_TRUE(near4(QuaternionFromAxisAngle({0, 0, 0}, 1.0f), {0, 0, 0, 1}));
    Vector3 axis;
    float angle;
    QuaternionToAxisAngle(QuaternionFromAxisAngle({0, 0, -3}, 1.2f), &axis, &angle);
    // The axis comes back with unit length, not with the 3 that was passed in.
    EXPECT_TRUE(near3(axis, {0, 0, -1}));
    EXPECT_NEAR(angle, 1.2f, TOL);
}

TEST(RaymathQuaternion, RotateVectorByQuaternion) {
    struct {
        Vector3 axis;
        float angle;
        Vector3 in, out;
    } cases[] = {
        {{0, 1, 0}, HALF_PI, {1, 0, 0}, {0, 0, -1}},
        {{1, 0, 0}, HALF_PI, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 1}, PI, {1, 2, 3}, {-1, -2, 3}},
        {{1, 1, 1}, 2.0f * PI / 3.0f, {0, 0, 1}, {1, 0, 0}},
    };
    // Three routes to the same rotation: by quaternion, by axis and angle, and through a matrix.
    // All must agree with the hand-computed vector, so a sign error in one of them stands out.
    for (auto &c : cases) {
        Quaternion q = QuaternionFromAxisAngle(c.axis, c.angle);
        EXPECT_TRUE(near3(Vector3RotateByQuaternion(c.in, q), c.out));
        EXPECT_TRUE(near3(Vector3RotateByAxisAngle(c.in, c.axis, c.angle), c.out));
        EXPECT_TRUE(near3(Vector3Transform(c.in, QuaternionToMatrix(q)), c.out));
    }
}

TEST(RaymathQuaternion, MatrixRoundTripIncludingHalfTurns) {
    struct {
        Vector3 axis;
        float angle;
    } cases[] = {
        {{0, 1, 0}, 0.3f}, {{1, 0, 0}, PI}, {{0, 1, 0}, PI}, {{0, 0, 1}, PI}, {{1, -2, 0.5f}, 2.9f},
    };
    for (auto &c : cases) {
        Quaternion q = QuaternionFromAxisAngle(c.axis, c.angle);
        Quaternion back = QuaternionFromMatrix(QuaternionToMatrix(q));
        // QuaternionEquals also accepts the negated quaternion, which is the same rotation. The
        // conversion from a matrix may return either sign.
        EXPECT_TRUE(QuaternionEquals(q, back)) << c.angle;
        EXPECT_TRUE(nearMatrix(QuaternionToMatrix(q), MatrixRotate(c.axis, c.angle)));
    }
}

TEST(RaymathQuaternion, MultiplyComposesRightFirst) {
    Quaternion qy = QuaternionFromAxisAngle({0, 1, 0}, HALF_PI);
    Quaternion qx = QuaternionFromAxisAngle({1, 0, 0}, HALF_PI);
    // qy * qx rotates by qx first: (0, 1, 0) -> (0, 0, 1) -> (1, 0, 0).
    EXPECT_TRUE(near3(Vector3RotateByQuaternion({0, 1, 0}, QuaternionMultiply(qy, qx)), {1, 0, 0}));
    // A rotation followed by its inverse leaves the identity, with w = 1.
    EXPECT_TRUE(near4(QuaternionMultiply(qy, QuaternionInvert(qy)), {0, 0, 0, 1}));
}

TEST(RaymathQuaternion, EulerIsPitchThenYawThenRoll) {
    const float p = 0.4f, y = -1.1f, r = 0.7f;
    // Built from three single-axis rotations. The rightmost factor acts first, so the order is x
    // by p, y by y, then z by r.
    Quaternion expected = QuaternionMultiply(
        QuaternionFromAxisAngle({0, 0, 1}, r),
        QuaternionMultiply(QuaternionFromAxisAngle({0, 1, 0}, y), QuaternionFromAxisAngle({1, 0, 0}, p)));
    Quaternion q = QuaternionFromEuler(p, y, r);
    EXPECT_TRUE(QuaternionEquals(q, expected));
    EXPECT_TRUE(nearMatrix(QuaternionToMatrix(q), MatrixRotateZYX({p, y, r})));
    // The angles come back unchanged because the middle one, -1.1, lies within a quarter turn of
    // zero. Outside that range other angles describe the same rotation.
    EXPECT_TRUE(near3(QuaternionToEuler(q), {p, y, r}));
}

TEST(RaymathQuaternion, SlerpHalfwayShortArcAndNlerpFallback) {
    Quaternion a = QuaternionIdentity();
    Quaternion b = QuaternionFromAxisAngle({0, 1, 0}, HALF_PI);
    // Half of a quarter turn is 45 degrees about the same axis.
    EXPECT_TRUE(near4(QuaternionSlerp(a, b, 0.5f), QuaternionFromAxisAngle({0, 1, 0}, PI / 4)));
    // -b is the same rotation; the shorter arc gives the same halfway point.
    EXPECT_TRUE(
        QuaternionEquals(QuaternionSlerp(a, Vector4Negate(b), 0.5f), QuaternionFromAxisAngle({0, 1, 0}, PI / 4)));
    // The ends must return the inputs, so that chained segments join without a jump.
    EXPECT_TRUE(near4(QuaternionSlerp(a, b, 0.0f), a));
    EXPECT_TRUE(near4(QuaternionSlerp(a, b, 1.0f), b));
    // Within about 36 degrees (cos half-angle above 0.95) it is the normalised lerp.
    Quaternion c = QuaternionFromAxisAngle({0, 1, 0}, 0.5f);
    // An angle of 0.5 has a half angle of 0.25, whose cosine is 0.969 and thus above the limit.
    EXPECT_TRUE(near4(QuaternionSlerp(a, c, 0.3f), QuaternionNormalize(QuaternionLerp(a, c, 0.3f))));
    // Equal inputs have no angle between them, and the slerp formula would divide by sin(0). The
    // fallback avoids that.
    EXPECT_TRUE(near4(QuaternionSlerp(b, b, 0.7f), b));
}

TEST(RaymathQuaternion, FromVector3ToVector3) {
    // Turning +x to -z is a positive quarter turn about y, which the second check compares
    // component by component.
    Quaternion q = QuaternionFromVector3ToVector3({1, 0, 0}, {0, 0, -1});
    EXPECT_TRUE(near3(Vector3RotateByQuaternion({1, 0, 0}, q), {0, 0, -1}));
    EXPECT_TRUE(near4(q, QuaternionFromAxisAngle({0, 1, 0}, HALF_PI)));
}

TEST(RaymathMisc, ClampsMinMaxSplinesAndFrustum) {
    EXPECT_TRUE(near3(Vector3Clamp({-5, 0.5f, 9}, {0, 0, 0}, {1, 1, 1}), {0, 0.5f, 1}));
    EXPECT_TRUE(near3(Vector3Min({1, -2, 3}, {0, 5, 3}), {0, -2, 3}));
    EXPECT_TRUE(near3(Vector3Max({1, -2, 3}, {0, 5, 3}), {1, 5, 3}));
    // The length of 10 is cut to the maximum of 4 along the same direction. A zero vector stays
    // zero even though it is shorter than the minimum, as it has no direction to be stretched in.
    Vector3 clamped = Vector3ClampValue({0, 0, 10}, 1, 4);
    EXPECT_TRUE(near3(clamped, {0, 0, 4}));
    EXPECT_TRUE(near3(Vector3ClampValue({0, 0, 0}, 1, 4), {0, 0, 0}));
    EXPECT_TRUE(near3(Vector3MoveTowards({0, 0, 0}, {0, 10, 0}, 4), {0, 4, 0}));
    // The target is 5 away, so a step of 1 gives (3, 4) / 5 in the last two components.
    Vector4 m4 = Vector4MoveTowards({0, 0, 0, 0}, {0, 0, 3, 4}, 1);
    EXPECT_TRUE(near4(m4, {0, 0, 0.6f, 0.8f}));
    EXPECT_TRUE(near4(Vector4Normalize({0, 3, 0, 4}), {0, 0.6f, 0, 0.8f}));
    EXPECT_NEAR(Vector4Distance({1, 1, 1, 1}, {2, 2, 2, 2}), 2.0f, TOL);

    Quaternion a = QuaternionFromAxisAngle({0, 1, 0}, 0.2f), b = QuaternionFromAxisAngle({1, 0, 0}, 1.0f);
    Quaternion zero = {0, 0, 0, 0};
    // With zero tangents the spline still starts at a and ends at b. In between, the weighted sum
    // has to be normalised, or it would no longer be a rotation.
    EXPECT_TRUE(near4(QuaternionCubicHermiteSpline(a, zero, b, zero, 0.0f), a));
    EXPECT_TRUE(near4(QuaternionCubicHermiteSpline(a, zero, b, zero, 1.0f), b));
    EXPECT_NEAR(QuaternionLength(QuaternionCubicHermiteSpline(a, zero, b, zero, 0.4f)), 1.0f, TOL);

    // Off-centre frustum: the window's corners map to the clip square's corners.
    Matrix f = MatrixFrustum(1, 3, -1, 2, 1, 10);
    auto ndc = [&](Vector3 p) {
        Vector4 c = QuaternionTransform({p.x, p.y, p.z, 1}, f);
        return Vector3{c.x / c.w, c.y / c.w, c.z / c.w};
    };
    EXPECT_TRUE(near3(ndc({1, -1, -1}), {-1, -1, -1}));
    EXPECT_TRUE(near3(ndc({3, 2, -1}), {1, 1, -1}));
    // The far plane is ten times as distant as the near one, so the same corner ray has reached
    // (30, 20) there.
    EXPECT_TRUE(near3(ndc({30, 20, -10}), {1, 1, 1}, 1e-4f));

    Matrix m = MatrixMultiply(MatrixRotateZ(0.5f), MatrixTranslate(2, 3, 0));
    // The 2D version must match the 3D one at z = 0, including the translation.
    Vector2 v2 = Vector2Transform({1, 1}, m);
    Vector3 v3 = Vector3Transform({1, 1, 0}, m);
    EXPECT_NEAR(v2.x, v3.x, TOL);
    EXPECT_NEAR(v2.y, v3.y, TOL);
    Matrix sum = MatrixAdd(MatrixIdentity(), MatrixIdentity());
    // Twice the identity has a 2 in each of the four diagonal places.
    EXPECT_FLOAT_EQ(MatrixTrace(sum), 8.0f);
    EXPECT_TRUE(nearMatrix(MatrixSubtract(sum, MatrixIdentity()), MatrixIdentity()));
}

TEST(RaymathOperators, ArithmeticAndTolerantEquality) {
    Vector3 a = {1, 2, 3}, b = {4, 5, 6};
    // The usual precedence holds: b is doubled to (8, 10, 12) before a is added.
    EXPECT_TRUE(near3(a + b * 2.0f, {9, 12, 15}));
    EXPECT_TRUE(near3(-a, {-1, -2, -3}));
    EXPECT_TRUE(near3(b / 2.0f, {2, 2.5f, 3}));
    Vector3 c = a;
    c += b;
    c *= 0.5f;
    EXPECT_TRUE(near3(c, {2.5f, 3.5f, 4.5f}));
    // The operators compare with FloatEquals-style tolerance, so a difference of 5e-7 counts as
    // equal and 0.01 does not. The extra parentheses keep the macro from splitting its argument at
    // the commas inside the braces.
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.0000005f}));
    EXPECT_TRUE((Vector3{1, 2, 3} != Vector3{1, 2, 3.01f}));
    // Vector times matrix transforms a point, so the translation is applied.
    EXPECT_TRUE(near3(Vector3{1, 0, 0} * MatrixTranslate(0, 2, 0), {1, 2, 0}));
    Vector2 v = Vector2{1, 1} - Vector2{3, 0};
    EXPECT_FLOAT_EQ(v.x, -2.0f);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
}

}  // namespace
