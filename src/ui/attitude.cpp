// The attitude indicator.
#include "ui/attitude.h"

#include <cmath>

#include "raymath.h"
#include "ui/layout_check.h"

static constexpr Color SKY{58, 139, 211, 255};
static constexpr Color GROUND{138, 90, 43, 255};
static constexpr Color SYMBOL{255, 212, 0, 255};
static constexpr Color BEZEL{27, 31, 36, 255};
static constexpr int SEGMENTS = 64;

// The horizon in screen space: `along` runs to its right end, `down` towards the ground side,
// and the horizon line passes `offset` px from the centre along `down`.
struct Horizon {
    Vector2 along, down;
    float offset;
};

// A right-wing-up roll is a left bank: the horizon's right end sinks on screen (y grows downwards).
static Horizon horizon(float pitchDeg, float rollDeg) {
    const float a = rollDeg * DEG2RAD;
    return {{std::cos(a), std::sin(a)}, {-std::sin(a), std::cos(a)}, pitchDeg * ATTITUDE_PX_PER_DEG};
}

static Vector2 onCircle(Vector2 c, float r, float angle) {
    return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

std::vector<Vector2> attitudeGround(Vector2 c, float r, float pitchDeg, float rollDeg) {
    const Horizon h = horizon(pitchDeg, rollDeg);
    std::vector<Vector2> pts;
    if (!(h.offset < r)) return pts;
    const float half = h.offset <= -r ? PI : std::acos(h.offset / r);
    const float mid = std::atan2(h.down.y, h.down.x);
    // Screen y points down, so counter-clockwise on screen runs through falling angles.
    const int n = h.offset <= -r ? SEGMENTS : SEGMENTS + 1;
    for (int i = 0; i < n; i++) pts.push_back(onCircle(c, r, mid + half - 2 * half * (float)i / SEGMENTS));
    return pts;
}

static Vector2 along(Vector2 c, const Horizon &h, float offset, float x) {
    return {c.x + h.down.x * offset + h.along.x * x, c.y + h.down.y * offset + h.along.y * x};
}

static void drawPitchLadder(Vector2 c, float r, const Horizon &h) {
    for (int deg = -40; deg <= 40; deg += 10) {
        const float offset = h.offset - (float)deg * ATTITUDE_PX_PER_DEG;
        if (std::fabs(offset) > r - 8) continue;
        const float halfLen = deg % 20 == 0 ? 26.0f : 14.0f;
        DrawLineEx(along(c, h, offset, -halfLen), along(c, h, offset, halfLen), deg == 0 ? 2.5f : 1.5f, WHITE);
    }
}

static void drawHorizonChord(Vector2 c, float r, const Horizon &h) {
    if (std::fabs(h.offset) >= r) return;
    const float half = std::sqrt(r * r - h.offset * h.offset);
    DrawLineEx(along(c, h, h.offset, -half), along(c, h, h.offset, half), 2, WHITE);
}

static void drawSymbol(float cx, float cy) {
    const Vector2 pts[5] = {{cx - 40, cy}, {cx - 12, cy}, {cx, cy + 8}, {cx + 12, cy}, {cx + 40, cy}};
    for (int i = 0; i < 4; i++) DrawLineEx(pts[i], pts[i + 1], 4, SYMBOL);
}

void drawAttitude(float cx, float cy, float r, float pitchDeg, float rollDeg) {
    const Vector2 c{cx, cy};
    const Horizon h = horizon(pitchDeg, rollDeg);
    DrawCircleSector(c, r, 0, 360, SEGMENTS, SKY);
    const std::vector<Vector2> ground = attitudeGround(c, r, pitchDeg, rollDeg);
    if (ground.size() >= 3) DrawTriangleFan(ground.data(), (int)ground.size(), GROUND);
    drawPitchLadder(c, r, h);
    drawHorizonChord(c, r, h);
    drawSymbol(cx, cy);
    DrawRing(c, r, r + 6, 0, 360, SEGMENTS, BEZEL);
    layoutNote(LAYOUT_GAUGE, {cx - r - 6, cy - r - 6, 2 * r + 12, 2 * r + 12}, "авиагоризонт");
}
