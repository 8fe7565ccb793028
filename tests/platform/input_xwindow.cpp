// The X11 window id behind the current GL window, for xdotool, and a key bound on its server.
// Kept apart from raylib.h, whose Font clashes with X11's.
#include <SDL.h>
#include <SDL_syswm.h>

namespace {

bool currentX11(SDL_SysWMinfo &info) {
    SDL_VERSION(&info.version);
    SDL_Window *window = SDL_GL_GetCurrentWindow();
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

unsigned long currentXWindow() {
    SDL_SysWMinfo info;
    if (!currentX11(info)) return 0;
    return (unsigned long)info.info.x11.window;
}

// Binds keysym to the highest keycode no key uses, for good. xdotool types a character missing
// from the keymap by binding a keycode for a moment only; a window that reads the key event once
// the binding is undone (a loaded machine) finds no character in it.
bool bindSpareKey(unsigned long keysym) {
    SDL_SysWMinfo info;
    if (!currentX11(info)) return false;
    Display *d = info.info.x11.display;
    int lo = 0, hi = 0, perCode = 0;
    XDisplayKeycodes(d, &lo, &hi);
    KeySym *map = XGetKeyboardMapping(d, (KeyCode)lo, hi - lo + 1, &perCode);
    if (!map) return false;
    int spare = 0;
    for (int code = hi; code >= lo && spare == 0; code--) {
        bool empty = true;
        for (int k = 0; k < perCode; k++) empty = empty && map[(code - lo) * perCode + k] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    if (spare == 0) return false;
    KeySym sym = keysym;
    XChangeKeyboardMapping(d, spare, 1, &sym, 1);
    XSync(d, False);
    return true;
}
