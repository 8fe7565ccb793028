// The flight HUD: instruments, minimap, attitude indicator, reticle, warnings, messages.
// It reads the game's globals and draws with the UI toolkit (ui/toolkit).
#pragma once

//
// hud.cpp
//
void drawHUD(float t);
