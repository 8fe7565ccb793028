// The flight HUD: derived values, the objective panel, messages, the help box, the screen
// effects and the order in which every part of the layer is drawn.
#include "ui/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main.h"
#include "combat/guns.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/collisions.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "flight/pad.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/attitude.h"
#include "ui/hud_markers.h"
#include "ui/hud_panel.h"
#include "ui/hud_warnings.h"
#include "ui/layout_check.h"
#include "ui/minimap.h"
#include "ui/scoreboard.h"
#include "ui/toolkit.h"
#include "ui/touch.h"
#include "ui/ui_scale.h"
#include "world/course.h"
#include "world/terrain.h"

static constexpr float TEXT_SPACING = 0.5f;      // the toolkit's letter spacing
static constexpr float TOAST_ONE_LINE_MIN = 18;  // px; a toast that would need a smaller size wraps
static constexpr size_t TOAST_LINES = 3;
static constexpr float HUD_GAP = 8;            // px kept between the HUD's panels
static constexpr float TOUCH_ROW_BOTTOM = 69;  // the touch buttons' top row: y 42, radius 27

float textWidth(const std::string &s, float size, Font font) {
    return MeasureTextEx(font, s.c_str(), size, TEXT_SPACING).x;
}

HudView hudView(const PlayerState &p, const AircraftDef &d, float groundY) {
    HudView v{};
    v.speed = Vector3Length(p.vel);
    v.forward = Vector3RotateByQuaternion({0, 0, -1}, p.rot);
    v.heading = std::fmod(std::atan2(v.forward.x, -v.forward.z) * RAD2DEG + 360, 360.0f);
    const float gearOffset = p.gearDown ? d.gearH : d.bellyH;
    v.agl = std::max(p.pos.y - gearOffset - std::max(groundY, -1000.0f), 0.0f);
    v.vspeed = p.vel.y;
    const EulerYXZ e = eulerFromQuat(p.rot);
    v.pitch = e.x * RAD2DEG;
    v.roll = e.z * RAD2DEG;
    v.bombCap = bombCapacity(p.type);
    return v;
}

std::string distanceText(float metres) {
    char buf[32];
    if (metres > 1000) std::snprintf(buf, sizeof buf, "%.1f км", metres / 1000);
    else std::snprintf(buf, sizeof buf, "%.0f м", metres);
    return buf;
}

std::pair<std::string, std::string> objectiveLines(const PlayerState &p, const AircraftDef &d, bool network) {
    const int seconds = std::max((int)p.missionTime, 0);
    char clock[24];
    std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
    std::string first = "Кольца: " + std::to_string(p.ringIdx) + "/" + std::to_string(rings.size());
    if (d.guns > 0) first += "   Шары: " + std::to_string(p.balloonsHit) + "/" + std::to_string(balloons.size());
    first += "   Очки: " + std::to_string(p.score) + "   Время: " + clock;
    if (network) first += "   Сбито: " + std::to_string(p.kills);
    std::string second;
    if (p.ringIdx >= 0 && (size_t)p.ringIdx < rings.size())
        second = "Следующее кольцо: " + distanceText(Vector3Distance(rings[p.ringIdx].pos, p.pos));
    else if (p.courseDone) second = "Посадите самолёт на полосу";
    return {first, second};
}

static std::string keys(Action a, Action b) {
    if (padHints()) {
        const PadBind *binds = pad.mapped ? S.pad : S.joy;
        return padPairName(binds[a], binds[b], pad.mapped);
    }
    return key1(a) + "/" + key1(b);
}

static std::string menuKey() { return padHints() && pad.mapped ? "Start" : "Esc"; }

std::array<std::string, 4> helpLines(bool drone) {
    if (drone)
        return {keys(pitchdown, pitchup) + " вперёд/назад   " + keys(rollleft, rollright) + " вбок",
                keys(yawleft, yawright) + " разворот   " + keys(thrup, thrdown) + " вверх/вниз",
                padHint(boost) + " спорт-режим   " + padHint(bomb) + " бомба   " + padHint(camera) + " камера",
                menuKey() + " меню (смена аппарата)   " + padHint(help) + " скрыть"};
    return {keys(pitchdown, pitchup) + " тангаж   " + keys(rollleft, rollright) + " крен   " + keys(yawleft, yawright) +
                " руль",
            keys(thrup, thrdown) + " или колесо — газ   " + padHint(boost) + " форсаж",
            padHint(fire) + " огонь  " + padHint(bomb) + " бомба  " + padHint(brake) + " тормоз  " + padHint(gear) +
                " шасси",
            padHint(camera) + " камера   " + menuKey() + " меню   " + padHint(help) + " скрыть"};
}

std::string netStatusText(int mode, const std::vector<std::string> &ips, const std::string &host, int players,
                          const std::string &scoresKey) {
    return netWhereText(mode, ips, host) + "   " + netPlayersText(players, scoresKey);
}

std::string netWhereText(int mode, const std::vector<std::string> &ips, const std::string &host) {
    std::string where;
    if (mode == 1) {
        where = "Сервер: ";
        if (ips.empty()) where += "нет сети";
        for (size_t i = 0; i < ips.size() && i < 3; i++) where += (i ? ", " : "") + ips[i];
    } else {
        where = "В сети: " + host;
    }
    return where;
}

std::string netPlayersText(int players, const std::string &scoresKey) {
    return "Игроков: " + std::to_string(players) + "   " + scoresKey + " — таблица";
}

// The band between the instrument panel and the minimap where the objective panel and the toast go.
static float bandLeft() { return PANEL_X + PANEL_W + HUD_GAP; }
static float bandRight(float w) { return w - MAP_RIGHT - HUD_GAP; }

// Centred at cx but inside [left, right]; as wide as that at most.
static Rectangle centredIn(float cx, float width, float left, float right, float y, float height) {
    width = std::min(width, right - left);
    const float x = std::clamp(cx - width / 2, left, right - width);
    return {x, y, width, height};
}

// The objective panel at the top centre, beside the touch buttons' row when it has room there,
// else under it; the panel and its lines shrink to the room left between the panels.
static Rectangle drawObjectivePanel(float w) {
    const auto [first, second] = objectiveLines(P, D(), netMode != 0);
    const float width = std::max(textWidth(first, 18, fontUI), textWidth(second, 16, fontUI)) + 36;
    float right = bandRight(w), y = 14;
    if (S.touch != 0) {
        const float rowLeft = touchTopRowLeft() - HUD_GAP;
        if (std::min(w / 2 + width / 2, right) > rowLeft) y = TOUCH_ROW_BOTTOM + HUD_GAP;
        else right = rowLeft;
    }
    const Rectangle r = centredIn(w / 2, width, bandLeft(), right, y, 58);
    panel(r, 0.62f);
    layoutEnterGroup();
    layoutNote(LAYOUT_GAUGE, r, "задание");
    textIn(first, {r.x + 18, y + 8, r.width - 36, 18}, 18, {255, 213, 74, 255}, fontUI, true);
    textIn(second, {r.x + 18, y + 32, r.width - 36, 16}, 16, {156, 204, 204, 255}, fontUI, true);
    layoutLeaveGroup();
    return r;
}

static void drawAttitudeIndicator(const HudView &v, float w, float h) {
    if (S.touch != 0) drawAttitude(w / 2, h - 62, 50, v.pitch, v.roll);
    else drawAttitude(95, h - 95, 76, v.pitch, v.roll);
}

static WarningInput warningInput(const HudView &v, float t) {
    return {P.stallWarn, D().drone,         P.battery, P.onGround, P.gearDown, v.agl,
            v.vspeed,    nearestObstacle(), v.speed,   P.pos.x,    P.pos.z,    t};
}

// 14 px under the objective panel (y = 86 where the panel stands at the top), within the band.
void drawToast(float w, float objectiveBottom) {
    if (toastMsg.time <= 0) return;
    const float a = std::min(1.0f, toastMsg.time / 0.4f);
    const float y = objectiveBottom + 14;
    const Rectangle room = centredIn(w / 2, bandRight(w) - bandLeft(), bandLeft(), bandRight(w), y, 24);
    // Too long for one line at a readable size: in lines of 20 px.
    std::vector<std::string> lines = {toastMsg.text};
    float size = 24;
    if (fitText(toastMsg.text, 24, room.width, 24, fontBold).size < TOAST_ONE_LINE_MIN) {
        size = 20;
        lines = wrapWords(toastMsg.text, room.width, [](const std::string &s) { return textWidth(s, 20, fontBold); });
    }
    for (size_t i = 0; i < lines.size() && i < TOAST_LINES; i++) {
        const Rectangle line = {room.x, y + (size + 4) * (float)i, room.width, size};
        layoutSkipBegin();
        textIn(lines[i], {line.x + 2, line.y + 2, line.width, size}, size, Fade({0, 0, 0, 170}, a), fontBold, true);
        layoutSkipEnd();
        textIn(lines[i], line, size, Fade(C_GOLD, a), fontBold, true);
    }
}

// The highest top edge of the touch buttons on the right half, below the top row.
// The highest top edge of the touch controls below the top row (buttons, sticks, tilt indicator)
// that reach into the columns left..right; h when there are none.
static float touchTopOver(float left, float right, float w, float h) {
    float top = h;
    auto over = [&](Vector2 c, float r) {
        if (c.y - r > TOUCH_ROW_BOTTOM && c.x + r > left && c.x - r < right) top = std::min(top, c.y - r);
    };
    for (const TouchBtn &b : touchButtons()) over(b.pos, b.radius);
    over({150, h - 140}, STICK_RADIUS);
    if (S.touch == 2)
        over(tiltIndicatorCentre(D().guns, D().jet || D().drone, (int)std::lround(w), (int)std::lround(h)), 38);
    else over({w - 170, h - 140}, STICK_RADIUS);
    return top;
}

// Under the minimap, newest last; with touch controls only the newest lines that fit above them.
static void drawKillFeed(float w, float h) {
    const float bottom = S.touch != 0 ? touchTopOver(w / 2, w, w, h) - HUD_GAP : h;
    const size_t fit = (size_t)std::max(0.0f, std::floor((bottom - 244 + 4) / 28));
    const size_t first = feed.size() > fit ? feed.size() - fit : 0;
    for (size_t m = first; m < feed.size(); m++) {
        const float a = std::clamp(feed[m].life, 0.0f, 1.0f);
        const float bw = textWidth(feed[m].text, 16, fontUI) + 20;
        const float y = 244 + 28 * (float)(m - first);
        DrawRectangleRounded({w - bw - 14, y, bw, 24}, 0.3f, 6, Fade({10, 18, 28, 255}, 150.0f / 255 * a));
        text(feed[m].text, w - bw - 4, y + 3, 16, Fade(WHITE, a));
    }
}

static bool keyHelpShown() { return S.help && S.touch == 0; }

static float keyHelpWidth(const std::array<std::string, 4> &lines) {
    float widest = 0;
    for (const std::string &l : lines) widest = std::max(widest, textWidth(l, 15, fontUI));
    return std::max(316.0f, widest + 24);
}

static void drawKeyHelp(float w, float h) {
    if (!keyHelpShown()) return;
    const std::array<std::string, 4> lines = helpLines(D().drone);
    const float bw = keyHelpWidth(lines);
    const float x = w - bw - 14, y = h - 116;
    panel({x, y, bw, 102}, 0.62f);
    layoutEnterGroup();
    layoutNote(LAYOUT_GAUGE, {x, y, bw, 102}, "подсказка");
    for (int m = 0; m < 4; m++) text(lines[m], x + 12, y + 10 + 22 * (float)m, 15, {220, 232, 240, 255});
    layoutLeaveGroup();
}

// High positive load darkens the screen edges, negative load reddens the screen, a hit flashes a frame.
static void drawScreenEffects(float w, float h) {
    const int iw = (int)w, ih = (int)h, tw = iw / 3, th = ih / 3;
    if (P.gLoad > 6) {
        const Color dark = Fade(BLACK, std::min(0.85f, (P.gLoad - 6) * 0.25f)), clear = Fade(BLACK, 0);
        DrawRectangleGradientV(0, 0, iw, th, dark, clear);
        DrawRectangleGradientV(0, ih - th, iw, th, clear, dark);
        DrawRectangleGradientH(0, 0, tw, ih, dark, clear);
        DrawRectangleGradientH(iw - tw, 0, tw, ih, clear, dark);
    } else if (P.gLoad < -2.5f) {
        DrawRectangle(0, 0, iw, ih, Fade({160, 0, 0, 255}, std::min(0.6f, (-2.5f - P.gLoad) * 0.5f)));
    }
    if (damageFlash > 0)
        DrawRectangleLinesEx({0, 0, w, h}, 18, Fade({255, 30, 20, 255}, std::min(1.0f, damageFlash * 1.5f)));
}

static void drawModalMessage(float w, float h) {
    if (msgTitle.empty()) return;
    DrawRectangle(0, 0, (int)w, (int)h, {0, 0, 0, 80});
    textShadowC(msgTitle, w / 2, h / 2 - 70, 56, WHITE, fontBold);
    float y = h / 2 + 5;
    size_t start = 0;
    while (start <= msgText.size()) {
        size_t end = msgText.find('\n', start);
        if (end == std::string::npos) end = msgText.size();
        textShadowC(msgText.substr(start, end - start), w / 2, y, 22, WHITE, fontUI);
        y += 32;
        start = end + 1;
    }
}

// Players in the game, this machine included.
static int playerCount() {
    int n = 1;
    for (int i = 0; i < MAX_PLAYERS; i++)
        if (remotes[i].active && i != myId) n++;  // the host's own id 0 is never an active slot
    return n;
}

// At (200, H - 30), or with touch controls right of the attitude indicator; in two lines when
// one does not fit before the key help box or the screen's edge.
static void drawNetStatus(float w, float h) {
    if (netMode == 0) return;
    const float left = S.touch != 0 ? w / 2 + 56 + HUD_GAP : 200;
    const float right = keyHelpShown() ? w - keyHelpWidth(helpLines(D().drone)) - 14 - HUD_GAP : w - 14;
    const std::string where = netWhereText(netMode, localIps, net::toString(hostAddr, false));
    const std::string players = netPlayersText(playerCount(), padHint(scores));
    const std::string line = where + "   " + players;
    const Color ink = {200, 230, 255, 220};
    if (textWidth(line, 16, fontUI) <= right - left) {
        text(line, left, h - 30, 16, ink);
        return;
    }
    textIn(where, {left, h - 50, right - left, 16}, 16, ink);
    textIn(players, {left, h - 30, right - left, 16}, 16, ink);
}

static PanelInput panelInput() {
    return {S.units, S.touch != 0, keyDown(boost), padHint(boost), padHint(fire), padHint(bomb)};
}

void drawHUD(float t) {
    const float w = uiWidth(), h = uiHeight();
    const HudView v = hudView(P, D(), groundHeight(P.pos.x, P.pos.z));
    drawInstrumentPanel(panelRows(P, D(), v, panelInput()), P.throttle, P.afterburner);
    const Rectangle objective = drawObjectivePanel(w);
    drawMinimap(v.heading);
    drawAttitudeIndicator(v, w, h);
    if (D().guns > 0 && !P.crashed) drawReticle(v.forward);
    drawBombMarker();
    layoutSkipBegin();  // they follow things in the view and may pass behind anything
    drawPlayerTags();
    drawLandmarkLabels();
    layoutSkipEnd();
    if (!P.crashed) drawWarning(chooseWarning(warningInput(v, t)), t);
    drawToast(w, objective.y + objective.height);
    drawKillFeed(w, h);
    drawNetStatus(w, h);
    drawKeyHelp(w, h);
    if (!P.crashed) drawScreenEffects(w, h);
    if (showScores && netMode != 0) drawScoreboard(S.touch != 0 ? TOUCH_ROW_BOTTOM + HUD_GAP : HUD_GAP, h - HUD_GAP);
    drawModalMessage(w, h);
}
