// The on-screen touch buttons of the flight screen and the drawing of the touch controls (sticks,
// buttons, tilt indicator). Turning touches into actions is the controls'; the keyboard is osk's.
#pragma once

#include <vector>

#include "raylib.h"
#include "ui/osk.h"  // drawOsk, drawn by the driver on the menu screens

struct Stick;

struct TouchBtn {
    int action;         // Action value 0..18, 19 pause, 20 the tilt "0°" button
    Vector2 pos;        // centre, screen pixels
    float radius;       // pixels
    const char *label;  // static text
};

inline constexpr int BTN_PAUSE = 19, BTN_TILT_ZERO = 20;

// What the button list depends on, gathered from the player, the aircraft and the session.
struct TouchView {
    int mode = 1;         // S.touch: 1 two sticks, 2 tilt
    bool builtIn = true;  // a built-in aircraft (type 0..3)
    bool drone = false;
    bool jet = false;
    int guns = 0;     // number of guns
    int bombCap = 0;  // bombs a fresh aircraft of this type carries
    bool onGround = false;
    bool crashed = false;  // crashed, or a modal message is shown
    bool network = false;  // a network game is running
};

// Where a stick is drawn this frame, screen pixels.
struct StickLook {
    Vector2 c;     // the ring's centre
    Vector2 knob;  // the knob's centre, at most STICK_RADIUS from c
    bool held;
};

inline constexpr float STICK_RADIUS = 78, KNOB_RADIUS = 30;

//
// touch.cpp
//
TouchView currentTouchView();  // from P, D(), S.touch, netMode and msgTitle
std::vector<TouchBtn> layoutTouchButtons(const TouchView &v, int width, int height);
std::vector<TouchBtn> touchButtons();  // the buttons shown this frame, in drawing order
bool touchButtonHeld(int action);      // some touch owns the button
StickLook stickLook(const Stick &s);
Vector2 tiltIndicatorCentre(int guns, bool boost, int width, int height);
float touchTopRowLeft();  // left edge of the top row's first button this frame
void drawTouch();         // the touch controls over the flight
