// The program driver: start-up, the frame loop with its fixed order of work and the screens;
// flight itself is app/flight_driver. Everything it calls is owned by the module that declares it.
#pragma once

#include <string>

#include "app/flight_driver.h"
#include "raylib.h"

//
// main.cpp
//
extern int screen;          // 0 main menu and hangar, 1 join, 2 connecting, 3 flight
extern bool settingsOpen;   // settings screen drawn over everything
extern bool keysOpen;       // key-binding page of the settings screen open
extern bool quitRequested;  // leave the loop after this frame
extern bool uiBlocked;      // game actions ignored this frame
extern bool avatarsDirty;   // hangar pictures must be rebuilt before drawing
extern float hitMarker;     // s left of the hit marker
extern float damageFlash;   // s left of the damage flash
extern float shakeT;        // camera shake amount, decays 1.5/s
extern float propAngle;     // propeller / rotor angle, rad
extern Font fontUI, fontBold, fontMono;

// The frame shown while the world is built, in window pixels, its text `scale` times its UI size.
void drawLoadingFrame(int width, int height, float scale, Font title, Font line);
int runGame(int argc, char **argv);
