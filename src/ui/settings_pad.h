// The settings screen's "Геймпад" page: each action's pad control, rebinding by pressing or moving
// it (a control is taken from any other action that held it), the dead zone and pad pitch inversion.
// It edits the bindings of the connected kind of device (controller or plain joystick) in S.
#pragma once

#include <string>

#include "flight/pad.h"
#include "raylib.h"

// Where the page goes on a window; pixels.
struct PadPageLayout {
    Rectangle panel;
    int columns;        // 1, or 2 on a low window
    int rowsPerColumn;  // action rows, then the dead zone and the inversion rows
    float columnWidth;
    float pitch;      // row pitch
    float buttonW;    // width of a row's button
    float labelSize;  // row label text size
};

inline constexpr int PAD_PAGE_ROWS = ACTION_COUNT + 2;

//
// settings_pad.cpp
//
extern bool padPageOpen;     // the page is up (over the key page, which stays open beneath)
extern int padWait;          // action waiting for a pad control, -1 none
extern std::string padNote;  // last note of the page; empty for none

PadPageLayout padPageLayout(float width, float height);
Rectangle padRowRect(const PadPageLayout &l, int row);  // the button of row 0..PAD_PAGE_ROWS-1
PadBind *padTable();  // the bindings the page edits: S.joy with a plain joystick in use, else S.pad
// The control captured while padWait waits goes to that action, taken from any other that held it.
// True when S changed and must be saved.
bool takeWaitingPad(PadBind b);
void resetPadBindings();  // both tables back to their defaults, with a note
void openPadPage();
void drawPadPage(float width, float height);
