// Keyboard, mouse, text and emulated touch input, tracked from SDL events between two polls
// (EndDrawing): "pressed" and "released" are the edges seen in the last poll.
#include <SDL.h>

#include "raylib.h"

#include <cmath>
#include <cstring>

#include "internal.h"

namespace {

// raylib key codes index the Keyboard arrays directly, so this bound must stay above the largest
// code in KEY_MAP (KEY_KB_MENU, 348).
constexpr int MAX_KEYS = 512;
constexpr int MAX_MOUSE_BUTTONS = 8;
// Capacity of the key queue and of the character queue between two polls. Once one is full, later
// entries are dropped and the earlier ones kept.
constexpr int MAX_QUEUE = 16;

// Indexed by raylib key code, not by scancode. The down array carries over from poll to poll and
// changes only on key events, while the other arrays and both queue counts start afresh at each
// poll.
struct Keyboard {
    bool down[MAX_KEYS] = {};
    bool pressed[MAX_KEYS] = {};
    bool released[MAX_KEYS] = {};
    bool repeated[MAX_KEYS] = {};
    int keyQueue[MAX_QUEUE] = {};
    int keyCount = 0;
    int charQueue[MAX_QUEUE] = {};
    int charCount = 0;
};

struct Mouse {
    bool down[MAX_MOUSE_BUTTONS] = {};
    bool pressed[MAX_MOUSE_BUTTONS] = {};
    bool released[MAX_MOUSE_BUTTONS] = {};
    Vector2 position = {0, 0};
    // Position at the start of the last poll, which GetMouseDelta subtracts from the current one.
    Vector2 previous = {0, 0};
    Vector2 wheel = {0, 0};
};

Keyboard K;
Mouse M;

struct KeyMapping {
    SDL_Scancode scancode;
    int key;
};

// raylib's key codes name US-layout physical keys, as SDL scancodes do.
const KeyMapping KEY_MAP[] = {
    {SDL_SCANCODE_A, KEY_A}, {SDL_SCANCODE_B, KEY_B}, {SDL_SCANCODE_C, KEY_C}, {SDL_SCANCODE_D, KEY_D},
    {SDL_SCANCODE_E, KEY_E}, {SDL_SCANCODE_F, KEY_F}, {SDL_SCANCODE_G, KEY_G}, {SDL_SCANCODE_H, KEY_H},
    {SDL_SCANCODE_I, KEY_I}, {SDL_SCANCODE_J, KEY_J}, {SDL_SCANCODE_K, KEY_K}, {SDL_SCANCODE_L, KEY_L},
    {SDL_SCANCODE_M, KEY_M}, {SDL_SCANCODE_N, KEY_N}, {SDL_SCANCODE_O, KEY_O}, {SDL_SCANCODE_P, KEY_P},
    {SDL_SCANCODE_Q, KEY_Q}, {SDL_SCANCODE_R, KEY_R}, {SDL_SCANCODE_S, KEY_S}, {SDL_SCANCODE_T, KEY_T},
    {SDL_SCANCODE_U, KEY_U}, {SDL_SCANCODE_V, KEY_V}, {SDL_SCANCODE_W, KEY_W}, {SDL_SCANCODE_X, KEY_X},
    {SDL_SCANCODE_Y, KEY_Y}, {SDL_SCANCODE_Z, KEY_Z},
    {SDL_SCANCODE_1, KEY_ONE}, {SDL_SCANCODE_2, KEY_TWO}, {SDL_SCANCODE_3, KEY_THREE}, {SDL_SCANCODE_4, KEY_FOUR},
    {SDL_SCANCODE_5, KEY_FIVE}, {SDL_SCANCODE_6, KEY_SIX}, {SDL_SCANCODE_7, KEY_SEVEN}, {SDL_SCANCODE_8, KEY_EIGHT},
    {SDL_SCANCODE_9, KEY_NINE}, {SDL_SCANCODE_0, KEY_ZERO},
    {SDL_SCANCODE_RETURN, KEY_ENTER}, {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}, {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB}, {SDL_SCANCODE_SPACE, KEY_SPACE}, {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_EQUALS, KEY_EQUAL}, {SDL_SCANCODE_LEFTBRACKET, KEY_LEFT_BRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET}, {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, KEY_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, KEY_GRAVE}, {SDL_SCANCODE_COMMA, KEY_COMMA}, {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH}, {SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
    {SDL_SCANCODE_F1, KEY_F1}, {SDL_SCANCODE_F2, KEY_F2}, {SDL_SCANCODE_F3, KEY_F3}, {SDL_SCANCODE_F4, KEY_F4},
    {SDL_SCANCODE_F5, KEY_F5}, {SDL_SCANCODE_F6, KEY_F6}, {SDL_SCANCODE_F7, KEY_F7}, {SDL_SCANCODE_F8, KEY_F8},
    {SDL_SCANCODE_F9, KEY_F9}, {SDL_SCANCODE_F10, KEY_F10}, {SDL_SCANCODE_F11, KEY_F11}, {SDL_SCANCODE_F12, KEY_F12},
    {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCREEN}, {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLL_LOCK},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE}, {SDL_SCANCODE_INSERT, KEY_INSERT}, {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_PAGEUP, KEY_PAGE_UP}, {SDL_SCANCODE_DELETE, KEY_DELETE}, {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN}, {SDL_SCANCODE_RIGHT, KEY_RIGHT}, {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_DOWN, KEY_DOWN}, {SDL_SCANCODE_UP, KEY_UP}, {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUM_LOCK},
    {SDL_SCANCODE_KP_DIVIDE, KEY_KP_DIVIDE}, {SDL_SCANCODE_KP_MULTIPLY, KEY_KP_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, KEY_KP_SUBTRACT}, {SDL_SCANCODE_KP_PLUS, KEY_KP_ADD},
    {SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER}, {SDL_SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
    {SDL_SCANCODE_KP_EQUALS, KEY_KP_EQUAL},
    {SDL_SCANCODE_KP_0, KEY_KP_0}, {SDL_SCANCODE_KP_1, KEY_KP_1}, {SDL_SCANCODE_KP_2, KEY_KP_2},
    {SDL_SCANCODE_KP_3, KEY_KP_3}, {SDL_SCANCODE_KP_4, KEY_KP_4}, {SDL_SCANCODE_KP_5, KEY_KP_5},
    {SDL_SCANCODE_KP_6, KEY_KP_6}, {SDL_SCANCODE_KP_7, KEY_KP_7}, {SDL_SCANCODE_KP_8, KEY_KP_8},
    {SDL_SCANCODE_KP_9, KEY_KP_9},
    {SDL_SCANCODE_LSHIFT, KEY_LEFT_SHIFT}, {SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL}, {SDL_SCANCODE_LALT, KEY_LEFT_ALT},
    {SDL_SCANCODE_LGUI, KEY_LEFT_SUPER}, {SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
    {SDL_SCANCODE_RCTRL, KEY_RIGHT_CONTROL}, {SDL_SCANCODE_RALT, KEY_RIGHT_ALT}, {SDL_SCANCODE_RGUI, KEY_RIGHT_SUPER},
    {SDL_SCANCODE_APPLICATION, KEY_KB_MENU},
};

// Linear search of KEY_MAP. A scancode without an entry gives KEY_NULL, which validKey rejects, so
// onKey ignores that key.
int keyFromScancode(SDL_Scancode scancode) {
    for (const KeyMapping &m : KEY_MAP)
        if (m.scancode == scancode) return m.key;
    return KEY_NULL;
}

// Code 0 is excluded because it is KEY_NULL, and GetKeyPressed returns 0 for an empty queue.
bool validKey(int key) { return key > 0 && key < MAX_KEYS; }
bool validButton(int button) { return button >= 0 && button < MAX_MOUSE_BUTTONS; }

// The two numberings differ in order as well as in offset: SDL counts left 1, middle 2, right 3,
// raylib left 0, right 1, middle 2. Subtracting one would swap middle and right. The -1 for other
// buttons fails validButton.
int buttonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MOUSE_BUTTON_LEFT;
        case SDL_BUTTON_RIGHT: return MOUSE_BUTTON_RIGHT;
        case SDL_BUTTON_MIDDLE: return MOUSE_BUTTON_MIDDLE;
        case SDL_BUTTON_X1: return MOUSE_BUTTON_SIDE;
        case SDL_BUTTON_X2: return MOUSE_BUTTON_EXTRA;
        default: return -1;
    }
}

// A key that goes down and up within one poll ends with both pressed and released set and down
// false, so a quick tap is still seen by IsKeyPressed though IsKeyDown misses it.
void onKey(const SDL_KeyboardEvent &e) {
    const int key = keyFromScancode(e.keysym.scancode);
    if (!validKey(key)) return;
    if (e.type == SDL_KEYUP) {
        K.down[key] = false;
        K.released[key] = true;
        return;
    }
    // SDL reports auto-repeat as further key-down events. Returning here keeps a held key from
    // counting as a new press, entering the queue again or triggering the exit key.
    if (e.repeat) {
        K.repeated[key] = true;
        return;
    }
    K.down[key] = true;
    K.pressed[key] = true;
    if (K.keyCount < MAX_QUEUE) K.keyQueue[K.keyCount++] = key;
    // An exitKey of 0 disables this, since key is at least 1 here.
    if (key == plat::exitKey) plat::closeRequested = true;
}

// Decodes UTF-8 text into code points for GetCharPressed; malformed bytes are skipped.
void onText(const char *text) {
    // Plain char may be signed, and then bytes from 0x80 up would be negative and pass the ASCII
    // test below.
    const unsigned char *s = (const unsigned char *)text;
    while (*s) {
        int cp = 0, extra = 0;
        // The lead byte's high bits give the number of continuation bytes, and its low bits start
        // the code point. For C3 A9, 0xC3 & 0x1F is 3 with one byte to follow; 3 << 6 is 192, and
        // 0xA9 & 0x3F adds 41, giving 233 (é).
        if (*s < 0x80) { cp = *s; extra = 0; }
        else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1F; extra = 1; }
        else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0F; extra = 2; }
        else if ((*s & 0xF8) == 0xF0) { cp = *s & 0x07; extra = 3; }
        else { s++; continue; }
        s++;
        bool ok = true;
        for (int i = 0; i < extra; i++, s++) {
            // The break leaves s on the offending byte, so the outer loop examines it again as a
            // possible lead byte. The terminating zero also fails this test, so a sequence cut
            // short cannot run past the end of the string.
            if ((*s & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (ok && K.charCount < MAX_QUEUE) K.charQueue[K.charCount++] = cp;
    }
}

void onMouseButton(const SDL_MouseButtonEvent &e) {
    const int button = buttonFromSdl(e.button);
    // Taken before the button check, so even a button with no raylib equivalent updates the
    // position.
    M.position = {(float)e.x, (float)e.y};
    if (!validButton(button)) return;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        M.down[button] = true;
        M.pressed[button] = true;
    } else {
        M.down[button] = false;
        M.released[button] = true;
    }
}

// Adds up all wheel events of one poll, so two steps of 0.5 read as 1.0. A flipped direction means
// SDL reports the values reversed, and the factor -1 turns them back.
void onWheel(const SDL_MouseWheelEvent &e) {
    const float flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    M.wheel.x += e.preciseX * flip;
    M.wheel.y += e.preciseY * flip;
}

void onWindowEvent(const SDL_WindowEvent &e) {
    if (e.event == SDL_WINDOWEVENT_CLOSE) plat::closeRequested = true;
    else if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) plat::onWindowSize(e.data1, e.data2);
}

// Must run before the event queue is drained, or it would erase the edges just recorded. The down
// arrays are left alone, since a held key sends no new press. Copying position to previous makes
// the next delta cover only the coming poll's movement.
void clearEdges() {
    std::memset(K.pressed, 0, sizeof K.pressed);
    std::memset(K.released, 0, sizeof K.released);
    std::memset(K.repeated, 0, sizeof K.repeated);
    std::memset(M.pressed, 0, sizeof M.pressed);
    std::memset(M.released, 0, sizeof M.released);
    K.keyCount = K.charCount = 0;
    M.wheel = {0, 0};
    M.previous = M.position;
    plat::windowResized = false;
}

// Removes the oldest entry by shifting the rest down: 65, 66, 67 returns 65 and leaves 66, 67 with
// count 2. An empty queue gives 0, so callers can loop until they get 0.
int popFront(int *queue, int &count) {
    if (count == 0) return 0;
    const int value = queue[0];
    std::memmove(queue, queue + 1, (count - 1) * sizeof(int));
    count--;
    return value;
}

}  // namespace

void plat::initInput() {
    K = Keyboard{};
    M = Mouse{};
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // Starting both from the real pointer position keeps the first delta from being a jump from
    // (0, 0).
    M.position = M.previous = {(float)x, (float)y};
    // SDL sends SDL_TEXTINPUT events, the only source for GetCharPressed, just while text input is
    // active.
    SDL_StartTextInput();
}

// One poll in a fixed order: the old edges are cleared, SDL's queue is drained into K, M and the
// plat flags, and the gamepads are read last, after device events have been passed on. The query
// functions below then give the same answers until the next poll, except for the two queues, which
// reading empties, and SetMousePosition.
void plat::pollInputEvents() {
    clearEdges();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: plat::closeRequested = true; break;
            case SDL_WINDOWEVENT: onWindowEvent(e.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: onKey(e.key); break;
            case SDL_TEXTINPUT: onText(e.text.text); break;
            case SDL_MOUSEMOTION: M.position = {(float)e.motion.x, (float)e.motion.y}; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: onMouseButton(e.button); break;
            case SDL_MOUSEWHEEL: onWheel(e.wheel); break;
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED:
            case SDL_CONTROLLERDEVICEADDED: plat::onGamepadEvent(e); break;
            default: break;
        }
    }
    plat::updateGamepads();
}

// validKey comes first in these queries so that an out-of-range code returns false instead of
// indexing outside the array.
bool IsKeyPressed(int key) { return validKey(key) && K.pressed[key]; }
bool IsKeyPressedRepeat(int key) { return validKey(key) && K.repeated[key]; }
bool IsKeyDown(int key) { return validKey(key) && K.down[key]; }
bool IsKeyReleased(int key) { return validKey(key) && K.released[key]; }
// As the negation of IsKeyDown, this is true for an invalid key code too.
bool IsKeyUp(int key) { return !IsKeyDown(key); }
// Keys come in press order, one per call. What is left unread is discarded at the next poll.
int GetKeyPressed(void) { return popFront(K.keyQueue, K.keyCount); }
int GetCharPressed(void) { return popFront(K.charQueue, K.charCount); }

bool IsMouseButtonPressed(int button) { return validButton(button) && M.pressed[button]; }
bool IsMouseButtonDown(int button) { return validButton(button) && M.down[button]; }
bool IsMouseButtonReleased(int button) { return validButton(button) && M.released[button]; }
bool IsMouseButtonUp(int button) { return !IsMouseButtonDown(button); }
int GetMouseX(void) { return (int)M.position.x; }
int GetMouseY(void) { return (int)M.position.y; }
Vector2 GetMousePosition(void) { return M.position; }
Vector2 GetMouseDelta(void) { return {M.position.x - M.previous.x, M.position.y - M.previous.y}; }

void SetMousePosition(int x, int y) {
    // Setting previous as well makes the jump count as no movement in GetMouseDelta.
    M.position = M.previous = {(float)x, (float)y};
    if (plat::window) SDL_WarpMouseInWindow(plat::window, x, y);
}

// Reduces the two axes to the one with the larger magnitude, sign kept: x 0.5 and y -2 give -2. A
// tie goes to y.
float GetMouseWheelMove(void) { return std::fabs(M.wheel.x) > std::fabs(M.wheel.y) ? M.wheel.x : M.wheel.y; }
Vector2 GetMouseWheelMoveV(void) { return M.wheel; }

// Touch is the left mouse button, as on raylib's desktop build.
int GetTouchX(void) { return GetMouseX(); }
int GetTouchY(void) { return GetMouseY(); }
// Index 0 follows the pointer even while the button is up, so GetTouchPointCount is what tells
// whether a touch is active.
Vector2 GetTouchPosition(int index) { return index == 0 ? M.position : Vector2{0, 0}; }
int GetTouchPointId(int index) { return index == 0 ? 0 : -1; }
int GetTouchPointCount(void) { return M.down[MOUSE_BUTTON_LEFT] ? 1 : 0; }
