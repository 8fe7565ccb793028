// Bombs, craters and tracers drawn into a render texture under the lit material and read back.
// Light: no sun, white ambient from every side and no fog, seen from straight above.
#include <functional>

#include "combat_world.h"
#include "render/combat_draw.h"
#include "render/shaders.h"
#include "support/gl_window.h"
#include "support/lit_studio.h"
#include "world/textures.h"

using namespace combattest;
using testsupport::colorNear;

namespace {

// Checks how combat objects look by drawing them into a small square texture and reading single
// pixels back. A test fills a global list such as craters or bullets, fromAbove draws it with a
// given draw function, and Shot::at turns a world point into the pixel to compare. Pixels are
// judged against the background colour or an expected blend over it. craterAlpha and alignTo are
// tested as plain functions without drawing.
constexpr int RT = 128;
// The texture is cleared to this colour and over() mixes expected colours with it, so both follow
// if it changes.
const Color BACKGROUND = {255, 0, 255, 255};

class CombatDraw : public World {
protected:
    static void SetUpTestSuite() {
        // Opens the window first, because textures, shaders and the render target need its GL
        // context. This function hides the one in World, so the world has to be ensured here.
        ensureWorld();
        static bool loaded = false;
        if (loaded) return;
        buildTextures();
        loadShaders();
        target = LoadRenderTexture(RT, RT);
        loaded = true;
    }
    static RenderTexture target;
};
RenderTexture CombatDraw::target;

struct Shot {
    testsupport::Pixels px;
    Camera3D camera;
    Color at(Vector3 p) const {
        // Must use the camera and size of the drawing, or the point maps to another pixel. Points
        // outside the picture are clamped to the nearest edge pixel.
        Vector2 s = GetWorldToScreenEx(p, camera, RT, RT);
        return px.texel(std::clamp(int(s.x), 0, RT - 1), std::clamp(int(s.y), 0, RT - 1));
    }
};

// Orthographic, `across` metres wide, looking down at the origin with -z up the picture.
Shot fromAbove(RenderTexture &target, float across, const std::function<void()> &draw) {
    Camera3D c = {};
    c.position = {0, 50, 0};
    c.target = {0, 0, 0};
    // The view runs straight down y, so the up vector has to be another axis.
    c.up = {0, 0, -1};
    // In an orthographic view fovy is the visible height in world units, and the target is square:
    // 16 across 128 pixels gives 8 pixels per metre.
    c.fovy = across;
    c.projection = CAMERA_ORTHOGRAPHIC;
    BeginTextureMode(target);
    ClearBackground(BACKGROUND);
    BeginMode3D(c);
    testsupport::flatStudioLight(c.position);
    draw();
    EndMode3D();
    EndTextureMode();
    return Shot{testsupport::readTexture(target.texture), c};
}

Color over(Color c, float alpha) {
    // Mixes one channel with its background: 0 at alpha 170/255 over 255 gives 85.
    auto mix = [alpha](int a, int b) { return (unsigned char)std::lround(a * alpha + b * (1 - alpha)); };
    return {mix(c.r, BACKGROUND.r), mix(c.g, BACKGROUND.g), mix(c.b, BACKGROUND.b), 255};
}

// The target's alpha channel is blended too; the picture is its colour.
Color opaque(Color c) { return {c.r, c.g, c.b, 255}; }

bool isBackground(Color c) { return bool(colorNear(opaque(c), BACKGROUND, 3)); }

}  // namespace

struct FadeCase {
    float age;
    float alpha;
};

class CraterFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(CraterFade, FullFor80SecondsThenSmoothlyToNothingOver40) {
    EXPECT_NEAR(craterAlpha(GetParam().age), GetParam().alpha, 0.01f);
}

// From 80 s on the fade is a smoothstep of u = (age - 80) / 40: age 90 gives u = 0.25 and 0.25² *
// (3 - 0.5) = 0.15625 of the alpha gone.
INSTANTIATE_TEST_SUITE_P(Ages, CraterFade,
                         ::testing::Values(FadeCase{0, 170}, FadeCase{79.9f, 170}, FadeCase{80, 170},
                                           FadeCase{90, 170 * (1 - 0.15625f)}, FadeCase{100, 85},
                                           FadeCase{110, 170 * (1 - 0.84375f)}, FadeCase{120, 0}, FadeCase{125, 0}));

TEST(AlignTo, TurnsTheAxisOntoTheDirection) {
    // The list includes the axis direction itself and its exact opposite, where a cross product
    // vanishes and gives no rotation axis.
    for (Vector3 v : {Vector3{3, 0, 0}, Vector3{0, -5, 1}, Vector3{0, 0, 2}, Vector3{0, 0, -7}, Vector3{1, 2, -3}}) {
        const Vector3 got = Vector3RotateByQuaternion({0, 0, -1}, alignTo({0, 0, -1}, v));
        EXPECT_LT(Vector3Distance(got, norm(v)), 1e-4f) << v.x << "," << v.y << "," << v.z;
    }
    // A zero vector has no direction, so no turn is expected.
    const Vector4 still = alignTo({0, 0, 1}, {0, 0, 0});
    EXPECT_FLOAT_EQ(still.w, 1);
}

TEST_F(CombatDraw, ACraterIsADarkDiscOfItsRadiusFadingWithAge) {
    craters.push_back({{0, 0, 0}, 0, 6});
    Shot fresh = fromAbove(target, 16, drawCraters);
    const Color dark = over(CRATER_COLOR, 170.0f / 255);
    EXPECT_TRUE(colorNear(opaque(fresh.at({0, 0, 0})), dark, 4));
    EXPECT_TRUE(colorNear(opaque(fresh.at({5.4f, 0, 0})), dark, 4));
    EXPECT_TRUE(colorNear(opaque(fresh.at({0, 0, -5.4f})), dark, 4));
    EXPECT_TRUE(isBackground(fresh.at({6.6f, 0, 0})));
    // This point is 6.36 from the centre: outside the disc, but inside a square of half width 6.
    EXPECT_TRUE(isBackground(fresh.at({4.5f, 0, 4.5f})));

    craters[0].age = 100;
    Shot fading = fromAbove(target, 16, drawCraters);
    EXPECT_TRUE(colorNear(opaque(fading.at({0, 0, 0})), over(CRATER_COLOR, 85.0f / 255), 4));

    craters[0].age = 119.99f;
    Shot gone = fromAbove(target, 16, drawCraters);
    EXPECT_TRUE(isBackground(gone.at({0, 0, 0})));
}

TEST_F(CombatDraw, ATracerGlowsAlongItsVelocity) {
    bullets.push_back({{0, 0, 0}, {500, 0, 0}, BULLET_LIFE, true, 9});
    Shot s = fromAbove(target, 20, drawBullets);
    EXPECT_TRUE(colorNear(opaque(s.at({3, 0, 0})), TRACER_TINT, 3));
    EXPECT_TRUE(colorNear(opaque(s.at({-3, 0, 0})), TRACER_TINT, 3));
    EXPECT_TRUE(isBackground(s.at({0, 0, 3})));
    // The streak is centred on the bullet and reaches beyond 3 but not as far as 5.
    EXPECT_TRUE(isBackground(s.at({5, 0, 0})));
}

TEST_F(CombatDraw, ABombPointsItsNoseAlongItsVelocity) {
    struct Case {
        Vector3 vel;
        float scale;
        // Both points are equally far from the origin, yet the bomb must cover just the tail one,
        // so a bomb turned the wrong way round fails. Scale 2 doubles the distance from 0.85 to
        // 1.7, and a bomb at rest points along -z.
        Vector3 tail, beyondNose;
    };
    for (const Case &c :
         {Case{{40, -3, 0}, 1, {-0.85f, 0, 0}, {0.85f, 0, 0}}, Case{{0, 0, 0}, 1, {0, 0, 0.85f}, {0, 0, -0.85f}},
          Case{{40, 0, 0}, 2, {-1.7f, 0, 0}, {1.7f, 0, 0}}}) {
        // Replaces the previous case's bomb, so one bomb is drawn per picture.
        bombsAir.assign(1, Bomb{{0, 0, 0}, c.vel, BOMB_LIFE, true, c.scale});
        Shot s = fromAbove(target, 5, drawBombs);
        EXPECT_FALSE(isBackground(s.at({0, 0, 0}))) << "scale " << c.scale;
        EXPECT_FALSE(isBackground(s.at(c.tail))) << "tail, scale " << c.scale;
        EXPECT_TRUE(isBackground(s.at(c.beyondNose))) << "beyond the nose, scale " << c.scale;
        // Swapping x and z gives a point at right angles to the bomb's length, 0.68 from its
        // centre at scale 1.
        const Vector3 side = {c.tail.z, 0, c.tail.x};
        EXPECT_TRUE(isBackground(s.at(Vector3Scale(side, 0.8f)))) << "beside, scale " << c.scale;
    }
}
