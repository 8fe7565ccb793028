/*
 * Places the one camera, cam, each frame from the player's state P. In the menu it circles the
 * aircraft; in flight a cockpit or follow view sets position, target and up, then shake offsets
 * the result, the free look springs back and the field of view eases towards its goal. camQ,
 * cam.position and cam.fovy carry over between frames, which is what makes the follow view and
 * zoom smooth.
 */
#include "flight/camera.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "world/terrain.h"

Camera3D cam = {{0, 20, 40}, {0, 12, 0}, {0, 1, 0}, 70, CAMERA_PERSPECTIVE};
int camMode = 0;
float camPitch = 0;
float camYaw = 0;
Vector4 camQ = {0, 0, 0, 1};

static constexpr float MIN_CLEARANCE = 1.5f;  // the chase views stay this high above the ground

static Vector3 rotate(Vector4 q, Vector3 v) { return Vector3RotateByQuaternion(v, q); }
static float groundAt(Vector3 p) { return std::max(groundHeight(p.x, p.z), -1000.0f); }
static float draw01() { return GetRandomValue(0, 1000000) / 1000000.0f; }

static void turntable(float t) {
    const AircraftDef &d = D();
    Vector3 target = P.pos + Vector3{0, 0.3f, 0};
    float a = 0.22f * t, dist = 1.15f * d.camDist;
    cam.position = {P.pos.x + std::sin(a) * dist, P.pos.y + 0.5f * d.camHeight + 1, P.pos.z + std::cos(a) * dist};
    cam.target = target;
    cam.up = {0, 1, 0};
    // Position and target move left together, so the view direction stays and the aircraft appears
    // right of centre; a camDist of 20 shifts by 12.4 m.
    if (GetScreenWidth() > 900) {
        Vector3 right = norm(Vector3CrossProduct(target - cam.position, cam.up));
        Vector3 shift = right * (-0.62f * d.camDist);
        cam.position += shift;
        cam.target += shift;
    }
    cam.fovy = S.fov - 10.0f;
}

static void cockpitView(Vector4 look) {
    const AircraftDef &d = D();
    Vector3 eye = P.pos + rotate(P.rot, {d.eyeX, d.eyeY, d.eyeZ});
    Vector4 q = QuaternionMultiply(P.rot, look);
    cam.position = eye;
    cam.target = eye + rotate(q, {0, 0, -10});
    cam.up = rotate(q, {0, 1, 0});
}

static void followView(float dt, Vector4 look) {
    const AircraftDef &d = D();
    if (P.crashed && !lookDragging) camYaw += 0.25f * dt;

    Vector4 follow = P.rot;
    float rate = 3;
    if (d.drone) {
        // Only the drone's heading is followed, so its tilting does not swing the camera.
        follow = quatFromEuler({0, eulerFromQuat(P.rot).y, 0});
        rate = 4;
    }
    // The exponential makes smoothing independent of the frame rate: rate 3 at 60 frames per
    // second closes about 4.9% of the gap per frame.
    camQ = QuaternionSlerp(camQ, follow, 1 - std::exp(-rate * dt));

    Vector3 offset = {0, d.camHeight, d.camDist};
    Vector4 base = camQ;
    if (P.crashed || camMode == 2) offset = {0, 3 * d.camHeight, 3.4f * d.camDist};
    if (P.crashed) base = {0, 0, 0, 1};
    Vector3 wanted = P.pos + rotate(base, rotate(look, offset));
    wanted.y = std::max(wanted.y, groundAt(wanted) + MIN_CLEARANCE);

    cam.position += (wanted - cam.position) * (1 - std::exp(-14 * dt));
    // Clamped again because the eased position lies between the old and the wanted one, where a
    // ridge may rise.
    cam.position.y = std::max(cam.position.y, groundAt(cam.position) + MIN_CLEARANCE);
    if (P.crashed) {
        cam.up = {0, 1, 0};
    } else {
        Vector3 u = rotate(camQ, {0, 1, 0});
        cam.up = norm(u + (Vector3{0, 1, 0} - u) * 0.3f);
    }
    cam.target = P.pos + rotate(camQ, {0, d.drone ? 0.3f : 1.2f, 0});
}

static void shake(float V) {
    float A = 0.0006f * std::max(V - 150, 0.0f) + 0.5f * shakeT + (P.afterburner ? 0.05f : 0) +
              (flashT > 0 ? 0.04f : 0) + (P.onGround ? 0.0006f * V : 0) + (P.stallWarn ? 0.05f : 0);
    if (A <= 0) return;
    Vector3 j;
    j.x = (draw01() - 0.5f) * A;
    j.y = (draw01() - 0.5f) * A;
    j.z = (draw01() - 0.5f) * A;
    cam.position += j;
    cam.target += j;
}

void updateCamera(float dt, float t, bool menuView) {
    if (menuView) {
        turntable(t);
        return;
    }
    float V = len(P.vel);
    Vector4 look = quatFromEuler({camPitch, camYaw, 0});
    if (camMode == 1 && !P.crashed) cockpitView(look);
    else followView(dt, look);

    if (S.shake && !P.crashed) shake(V);
    // The look offsets halve about every 0.35 s; after a crash camYaw is left to drive the slow
    // orbit.
    if (!P.crashed && !lookDragging) {
        float k = std::exp(-2 * dt);
        camYaw *= k;
        camPitch *= k;
    }
    float fov = S.fov + std::min(0.05f * V, 16.0f) + (P.afterburner ? 4 : 0);
    cam.fovy += (fov - cam.fovy) * std::min(3 * dt, 1.0f);
}
