// The six programs compile and link under the real driver, every uniform the game sets is found,
// and the lit shader's output follows its lighting terms.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/mesh_builder.h"
#include "raymath.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "world/textures.h"

namespace {

// The fixture opens one hidden window for the suite and builds textures, programs and a render
// target of RT by RT pixels once, which its tests then share. Some tests check handles, uniform
// locations, materials and the facade image; the others draw a quad or ground square and compare
// one centre pixel with values worked out from the light settings. A draw sets its uniforms
// between BeginMode3D and the mesh call, and the pixel is read back after EndTextureMode.
// Uniforms, material maps and shadowDepthTex outlive a test, so scene values are written before
// each draw and temporary changes are put back.
constexpr int RT = 32;

class Shaders : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The hidden flag has to be set before
    // InitWindow to apply at creation, and InitWindow has to come before anything that makes
    // textures, programs or the render target, since these need its GL context.
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "shaders");
        buildTextures();
        loadShaders();
        // The full variants, in which every uniform the game sets is used.
        useLitProgram(LIT_ALL);
        useSkyProgram(SKY_ALL);
        useWaterProgram(WATER_ALL);
        useCompositeProgram(COMP_ALL);
        target = LoadRenderTexture(RT, RT);
    }
    static void TearDownTestSuite() {
        // The target goes first, because CloseWindow destroys the GL context that owns it.
        UnloadRenderTexture(target);
        CloseWindow();
    }
    static RenderTexture target;
};
RenderTexture Shaders::target;

TEST_F(Shaders, AllSixProgramsCompileAndLinkAsDistinctPrograms) {
    const Shader all[6] = {litShader, skyShader, waterShader, brightShader, blurShader, compositeShader};
    std::set<unsigned> ids;
    for (const Shader &s : all) {
        EXPECT_TRUE(IsShaderValid(s));
        EXPECT_NE(s.id, 0u);
        // raylib's fallback program has a valid, non-zero id, so the two checks above would accept
        // it. Two programs that both fell back would share that id and leave 5 entries here
        // instead of 6.
        ids.insert(s.id);
    }
    EXPECT_EQ(ids.size(), 6u) << "a program that failed to build falls back to a shared default";
}

TEST_F(Shaders, EveryUniformTheGameSetsIsFound) {
    // raylib reports a uniform it can't find as -1, while 0 is a valid location, hence >= 0. The
    // driver may drop a uniform that the shader doesn't use, which also gives -1. The loop limits
    // must match the lengths of the location and name arrays.
    for (int i = 0; i < 14; ++i) EXPECT_GE(L[i], 0) << "lit " << LIT_UNIFORMS[i];
    for (int i = 0; i < 9; ++i) EXPECT_GE(skyLoc[i], 0) << "sky " << SKY_UNIFORMS[i];
    for (int i = 0; i < 15; ++i) EXPECT_GE(waterLoc[i], 0) << "water " << WATER_UNIFORMS[i];
    struct Named {
        int loc;
        const char *name;
    };
    const Named single[] = {
        {locShadowOn, "shadowOn"},
        {locLightVP, "lightVP"},
        {locShadowTexel, "shadowTexel"},
        {locShadowRange, "shadowRange"},
        {locNightWin, "nightWin"},
        {locThreshold, "threshold"},
        {locDir, "dir"},
        {locRcp, "rcpFrame"},
        {locBloom, "bloom"},
        {locFxaa, "fxaa"},
        {locGrade, "grade"},
        {locSpeedBlur, "speedBlur"},
        {locTint, "tint"},
        {locSat, "saturation"},
        {locContrast, "contrast"},
        {locBloomTex, "bloomTex"},
    };
    for (const Named &n : single) EXPECT_GE(n.loc, 0) << n.name;
    // Engine-side bindings.
    EXPECT_GE(litShader.locs[SHADER_LOC_MATRIX_MVP], 0);
    EXPECT_GE(litShader.locs[SHADER_LOC_MATRIX_MODEL], 0);
    EXPECT_GE(litShader.locs[SHADER_LOC_MATRIX_NORMAL], 0);
    EXPECT_GE(litShader.locs[SHADER_LOC_MAP_OCCLUSION], 0);
    EXPECT_GE(litShader.locs[SHADER_LOC_COLOR_DIFFUSE], 0);
    EXPECT_GE(litShader.locs[SHADER_LOC_MAP_ALBEDO], 0);
    EXPECT_GE(skyShader.locs[SHADER_LOC_MATRIX_MODEL], 0);
    EXPECT_GE(waterShader.locs[SHADER_LOC_MATRIX_MODEL], 0);
    // DrawMesh binds a material's albedo map to the sampler at this location, so waterLoc[4] must
    // be the same one for the material's texture to reach the water shader.
    EXPECT_EQ(waterShader.locs[SHADER_LOC_MAP_ALBEDO], waterLoc[4]);
    // Distinct uniforms of one program have distinct locations.
    std::set<int> lit(L, L + 14);
    for (int loc : {locShadowOn, locLightVP, locShadowTexel, locShadowRange, locNightWin}) lit.insert(loc);
    // 14 locations from L plus the 5 shadow and night ones. Two names that resolved to the same
    // location would merge in the set and give 18 or fewer.
    EXPECT_EQ(lit.size(), 19u);
}

TEST_F(Shaders, MaterialsCarryTheirShadersAndTextures) {
    EXPECT_EQ(litMat.shader.id, litShader.id);
    EXPECT_EQ(cityMat.shader.id, litShader.id);
    EXPECT_EQ(runwayMat.shader.id, litShader.id);
    EXPECT_EQ(skyMat.shader.id, skyShader.id);
    EXPECT_EQ(waterMat.shader.id, waterShader.id);
    EXPECT_NE(defaultTex.id, 0u);
    EXPECT_EQ(litMat.maps[MATERIAL_MAP_ALBEDO].texture.id, defaultTex.id);
    EXPECT_EQ(cityMat.maps[MATERIAL_MAP_ALBEDO].texture.id, facadeTex.id);
    EXPECT_EQ(runwayMat.maps[MATERIAL_MAP_ALBEDO].texture.id, runwayTex.id);
    EXPECT_EQ(waterMat.maps[MATERIAL_MAP_ALBEDO].texture.id, depthTex.id);
    EXPECT_EQ(facadeTex.width, 128);
    EXPECT_EQ(facadeTex.height, 128);
    EXPECT_GT(facadeTex.mipmaps, 1);
    EXPECT_GT(skyMesh.vertexCount, 0);
    // The runway is a flat strip 45 wide along x and 1400 long along z. Only extents are compared,
    // so its position and height are left free.
    BoundingBox rb = GetMeshBoundingBox(runwayMesh);
    EXPECT_NEAR(rb.max.x - rb.min.x, 45, 1e-3f);
    EXPECT_NEAR(rb.max.z - rb.min.z, 1400, 1e-3f);
    EXPECT_NEAR(rb.max.y - rb.min.y, 0, 1e-3f);
    BoundingBox sb = GetMeshBoundingBox(skyMesh);
    EXPECT_NEAR(sb.max.y, 1, 1e-3f);
    EXPECT_NEAR(sb.min.y, -1, 1e-3f);
}

TEST_F(Shaders, BindShadowTexFillsAndClearsTheOcclusionSlots) {
    // shadowDepthTex is a global that later tests also see, so it is kept here and put back at the
    // end.
    Texture2D saved = shadowDepthTex;
    shadowDepthTex = facadeTex;  // any live texture stands in for the shadow map
    bindShadowTex(true);
    for (const Material *m : {&litMat, &runwayMat, &cityMat})
        EXPECT_EQ(m->maps[MATERIAL_MAP_OCCLUSION].texture.id, facadeTex.id);
    bindShadowTex(false);
    for (const Material *m : {&litMat, &runwayMat, &cityMat}) EXPECT_EQ(m->maps[MATERIAL_MAP_OCCLUSION].texture.id, 0u);
    shadowDepthTex = saved;
}

// A plain TEST rather than the fixture: it reads the image's pixels in memory and draws nothing.
TEST(FacadeImage, StoreysOfWindowsAndOnlyWindowsReadAsNightWindows) {
    Image img = facadeImage();
    ASSERT_EQ(img.width, 128);
    ASSERT_EQ(img.height, 128);
    const Color *px = static_cast<const Color *>(img.data);
    auto at = [&](int x, int y) { return px[y * 128 + x]; };
    struct Spot {
        int x, y;
        Color c;
        const char *what;
    };
    // The spots sit at the edges of a pattern that repeats every 32 pixels. (23, 39) is row 7 of
    // the second storey, since 39 = 32 + 7, and (104, 103) is column 8, row 7 of the fourth cell
    // both ways. (10, 6) is still wall, one row above the glass.
    const Spot spots[] = {
        {0, 0, {240, 237, 230, 255}, "wall"},          {10, 10, {58, 70, 92, 255}, "window"},
        {15, 10, {200, 198, 192, 255}, "mullion"},     {16, 22, {200, 198, 192, 255}, "mullion"},
        {23, 39, {58, 70, 92, 255}, "window"},         {6, 24, {236, 234, 228, 255}, "sill"},
        {25, 25, {236, 234, 228, 255}, "sill"},        {64, 30, {206, 202, 194, 255}, "floor band"},
        {127, 127, {206, 202, 194, 255}, "last band"}, {30, 12, {240, 237, 230, 255}, "wall between windows"},
        {104, 103, {58, 70, 92, 255}, "last window"},  {10, 6, {240, 237, 230, 255}, "wall above window"},
    };
    for (const Spot &s : spots) {
        Color c = at(s.x, s.y);
        EXPECT_TRUE(c.r == s.c.r && c.g == s.c.g && c.b == s.c.b && c.a == 255)
            << s.what << " at " << s.x << "," << s.y;
    }
    int windows = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            Color c = at(x, y);
            // Night windows are told apart by how much blue exceeds red. Glass gives (92 - 58) /
            // 255 = 0.13, above the limit; wall gives (230 - 240) / 255, which is negative because
            // the subtraction is done in int. A new facade colour with blue more than 20 levels
            // above red would count as a window.
            bool night = (c.b - c.r) / 255.0f > 0.08f;
            bool window = c.r == 58 && c.g == 70 && c.b == 92;
            // ASSERT stops at the first wrong pixel, where EXPECT could print up to 16384
            // failures.
            ASSERT_EQ(night, window) << x << "," << y;
            windows += window;
        }
    }
    EXPECT_EQ(windows, 16 * (16 - 2) * 17);  // 16 windows, each split by its mullion
    UnloadImage(img);
}

// One flat quad facing +z (or -z), 20 m wide, centred on the origin.
Mesh quad(bool facingCamera) {
    MeshBuilder b;
    Vector3 a = {-10, -10, 0}, c = {10, 10, 0};
    Vector3 p1 = {10, -10, 0}, p2 = {-10, 10, 0};
    // Both branches use the same corners in the same order. Only the sign of the fourth argument
    // differs, and it points away from the side the quad is to face.
    if (facingCamera) {
        b.triFlat(a, p1, c, {0, 0, -1}, WHITE);
        b.triFlat(a, c, p2, {0, 0, -1}, WHITE);
    } else {
        b.triFlat(a, p1, c, {0, 0, 1}, WHITE);
        b.triFlat(a, c, p2, {0, 0, 1}, WHITE);
    }
    // The caller owns the mesh and must release it with UnloadMesh while the window is still open.
    return b.build();
}

// Light settings for one draw. The defaults are black light, no spot and fog that starts far
// beyond the 10 m viewing distance, so a case switches on just the terms it tests. The spot
// already sits at the camera and points at the quad.
struct Scene {
    Vector3 sunDir = {0, 1, 0};
    Vector3 sunColor = {0, 0, 0};
    Vector3 skyAmb = {0, 0, 0};
    Vector3 groundAmb = {0, 0, 0};
    Vector3 fogColor = {0, 0, 0};
    float fogNear = 100000, fogFar = 200000;
    float spotI = 0;
    Vector3 spotPos = {0, 0, 10};
    Vector3 spotDir = {0, 0, -1};
};

void setVec3(int loc, Vector3 v) { SetShaderValue(litShader, loc, &v, SHADER_UNIFORM_VEC3); }
void setFloat(int loc, float f) { SetShaderValue(litShader, loc, &f, SHADER_UNIFORM_FLOAT); }

// Uniforms keep their values in the program between draws, so every field of the scene is written
// each time. L[8] to L[10] are not written here. Shadows and night windows are switched off, so a
// test that wants shadows must set locShadowOn after this call.
void applyScene(const Scene &s, Vector3 viewPos) {
    setVec3(L[0], s.sunDir);
    setVec3(L[1], s.sunColor);
    setVec3(L[2], s.skyAmb);
    setVec3(L[3], s.groundAmb);
    setVec3(L[4], s.fogColor);
    setFloat(L[5], s.fogNear);
    setFloat(L[6], s.fogFar);
    setVec3(L[7], viewPos);
    setVec3(L[11], s.spotPos);
    setVec3(L[12], s.spotDir);
    setFloat(L[13], s.spotI);
    setFloat(locShadowOn, 0);
    setFloat(locNightWin, 0);
}

// Draws the quad seen from 10 m in front and returns the centre pixel of the target.
Color drawCentre(RenderTexture &target, const Mesh &m, const Scene &s, Color tint, float specular, float emissive) {
    Camera3D cam = {};
    cam.position = {0, 0, 10};
    cam.target = {0, 0, 0};
    cam.up = {0, 1, 0};
    cam.fovy = 45;
    cam.projection = CAMERA_PERSPECTIVE;
    BeginTextureMode(target);
    // Magenta matches none of the expected colours, so a quad that wasn't drawn shows up as a
    // failure.
    ClearBackground(Color{255, 0, 255, 255});
    BeginMode3D(cam);
    applyScene(s, cam.position);
    // With culling on, one of the two quads could vanish because of its winding instead of being
    // lit, so it is off for this draw and back on afterwards.
    rlDisableBackfaceCulling();
    drawLit(m, MatrixIdentity(), tint, specular, emissive);
    rlEnableBackfaceCulling();
    EndMode3D();
    EndTextureMode();
    Image img = LoadImageFromTexture(target.texture);
    // At 10 m with a 45 degree view the camera sees 2 * 10 * tan(22.5°) = 8.3 m, well inside the
    // 20 m quad. The centre pixel is therefore covered, and the vertical flip of the read-back
    // doesn't matter.
    Color c = static_cast<const Color *>(img.data)[(RT / 2) * RT + RT / 2];
    UnloadImage(img);
    return c;
}

struct LitCase {
    const char *name;
    Scene scene;
    Color tint;
    float specular, emissive;
    bool front;
    int r, g, b;
};

TEST_F(Shaders, LitQuadShowsEachLightingTerm) {
    // Sun, ambient and, in its case, specular are switched on as well, yet the expected pixel is
    // the plain tint: at emissive 1 the lighting must not change the colour.
    Scene emissiveOnly;
    emissiveOnly.sunDir = {0, 0, 1};
    emissiveOnly.sunColor = {1, 1, 1};
    emissiveOnly.skyAmb = {0.5f, 0.5f, 0.5f};
    Scene fogged = emissiveOnly;
    fogged.sunDir = {0, 1, 0};  // across the view: no sun haze in the fog
    fogged.fogColor = {0.2f, 0.4f, 0.6f};
    // The quad is 10 m away and the fog is complete at 1 m, so nothing of the tint remains: 0.2,
    // 0.4 and 0.6 times 255 give 51, 102 and 153.
    fogged.fogNear = 0;
    fogged.fogFar = 1;
    // Facing the sun gives 0.5 + 0.1 = 0.6, and 0.6 * 255 = 153. A tint of 128 scales that to 77.
    // The specular case adds 0.5 * 0.5, so 0.85 * 255 = 217.
    Scene sunAndAmbient;
    sunAndAmbient.sunDir = {0, 0, 1};
    sunAndAmbient.sunColor = {0.5f, 0.5f, 0.5f};
    sunAndAmbient.skyAmb = {0.1f, 0.1f, 0.1f};
    sunAndAmbient.groundAmb = {0.1f, 0.1f, 0.1f};
    Scene hemisphere;  // a vertical face takes the mean of sky and ground ambient
    hemisphere.skyAmb = {0.4f, 0, 0};
    hemisphere.groundAmb = {0, 0, 0.4f};
    Scene spot;
    spot.spotI = 0.1f;
    const LitCase cases[] = {
        {"emissive shows the base colour", emissiveOnly, {200, 100, 50, 255}, 0.8f, 1, true, 200, 100, 50},
        {"far fog is the fog colour", fogged, {200, 100, 50, 255}, 0, 1, true, 51, 102, 153},
        {"sun plus ambient", sunAndAmbient, WHITE, 0, 0, true, 153, 153, 153},
        {"back face lit with its flipped normal", sunAndAmbient, WHITE, 0, 0, false, 153, 153, 153},
        {"tint scales the lit colour", sunAndAmbient, {255, 0, 128, 255}, 0, 0, true, 153, 0, 77},
        {"specular highlight facing the sun", sunAndAmbient, WHITE, 0.5f, 0, true, 217, 217, 217},
        {"ambient hemisphere", hemisphere, WHITE, 0, 0, true, 51, 0, 51},
        {"landing light", spot, WHITE, 0, 0, true, 75, 71, 64},
    };
    Mesh front = quad(true), back = quad(false);
    for (const LitCase &c : cases) {
        Color got = drawCentre(target, c.front ? front : back, c.scene, c.tint, c.specular, c.emissive);
        EXPECT_NEAR(got.r, c.r, 3) << c.name;
        EXPECT_NEAR(got.g, c.g, 3) << c.name;
        EXPECT_NEAR(got.b, c.b, 3) << c.name;
    }
    // drawLit leaves the material white for the next raw draw.
    EXPECT_EQ(litMat.maps[MATERIAL_MAP_ALBEDO].color.r, 255);
    EXPECT_EQ(litMat.maps[MATERIAL_MAP_ALBEDO].color.g, 255);
    EXPECT_EQ(litMat.maps[MATERIAL_MAP_ALBEDO].color.b, 255);
    UnloadMesh(front);
    UnloadMesh(back);
}

// The lit quad under a shadow map that is black (depth 0: everything inside the map is occluded),
// with the light's view-projection moving the quad about the map.
TEST_F(Shaders, ShadowOnlyInsideTheMapFadingAtItsBorder) {
    Image black = GenImageColor(16, 16, BLACK);
    Texture2D occluder = LoadTextureFromImage(black);
    UnloadImage(black);
    Texture2D saved = shadowDepthTex;
    shadowDepthTex = occluder;
    bindShadowTex(true);
    // Lit, the quad shows 0.6 * 255 = 153; in shadow only the ambient 0.1 remains, about 26.
    Scene lit;
    lit.sunDir = {0, 0, 1};
    lit.sunColor = {0.5f, 0.5f, 0.5f};
    lit.skyAmb = {0.1f, 0.1f, 0.1f};
    lit.groundAmb = {0.1f, 0.1f, 0.1f};
    struct ShadowCase {
        const char *name;
        float on;
        Matrix lightVP;
        int expected;
    };
    // Scales the quad's 10 m half-width to 0.1 of the map's -1 to 1 range. MatrixMultiply applies
    // its left matrix first, so the shifts in the cases are in map units: x = 5 and z = 1.5 fall
    // outside, and x = -0.98 lands at (1 - 0.98) / 2 = 0.01 of the map's width. There 143 means
    // roughly 8 % of the shadow is left.
    const Matrix small = MatrixScale(0.01f, 0.01f, 0.01f);
    const ShadowCase cases[] = {
        {"inside the map: shadowed", 1, small, 26},
        {"shadows off: the map is ignored", 0, small, 153},
        {"beside the map: fully lit", 1, MatrixMultiply(small, MatrixTranslate(5, 0, 0)), 153},
        {"beyond the far plane: fully lit", 1, MatrixMultiply(small, MatrixTranslate(0, 0, 1.5f)), 153},
        {"one per cent from the border: mostly lit", 1, MatrixMultiply(small, MatrixTranslate(-0.98f, 0, 0)), 143},
    };
    Mesh front = quad(true);
    for (const ShadowCase &c : cases) {
        Camera3D cam = {};
        cam.position = {0, 0, 10};
        cam.up = {0, 1, 0};
        cam.fovy = 45;
        cam.projection = CAMERA_PERSPECTIVE;
        BeginTextureMode(target);
        ClearBackground(Color{255, 0, 255, 255});
        BeginMode3D(cam);
        applyScene(lit, cam.position);
        // Must follow applyScene, which writes 0 to this uniform.
        setFloat(locShadowOn, c.on);
        SetShaderValueMatrix(litShader, locLightVP, c.lightVP);
        // One texel of the 16 pixel wide occluder; it has to change with the image size above.
        setFloat(locShadowTexel, 1.0f / 16);
        setFloat(locShadowRange, 2995);
        drawLit(front, MatrixIdentity(), WHITE, 0, 0);
        // Switched off again so that the value doesn't stay in the program for later draws.
        setFloat(locShadowOn, 0);
        EndMode3D();
        EndTextureMode();
        Image img = LoadImageFromTexture(target.texture);
        Color got = static_cast<const Color *>(img.data)[(RT / 2) * RT + RT / 2];
        UnloadImage(img);
        EXPECT_NEAR(got.r, c.expected, 4) << c.name;
    }
    // Unbound before the occluder is unloaded, so the materials don't keep the id of a deleted
    // texture.
    bindShadowTex(false);
    shadowDepthTex = saved;
    UnloadTexture(occluder);
    UnloadMesh(front);
}

// A 40 m ground square at (x, 0, z) whose uv carries the field and city weights, seen from 10 m above.
Color groundFromAbove(RenderTexture &target, Vector2 weights, float detail, float x, float z) {
    MeshBuilder b;
    for (Vector3 p : {Vector3{-20, 0, -20}, Vector3{-20, 0, 20}, Vector3{20, 0, 20}, Vector3{-20, 0, -20},
                      Vector3{20, 0, 20}, Vector3{20, 0, -20}}) {
        b.vert({p.x + x, 0, p.z + z}, {0, 1, 0}, WHITE, weights);
    }
    Mesh m = b.build();
    Camera3D cam = {};
    cam.position = {x, 10, z};
    cam.target = {x, 0, z};
    // The view is straight down, so the usual +y up vector would be parallel to it and give no
    // valid camera orientation.
    cam.up = {0, 0, -1};
    cam.fovy = 45;
    cam.projection = CAMERA_PERSPECTIVE;
    Scene s;
    s.sunDir = {0, 1, 0};
    s.sunColor = {0.5f, 0.5f, 0.5f};
    s.skyAmb = {0.1f, 0.1f, 0.1f};
    s.groundAmb = {0.1f, 0.1f, 0.1f};
    BeginTextureMode(target);
    ClearBackground(Color{255, 0, 255, 255});
    BeginMode3D(cam);
    applyScene(s, cam.position);
    // The mesh is drawn with DrawMesh directly, so the detail strength is set by hand here and
    // returned to 0 after the draw, or later lit draws would inherit it.
    setLit(0, 0, detail);
    DrawMesh(m, litMat, MatrixIdentity());
    setLit(0, 0, 0);
    EndMode3D();
    EndTextureMode();
    UnloadMesh(m);
    Image img = LoadImageFromTexture(target.texture);
    Color c = static_cast<const Color *>(img.data)[(RT / 2) * RT + RT / 2];
    UnloadImage(img);
    return c;
}

TEST_F(Shaders, TerrainDetailPaintsFieldsAndCityGroundOnlyWhenOn) {
    // 1050 / 140 = 7.5 and 2205 / 90 = 24.5, so the sample is as far as possible from the cell
    // borders.
    const float x = 1050, z = 2205;  // the middle of a 140 x 90 m field cell
    // Detail off: the weights in the uv are ignored, the white ground is plainly lit.
    Color off = groundFromAbove(target, {1, 1}, 0, x, z);
    EXPECT_NEAR(off.r, 153, 3);
    EXPECT_NEAR(off.g, 153, 3);
    EXPECT_NEAR(off.b, 153, 3);
    // Detail on without weights: only grain and broad patches, which scale all channels alike.
    Color grain = groundFromAbove(target, {0, 0}, 1, x, z);
    EXPECT_NEAR(grain.r, grain.g, 1);
    EXPECT_NEAR(grain.g, grain.b, 1);
    // The lowest patch and grain factors multiply to 153 * 0.78 * 0.9 = 107 and the highest to 153
    // * 1.2 * 1.1 = 202; the 2 allows for rounding.
    EXPECT_GE(grain.r, 153 * 0.78 * 0.9 - 2);
    EXPECT_LE(grain.r, 153 * 1.2 * 1.1 + 2);
    // Full field weight: a crop colour, greener than it is blue.
    Color field = groundFromAbove(target, {1, 0}, 1, x, z);
    EXPECT_GT(field.g, field.b + 5);
    EXPECT_LT(field.r, 153);
    // Full city weight: paving between sand and green, never blue.
    Color city = groundFromAbove(target, {0, 1}, 1, x, z);
    EXPECT_GT(city.g, city.b + 5);
    EXPECT_GE(city.r, city.b);
    // Different cells grow different crops somewhere along a row of ten.
    std::set<int> crops;
    for (int k = 0; k < 10; ++k) {
        // A step of 140 m is one cell width, so each sample is again in the middle of a cell of
        // the same row.
        Color c = groundFromAbove(target, {1, 0}, 1, x + 140.0f * float(k), z);
        // Each channel is cut to 32 steps so that small grain differences count less as new crops.
        // The steps fit two decimal digits, so packed colours can't collide: (153, 102, 51)
        // becomes 19, 12, 6 and then 191206.
        crops.insert(c.r / 8 * 10000 + c.g / 8 * 100 + c.b / 8);
    }
    EXPECT_GT(crops.size(), 2u);
}

}  // namespace
