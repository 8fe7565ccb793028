/*
 * Turns pad input into moves over a menu that is redrawn each frame. Widgets register their
 * rectangles as they are drawn, and the next updateMenuFocus swaps that list in to pick targets
 * from, so input acts on the layout of the frame before. A widget is identified by its place in
 * the drawing order, and the call that registers it also reports whether it was activated or
 * nudged. The update must therefore run before the frame's widgets.
 */
#include "ui/focus.h"

#include <algorithm>
#include <cmath>

#include "flight/pad.h"
#include "joystick.h"
#include "ui/osk.h"
#include "ui/toolkit.h"

FocusState focus;

static constexpr float STICK_STEP = 0.5f;  // left stick travel that counts as one step
static constexpr Color RING{127, 212, 255, 255};

void resetFocus() { focus = FocusState{}; }

static Vector2 centre(Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Scores a candidate by its distance along the direction plus twice its distance across it.
// Stepping right from (0, 0), a centre at (100, 0) scores 100 and beats (60, 30) with 60 + 60 =
// 120. The earlier widget wins a tie.
int focusStep(const std::vector<Rectangle> &rects, int from, int dx, int dy) {
    if (from < 0 || from >= (int)rects.size()) return from;
    const Vector2 o = centre(rects[from]);
    int best = from;
    float bestScore = 0;
    for (int i = 0; i < (int)rects.size(); i++) {
        const Vector2 c = centre(rects[i]);
        const float along = (c.x - o.x) * dx + (c.y - o.y) * dy;
        if (i == from || along < 1) continue;
        const float across = std::fabs((c.x - o.x) * dy - (c.y - o.y) * dx);
        const float score = along + 2 * across;  // straight ahead beats a nearer one off to the side
        if (best == from || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// One step of the stick along `axis`: -1 / +1 in the frame it passes STICK_STEP, else 0.
static int stickStep(int axis) {
    const float now = pad.axis[axis], before = pad.axisBefore[axis];
    if (now > STICK_STEP && before <= STICK_STEP) return 1;
    if (now < -STICK_STEP && before >= -STICK_STEP) return -1;
    return 0;
}

static bool menuButton(int mappedButton, int rawButton) {
    return pad.mapped ? IsGamepadButtonPressed(pad.gamepad, mappedButton)
                      : IsJoystickButtonPressed(pad.gamepad, rawButton);
}

struct MenuInput {
    int dx = 0, dy = 0;
    bool a = false, b = false, x = false;
};

static MenuInput readMenuInput() {
    MenuInput in;
    if (pad.gamepad < 0) return in;
    const int g = pad.gamepad;
    if (pad.mapped) {
        in.dx = IsGamepadButtonPressed(g, GAMEPAD_BUTTON_LEFT_FACE_RIGHT) -
                IsGamepadButtonPressed(g, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
        in.dy = IsGamepadButtonPressed(g, GAMEPAD_BUTTON_LEFT_FACE_DOWN) -
                IsGamepadButtonPressed(g, GAMEPAD_BUTTON_LEFT_FACE_UP);
    }
    if (in.dx == 0 && in.dy == 0) {
        in.dx = stickStep(0);
        // The vertical axis counts just when the horizontal one gave no step, so the stick cannot
        // move diagonally.
        in.dy = in.dx == 0 ? stickStep(1) : 0;
    }
    in.a = menuButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN, 0);
    in.b = menuButton(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, 1);
    in.x = menuButton(GAMEPAD_BUTTON_RIGHT_FACE_LEFT, 2);
    return in;
}

static void keyboardInput(const MenuInput &in) {
    focus.oskMoveX = in.dx;
    focus.oskMoveY = in.dy;
    focus.oskPress = in.a;
    if (in.b) oskQueue.push_back(OSK_DONE);
    if (in.x) oskQueue.push_back(OSK_DELETE);
}

static void widgetInput(const MenuInput &in) {
    const int count = (int)focus.seen.size();
    if (count == 0) return;
    const bool moved = in.dx != 0 || in.dy != 0;
    // The first press just puts the focus on widget 0; pressing A here activates nothing.
    if (focus.focused < 0 && (moved || in.a)) {
        focus.focused = 0;
        return;
    }
    // Left and right change a slider's value, so leaving one takes an up or down step.
    if (moved && focus.seenKind[focus.focused] == FOCUS_SLIDER && in.dy == 0) focus.adjust = in.dx;
    else if (moved) focus.focused = focusStep(focus.seen, focus.focused, in.dx, in.dy);
    focus.activate = in.a;
}

void updateMenuFocus() {
    const size_t before = focus.seen.size();
    focus.seen.swap(focus.drawing);
    focus.seenKind.swap(focus.drawingKind);
    focus.drawing.clear();
    focus.drawingKind.clear();
    // A different widget count makes the old index meaningless; resetting it also keeps it inside
    // seen for the lookups in widgetInput.
    if (focus.seen.size() != before) focus.focused = padHints() && !focus.seen.empty() ? 0 : -1;
    focus.activate = focus.back = focus.oskPress = false;
    focus.adjust = focus.oskMoveX = focus.oskMoveY = 0;
    if (focusedField < 0) focus.osk = false;
    const bool capturing = focus.capture;
    focus.capture = false;
    // While a page is capturing, an empty input stops the press it waits for from also moving or
    // activating the menu.
    const MenuInput in = capturing ? MenuInput{} : readMenuInput();
    if (focus.osk) keyboardInput(in);
    else {
        widgetInput(in);
        focus.back = in.b;
    }
}

static int registerWidget(Rectangle r, int kind) {
    const int index = (int)focus.drawing.size();
    focus.drawing.push_back(r);
    focus.drawingKind.push_back(kind);
    if (index == focus.focused && padHints() && !focus.osk)
        DrawRectangleRoundedLinesEx({r.x - 4, r.y - 4, r.width + 8, r.height + 8}, 0.3f, 8, 3, RING);
    return index;
}

// registerWidget must stay left of the &&: testing activate first would skip the registration and
// shift the indices of later widgets.
bool focusWidget(Rectangle r, int kind) { return registerWidget(r, kind) == focus.focused && focus.activate; }

int focusSlider(Rectangle r) { return registerWidget(r, FOCUS_SLIDER) == focus.focused ? focus.adjust : 0; }

bool focusBackPressed() { return focus.back; }
