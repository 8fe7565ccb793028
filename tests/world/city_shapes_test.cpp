// The city's building shapes: every face turned outwards (they are drawn with back-face culling),
// facade texture repeats per 12 m and 12.8 m, roofs over the right axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/mesh_builder.h"
#include "render/draw_cells.h"
#include "world/city_shapes.h"

namespace {

Vector3 at(const MeshBuilder &b, int v) { return {b.positions[3 * v], b.positions[3 * v + 1], b.positions[3 * v + 2]}; }
Vector3 normalAt(const MeshBuilder &b, int v) { return {b.normals[3 * v], b.normals[3 * v + 1], b.normals[3 * v + 2]}; }
Vector3 sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Every triangle's winding agrees with its stored normal and faces away from `inside`.
void expectOutward(const MeshBuilder &b, Vector3 inside, const char *what) {
    ASSERT_EQ(b.vertexCount() % 3, 0) << what;
    for (int t = 0; t < b.vertexCount() / 3; t++) {
        const Vector3 p0 = at(b, 3 * t), p1 = at(b, 3 * t + 1), p2 = at(b, 3 * t + 2);
        const Vector3 f = cross(sub(p1, p0), sub(p2, p0));
        const Vector3 c = {(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3, (p0.z + p1.z + p2.z) / 3};
        EXPECT_GT(dot(f, normalAt(b, 3 * t)), 0) << what << " triangle " << t;
        EXPECT_GT(dot(f, sub(c, inside)), 0) << what << " triangle " << t << " faces inwards";
    }
}

TEST(CityShapes, TexQuadEmitsTwoTrianglesInItsOrder) {
    MeshBuilder b;
    const Color c = {1, 2, 3, 255};
    texQuad(b, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, c, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    ASSERT_EQ(b.vertexCount(), 6);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < 6; v++) {
        EXPECT_FLOAT_EQ(b.texcoords[2 * v], uvs[order[v]].x) << v;
        EXPECT_FLOAT_EQ(b.texcoords[2 * v + 1], uvs[order[v]].y) << v;
        EXPECT_EQ(b.colors[v].b, 3);
        EXPECT_FLOAT_EQ(b.normals[3 * v + 2], 1);
    }
    expectOutward(b, {0.5f, 0.5f, -1}, "quad");
}

TEST(CityShapes, BlockWallsRepeatTheFacadeAndTheRoofIsPlain) {
    MeshBuilder b;
    const Color wall = {200, 190, 180, 255}, roof = {90, 91, 92, 255};
    addBlock(b, {100, 5, -40}, 36, 24, 25.6f, wall, roof);
    ASSERT_EQ(b.vertexCount(), 30);  // four walls and the roof, two triangles each
    expectOutward(b, {100, 5 + 12.8f, -40}, "block");
    float maxU[4] = {0, 0, 0, 0}, maxV = 0;
    for (int v = 0; v < 24; v++) {
        maxU[v / 6] = std::max(maxU[v / 6], b.texcoords[2 * v]);
        maxV = std::max(maxV, b.texcoords[2 * v + 1]);
        EXPECT_EQ(b.colors[v].r, wall.r);
    }
    // Walls along x are 36 m (3 repeats), along z 24 m (2 repeats); 25.6 m are two storeys of texture.
    EXPECT_FLOAT_EQ(maxU[0] + maxU[1] + maxU[2] + maxU[3], 2 * 3.0f + 2 * 2.0f);
    EXPECT_FLOAT_EQ(maxV, 2.0f);
    for (int v = 24; v < 30; v++) {
        EXPECT_FLOAT_EQ(b.texcoords[2 * v], 0.01f);
        EXPECT_FLOAT_EQ(b.texcoords[2 * v + 1], 0.01f);
        EXPECT_FLOAT_EQ(b.positions[3 * v + 1], 30.6f);
        EXPECT_EQ(b.colors[v].r, roof.r);
    }
    for (int v = 0; v < 30; v++) {
        EXPECT_LE(std::fabs(b.positions[3 * v] - 100), 18 + 1e-3f);
        EXPECT_LE(std::fabs(b.positions[3 * v + 2] + 40), 12 + 1e-3f);
    }
}

TEST(CityShapes, HouseRidgeRunsAlongTheChosenAxis) {
    for (const bool alongX : {true, false}) {
        MeshBuilder b;
        const float w = alongX ? 12 : 9, d = alongX ? 9 : 12;
        addHouse(b, {0, 2, 0}, w, d, 3.4f, 2, alongX, {240, 230, 220, 255}, {140, 70, 60, 255});
        expectOutward(b, {0, 3, 0}, alongX ? "house along x" : "house along z");
        float ridgeHalfLength = 0;
        for (int v = 0; v < b.vertexCount(); v++) {
            const float y = b.positions[3 * v + 1];
            EXPECT_LE(y, 2 + 3.4f + 2 + 1e-4f);
            if (std::fabs(y - 7.4f) < 1e-4f) {
                const float along = alongX ? b.positions[3 * v] : b.positions[3 * v + 2];
                const float across = alongX ? b.positions[3 * v + 2] : b.positions[3 * v];
                EXPECT_NEAR(across, 0, 1e-4f);
                ridgeHalfLength = std::max(ridgeHalfLength, std::fabs(along));
            }
        }
        EXPECT_FLOAT_EQ(ridgeHalfLength, 6);  // half the longer side
    }
}

TEST(CityShapes, GableRoofHasFourSlopesAndTwoGables) {
    MeshBuilder b;
    const Color roof = {10, 10, 10, 255}, gable = {250, 250, 250, 255};
    addGableRoof(b, {5, 10, 5}, 20, 8, 3, false, roof, gable);
    ASSERT_EQ(b.vertexCount(), 18);
    int gables = 0;
    for (int v = 0; v < 18; v++) gables += b.colors[v].r == gable.r;
    EXPECT_EQ(gables, 6);
    expectOutward(b, {5, 10, 5}, "roof");
}

TEST(CityShapes, TreeScalesWithSize) {
    MeshBuilder b;
    addTree(b, {0, 1, 0}, 2, {60, 140, 60, 255});
    ASSERT_EQ(b.vertexCount(), 3 * (16 + 20));  // trunk box and icosahedron crown
    float top = -1e9f, trunkTop = -1e9f;
    for (int v = 0; v < b.vertexCount(); v++) {
        top = std::max(top, b.positions[3 * v + 1]);
        if (b.colors[v].r == 91) trunkTop = std::max(trunkTop, b.positions[3 * v + 1]);
    }
    EXPECT_FLOAT_EQ(trunkTop, 1 + 3.2f * 2);
    EXPECT_NEAR(top, 1 + 4.6f * 2 + 2.9f * 2 * 0.850651f, 1e-3f);  // icosahedron vertex (0, 1, t) normalised
}

// The draw cells (of a chunk whose lower corner is the origin) that a builder's triangles fall into.
std::set<int> cellsOf(const MeshBuilder &b) {
    Mesh m = b.arrays();
    const std::vector<int> cells = cellOfTriangles(m, 0, 0);
    for (void *a : {(void *)m.vertices, (void *)m.normals, (void *)m.texcoords, (void *)m.colors}) MemFree(a);
    return {cells.begin(), cells.end()};
}

bool within(const std::set<int> &part, const std::set<int> &whole) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

// Places on and around the borders of the 375 m draw cells (and the chunk's corner, where points
// outside go to the nearest cell), where a shape's triangles may fall into two or four cells.
struct FormCase {
    float x, z, w, d;
};
const FormCase FORM_CASES[] = {
    {200, 200, 10, 8},     {375.2f, 100, 12.5f, 8}, {374.9f, 375.1f, 8, 12.5f}, {375, 375, 10, 10},
    {1, 1, 11, 9},         {-2, 749.8f, 9, 11},     {750.4f, 1124.6f, 46, 36},  {1120, 751, 95, 12},
    {3.5f, 600, 8, 12.5f}, {600, 373, 12, 8},       {370, 200, 12, 8},          {200, 380, 8, 12},
    {754, 746, 10, 10},
};

// A form stands in for its shape from the detail range on: it must fall into exactly the cells its
// shape does (the coarse form) or into some of them (the far form), else switching between a cell's
// full mesh and its forms would double or drop part of a house.
TEST(CityShapes, FormsFallIntoTheCellsOfTheirShapes) {
    const Color wall = {230, 220, 200, 255}, roof = {140, 70, 60, 255};
    for (const FormCase &f : FORM_CASES) {
        for (const bool alongX : {false, true}) {
            const Vector3 base = {f.x, 5, f.z};
            MeshBuilder house, houseBlock, flatRoof;
            addHouse(house, base, f.w, f.d, 3.4f, 2, alongX, wall, roof);
            addHouseBlock(houseBlock, base, f.w, f.d, 4.4f, wall, roof);
            addFlatRoof(flatRoof, base, f.w, f.d, 4.4f, roof);
            EXPECT_EQ(cellsOf(houseBlock), cellsOf(house)) << f.x << ", " << f.z;
            EXPECT_TRUE(within(cellsOf(flatRoof), cellsOf(house))) << f.x << ", " << f.z;
            EXPECT_LT(houseBlock.vertexCount(), house.vertexCount());
            EXPECT_LT(flatRoof.vertexCount(), houseBlock.vertexCount());
        }
        MeshBuilder tree, crown;
        const float size = f.w / 10;
        addTree(tree, {f.x, 5, f.z}, size, wall);
        addCrown(crown, {f.x, 5, f.z}, size, wall);
        EXPECT_FALSE(cellsOf(crown).empty());
        EXPECT_TRUE(within(cellsOf(crown), cellsOf(tree))) << f.x << ", " << f.z;
        EXPECT_LT(crown.vertexCount(), tree.vertexCount() / 4);
    }
}

// The forms are seen from afar: every face turned outwards like the shapes', none from below.
TEST(CityShapes, FormsFaceOutwards) {
    const Color c = {200, 200, 200, 255};
    MeshBuilder houseBlock, flatRoof, crown;
    addHouseBlock(houseBlock, {0, 0, 0}, 10, 8, 4.4f, c, c);
    expectOutward(houseBlock, {0, 2.2f, 0}, "house block");
    EXPECT_EQ(houseBlock.vertexCount(), 30);
    addFlatRoof(flatRoof, {0, 0, 0}, 10, 8, 4.4f, c);
    expectOutward(flatRoof, {0, 0, 0}, "flat roof");
    addCrown(crown, {0, 0, 0}, 1, c);
    expectOutward(crown, {0, 4.6f, 0}, "crown");
    for (int v = 0; v < crown.vertexCount(); v++) EXPECT_GT(crown.normals[3 * v + 1], 0) << "seen from above";
}

}  // namespace
