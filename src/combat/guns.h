// Guns: bullets in flight, hits on balloons and players, kills and the kill feed.
// The gun cadence is the driver's; particles are combat/particles; datagrams are the network's.
#pragma once

#include <string>
#include <vector>

#include "raylib.h"

struct AircraftDef;

// One bullet or tracer in flight.
struct Bullet {
    Vector3 pos;  // m
    Vector3 vel;  // m/s
    float life;   // s left; 2.5 at the shot
    bool local;   // fired by the own aircraft: only these score or damage
    int damage;   // hit points a hit on a player takes
};

inline constexpr float BULLET_LIFE = 2.5f;  // s a bullet flies

// One line of the kill feed.
struct Feed {
    std::string text;  // UTF-8
    float life;        // s left, 7 at creation
};

//
// guns.cpp
//
extern std::vector<Bullet> bullets;
extern std::vector<Feed> feed;  // at most 6 lines, oldest first

void spawnShot(Vector3 pos, Vector4 rot, Vector3 vel, const AircraftDef &def, bool local);
void updateBullets(float dt);
void addFeed(const std::string &text);
// The own aircraft was hit by player `shooter`; at zero health it crashes and the kill is sent.
void applyHit(int damage, int shooter);
// Another machine announced that `killer` shot `victim` down.
void onKill(int victim, int killer);
// addFeed, and on the host the same line to every client.
void netFeed(const std::string &text);
