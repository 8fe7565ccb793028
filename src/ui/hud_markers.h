// The HUD's marks on things in the 3D view: the gun reticle, the bomb impact marker, the name
// tags of other players and the city's landmark labels, projected with the flight camera.
#pragma once

#include <optional>
#include <string>

#include "raylib.h"

struct Label;

inline constexpr float BOMB_STEP = 0.05f;  // s per step of the predicted fall
inline constexpr int BOMB_STEPS = 1200;    // steps before the prediction gives up
inline constexpr int MAX_LABELS = 15;      // landmark labels drawn per frame

//
// hud_markers.cpp
//
// Where a bomb released at pos with velocity vel meets the ground given by groundAt (floored at
// -1000 m); nothing when it is still falling after BOMB_STEPS steps.
std::optional<Vector3> bombImpact(Vector3 pos, Vector3 vel, float (*groundAt)(float x, float z));
// Opacity of a label at distance d with view distance range: full up to 0.7 range, then a smooth
// fade to 0 at range.
float labelAlpha(float d, float range);
// The tag over another player: the name, or beyond 1000 m "name  1.5 км".
std::string tagText(const std::string &name, float distance);

// True when p lies ahead of the camera's view plane.
bool inFront(const Camera3D &c, Vector3 p);

void drawReticle(Vector3 forward);
void drawBombMarker();
// One other player's tag, anchored 4 m above the point where that aircraft is drawn.
void drawPlayerTag(Vector3 drawnPos, const std::string &name, int health);
// Tags of every other player in the air whose position is known.
void drawPlayerTags();
void drawLandmarkLabels();
