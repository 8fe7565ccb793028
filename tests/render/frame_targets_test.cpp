// The frame's render targets on a real GL context: the shadow map made, bound and remade with
// the quality, the light camera with the sun overhead, and the post targets remade on resize.
#include <gtest/gtest.h>

#include <cmath>

#include "data/settings.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "render/frame.h"
#include "render/post.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "support/gl_window.h"
#include "world/environment.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

class FrameTargets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::chooseVideoDriver();
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "frame targets");
        // Targets an earlier test's window made died with its context: forget them, never free them.
        sceneRT = brightRT = blurA = blurB = shadowRT = {};
        postW = postH = shadowRes = 0;
        shadowReady = false;
        buildTextures();
        loadShaders();
        // One 20 m cube standing on the origin is the only shadow caster.
        staticMesh = GenMeshCube(20, 20, 20);
    }
    static void TearDownTestSuite() { CloseWindow(); }
    void SetUp() override {
        S.quality = 1;
        S.shadows = true;
        S.tod = 1;
        S.weather = 0;
        computeEnv();
        P = PlayerState{};
        P.crashed = true;  // no aircraft models in this test
    }
};

// Nothing drawn at this texel of the map: its depth is still the cleared far plane.
bool farPlane(Color c) { return c.r == 255; }

// The shadow map's depth texture drawn into a colour target: red is the depth, 255 where no
// caster was drawn (the pass writes depth only).
testsupport::Pixels shadowDepth() {
    RenderTexture rt = LoadRenderTexture(shadowRes, shadowRes);
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    DrawTexture(shadowRT.depth, 0, 0, WHITE);
    EndTextureMode();
    testsupport::Pixels px = testsupport::readTexture(rt.texture);
    UnloadRenderTexture(rt);
    return px;
}

// Where a world point lands in the map, in texels from the top-left.
Vector2 mapTexel(Vector3 p) {
    const Vector3 ndc = Vector3Transform(p, lightVP);
    return {(ndc.x * 0.5f + 0.5f) * (float)shadowRes, (0.5f - ndc.y * 0.5f) * (float)shadowRes};
}

TEST_F(FrameTargets, ShadowMapIsMadeBoundAndHoldsTheCaster) {
    shadowPass(0, true);
    ASSERT_EQ(shadowRes, 1024);
    ASSERT_TRUE(shadowReady);
    EXPECT_EQ(shadowRT.texture.width, 1024);
    EXPECT_EQ(shadowRT.texture.id, 0u) << "the map keeps a colour texture nothing reads";
    EXPECT_EQ(shadowDepthTex.id, shadowRT.depth.id);
    EXPECT_NE(shadowDepthTex.id, 0u);
    for (const Material *m : {&litMat, &runwayMat, &cityMat})
        EXPECT_EQ(m->maps[MATERIAL_MAP_OCCLUSION].texture.id, shadowRT.depth.id);

    const testsupport::Pixels px = shadowDepth();
    const Vector2 c = mapTexel({0, 0, 0});
    EXPECT_NEAR(c.x, 512, 2);
    EXPECT_NEAR(c.y, 512, 2);
    EXPECT_FALSE(farPlane(px.texel(512, 512))) << "the cube is missing from the middle of the map";
    EXPECT_TRUE(farPlane(px.texel(4, 4)));
    EXPECT_TRUE(farPlane(px.texel(1019, 1019)));
    // A 20 m cube seen along the sun covers roughly 20 to 40 m of the 650 m map: 30 to 65 texels.
    int across = 0;
    for (int x = 0; x < 1024; x++) across += !farPlane(px.texel(x, 512));
    EXPECT_GT(across, 25);
    EXPECT_LT(across, 75);
}

TEST_F(FrameTargets, QualityChangesRemakeTheMapAndOffUnbindsIt) {
    shadowPass(0, true);
    ASSERT_EQ(shadowRes, 1024);
    S.quality = 2;
    shadowPass(0, true);
    EXPECT_EQ(shadowRes, 2048);
    EXPECT_EQ(shadowRT.texture.width, 2048);
    EXPECT_EQ(shadowRT.depth.width, 2048);
    EXPECT_EQ(litMat.maps[MATERIAL_MAP_OCCLUSION].texture.id, shadowRT.depth.id);

    for (int q : {0, 2}) {
        S.quality = q;
        S.shadows = q != 2;  // quality 0, and shadows switched off at quality 2
        shadowPass(0, true);
        for (const Material *m : {&litMat, &runwayMat, &cityMat})
            EXPECT_EQ(m->maps[MATERIAL_MAP_OCCLUSION].texture.id, 0u) << q;
        EXPECT_EQ(shadowRes, 2048) << "the map is kept while shadows are off";
    }
}

TEST_F(FrameTargets, SunOverheadStillGivesAUsableLightCamera) {
    E.sunDir = {0, 1, 0};
    shadowPass(0, true);
    ASSERT_TRUE(shadowReady);
    for (float v : MatrixToFloatV(lightVP).v) ASSERT_TRUE(std::isfinite(v));
    const Vector2 c = mapTexel({0, 0, 0});
    EXPECT_NEAR(c.x, shadowRes / 2.0f, 2);
    EXPECT_NEAR(c.y, shadowRes / 2.0f, 2);
    const testsupport::Pixels px = shadowDepth();
    EXPECT_FALSE(farPlane(px.texel(shadowRes / 2, shadowRes / 2)));
    // Seen from straight above the 20 m cube covers 20 m: about 31 texels of the 650 m map.
    int across = 0;
    for (int x = 0; x < shadowRes; x++) across += !farPlane(px.texel(x, shadowRes / 2));
    EXPECT_NEAR(across, 20 * shadowRes / 650.0f, 3);
}

TEST_F(FrameTargets, PostTargetsAreRemadeOnlyWhenTheWindowSizeChanges) {
    ensurePostTargets(200, 120);
    ASSERT_EQ(postW, 200);
    ASSERT_EQ(postH, 120);
    EXPECT_EQ(sceneRT.texture.width, 200);
    EXPECT_EQ(sceneRT.texture.height, 120);
    EXPECT_EQ(brightRT.texture.width, 100);
    EXPECT_EQ(brightRT.texture.height, 60);
    for (const RenderTexture *rt : {&blurA, &blurB}) {
        EXPECT_EQ(rt->texture.width, 50);
        EXPECT_EQ(rt->texture.height, 30);
    }

    // Paint the scene target; asking again for the same size must keep it (and its picture).
    BeginTextureMode(sceneRT);
    ClearBackground({10, 200, 30, 255});
    EndTextureMode();
    ensurePostTargets(200, 120);
    EXPECT_TRUE(testsupport::colorNear(testsupport::readTexture(sceneRT.texture).texel(100, 60), {10, 200, 30, 255}));

    // A window only a few pixels high still gets targets of at least one pixel.
    ensurePostTargets(300, 3);
    EXPECT_EQ(postW, 300);
    EXPECT_EQ(postH, 3);
    EXPECT_EQ(sceneRT.texture.height, 3);
    EXPECT_EQ(brightRT.texture.width, 150);
    EXPECT_EQ(brightRT.texture.height, 1);
    for (const RenderTexture *rt : {&sceneRT, &brightRT, &blurA, &blurB}) EXPECT_NE(rt->id, 0u);
    EXPECT_EQ(blurA.texture.width, 75);
    EXPECT_EQ(blurA.texture.height, 1);
    EXPECT_EQ(blurB.texture.height, 1);
}

}  // namespace
