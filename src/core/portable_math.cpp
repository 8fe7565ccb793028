#include "core/portable_math.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "raymath.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Exponent and the top three mantissa bits of |f|: the thresholds below compare these.
constexpr uint32_t magnitudeTop(float f) { return (std::bit_cast<uint32_t>(f) >> 20) & 0x7ff; }

//
// Sine and cosine: the argument is reduced to r in [-pi/4, pi/4] and a quadrant, then one of two
// minimax polynomials in r (accurate to ~2^-30) is evaluated in double and rounded to float once.
//
constexpr uint32_t TOP_NO_REDUCTION = magnitudeTop(0.75f);   // below: no reduction
constexpr uint32_t TOP_TINY = magnitudeTop(0x1p-12f);        // below: sin x = x, cos x = 1
constexpr uint32_t TOP_ONE_MULTIPLY = magnitudeTop(120.0f);  // below: one multiply reduces
constexpr uint32_t TOP_INFINITY = magnitudeTop(INF);
constexpr double TWO_OVER_PI_2P24 = 0x1.45f306dc9c883p+23;  // 2/pi * 2^24
constexpr double HALF_PI = 0x1.921fb54442d18p0;
constexpr double TWO_PI_2M64 = 0x1.921fb54442d18p-62;  // 2 pi * 2^-64
constexpr double COS_C[5] = {1, -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10,
                             0x1.99343027bf8c3p-16};
constexpr double SIN_C[3] = {-0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13};
// The binary fraction of 2/pi to 192 bits, most significant word first.
constexpr uint32_t TWO_OVER_PI_FRACTION[6] = {0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041};

// The 32 bits of 2/pi's fraction that end `bytes` bytes after its binary point (leading zeros
// before it).
constexpr uint32_t twoOverPiWindow(int bytes) {
    uint64_t w = 0;
    for (int b = bytes - 4; b < bytes; ++b) {
        const uint32_t byte = b < 0 ? 0 : (TWO_OVER_PI_FRACTION[b / 4] >> (24 - 8 * (b % 4))) & 0xff;
        w = (w << 8) | byte;
    }
    return uint32_t(w);
}

double sinPoly(double r, double r2) {
    const double r3 = r * r2, tail = SIN_C[1] + r2 * SIN_C[2];
    const double r7 = r3 * r2, head = r + r3 * SIN_C[0];
    return head + r7 * tail;
}

double cosPoly(double r2) {
    const double r4 = r2 * r2, tail = COS_C[3] + r2 * COS_C[4], low = COS_C[0] + r2 * COS_C[1];
    const double r6 = r4 * r2, head = low + r4 * COS_C[2];
    return head + r6 * tail;
}

// sin(r + quadrant pi/2) for r in [-pi/4, pi/4].
float sinOfQuadrant(double r, int quadrant) {
    const double v = (quadrant & 1) ? cosPoly(r * r) : sinPoly(r, r * r);
    return float((quadrant & 2) ? -v : v);
}

// x - n pi/2 with n the nearest integer to x 2/pi, for |x| < 120 (pi/2 as a double holds 55 bits).
double reduceSmall(double x, int &n) {
    n = (int32_t(x * TWO_OVER_PI_2P24) + 0x800000) >> 24;
    return x - n * HALF_PI;
}

// |x| - n pi/2 for a finite float x of magnitude >= 2, given its bits: the 24-bit mantissa times a
// 96-bit window of 2/pi gives the fraction of |x| 2/pi exactly in 2.62 fixed point.
double reduceLarge(uint32_t xBits, int &n) {
    const int window = int((xBits >> 26) & 15);  // from the exponent: which bits of 2/pi matter
    const uint32_t mantissa = ((xBits & 0xffffff) | 0x800000) << ((xBits >> 23) & 7);
    const uint64_t high = uint32_t(mantissa * twoOverPiWindow(window + 1));
    const uint64_t mid = uint64_t(mantissa) * twoOverPiWindow(window + 5);
    const uint64_t low = uint64_t(mantissa) * twoOverPiWindow(window + 9);
    uint64_t fixed = ((low >> 32) | (high << 32)) + mid;
    const uint64_t quadrant = (fixed + (1ull << 61)) >> 62;
    fixed -= quadrant << 62;
    n = int(quadrant);
    return double(int64_t(fixed)) * TWO_PI_2M64;
}

// sin x for x beyond the one-multiply range; cosine passes quarterTurns 1.
float sinFar(float x, int quarterTurns) {
    int n;
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const double r = reduceLarge(bits, n);
    const bool negative = bits >> 31;
    if (quarterTurns == 0 && negative) return -sinOfQuadrant(r, n);  // sin is odd
    return sinOfQuadrant(r, n + quarterTurns);                       // cos is even
}

//
// e^x = 2^(k/32) 2^(r/32) with k the integer nearest to x 32/ln 2: a table gives 2^(k mod 32 / 32),
// the exponent bits 2^floor(k/32), and a cubic 2^(r/32) for |r| <= 1/2.
//
constexpr uint32_t TOP_LIMITS = magnitudeTop(88.0f);  // from here on, the limits apply
constexpr double SCALE_32_OVER_LN2 = 0x1.71547652b82fep+0 * 32;
constexpr double ROUND_SHIFT = 0x1.8p52;  // added and taken away, rounds to an integer
constexpr double EXP_C[3] = {0x1.c6af84b912394p-5 / (32 * 32 * 32), 0x1.ebfce50fac4f3p-3 / (32 * 32),
                             0x1.62e42ff0c52d6p-1 / 32};
// 2^(i/32), each the double nearest to it.
constexpr double POW2_THIRTY_SECONDS[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0, 0x1.172b83c7d517bp+0,
    0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0, 0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0,
    0x1.3dea64c123422p+0, 0x1.44e086061892dp+0, 0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0,
    0x1.6247eb03a5585p+0, 0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0, 0x1.ae89f995ad3adp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0, 0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0,
    0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

// e^x for |x| >= 88, infinities and NaN; false where the general formula still applies.
bool expLimit(float x, float &out) {
    if (magnitudeTop(x) < TOP_LIMITS) return false;
    if (x == -INF) out = 0;
    else if (magnitudeTop(x) >= TOP_INFINITY) out = x + x;
    else if (x > 0x1.62e42ep6f) out = INF;
    else if (x < -0x1.9fe368p6f) out = 0;
    else if (x < -0x1.9d1d9ep6f) out = 0x1p-149f;  // the smallest subnormal, as the C library gives
    else return false;
    return true;
}

}  // namespace

float portableSin(float x) {
    const uint32_t top = magnitudeTop(x);
    const double xd = x;
    if (top < TOP_NO_REDUCTION) return top < TOP_TINY ? x : float(sinPoly(xd, xd * xd));
    if (top < TOP_ONE_MULTIPLY) {
        int n;
        const double r = reduceSmall(xd, n);
        return sinOfQuadrant(r, n);
    }
    if (top < TOP_INFINITY) return sinFar(x, 0);
    return x - x;
}

float portableCos(float x) {
    const uint32_t top = magnitudeTop(x);
    const double xd = x;
    if (top < TOP_NO_REDUCTION) return top < TOP_TINY ? 1.0f : float(cosPoly(xd * xd));
    if (top < TOP_ONE_MULTIPLY) {
        int n;
        const double r = reduceSmall(xd, n);
        return sinOfQuadrant(r, n + 1);
    }
    if (top < TOP_INFINITY) return sinFar(x, 1);
    return x - x;
}

float portableExp(float x) {
    float limit;
    if (expLimit(x, limit)) return limit;
    const double z = SCALE_32_OVER_LN2 * double(x);
    const double kd = (z + ROUND_SHIFT) - ROUND_SHIFT;
    const int64_t k = int64_t(kd);
    const double r = z - kd;
    const uint64_t scaleBits = std::bit_cast<uint64_t>(POW2_THIRTY_SECONDS[k & 31]) + (uint64_t(k >> 5) << 52);
    const double scale = std::bit_cast<double>(scaleBits);
    const double cubic = (EXP_C[0] * r + EXP_C[1]) * (r * r) + (EXP_C[2] * r + 1);
    return float(cubic * scale);
}

// The layouts of raymath's rotations, element for element.
Matrix portableRotateX(float angle) {
    Matrix m = MatrixIdentity();
    const float c = portableCos(angle), s = portableSin(angle);
    m.m5 = c, m.m6 = s, m.m9 = -s, m.m10 = c;
    return m;
}

Matrix portableRotateY(float angle) {
    Matrix m = MatrixIdentity();
    const float c = portableCos(angle), s = portableSin(angle);
    m.m0 = c, m.m2 = -s, m.m8 = s, m.m10 = c;
    return m;
}

Matrix portableRotateZ(float angle) {
    Matrix m = MatrixIdentity();
    const float c = portableCos(angle), s = portableSin(angle);
    m.m0 = c, m.m1 = s, m.m4 = -s, m.m5 = c;
    return m;
}
