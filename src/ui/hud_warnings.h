// The HUD's flashing warnings: the table of titles, the rule that picks the one to show and its
// drawing. The conditions themselves (stall, battery, obstacle distance) are the flight code's.
#pragma once

#include "raylib.h"

struct WarningDef {
    const char *title;
    const char *subtitle;  // empty for none
    Color color;
};

enum Warning {
    WARN_NONE = -1,
    WARN_STALL,
    WARN_BATTERY_EMPTY,
    WARN_BATTERY_LOW,
    WARN_PULL_UP,
    WARN_OBSTACLE,
    WARN_GEAR,
    WARN_LEAVING
};

inline constexpr WarningDef WARNINGS[7] = {
    {"СВАЛИВАНИЕ!", "опустите нос и дайте газ", {255, 59, 48, 255}},
    {"БАТАРЕЯ РАЗРЯЖЕНА", "дрон снижается — садитесь", {255, 59, 48, 255}},
    {"НИЗКИЙ ЗАРЯД", "", {255, 170, 40, 255}},
    {"НАБЕРИТЕ ВЫСОТУ!", "", {255, 59, 48, 255}},
    {"ПРЕПЯТСТВИЕ!", "", {255, 170, 40, 255}},
    {"ВЫПУСТИТЕ ШАССИ (G)", "", {255, 59, 48, 255}},
    {"Вы покидаете долину", "", {255, 213, 74, 255}},
};

// The state the warnings are chosen from.
struct WarningInput {
    bool stallWarn;
    bool drone;
    float battery;  // 0..1
    bool onGround;
    bool gearDown;
    float agl;       // height above ground, m
    float vspeed;    // m/s, + climbing
    float obstacle;  // distance to the nearest obstacle, m
    float speed;     // m/s
    float x, z;      // position, m
    float t;         // running time, s
};

//
// hud_warnings.cpp
//
// The first warning that applies, WARN_NONE when none does (the caller skips this after a crash).
Warning chooseWarning(const WarningInput &w);
// Whether a chosen warning is lit at running time t: it blinks 0.6 s on, 0.2 s off.
bool warningLit(float t);
void drawWarning(Warning w, float t);
