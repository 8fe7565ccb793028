// The minimap.
#include "ui/minimap.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "data/custom_models.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/layout_check.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"
#include "world/city.h"
#include "world/course.h"
#include "world/textures.h"
#include "world/valley_objects.h"

// Shared by passed arches, passed gates and crashed players.
static constexpr Color PASSED{154, 170, 170, 255};
// Sides of a dot: with 16 a dot of a few pixels strays from its circle by a tenth of a pixel at
// most, at less than half the vertices of a full circle's 36.
static constexpr int DOT_SIDES = 16;

Vector2 mapPoint(Vector2 origin, float x, float z) {
    // The scale k is 220 / 12000, about 0.0183 px per metre, and adding half the world puts world
    // (0, 0) in the middle, 110 px from each edge. For example x = 3000, z = -3000 gives origin +
    // (165, 55). Nothing is clamped here: a point beyond 6000 m falls outside the square, and
    // drawMinimap's scissor cuts it off.
    const float k = MAP_SIZE / MAP_WORLD;
    return {origin.x + (x + MAP_WORLD / 2) * k, origin.y + (z + MAP_WORLD / 2) * k};
}

std::array<Vector2, 3> headingArrow(Vector2 p, float headingDeg) {
    const float a = headingDeg * DEG2RAD;
    // Screen y grows downwards, hence the minus: heading 0 gives (0, -1), up, and 90 gives (1, 0),
    // right. At heading 0 the corners are p + (0, -8), (-6, 5) and (6, 5). DrawTriangle needs this
    // counter-clockwise order; with the base corners swapped, back-face culling would hide the
    // arrow.
    const Vector2 ahead{std::sin(a), -std::cos(a)};  // screen direction of the heading
    const Vector2 right{-ahead.y, ahead.x};
    const Vector2 base{p.x - ahead.x * 5, p.y - ahead.y * 5};
    return {Vector2{p.x + ahead.x * 8, p.y + ahead.y * 8}, Vector2{base.x - right.x * 6, base.y - right.y * 6},
            Vector2{base.x + right.x * 6, base.y + right.y * 6}};
}

static Vector2 at(Vector2 origin, Vector3 p) { return mapPoint(origin, p.x, p.z); }

static void dot(Vector2 centre, float radius, Color c) { DrawCircleSector(centre, radius, 0, 360, DOT_SIDES, c); }

static void drawObstacles(Vector2 o) {
    DrawLineEx(mapPoint(o, 0, -700), mapPoint(o, 0, 700), 3, {30, 30, 30, 255});
    for (const Turbine &tb : turbines) dot(at(o, tb.hub), 2.5f, WHITE);
    for (const Vector3 &m : masts) dot(at(o, m), 3, {230, 50, 40, 255});
    for (const Arch &a : arches) DrawCircleLinesV(at(o, a.pos), 4, a.passed ? PASSED : Color{200, 140, 90, 255});
    for (const Gate &g : gates) {
        const Vector2 p = at(o, g.pos);
        DrawRectangleLinesEx({p.x - 2.5f, p.y - 2.5f, 5, 5}, 1, g.passed ? PASSED : Color{90, 225, 255, 255});
    }
}

// A box's ground footprint on the map, grown about its centre to at least 3 px each way.
Rectangle mapFootprint(Vector2 origin, Vector3 boxMin, Vector3 boxMax) {
    const Vector2 a = mapPoint(origin, boxMin.x, boxMin.z), b = mapPoint(origin, boxMax.x, boxMax.z);
    // A box 60 m wide would be 1.1 px here and is widened to 3; from about 164 m on the true size
    // is used.
    const float w = std::max(b.x - a.x, 3.0f), h = std::max(b.y - a.y, 3.0f);
    return {(a.x + b.x) / 2 - w / 2, (a.y + b.y) / 2 - h / 2, w, h};
}

static void drawPlacedObjects(Vector2 o) {
    for (const PlacedObject &p : placedObjects)
        DrawRectangleRec(mapFootprint(o, p.boxMin, p.boxMax), {230, 230, 240, 255});
}

static void drawObjectives(Vector2 o) {
    if (D().guns > 0)
        for (const Balloon &b : balloons)
            if (b.alive) {
                const Vector2 p = at(o, b.current);
                DrawRectangleV({p.x - 2, p.y - 2}, {4, 4}, {255, 77, 77, 255});
            }
    // Rings before ringIdx are left out. Without the clamp a negative ringIdx would turn into a
    // huge size_t and no ring would be drawn; with it they all appear, none of them gold.
    for (size_t i = (size_t)std::max(P.ringIdx, 0); i < rings.size(); i++) {
        if ((int)i == P.ringIdx) dot(at(o, rings[i].pos), 5, C_GOLD);
        else dot(at(o, rings[i].pos), 2.5f, {120, 210, 255, 200});
    }
}

static void drawOtherPlayers(Vector2 o) {
    for (int i = 0; i < MAX_PLAYERS; i++) {
        const RemotePlayer &r = remotes[i];
        // The own slot is skipped because drawOwnArrow marks that aircraft from P.pos.
        if (!r.active || r.snap || i == myId) continue;
        const bool crashed = (r.st.flags & SF_CRASHED) != 0;
        dot(at(o, r.dispPos), 4, crashed ? PASSED : Color{90, 170, 255, 255});
    }
}

static void drawOwnArrow(Vector2 o, float headingDeg) {
    const std::array<Vector2, 3> t = headingArrow(at(o, P.pos), headingDeg);
    DrawTriangle(t[0], t[1], t[2], WHITE);
}

void drawMinimap(float headingDeg) {
    const Vector2 o{uiWidth() - MAP_RIGHT, 14};
    // The picture is drawn unscaled, so it has to be MAP_SIZE px square for the marks to line up
    // with it.
    DrawTexture(mapTex, (int)o.x, (int)o.y, WHITE);
    DrawRectangleLinesEx({o.x, o.y, MAP_SIZE, MAP_SIZE}, 1, {140, 220, 255, 90});
    // Marks near the edge are cut at the square until EndScissorMode. Later marks cover earlier
    // ones, so the own arrow comes last.
    beginUiScissor({o.x, o.y, MAP_SIZE, MAP_SIZE});
    drawObstacles(o);
    drawPlacedObjects(o);
    drawObjectives(o);
    drawOtherPlayers(o);
    drawOwnArrow(o, headingDeg);
    EndScissorMode();
    layoutEnterGroup();
    layoutNote(LAYOUT_GAUGE, {o.x, o.y, MAP_SIZE, MAP_SIZE}, "карта");
    // The label heights are screen px that already contain the map's 14 px top margin, while x
    // counts from o.x. Moving o.y means changing them too.
    textC("С", o.x + 110, 16, 14, WHITE, fontBold);
    layoutSkipBegin();
    textC("ОШ", o.x + 106.33333f + 1, 180.16667f + 1, 15, {0, 0, 0, 153}, fontBold);
    layoutSkipEnd();
    textC("ОШ", o.x + 106.33333f, 180.16667f, 15, C_GOLD, fontBold);
    layoutLeaveGroup();
}
