// The on-screen keyboard for text fields.
// It reads the game's globals and draws with the UI toolkit (ui/toolkit).
#pragma once

//
// osk.cpp
//
void drawOsk();
