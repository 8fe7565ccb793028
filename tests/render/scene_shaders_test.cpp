// Sky dome, river water and night windows drawn through their own programs.
#include <gtest/gtest.h>

#include "core/mesh_builder.h"
#include "raymath.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "world/textures.h"

namespace {

constexpr int RT = 32;

class SceneShaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "scene shaders");
        buildTextures();
        loadShaders();
        // The full variants: every term these tests light, colour or move is compiled in.
        useLitProgram(LIT_ALL);
        useSkyProgram(SKY_ALL);
        useWaterProgram(WATER_ALL);
        target = LoadRenderTexture(RT, RT);
    }
    static void TearDownTestSuite() {
        UnloadRenderTexture(target);
        CloseWindow();
    }
    static RenderTexture target;
};
RenderTexture SceneShaders::target;

Color centre(const RenderTexture &rt) {
    Image img = LoadImageFromTexture(rt.texture);
    Color c = static_cast<const Color *>(img.data)[(RT / 2) * RT + RT / 2];
    UnloadImage(img);
    return c;
}

Camera3D camera(Vector3 pos, Vector3 target, Vector3 up) {
    Camera3D cam = {};
    cam.position = pos;
    cam.target = target;
    cam.up = up;
    cam.fovy = 30;
    cam.projection = CAMERA_PERSPECTIVE;
    return cam;
}

void vec3(Shader s, int loc, Vector3 v) { SetShaderValue(s, loc, &v, SHADER_UNIFORM_VEC3); }
void flt(Shader s, int loc, float f) { SetShaderValue(s, loc, &f, SHADER_UNIFORM_FLOAT); }

void expectNear(Color got, int r, int g, int b, const char *what) {
    EXPECT_NEAR(got.r, r, 3) << what;
    EXPECT_NEAR(got.g, g, 3) << what;
    EXPECT_NEAR(got.b, b, 3) << what;
}

// Sky uniforms: zenith red, horizon green, below-horizon blue, a white sun along +x.
Color skyLookingAt(RenderTexture &rt, Vector3 dir, Vector3 up) {
    Camera3D cam = camera({0, 0, 0}, dir, up);
    BeginTextureMode(rt);
    ClearBackground(Color{255, 0, 255, 255});
    BeginMode3D(cam);
    vec3(skyShader, skyLoc[0], cam.position);
    vec3(skyShader, skyLoc[1], {0.8f, 0.1f, 0.1f});
    vec3(skyShader, skyLoc[2], {0.1f, 0.7f, 0.1f});
    vec3(skyShader, skyLoc[3], {0.1f, 0.1f, 0.6f});
    vec3(skyShader, skyLoc[4], {1, 0, 0});
    vec3(skyShader, skyLoc[5], {1, 1, 1});
    flt(skyShader, skyLoc[6], 1);
    flt(skyShader, skyLoc[7], 0);
    flt(skyShader, skyLoc[8], 0);
    rlDisableBackfaceCulling();
    rlDisableDepthMask();
    DrawMesh(skyMesh, skyMat, MatrixScale(100, 100, 100));
    rlEnableDepthMask();
    rlEnableBackfaceCulling();
    EndMode3D();
    EndTextureMode();
    return centre(rt);
}

TEST_F(SceneShaders, SkyRunsFromZenithToHorizonToGroundWithTheSunOnTop) {
    expectNear(skyLookingAt(target, {0, 1, 0}, {0, 0, 1}), 204, 26, 26, "zenith");
    expectNear(skyLookingAt(target, {0, -1, 0}, {0, 0, 1}), 26, 26, 153, "below the horizon");
    // Looking into the sun: the disc is three times the sun's colour, saturated white.
    Color sun = skyLookingAt(target, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(sun.r, 255);
    EXPECT_EQ(sun.g, 255);
    EXPECT_EQ(sun.b, 255);
    // At the horizon away from the sun: the horizon colour (brightened a little by the haze band).
    Color horizon = skyLookingAt(target, {-1, 0, 0}, {0, 1, 0});
    EXPECT_GT(horizon.g, 150);
    EXPECT_LT(horizon.g, 200);
    EXPECT_LT(horizon.r, horizon.g / 3);
    EXPECT_LT(horizon.b, horizon.g / 3);
}

// A 200 m square of water at y = 0 around (cx, 0), seen from 50 m straight above.
Color waterAt(RenderTexture &rt, float cx, float waves) {
    MeshBuilder b;
    b.triFlat({cx - 100, 0, -100}, {cx - 100, 0, 100}, {cx + 100, 0, 100}, {cx, -1, 0}, WHITE);
    b.triFlat({cx - 100, 0, -100}, {cx + 100, 0, 100}, {cx + 100, 0, -100}, {cx, -1, 0}, WHITE);
    Mesh m = b.build();
    Camera3D cam = camera({cx, 50, 0}, {cx, 0, 0}, {0, 0, -1});
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    BeginMode3D(cam);
    vec3(waterShader, waterLoc[0], cam.position);
    flt(waterShader, waterLoc[1], 0);
    flt(waterShader, waterLoc[2], waves);
    flt(waterShader, waterLoc[3], 12000);
    vec3(waterShader, waterLoc[5], {1, 0, 0});  // sun on the horizon: no glint from above
    vec3(waterShader, waterLoc[6], {1, 1, 1});
    vec3(waterShader, waterLoc[7], {0.1f, 0.2f, 0.3f});  // deep
    vec3(waterShader, waterLoc[8], {0.4f, 0.6f, 0.8f});  // shallow
    vec3(waterShader, waterLoc[9], {0, 0, 0});           // sky
    vec3(waterShader, waterLoc[10], {0, 0, 0});          // horizon
    vec3(waterShader, waterLoc[11], {1, 1, 1});          // foam
    vec3(waterShader, waterLoc[12], {0, 0, 0});
    flt(waterShader, waterLoc[13], 100000);
    flt(waterShader, waterLoc[14], 200000);
    DrawMesh(m, waterMat, MatrixIdentity());
    EndMode3D();
    EndTextureMode();
    UnloadMesh(m);
    return centre(rt);
}

TEST_F(SceneShaders, WaterIsShallowOverTheDryMapDeepOutsideItAndFoamsOnlyWithWaves) {
    // At the origin the depth map is black (the river is far away): shallow colour, mostly
    // transparent (alpha 0.75 over black), with the faint fresnel towards the black sky.
    expectNear(waterAt(target, 0, 0), 75, 112, 149, "flat shallow water");
    // Outside the mapped square the water counts as 60 m deep and nearly opaque.
    expectNear(waterAt(target, 7000, 0), 24, 48, 72, "deep water beyond the map");
    // With waves, zero depth is shore: foam covers three quarters of the colour.
    Color foam = waterAt(target, 0, 1);
    EXPECT_GT(foam.r, 150);
    EXPECT_GT(foam.b, 170);
    Color deepWaves = waterAt(target, 7000, 1);
    EXPECT_LT(deepWaves.r, 60) << "no foam on deep water";
}

// The facade seen face-on with every uv on one texel; returns the centre colour.
Color facadeTexel(RenderTexture &rt, Vector2 uv, float nightWin, float blockX) {
    MeshBuilder b;
    const Vector3 n = {0, 0, 1};
    for (Vector3 p : {Vector3{-5, -5, 0}, Vector3{5, -5, 0}, Vector3{5, 5, 0}, Vector3{-5, -5, 0}, Vector3{5, 5, 0},
                      Vector3{-5, 5, 0}}) {
        b.vert({p.x + blockX, p.y, p.z}, n, WHITE, uv);
    }
    Mesh m = b.build();
    Camera3D cam = camera({blockX, 0, 10}, {blockX, 0, 0}, {0, 1, 0});
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    BeginMode3D(cam);
    vec3(litShader, L[0], {0, 1, 0});
    vec3(litShader, L[1], {0, 0, 0});
    vec3(litShader, L[2], {0, 0, 0});
    vec3(litShader, L[3], {0, 0, 0});
    flt(litShader, L[5], 100000);
    flt(litShader, L[6], 200000);
    vec3(litShader, L[7], cam.position);
    flt(litShader, L[13], 0);
    flt(litShader, locShadowOn, 0);
    flt(litShader, locNightWin, nightWin);
    setLit(0, 1, 0);  // emissive: the plain texel colour unless the window lights up
    DrawMesh(m, cityMat, MatrixIdentity());
    flt(litShader, locNightWin, 0);
    EndMode3D();
    EndTextureMode();
    UnloadMesh(m);
    return centre(rt);
}

TEST_F(SceneShaders, NightWindowsLightSomeWindowBlocksAndNeverWalls) {
    const Vector2 window = {10.5f / 128, 12.5f / 128}, wall = {30.5f / 128, 12.5f / 128};
    int lit = 0, dark = 0;
    for (int block = 0; block < 16; ++block) {
        const float x = 50.0f * float(block) + 25;
        Color day = facadeTexel(target, window, 0, x);
        expectNear(day, 58, 70, 92, "window by day");
        Color night = facadeTexel(target, window, 1, x);
        if (night.r > 200) {
            ++lit;
            expectNear(night, 255, 255, 207, "lit window");
        } else {
            ++dark;
            expectNear(night, 58, 70, 92, "dark window");
        }
        expectNear(facadeTexel(target, wall, 1, x), 240, 237, 230, "walls never light");
    }
    EXPECT_GT(lit, 0);
    EXPECT_GT(dark, 0);
}

TEST_F(SceneShaders, RunwayMeshShowsItsCentreLineFromAbove) {
    // The runway's centre (u = v = 0.5) lies on one of the white centre dashes.
    Camera3D cam = camera({0, 42, 0}, {0, 12.06f, 0}, {0, 0, -1});
    BeginTextureMode(target);
    ClearBackground(BLACK);
    BeginMode3D(cam);
    flt(litShader, L[5], 100000);
    flt(litShader, L[6], 200000);
    vec3(litShader, L[7], cam.position);
    flt(litShader, locShadowOn, 0);
    setLit(0, 1, 0);
    DrawMesh(runwayMesh, runwayMat, MatrixTranslate(0, 12.06f, 0));
    EndMode3D();
    EndTextureMode();
    Color c = centre(target);
    EXPECT_GT(c.r, 150) << "centre dash";
    EXPECT_NEAR(c.r, c.g, 3);
    EXPECT_NEAR(c.g, c.b, 3);
}

}  // namespace
