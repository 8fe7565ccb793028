// The flight HUD: the layer over the 3D view during a flight, drawn in a fixed order from the
// game's globals. It only reads game state; timers such as the toast's are run down by the driver.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "raylib.h"

struct AircraftDef;
struct PlayerState;

// Values the HUD derives from the player once per frame.
struct HudView {
    float speed;        // |velocity|, m/s
    Vector3 forward;    // unit nose direction
    float heading;      // degrees 0..360, clockwise from north (-z)
    float agl;          // height above the ground under the aircraft, m, never below 0
    float vspeed;       // vertical speed, m/s (+ climbing)
    float pitch, roll;  // degrees: + nose up, + right wing up
    int bombCap;        // bombs a fresh aircraft of this type carries
};

//
// hud.cpp
//
// groundY is the ground height under the aircraft (floored at -1000 here).
HudView hudView(const PlayerState &p, const AircraftDef &d, float groundY);
// Width of s drawn with the toolkit's text spacing, px.
float textWidth(const std::string &s, float size, Font font);
// Distance to a target: "%.1f км" above 1000 m, else "%.0f м".
std::string distanceText(float metres);
// The two lines of the objective panel; the second is empty when nothing is left to do.
std::pair<std::string, std::string> objectiveLines(const PlayerState &p, const AircraftDef &d, bool network);
// The four lines of the key help box for the drone or an aeroplane, with the bound keys.
std::array<std::string, 4> helpLines(bool drone);
// The status line of a network game: mode 1 host (its own addresses ips, up to three shown),
// mode 2 client (host is the server's address without port); players counts this machine too.
// Its two parts are where the game runs and the players with the table's key.
std::string netWhereText(int mode, const std::vector<std::string> &ips, const std::string &host);
std::string netPlayersText(int players, const std::string &scoresKey);
std::string netStatusText(int mode, const std::vector<std::string> &ips, const std::string &host, int players,
                          const std::string &scoresKey);

// The whole HUD for one frame at running time t (seconds, used for blinking).
void drawHUD(float t);
void drawToast(float width, float top);  // the short message line 14 px under `top`, also over the menus
