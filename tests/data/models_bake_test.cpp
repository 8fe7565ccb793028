// Baking user models on a hidden window: the game's axes (y up, nose along -z) from y-up and
// z-up sources, turn and flip, plane and object sizes with their unit guesses, normals, and the
// material groups of OBJ, STL and glTF sources with their textures and colours.
#include <cmath>

#include "data/obj_import.h"
#include "models_fixture.h"
#include "raymath.h"
#include "render/shaders.h"
#include "rlgl.h"

using namespace models_test;

namespace {

// Each inner vector is one triangle of nine floats, x y z for three corners, read without a length
// check. Corner and triangle order are kept, so a box of 12 triangles gives 36 points.
std::vector<Vector3> flat(const std::vector<std::vector<float>> &tris) {
    std::vector<Vector3> out;
    for (const std::vector<float> &t : tris)
        for (int k = 0; k < 3; k++) out.push_back({t[3 * k], t[3 * k + 1], t[3 * k + 2]});
    return out;
}

// The default zup of -1 leaves the up axis to bakeModel, which takes z for an STL. Tests that give
// their boxes with y up must therefore pass 0.
CustomModel stlModel(const std::vector<std::vector<float>> &tris, bool isPlane, int zup = -1) {
    CustomModel m;
    m.isStl = true;
    m.isPlane = isPlane;
    m.zup = zup;
    m.stlVerts = flat(tris);
    return m;
}

// The vertices lie packed as x, y, z, so corner 2 is read from floats 6, 7 and 8. There is no
// range check: i must be below mesh.vertexCount.
Vector3 vertexOf(const Mesh &mesh, int i) {
    return {mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]};
}

Vector3 normalOf(const Mesh &mesh, int i) {
    return {mesh.normals[3 * i], mesh.normals[3 * i + 1], mesh.normals[3 * i + 2]};
}

::testing::AssertionResult near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // The tolerance bounds the straight-line distance between the points, not the error per axis.
    // A NaN coordinate makes the comparison false and so lands in the failure below.
    if (Vector3Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class Bake : public ModelsGl {};

// The nose corner A = (10, 0, 0) and the top corner B = (0, 1, 0) of one source triangle, seen from
// its corner at the origin after baking (the object is 10 m long, so its scale stays 1).
struct TurnCase {
    // Serves as the test's name as well, through the lambda at the end of the table, so it must be
    // unique and hold no spaces or punctuation.
    const char *what;
    // 0 means y up, 1 means z up, and -1 leaves the choice to the kind of source, which for an OBJ
    // gives y up.
    int zup;
    float rotate;
    bool flip;
    // Expected offsets from the baked origin corner, not positions, because baking also moves the
    // whole model.
    Vector3 nose, top;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const TurnCase &c, std::ostream *os) { *os << c.what; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one Bake already has.
class BakeTurn : public Bake, public testing::WithParamInterface<TurnCase> {};

TEST_P(BakeTurn, CornersLandWhereTheAxesSay) {
    const TurnCase &c = GetParam();
    CustomModel m;
    m.isObj = true;
    ObjPart part{};
    part.color = {216, 216, 216, 255};
    part.positions = {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}};
    // Zero normals ask bakeModel to use the face's own normal, which is what the loop over the
    // corners checks at the end.
    part.normals.assign(3, Vector3{0, 0, 0});
    part.uvs.assign(3, Vector2{0, 0});
    m.objParts.push_back(part);
    m.zup = c.zup;
    m.rotate = c.rotate;
    m.flip = c.flip;
    bakeModel(m);
    ASSERT_EQ(m.parts.size(), 1u);
    const Mesh &mesh = m.parts[0].mesh;
    ASSERT_EQ(mesh.vertexCount, 3);
    // The bake centres the object and stands it on the ground, so differences to this corner are
    // compared; they show the turn without the shift.
    const Vector3 o = vertexOf(mesh, 0);
    EXPECT_TRUE(near(Vector3Subtract(vertexOf(mesh, 1), o), c.nose)) << c.what;
    EXPECT_TRUE(near(Vector3Subtract(vertexOf(mesh, 2), o), c.top)) << c.what;
    // A rotation keeps the winding: the stored normal is the baked face's own.
    const Vector3 face = Vector3Normalize(Vector3CrossProduct(c.nose, c.top));
    // For yUp the expected normal is (0, 0, -10) x (0, 1, 0) = (10, 0, 0), normalised to +x. A
    // bake that mirrored the triangle would give the opposite sign.
    for (int i = 0; i < 3; i++) EXPECT_TRUE(near(normalOf(mesh, i), face)) << c.what << " corner " << i;
    unloadParts(m);
}

// With y up, source +x goes to -z and y stays. A turn of 90 then takes the nose from -z to +x. The
// flip is a half turn about x, so nose and top both change sign and the winding survives. With z
// up the nose still goes to -z, while source y ends on -x.
INSTANTIATE_TEST_SUITE_P(Table, BakeTurn,
                         testing::Values(TurnCase{"yUp", 0, 0, false, {0, 0, -10}, {0, 1, 0}},
                                         TurnCase{"automaticObjIsYUp", -1, 0, false, {0, 0, -10}, {0, 1, 0}},
                                         TurnCase{"turned90", 0, 90, false, {10, 0, 0}, {0, 1, 0}},
                                         TurnCase{"turned180", 0, 180, false, {0, 0, 10}, {0, 1, 0}},
                                         TurnCase{"flipped", 0, 0, true, {0, 0, 10}, {0, -1, 0}},
                                         TurnCase{"zUp", 1, 0, false, {0, 0, -10}, {-1, 0, 0}}),
                         [](const testing::TestParamInfo<TurnCase> &i) { return std::string(i.param.what); });

// A tower 1 x 2 x 10 standing on z, as CAD programs export it.
const std::vector<std::vector<float>> TOWER = boxTris(1, 2, 10);

// With z up the source sides 1, 2 and 10 become depth, width and height: x runs -1..1, y 0..10 and
// z -0.5..0.5. With y up the 10 becomes the width and the 2 the height.
TEST_F(Bake, StlWithZUpStandsUprightAndLiesOnItsBackWithYUp) {
    CustomModel m = stlModel(TOWER, false);
    bakeModel(m);
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_EQ(m.triCount, 12);
    EXPECT_TRUE(near(m.bmin, {-1, 0, -0.5f}));
    EXPECT_TRUE(near(m.bmax, {1, 10, 0.5f})) << "automatic: z is up for STL";
    // The second bake starts again from stlVerts, so the first one must leave the source points
    // untouched. Turning the already baked mesh would give a different box.
    m.zup = 0;
    bakeModel(m);
    ASSERT_EQ(m.parts.size(), 1u) << "re-baking replaces the parts";
    EXPECT_TRUE(near(m.bmin, {-5, 0, -0.5f}));
    EXPECT_TRUE(near(m.bmax, {5, 2, 0.5f}));
    unloadParts(m);
}

struct SizeCase {
    const char *what;
    // A plane is scaled until the larger of its length and span is 11 m and is centred on all
    // three axes. 110 x 5 x 20 shrinks by 0.1 to 11 x 0.5 x 2; 2 x 1 x 4 is wider than long, so it
    // grows by 11 / 4 = 2.75 to 5.5 x 2.75 x 11.
    bool isPlane;
    float sx, sy, sz;  // source box (y up)
    // Multiplies the automatic scale: at 2 the 11 m plane becomes 22 m long, at 0.5 a 10 m object
    // becomes 5 m.
    float size;
    Vector3 bmin, bmax;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.what; }

class BakeSize : public Bake, public testing::WithParamInterface<SizeCase> {};

// Objects stand on y = 0 and are centred in x and z alone. Their unit is guessed from the size:
// 200 stays in metres, 300 counts as inches (300 * 0.0254 = 7.62 m, so z reaches 3.81) and 3000 as
// millimetres (3 m, so z reaches 1.5).
TEST_P(BakeSize, BoxScaledAndCentred) {
    const SizeCase &c = GetParam();
    CustomModel m = stlModel(boxTris(c.sx, c.sy, c.sz), c.isPlane, 0);
    m.size = c.size;
    bakeModel(m);
    ASSERT_FALSE(m.parts.empty());
    EXPECT_TRUE(near(m.bmin, c.bmin, 1e-3f)) << c.what;
    EXPECT_TRUE(near(m.bmax, c.bmax, 1e-3f)) << c.what;
    unloadParts(m);
}

// Source x is the length (it becomes z), source z the span (it becomes x).
INSTANTIATE_TEST_SUITE_P(
    Table, BakeSize,
    testing::Values(SizeCase{"plane110mLongBecomes11m", true, 110, 5, 20, 1, {-1, -0.25f, -5.5f}, {1, 0.25f, 5.5f}},
                    SizeCase{"planeWiderThanLong", true, 2, 1, 4, 1, {-5.5f, -1.375f, -2.75f}, {5.5f, 1.375f, 2.75f}},
                    SizeCase{"planeSizeTwo", true, 110, 5, 20, 2, {-2, -0.5f, -11}, {2, 0.5f, 11}},
                    SizeCase{"objectMetres", false, 200, 10, 40, 1, {-20, 0, -100}, {20, 10, 100}},
                    SizeCase{"objectInches", false, 300, 100, 50, 1, {-0.635f, 0, -3.81f}, {0.635f, 2.54f, 3.81f}},
                    SizeCase{"objectMillimetres", false, 3000, 1000, 500, 1, {-0.25f, 0, -1.5f}, {0.25f, 1, 1.5f}},
                    SizeCase{"objectSizeHalf", false, 10, 4, 2, 0.5f, {-0.5f, 0, -2.5f}, {0.5f, 2, 2.5f}}),
    [](const testing::TestParamInfo<SizeCase> &i) { return std::string(i.param.what); });

TEST_F(Bake, DegenerateAndNonFiniteTrianglesAreDropped) {
    const float inf = INFINITY;
    // The first triangle is good, the second has its corners on one line and so no area, and the
    // third has an infinite corner. Just the first may reach the mesh and the count.
    CustomModel m =
        stlModel({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0, inf, 0, 0, 0, 0, 1}}, false, 0);
    bakeModel(m);
    EXPECT_EQ(m.triCount, 1);
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_EQ(m.parts[0].mesh.vertexCount, 3);
    // The bounds must come from the kept triangle. An infinite corner let into them would spoil
    // the centring of the good one too.
    EXPECT_TRUE(std::isfinite(m.bmax.x) && std::isfinite(m.bmin.z));
    unloadParts(m);
    // Each coordinate here is finite, but the width is 3e38 - (-3e38) = 6e38, above the largest
    // float of about 3.4e38, so the box size overflows although no corner does.
    CustomModel huge = stlModel({{-3e38f, 0, 0, 3e38f, 0, 0, 0, 3e38f, 0}}, false, 0);
    bakeModel(huge);
    EXPECT_TRUE(huge.parts.empty()) << "a box past the float range has nothing drawable";
    EXPECT_EQ(huge.triCount, 0);
    CustomModel empty = stlModel({}, true);
    bakeModel(empty);
    EXPECT_TRUE(empty.parts.empty());
    EXPECT_EQ(empty.triCount, 0);
}

TEST_F(Bake, SourceNormalsAreTurnedAndZeroNormalsTakeTheFace) {
    CustomModel m;
    m.isObj = true;
    m.zup = 0;
    ObjPart part{};
    part.color = {10, 20, 30, 200};
    part.positions = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Length 2 shows that the bake normalises. The first triangle's own face is +x in the source,
    // so a normal along +z also tells a kept source normal from a computed one.
    part.normals = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    part.uvs = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0, 0}, {0, 0}, {0, 0}};
    m.objParts.push_back(part);
    bakeModel(m);
    ASSERT_EQ(m.parts.size(), 1u);
    const Mesh &mesh = m.parts[0].mesh;
    ASSERT_EQ(mesh.vertexCount, 6);
    EXPECT_TRUE(near(normalOf(mesh, 0), {1, 0, 0})) << "source +z turns to +x, normalised";
    // The second triangle has no normals: its face, +x in the source, is -z once baked.
    const Vector3 face = Vector3Normalize(Vector3CrossProduct(Vector3Subtract(vertexOf(mesh, 4), vertexOf(mesh, 3)),
                                                              Vector3Subtract(vertexOf(mesh, 5), vertexOf(mesh, 3))));
    // The face is checked against a fixed direction first; otherwise the loop would compare the
    // normals with a value that could be wrong in the same way.
    EXPECT_TRUE(near(face, {0, 0, -1}));
    for (int i = 3; i < 6; i++) EXPECT_TRUE(near(normalOf(mesh, i), face)) << i;
    // Texture coordinates are packed in pairs, so index 2 is u of corner 1 and index 5 is v of
    // corner 2. Colours are packed in fours, which makes index 3 the alpha of corner 0.
    EXPECT_FLOAT_EQ(mesh.texcoords[2], 0.3f);
    EXPECT_FLOAT_EQ(mesh.texcoords[5], 0.6f);
    EXPECT_EQ(mesh.colors[0], 10);
    EXPECT_EQ(mesh.colors[3], 200);
    EXPECT_FALSE(m.parts[0].ownTex);
    EXPECT_EQ(m.parts[0].tex.id, defaultTex.id);
    unloadParts(m);
}

// Two materials with three quads each, and every quad splits into two triangles, which gives two
// groups and 12 triangles. Each corner is a position index and a texture index, both counted from
// 1.
const char *CUBE_OBJ = "mtllib cube.mtl\n"
                       "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                       "usemtl skin\n"
                       "f 1/1 4/4 3/3 2/2\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\n"
                       "usemtl paint\n"
                       "f 4/1 8/2 7/3 3/4\nf 1/1 5/2 8/3 4/4\nf 2/1 3/2 7/3 6/4\n";

// The image goes to dir/skin.png whatever texName says, so a test can name a path that differs
// from where the file lies. A failed ASSERT here leaves this helper but not the calling test.
void writeCube(const std::string &dir, const std::string &texName) {
    writeBytes(dir + "/cube.obj", CUBE_OBJ);
    writeBytes(dir + "/cube.mtl",
               "newmtl skin\nKd 0.2 0.4 0.6\nd 0.5\nmap_Kd " + texName + "\nnewmtl paint\nKd 1 0 0\n");
    Image img = GenImageColor(4, 4, GREEN);
    ImageDrawPixel(&img, 0, 0, BLUE);
    ASSERT_TRUE(ExportImage(img, (dir + "/skin.png").c_str()));
    UnloadImage(img);
}

TEST_F(Bake, TexturedObjCubeGivesOneTexturedAndOnePaintedGroup) {
    writeCube(dir, "skin.png");
    CustomModel m;
    m.isObj = true;
    loadOBJ(dir + "/cube.obj", m.objParts);
    ASSERT_EQ(m.objParts.size(), 2u);
    ASSERT_TRUE(m.objParts[0].hasTex);
    EXPECT_EQ(m.objParts[0].tex.width, 4);
    EXPECT_GT(m.objParts[0].tex.mipmaps, 1) << "mipmaps are generated";
    EXPECT_EQ(m.objParts[0].color.r, 255) << "the texture carries the colour";
    // 0.5 * 255 = 127.5 is cut to 127, not rounded.
    EXPECT_EQ(m.objParts[0].color.a, 127) << "the alpha of d stays";
    bakeModel(m);
    EXPECT_EQ(m.triCount, 12);
    ASSERT_EQ(m.parts.size(), 2u);
    EXPECT_TRUE(m.parts[0].ownTex);
    // The baked part takes over the texture that loadOBJ uploaded instead of making a copy, so
    // both lists hold the same GL name and it may be freed just once.
    EXPECT_EQ(m.parts[0].tex.id, m.objParts[0].tex.id);
    EXPECT_FALSE(m.parts[1].ownTex);
    EXPECT_EQ(m.parts[1].tex.id, defaultTex.id);
    EXPECT_GT(m.parts[0].mesh.vaoId, 0u);
    EXPECT_EQ(m.parts[1].mesh.colors[0], 255);
    EXPECT_EQ(m.parts[1].mesh.colors[1], 0);
    EXPECT_TRUE(near(m.bmin, {-1, 0, -1})) << "an object stands on y = 0";
    EXPECT_TRUE(near(m.bmax, {1, 2, 1}));
    std::vector<CustomModel> v;
    v.push_back(std::move(m));
    unloadCustom(v);
    EXPECT_TRUE(v.empty());
}

// "../skin.png" is looked up as "skin.png" in the OBJ's own folder, never in the parent.
TEST_F(Bake, TextureOutsideTheFolderIsNeverLoaded) {
    writeCube(dir, "../skin.png");
    // The copy sits one folder below the image, so "../skin.png" names a file that does exist. The
    // texture must be missing because of where it lies, not because there is none.
    MakeDirectory((dir + "/cube").c_str());
    writeBytes(dir + "/cube/cube.obj", CUBE_OBJ);
    writeBytes(dir + "/cube/cube.mtl", readBytes(dir + "/cube.mtl"));
    std::vector<ObjPart> parts;
    loadOBJ(dir + "/cube/cube.obj", parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].hasTex) << "the image lies only in the parent folder";
    EXPECT_EQ(parts[0].color.r, 51) << "the group keeps its material colour";
    writeBytes(dir + "/cube/skin.png", readBytes(dir + "/skin.png"));
    std::vector<ObjPart> again;
    loadOBJ(dir + "/cube/cube.obj", again);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].hasTex) << "the same name beside the OBJ is found";
    // These parts are not baked into a model that would release them, so the textures loadOBJ made
    // have to be freed here.
    for (std::vector<ObjPart> *v : {&parts, &again})
        for (ObjPart &p : *v)
            if (p.hasTex) UnloadTexture(p.tex);
}

TEST_F(Bake, ATextureOverTheFileLimitIsNotRead) {
    writeCube(dir, "skin.png");
    // Growing the file appends zeros and leaves the PNG data at its front intact, so the size, one
    // byte over the limit, is what sets it apart from the image that loads above.
    std::filesystem::resize_file(dir + "/skin.png", MODEL_FILE_BYTES + 1);  // sparse on disk
    std::vector<ObjPart> parts;
    loadOBJ(dir + "/cube.obj", parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].hasTex);
    EXPECT_EQ(parts[0].color.r, 51) << "the group keeps its material colour";
}

TEST_F(Bake, GltfTriangleThroughTheLoaderTakesItsMaterialColour) {
    writeGltfTriangle(dir, false);
    CustomModel m;
    m.isPlane = true;
    m.model = LoadModel((dir + "/tri.gltf").c_str());
    ASSERT_EQ(m.model.meshCount, 1);
    int seen = 0;
    // The callback gets the group, three positions, normals, texture coordinates and one colour
    // per triangle, and the call returns the number of triangles. Counting in seen as well shows
    // that the callback really ran.
    EXPECT_EQ(forEachSourceTri(m,
                               [&](int g, const Vector3 *p, const Vector3 *, const Vector2 *, Color c) {
                                   EXPECT_EQ(g, 0);
                                   EXPECT_TRUE(near(p[0], {100, 0, 0})) << "the node transform is applied";
                                   EXPECT_EQ(c.r, 255);
                                   EXPECT_EQ(c.g, 127);
                                   seen++;
                               }),
              1);
    EXPECT_EQ(seen, 1);
    bakeModel(m);
    EXPECT_EQ(m.triCount, 1);
    ASSERT_EQ(m.parts.size(), 1u);
    EXPECT_FALSE(m.parts[0].ownTex) << "a material without a texture draws with the default one";
    // The 4 m depth along source z becomes the span: a plane 11 m wide, centred.
    EXPECT_TRUE(near(m.bmin, {-5.5f, -1.375f, 0}));
    // The scale is 11 / 4 = 2.75, so a height of 1 m becomes 2.75, or 1.375 to either side. The
    // triangle has no extent along source x, hence the zero in z.
    EXPECT_TRUE(near(m.bmax, {5.5f, 1.375f, 0}));
    std::vector<CustomModel> v;
    v.push_back(std::move(m));
    unloadCustom(v);
}

TEST_F(Bake, GltfVertexColoursTintTheMaterialByTheFirstCorner) {
    writeGltfTriangle(dir, true);
    CustomModel m;
    m.model = LoadModel((dir + "/tri.gltf").c_str());
    ASSERT_EQ(m.model.meshCount, 1);
    ASSERT_NE(m.model.meshes[0].colors, nullptr);
    bakeModel(m);
    ASSERT_EQ(m.parts.size(), 1u);
    const unsigned char *c = m.parts[0].mesh.colors;
    EXPECT_EQ(c[0], 255);
    // Material green 127 times vertex green 128 over 255 is about 63.7; the tolerance of 1 accepts
    // it cut or rounded.
    EXPECT_NEAR(c[1], 127 * 128 / 255, 1);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[4], c[0]) << "every corner takes the first corner's tint";
    std::vector<CustomModel> v;
    v.push_back(std::move(m));
    unloadCustom(v);
}

}  // namespace
