// The main menu and hangar.
// It reads the game's globals and draws with the UI toolkit (ui/toolkit).
#pragma once

//
// menu.cpp
//
void drawMenu();
