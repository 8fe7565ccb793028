// Beyond raylib's gamepad API (gamepad.cpp): the raw buttons of joysticks SDL has no mapping for
// (flight sticks, throttles, pedals), and virtual controllers that feed the same input path.
#ifndef JOYSTICK_H
#define JOYSTICK_H

// A gamepad slot holds either a controller with the standard layout (SDL's mapping database or
// SetGamepadMappings) or a plain joystick; a plain joystick's GetGamepadAxisMovement(gamepad, n)
// is its raw axis n in -1..1 and its GamepadButton queries are all false.
bool IsGamepadMapped(int gamepad);
int GetJoystickButtonCount(int gamepad);
bool IsJoystickButtonDown(int gamepad, int button);     // raw button index 0..31
bool IsJoystickButtonPressed(int gamepad, int button);  // went down in the last poll

// Virtual devices, picked up by the next poll like a plugged-in one. A mapped one has SDL's
// standard layout and takes GamepadButton / GamepadAxis values in raylib's ranges; a plain one
// takes raw indices and -1..1 on every axis. Returns a handle >= 0, or -1 when SDL refuses.
int AttachVirtualGamepad(const char *name, bool mapped, int axes, int buttons);
void SetVirtualGamepadAxis(int handle, int axis, float value);
void SetVirtualGamepadButton(int handle, int button, bool down);
void DetachVirtualGamepad(int handle);

#endif  // JOYSTICK_H
