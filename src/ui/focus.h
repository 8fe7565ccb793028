// Menu focus for the pad: the focusable widgets each frame draws, the one the D-pad or left stick
// has moved to, activation with A, back with B, and the pad's cursor on the on-screen keyboard.
// The widgets themselves are the toolkit's; the pad's readings are flight/pad's.
#pragma once

#include <vector>

#include "raylib.h"

inline constexpr int FOCUS_BUTTON = 0, FOCUS_FIELD = 1, FOCUS_SLIDER = 2;

struct FocusState {
    std::vector<Rectangle> seen;     // focusable widgets of the last frame, in drawing order, px
    std::vector<int> seenKind;       // FOCUS_BUTTON, FOCUS_FIELD or FOCUS_SLIDER per widget
    std::vector<Rectangle> drawing;  // this frame's, as the widgets register
    std::vector<int> drawingKind;
    int focused = -1;                // index into the widgets, -1 while no widget has the focus
    bool activate = false;           // A this frame: the focused widget acts
    int adjust = 0;                  // -1 / +1: left or right on a focused slider this frame
    bool back = false;               // B this frame, with no keyboard up
    bool osk = false;                // the on-screen keyboard was opened from the pad
    int oskKey = 0;                  // the pad's key on it
    int oskMoveX = 0, oskMoveY = 0;  // this frame's D-pad step on the keyboard
    bool oskPress = false;           // A on the keyboard this frame
    bool capture = false;            // a page waits for a pad control: set each frame it waits
};

//
// focus.cpp
//
extern FocusState focus;

void resetFocus();
// Once a frame before the UI draws: the pad's menu controls move the focus over last frame's widgets.
void updateMenuFocus();
// The toolkit registers each widget it draws; true when the pad activates this one. Draws the ring.
bool focusWidget(Rectangle r, int kind);
// -1 / +1 when the pad nudges this slider (registered like focusWidget), else 0.
int focusSlider(Rectangle r);
bool focusBackPressed();  // B in a menu this frame
// The widget nearest from `from` in direction (dx, dy) (screen axes), `from` when there is none.
int focusStep(const std::vector<Rectangle> &rects, int from, int dx, int dy);
