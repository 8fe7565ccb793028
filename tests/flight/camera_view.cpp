// The camera: field of view, ground clamp, spring-back, crash orbit, cockpit, shake, drone
// gimbal and the menu turntable.
#include <gtest/gtest.h>

#include "flight/flight_state.h"

#include <cmath>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "world/terrain.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kPi = 3.14159265f;

// Shared setup for camera tests that drive updateCamera through the globals P, S, cam and the cam*
// variables. Some tests call SetUp again inside a loop, so each case starts from the same state
// and nothing carries over from the case before.
class CameraView : public ::testing::Test {
protected:
    void SetUp() override {
        flightstate::reset();
        P.pos = {0, 500, 0};
        P.onGround = false;
        camMode = 0;
        camPitch = camYaw = 0;
        camQ = {0, 0, 0, 1};
        // 3 m above and 12 m behind the aircraft, whose nose points along -z.
        cam.position = {0, 503, 12};
        cam.fovy = float(S.fov);
        lookDragging = false;
        shakeT = 0;
        flashT = 0;
    }
    static float frames(float seconds, float t = 0) {
        // Adding 0.5 rounds to the nearest frame count, so 0.5 s gives 30 frames even if the
        // division lands just below 30. The returned time can be passed to a following call to
        // keep the clock continuous.
        for (int i = 0; i < int(seconds / kFrame + 0.5f); i++) updateCamera(kFrame, t + i * kFrame, false);
        return t + seconds;
    }
    static float groundBelow(Vector3 p) { return groundHeight(p.x, p.z); }
};

TEST_F(CameraView, FieldOfViewWidensWithSpeed) {
    // The expected values fit 0.05° per m/s, capped at 16°, plus 4° for the afterburner: 250 m/s
    // with afterburner gives 12.5 + 4 = 16.5, and 400 m/s stops at 16 instead of 20.
    struct {
        float speed;
        bool afterburner;
        float extra;
    } cases[] = {{0, false, 0}, {100, false, 5}, {400, false, 16}, {400, true, 20}, {250, true, 16.5f}};
    for (auto c : cases) {
        SetUp();
        S.shake = false;
        P.vel = {0, 0, -c.speed};
        P.afterburner = c.afterburner;
        // Five seconds leave the view time to settle before the 0.01° comparison.
        frames(5);
        EXPECT_NEAR(cam.fovy, S.fov + c.extra, 0.01f) << c.speed << (c.afterburner ? " AB" : "");
    }
}

TEST_F(CameraView, ChaseCameraStaysAboveTheGround) {
    // Nose 45° up, 3 m over the airfield: the wanted chase position lies below the ground.
    P.type = 0;
    P.pos = {0, 12 + 3, 0};
    P.rot = quatFromEuler({kPi / 4, 0, 0});
    // Starting with the camera already turned like the aircraft puts the wanted position low from
    // the first frame. A point 12 m behind a nose raised by 45° lies about 8.5 m lower, well below
    // the 3 m of height available.
    camQ = P.rot;
    cam.position = {0, 20, 12};
    for (int i = 0; i < 120; i++) {
        updateCamera(kFrame, i * kFrame, false);
        ASSERT_GE(cam.position.y, groundBelow(cam.position) + 1.5f - 1e-3f) << "frame " << i;
    }
    // Proves the clamp was really at work: a camera that simply stayed high would also pass the
    // loop.
    EXPECT_NEAR(cam.position.y, groundBelow(cam.position) + 1.5f, 0.05f) << "held at the clamp";
}

TEST_F(CameraView, ChaseCameraNeverDipsIntoARidge) {
    // Low and fast along Сулайман-Тоо, where the ground behind the aircraft rises and falls.
    P.type = 2;
    P.vel = {0, 0, -120};
    float t = 0, lowest = 1e9f;
    cam.position = {-400, groundHeight(-400, 3900 + AC[2].camDist) + 6, 3900 + AC[2].camDist};
    // The test moves the aircraft itself, 2 m per frame to match P.vel, for about 10 s of flight.
    for (float z = 3900; z > 2700; z -= 120 * kFrame, t += kFrame) {
        P.pos = {-400, groundHeight(-400, z) + 3, z};
        updateCamera(kFrame, t, false);
        lowest = std::min(lowest, cam.position.y - groundBelow(cam.position));
    }
    EXPECT_GE(lowest, 1.5f - 1e-3f);
}

TEST_F(CameraView, FreeLookSpringsBackWithHalfASecond) {
    S.shake = false;
    camYaw = kPi / 2;
    camPitch = 0.8f;
    frames(0.5f);
    // The angles decay as exp(-t / 0.5 s), so after 0.5 s about 37% is left: yaw falls from 1.571
    // to 0.578 and pitch from 0.8 to 0.294.
    EXPECT_NEAR(camYaw, kPi / 2 * std::exp(-1.0f), 0.01f);
    EXPECT_NEAR(camPitch, 0.8f * std::exp(-1.0f), 0.01f);
    lookDragging = true;
    float held = camYaw;
    frames(1);
    EXPECT_EQ(camYaw, held) << "no spring-back while dragging";
}

TEST_F(CameraView, CrashShowsTheSiteFromHighAboveInEveryMode) {
    for (int mode : {0, 1, 2}) {
        SetUp();
        S.shake = false;
        camMode = mode;
        P.type = 1;
        P.crashed = true;
        P.rot = quatFromEuler({0.3f, 1.0f, 0.5f});
        frames(3);
        const AircraftDef &d = AC[1];
        Vector3 off = Vector3Subtract(cam.position, P.pos);
        // The camera sits 3 camHeight above the wreck and 3.4 camDist away horizontally, so the
        // distance is the hypotenuse of the two.
        float expected = std::hypot(3 * d.camHeight, 3.4f * d.camDist);
        EXPECT_NEAR(len(off), expected, 0.5f) << "mode " << mode;
        EXPECT_NEAR(off.y, 3 * d.camHeight, 0.5f) << "world axes, whatever the wreck's attitude";
        EXPECT_EQ(camMode, mode);
        EXPECT_EQ(cam.up.y, 1);
        // 0.25 rad/s for 3 s is 0.75 rad, counted from the zero yaw that SetUp restores for each
        // mode.
        EXPECT_NEAR(camYaw, 0.25f * 3, 0.02f) << "the camera circles the wreck";
    }
}

TEST_F(CameraView, CockpitEyeLooksAlongTheNose) {
    camMode = 1;
    P.type = 2;
    P.rot = quatFromEuler({0.2f, 0.5f, 0.3f});
    // One frame has to be enough: the eye is fixed to the aircraft, so any easing from the
    // position set in SetUp would miss the 1 mm tolerance.
    updateCamera(kFrame, 0, false);
    const AircraftDef &d = AC[2];
    Vector3 eye = Vector3Add(P.pos, Vector3RotateByQuaternion({d.eyeX, d.eyeY, d.eyeZ}, P.rot));
    Vector3 fwd = Vector3RotateByQuaternion({0, 0, -1}, P.rot);
    EXPECT_NEAR(cam.position.x, eye.x, 1e-3);
    EXPECT_NEAR(cam.position.y, eye.y, 1e-3);
    EXPECT_NEAR(cam.position.z, eye.z, 1e-3);
    Vector3 look = norm(Vector3Subtract(cam.target, cam.position));
    EXPECT_NEAR(Vector3DotProduct(look, fwd), 1, 1e-4);
}

TEST_F(CameraView, ShakeOnlyWhenSwitchedOn) {
    // Flies the same second each time, changing only the shake setting and the kick. The calm and
    // switched-off runs can therefore be compared exactly, without a tolerance.
    auto positionAfter = [&](bool shake, float kick) {
        SetUp();
        S.shake = shake;
        shakeT = kick;
        P.afterburner = kick > 0;
        P.vel = {0, 0, -80};
        frames(1);
        return cam.position;
    };
    Vector3 calm = positionAfter(false, 0), off = positionAfter(false, 1), on = positionAfter(true, 1);
    EXPECT_EQ(off.x, calm.x);
    EXPECT_EQ(off.y, calm.y);
    EXPECT_EQ(off.z, calm.z);
    EXPECT_GT(len(Vector3Subtract(on, calm)), 1e-3f);
}

TEST_F(CameraView, DroneCameraStaysLevelOnItsGimbal) {
    S.shake = false;
    P.type = 3;
    P.rot = quatFromEuler({-0.4f, 0.8f, 0.35f});
    frames(4);
    EulerYXZ e = eulerFromQuat(camQ);
    // The gimbal drops the aircraft's pitch and roll and keeps only its heading of 0.8 rad.
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_NEAR(e.y, 0.8f, 1e-3);
    EXPECT_NEAR(cam.up.y, 1, 1e-4);
    EXPECT_NEAR(cam.target.y, P.pos.y + 0.3f, 1e-3);
}

TEST_F(CameraView, TurntableCircleInTheMenu) {
    P.type = 0;
    P.pos = {0, 13.7f, 630};
    const float t = 5;
    updateCamera(kFrame, t, true);
    const AircraftDef &d = AC[0];
    // The angle follows directly from the clock, 0.22 × 5 = 1.1 rad, so a single update reaches
    // the final position.
    float a = 0.22f * t, r = 1.15f * d.camDist;
    // Without a window wider than 900 pixels the aircraft stays centred.
    EXPECT_NEAR(cam.target.y, P.pos.y + 0.3f, 1e-4);
    EXPECT_NEAR(cam.target.x, P.pos.x, 1e-4);
    EXPECT_NEAR(cam.position.x, P.pos.x + std::sin(a) * r, 1e-3);
    EXPECT_NEAR(cam.position.z, P.pos.z + std::cos(a) * r, 1e-3);
    EXPECT_NEAR(cam.position.y, P.pos.y + 0.5f * d.camHeight + 1, 1e-3);
    EXPECT_EQ(cam.fovy, S.fov - 10.0f);
}

}  // namespace
