// Guns: bullets in flight, hits and the kill feed.
#include "combat/guns.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/main.h"
#include "audio/sound.h"
#include "combat/particles.h"
#include "core/math.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "flight/ground.h"
#include "net/protocol.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/city.h"
#include "world/course.h"
#include "world/terrain.h"

std::vector<Bullet> bullets;
std::vector<Feed> feed;

static constexpr float BALLOON_HIT_R2 = 56.25f;  // 7.5 m from the bullet's path
static constexpr float BUILDING_TEST_TOP = 132;  // m, no building reaches higher
static constexpr float RIVER_SPRAY_HALF = 20;    // m either side of the centre line

static float draw01() { return GetRandomValue(0, 1000000) / 1000000.0f; }

// Adds one bullet per gun, but no more than gunPos has entries. The jitter offsets the forward
// axis by up to half the spread: 0.01 gives ±0.005, about 0.3 degrees. The local flag changes only
// what flyBullet lets the bullet hit.
void spawnShot(Vector3 pos, Vector4 rot, Vector3 vel, const AircraftDef &def, bool local) {
    const int guns = std::min(def.guns, (int)std::size(def.gunPos));
    for (int i = 0; i < guns; i++) {
        const float jx = (draw01() - 0.5f) * def.spread;
        const float jy = (draw01() - 0.5f) * def.spread;
        // Normalized, so the jitter changes only the direction and the bullet leaves at muzzleV
        // relative to the aircraft.
        const Vector3 dir = norm(Vector3RotateByQuaternion({jx, jy, -1}, rot));
        Bullet b;
        b.pos = Vector3Add(pos, Vector3RotateByQuaternion(def.gunPos[i], rot));
        b.vel = Vector3Add(vel, Vector3Scale(dir, def.muzzleV));
        b.life = BULLET_LIFE;
        b.local = local;
        b.damage = def.damage;
        bullets.push_back(b);
    }
}

// Expects balloonsHit to be raised already: with 10 balloons, the tenth hit gets the final message
// and 500 points on top of its 50.
static void balloonToast() {
    const int total = (int)balloons.size();
    if (P.balloonsHit < total) {
        toast("Шар сбит! " + std::to_string(P.balloonsHit) + "/" + std::to_string(total) + " · +50");
        return;
    }
    P.score += 500;
    toast("Все шары сбиты! +500");
}

// The first live balloon within 7.5 m of the path a-b is popped.
static bool hitBalloon(Vector3 a, Vector3 b) {
    if (D().guns <= 0) return false;
    for (Balloon &bl : balloons) {
        // The whole path of the step is tested: at 900 m/s and 1/30 s a bullet covers 30 m and
        // could jump across the 15 m wide hit zone between two end points.
        if (!bl.alive || segDist2(bl.current, a, b) >= BALLOON_HIT_R2) continue;
        bl.alive = false;
        spawnParticles(bl.current, 140, bl.color, 2, false, 22, 4, 9, 1.6f);
        playSfx(sndPop, 1);
        P.score += 50;
        P.balloonsHit += 1;
        balloonToast();
        return true;
    }
    return false;
}

// The first other player within its aircraft's hit radius of the path a-b; the victim applies the damage.
static bool hitPlayer(Vector3 a, Vector3 b, int damage) {
    if (netMode == 0) return false;
    for (int j = 0; j < MAX_PLAYERS; j++) {
        const RemotePlayer &r = remotes[j];
        if (!heardFrom(r) || j == myId || (r.st.flags & SF_CRASHED)) continue;
        // The clamp keeps the lookup inside DEFS whatever type the state carries.
        const float R = DEFS[std::clamp(remoteType(r.st), 0, (int)DEFS.size() - 1)].hitR;
        if (segDist2(r.dispPos, a, b) >= R * R) continue;
        hitMarker = 0.25f;
        sendHit(j, damage);
        spawnParticles(b, 6, {255, 208, 112, 255}, 1.2f, true, 8, 2, 0, 0.4f);
        return true;
    }
    return false;
}

static bool hitGround(Vector3 b) {
    const float G = std::max(-1000.0f, groundHeight(b.x, b.z));
    if (b.y >= G) return false;
    // About one hit in four sprays, which spares the shared particle list in long bursts.
    if (draw01() < 0.25f) {
        const bool water = std::fabs(b.x - riverX(b.z)) < RIVER_SPRAY_HALF;
        const Color c = water ? Color{223, 242, 255, 255} : Color{138, 122, 90, 255};
        spawnParticles({b.x, G + 0.5f, b.z}, 8, c, 2, false, 6, 8, 9, 0.9f);
    }
    return true;
}

static bool hitBuilding(Vector3 b) {
    if (b.y >= BUILDING_TEST_TOP || !cityBlocked(b, 0)) return false;
    if (draw01() < 0.3f) spawnParticles(b, 6, {184, 176, 160, 255}, 1.5f, false, 5, 3, 9, 0.7f);
    return true;
}

// Moves one bullet and resolves its hits; true when it is gone.
static bool flyBullet(Bullet &bl, float dt) {
    bl.vel.y -= 9.81f * dt;
    bl.life -= dt;
    const Vector3 a = bl.pos;
    bl.pos = Vector3Add(bl.pos, Vector3Scale(bl.vel, dt));
    const Vector3 b = bl.pos;
    // Targets go before terrain, so a bullet that crosses a balloon and ends underground in the
    // same step still scores. A balloon hit uses up the bullet before players are tested.
    if (bl.local && (hitBalloon(a, b) || hitPlayer(a, b, bl.damage))) return true;
    if (hitGround(b) || hitBuilding(b)) return true;
    return bl.life <= 0;
}

void updateBullets(float dt) {
    for (size_t i = 0; i < bullets.size();) {
        if (!flyBullet(bullets[i], dt)) {
            i++;
            continue;
        }
        // Filling the gap from the back avoids shifting the list; i stays, as the bullet moved in
        // has not flown yet.
        bullets[i] = bullets.back();
        bullets.pop_back();
    }
}

void addFeed(const std::string &text) {
    feed.push_back({text, 7.0f});
    if (feed.size() > 6) feed.erase(feed.begin());
}

void applyHit(int damage, int shooter) {
    // Hits on an aircraft already crashed are dropped, so they cannot add another death or kill
    // message.
    if (P.crashed) return;
    damageFlash = 0.35f;
    P.health -= damage;
    playSfx(sndHit, 0.8f);
    if (P.health > 0) return;
    P.deaths += 1;
    // The last hit may overshoot: 10 health minus 25 gives -15, stored as 0.
    P.health = 0;
    crash("Вас сбил " + nameOf(shooter));
    sendKill(shooter);
    addFeed(nameOf(shooter) + " сбил " + nameOf(myId));
}

void onKill(int victim, int killer) {
    // Points are only for shooting down someone else; the feed line is added in either case.
    if (killer == myId && victim != myId) {
        P.kills += 1;
        P.score += 300;
        toast("Вы сбили " + nameOf(victim) + "! +300");
    }
    addFeed(nameOf(killer) + " сбил " + nameOf(victim));
}

void netFeed(const std::string &text) {
    addFeed(text);
    if (netMode != 1) return;
    // One datagram is built and sent to the active slots from 1 up; slot 0 is skipped.
    Datagram d = msgFeed(text);
    for (int i = 1; i < MAX_PLAYERS; i++)
        if (remotes[i].active) sock.sendTo(remotes[i].addr, d.data(), (int)d.size());
}
