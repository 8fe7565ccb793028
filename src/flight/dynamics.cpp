/*
 * Advances the player's aircraft P by one sub-step and puts it back on the runway. Both flight
 * models smooth the controls, turn the aircraft, sum accelerations (not forces), then update
 * velocity before position and settle ground contact; step runs afterMove last, on the final
 * position. The fixed-wing model steers by angle of attack: the stick picks a target inside
 * aoaWindow and the pitch rate chases it. The drone model steers by wanted velocity and derives
 * tilt and lift from it.
 */
#include "flight/dynamics.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/collisions.h"
#include "flight/controls.h"
#include "flight/ground.h"
#include "flight/pad.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"
#include "world/world.h"

PlayerState P;

// Drone velocity and climb limits, normal and sport mode.
static constexpr float DRONE_VMAX = 20, DRONE_VMAX_SPORT = 36;
static constexpr float DRONE_AMAX = 5.2160697f, DRONE_AMAX_SPORT = 8.231567f;  // g·tan 28°, g·tan 40°
// Sport mode raises the climb limit but not the sink limit.
static constexpr float DRONE_CLIMB = 6, DRONE_CLIMB_SPORT = 9, DRONE_SINK = 4.5f;
static constexpr float DRONE_LIFT_MAX = 22.563f;       // 2.3 g
static constexpr float DRONE_LIFT_EMPTY = 9.4764595f;  // below 1 g: an empty battery cannot climb
static constexpr float DRONE_DRAG = 0.009f;

// Anything lower than -1000 reads as -1000, which keeps height differences finite.
static float groundUnder(Vector3 p) { return std::max(groundHeight(p.x, p.z), -1000.0f); }

// Linear between -0.22 rad and stallAoa. Beyond either end the edge value shrinks by 2.2 per
// radian, so 0.1 rad past the stall leaves 78% of the peak; the max and min stop it at zero before
// the sign flips.
float liftCoefficient(const AircraftDef &d, float alpha) {
    if (alpha >= d.stallAoa)
        return std::max(0.0f, (d.cl0 + d.clAlpha * d.stallAoa) * (1 - 2.2f * (alpha - d.stallAoa)));
    if (alpha <= -0.22f) return std::min(0.0f, (d.cl0 - 0.22f * d.clAlpha) * (1 - 2.2f * (-0.22f - alpha)));
    return d.cl0 + d.clAlpha * alpha;
}

float fullThrust(const AircraftDef &d, float w, bool afterburner) {
    // Propeller thrust fades linearly with speed, half of it left at half of propVmax, and never
    // drops under 15%.
    if (!d.jet) return d.thrust * std::max(1 - w / d.propVmax, 0.15f);
    return d.thrust * (1 + w / 700) * (afterburner ? d.abMult : 1.0f);
}

static float input(Action plus, Action minus) { return uiBlocked ? 0.0f : axisVal(plus, minus); }

// Level flight at 60° of bank needs 1 / 0.5 = 2 g. The cosine keeps its sign but at least 1e-6 of
// size, so 90° of bank does not divide by zero.
float holdingLoad(EulerYXZ attitude) {
    float c = std::cos(attitude.z);
    return std::cos(attitude.x) / std::copysign(std::max(std::fabs(c), 1e-6f), c);
}

AoaWindow aoaWindow(const AircraftDef &d, float V, float holdLoad, bool airborne) {
    // Near standstill L goes to zero and the divisions by it would blow up.
    if (V <= 1) return {-0.2f, d.aoaCmdMax * d.stallAoa, 0};
    float L = V * V * d.liftK;
    AoaWindow w;
    // L is the lift acceleration per unit of lift coefficient, so each limit solves load * GRAVITY
    // / L = cl0 + clAlpha * alpha for alpha. With cl0 = 0, clAlpha = 5 and L = 49.05, 1 g needs
    // 0.2 / 5 = 0.04 rad. The negative limit uses half of maxG.
    w.aMax = std::min(std::max((d.maxG * GRAVITY / L - d.cl0) / d.clAlpha, 0.02f), d.aoaCmdMax * d.stallAoa);
    w.aMin = std::clamp((-0.5f * d.maxG * GRAVITY / L - d.cl0) / d.clAlpha, -0.2f, -0.02f);
    w.trim = 0;
    if (S.autotrim && airborne) {
        float a1 = (holdLoad * GRAVITY / L - d.cl0) / d.clAlpha;
        w.trim = a1 >= w.aMin ? std::min({0.85f * d.stallAoa, w.aMax, a1}) : w.aMin;
    }
    return w;
}

// P.onGround is left untouched on contact, because groundContact reads the old value to tell a
// touchdown from rolling.
static void landOrFly(float dt, float clearance) {
    float G = groundUnder(P.pos);
    if (G < P.pos.y - clearance) P.onGround = false;
    else groundContact(dt);
}

static void stepFixedWing(float dt) {
    const AircraftDef &d = D();
    P.throttle = std::clamp(P.throttle + input(thrup, thrdown) * dt * 0.6f, 0.0f, 1.0f);
    // A lever reading of zero or more overrides the throttle keys.
    if (pad.lever >= 0 && !uiBlocked) P.throttle = pad.lever;
    P.afterburner = d.jet && d.abMult > 1 && keyDown(boost) && P.throttle > 0.95f;

    float pitch = input(pitchup, pitchdown);
    if (S.invert) pitch = -pitch;
    float roll = input(rollright, rollleft), yaw = input(yawright, yawleft);
    // The exponential form makes the smoothing depend on elapsed time, not on the number of
    // sub-steps.
    float k = 1 - std::exp(-5 * dt * S.sens), gain = std::min(0.6f + 0.4f * S.sens, 1.0f);
    P.ctlPitch += (gain * pitch - P.ctlPitch) * k;
    P.ctlRoll += (roll - P.ctlRoll) * k;
    P.ctlYaw += (yaw - P.ctlYaw) * k;

    Vector3 f = Vector3RotateByQuaternion({0, 0, -1}, P.rot);
    Vector3 u = Vector3RotateByQuaternion({0, 1, 0}, P.rot);
    Vector3 r = Vector3RotateByQuaternion({1, 0, 0}, P.rot);
    float V = len(P.vel);
    // Velocity in the body frame, where the nose points along -z: l.x is sideslip to the right and
    // a negative l.y means air from below, so a positive angle of attack.
    Vector3 l = Vector3RotateByQuaternion(P.vel, QuaternionInvert(P.rot));
    float w = l.z < 0 ? -l.z : 0;
    float alpha = 0, beta = 0;
    if (V > 2) {
        float dd = std::max(w, 0.5f);
        alpha = std::atan2(-l.y, dd);
        beta = std::atan2(l.x, dd);
    }
    P.aoa = alpha;
    float authority = std::clamp(w / d.ctlSpeed, 0.0f, 1.0f);
    float slipGain = std::min(w / 25, 1.4f);

    EulerYXZ attitude = eulerFromQuat(P.rot);
    AoaWindow win = aoaWindow(d, V, holdingLoad(attitude), !P.onGround);
    // Two slopes meet at the trim, so a centred stick commands exactly the trim. With aMin -0.1,
    // trim 0.05 and aMax 0.2, half back gives 0.125 and half forward -0.025.
    float target =
        P.ctlPitch >= 0 ? win.trim + P.ctlPitch * (win.aMax - win.trim) : win.trim + P.ctlPitch * (win.trim - win.aMin);
    float pitchCmd = std::clamp(4 * (target - alpha), -d.pitchRate, d.pitchRate) * std::clamp(V / 15, 0.0f, 1.0f);
    float rollCmd = -P.ctlRoll * d.rollRate * authority;
    if (S.autolevel && std::fabs(P.ctlRoll) < 0.05f) {
        float bank = attitude.z;
        // Past 1.45 rad of bank, about 83°, the aircraft is not levelled.
        if (std::fabs(bank) <= 1.45f) rollCmd -= 0.6f * bank * authority;
    }
    float yawCmd = -P.ctlYaw * d.yawRate * authority - slipGain * 2.5f * beta;
    if (P.onGround) {
        float h = std::hypot(P.vel.x, P.vel.z);
        rollCmd = 0;
        // On the ground yaw and roll keys both steer, unsmoothed. The response is weak at a crawl
        // and shrinks again with speed: at 40 m/s it is halved.
        yawCmd = -0.55f * (yaw + roll) * std::clamp(h / 6, 0.25f, 1.0f) / (h / 40 + 1) - slipGain * 2.5f * beta;
    }

    float resp = 1 - std::exp(-d.rateResp * dt);
    P.angVel.x += (pitchCmd - P.angVel.x) * resp;
    P.angVel.y += (yawCmd - P.angVel.y) * resp;
    P.angVel.z += (rollCmd - P.angVel.z) * resp;
    // Multiplying on the right turns about the aircraft's own axes. Normalising afterwards stops
    // rounding errors from building up.
    Vector4 q = QuaternionMultiply(P.rot, QuaternionFromAxisAngle({1, 0, 0}, P.angVel.x * dt));
    q = QuaternionMultiply(q, QuaternionFromAxisAngle({0, 1, 0}, P.angVel.y * dt));
    q = QuaternionMultiply(q, QuaternionFromAxisAngle({0, 0, 1}, P.angVel.z * dt));
    P.rot = QuaternionNormalize(q);

    Vector3 acc = f * (fullThrust(d, w, P.afterburner) * P.throttle);
    acc.y -= GRAVITY;
    float lift = 0;
    if (V > 0.5f) {
        Vector3 vh = P.vel / V;
        float CL = liftCoefficient(d, alpha);
        lift = V * V * CL * d.liftK;
        // Lift acts across the airflow, so the part of the up axis along the velocity is removed.
        // When the two are parallel nothing is left to normalise and lift is skipped.
        Vector3 liftDir = u - vh * Vector3DotProduct(u, vh);
        float ll = Vector3DotProduct(liftDir, liftDir);
        if (ll > 1e-6f) acc += liftDir * (lift / std::sqrt(ll));
        float sa = std::sin(alpha);
        float Cd = 0.006f * sa * sa + (P.gearDown ? d.cdGear : 0) + d.cd0 + d.cdInduced * CL * CL +
                   0.004f * std::fabs(std::sin(beta));
        acc -= vh * (Cd * V * V);
        acc -= r * (0.8f * l.x);
    }
    P.gLoad += (lift / GRAVITY - P.gLoad) * std::min(8 * dt, 1.0f);
    P.stallWarn = V > 3 && alpha > 0.95f * d.stallAoa;

    // Saved before the move, so prevPos to pos spans this sub-step.
    P.prevPos = P.pos;
    P.vel += acc * dt;
    P.pos += P.vel * dt;
    landOrFly(dt, P.gearDown ? d.gearH : d.bellyH);
}

static void stepDrone(float dt, float t) {
    const AircraftDef &d = D();
    bool sport = keyDown(boost);
    float forward = input(pitchdown, pitchup), side = input(rollright, rollleft);
    float yaw = input(yawright, yawleft);
    float vertical = std::clamp(input(thrup, thrdown) + (uiBlocked ? 0.0f : padLeverCollective()), -1.0f, 1.0f);
    P.aoa = 0;
    P.stallWarn = P.afterburner = false;
    P.gearDown = true;
    float k = 1 - std::exp(-6 * dt * S.sens);
    P.ctlPitch += (forward - P.ctlPitch) * k;
    P.ctlRoll += (side - P.ctlRoll) * k;
    P.ctlYaw += (yaw - P.ctlYaw) * k;

    if (P.clockOn) P.battery = std::max(P.battery - dt / 1200, 0.0f);

    EulerYXZ e = eulerFromQuat(P.rot);
    float heading = e.y - P.ctlYaw * d.yawRate * dt;
    Vector3 fwdH = {-std::sin(heading), 0, -std::cos(heading)};
    Vector3 rightH = {std::cos(heading), 0, -std::sin(heading)};

    float vmax = sport ? DRONE_VMAX_SPORT : DRONE_VMAX, amax = sport ? DRONE_AMAX_SPORT : DRONE_AMAX;
    Vector3 vd = (rightH * side + fwdH * forward) * vmax;
    Vector3 vh = {P.vel.x, 0, P.vel.z};
    // Closes the speed error at 1.6 per second and adds back what drag will take. From rest at
    // full stick that is 20 * 1.6 = 32 m/s², which the cap cuts to 5.2.
    Vector3 ac = (vd - vh) * 1.6f + vh * (DRONE_DRAG * len(vh));
    float al = len(ac);
    if (al > amax) ac *= amax / al;

    float pitchT = 0, rollT = 0;
    if (!P.onGround || vertical > 0) {
        // A craft holding its height while tilted by an angle accelerates sideways at g times its
        // tangent, so atan gives the tilt. On the ground without climb input it stays level.
        pitchT = -std::atan(Vector3DotProduct(ac, fwdH) / GRAVITY);
        rollT = -std::atan(Vector3DotProduct(ac, rightH) / GRAVITY);
    }
    float tilt = 1 - std::exp(-7 * dt);
    float pitch = e.x + (pitchT - e.x) * tilt, roll = e.z + (rollT - e.z) * tilt;
    P.rot = quatFromEuler({pitch, heading, roll});
    Vector3 u = Vector3RotateByQuaternion({0, 1, 0}, P.rot);

    float limit = vertical > 0 ? (sport ? DRONE_CLIMB_SPORT : DRONE_CLIMB) : DRONE_SINK;
    // Dividing by u.y makes up for the lift lost to tilt; the 0.5 floor ends this at 60°. A level
    // hover gives A = 9.81.
    float A = (3 * (limit * vertical - P.vel.y) + GRAVITY) / std::max(u.y, 0.5f);
    A = std::clamp(A, 0.0f, P.battery > 0 ? DRONE_LIFT_MAX : DRONE_LIFT_EMPTY);
    P.throttle = std::min(0.2f + 0.8f * A / DRONE_LIFT_MAX, 1.0f);
    if (P.onGround && vertical <= 0) {
        P.throttle = 0.12f;
        A = 0;
    }

    // Gusts fade in with height, reaching full strength 50 m above ground.
    float gust = std::clamp((P.pos.y - groundUnder(P.pos)) / 50, 0.0f, 1.0f);
    Vector3 wind = {0.25f * gust * std::sin(0.7f * t), 0, 0.25f * gust * std::cos(0.53f * t)};

    float q = DRONE_DRAG * len(P.vel);
    P.prevPos = P.pos;
    Vector3 acc = u * A + wind - P.vel * q;
    acc.y -= GRAVITY;
    P.vel += acc * dt;
    P.gLoad += (A / GRAVITY - P.gLoad) * std::min(8 * dt, 1.0f);
    P.pos += P.vel * dt;
    landOrFly(dt, d.gearH);
}

void step(float dt, float t) {
    if (D().drone) stepDrone(dt, t);
    else stepFixedWing(dt);
    afterMove(dt, t);
}

void resetPlayer(bool full) {
    // Saved here because the next assignment wipes the whole of P.
    int score = P.score, kills = P.kills, deaths = P.deaths;
    P = PlayerState{};
    P.type = selectedType();
    if (!full) {
        P.score = score;
        P.kills = kills;
        P.deaths = deaths;
    }
    P.bombs = bombCapacity(P.type);

    const AircraftDef &d = D();
    if (netMode == 0) {
        P.pos = {0, 12 + d.gearH, 630};
    } else {
        // Rows of four, 11 m apart sideways and 45 m along the runway: myId 5 stands at x = -5.5,
        // z = 585.
        P.pos = {(myId % 4 - 1.5f) * 11, 12 + d.gearH, 630 - 45.0f * (myId / 4)};
    }
    // Without this the next segment would start at the origin.
    P.prevPos = P.pos;

    cam.position = {P.pos.x, P.pos.y + d.camHeight, P.pos.z + d.camDist};
    camQ = P.rot;
    camPitch = camYaw = 0;

    for (Balloon &b : balloons) b.alive = true;
    resetObjectives();
    msgTitle.clear();
    msgText.clear();
}
