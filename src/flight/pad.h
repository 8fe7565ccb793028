// Gamepad and flight-stick input as the game's actions: the binding record and its defaults for a
// standard controller and a plain joystick, the per-frame pad state (analogue values, presses,
// an absolute throttle lever, whether the pad gave the last input), names, and capture for rebinding.
#pragma once

#include <string>

#include "flight/controls.h"

// One control bound to an action. A controller's indices are raylib's GamepadButton / GamepadAxis;
// a plain joystick's are raw button and axis numbers.
struct PadBind {
    char kind = 0;          // PAD_NONE, PAD_BUTTON, PAD_AXIS (one direction), PAD_LEVER (absolute throttle)
    signed char index = 0;  // button or axis
    signed char dir = 1;    // +1 / -1: the axis direction that drives the action (a lever's full end)
};
inline constexpr char PAD_NONE = 0, PAD_BUTTON = 'b', PAD_AXIS = 'a', PAD_LEVER = 't';

inline constexpr PadBind padButton(int b) { return {PAD_BUTTON, (signed char)b, 1}; }
inline constexpr PadBind padAxis(int a, int dir) { return {PAD_AXIS, (signed char)a, (signed char)dir}; }
inline constexpr bool operator==(PadBind a, PadBind b) {
    return a.kind == b.kind && (a.kind == PAD_NONE || (a.index == b.index && a.dir == b.dir));
}

// Defaults per action, in the order of ACTIONS.
inline constexpr PadBind PAD_DEFAULTS[ACTION_COUNT] = {
    padAxis(GAMEPAD_AXIS_LEFT_Y, -1),
    padAxis(GAMEPAD_AXIS_LEFT_Y, 1),
    padAxis(GAMEPAD_AXIS_LEFT_X, -1),
    padAxis(GAMEPAD_AXIS_LEFT_X, 1),
    padAxis(GAMEPAD_AXIS_RIGHT_X, -1),
    padAxis(GAMEPAD_AXIS_RIGHT_X, 1),
    padAxis(GAMEPAD_AXIS_RIGHT_TRIGGER, 1),
    padAxis(GAMEPAD_AXIS_LEFT_TRIGGER, 1),
    padButton(GAMEPAD_BUTTON_RIGHT_TRIGGER_1),
    padButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN),
    padButton(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT),
    padButton(GAMEPAD_BUTTON_LEFT_TRIGGER_1),
    padButton(GAMEPAD_BUTTON_RIGHT_FACE_LEFT),
    padButton(GAMEPAD_BUTTON_RIGHT_FACE_UP),
    padButton(GAMEPAD_BUTTON_LEFT_FACE_UP),
    padButton(GAMEPAD_BUTTON_MIDDLE_LEFT),
    {},
    {},
    {},
};
inline constexpr PadBind JOY_DEFAULTS[ACTION_COUNT] = {
    padAxis(1, -1),
    padAxis(1, 1),
    padAxis(0, -1),
    padAxis(0, 1),
    padAxis(3, -1),
    padAxis(3, 1),
    {PAD_LEVER, 2, -1},
    {},
    {},
    padButton(0),
    padButton(1),
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
};
// Start pauses and opens the menu on a controller; it is not rebindable.
inline constexpr int PAD_PAUSE_BUTTON = GAMEPAD_BUTTON_MIDDLE_RIGHT;

inline constexpr int PAD_AXES = 8;

// This frame's pad, filled by updatePadInput.
struct PadState {
    int gamepad = -1;                 // slot in use, -1 when none is connected
    bool mapped = false;              // standard controller (S.pad) or plain joystick (S.joy)
    std::string name;                 // as the device reports it
    float value[ACTION_COUNT] = {};   // 0..1 per action after the dead zone
    bool press[ACTION_COUNT] = {};    // crossed half way (a button: went down) this frame
    float lever = -1;                 // absolute throttle 0..1 while its lever moved this frame, else -1
    float leverSeen = -1;             // the lever's last position, -1 before the first frame
    bool leverMoved = false;          // the lever has moved since the pad connected
    bool lastInput = false;           // the pad gave the last input (cleared by a key or the mouse)
    float axis[PAD_AXES] = {};        // raw axis readings this frame, raylib's ranges
    float axisBefore[PAD_AXES] = {};  // the same a frame earlier
};

//
// pad.cpp
//
extern PadState pad;

void resetPadInput();  // forget the device and every value (tests, start-up)
// Once per frame: picks the first connected pad (messages on connect and disconnect), reads its
// bindings, and notes whether the last input came from the pad or the keyboard and mouse.
void updatePadInput();
// 0..1 the control drives its action on a standard controller (mapped) or a plain joystick.
float padControlValue(int gamepad, bool mapped, PadBind b, float deadZone);
bool padPausePressed();
// The drone's collective from the throttle lever, -1 (down) .. 1 (up) with hover at mid travel;
// 0 while no lever is bound or it has not moved since the pad connected.
float padLeverCollective();

std::string padBindName(PadBind b, bool mapped);  // "A", "Левый стик ↑", "Ось 2−", "—"
// Two directions of one stick axis as one name ("Левый стик ↑↓"), else "first/second".
std::string padPairName(PadBind first, PadBind second, bool mapped);
// Hints name the pad's controls: the last input came from a connected pad.
bool padHints();
std::string padHint(Action a);                     // a's pad control while padHints() and it has one, else key1(a)
std::string padBindText(PadBind b);                // settings.ini form: "b7", "a1-", "t2-", "-"
PadBind padBindFromText(const std::string &text);  // PAD_NONE for anything else
// The control of the pad in use pressed or pushed past half way this frame, PAD_NONE when none.
PadBind padCaptured();
