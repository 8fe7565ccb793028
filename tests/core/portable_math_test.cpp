// The portable sine, cosine and e^x: glibc's bits on inputs beyond those the world build uses (and
// on some where MinGW's C library rounds the other way), and their accuracy over every magnitude.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/portable_math.h"

namespace {

struct SinCosCase {
    float x, sin, cos;
};

// Each row as glibc 2.36's sinf and cosf give it: tiny, unreduced, one-multiply and
// integer-reduced arguments, quadrant edges, the largest float; the rows at 0x1.25970ap-2,
// 0x1.b607bp-1, 0x1.84c572p+2 and 0x1.5c8a3ep+2 are ones MinGW's sinf or cosf round differently.
const SinCosCase SIN_COS[] = {
    {0x0p+0, 0x0p+0, 0x1p+0},
    {-0x0p+0, -0x0p+0, 0x1p+0},
    {0x1p-13, 0x1p-13, 0x1p+0},
    {-0x1p-12, -0x1p-12, 0x1p+0},
    {0x1.16c2p-133, 0x1.16c2p-133, 0x1p+0},
    {0x1p-1, 0x1.eaee88p-2, 0x1.c1528p-1},
    {-0x1.666666p-1, -0x1.49d6e6p-1, 0x1.879966p-1},
    {0x1.25970ap-2, 0x1.21959p-2, 0x1.eb199cp-1},
    {0x1.b607bp-1, 0x1.828478p-1, 0x1.4fc7b4p-1},
    {0x1.8p-1, 0x1.5cffc2p-1, 0x1.769fecp-1},
    {0x1p+0, 0x1.aed548p-1, 0x1.14a28p-1},
    {-0x1.921fb6p+0, -0x1p+0, -0x1.777a5cp-25},
    {0x1.921fb6p+1, -0x1.777a5cp-24, -0x1p+0},
    {-0x1.921fb6p+1, 0x1.777a5cp-24, -0x1p+0},
    {0x1.2d97c8p+2, -0x1p+0, 0x1.99bc5cp-27},
    {0x1.921fb6p+2, 0x1.777a5cp-23, 0x1p+0},
    {0x1.84c572p+2, -0x1.a83096p-3, 0x1.f4e5aap-1},
    {0x1.5c8a3ep+2, -0x1.7c50b4p-1, 0x1.56c9fep-1},
    {-0x1.ca6666p+5, -0x1.5d7f5ep-1, 0x1.7628e2p-1},
    {0x1.9p+6, -0x1.03425cp-1, 0x1.b981dcp-1},
    {0x1.dff5c2p+6, 0x1.2516bp-1, 0x1.a3d028p-1},
    {0x1.ep+6, 0x1.2945dep-1, 0x1.a0dc54p-1},
    {-0x1.e6p+6, -0x1.b4d83cp-1, -0x1.0b0a6cp-1},
    {0x1.f4p+9, 0x1.a75cc2p-1, 0x1.1ff026p-1},
    {-0x1.81cd6cp+13, 0x1.68961p-1, 0x1.6b7c4p-1},
    {0x1.e848p+19, -0x1.6664b2p-2, 0x1.df9dfap-1},
    {0x1p+24, -0x1.8f22f8p-1, 0x1.40ad68p-1},
    {0x1.2a05f2p+33, -0x1.f334c8p-2, 0x1.bf098ap-1},
    {-0x1.93e594p+99, 0x1.95136p-1, -0x1.392444p-1},
    {0x1.fffffep+127, -0x1.0b3366p-1, 0x1.b4bf2cp-1},
};

constexpr float INF = std::numeric_limits<float>::infinity();

struct ExpCase {
    float x, exp;
};

// As glibc's expf gives them, across overflow, the subnormal results and underflow; the rows
// at -0x1.a75c28p+0, -0x1.9c65e4p+1 and -0x1.a333b8p+2 are ones MinGW's expf rounds differently.
const ExpCase EXP[] = {
    {0x0p+0, 0x1p+0},
    {-0x0p+0, 0x1p+0},
    {0x1.5798eep-27, 0x1p+0},
    {0x1p-1, 0x1.a61298p+0},
    {0x1p+0, 0x1.5bf0a8p+1},
    {-0x1p+0, 0x1.78b564p-2},
    {-0x1.a75c28p+0, 0x1.87d898p-3},
    {-0x1.9c65e4p+1, 0x1.46b42cp-5},
    {-0x1.a333b8p+2, 0x1.76e266p-10},
    {-0x1.2p+3, 0x1.02cf22p-13},
    {0x1.4p+3, 0x1.5829dcp+14},
    {0x1.6p+6, 0x1.f1056ep+126},
    {0x1.62e42ep+6, 0x1.ffff08p+127},
    {0x1.62e43p+6, INF},
    {-0x1.5d58ap+6, 0x1.ffff98p-127},
    {-0x1.9p+6, 0x1.bp-145},
    {-0x1.9d1d9cp+6, 0x1p-149},
    {-0x1.9d1d9ep+6, 0x1p-149},
    {-0x1.9fe366p+6, 0x1p-149},
    {-0x1.9fe368p+6, 0x1p-149},
    {-0x1.ap+6, 0x0p+0},
    {0x1.fffffep+127, INF},
    {-0x1.fffffep+127, 0x0p+0},
    {INF, INF},
    {-INF, 0x0p+0},
};

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(PortableMath, GivesGlibcBitsForSineAndCosine) {
    for (const SinCosCase &c : SIN_COS) {
        EXPECT_EQ(bits(portableSin(c.x)), bits(c.sin)) << std::hexfloat << "sin " << c.x << " = " << portableSin(c.x);
        EXPECT_EQ(bits(portableCos(c.x)), bits(c.cos)) << std::hexfloat << "cos " << c.x << " = " << portableCos(c.x);
    }
}

TEST(PortableMath, GivesGlibcBitsForExp) {
    for (const ExpCase &c : EXP)
        EXPECT_EQ(bits(portableExp(c.x)), bits(c.exp)) << std::hexfloat << "exp " << c.x << " = " << portableExp(c.x);
}

TEST(PortableMath, NotANumberWhereNoValueExists) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float x : {INF, -INF, nan}) {
        EXPECT_TRUE(std::isnan(portableSin(x))) << x;
        EXPECT_TRUE(std::isnan(portableCos(x))) << x;
    }
    EXPECT_TRUE(std::isnan(portableExp(nan)));
}

// Error of the float f against the exact value r, in units of the last place of a float near r.
double ulpError(float f, double r) {
    const int exponent = std::max(std::ilogb(r), -126);
    return std::fabs(double(f) - r) / std::ldexp(1.0, exponent - 23);
}

constexpr float HUGE_FROM = 0x1p30f;  // MinGW's double sin and cos lose their accuracy beyond ~2^40

// Every 7919th float of each sign below 2^30 against the C library's double functions: within the
// error bounds glibc states for its sinf and cosf (0.5607 ulp) and expf (0.502 ulp).
TEST(PortableMath, AccurateAgainstTheCLibrary) {
    double sinWorst = 0, cosWorst = 0, expWorst = 0;
    for (uint32_t u = 1; std::bit_cast<float>(u) < HUGE_FROM; u += 7919) {
        for (float x : {std::bit_cast<float>(u), -std::bit_cast<float>(u)}) {
            sinWorst = std::max(sinWorst, ulpError(portableSin(x), std::sin(double(x))));
            cosWorst = std::max(cosWorst, ulpError(portableCos(x), std::cos(double(x))));
            if (x > -87.3f && x < 88.7f) expWorst = std::max(expWorst, ulpError(portableExp(x), std::exp(double(x))));
        }
    }
    EXPECT_LT(sinWorst, 0.5607);
    EXPECT_LT(cosWorst, 0.5607);
    EXPECT_LT(expWorst, 0.502);
}

// Beyond 2^30 the doubled angle (exact in float) must agree with the double-angle formulas: a
// reduction that took the wrong bits of 2/pi for some exponent would not.
TEST(PortableMath, HugeArgumentsKeepTheDoubleAngleFormulas) {
    double worst = 0;
    for (uint32_t u = std::bit_cast<uint32_t>(HUGE_FROM); std::bit_cast<float>(u) < 0x1p127f; u += 7919) {
        for (float x : {std::bit_cast<float>(u), -std::bit_cast<float>(u)}) {
            const double s = portableSin(x), c = portableCos(x);
            worst = std::max(worst, std::fabs(portableSin(2 * x) - 2 * s * c));
            worst = std::max(worst, std::fabs(portableCos(2 * x) - (c * c - s * s)));
        }
    }
    EXPECT_LT(worst, 3e-7);
}

}  // namespace
