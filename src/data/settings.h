// The player's settings record S, settings.ini (its format, reading and atomic saving), and the
// small key=value reader and name-field copy other modules reuse. What the settings mean is theirs.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "flight/controls.h"
#include "flight/pad.h"

inline constexpr int NAME_BYTES = 30;    // pilot name, bytes of UTF-8
inline constexpr int LASTIP_BYTES = 60;  // last typed server address, bytes
inline constexpr int PLANEFILE_BYTES = 255;

struct Settings {
    int plane = 0;      // built-in aircraft 0..3
    int quality = 2;    // graphics quality 0..2
    int tod = 1;        // time of day 0..3
    int weather = 0;    // 0..2
    int fov = 70;       // vertical field of view, degrees 55..95
    float sens = 1.0f;  // look / control sensitivity 0.4..2.0
    bool autolevel = true;
    bool autotrim = true;
    bool invert = false;
    bool shake = true;
    bool help = true;
    bool fullscreen = false;
    bool shadows = true;
    bool bloom = true;
    bool post = true;
    int touch = 0;    // 0 off, 1 two sticks, 2 tilt
    int volume = 70;  // per cent 0..100
    int units = 0;    // 0 km/h, 1 knots, 2 m/s
    int uiscale = 0;  // UI scale, per cent 100..200; 0 automatic
    char name[NAME_BYTES + 1] = "Пилот";
    char lastip[LASTIP_BYTES + 1] = {};
    char planefile[PLANEFILE_BYTES + 1] = {};  // user aircraft file name, empty for built-in
    int keys[ACTION_COUNT][2] = {};            // bound key codes per action, 0 = unbound
    PadBind pad[ACTION_COUNT] = {};            // a standard controller's control per action
    PadBind joy[ACTION_COUNT] = {};            // a plain joystick's control per action
    float padDeadzone = 0.15f;                 // 0..0.9 of an axis' travel, radial on sticks
    bool padInvert = false;                    // pad pitch inverted (on top of `invert`)
    float renderScale = 1.0f;  // share of the window's width and height the 3-D scene is drawn at, 0.5..1.0
};

inline constexpr const char *QUALITY_LABEL[3] = {"Низкое", "Среднее", "Высокое"};
inline constexpr const char *WEATHER_LABEL[3] = {"Ясно", "Облачно", "Пасмурно"};
inline constexpr const char *UNIT_LABEL[3] = {"км/ч", "уз", "м/с"};
inline constexpr float UNIT_K[3] = {3.6f, 1.944f, 1.0f};  // m/s to each unit

//
// settings.cpp
//
extern Settings S;

// The file is "settings.ini" in the working directory; tests pass a path of their own.
// Over the current values; false when there is no such file (the game's first start).
bool loadSettings(const std::string &path = "settings.ini");
void saveSettings(const std::string &path = "settings.ini");  // atomic rewrite; nothing in test mode
// Sets S.planefile to file; a name longer than the field is refused (the field is emptied), never cut.
bool storePlaneFile(std::string_view file);
// key=value pairs of a text file, ';' comments, trimmed; empty when the file is missing. A value in
// double quotes is taken as it stands between them, ';' included. A UTF-8 byte-order mark at the
// start is skipped, as by loadSettings.
std::map<std::string, std::string> readIni(const std::string &path);
// Zero-fills the n-byte field dst and copies at most n - 1 bytes of src, never half a UTF-8 character.
void copyName(char *dst, std::string_view src, size_t n);
