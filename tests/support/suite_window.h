// The window of a UI test suite: a hidden one of its own, or another suite's window borrowed at
// the size the suite needs and given back at its old size.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>

#include "raylib.h"

namespace testsupport {

struct SuiteWindow {
    bool own = false;
    int oldW = 0, oldH = 0;

    void open(int width, int height, const char *title) {
        own = !IsWindowReady();
        if (own) {
            if (std::getenv("DISPLAY") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
            SetTraceLogLevel(LOG_WARNING);
            // Hidden, so the shared display's pointer never sends it motion of its own between
            // the events the tests push.
            SetConfigFlags(FLAG_WINDOW_HIDDEN);
            InitWindow(width, height, title);
        } else {
            oldW = GetScreenWidth();
            oldH = GetScreenHeight();
            SetWindowSize(width, height);
        }
    }
    void close() {
        if (own) CloseWindow();
        else SetWindowSize(oldW, oldH);
    }
};

}  // namespace testsupport
