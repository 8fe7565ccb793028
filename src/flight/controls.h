// The 19 game actions with their default keys, the key names, the held/pressed/axis queries and
// the mouse-emulated touch points (sticks, buttons, camera drag). The button list and drawing are the touch UI's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "raylib.h"
#include "ui/touch.h"

enum Action {
    pitchdown,
    pitchup,
    rollleft,
    rollright,
    yawleft,
    yawright,
    thrup,
    thrdown,
    boost,
    fire,
    bomb,
    brake,
    gear,
    camera,
    restart,
    scores,
    help,
    mute,
    coords
};
inline constexpr int ACTION_COUNT = 19;

struct ActionDef {
    const char *id;     // name in settings.ini: "key_" + id
    const char *label;  // settings screen text
    int defaultKey[2];  // raylib key codes, 0 = none
};

inline constexpr ActionDef ACTIONS[ACTION_COUNT] = {
    {"pitchdown", "Нос вниз (дрон — вперёд)", {KEY_W, KEY_UP}},
    {"pitchup", "Нос вверх (дрон — назад)", {KEY_S, KEY_DOWN}},
    {"rollleft", "Крен влево (дрон — влево)", {KEY_A, KEY_LEFT}},
    {"rollright", "Крен вправо (дрон — вправо)", {KEY_D, KEY_RIGHT}},
    {"yawleft", "Руль влево", {KEY_Q, 0}},
    {"yawright", "Руль вправо", {KEY_E, 0}},
    {"thrup", "Газ + (дрон — вверх)", {KEY_R, 0}},
    {"thrdown", "Газ – (дрон — вниз)", {KEY_F, 0}},
    {"boost", "Форсаж / спорт-режим", {KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT}},
    {"fire", "Огонь", {KEY_SPACE, 0}},
    {"bomb", "Сбросить бомбу", {KEY_X, 0}},
    {"brake", "Тормоз", {KEY_B, 0}},
    {"gear", "Шасси", {KEY_G, 0}},
    {"camera", "Сменить камеру", {KEY_C, 0}},
    {"restart", "Снова в полёт", {KEY_ENTER, KEY_KP_ENTER}},
    {"scores", "Таблица игроков", {KEY_TAB, 0}},
    {"help", "Подсказка на экране", {KEY_H, 0}},
    {"mute", "Звук вкл/выкл", {KEY_M, 0}},
    {"coords", "Показать координаты", {KEY_K, 0}},
};

// A virtual stick, screen pixels.
struct Stick {
    int id = -1;        // touch holding it, -1 when free
    Vector2 home{};     // drawn here while free
    Vector2 center{};   // where the holding touch began
    Vector2 current{};  // where the holding touch is now
};

// One touch point this frame, screen pixels.
struct TouchPoint {
    int id;
    Vector2 pos;
};

// Owners in touchOwner besides the action values 0..18 and the pause button 19.
inline constexpr int OWNER_STICK_L = -2, OWNER_STICK_R = -3, OWNER_CAMERA = -4, OWNER_NONE = -5;

//
// controls.cpp
//
// Per-frame input, cleared by clearTouchInput at the start of every frame.
extern bool touchHeld[ACTION_COUNT];
extern bool touchPress[ACTION_COUNT];
extern float touchAxis[ACTION_COUNT];  // 0..1 analogue stick contribution
// Simulated held keys of the test mode, keyed by an action's default key code.
extern std::map<int, bool> autoKeys;
extern Stick stickL, stickR;
extern std::map<int, int> touchOwner;  // touch id -> owner
extern int camTouchId;                 // touch dragging the camera, -1 when none
extern Vector2 camTouchLast;           // its last position
extern bool tiltHave;                  // a tilt sensor delivered data this frame (never on desktop)
extern int bindWait;                   // binding slot waiting for a key (2 action + column), -1 none

bool keyDown(Action a);
bool keyPressed(Action a);
float axisVal(Action plus, Action minus);
std::string keyName(int code);
std::string key1(Action a);          // key hint for messages and help
Vector2 stickValue(const Stick &s);  // deflection with dead zone, magnitude 0..1

void clearTouchInput();  // touchHeld, touchPress, touchAxis to zero
// Turns this frame's touch points into button presses, stick values and camera drag on a
// width x height screen showing `buttons`.
void assignTouches(const std::vector<TouchPoint> &points, const std::vector<TouchBtn> &buttons, int width, int height);
void updateTouchInput();  // the mouse as the single touch point, touchButtons() on screen
void dropTouchInput();    // frees every touch, both sticks and the camera drag
