// The HUD's instrument panel (top left): which rows an aircraft shows, their texts and colours,
// and drawing them. The derived flight values come from ui/hud; the key names from flight/controls.
#pragma once

#include <string>
#include <vector>

#include "raylib.h"

struct AircraftDef;
struct PlayerState;
struct HudView;

// One row of the panel.
struct PanelRow {
    std::string label;
    std::string value;  // right-aligned in the mono font; for the throttle row the per-cent text
    std::string unit;   // may be empty
    Color color;        // of the value
    bool throttleBar;   // drawn as the throttle bar with its per-cent text
};

// What the panel shows besides the player and the aircraft row.
struct PanelInput {
    int units;             // 0 km/h, 1 knots, 2 m/s
    bool touch;            // touch controls on: hints instead of key names
    bool boostHeld;        // the boost action is held (drone sport mode)
    std::string boostKey;  // key names for the hints
    std::string fireKey;
    std::string bombKey;
};

inline constexpr float PANEL_X = 14, PANEL_Y = 14, PANEL_W = 270;
inline constexpr float PANEL_ROW_H = 25;  // px between rows

inline constexpr const char *DIRS[8] = {"С", "СВ", "В", "ЮВ", "Ю", "ЮЗ", "З", "СЗ"};

//
// hud_panel.cpp
//
std::string headingText(float headingDeg);                // "%03d" of the rounded heading, 360 reads "000"
const char *compassPoint(float headingDeg);               // the DIRS entry nearest the heading
std::string verticalSpeedText(float metresPerSecond);     // "%+.1f"
std::string speedText(float metresPerSecond, int units);  // rounded, in the given unit
std::vector<PanelRow> panelRows(const PlayerState &p, const AircraftDef &d, const HudView &v, const PanelInput &in);
float panelHeight(int rows);  // 20 px margin plus 25 px per row

void drawInstrumentPanel(const std::vector<PanelRow> &rows, float throttle, bool afterburner);
