// The city grid cell and the noise lattice take any float: NaN, infinities and coordinates far
// outside the valley give a defined cell, never an undefined float-to-int conversion.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/math.h"
#include "world/city.h"

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct CellCase {
    float v;
    int cell;
};

TEST(CityCell, HundredMetreCellsAndClampedExtremes) {
    const CellCase cases[] = {
        {0, 100},           {-10000, 0},    {-10000.5f, -1},  {99.9f, 100}, {150, 101},       {1e30f, 1000000},
        {-1e30f, -1000000}, {INF, 1000000}, {-INF, -1000000}, {NaN, 0},     {3e11f, 1000000}, {-3e11f, -1000000},
    };
    for (const CellCase &c : cases) EXPECT_EQ(cityCell(c.v), c.cell) << c.v;
    // Neighbours of the extreme cells still make distinct keys without overflow.
    EXPECT_NE(cityCellKey(cityCell(-INF) - 1, 0), cityCellKey(cityCell(-INF), 0));
    EXPECT_EQ(cityHit({NaN, 10, 1e30f}, 0), nullptr);
}

TEST(ValueNoise, LatticeCellsStayDefinedForAnyCoordinate) {
    for (float x : {0.0f, 0.5f, -7.25f, 1e9f, -1e9f}) {
        const float v = vnoise(x, 12.5f);
        EXPECT_TRUE(v >= 0 && v <= 1) << x << " gives " << v;
    }
    EXPECT_EQ(vnoise_detail::floorInt(-0.5f), -1);
    EXPECT_EQ(vnoise_detail::floorInt(2.0f), 2);
    EXPECT_EQ(vnoise_detail::floorInt(NaN), -1073741824);
    EXPECT_EQ(vnoise_detail::floorInt(1e30f), 1073741824);
}

}  // namespace
