// The UI scale: how many window pixels one UI pixel takes, chosen from the setting, the window's
// size and the display's DPI; the window size and the pointer in UI pixels, and the 2D transform.
#pragma once

#include "raylib.h"

// Values of the "Масштаб интерфейса" setting: 0 automatic, else per cent.
inline constexpr int UI_SCALE_CHOICES[] = {0, 100, 125, 150, 175, 200};
inline constexpr int UI_SCALE_CHOICE_COUNT = 6;
// Every screen is laid out for at least this many UI pixels; a smaller window scales the UI down.
inline constexpr float UI_MIN_W = 900, UI_MIN_H = 600;

//
// ui_scale.cpp
//
extern float uiScale;  // window pixels per UI pixel, set by updateUiScale

// Automatic scale: 1 on an ordinary window, more on a large one (a 4K window: 2.4) or a high-DPI
// display (dpiScale = display DPI / 96), never so much that the UI has less than UI_MIN_W x UI_MIN_H.
float autoUiScale(float windowW, float windowH, float dpiScale);
// The scale for a setting (0 automatic, 100..200 per cent), limited in the same way.
float uiScaleFor(int setting, float windowW, float windowH, float dpiScale);
void updateUiScale();  // from S.uiscale, the window and the display; once a frame

float uiWidth();    // window width in UI pixels
float uiHeight();   // window height in UI pixels
Vector2 uiMouse();  // pointer in UI pixels
void beginUi();     // UI drawing from here on in UI pixels
void endUi();
// Scissor of a rectangle given in UI pixels (EndScissorMode ends it).
void beginUiScissor(Rectangle r);
