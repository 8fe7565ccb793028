// Guns: bullets in flight, hits and the kill feed.
#include "combat/guns.h"

#include "app/main.h"
#include "audio/sound.h"
#include "flight/dynamics.h"
#include "flight/ground.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/toolkit.h"

std::vector<Bullet> bullets;
std::vector<Feed> feed;

// Salvos, bullet flight and hits arrive with the combat module.
void spawnShot(Vector3, Vector4, Vector3, const AircraftDef &, bool) {}

void updateBullets(float) {}

void addFeed(const std::string &text) {
    feed.push_back({text, 7.0f});
    if (feed.size() > 6) feed.erase(feed.begin());
}

void applyHit(int damage, int shooter) {
    if (P.crashed) return;
    damageFlash = 0.35f;
    P.health -= damage;
    playSfx(sndHit, 0.8f);
    if (P.health > 0) return;
    P.deaths += 1;
    P.health = 0;
    crash("Вас сбил " + nameOf(shooter));
    sendKill(shooter);
    addFeed(nameOf(shooter) + " сбил " + nameOf(myId));
}

void onKill(int victim, int killer) {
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
    Datagram d = msgFeed(text);
    for (int i = 1; i < MAX_PLAYERS; i++)
        if (remotes[i].active) sock.sendTo(remotes[i].addr, d.data(), (int)d.size());
}
