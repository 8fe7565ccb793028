// The X11 window id behind the current GL window, for xdotool. Kept apart from raylib.h, whose
// Font clashes with X11's.
#include <SDL.h>
#include <SDL_syswm.h>

unsigned long currentXWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window *window = SDL_GL_GetCurrentWindow();
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return (unsigned long)info.info.x11.window;
}
