// The bombing run of the test mode.
#include "app/test_bomb.h"

#include "combat/bombs.h"
#include "core/math.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "world/city.h"

// Puts the aircraft or drone in place for a bombing run over the school yard, then drives its keys
// and releases from the simulation clock; placeBombRun must run first, because it clears the
// release time that bombScript measures from.
static float lastDrop = 0;  // simulation time of the last release, s

void placeBombRun() {
    const bool drone = D().drone;
    const Vector3 y = schoolYard;
    P.pos = P.prevPos =
        drone ? Vector3{y.x, y.y + BOMB_DRONE_HEIGHT, y.z} : Vector3{y.x, y.y + BOMB_RUN_HEIGHT, y.z + BOMB_RUN_LEAD};
    P.rot = {0, 0, 0, 1};
    P.vel = drone ? Vector3{0, 0, 0} : Vector3{0, 0, -BOMB_RUN_SPEED};
    P.throttle = drone ? 0.5f : 0.6f;
    P.gearDown = drone;
    P.onGround = false;
    P.peakAgl = 100;
    camQ = P.rot;
    cam.position = {P.pos.x, P.pos.y + 4, P.pos.z + 15};
    lastDrop = 0;
}

void bombScript(float T) {
    const bool drone = D().drone;
    autoKeys[KEY_R] = !drone;
    autoKeys[KEY_S] = !drone && T >= 3.5f && T < 5;
    // With lastDrop at 0 the interval is already met at 1.9 s, so only BOMB_FIRST_DROP delays the
    // first release.
    if (T > BOMB_FIRST_DROP && P.bombs > 0 && T - lastDrop > BOMB_DROP_INTERVAL) {
        dropBomb();
        lastDrop = T;
    }
}
