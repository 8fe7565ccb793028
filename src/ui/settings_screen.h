// The settings screen with its key-binding page.
// It reads the game's globals and draws with the UI toolkit (ui/toolkit).
#pragma once

//
// settings_screen.cpp
//
void drawSettings();
