// The instrument panel: rows per aircraft and their drawing.
#include "ui/hud_panel.h"

#include <cmath>
#include <cstdio>

#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "ui/hud.h"
#include "ui/layout_check.h"
#include "ui/toolkit.h"

// Turns the flight state into rows of text and colour and draws them as a panel. panelRows chooses
// the rows from the aircraft's traits, formats the values through the small text functions and
// settles the warning colours. drawInstrumentPanel then works from the finished rows, taking the
// raw throttle and afterburner besides for the bar. The panel's height follows from the number of
// rows, so the same rows must be used for measuring and drawing.
static constexpr Color WARN_RED{255, 90, 80, 255};
static constexpr Color HIGH_G{255, 107, 90, 255};
static constexpr Color BOOST_ON{255, 154, 58, 255};
static constexpr Color GEAR_UP{255, 204, 102, 255};

// fmt must hold exactly one conversion for a double; a text beyond 47 bytes is cut short.
static std::string format(const char *fmt, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The argument is a long, so fmt needs %ld rather than %d.
static std::string formatInt(const char *fmt, long v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// The remainder keeps the sign of its left side, so 360 is added and the remainder taken again:
// -10 gives -10, then 350, while 359.6 rounds to 360 and gives 0.
static long roundedHeading(float headingDeg) { return ((std::lround(headingDeg) % 360) + 360) % 360; }

std::string headingText(float headingDeg) { return formatInt("%03ld", roundedHeading(headingDeg)); }

// Each point covers 45 degrees centred on it: 340 / 45 rounds to 8 and wraps to entry 0, and -45
// gives -1, which becomes entry 7.
const char *compassPoint(float headingDeg) {
    long i = std::lround(headingDeg / 45) % 8;
    return DIRS[(i + 8) % 8];
}

std::string verticalSpeedText(float metresPerSecond) { return format("%+.1f", metresPerSecond); }

// units indexes UNIT_K without a check, so the caller must pass a valid unit.
std::string speedText(float metresPerSecond, int units) {
    return formatInt("%ld", std::lround(metresPerSecond * UNIT_K[units]));
}

float panelHeight(int rows) { return 20 + PANEL_ROW_H * (float)rows; }

static PanelRow row(const std::string &label, const std::string &value, const std::string &unit, Color color) {
    return {label, value, unit, color, false};
}

// The key hint appears once the throttle is above 0.95; below that the row asks for full throttle
// first.
static std::string afterburnerText(const PlayerState &p, const PanelInput &in) {
    if (p.afterburner) return "ВКЛЮЧЁН";
    if (p.throttle > 0.95f) return in.touch ? "готов" : in.boostKey;
    return "газ 100%";
}

std::vector<PanelRow> panelRows(const PlayerState &p, const AircraftDef &d, const HudView &v, const PanelInput &in) {
    std::vector<PanelRow> rows;
    rows.push_back(row("СКОРОСТЬ", speedText(v.speed, in.units), UNIT_LABEL[in.units], C_VALUE));
    rows.push_back(row("ВЫСОТА", formatInt("%ld", std::lround(p.pos.y)), "м", C_VALUE));
    // The cast cuts the fraction off, unlike the rounded altitude above: 9.9 m reads 9.
    rows.push_back(row("НАД ЗЕМЛЁЙ", formatInt("%ld", (long)v.agl), "м", C_VALUE));
    rows.push_back(row("ВЕРТ. СКОР.", verticalSpeedText(v.vspeed), "м/с", C_VALUE));
    rows.push_back(row("КУРС", headingText(v.heading), compassPoint(v.heading), C_VALUE));
    rows.push_back(row("ПЕРЕГРУЗКА", format("%.1f", p.gLoad), "G", std::fabs(p.gLoad) > 6 ? HIGH_G : C_VALUE));
    // Built with braces because row() leaves throttleBar false.
    rows.push_back({d.drone ? "МОТОРЫ" : "ТЯГА", formatInt("%ld%%", std::lround(p.throttle * 100)), "", C_VALUE, true});
    if (d.drone) {
        rows.push_back(row("РЕЖИМ", in.boostHeld ? "СПОРТ" : "ОБЫЧНЫЙ", "", in.boostHeld ? BOOST_ON : C_VALUE));
        // Rounding up keeps a nearly empty battery at 1 %, so 0 appears when nothing is left.
        rows.push_back(row("ЗАРЯД", formatInt("%ld", (long)std::ceil(100 * p.battery)), "%",
                           p.battery < 0.2f ? WARN_RED : C_VALUE));
    } else {
        rows.push_back(row("ШАССИ", p.gearDown ? "ВЫПУЩЕНО" : "УБРАНО", "", p.gearDown ? C_VALUE : GEAR_UP));
    }
    if (d.jet) rows.push_back(row("ФОРСАЖ", afterburnerText(p, in), "", p.afterburner ? BOOST_ON : C_DIM));
    if (d.guns > 0) rows.push_back(row("ОРУЖИЕ", p.firing ? "ОГОНЬ!" : in.touch ? "готово" : in.fireKey, "", C_VALUE));
    // The row depends on the capacity, not the count, so it stays, dimmed, after the last bomb is
    // gone.
    if (v.bombCap > 0) {
        char value[32];
        std::snprintf(value, sizeof value, "%d/%d", p.bombs, v.bombCap);
        rows.push_back(
            row(in.touch ? "БОМБЫ" : "БОМБЫ (" + in.bombKey + ")", value, "", p.bombs > 0 ? C_VALUE : C_DIM));
    }
    if (d.guns > 0)
        rows.push_back(row("ПРОЧНОСТЬ", formatInt("%ld", p.health), "%", p.health < 35 ? WARN_RED : C_VALUE));
    return rows;
}

static void drawThrottleBar(float y, const std::string &percent, float throttle, bool afterburner) {
    DrawRectangleRounded({126, y + 7, 90, 10}, 1, 6, {255, 255, 255, 30});
    // The full bar is 90 px, so a throttle of 0.5 fills 45; at 0.01 or less the fill would be
    // under one pixel.
    if (throttle > 0.01f) {
        Color end = afterburner ? Color{255, 140, 40, 255} : Color{255, 204, 0, 255};
        DrawRectangleGradientH(126, (int)(y + 7), (int)(throttle * 90), 10, {76, 217, 100, 255}, end);
    }
    text(percent, 226, y + 1, 16, C_VALUE, fontMono);
}

void drawInstrumentPanel(const std::vector<PanelRow> &rows, float throttle, bool afterburner) {
    panel({PANEL_X, PANEL_Y, PANEL_W, panelHeight((int)rows.size())}, 0.62f);
    // The gauge and the texts on it share a group, otherwise layoutProblems would report each text
    // as overlapping the panel.
    layoutEnterGroup();
    layoutNote(LAYOUT_GAUGE, {PANEL_X, PANEL_Y, PANEL_W, panelHeight((int)rows.size())}, "приборы");
    float y = 24;
    for (const PanelRow &r : rows) {
        text(r.label, 26, y + 4, 14, C_LABEL);
        if (r.throttleBar) {
            drawThrottleBar(y, r.value, throttle, afterburner);
        } else {
            // Values end at x 226, which leaves 8 px before the unit column.
            text(r.value, 226 - textWidth(r.value, 21, fontMono), y, 21, r.color, fontMono);
            if (!r.unit.empty()) text(r.unit, 234, y + 4, 14, C_DIM);
        }
        y += PANEL_ROW_H;
    }
    layoutLeaveGroup();
}
