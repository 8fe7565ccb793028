// The city of Ош: streets, bridges, houses and blocks, landmarks, gates, labels, lights and the
// collision boxes with their grid, built once at start-up. Flight tests, HUD and frame drawing only read them.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "raylib.h"

struct Chunk;

// Collision box of a building.
struct CityBox {
    Vector3 min;  // lower corner, m
    Vector3 max;  // upper corner, m
    int tag;      // index into cityNames for a named landmark, -1 for ordinary houses and blocks
};

// A floating place name drawn by the HUD.
struct Label {
    std::string text;  // UTF-8
    Vector3 pos;       // where it floats, m
    float range;       // shown up to this distance, m
    bool major;        // drawn more prominently
};

// An invisible fly-through window that pays a bonus once per flight.
struct Gate {
    Vector3 pos;       // reference point: ground or water below the window's middle (the hub for the wheel), m
    Vector3 normal;    // unit normal of the window plane (direction of passage)
    Vector3 side;      // unit horizontal axis across the window
    float halfWidth;   // half width, m (radius of a circular gate)
    float bottom;      // lower edge relative to pos.y, m
    float top;         // upper edge relative to pos.y, m
    bool circular;     // radius test instead of the rectangle
    const char *text;  // message shown on passage
    int bonus;         // points
    bool passed;       // set on passage, cleared by the player reset
};

// The Ferris wheel: its hub and radius (0 while there is none).
struct Ferris {
    Vector3 hub;   // m
    float radius;  // m
};

// Totals of the city build, for the log line and the tests.
struct CityCounts {
    int houses;  // gabled houses
    int blocks;  // panel and ordinary apartment blocks
};

// Cells of the box grid are 100 m squares.
// Clamped before the cast, so no coordinate (NaN, ±Inf, 1e30) reaches an undefined conversion;
// cells beyond ±10^6 hold nothing, and their neighbours' keys still fit an int.
inline int cityCell(float v) {
    const float c = std::clamp((v + 10000) / 100, -1e6f, 1e6f);
    const int i = c == c ? (int)c : 0;
    return c < (float)i ? i - 1 : i;
}
inline int cityCellKey(int cx, int cz) { return cx * 1000 + cz; }

//
// city.cpp
//
extern std::vector<std::vector<Vector2>> mapRoads;  // every road as built: (x, z) polylines, m
extern std::vector<CityBox> cityBoxes;
extern std::unordered_map<int, std::vector<int>> cityGrid;  // cell key -> indices of the boxes touching the cell
extern std::vector<std::string> cityNames;
extern std::vector<Label> labels;
extern std::vector<Gate> gates;
extern std::vector<Vector3> streetLights;   // lamp positions, m
extern std::vector<Vector3> stadiumLights;  // floodlight heads, m
extern Vector3 schoolYard;                  // centre of the school yard, m
extern CityCounts cityCount;

// Builds the whole city into the collections above and the city meshes of the 64 terrain chunks.
// Needs the height cache; called at the end of the world build.
void buildCity();
// First box that contains pos grown by r on every side (strict bounds), searching the 3 x 3 cells
// around pos; nullptr when none.
const CityBox *cityHit(Vector3 pos, float r);
bool cityBlocked(Vector3 pos, float r);  // true when pos lies inside a box grown by r; cheaper than cityHit
void addCityBox(Vector3 min, Vector3 max, int tag);
int nameId(const char *name);  // appends the name (no de-duplication) and returns its index
