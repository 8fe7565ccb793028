// Reticle, bomb impact marker, player tags and landmark labels.
#include "ui/hud_markers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main.h"
#include "combat/bombs.h"
#include "core/math.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/hud.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"
#include "world/city.h"
#include "world/terrain.h"

static constexpr Color RETICLE{125, 255, 122, 255};
static constexpr Color RETICLE_HIT{255, 80, 60, 255};
static constexpr Color BOMB_MARK{255, 90, 60, 230};
static constexpr Color TAG{140, 200, 255, 255};

// Steps the fall in slices of BOMB_STEP: gravity, then drag, then the move with the new velocity.
// The result is the first stepped position at or under the ground, so it can lie slightly below
// the surface; nullopt means all BOMB_STEPS slices ended in the air.
std::optional<Vector3> bombImpact(Vector3 pos, Vector3 vel, float (*groundAt)(float x, float z)) {
    for (int i = 0; i < BOMB_STEPS; i++) {
        vel.y -= GRAVITY * BOMB_STEP;
        // The factor applies per step, so another BOMB_STEP would also change the drag per second.
        vel = Vector3Scale(vel, 0.999f);
        pos = Vector3Add(pos, Vector3Scale(vel, BOMB_STEP));
        if (pos.y <= std::max(groundAt(pos.x, pos.z), -1000.0f)) return pos;
    }
    return std::nullopt;
}

// Stays at 1 up to 70 % of the range, then eases smoothly to 0 at its end. With range 1000, d =
// 700 gives 1, d = 850 gives f = 0.5 and 1 - 0.25 * 2 = 0.5, and d = 1000 gives 0.
float labelAlpha(float d, float range) {
    const float f = (d - 0.7f * range) / (0.3f * range);
    if (f < 0) return 1;
    const float s = std::min(f, 1.0f);
    return 1 - s * s * (3 - 2 * s);
}

std::string tagText(const std::string &name, float distance) {
    if (distance <= 1000) return name;
    char km[32];
    std::snprintf(km, sizeof km, "  %.1f км", distance / 1000);
    return name + km;
}

// Callers test this before project, since a point behind the camera would still get a screen
// position. The view vector needs no normalising because just the sign counts.
bool inFront(const Camera3D &c, Vector3 p) {
    const Vector3 view = Vector3Subtract(c.target, c.position);
    return Vector3DotProduct(Vector3Subtract(p, c.position), view) > 0;
}

static Vector2 project(Vector3 p) {
    // Passing the UI's size instead of the window's gives coordinates that match the rest of the
    // HUD drawing.
    return GetWorldToScreenEx(p, cam, (int)std::lround(uiWidth()), (int)std::lround(uiHeight()));
}

static Vector2 offset(Vector2 p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

void drawReticle(Vector3 forward) {
    // The reticle marks a point 450 units ahead along the nose, so it leaves the screen centre
    // when the camera looks elsewhere.
    const Vector3 aim = Vector3Add(P.pos, Vector3Scale(forward, 450));
    if (!inFront(cam, aim)) return;
    const Vector2 s = project(aim);
    const bool hit = hitMarker > 0;
    const Color c = hit ? RETICLE_HIT : RETICLE;
    DrawCircleLinesV(s, 15, c);
    DrawCircleV(s, 2, c);
    const Vector2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (Vector2 d : dirs) DrawLineEx(offset(s, d.x * 12, d.y * 12), offset(s, d.x * 20, d.y * 20), 2, c);
    if (!hit) return;
    const float k = std::sqrt(0.5f);
    const Vector2 diagonals[4] = {{k, k}, {-k, k}, {k, -k}, {-k, -k}};
    for (Vector2 d : diagonals) DrawLineEx(offset(s, d.x * 18, d.y * 18), offset(s, d.x * 26, d.y * 26), 3, c);
}

void drawBombMarker() {
    if (P.bombs <= 0 || P.crashed || P.onGround) return;
    // Starts from the highest remaining bomb index, which the check above keeps from going
    // negative.
    const Vector3 start = bombDropPoint(P.type, P.bombs - 1, P.pos, P.rot);
    // The extra 2 units/s point down in the aircraft's own frame, so in inverted flight they push
    // the bomb up.
    const Vector3 vel = Vector3Add(P.vel, Vector3RotateByQuaternion({0, -2, 0}, P.rot));
    const std::optional<Vector3> hit = bombImpact(start, vel, groundHeight);
    if (!hit || !inFront(cam, *hit)) return;
    const Vector2 s = project(*hit);
    const Vector2 diamond[5] = {offset(s, 0, -14), offset(s, 14, 0), offset(s, 0, 14), offset(s, -14, 0),
                                offset(s, 0, -14)};
    for (int i = 0; i < 4; i++) DrawLineEx(diamond[i], diamond[i + 1], 2, BOMB_MARK);
    DrawCircleV(s, 2.5f, BOMB_MARK);
    char dist[32];
    std::snprintf(dist, sizeof dist, "%.0f м", Vector3Distance(*hit, P.pos));
    text(dist, s.x + 18, s.y - 9, 15, BOMB_MARK, fontMono);
}

void drawPlayerTag(Vector3 drawnPos, const std::string &name, int health) {
    const Vector3 anchor{drawnPos.x, drawnPos.y + 4, drawnPos.z};
    if (!inFront(cam, anchor)) return;
    const Vector2 s = project(anchor);
    const std::string line = tagText(name, Vector3Distance(anchor, cam.position));
    textC(line, s.x + 1, s.y - 22 + 1, 16, {0, 0, 0, 160}, fontBold);
    textC(line, s.x, s.y - 22, 16, TAG, fontBold);
    // Health 50 fills 20 of the 40 px; the clamp keeps the bar within its background for values
    // outside 0 to 100.
    const float filled = 40 * std::clamp((float)health, 0.0f, 100.0f) / 100;
    DrawRectangleRec({s.x - 20, s.y - 3, 40, 4}, {0, 0, 0, 140});
    DrawRectangleRec({s.x - 20, s.y - 3, filled, 4}, health < 36 ? Color{255, 90, 80, 255} : Color{90, 220, 110, 255});
}

void drawPlayerTags() {
    for (int i = 0; i < MAX_PLAYERS; i++) {
        const RemotePlayer &r = remotes[i];
        if (!r.active || r.snap || i == myId || (r.st.flags & SF_CRASHED)) continue;
        drawPlayerTag(r.dispPos, fieldText((const uint8_t *)r.st.name, NAME_FIELD), r.st.health);
    }
}

// Draws one label unless it is out of range, too close, beside or behind the view; true when drawn.
static bool drawLabel(const Label &l, Vector3 view, float w, float h) {
    const float d = Vector3Distance(l.pos, cam.position);
    if (d > l.range || d < 25) return false;
    // view must have unit length: the test then compares the cosine of the angle off the view axis
    // with 0.2, dropping labels more than about 78 degrees off, and so those behind the camera
    // too.
    if (Vector3DotProduct(Vector3Subtract(l.pos, cam.position), view) < 0.2f * d) return false;
    const Vector2 s = project(l.pos);
    if (s.x < -100 || s.x > w + 100 || s.y < 70 || s.y > h) return false;
    const float a = labelAlpha(d, l.range);
    const float size = l.major ? 18.0f : 15.0f;
    const Color c = l.major ? Color{255, 213, 74, 255} : Color{235, 240, 245, 255};
    textC(l.text, s.x + 1, s.y + 1, size, Fade(BLACK, 0.6f * a), fontBold);
    textC(l.text, s.x, s.y, size, Fade(c, a), fontBold);
    return true;
}

void drawLandmarkLabels() {
    const Vector3 view = Vector3Normalize(Vector3Subtract(cam.target, cam.position));
    const float w = uiWidth(), h = uiHeight();
    int drawn = 0;
    for (const Label &l : labels) {
        // Just the labels really drawn count towards the limit, so when too many qualify the
        // earlier entries in labels win.
        if (drawn >= MAX_LABELS) break;
        if (drawLabel(l, view, w, h)) drawn++;
    }
}
