// Input for tests, pushed as SDL events into the game's window: the platform layer tracks
// mouse, keys and text from events, so these reach the UI exactly as real input does.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>

#include "internal.h"

namespace testsupport {

inline Uint32 windowId() { return SDL_GetWindowID(plat::window); }

inline void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// The left button at (x, y), after a motion there.
inline void pushButton(bool down, int x, int y) {
    pushMotion(x, y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

inline void pushText(const char *utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

inline void pushKey(bool down, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

// A key pressed and released.
inline void tapKey(SDL_Keycode sym, SDL_Scancode code) {
    pushKey(true, sym, code);
    pushKey(false, sym, code);
}

}  // namespace testsupport
