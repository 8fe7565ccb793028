/*
 * Turns the first connected gamepad or joystick into a 0..1 value and a press flag per action,
 * kept in the shared `pad`. updatePadInput is the per-frame step: it settles which device is in
 * use, samples the raw axes while keeping the previous sample, then evaluates the bindings and the
 * throttle lever. Presses, capture and the choice between pad and keyboard hints rest on comparing
 * this frame with the one before, so code reading `pad` expects that step to have run first. The
 * remaining functions name controls for display and convert bindings to and from their settings
 * text.
 */
#include "flight/pad.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "joystick.h"
#include "ui/toolkit.h"

PadState pad;

static constexpr int MAX_GAMEPADS = 4;
static constexpr float HALF = 0.5f;         // a control past half way counts as pressed
static constexpr float LEVER_STEP = 0.02f;  // lever travel that counts as a move

void resetPadInput() { pad = PadState{}; }

// Without the standard mapping the same axis numbers are ordinary axes centred on 0, so they must
// not get the trigger scaling.
static bool isTrigger(bool mapped, int axis) {
    return mapped && (axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER);
}

// The other axis of the same stick: a controller's two sticks, a plain joystick's first two axes.
static int stickPartner(bool mapped, int axis) {
    if (axis == 0 || axis == 1) return 1 - axis;
    if (mapped && (axis == 2 || axis == 3)) return 5 - axis;
    return -1;
}

// An axis the device does not have reads as 0, a centred stick, so a binding made for a joystick
// with more axes stays idle.
static float readAxis(int gamepad, int axis) {
    return axis >= 0 && axis < GetGamepadAxisCount(gamepad) ? GetGamepadAxisMovement(gamepad, axis) : 0.0f;
}

// Rescales what lies outside the dead zone to 0..1; on a stick the zone is a circle.
static float deadZoned(int gamepad, bool mapped, int axis, float deadZone) {
    const float v = readAxis(gamepad, axis);
    const int partner = stickPartner(mapped, axis);
    const float other = partner >= 0 ? readAxis(gamepad, partner) : 0.0f;
    const float r = std::hypot(v, other);
    // Leaves before the division by r below, even when both the stick and the dead zone are 0. The
    // negated test also turns a NaN reading into 0.
    if (!(r > deadZone)) return 0;
    // With a zone of 0.2, v = 0.6 and other = 0 give (0.6 - 0.2) / 0.8 = 0.5. With other = 0.8 the
    // radius is 1 and v stays 0.6, so the stick's direction is kept. The cap covers corners where
    // the radius exceeds 1.
    return v * std::min((r - deadZone) / (1 - deadZone), 1.0f) / r;
}

float padControlValue(int gamepad, bool mapped, PadBind b, float deadZone) {
    if (b.kind == PAD_BUTTON)
        return (mapped ? IsGamepadButtonDown(gamepad, b.index) : IsJoystickButtonDown(gamepad, b.index)) ? 1.0f : 0.0f;
    // A lever also yields 0 here: its position is absolute and goes through readLever instead.
    if (b.kind != PAD_AXIS) return 0;
    // A trigger rests at -1 and ends at 1, so its range is first mapped to a depth of 0..1. With a
    // zone of 0.2, a raw 0.2 is depth 0.6 and gives 0.5.
    if (isTrigger(mapped, b.index)) {
        const float depth = (readAxis(gamepad, b.index) + 1) / 2;
        return b.dir > 0 && depth > deadZone ? std::min((depth - deadZone) / (1 - deadZone), 1.0f) : 0.0f;
    }
    // Travel against `dir` turns negative and is cut to 0, so two actions bound to opposite ends
    // of one axis cannot both be driven.
    return std::max(deadZoned(gamepad, mapped, b.index, deadZone) * b.dir, 0.0f);
}

static int firstGamepad() {
    for (int g = 0; g < MAX_GAMEPADS; g++)
        if (IsGamepadAvailable(g)) return g;
    return -1;
}

// True when the pad in use changed (connected, disconnected or another one).
static bool followDevice(int g) {
    const std::string name = g >= 0 ? GetGamepadName(g) : "";
    // Comparing the name as well as the slot notices a different device that took over the same
    // slot.
    if (g == pad.gamepad && name == pad.name) return false;
    // Read before the reset, which sets the slot back to -1 and would lose the disconnect message.
    const bool had = pad.gamepad >= 0;
    resetPadInput();
    pad.gamepad = g;
    pad.name = name;
    if (g >= 0) toast("Геймпад подключён: " + name);
    else if (had) toast("Геймпад отключён");
    return true;
}

static void readLever(const PadBind &b) {
    pad.lever = -1;
    if (b.kind != PAD_LEVER) return;
    const float pos = std::clamp((b.dir * readAxis(pad.gamepad, b.index) + 1) / 2, 0.0f, 1.0f);
    // The comparison is with the last accepted position, not the last frame, so slow travel adds
    // up while jitter is ignored: 0.500, 0.515, 0.530 reports a move at the third reading. The
    // first reading is only recorded, so connecting a pad does not move the throttle.
    if (pad.leverSeen >= 0 && std::fabs(pos - pad.leverSeen) > LEVER_STEP) pad.lever = pos;
    if (pad.leverSeen < 0 || pad.lever >= 0) pad.leverSeen = pos;
    if (pad.lever >= 0) pad.leverMoved = true;
}

// Key slots holding 0 are unbound and skipped. Mouse movement alone does not count.
static bool keyboardOrMouseUsed() {
    for (int b = MOUSE_BUTTON_LEFT; b <= MOUSE_BUTTON_MIDDLE; b++)
        if (IsMouseButtonPressed(b)) return true;
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int key : S.keys[a])
            if (key != 0 && IsKeyPressed(key)) return true;
    return IsKeyPressed(KEY_ESCAPE) || GetMouseWheelMove() != 0;
}

static constexpr float AXIS_MOVE = 0.25f;  // axis travel in a frame that counts as pad input

// Any button pressed or any axis moved this frame, bound to an action or not.
static bool anyControlUsed() {
    // Frame-to-frame change is tested rather than deflection, so a stick or lever left off centre
    // does not keep claiming the last input.
    for (int i = 0; i < PAD_AXES; i++)
        if (std::fabs(pad.axis[i] - pad.axisBefore[i]) > AXIS_MOVE) return true;
    if (!pad.mapped) {
        for (int b = 0; b < GetJoystickButtonCount(pad.gamepad); b++)
            if (IsJoystickButtonPressed(pad.gamepad, b)) return true;
        return false;
    }
    for (int b = GAMEPAD_BUTTON_LEFT_FACE_UP; b <= GAMEPAD_BUTTON_RIGHT_THUMB; b++)
        if (IsGamepadButtonPressed(pad.gamepad, b)) return true;
    return false;
}

void updatePadInput() {
    const bool arrived = followDevice(firstGamepad());
    if (pad.gamepad < 0) return;
    pad.mapped = IsGamepadMapped(pad.gamepad);
    // The old sample must be saved before the next line overwrites it; the movement test and
    // padCaptured need both.
    std::copy(std::begin(pad.axis), std::end(pad.axis), std::begin(pad.axisBefore));
    for (int i = 0; i < PAD_AXES; i++) pad.axis[i] = readAxis(pad.gamepad, i);
    // A new device has no earlier frame. Without this copy a trigger resting at -1 would differ
    // from the initial 0 by 1 and count as input.
    if (arrived) std::copy(std::begin(pad.axis), std::end(pad.axis), std::begin(pad.axisBefore));
    const PadBind *binds = pad.mapped ? S.pad : S.joy;
    bool active = anyControlUsed();
    for (int a = 0; a < ACTION_COUNT; a++) {
        // Inversion swaps which binding feeds which pitch action: subtracting one from the sum of
        // the two gives the other.
        const int source = S.padInvert && (a == pitchup || a == pitchdown) ? pitchup + pitchdown - a : a;
        const float v = padControlValue(pad.gamepad, pad.mapped, binds[source], S.padDeadzone);
        // Must precede the assignment below, as it needs last frame's value: 0.4 to 0.6 is a
        // press, 0.6 to 0.9 is not.
        pad.press[a] = v > HALF && pad.value[a] <= HALF;
        pad.value[a] = v;
        active = active || pad.press[a];
    }
    readLever(binds[thrup]);
    // A lever eased along slowly never exceeds AXIS_MOVE in one frame, so its accumulated move is
    // counted here. Pad input wins over the keyboard when both occur in one frame.
    active = active || pad.lever >= 0 || padPausePressed();
    if (active) pad.lastInput = true;
    else if (keyboardOrMouseUsed()) pad.lastInput = false;
}

float padLeverCollective() { return pad.leverMoved ? 2 * pad.leverSeen - 1 : 0.0f; }

bool padPausePressed() { return pad.mapped && IsGamepadButtonPressed(pad.gamepad, PAD_PAUSE_BUTTON); }

//----------------------------------------------------------------------------------
// Names and the settings.ini form
//----------------------------------------------------------------------------------
static const char *const BUTTON_NAMES[GAMEPAD_BUTTON_RIGHT_THUMB + 1] = {
    "—",  "Крестовина ↑", "Крестовина →", "Крестовина ↓", "Крестовина ←", "Y",     "B",     "A",  "X",
    "LB", "LT",           "RB",           "RT",           "Back",         "Guide", "Start", "L3", "R3",
};

struct AxisNames {
    const char *minus, *plus;
};
static const AxisNames AXIS_NAMES[6] = {
    {"Левый стик ←", "Левый стик →"},
    {"Левый стик ↑", "Левый стик ↓"},
    {"Правый стик ←", "Правый стик →"},
    {"Правый стик ↑", "Правый стик ↓"},
    {"LT", "LT"},
    {"RT", "RT"},
};

// Raw numbers are shown counted from one, so joystick button 0 reads as 1. A controller axis
// beyond the six named ones falls back to this numbered form.
std::string padBindName(PadBind b, bool mapped) {
    const int i = b.index;
    if (b.kind == PAD_BUTTON) {
        if (!mapped) return "Кнопка " + std::to_string(i + 1);
        return i > 0 && i <= GAMEPAD_BUTTON_RIGHT_THUMB ? BUTTON_NAMES[i] : "—";
    }
    if (b.kind == PAD_AXIS) {
        if (mapped && i >= 0 && i < 6) return b.dir < 0 ? AXIS_NAMES[i].minus : AXIS_NAMES[i].plus;
        return "Ось " + std::to_string(i + 1) + (b.dir < 0 ? "−" : "+");
    }
    if (b.kind == PAD_LEVER) return "Ось " + std::to_string(i + 1) + " (газ)";
    return "—";
}

static const char *const AXIS_PAIRS[4] = {"Левый стик ←→", "Левый стик ↑↓", "Правый стик ←→", "Правый стик ↑↓"};

std::string padPairName(PadBind first, PadBind second, bool mapped) {
    const bool oneAxis =
        first.kind == PAD_AXIS && second.kind == PAD_AXIS && first.index == second.index && first.dir != second.dir;
    if (oneAxis && mapped && first.index >= 0 && first.index < 4) return AXIS_PAIRS[first.index];
    if (oneAxis) return "Ось " + std::to_string(first.index + 1);
    return padBindName(first, mapped) + "/" + padBindName(second, mapped);
}

bool padHints() { return pad.lastInput && pad.gamepad >= 0; }

std::string padHint(Action a) {
    const PadBind b = (pad.mapped ? S.pad : S.joy)[a];
    return padHints() && b.kind != PAD_NONE ? padBindName(b, pad.mapped) : key1(a);
}

std::string padBindText(PadBind b) {
    if (b.kind == PAD_NONE) return "-";
    std::string s = std::string(1, b.kind) + std::to_string(b.index);
    if (b.kind != PAD_BUTTON) s += b.dir < 0 ? '-' : '+';
    return s;
}

PadBind padBindFromText(const std::string &text) {
    if (text.size() < 2) return {};
    const char kind = text[0];
    if (kind != PAD_BUTTON && kind != PAD_AXIS && kind != PAD_LEVER) return {};
    const bool directed = kind != PAD_BUTTON;
    const size_t digitsEnd = directed ? text.size() - 1 : text.size();
    // Allows one or two digits, so the index stays at 99 or less before the limit check and fits a
    // signed char. "a1-" gives index 1 and direction -1; "a12-" parses but fails the axis limit of
    // 8.
    if (digitsEnd < 2 || digitsEnd > 3) return {};
    int index = 0;
    for (size_t i = 1; i < digitsEnd; i++) {
        if (text[i] < '0' || text[i] > '9') return {};
        index = index * 10 + (text[i] - '0');
    }
    const int limit = kind == PAD_BUTTON ? 32 : PAD_AXES;
    if (index >= limit) return {};
    int dir = 1;
    if (directed) {
        const char d = text.back();
        if (d != '+' && d != '-') return {};
        dir = d == '-' ? -1 : 1;
    }
    return {kind, (signed char)index, (signed char)dir};
}

//----------------------------------------------------------------------------------
// Capture for rebinding
//----------------------------------------------------------------------------------
static bool pushedPastHalf(float now, float before) { return std::fabs(now) > HALF && std::fabs(before) <= HALF; }

PadBind padCaptured() {
    const int gamepad = pad.gamepad;
    const bool mapped = pad.mapped;
    if (gamepad < 0) return {};
    if (mapped) {
        for (int b = GAMEPAD_BUTTON_LEFT_FACE_UP; b <= GAMEPAD_BUTTON_RIGHT_THUMB; b++) {
            // Triggers also report as buttons. Those are skipped so that a pull is captured by the
            // axis loop and keeps its analogue range.
            const bool triggerButton = b == GAMEPAD_BUTTON_LEFT_TRIGGER_2 || b == GAMEPAD_BUTTON_RIGHT_TRIGGER_2;
            if (!triggerButton && IsGamepadButtonPressed(gamepad, b)) return padButton(b);
        }
    } else {
        for (int b = 0; b < GetJoystickButtonCount(gamepad); b++)
            if (IsJoystickButtonPressed(gamepad, b)) return padButton(b);
    }
    for (int a = 0; a < std::min(GetGamepadAxisCount(gamepad), PAD_AXES); a++) {
        if (isTrigger(mapped, a)) {
            // Raw 0 is half of a trigger's -1..1 travel, the counterpart of the half-way test for
            // sticks.
            if (pad.axis[a] > 0 && pad.axisBefore[a] <= 0) return padAxis(a, 1);
        } else if (pushedPastHalf(pad.axis[a], pad.axisBefore[a])) {
            return padAxis(a, pad.axis[a] < 0 ? -1 : 1);
        }
    }
    return {};
}
