// drawPlane and drawNavLights drawn into a render texture under the lit material and read back.
// Light: no sun, white ambient from every side and no fog, so a surface facing the camera shows its
// vertex colour times the tint.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "flight/aircraft.h"
#include "flight/camera.h"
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

constexpr int RT = 128;
const Color BACKGROUND = {255, 0, 255, 255};
const Vector4 LEVEL = {0, 0, 0, 1};

class AircraftDraw : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        testsupport::openAircraftStudio("aircraft drawing");
        target = LoadRenderTexture(RT, RT);
    }
    static void TearDownTestSuite() {
        UnloadRenderTexture(target);
        CloseWindow();
    }
    static RenderTexture target;
};
RenderTexture AircraftDraw::target;

// An orthographic camera `across` metres high looking from `eye` at `at`.
Camera3D view(Vector3 eye, Vector3 at, Vector3 up, float across) {
    Camera3D c = {};
    c.position = eye;
    c.target = at;
    c.up = up;
    c.fovy = across;
    c.projection = CAMERA_ORTHOGRAPHIC;
    return c;
}

Camera3D fromAbove(float across) { return view({0, 50, 0}, {0, 0, 0}, {0, 0, -1}, across); }
Camera3D fromFront(float across) { return view({0, 0, -50}, {0, 0, 0}, {0, 1, 0}, across); }
Camera3D fromBelow(float across) { return view({0, -50, 0}, {0, 0, 0}, {0, 0, -1}, across); }

struct Shot {
    testsupport::Pixels px;
    Camera3D camera;
    // The colour where the world point p lands.
    Color at(Vector3 p) const {
        Vector2 s = GetWorldToScreenEx(p, camera, RT, RT);
        return px.texel(std::clamp(int(s.x), 0, RT - 1), std::clamp(int(s.y), 0, RT - 1));
    }
};

Shot shoot(Camera3D camera, Color clear, const std::function<void()> &draw) {
    cam = camera;  // the billboards face the game camera
    BeginTextureMode(AircraftDraw::target);
    ClearBackground(clear);
    BeginMode3D(camera);
    testsupport::flatStudioLight(camera.position);
    draw();
    EndMode3D();
    EndTextureMode();
    return Shot{testsupport::readTexture(AircraftDraw::target.texture), camera};
}

struct Pose {
    int type = 0;
    float throttle = 0;
    bool gearDown = false, afterburner = false, firing = false;
    float propAngle = 0;
    bool cockpit = false;
    float time = 0.5f;  // the tail strobe is dark
    float lightScale = 1;
    int bombsLeft = 0;
};

Shot shootPlane(Camera3D camera, const Pose &p, Color clear = BACKGROUND) {
    return shoot(camera, clear, [&] {
        drawPlane(p.type, {0, 0, 0}, LEVEL, p.throttle, p.gearDown, p.afterburner, p.firing, p.propAngle, p.cockpit,
                  p.time, p.lightScale, p.bombsLeft);
    });
}

bool same(Color a, Color b, int tolerance = 2) { return bool(colorNear(a, b, tolerance)); }

TEST_F(AircraftDraw, TrainerShowsItsColoursWhereTheModelIs) {
    Shot s = shootPlane(fromAbove(14), Pose{});
    EXPECT_TRUE(colorNear(s.at({3.0f, 1, -0.9f}), {242, 242, 242, 255})) << "main wing";
    EXPECT_TRUE(colorNear(s.at({-4.95f, 1, -0.8f}), {200, 32, 42, 255})) << "left wingtip panel";
    EXPECT_TRUE(colorNear(s.at({4.95f, 1, -0.8f}), {200, 32, 42, 255})) << "right wingtip panel";
    EXPECT_TRUE(colorNear(s.at({1.5f, 1, 3.9f}), {242, 242, 242, 255})) << "tailplane";
    EXPECT_TRUE(colorNear(s.at({3.0f, 1, 3.0f}), BACKGROUND)) << "behind the wing, beside the tail";
    EXPECT_TRUE(colorNear(s.at({0, 1, -6.0f}), BACKGROUND)) << "ahead of the nose";
}

TEST_F(AircraftDraw, BodyMatrixPlacesAndTurnsTheAircraft) {
    // Yawed 90 degrees to the left, the nose points along -x and the wings lie along z.
    const Vector4 yawLeft = QuaternionFromAxisAngle({0, 1, 0}, PI / 2);
    Shot s = shoot(fromAbove(14), BACKGROUND, [&] {
        drawPlane(0, {1, 0, 0}, yawLeft, 0, false, false, false, 0, false, 0.5f, 1, 0);
    });
    EXPECT_TRUE(colorNear(s.at({1 - 0.8f, 1, 4.95f}), {200, 32, 42, 255})) << "left wingtip now towards +z";
    EXPECT_TRUE(colorNear(s.at({1 - 0.8f, 1, -4.95f}), {200, 32, 42, 255})) << "right wingtip now towards -z";
    EXPECT_TRUE(colorNear(s.at({0.1f, 1, 3.0f}), {242, 242, 242, 255})) << "wing";
    EXPECT_TRUE(colorNear(s.at({4, 1, -0.9f}), BACKGROUND)) << "where the unturned wing would be";
}

TEST_F(AircraftDraw, CockpitViewHidesTheCanopyButNotTheAirframe) {
    const Vector3 canopy = {0.2f, 2, -4.2f}, wing = {2.7f, 2, 1.0f};
    Pose outside;
    outside.type = 2;
    Pose inside = outside;
    inside.cockpit = true;
    Shot out = shootPlane(fromAbove(20), outside), in = shootPlane(fromAbove(20), inside);
    EXPECT_TRUE(colorNear(out.at(canopy), {46, 74, 102, 255})) << "canopy from outside";
    EXPECT_TRUE(colorNear(in.at(canopy), {138, 150, 163, 255})) << "fuselage under the hidden canopy";
    EXPECT_TRUE(colorNear(out.at(wing), {138, 150, 163, 255}));
    EXPECT_TRUE(colorNear(in.at(wing), {138, 150, 163, 255}));
}

// The trainer's two blades seen from ahead: at propeller angle a the first blade points along
// (-sin a, cos a); 1.5 m out from the hub nothing else of the aircraft is in front of the sky.
TEST_F(AircraftDraw, PropellerTurnsWithThePropellerAngle) {
    const Color blade = {30, 30, 30, 255};
    for (float a : {PI / 4, 3 * PI / 4, 1.1f}) {
        Pose p;
        p.propAngle = a;
        Shot s = shootPlane(fromFront(5), p);
        const Vector2 along = {-std::sin(a) * 1.5f, std::cos(a) * 1.5f}, across = {along.y, -along.x};
        for (float k : {-1.0f, 1.0f}) {
            EXPECT_TRUE(colorNear(s.at({k * along.x, k * along.y, -4.2f}), blade)) << "blade at angle " << a;
            EXPECT_TRUE(colorNear(s.at({k * across.x, k * across.y, -4.2f}), BACKGROUND)) << "gap at angle " << a;
        }
    }
}

// Above a quarter throttle a dark disc of alpha 60 x throttle spins in front of the blades.
TEST_F(AircraftDraw, PropellerDiscDarkensWithThrottleAboveAQuarter) {
    const struct { float throttle, alpha; } CASES[] = {{0.2f, 0}, {0.25f, 0}, {0.5f, 30}, {1.0f, 60}};
    for (const auto &c : CASES) {
        Pose p;
        p.throttle = c.throttle;
        p.propAngle = 0;  // blades up and down
        Shot s = shootPlane(fromFront(5), p);
        const float a = c.alpha / 255.0f;
        const Color expected = {(unsigned char)std::lround(30 * a + 255 * (1 - a)), (unsigned char)std::lround(30 * a),
                                (unsigned char)std::lround(30 * a + 255 * (1 - a)), 0};
        Color got = s.at({1.06f, 1.06f, -4.2f});
        EXPECT_TRUE(colorNear({got.r, got.g, got.b, 0}, expected, 3)) << "throttle " << c.throttle;
    }
}

// Rotor i turns by +-1.7 x propAngle + i (rotors 0 and 2 one way, 1 and 3 the other); its blades lie
// along the rotor's local x axis.
float rotorAngle(int i, float propAngle) { return (i % 2 == 0 ? 1.0f : -1.0f) * propAngle * 1.7f + float(i); }

struct RotorSamples {
    Vector3 blade[2];  // 0.2 m out along both blades
    Vector3 gap;       // 0.2 m out across them, on the side away from the arm
};

RotorSamples rotorSamples(int i, float propAngle) {
    const Vector3 hub = models[3].rotorPos[i];
    const float a = rotorAngle(i, propAngle);
    const Vector3 along = {std::cos(a), 0, -std::sin(a)};
    Vector3 across = {along.z, 0, -along.x};
    if (across.x * hub.x + across.z * hub.z < 0) across = {-across.x, 0, -across.z};
    RotorSamples r;
    r.blade[0] = Vector3Add(hub, Vector3Scale(along, 0.2f));
    r.blade[1] = Vector3Subtract(hub, Vector3Scale(along, 0.2f));
    r.gap = Vector3Add(hub, Vector3Scale(across, 0.2f));
    return r;
}

const Color ROTOR = {28, 30, 33, 255};

TEST_F(AircraftDraw, EachRotorTurnsItsOwnWayWithThePropellerAngle) {
    for (float propAngle : {0.0f, 0.6f, 2.0f}) {
        Pose p;
        p.type = 3;
        p.throttle = 0.1f;
        p.propAngle = propAngle;
        Shot s = shootPlane(fromAbove(1.4f), p);
        for (int i = 0; i < 4; ++i) {
            RotorSamples r = rotorSamples(i, propAngle);
            EXPECT_TRUE(colorNear(s.at(r.blade[0]), ROTOR)) << "rotor " << i << " at " << propAngle;
            EXPECT_TRUE(colorNear(s.at(r.blade[1]), ROTOR)) << "rotor " << i << " at " << propAngle;
            EXPECT_TRUE(colorNear(s.at(r.gap), BACKGROUND)) << "rotor " << i << " at " << propAngle;
        }
    }
}

TEST_F(AircraftDraw, FastRotorsBlurInTheSceneButCastSolidShadows) {
    Pose scene;
    scene.type = 3;
    scene.throttle = 0.5f;
    scene.propAngle = 0.6f;
    Pose shadow = scene;
    shadow.lightScale = 0;
    Shot blurred = shootPlane(fromAbove(1.4f), scene), solid = shootPlane(fromAbove(1.4f), shadow);
    const float a = (70 * 0.5f + 40) / 255.0f;  // disc alpha
    const Color disc = {(unsigned char)std::lround(25 * a + 255 * (1 - a)), (unsigned char)std::lround(27 * a),
                        (unsigned char)std::lround(30 * a + 255 * (1 - a)), 255};
    for (int i = 0; i < 4; ++i) {
        RotorSamples r = rotorSamples(i, scene.propAngle);
        EXPECT_FALSE(same(blurred.at(r.blade[0]), ROTOR)) << "no solid blades, rotor " << i;
        EXPECT_FALSE(same(blurred.at(r.blade[1]), ROTOR)) << "no solid blades, rotor " << i;
        Color gap = blurred.at(r.gap);
        gap.a = 255;
        // A ghost blade turned by 0.07 a may cross the gap; otherwise the disc alone darkens it.
        if (!same(gap, disc, 3)) { EXPECT_LT(gap.r, disc.r) << "rotor " << i; }
        EXPECT_LT(gap.r, 200) << "disc over the gap, rotor " << i;
        EXPECT_TRUE(colorNear(solid.at(r.blade[0]), ROTOR)) << "shadow pass, rotor " << i;
        EXPECT_TRUE(colorNear(solid.at(r.blade[1]), ROTOR)) << "shadow pass, rotor " << i;
        EXPECT_TRUE(colorNear(solid.at(r.gap), BACKGROUND)) << "no disc in the shadow pass, rotor " << i;
    }
}

// The fighter's bombs from below: hardpoints fill in order, never more than the model has.
TEST_F(AircraftDraw, BombsHangFromTheFirstHardpointsUpToTheModelsCount) {
    const Color bomb = {85, 96, 63, 255};
    for (int left : {0, 1, 3, 4, 9}) {
        Pose p;
        p.type = 1;
        p.bombsLeft = left;
        Shot s = shootPlane(fromBelow(12), p);
        for (int i = 0; i < 4; ++i) {
            const Vector3 h = models[1].bombPos[i];
            const bool hanging = i < left;
            EXPECT_EQ(same(s.at({h.x, -3, h.z + 0.05f}), bomb), hanging)
                << "hardpoint " << i << ", " << left << " left";
        }
    }
}

TEST_F(AircraftDraw, AModelWithoutHardpointsDrawsNoBombs) {
    Pose none, many;
    many.bombsLeft = 6;
    for (Camera3D c : {fromBelow(14), fromFront(14)}) {
        Shot a = shootPlane(c, none), b = shootPlane(c, many);
        EXPECT_EQ(a.px.rgba, b.px.rgba);
    }
}

TEST_F(AircraftDraw, GearShowsOnlyWhenDown) {
    Pose up, down;
    down.gearDown = true;
    Shot u = shootPlane(fromFront(5), up), d = shootPlane(fromFront(5), down);
    const Vector3 tyre = {1.3f, -1.5f, -0.6f};
    EXPECT_TRUE(colorNear(d.at(tyre), {30, 30, 30, 255}));
    EXPECT_TRUE(colorNear(u.at(tyre), BACKGROUND));
}

// The jet from the side on black: the additive cones behind the nozzle at z 7.9.
TEST_F(AircraftDraw, JetFlameFollowsThrottleAndAfterburner) {
    const Camera3D side = view({50, 0, 9}, {0, 0, 9}, {0, 1, 0}, 10);
    const Vector3 nearNozzle = {0, 0, 8.5f}, farOut = {0, 0, 12.5f};
    // Core: vertex colour (159, 208, 255) x tint (160, 210, 255), alpha 200/255, added to black.
    const Color core = {(unsigned char)std::lround(159 * 160 / 255.0 * 200 / 255),
                        (unsigned char)std::lround(208 * 210 / 255.0 * 200 / 255), 200, 255};
    // Outer cone with afterburner: (255, 154, 58) x (255, 140, 60), alpha 220/255.
    const Color outer = {220, (unsigned char)std::lround(154 * 140 / 255.0 * 220 / 255),
                         (unsigned char)std::lround(58 * 60 / 255.0 * 220 / 255), 255};
    const Color black = {0, 0, 0, 255};
    Pose p;
    p.type = 2;

    p.throttle = 0.05f;
    Shot idle = shootPlane(side, p, black);
    EXPECT_TRUE(colorNear(idle.at(nearNozzle), black, 0)) << "no flame at 5 %";

    p.throttle = 0.4f;
    Shot cruise = shootPlane(side, p, black);
    Color c = cruise.at(nearNozzle);
    EXPECT_TRUE(colorNear({c.r, c.g, c.b, 255}, core, 3)) << "only the core below 60 %";
    EXPECT_TRUE(colorNear(cruise.at(farOut), black, 0)) << "short core";

    // Above 60 % without afterburner a short, faint blue outer cone joins the core.
    p.throttle = 0.8f;
    Shot fast = shootPlane(side, p, black);
    const Color blue = {(unsigned char)std::lround(255 * 110 / 255.0 * 90 / 255),
                        (unsigned char)std::lround(154 * 160 / 255.0 * 90 / 255),
                        (unsigned char)std::lround(58 * 255 / 255.0 * 90 / 255), 255};
    Color f = fast.at(nearNozzle);
    EXPECT_TRUE(colorNear({f.r, f.g, f.b, 255},
                          {Color{(unsigned char)(core.r + blue.r), (unsigned char)(core.g + blue.g),
                                 (unsigned char)(core.b + blue.b), 255}},
                          4))
        << "core and blue outer cone";
    p.throttle = 0.6f;
    Shot atSixty = shootPlane(side, p, black);
    Color six = atSixty.at(nearNozzle);
    EXPECT_TRUE(colorNear({six.r, six.g, six.b, 255}, core, 3)) << "no outer cone at 60 %";

    p.throttle = 1.0f;
    p.afterburner = true;
    Shot boost = shootPlane(side, p, black);
    Color o = boost.at(farOut);
    EXPECT_TRUE(colorNear({o.r, o.g, o.b, 255}, outer, 3)) << "long orange cone";
    Color both = boost.at(nearNozzle);
    EXPECT_EQ(both.r, 255) << "core and outer cone added";
    EXPECT_GE(both.g, core.g + outer.g - 3);
    EXPECT_GE(both.b, core.b + outer.b - 3);
}

// Lights on black from above, in the frame of a translated aircraft.
Shot shootLights(const AircraftDef &def, bool firing, float time, float scale) {
    return shoot(fromAbove(8), {0, 0, 0, 255}, [&] {
        drawNavLights(MatrixTranslate(0, 0, 1), {-2, 0, -1}, {2, 0, -1}, {0, 0, 1}, def, firing, time, scale);
    });
}

TEST_F(AircraftDraw, NavigationLightsRedLeftGreenRightWithAShortTailStrobe) {
    const struct {
        float time;
        bool strobe;
    } TIMES[] = {{0, true}, {0.07f, true}, {0.09f, false}, {0.6f, false}, {1.21f, true}, {2.5f, false}, {-1.15f, true}};
    for (const auto &t : TIMES) {
        Shot s = shootLights(AC[0], false, t.time, 1);
        Color left = s.at({-2, 0, 0}), right = s.at({2, 0, 0}), tail = s.at({0, 0, 2});
        EXPECT_TRUE(colorNear(left, {255, 40, 40, 255}, 16)) << t.time;
        EXPECT_TRUE(colorNear(right, {40, 255, 70, 255}, 16)) << t.time;
        const Color strobe = t.strobe ? Color{255, 255, 255, 255} : Color{0, 0, 0, 255};
        EXPECT_TRUE(colorNear(tail, strobe, t.strobe ? 16 : 0)) << t.time;
        // 1.1 m wide at scale 1: 0.7 m from the light is dark.
        EXPECT_TRUE(colorNear(s.at({-2.7f, 0, 0}), {0, 0, 0, 255}, 0)) << t.time;
    }
    Shot shadow = shootLights(AC[0], false, 0, 0);
    EXPECT_TRUE(colorNear(shadow.at({-2, 0, 0}), {0, 0, 0, 255}, 0)) << "scale 0 shows no lights";
}

TEST_F(AircraftDraw, MuzzleFlashesGlowAheadOfEveryGunWhileFiring) {
    const AircraftDef &fighter = AC[1];
    ASSERT_EQ(fighter.guns, 2);
    Shot quiet = shootLights(fighter, false, 0.5f, 1), firing = shootLights(fighter, true, 0.5f, 1);
    for (int g = 0; g < fighter.guns; ++g) {
        const Vector3 muzzle = {fighter.gunPos[g].x, 0, fighter.gunPos[g].z + 1};  // the frame is moved 1 m along z
        const Vector3 flash = {muzzle.x, 0, muzzle.z - 0.8f};
        EXPECT_TRUE(colorNear(firing.at(flash), {255, 200, 90, 255}, 10)) << "gun " << g;
        EXPECT_TRUE(colorNear(quiet.at(flash), {0, 0, 0, 255}, 0)) << "gun " << g;
        // Centred 0.8 m ahead: the muzzle and the point 1.6 m ahead glow alike, less than the centre.
        Color behind = firing.at(muzzle), ahead = firing.at({muzzle.x, 0, muzzle.z - 1.6f});
        EXPECT_NEAR(behind.r, ahead.r, 24) << "gun " << g;
        EXPECT_LT(behind.r, 200) << "gun " << g;
    }
}

}  // namespace
