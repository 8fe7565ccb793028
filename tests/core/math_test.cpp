/*
 * Checks the maths helpers against the same formulas written out by hand, so a faulty helper
 * cannot confirm itself. Reference quaternions come from `axisAngle` and `mul`, noise values from
 * `corner` and random numbers from `mulberry`; each test feeds the same input to both sides. Noise
 * at grid points and the random sequence must match exactly, while rotations, blends and distances
 * get a tolerance. The tests share no changing state, so they can run in any order.
 */
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "core/math.h"
#include "raymath.h"

namespace {

// A quaternion holds the sine and cosine of half the angle. `axis` must have unit length, or the
// result is not a pure rotation.
Vector4 axisAngle(Vector3 axis, float angle) {
    float s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

// Hamilton product, written out independently of the game's helpers.
Vector4 mul(Vector4 a, Vector4 b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void expectSameRotation(Vector4 a, Vector4 b, float tol) {
    // q and -q describe the same rotation. A negative dot product means the two came out with
    // opposite signs, so `b` is flipped before comparing.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = dot < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tol);
    EXPECT_NEAR(a.y, sign * b.y, tol);
    EXPECT_NEAR(a.z, sign * b.z, tol);
    EXPECT_NEAR(a.w, sign * b.w, tol);
}

TEST(Norm, TinyAndZeroVectorsGiveZeroNotNaN) {
    // The last vector is about 7e-10 long. Dividing by such a length, or by zero, would give noise
    // or NaN, so exact zeros are required.
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{1e-10f, 0, 0}, Vector3{0, -5e-10f, 5e-10f}}) {
        Vector3 n = norm(v);
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, 0.0f);
    }
}

TEST(Norm, ScalesToUnitLength) {
    Vector3 n = norm({3, -4, 12});
    EXPECT_NEAR(len(n), 1.0f, 1e-6f);
    EXPECT_NEAR(n.x, 3.0f / 13, 1e-6f);
    EXPECT_NEAR(n.y, -4.0f / 13, 1e-6f);
    EXPECT_FLOAT_EQ(len({3, -4, 12}), 13.0f);
}

TEST(QuatFromEuler, IsYawTimesPitchTimesRoll) {
    // The first three cases turn about one axis each; the last two mix all three, where a wrong
    // order of multiplication shows.
    const EulerYXZ cases[] = {{0.3f, 0, 0}, {0, 0.7f, 0}, {0, 0, -1.1f}, {0.4f, -2.0f, 0.9f}, {-1.2f, 3.0f, -2.5f}};
    for (EulerYXZ e : cases) {
        // Products of quaternions act from right to left on a vector: roll first, then pitch, then
        // yaw.
        Vector4 expected = mul(mul(axisAngle({0, 1, 0}, e.y), axisAngle({1, 0, 0}, e.x)), axisAngle({0, 0, 1}, e.z));
        expectSameRotation(quatFromEuler(e), expected, 1e-6f);
    }
}

TEST(QuatFromEuler, FollowsTheBodyConventions) {
    // Positive yaw turns the nose (-Z) towards -X.
    Vector3 fwd = Vector3RotateByQuaternion({0, 0, -1}, quatFromEuler({0, 0.5f, 0}));
    // The sine of 0.5 is about 0.48, so the 0.4 limits here and below check the sign with room to
    // spare.
    EXPECT_LT(fwd.x, -0.4f);
    // Positive pitch raises the nose.
    fwd = Vector3RotateByQuaternion({0, 0, -1}, quatFromEuler({0.5f, 0, 0}));
    EXPECT_GT(fwd.y, 0.4f);
    // Positive roll lifts the right wing (+X).
    Vector3 right = Vector3RotateByQuaternion({1, 0, 0}, quatFromEuler({0, 0, 0.5f}));
    EXPECT_GT(right.y, 0.4f);
}

TEST(EulerFromQuat, IdentityGivesZero) {
    EulerYXZ e = eulerFromQuat({0, 0, 0, 1});
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.y, 0.0f);
    EXPECT_EQ(e.z, 0.0f);
}

// Looking straight up or down, yaw and roll turn about the same vertical line and just their
// combination counts. At +90° pitch, yaw 0.8 with roll 0.3 equals yaw 0.5 with no roll.
TEST(EulerFromQuat, StraightUpOrDownHasNoRoll) {
    struct Case {
        Vector4 q;
        float pitch;
    };
    const Case cases[] = {
        {axisAngle({1, 0, 0}, PI / 2), PI / 2},
        {axisAngle({1, 0, 0}, -PI / 2), -PI / 2},
        // Looking up after a yaw and a roll: roll folds into yaw.
        {mul(mul(axisAngle({0, 1, 0}, 0.8f), axisAngle({1, 0, 0}, PI / 2)), axisAngle({0, 0, 1}, 0.3f)), PI / 2},
    };
    for (const Case &c : cases) {
        EulerYXZ e = eulerFromQuat(c.q);
        // Near vertical the sine of the pitch hardly changes, so an error of 1e-7 in it already
        // means about 4.5e-4 rad, hence the wide tolerance.
        EXPECT_NEAR(e.x, c.pitch, 1e-3f);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_FALSE(std::isnan(e.y));
        // The angles still describe the same orientation.
        Vector3 a = Vector3RotateByQuaternion({0, 0, -1}, c.q);
        Vector3 b = Vector3RotateByQuaternion({0, 0, -1}, quatFromEuler(e));
        EXPECT_NEAR(a.x, b.x, 2e-3f);
        EXPECT_NEAR(a.y, b.y, 2e-3f);
        EXPECT_NEAR(a.z, b.z, 2e-3f);
    }
}

TEST(EulerFromQuat, SlightlyDenormalisedVerticalQuaternionStaysFinite) {
    // |s| a hair above 1 from rounding must give ±90° pitch, never NaN.
    for (float scale : {1.000001f, 1.00001f}) {
        Vector4 q = axisAngle({1, 0, 0}, PI / 2);
        q = {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
        EulerYXZ e = eulerFromQuat(q);
        EXPECT_NEAR(e.x, PI / 2, 1e-3f);
        EXPECT_FALSE(std::isnan(e.y));
        EXPECT_EQ(e.z, 0.0f);
        Vector4 down = axisAngle({1, 0, 0}, -PI / 2);
        down = {down.x * scale, down.y * scale, down.z * scale, down.w * scale};
        EXPECT_NEAR(eulerFromQuat(down).x, -PI / 2, 1e-3f);
    }
}

TEST(EulerFromQuat, RoundTripAwayFromVertical) {
    // Pitch stays inside ±π/2 and yaw and roll inside ±π. Within these ranges an orientation has
    // one set of angles, so they can be compared directly.
    for (float pitch : {-1.4f, -0.7f, 0.0f, 0.2f, 1.0f, 1.45f})
        for (float yaw : {-3.0f, -1.0f, 0.0f, 0.6f, 2.9f})
            for (float roll : {-3.1f, -0.5f, 0.0f, 1.3f, 2.4f}) {
                Vector4 q = quatFromEuler({pitch, yaw, roll});
                EulerYXZ e = eulerFromQuat(q);
                EXPECT_NEAR(e.x, pitch, 1e-3f);
                EXPECT_NEAR(e.y, yaw, 1e-3f);
                EXPECT_NEAR(e.z, roll, 1e-3f);
                expectSameRotation(quatFromEuler(e), q, 1e-4f);
            }
}

TEST(TRS, ScalesThenRotatesThenTranslates) {
    // The scale differs per axis, so scaling after the rotation would give other points.
    Vector3 t = {10, -2, 5}, s = {2, 3, 0.5f};
    Vector4 q = quatFromEuler({0.3f, 1.2f, -0.4f});
    Matrix m = TRS(t, q, s);
    for (Vector3 p : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{-2, 4, 7}}) {
        Vector3 expected = Vector3Add(t, Vector3RotateByQuaternion({p.x * s.x, p.y * s.y, p.z * s.z}, q));
        Vector3 got = Vector3Transform(p, m);
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
    }
}

// The noise hash, written out from its definition.
float corner(int ix, int iz) {
    // Converting to unsigned wraps modulo 2^32, which keeps negative grid coordinates well
    // defined.
    uint32_t a = uint32_t(ix) * 0x165667B1u + uint32_t(iz) * 0x27D4EB2Fu;
    uint32_t h = (a ^ (a >> 13)) * 0x4BF19F61u;
    h ^= h >> 16;
    // Divided in double, so rounding happens once, in the conversion to float.
    return float(double(h) / 4294967296.0);
}

TEST(Vnoise, EqualsTheCornerHashAtGridPoints) {
    // On a grid point the blend weights are 0, so the corner value must come through unchanged;
    // hence exact equality.
    for (int ix : {-7, -1, 0, 1, 13, 4000})
        for (int iz : {-3000, -2, 0, 5, 77}) EXPECT_EQ(vnoise(float(ix), float(iz)), corner(ix, iz)) << ix << "," << iz;
}

TEST(Vnoise, BlendsCornersWithSmoothstep) {
    // Halfway in both directions the smoothstep weights are 1/2: the mean of the four corners.
    for (int ix : {-4, 0, 9})
        for (int iz : {-11, 0, 3}) {
            float mean = (corner(ix, iz) + corner(ix + 1, iz) + corner(ix, iz + 1) + corner(ix + 1, iz + 1)) / 4;
            EXPECT_NEAR(vnoise(ix + 0.5f, iz + 0.5f), mean, 1e-6f);
        }
    // On an edge only the two corners of that edge count.
    float w = 0.25f * 0.25f * (3 - 2 * 0.25f);
    EXPECT_NEAR(vnoise(3.25f, -6.0f), corner(3, -6) + (corner(4, -6) - corner(3, -6)) * w, 1e-6f);
}

TEST(Vnoise, ContinuousAcrossGridLinesAndInRange) {
    for (float k : {-3.0f, 0.0f, 1.0f, 42.0f})
        for (float o : {-2.7f, 0.3f, 15.5f}) {
            // The two samples are 2e-4 apart and smoothstep is never steeper than 1.5, so a
            // continuous noise changes by about 3e-4 at most.
            EXPECT_NEAR(vnoise(k - 1e-4f, o), vnoise(k + 1e-4f, o), 1e-3f);
            EXPECT_NEAR(vnoise(o, k - 1e-4f), vnoise(o, k + 1e-4f), 1e-3f);
        }
    for (int i = 0; i < 2000; i++) {
        float v = vnoise(i * 0.731f - 600, i * -0.417f + 90);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

// Mulberry32 from its definition.
uint32_t mulberry(uint32_t &state) {
    state += 0x6D2B79F5u;
    uint32_t t = state;
    t = (t ^ (t >> 15)) * (t | 1u);
    t = t ^ (t + (t ^ (t >> 7)) * (t | 61u));
    return t ^ (t >> 14);
}

TEST(Rng, SeedZeroAdvancesByTheIncrementAndMatchesMulberry32) {
    Rng r{0};
    uint32_t ref = 0;
    float first = r();
    // From seed 0 one step leaves exactly the increment in the state, so this also shows that a
    // call steps once.
    EXPECT_EQ(r.state, 0x6D2B79F5u);
    EXPECT_EQ(first, float(double(mulberry(ref)) / 4294967296.0));
    for (int i = 0; i < 1000; i++) EXPECT_EQ(r(), float(double(mulberry(ref)) / 4294967296.0));
}

TEST(Rng, CopiesRepeatTheSequence) {
    Rng a{12345};
    // Moves off the seed first, so the copy has to carry the current position in the sequence.
    a();
    Rng b = a;
    for (int i = 0; i < 50; i++) EXPECT_EQ(a(), b());
}

// Below 1.0 floats are 2^-24 apart, which is 256 units of the 32-bit result. From 0xFFFFFF80 on,
// the value rounds up to 1.0, so a caller that scales it to an index can get one past the end.
TEST(Rng, ResultsNearTheTopRoundToExactlyOne) {
    // Scan for a state whose 32-bit result is 0xFFFFFF80 or more: it must give exactly 1.0.
    uint32_t s = 0;
    // About one state in 2^25 qualifies, so 2^27 steps should meet some four of them.
    for (uint32_t i = 0; i < (1u << 27); i++) {
        // `mulberry` moves `s` on, so the state that leads to the result has to be kept
        // beforehand.
        uint32_t before = s;
        if (mulberry(s) >= 0xFFFFFF80u) {
            Rng r{before};
            EXPECT_EQ(r(), 1.0f);
            return;
        }
    }
    FAIL() << "no state with a top result found";
}

TEST(SegDist2, Cases) {
    struct Case {
        Vector3 p, a, b;
        float expected;
    };
    // Distances are squared: beyond b the offset is (3, 0, 4), giving 25. With a = b the segment
    // has no length to divide by.
    const Case cases[] = {
        {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 25},    // a = b: distance to a
        {{5, 2, 0}, {0, 0, 0}, {10, 0, 0}, 4},    // foot inside the segment
        {{-3, 0, 4}, {0, 0, 0}, {10, 0, 0}, 25},  // before a
        {{13, 0, 4}, {0, 0, 0}, {10, 0, 0}, 25},  // beyond b
        {{1, 1, 1}, {1, 1, 1}, {7, -2, 3}, 0},    // on the endpoint
    };
    for (const Case &c : cases) EXPECT_NEAR(segDist2(c.p, c.a, c.b), c.expected, 1e-4f);
}

TEST(RectMask, EdgeBandAndInside) {
    struct Case {
        float x, z, expected;
    };
    // Rectangle x in [0, 100], z in [0, 50], feather 10.
    const Case cases[] = {
        {100, 25, 0},  // on the edge
        {0, 25, 0},
        {50, 50, 0},
        {130, 80, 0},    // outside
        {90, 25, 1},     // exactly feather inside
        {50, 25, 1},     // deep inside
        {95, 25, 0.5f},  // halfway through the band
        {50, 2.5f, 1 - 0.75f * 0.75f * (3 - 2 * 0.75f)},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(rectMask(c.x, c.z, 0, 100, 0, 50, 10), c.expected, 1e-6f) << c.x << "," << c.z;
}

}  // namespace
