// A user plane drawn by drawPlane into a render texture under the lit material: its material
// groups in their colours and textures where the baked model lies, both faces of open meshes,
// nothing of the model from the cockpit, and the lit material left as it was found.
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/custom_models.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "models_fixture.h"
#include "raymath.h"
#include "render/aircraft_draw.h"
#include "render/models.h"
#include "render/shaders.h"
#include "support/gl_window.h"
#include "support/lit_studio.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

using testsupport::colorNear;

// Shots are square, so the orthographic view has an aspect of 1. With the 16-unit view height set
// in view(), one metre covers 96 / 16 = 6 pixels and the picture reaches 8 m from its centre each
// way.
constexpr int RT = 96;
// Magenta appears in none of the models' colours or textures, so a pixel near it means nothing was
// drawn there.
const Color BACKGROUND = {255, 0, 255, 255};
// Identity quaternion: the plane keeps its baked axes, which lets the tests name points on it
// directly in world coordinates.
const Vector4 LEVEL = {0, 0, 0, 1};

class UserPlaneDraw : public ::testing::Test {
public:
    // GoogleTest runs this once per suite, and the derived fixtures inherit it, so each of those
    // suites opens its own window and target. The window comes first because a render texture
    // needs a live GL context.
    static void SetUpTestSuite() {
        testsupport::openAircraftStudio("user plane drawing");
        target = LoadRenderTexture(RT, RT);
    }
    static void TearDownTestSuite() {
        // The texture has to go while the GL context still exists, hence before CloseWindow.
        UnloadRenderTexture(target);
        CloseWindow();
    }
    // The custom planes are global state, so each test drops its own and then rebuilds the
    // definitions that were made with them.
    void TearDown() override {
        unloadCustom(customPlanes);
        rebuildDefs();
    }
    static RenderTexture target;
};
RenderTexture UserPlaneDraw::target;

Camera3D view(Vector3 eye, Vector3 up) {
    Camera3D c = {};
    c.position = eye;
    c.target = {0, 0, 0};
    c.up = up;
    // For an orthographic camera raylib reads fovy as the height of the view in world units, not
    // as an angle.
    c.fovy = 16;
    c.projection = CAMERA_ORTHOGRAPHIC;
    return c;
}

struct Shot {
    testsupport::Pixels px;
    Camera3D camera;
    // Projects a world point with the shot's own camera and reads the pixel there. Seen from above
    // with -z up, (0, 0, -3) lands 3 * 6 = 18 pixels above the centre, in row 30. The clamp keeps
    // the read inside the image, so a point out of view would return a border pixel; probes should
    // stay within 8 m of the centre.
    Color at(Vector3 p) const {
        Vector2 s = GetWorldToScreenEx(p, camera, RT, RT);
        return px.texel(std::clamp(int(s.x), 0, RT - 1), std::clamp(int(s.y), 0, RT - 1));
    }
};

// No sun, white ambient from every side, no fog: a face shows its vertex colour times its texture.
Shot shoot(Camera3D camera, const std::function<void()> &draw) {
    // The global camera is set to the same one passed to BeginMode3D, as drawPlane receives no
    // camera argument.
    cam = camera;
    BeginTextureMode(UserPlaneDraw::target);
    ClearBackground(BACKGROUND);
    BeginMode3D(camera);
    testsupport::flatStudioLight(camera.position);
    draw();
    EndMode3D();
    EndTextureMode();
    // Pixels are read back only after EndTextureMode, when raylib has flushed its pending draws
    // and unbound the target.
    return Shot{testsupport::readTexture(UserPlaneDraw::target.texture), camera};
}

Shot shootPlane(Camera3D camera, bool cockpit) {
    // Type 4 is the slot in which the first user plane is expected. All shots share the remaining
    // arguments, so two shots differ only in camera and cockpit flag.
    return shoot(camera, [&] { drawPlane(4, {0, 0, 0}, LEVEL, 0.5f, true, false, false, 0, cockpit, 0.5f, 1, 4); });
}

// Builds a rectangle of two triangles with one position, normal and uv per corner, so the three
// arrays must keep six entries each. x0 must be less than x1: swapped, the winding would turn the
// face downwards.
ObjPart flatPart(float x0, float x1, Color c) {
    ObjPart p{};
    p.color = c;
    // One-sided: wound to face up, nose along source +x, span along source z.
    p.positions = {{x0, 0, -3}, {x0, 0, 3}, {x1, 0, 3}, {x0, 0, -3}, {x1, 0, 3}, {x1, 0, -3}};
    p.normals.assign(6, Vector3{0, 0, 0});
    p.uvs = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    return p;
}

// Two groups: the front half red, the rear half textured blue; the plane is 10 m long, so 11 m once baked.
void addUserPlane(Texture2D blue) {
    CustomModel m;
    m.file = "flat.obj";
    m.name = "flat";
    m.isPlane = true;
    m.isObj = true;
    m.objParts.push_back(flatPart(0, 5, {255, 0, 0, 255}));
    // White leaves the texture's colour unchanged when the two are multiplied, so the rear half
    // must come out pure blue.
    ObjPart rear = flatPart(-5, 0, {255, 255, 255, 255});
    rear.tex = blue;
    rear.hasTex = true;
    m.objParts.push_back(rear);
    // Baking comes before the move into the list, since m is not to be used afterwards, and the
    // definitions are rebuilt last so that they take in the new plane.
    bakeModel(m);
    customPlanes.push_back(std::move(m));
    rebuildDefs();
}

Texture2D blueTexture() {
    Image img = GenImageColor(2, 2, Color{0, 0, 255, 255});
    Texture2D t = LoadTextureFromImage(img);
    // The pixels are already uploaded to the GPU, so the CPU copy can be freed while the texture
    // lives on.
    UnloadImage(img);
    return t;
}

TEST_F(UserPlaneDraw, GroupsShowTheirColourAndTextureWhereTheModelLies) {
    addUserPlane(blueTexture());
    ASSERT_EQ(customPlanes[0].parts.size(), 2u);
    // Baking scales by 1.1 and turns source +x to -z, so the nose is at z = -5.5 and the wing tips
    // at x = ±3.3. The point (2.5, 2) is thus still on the wing, while z = -6.5 and x = 4.5 miss
    // the model by about a metre yet stay inside the 8 m view.
    Shot s = shootPlane(view({0, 50, 0}, {0, 0, -1}), false);
    EXPECT_TRUE(colorNear(s.at({0, 0, -3}), {255, 0, 0, 255}, 8)) << "the nose half lies towards -z";
    EXPECT_TRUE(colorNear(s.at({0, 0, 3}), {0, 0, 255, 255}, 8)) << "the rear half carries its texture";
    EXPECT_TRUE(colorNear(s.at({2.5f, 0, 2}), {0, 0, 255, 255}, 8)) << "towards the right wing tip";
    EXPECT_TRUE(colorNear(s.at({0, 0, -6.5f}), BACKGROUND)) << "ahead of the 11 m model";
    EXPECT_TRUE(colorNear(s.at({4.5f, 0, 0}), BACKGROUND)) << "beyond the 6.6 m span";
    EXPECT_EQ(litMat.maps[MATERIAL_MAP_ALBEDO].texture.id, defaultTex.id) << "the albedo texture is put back";
}

TEST_F(UserPlaneDraw, OpenMeshIsSeenFromBelowAndHiddenFromTheCockpit) {
    addUserPlane(blueTexture());
    // Looking up mirrors left and right, which does not matter for a probe at x = 0. Only presence
    // is checked here, not the colour.
    Shot below = shootPlane(view({0, -50, 0}, {0, 0, -1}), false);
    EXPECT_FALSE(colorNear(below.at({0, 0, -3}), BACKGROUND, 8)) << "back faces are drawn";
    // Same camera as the overhead shot of the previous test, where both points showed the plane,
    // so the cockpit flag alone accounts for the empty picture.
    Shot cockpit = shootPlane(view({0, 50, 0}, {0, 0, -1}), true);
    EXPECT_TRUE(colorNear(cockpit.at({0, 0, -3}), BACKGROUND)) << "the model is not drawn around the pilot";
    EXPECT_TRUE(colorNear(cockpit.at({0, 0, 3}), BACKGROUND));
}

TEST_F(UserPlaneDraw, ATypeWithoutAUserPlaneDrawsNothing) {
    // No user plane is added, so type 7 has no model behind it. A grid of 12 by 12 pixels is then
    // sampled, and the first one that isn't background ends the test.
    Shot s = shoot(view({0, 50, 0}, {0, 0, -1}), [] {
        drawPlane(7, {0, 0, 0}, LEVEL, 0.5f, true, false, false, 0, false, 0.5f, 1, 4);
    });
    for (int y = 0; y < RT; y += 8)
        for (int x = 0; x < RT; x += 8) ASSERT_TRUE(colorNear(s.px.texel(x, y), BACKGROUND)) << x << "," << y;
}

// Textured user planes read from files by the catalogue: a 10 m quad whose image is red in its
// top half and green in its bottom half, mapped so the image's top lies at the nose.
class TexturedFiles : public UserPlaneDraw {
protected:
    std::string oldCwd;
    void SetUp() override {
        const std::string dir = models_test::scratch();
        // Saved before the change of folder, because TearDown runs even if the assertion below
        // fails and needs a valid path to return to. The tests use paths relative to the scratch
        // folder.
        oldCwd = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // An override replaces the base version, so the planes must be unloaded by an explicit
        // call.
        UserPlaneDraw::TearDown();
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    }
};

// The catalogue's one plane, read from models/planes, carries its texture with the image's top
// half at the nose.
void loadAndExpectUpright() {
    // The files must already be written when this runs. A failed ASSERT leaves only this helper,
    // not the calling test, so callers make it their last step.
    loadCustomModels();
    ASSERT_EQ(customPlanes.size(), 1u) << modelsReport;
    ASSERT_EQ(customPlanes[0].parts.size(), 1u);
    EXPECT_TRUE(customPlanes[0].parts[0].ownTex) << "the image was found";
    Shot s = shootPlane(view({0, 50, 0}, {0, 0, -1}), false);
    // These two probes also catch a flipped v axis: it would swap red and green.
    EXPECT_TRUE(colorNear(s.at({0, 0, -3}), {255, 0, 0, 255}, 8)) << "the image's top at the nose";
    EXPECT_TRUE(colorNear(s.at({0, 0, 3}), {0, 255, 0, 255}, 8)) << "its bottom at the tail";
}

// Nose along source +x at v = 1, OBJ's top of the image.
std::string texturedQuadObj(const std::string &mtllib, const std::string &usemtl) {
    // Each corner pairs with the uv of the same number: vertices 1 and 2 at x = 5 get v = 1,
    // vertices 3 and 4 at x = -5 get v = 0. Unlike flatPart, this order winds the face downwards,
    // although it is photographed from above.
    return "mtllib " + mtllib + "\nv 5 0 -3\nv 5 0 3\nv -5 0 3\nv -5 0 -3\nvt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nusemtl " +
           usemtl + "\nf 1/1 2/2 3/3 4/4\n";
}

struct NamingCase {
    const char *what;
    const char *mtllib;   // as written in the OBJ
    const char *mtlFile;  // the MTL file on disk
    const char *mapKd;    // the map_Kd line's argument
    const char *image;    // the image on disk, relative to models/planes
};

// Where the written path leads elsewhere, as with the absolute path or the parent folder, the file
// exists only beside the model and must be found by its last component. The Cyrillic row needs
// more than ASCII case folding, and Ё lies outside the contiguous А-Я range, so a plain range
// shift misses it.
const NamingCase NAMING_CASES[] = {
    {"exact names", "quad.mtl", "quad.mtl", "skin.png", "skin.png"},
    {"texture name in other letter case", "quad.mtl", "quad.mtl", "Skin.PNG", "skin.png"},
    {"material library in other letter case", "quad.mtl", "Quad.MTL", "skin.png", "skin.png"},
    {"Windows separator", "quad.mtl", "quad.mtl", "tex\\wood.png", "tex/wood.png"},
    {"folder and name in other letter case", "quad.mtl", "quad.mtl", "Tex\\WOOD.png", "tex/wood.png"},
    {"options before the name", "quad.mtl", "quad.mtl", "-s 1 1 1 -bm 0.5 -clamp on skin.png", "skin.png"},
    {"quoted name", "quad.mtl", "quad.mtl", "\"skin.png\"", "skin.png"},
    {"absolute Windows path", "quad.mtl", "quad.mtl", "C:\\Users\\me\\Desktop\\skin.png", "skin.png"},
    {"name through the parent folder", "../quad.mtl", "quad.mtl", "../textures/skin.png", "skin.png"},
    {"names with blanks", "my quad.mtl", "my quad.mtl", "my skin.png", "my skin.png"},
    {"Cyrillic names in other letter case", "Самолёт.MTL", "самолёт.mtl", "ОБШИВКА Ёлки.png", "обшивка ёлки.png"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamingCase. It makes failures show the label instead of raw bytes.
void PrintTo(const NamingCase &c, std::ostream *os) { *os << c.what; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base next to the one from TexturedFiles.
class TextureNames : public TexturedFiles, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(TextureNames, TheTextureIsFoundAndDrawnUpright) {
    const NamingCase &c = GetParam();
    models_test::writeBytes("models/planes/quad.obj", texturedQuadObj(c.mtllib, "skin"));
    // The material name skin is the same here and in the OBJ's usemtl, so only the file names
    // under test can break the link.
    models_test::writeBytes(std::string("models/planes/") + c.mtlFile,
                            std::string("newmtl skin\nmap_Kd ") + c.mapKd + "\n");
    models_test::writeRedOverGreen(std::string("models/planes/") + c.image);
    loadAndExpectUpright();
}

INSTANTIATE_TEST_SUITE_P(Obj, TextureNames, ::testing::ValuesIn(NAMING_CASES));

struct GltfNamingCase {
    const char *what;
    const char *uri;    // the image's uri as written in the file
    const char *image;  // the image on disk, relative to models/planes
};

// Backslashes are escaped twice, once for C++ and once for JSON: four in this source are two in
// the file and one in the decoded uri. The %20 must likewise be decoded to a blank before the name
// can match the disk.
const GltfNamingCase GLTF_NAMING_CASES[] = {
    {"exact name", "skin.png", "skin.png"},
    {"other letter case", "SKIN.Png", "skin.png"},
    {"Cyrillic name in other letter case", "Обшивка-ЯЮЁ.PNG", "обшивка-яюё.png"},
    {"Windows separator", "tex\\\\skin.png", "tex/skin.png"},
    {"percent-escaped blank", "my%20skin.png", "my skin.png"},
    {"absolute Windows path", "C:\\\\Users\\\\me\\\\skin.png", "skin.png"},
    {"name through the parent folder", "../textures/skin.png", "skin.png"},
};

void PrintTo(const GltfNamingCase &c, std::ostream *os) { *os << c.what; }

class GltfTextureNames : public TexturedFiles, public ::testing::WithParamInterface<GltfNamingCase> {};

TEST_P(GltfTextureNames, TheImageIsFoundAndDrawnUpright) {
    const GltfNamingCase &c = GetParam();
    // The uri goes into the glTF as the case gives it, while the image is saved under its real
    // name, so the loader has to bridge the difference.
    models_test::writeTexturedGltfQuad("models/planes", "quad", c.uri);
    models_test::writeRedOverGreen(std::string("models/planes/") + c.image);
    loadAndExpectUpright();
}

INSTANTIATE_TEST_SUITE_P(Gltf, GltfTextureNames, ::testing::ValuesIn(GLTF_NAMING_CASES));

#ifdef ORL_ASSIMP
// The quad once more as COLLADA, its image named in another letter case: v = 1 at the nose.
const char *DAE_TEXTURED_QUAD = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><up_axis>Y_UP</up_axis></asset>
  <library_images><image id="skin"><init_from>SKIN.PNG</init_from></image></library_images>
  <library_effects><effect id="fx"><profile_COMMON>
    <newparam sid="surf"><surface type="2D"><init_from>skin</init_from></surface></newparam>
    <newparam sid="samp"><sampler2D><source>surf</source></sampler2D></newparam>
    <technique sid="t"><lambert><diffuse><texture texture="samp" texcoord="UV0"/></diffuse></lambert></technique>
  </profile_COMMON></effect></library_effects>
  <library_materials><material id="mat"><instance_effect url="#fx"/></material></library_materials>
  <library_geometries><geometry id="g"><mesh>
    <source id="p"><float_array id="pa" count="12">5 0 -3 5 0 3 -5 0 3 -5 0 -3</float_array>
      <technique_common><accessor source="#pa" count="4" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <source id="t"><float_array id="ta" count="8">0 1 1 1 1 0 0 0</float_array>
      <technique_common><accessor source="#ta" count="4" stride="2">
        <param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
    <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
    <triangles count="2" material="m"><input semantic="VERTEX" source="#v" offset="0"/>
      <input semantic="TEXCOORD" source="#t" offset="1" set="0"/><p>0 0 1 1 2 2 0 0 2 2 3 3</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="s"><node id="n"><instance_geometry url="#g"><bind_material>
    <technique_common><instance_material symbol="m" target="#mat">
      <bind_vertex_input semantic="UV0" input_semantic="TEXCOORD" input_set="0"/>
    </instance_material></technique_common></bind_material></instance_geometry></node></visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";

// Built only with ORL_ASSIMP. The document names SKIN.PNG while the disk holds skin.png, and the
// texture is reached through the chain of material, effect, sampler, surface and image. Corners
// and uvs match the OBJ quad, so the same upright check applies.
TEST_F(TexturedFiles, ColladaTextureIsFoundAndDrawnUpright) {
    models_test::writeBytes("models/planes/quad.dae", DAE_TEXTURED_QUAD);
    models_test::writeRedOverGreen("models/planes/skin.png");
    loadAndExpectUpright();
}
#endif

}  // namespace
