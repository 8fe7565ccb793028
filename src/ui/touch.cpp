/*
 * Chooses which touch buttons the flight screen shows, places them, and draws them with the sticks
 * and the tilt indicator. currentTouchView copies globals into a TouchView, layoutTouchButtons
 * turns that and a size into a list, and touchButtons joins the two. The list is rebuilt on each
 * call, so no layout is kept between frames. Pressed state comes from touchOwner and stick state
 * from stickL and stickR, which are read here but not changed. Positions are in UI pixels, so
 * drawing belongs under the UI transform.
 */
#include "ui/touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "ui/layout_check.h"
#include "ui/minimap.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

static constexpr float TILT_RADIUS = 38;  // wide enough for "нет датчика"
static constexpr float TOP_ROW_Y = 42, TOP_RADIUS = 27, TOP_PITCH = 64;
static constexpr float TOP_GAP = 8;  // px kept clear of the minimap
// "Снова" stands clear above the attitude indicator (centre H - 62, outer radius 56).
static constexpr float AGAIN_RADIUS = 52, AGAIN_DY = 62 + 56 + 8 + AGAIN_RADIUS;
static constexpr float LABEL_SPACING = 0.5f;  // the toolkit's text spacing

// One right-hand button: centres are offsets from the bottom-right corner (W − dx, H − dy).
struct SideButton {
    int action;
    // Tilt mode draws no right stick, so its buttons lie nearer the corner and some are larger.
    float tiltDx, tiltDy, stickDx, stickDy;
    float tiltRadius, stickRadius;
};

// In a 1280 x 720 UI this is centre (1170, 600), radius 58 in tilt mode, and (1208, 428), radius
// 42 with two sticks.
static constexpr SideButton FIRE_BTN = {fire, 110, 120, 72, 292, 58, 42};
static constexpr SideButton BOMB_BTN = {bomb, 235, 92, 165, 272, 38, 32};
static constexpr SideButton BOOST_BTN = {boost, 92, 262, 250, 252, 30, 30};
static constexpr SideButton BRAKE_BTN = {brake, 215, 215, 330, 232, 28, 28};

TouchView currentTouchView() {
    const AircraftDef &d = D();
    TouchView v;
    v.mode = S.touch;
    v.builtIn = P.type <= 3;
    v.drone = d.drone;
    v.jet = d.jet;
    v.guns = d.guns;
    v.bombCap = bombCapacity(P.type);
    v.onGround = P.onGround;
    // A shown message counts as a crash, so the layout swaps the side buttons for the restart
    // button while it is up.
    v.crashed = P.crashed || !msgTitle.empty();
    v.network = netMode != 0;
    return v;
}

static void addSide(std::vector<TouchBtn> &out, const SideButton &b, bool tilt, int w, int h, const char *label) {
    Vector2 pos = tilt ? Vector2{w - b.tiltDx, h - b.tiltDy} : Vector2{w - b.stickDx, h - b.stickDy};
    out.push_back({b.action, pos, tilt ? b.tiltRadius : b.stickRadius, label});
}

// The top row's buttons, left to right.
static std::vector<std::pair<int, const char *>> topRow(const TouchView &v) {
    // Pause goes first unconditionally: touchTopRowLeft takes the front of the final list, which
    // therefore is never empty.
    std::vector<std::pair<int, const char *>> row = {{BTN_PAUSE, "II"}, {camera, "Камера"}};
    if (v.builtIn && !v.drone) row.push_back({gear, "Шасси"});
    if (v.network) row.push_back({scores, "Игроки"});
    if (v.mode == 2) row.push_back({BTN_TILT_ZERO, "0°"});
    return row;
}

std::vector<TouchBtn> layoutTouchButtons(const TouchView &v, int width, int height) {
    const bool tilt = v.mode == 2;
    std::vector<TouchBtn> out;
    const auto row = topRow(v);
    // From W/2 + 195, moved left as far as the row would otherwise run into the minimap.
    const float lastX = width - MAP_RIGHT - TOP_GAP - TOP_RADIUS;
    // Five buttons span 4 * 64 = 256 px between the first and last centres, so x may then not
    // exceed lastX - 256. This is why the row is collected before it is placed.
    float x = std::min(width / 2.0f + 195, lastX - TOP_PITCH * (float)(row.size() - 1));
    auto top = [&](int action, const char *label) {
        out.push_back({action, {x, TOP_ROW_Y}, TOP_RADIUS, label});
        x += TOP_PITCH;
    };
    for (const auto &[action, label] : row) top(action, label);

    if (v.crashed) {
        // AGAIN_DY is 178, so at height 720 the centre is at y 542 and the lower edge at 594, 8 px
        // above the indicator's top at 602.
        out.push_back({restart, {width / 2.0f, height - AGAIN_DY}, AGAIN_RADIUS, "Снова"});
        return out;
    }
    if (v.guns > 0) addSide(out, FIRE_BTN, tilt, width, height, "ОГОНЬ");
    if (v.bombCap > 0) addSide(out, BOMB_BTN, tilt, width, height, "БОМБА");
    if (v.jet || v.drone) addSide(out, BOOST_BTN, tilt, width, height, v.drone ? "СПОРТ" : "ФОРСАЖ");
    if (!v.drone && v.onGround) addSide(out, BRAKE_BTN, tilt, width, height, "ТОРМОЗ");
    return out;
}

std::vector<TouchBtn> touchButtons() {
    return layoutTouchButtons(currentTouchView(), (int)std::lround(uiWidth()), (int)std::lround(uiHeight()));
}

bool touchButtonHeld(int action) {
    for (const auto &[id, owner] : touchOwner)
        if (owner == action) return true;
    return false;
}

// A free stick (negative id) rests at its home. For a held one the knob's offset is shortened to
// STICK_RADIUS with its direction kept: (60, 80) has length 100 and becomes (46.8, 62.4). Only the
// drawing is limited; the stick's own values stay as they are.
StickLook stickLook(const Stick &s) {
    if (s.id < 0) return {s.home, s.home, false};
    Vector2 off = {s.current.x - s.center.x, s.current.y - s.center.y};
    float l = std::sqrt(off.x * off.x + off.y * off.y);
    if (l > STICK_RADIUS) off = {off.x * STICK_RADIUS / l, off.y * STICK_RADIUS / l};
    return {s.center, {s.center.x + off.x, s.center.y + off.y}, true};
}

Vector2 tiltIndicatorCentre(int guns, bool boost, int width, int height) {
    // With no guns the fire button is absent, and the indicator takes its tilt-mode place.
    if (guns <= 0) return {width - 110.0f, height - 120.0f};
    // Beside the boost button (W - 92, H - 262) rather than under it.
    return {boost ? width - 170.0f : width - 110.0f, height - 290.0f};
}

float touchTopRowLeft() {
    const std::vector<TouchBtn> buttons = touchButtons();
    return buttons.front().pos.x - buttons.front().radius;
}

// The room of a label of `size` px across a circle, its top at centre y - size / 2 - 1: the
// chord's width there, less 2 px a side.
static Rectangle labelRoom(Vector2 c, float r, float size) {
    // For r 27 and size 13 the half chord is sqrt(729 - 56.25) = 25.9, so the room is about 47.9
    // px wide. The max keeps the root real when the text is taller than the circle.
    const float top = c.y - size / 2 - 1, half = std::sqrt(std::max(r * r - (size / 2 + 1) * (size / 2 + 1), 0.0f));
    return {c.x - half + 2, top, 2 * half - 4, size};
}

static void ring(Vector2 c, float r, Color col) { DrawRing(c, r - 2, r, 0, 360, 48, col); }

static Rectangle circleBox(Vector2 c, float r) { return {c.x - r, c.y - r, 2 * r, 2 * r}; }

static void drawStick(const Stick &s, const char *up, const char *down, const char *left, const char *right) {
    const StickLook look = stickLook(s);
    const Vector2 c = look.c;
    layoutEnterGroup();
    layoutNote(LAYOUT_CONTROL, circleBox(c, STICK_RADIUS), "стик");
    DrawCircleV(c, STICK_RADIUS, {10, 18, 28, (unsigned char)(look.held ? 110 : 60)});
    ring(c, STICK_RADIUS, {140, 220, 255, (unsigned char)(look.held ? 160 : 80)});
    DrawCircleV(look.knob, KNOB_RADIUS, {200, 235, 255, (unsigned char)(look.held ? 150 : 70)});
    const Color lc = {220, 235, 245, (unsigned char)(look.held ? 200 : 120)};
    textC(up, c.x, c.y - STICK_RADIUS + 6, 13, lc);
    textC(down, c.x, c.y + STICK_RADIUS - 20, 13, lc);
    text(left, c.x - STICK_RADIUS + 6, c.y - 7, 13, lc);
    // text draws from a left edge, so the width is measured to make this label end 6 px inside the
    // ring.
    float w = MeasureTextEx(fontUI, right, 13, LABEL_SPACING).x;
    text(right, std::round(c.x + STICK_RADIUS - 6 - w), c.y - 7, 13, lc);
    layoutLeaveGroup();
}

static void drawTiltIndicator(int guns, bool boost) {
    const Vector2 c = tiltIndicatorCentre(guns, boost, (int)std::lround(uiWidth()), (int)std::lround(uiHeight()));
    DrawCircleV(c, TILT_RADIUS, {10, 18, 28, 90});
    ring(c, TILT_RADIUS, {140, 220, 255, 90});
    layoutEnterGroup();
    layoutNote(LAYOUT_GAUGE, circleBox(c, TILT_RADIUS), "наклон");
    if (tiltHave) DrawCircleV(c, 7, C_GOLD);
    else textIn("нет датчика", labelRoom(c, TILT_RADIUS, 12), 12, C_DIM, fontUI, true);
    layoutLeaveGroup();
}

static void drawButton(const TouchBtn &b) {
    const bool hot = b.action == fire || b.action == restart;
    const bool held = touchButtonHeld(b.action);
    Color fill = hot ? Color{255, 90, 60, 0} : Color{10, 18, 28, 0};
    fill.a = held ? 200 : hot ? 110 : 120;
    DrawCircleV(b.pos, b.radius, fill);
    ring(b.pos, b.radius, held ? C_GOLD : Color{140, 220, 255, 140});
    // Fire (58 or 42) and restart (52) get the large text; the other radii are 38 or less.
    const float size = b.radius > 40 ? 18 : 13;
    layoutEnterGroup();
    layoutNote(LAYOUT_CONTROL, circleBox(b.pos, b.radius), b.label);
    textIn(b.label, labelRoom(b.pos, b.radius, size), size, WHITE, fontBold, true);
    if (b.action == bomb) {
        char n[16];
        std::snprintf(n, sizeof n, "%d", P.bombs);
        // The 13 px label ends at y + 5.5, so the count starts just below it.
        textC(n, b.pos.x, b.pos.y + 6, 12, C_GOLD, fontMono);
    }
    layoutLeaveGroup();
}

// While the players table is held open only the top row shows (with the button that holds it):
// the sticks and the other buttons would lie over the table.
void drawTouch() {
    if (showScores && netMode != 0) {
        // The exact float comparison works because layoutTouchButtons copies TOP_ROW_Y into these
        // buttons unchanged.
        for (const TouchBtn &b : touchButtons())
            if (b.pos.y == TOP_ROW_Y) drawButton(b);
        return;
    }
    const bool drone = D().drone;
    drawStick(stickL, drone ? "вверх" : "газ+", drone ? "вниз" : "газ–", "←", "→");
    // The indicator's boost flag repeats the jet-or-drone test of layoutTouchButtons; if the two
    // differed, it could overlap the boost button or step aside for nothing.
    if (S.touch == 1) drawStick(stickR, drone ? "вперёд" : "нос вниз", drone ? "назад" : "нос вверх", "крен", "крен");
    else drawTiltIndicator(D().guns, D().jet || D().drone);
    for (const TouchBtn &b : touchButtons()) drawButton(b);
}
