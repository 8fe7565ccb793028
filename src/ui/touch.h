// The on-screen touch buttons of the flight screen. Drawing the touch controls and the
// on-screen keyboard is this module's too; turning touches into actions is the controls'.
#pragma once

#include <vector>

#include "raylib.h"

struct TouchBtn {
    int action;         // Action value 0..18, 19 pause, 20 the tilt "0°" button
    Vector2 pos;        // centre, screen pixels
    float radius;       // pixels
    const char *label;  // static text
};

//
// touch.cpp
//
std::vector<TouchBtn> touchButtons();   // the buttons shown this frame, in drawing order
void drawTouch();   // the touch controls over the flight
void drawOsk();     // the on-screen keyboard while a text field has focus
