#include "app/test_pad.h"

#include <cmath>
#include <iterator>

#include "raylib.h"

#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "flight/pad.h"
#include "joystick.h"

static int handle = -1;       // the virtual controller, -1 when none
static float gearPress = -1;  // simulation time the gear button went down, -1 before
static int menuStep = 0;      // "padmenu": presses begun or ended so far

void attachTestPad() {
    handle = AttachVirtualGamepad(TEST_PAD_NAME, true, 0, 0);
    gearPress = -1;
    menuStep = 0;
    if (handle < 0) TraceLog(LOG_WARNING, "TEST: No virtual gamepad");
}

void detachTestPad() {
    DetachVirtualGamepad(handle);
    handle = -1;
}

std::string testPadLine() { return pad.gamepad >= 0 ? "gamepad: " + pad.name : ""; }

static void hold(int button, bool down) { SetVirtualGamepadButton(handle, button, down); }
static void stick(int axis, bool on) { SetVirtualGamepadAxis(handle, axis, on ? 1.0f : 0.0f); }

static void droneTimetable(float T) {
    SetVirtualGamepadAxis(handle, GAMEPAD_AXIS_RIGHT_TRIGGER, T < 5 ? 1.0f : -1.0f);
    SetVirtualGamepadAxis(handle, GAMEPAD_AXIS_LEFT_Y, T > 4 ? -1.0f : 0.0f);
    stick(GAMEPAD_AXIS_RIGHT_X, T > 9 && T < 10.5f);
    hold(GAMEPAD_BUTTON_RIGHT_TRIGGER_1, T > 11);
}

// The gear goes up with one press of its button once the aircraft has left the runway.
static void gearButton(float T) {
    if (gearPress < 0 && T > 9 && P.gearDown && !P.onGround) gearPress = T;
    hold(GAMEPAD_BUTTON_RIGHT_FACE_LEFT, gearPress >= 0 && T - gearPress < 0.2f);
}

// Each press lasts one frame, however slowly the frames come.
struct MenuPress {
    float at;  // s since start-up
    int button;
};
static constexpr MenuPress MENU_PRESSES[] = {{1, GAMEPAD_BUTTON_LEFT_FACE_DOWN}, {2, GAMEPAD_BUTTON_RIGHT_FACE_DOWN}};

void padMenuScript(float T) {
    const int press = menuStep / 2;
    if (press >= (int)std::size(MENU_PRESSES)) return;
    const bool down = menuStep % 2 == 0;
    if (down && T < MENU_PRESSES[press].at) return;
    hold(MENU_PRESSES[press].button, down);
    menuStep++;
}

void padScript(float T) {
    if (handle < 0) return;
    if (D().drone) {
        droneTimetable(T);
        return;
    }
    SetVirtualGamepadAxis(handle, GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
    stick(GAMEPAD_AXIS_LEFT_Y, T > 4 && T < 5.5f);
    hold(GAMEPAD_BUTTON_RIGHT_FACE_DOWN, T > 8 && std::fmod(T, 3.0f) < 1);
    gearButton(T);
    hold(GAMEPAD_BUTTON_RIGHT_TRIGGER_1, T > 11 && T < 16);
    stick(GAMEPAD_AXIS_LEFT_X, T > 14 && T < 14.4f);
}
