// The city's box grid: strict bounds, the 3 x 3 cells around the query, list order, and boxes
// registered in every cell they touch. Hand-made boxes, no build.
#include <gtest/gtest.h>

#include "world/city.h"

namespace {

class CityGrid : public ::testing::Test {
protected:
    void SetUp() override {
        cityBoxes.clear();
        cityGrid.clear();
    }
    void TearDown() override { SetUp(); }
};

TEST(CityCell, CellsAre100mSquaresFromMinus10000) {
    const struct {
        float v;
        int cell;
    } table[] = {{-10000, 0}, {-9900.01f, 0},  {-9900, 1},   {0, 100},        {99.99f, 100},
                 {100, 101},  {-10000.5f, -1}, {-10100, -1}, {-10100.5f, -2}, {2450, 124}};
    for (const auto &c : table) EXPECT_EQ(cityCell(c.v), c.cell) << c.v;
    EXPECT_EQ(cityCellKey(100, 137), 100137);
}

TEST_F(CityGrid, BoundsAreStrict) {
    addCityBox({10, 0, 10}, {20, 8, 30}, -1);
    const struct {
        Vector3 p;
        float r;
        bool hit;
    } table[] = {
        {{15, 4, 20}, 0, true},                                        // inside
        {{10, 4, 20}, 0, false},                                       // on the west face
        {{20, 4, 20}, 0, false},                                       // on the east face
        {{15, 8, 20}, 0, false},                                       // on the roof
        {{15, 0, 20}, 0, false},                                       // on the floor
        {{15, 4, 30}, 0, false},                                       // on the north face
        {{10.01f, 4, 29.99f}, 0, true}, {{9.5f, 4, 20}, 0.5f, false},  // exactly r from the face
        {{9.5f, 4, 20}, 0.51f, true},   {{15, 9, 20}, 1.2f, true},     // above the roof within r
        {{15, -1.5f, 20}, 1.2f, false},
    };
    for (const auto &c : table) {
        EXPECT_EQ(cityHit(c.p, c.r) != nullptr, c.hit) << c.p.x << ", " << c.p.y << ", " << c.p.z << " r " << c.r;
        EXPECT_EQ(cityBlocked(c.p, c.r), c.hit) << c.p.x << ", " << c.p.y << ", " << c.p.z << " r " << c.r;
    }
}

TEST_F(CityGrid, BlockedSearchesOnlyTheCellsItsReachTouchesAndAgreesWithHit) {
    // Boxes that end just short of, on and just past the cell borders x = 0 and z = 100 (cells 99 | 100 and
    // 100 | 101), seen from both sides of each border by points grown by the radii the game uses.
    addCityBox({-5, 0, 20}, {-0.3f, 10, 30}, -1);    // west cell, 0.3 m short of the border
    addCityBox({0, 0, 40}, {4, 10, 50}, -1);         // east cell, its face on the border
    addCityBox({-4, 0, 60}, {0.2f, 10, 70}, -1);     // across the border by 0.2 m
    addCityBox({30, 0, 95}, {40, 10, 99.5f}, -1);    // south of z = 100 by 0.5 m
    addCityBox({50, 0, 100.4f}, {60, 10, 110}, -1);  // north of z = 100 by 0.4 m
    int blocked = 0;
    for (float r : {0.0f, 0.35f, 0.6f, 1.2f}) {
        for (float x = -2; x <= 2; x += 0.05f) {
            for (float z : {25.0f, 45.0f, 65.0f}) {
                const Vector3 p = {x, 5, z};
                EXPECT_EQ(cityBlocked(p, r), cityHit(p, r) != nullptr) << x << ", " << z << " r " << r;
                blocked += cityBlocked(p, r);
            }
        }
        for (float z = 97; z <= 103; z += 0.05f) {
            for (float x : {35.0f, 55.0f}) {
                const Vector3 p = {x, 5, z};
                EXPECT_EQ(cityBlocked(p, r), cityHit(p, r) != nullptr) << x << ", " << z << " r " << r;
                blocked += cityBlocked(p, r);
            }
        }
    }
    EXPECT_GT(blocked, 500);  // the sweep does cross the boxes
    EXPECT_FALSE(cityBlocked({-0.1f, 5, 25}, 0.19f));
    EXPECT_TRUE(cityBlocked({0.1f, 5, 25}, 0.41f));  // from the east cell into the western box
    EXPECT_TRUE(cityBlocked({55, 5, 99.9f}, 0.6f));  // from the southern cell into the northern box
}

TEST_F(CityGrid, NeighbouringCellsAreSearchedButNoFarther) {
    // The box lies in cell (100, 100); queries from the cells around it reach it with a large r.
    addCityBox({1, 0, 1}, {2, 10, 2}, 7);
    const CityBox *near = cityHit({1 - 98.9f, 5, 1.5f}, 99);  // cell 99: 98.9 m west of the box
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->tag, 7);
    EXPECT_NE(cityHit({1.5f, 5, 2 + 99}, 99.5f), nullptr);  // cell z 101, 99 m north
    EXPECT_NE(cityHit({-98.9f, 5, -98.5f}, 100), nullptr);  // diagonal neighbour
    EXPECT_EQ(cityHit({-101, 5, 1.5f}, 150), nullptr);      // two cells away: not searched
}

TEST_F(CityGrid, BoxesAcrossCellBordersAreFoundFromEveryCell) {
    // Spans cells x 97..102 and z 100..101.
    addCityBox({-250, 0, 50}, {250, 20, 150}, -1);
    for (float x = -240; x <= 240; x += 20) {
        ASSERT_NE(cityHit({x, 10, 60}, 0), nullptr) << x;
        ASSERT_NE(cityHit({x, 10, 140}, 0), nullptr) << x;
    }
    for (int cx = cityCell(-250); cx <= cityCell(250); cx++)
        for (int cz = cityCell(50); cz <= cityCell(150); cz++)
            EXPECT_EQ(cityGrid[cityCellKey(cx, cz)], std::vector<int>{0}) << cx << ", " << cz;
    EXPECT_EQ(cityGrid.size(), 12u);
}

TEST_F(CityGrid, FirstBoxInListOrderWins) {
    addCityBox({0, 0, 0}, {50, 10, 50}, 1);
    addCityBox({20, 0, 20}, {30, 40, 30}, 2);
    EXPECT_EQ(cityHit({25, 5, 25}, 0)->tag, 1);
    EXPECT_EQ(cityHit({25, 20, 25}, 0)->tag, 2);
    // A box in the western cell comes before one in the centre cell.
    addCityBox({-60, 0, 10}, {-0.5f, 10, 20}, 3);
    EXPECT_EQ(cityHit({-0.2f, 5, 15}, 0.5f)->tag, 3);
}

TEST(CityNames, EveryCallAppends) {
    cityNames.clear();
    EXPECT_EQ(nameId("Мост через Ак-Буура"), 0);
    EXPECT_EQ(nameId("Мост через Ак-Буура"), 1);
    EXPECT_EQ(nameId("Ошский базар"), 2);
    ASSERT_EQ(cityNames.size(), 3u);
    EXPECT_EQ(cityNames[1], "Мост через Ак-Буура");
    cityNames.clear();
}

}  // namespace
