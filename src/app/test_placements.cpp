/*
 * Starts the obstacle and market scenarios in mid-air by writing position, velocity, attitude and
 * throttle straight into P, then puts camQ and cam behind the aircraft to match. An obstacle run
 * goes from a chosen target and direction, through a start point raised clear of the terrain, to a
 * heading that velocity and attitude share. The market run uses fixed coordinates above the ground
 * height, and its keys are then set again every frame.
 */
#include "app/test_placements.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "world/terrain.h"
#include "world/world.h"

static constexpr float HALL_X = 480;

// Wings level with the nose along dir.
static Vector4 facing(Vector3 dir) {
    // At zero angles the nose points along -z, hence the negated x and z: a dir of +z gives a yaw
    // of half a turn. The clamp keeps rounding in a unit vector from making asin return NaN.
    return quatFromEuler({std::asin(std::clamp(dir.y, -1.0f, 1.0f)), std::atan2(-dir.x, -dir.z), 0});
}

bool obstacleTarget(char which, Vector3 &target, Vector3 &dir) {
    dir = norm({1, 0, 0.3f});
    if (which == '1' && !masts.empty()) {
        target = Vector3Subtract(masts[0], {0, 60, 0});
        return true;
    }
    if (which == '2' && !arches.empty()) {
        target = Vector3Add(arches[0].pos, {0, 20, 0});
        dir = arches[0].normal;
        return true;
    }
    if (turbines.empty()) return false;
    target = Vector3Subtract(turbines[0].hub, {0, 10, 0});
    return true;
}

void placeObstacleApproach(char which) {
    Vector3 target, dir;
    if (!obstacleTarget(which, target, dir)) return;
    Vector3 start = Vector3Subtract(target, Vector3Scale(dir, APPROACH_DISTANCE));
    start.y = std::max(start.y, groundHeight(start.x, start.z) + APPROACH_MIN_AGL);
    // Taken after the height correction: a start lifted from 110 to 130 m still points at the
    // target, in a slightly steeper descent, so it can differ from dir.
    const Vector3 heading = norm(Vector3Subtract(target, start));
    P.pos = P.prevPos = start;
    P.vel = Vector3Scale(heading, APPROACH_SPEED);
    P.rot = facing(heading);
    P.gearDown = false;
    P.onGround = false;
    P.throttle = 0.5f;
    P.peakAgl = 100;
    camQ = P.rot;
    cam.position = Vector3Add(Vector3Subtract(start, Vector3Scale(dir, 15)), {0, 4, 0});
}

void placeHall() {
    const bool drone = D().drone;
    const float g = groundHeight(HALL_X, 3000);
    P.pos = P.prevPos = {HALL_X, g + 6.5f, drone ? 2985.0f : 2948.0f};
    P.rot = QuaternionFromAxisAngle({0, 1, 0}, PI);
    P.vel = drone ? Vector3{0, 0, 18} : Vector3{0, 2, 72};
    P.throttle = drone ? 0.5f : 0.8f;
    P.gearDown = drone;
    P.peakAgl = 100;
    camQ = P.rot;
    cam.position = {HALL_X, P.pos.y + 3, P.pos.z - 12};
}

void hallKeys() {
    const bool drone = D().drone;
    autoKeys[KEY_R] = !drone;
    autoKeys[KEY_W] = drone;
}
