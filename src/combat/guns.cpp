// Guns: bullets in flight, hits and the kill feed.
#include "combat/guns.h"

std::vector<Bullet> bullets;
std::vector<Feed> feed;

// Salvos, bullet flight and hits arrive with the combat module.
void spawnShot(Vector3, Vector4, Vector3, const AircraftDef &, bool) {}

void updateBullets(float) {}

void addFeed(const std::string &text) {
    feed.push_back({text, 7.0f});
    if (feed.size() > 6) feed.erase(feed.begin());
}
