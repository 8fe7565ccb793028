// The test mode's "layout" scenario: every screen in turn, in one frame each, with the layout
// check's findings for each written to the log and a summary line at the end.
#pragma once

#include <string>

//
// test_layout.cpp
//
// After start-up: the touch modes to go through (--touch N alone, else off, sticks and tilt) and
// the screenshot prefix (--shot: each screen saved as PREFIX_MODE_SCREEN.png).
void setupLayoutScenario(int touch, const std::string &shotPrefix);
// Once a frame before the input gate: checks what the last frame drew, then shows the next screen.
// Quits after the last one with the line "layout: S screens, W widgets, overlaps=N clipped=N outside=N".
void runLayoutScript(bool &takeShot);
