// The scene pass in process, over a flat grey slab beside the runway: the player's aircraft, its
// ground shadow and its landing light, and that a crash takes all three away.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/mesh_builder.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "render/draw_cells.h"
#include "render/frame.h"
#include "render/models.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "support/gl_window.h"
#include "world/environment.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

constexpr int RW = 160, RH = 120;
constexpr float X0 = 150, Z0 = 0;  // clear of the runway

class FrameScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::chooseVideoDriver();
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(RW, RH, "frame scene");
        fillHeightCache();
        buildTextures();
        loadShaders();
        buildModels();
        buildSharedMeshes();
        ground = groundHeight(X0, Z0);
        MeshBuilder b;
        b.color = {150, 150, 150, 255};
        b.box({X0, ground - 0.5f, Z0}, {400, 1, 400});
        staticMesh = b.build();
        target = LoadRenderTexture(RW, RH);
    }
    static void TearDownTestSuite() {
        UnloadRenderTexture(target);
        CloseWindow();
    }
    void SetUp() override {
        S.quality = 0;
        S.shadows = S.bloom = S.post = false;
        S.weather = 0;
        setTod(1);
        P = PlayerState{};
        P.type = 0;
        P.gearDown = true;
    }
    static void setTod(int tod) {
        S.tod = tod;
        computeEnv();
    }
    static void look(Vector3 eye, Vector3 at) {
        cam.position = eye;
        cam.target = at;
        cam.up = {0, 1, 0};
        cam.fovy = 50;
        cam.projection = CAMERA_PERSPECTIVE;
    }
    static testsupport::Pixels render() {
        BeginTextureMode(target);
        ClearBackground(BLACK);
        render3D(0, false);
        EndTextureMode();
        return testsupport::readTexture(target.texture);
    }
    // Mean luminance of the 7 × 7 pixels where a world point appears.
    static float lumAt(const testsupport::Pixels &px, Vector3 p) {
        const Matrix vp = MatrixMultiply(MatrixLookAt(cam.position, cam.target, cam.up),
                                         MatrixPerspective(cam.fovy * DEG2RAD, (double)RW / RH, 0.6, 30000));
        const Quaternion c = QuaternionTransform({p.x, p.y, p.z, 1}, vp);
        const int x = (int)((c.x / c.w * 0.5f + 0.5f) * RW), y = (int)((0.5f - c.y / c.w * 0.5f) * RH);
        float sum = 0;
        for (int dy = -3; dy <= 3; dy++)
            for (int dx = -3; dx <= 3; dx++) {
                const Color k = px.texel(std::clamp(x + dx, 0, RW - 1), std::clamp(y + dy, 0, RH - 1));
                sum += 0.299f * k.r + 0.587f * k.g + 0.114f * k.b;
            }
        return sum / 49;
    }
    static int differing(const testsupport::Pixels &a, const testsupport::Pixels &b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                     std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
                 24;
        return n;
    }
    static float ground;
    static RenderTexture target;
};
float FrameScene::ground = 0;
RenderTexture FrameScene::target;

TEST_F(FrameScene, TheAircraftIsDrawnUntilItCrashes) {
    P.pos = {X0, ground + AC[0].gearH, Z0};
    look({X0 + 9, ground + 5, Z0 + 14}, P.pos);
    const testsupport::Pixels flying = render();
    P.crashed = true;
    const testsupport::Pixels crashed = render();
    // The same view with the aircraft far behind the camera: nothing of it can show.
    P.crashed = false;
    P.pos = {X0, ground + 500, Z0 + 3000};
    const testsupport::Pixels away = render();
    EXPECT_GT(differing(flying, crashed), RW * RH / 40) << "the aircraft should fill part of the view";
    EXPECT_LT(differing(crashed, away), 5) << "a crashed aircraft leaves a trace";
}

TEST_F(FrameScene, GroundShadowFadesWithHeightAndGoesWithACrash) {
    look({X0, ground + 30, Z0 + 40}, {X0, ground, Z0});  // the aircraft flies above the picture
    const Vector3 below = {X0, ground, Z0};
    P.crashed = true;
    P.pos = {X0, ground + 60, Z0};
    const float bare = lumAt(render(), below);
    struct Case {
        float height;
        bool crashed;
        float darkerMin, darkerMax;  // fraction of the bare ground's brightness taken away
    } cases[] = {
        {60, false, 0.2f, 0.32f},    // alpha (1 - 60/150) × 110 = 66 of 255: 26 %
        {120, false, 0.05f, 0.12f},  // 22 of 255: 9 %
        {160, false, 0, 0.01f},      // above 150 m: no shadow
        {60, true, 0, 0.01f},
    };
    for (const Case &c : cases) {
        P.pos = {X0, ground + c.height, Z0};
        P.crashed = c.crashed;
        const float lum = lumAt(render(), below);
        const float darker = 1 - lum / bare;
        EXPECT_GE(darker, c.darkerMin) << c.height << " m, crashed " << c.crashed;
        EXPECT_LE(darker, c.darkerMax) << c.height << " m, crashed " << c.crashed;
    }
}

TEST_F(FrameScene, LandingLightShinesAtNightOnlyAndWeakerOnTheDrone) {
    const Vector3 ahead = {X0, ground, Z0 - 22};
    auto gain = [&](int type, int tod) {
        setTod(tod);
        P.type = type;
        P.pos = {X0, ground + 3, Z0};  // hovering: the lamp sits 0.6 m under the origin
        look({X0 + 6, ground + 20, Z0 + 8}, ahead);
        P.crashed = true;
        const float dark = lumAt(render(), ahead);
        P.crashed = false;
        return lumAt(render(), ahead) - dark;
    };
    const float trainerNight = gain(0, 3), droneNight = gain(3, 3), trainerDay = gain(0, 1);
    EXPECT_GT(trainerNight, 20) << "the trainer's landing light on the ground ahead";
    EXPECT_GT(droneNight, 3);
    EXPECT_LT(droneNight, 0.5f * trainerNight);
    EXPECT_NEAR(trainerDay, 0, 1.5f) << "no landing light by day";
}

// A user object: one dark red 6 m cube of one part, standing on the slab (a colour the grey slab and
// the haze never take under any lighting).
TEST_F(FrameScene, PlacedObjectsAreDrawnNearAndSkippedPastTheFog) {
    Image red = GenImageColor(1, 1, Color{130, 25, 20, 255});
    const Texture2D redTex = LoadTextureFromImage(red);
    UnloadImage(red);
    CustomModel cube;
    cube.parts.push_back({GenMeshCube(6, 6, 6), redTex, false});
    cube.bmin = {-3, -3, -3};
    cube.bmax = {3, 3, 3};
    customObjects = {cube};
    auto place = [](Vector3 p) { placedObjects = {{0, p, Vector3Add(p, {-3, -3, -3}), Vector3Add(p, {3, 3, 3})}}; };
    P.crashed = true;
    const Vector3 near = {X0, ground + 3, Z0 - 10};
    look({X0 + 12, ground + 6, Z0 + 10}, near);
    placedObjects.clear();
    const testsupport::Pixels without = render();
    place(near);
    const unsigned long long before = rlGetDrawCallCount();
    const testsupport::Pixels with = render();
    const unsigned long long nearCalls = rlGetDrawCallCount() - before;
    EXPECT_GT(differing(with, without), RW * RH / 20) << "the object should fill part of the view";

    // Straight ahead but past the fog by more than its own size: not submitted at all.
    const Vector3 dir = Vector3Normalize(Vector3Subtract(near, cam.position));
    place(Vector3Add(cam.position, Vector3Scale(dir, E.fogFar + 30)));
    const unsigned long long mark = rlGetDrawCallCount();
    render();
    EXPECT_EQ(rlGetDrawCallCount() - mark, nearCalls - 1);

    placedObjects.clear();
    UnloadMesh(customObjects[0].parts[0].mesh);
    customObjects.clear();
    UnloadTexture(redTex);
}

// One vegetation cell of three layers (a small box each, one after another in its mesh): one draw
// shows as many layers as the quality has, and past 0.7 of the view distance layer 0 alone.
TEST_F(FrameScene, ObjectLayersFollowTheQualityAndThinOutFarAway) {
    const Mesh box = GenMeshCube(1, 1, 1);
    P.crashed = true;
    look({X0, ground + 20, Z0 + 30}, {X0, ground, Z0});
    const int perLayer = box.triangleCount / VEG_LAYERS;
    auto drawnWithCellAt = [&](int quality, float distance) {
        S.quality = quality;
        computeEnv();
        DrawCell d = {};
        d.mesh = box;
        d.center = {X0, ground, Z0 - distance};
        d.radius = 100;
        d.kind = CELL_VEG;
        for (int l = 0; l < VEG_LAYERS; l++) d.layerEnd[0][l] = (l + 1) * perLayer;
        drawCells = {d};
        const unsigned long long calls = rlGetDrawCallCount(), tris = rlGetMeshTriangleCount();
        render();
        drawCells.clear();
        return std::pair<long long, long long>(rlGetDrawCallCount() - calls, rlGetMeshTriangleCount() - tris);
    };
    drawCells.clear();
    const auto [calls, tris] = drawnWithCellAt(0, 0);
    for (int q = 1; q < 3; q++) {
        const auto [c, t] = drawnWithCellAt(q, 0);
        EXPECT_EQ(c, calls) << "one draw for all the layers at quality " << q;
        EXPECT_EQ(t, tris + q * perLayer) << "quality " << q;
    }
    S.quality = 2;
    computeEnv();
    const float far = E.fogFar;
    EXPECT_EQ(drawnWithCellAt(2, 0.8f * far).second, tris) << "layer 0 alone";
    EXPECT_EQ(drawnWithCellAt(2, 0.6f * far).second, tris + 2 * perLayer);
    UnloadMesh(box);
}

}  // namespace
