/*
 * Draws the page that binds actions to gamepad or joystick controls and handles its input in the
 * same pass. One action at a time can wait in padWait: its row's button starts the wait, and a
 * control captured in a later frame ends it and is written to the table padTable picks. Bindings,
 * dead zone and inversion are edited in place in the shared settings S. takeWaitingPad and
 * resetPadBindings change S without saving, so their callers have to call saveSettings.
 */
#include "ui/settings_pad.h"

#include <algorithm>
#include <cstdio>

#include "data/settings.h"
#include "ui/focus.h"
#include "ui/toolkit.h"

bool padPageOpen = false;
int padWait = -1;
std::string padNote;

static constexpr Color NOTE_COLOR{255, 204, 102, 255};
static constexpr float MARGIN = 16;  // panel edge to labels and buttons, px
static constexpr float DEADZONE_STEP = 0.05f, DEADZONE_MAX = 0.5f;

// The 176 px kept from the rows are 82 above them for the title and device line and 94 below for
// the note and the bottom buttons. A second column comes in when one column would give rows under
// 24 px: with 21 rows that is a panel lower than 680 px. The row count is then rounded up, so 21
// rows make columns of 11 and 10.
PadPageLayout padPageLayout(float width, float height) {
    PadPageLayout l{};
    const float hp = std::min(height - 16, 760.0f);
    l.columns = (hp - 176) / PAD_PAGE_ROWS < 24 && width > 600 ? 2 : 1;
    const float wp = std::min(width - 32, l.columns == 2 ? 1180.0f : 720.0f);
    l.panel = {(width - wp) / 2, (height - hp) / 2, wp, hp};
    l.rowsPerColumn = (PAD_PAGE_ROWS + l.columns - 1) / l.columns;
    l.columnWidth = wp / l.columns;
    l.pitch = (hp - 176) / l.rowsPerColumn;
    l.buttonW = std::min(0.42f * (l.columnWidth - 32), 240.0f);
    l.labelSize = std::clamp(l.pitch - 10, 11.0f, 18.0f);
    return l;
}

// Rows fill the first column from top to bottom, then the second: with 11 rows per column, row 11
// is the top of column 1. The 4 px taken off the pitch are the gap between buttons.
Rectangle padRowRect(const PadPageLayout &l, int row) {
    const float columnRight = l.panel.x + (float)(row / l.rowsPerColumn + 1) * l.columnWidth;
    return {columnRight - MARGIN - l.buttonW, l.panel.y + 82 + (float)(row % l.rowsPerColumn) * l.pitch, l.buttonW,
            l.pitch - 4};
}

// Looked up afresh at each use, because the answer changes when a device is connected or removed.
// With no device at all the controller table is edited.
PadBind *padTable() { return pad.gamepad >= 0 && !pad.mapped ? S.joy : S.pad; }

// Two empty bindings do not count as the same control, so unbound actions are left alone when a
// control is taken over.
static bool sameControl(PadBind a, PadBind b) {
    if (a.kind == PAD_NONE || b.kind == PAD_NONE) return false;
    const bool aAxis = a.kind != PAD_BUTTON, bAxis = b.kind != PAD_BUTTON;
    if (aAxis != bAxis || a.index != b.index) return false;
    // A lever uses its whole axis; one direction of an axis is shared with nothing else.
    return a.kind == PAD_LEVER || b.kind == PAD_LEVER || a.dir == b.dir;
}

// A capture of kind PAD_NONE returns before padWait is touched, so the wait goes on into the next
// frame.
bool takeWaitingPad(PadBind b) {
    if (padWait < 0 || padWait >= ACTION_COUNT || b.kind == PAD_NONE) return false;
    const int action = padWait;
    padWait = -1;
    padNote.clear();
    PadBind *table = padTable();
    const bool mapped = table == S.pad;
    // A plain joystick's throttle axis stays a lever when it is bound again.
    if (action == thrup && !mapped && b.kind == PAD_AXIS) b.kind = PAD_LEVER;
    // Has to follow the lever conversion: a lever matches both directions of its axis, so it can
    // clear two other actions at once. The note then names the later one.
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (a == action || !sameControl(table[a], b)) continue;
        padNote = "«" + padBindName(table[a], mapped) + "» снято с действия «" + ACTIONS[a].label + "»";
        table[a] = {};
    }
    table[action] = b;
    return true;
}

// Resets both tables whichever device is connected, and ends a wait so that the next control
// pressed does not overwrite a default.
void resetPadBindings() {
    std::copy(std::begin(PAD_DEFAULTS), std::end(PAD_DEFAULTS), S.pad);
    std::copy(std::begin(JOY_DEFAULTS), std::end(JOY_DEFAULTS), S.joy);
    S.padDeadzone = 0.15f;
    S.padInvert = false;
    padWait = -1;
    padNote = "Назначения геймпада сброшены";
}

void openPadPage() {
    padPageOpen = true;
    padWait = -1;
    padNote.clear();
}

// Leaves keysOpen as it is, so the key page beneath shows again.
static void closePadPage() {
    padPageOpen = false;
    padWait = -1;
    padNote.clear();
    saveSettings();
}

// While an action waits: a pad control binds it, Escape or Start cancels, Backspace unbinds.
static void serveWait() {
    // Cancelling is checked before the capture, otherwise Start would be bound to the waiting
    // action instead of ending the wait.
    if (padWait < 0) return;
    if (IsKeyPressed(KEY_ESCAPE) || padPausePressed()) {
        padWait = -1;
        return;
    }
    if (IsKeyPressed(KEY_BACKSPACE)) {
        padTable()[padWait] = {};
        padWait = -1;
        saveSettings();
        return;
    }
    if (takeWaitingPad(padCaptured())) saveSettings();
}

static void rowLabel(const PadPageLayout &l, int row, const char *label) {
    const Rectangle r = padRowRect(l, row);
    const float x = l.panel.x + (float)(row / l.rowsPerColumn) * l.columnWidth + MARGIN;
    textIn(label, {x, r.y, r.x - 8 - x, r.height}, l.labelSize, WHITE, fontUI);
}

// A row's button, its caption fitted by the toolkit; true when it is activated.
static bool rowButton(const PadPageLayout &l, int row, const std::string &caption, bool selected) {
    return button(padRowRect(l, row), caption, false, selected);
}

static void actionRow(const PadPageLayout &l, int action, bool mapped) {
    rowLabel(l, action, ACTIONS[action].label);
    // Pressing the waiting row again cancels its wait; pressing another row moves the wait there.
    const bool waiting = padWait == action;
    const std::string caption = waiting ? "нажмите или сдвиньте…" : padBindName(padTable()[action], mapped);
    if (rowButton(l, action, caption, waiting)) padWait = waiting ? -1 : action;
}

static std::string deadZoneText() {
    char buf[32];
    snprintf(buf, sizeof buf, "‹  %.2f  ›", S.padDeadzone);
    return buf;
}

static void optionRows(const PadPageLayout &l) {
    rowLabel(l, ACTION_COUNT, "Мёртвая зона");
    if (rowButton(l, ACTION_COUNT, deadZoneText(), false)) {
        // Steps up by 0.05 and wraps from 0.50 to 0. The 0.001 allowance absorbs float error in
        // the repeated sums, which could otherwise skip 0.50.
        const float next = S.padDeadzone + DEADZONE_STEP;
        S.padDeadzone = next > DEADZONE_MAX + 0.001f ? 0.0f : next;
        saveSettings();
    }
    rowLabel(l, ACTION_COUNT + 1, "Инверсия тангажа (геймпад)");
    if (rowButton(l, ACTION_COUNT + 1, S.padInvert ? "Вкл" : "Выкл", S.padInvert)) {
        S.padInvert = !S.padInvert;
        saveSettings();
    }
}

static std::string deviceLine() {
    if (pad.gamepad < 0) return "Геймпад не подключён — назначения для контроллера";
    return (pad.mapped ? "Контроллер: " : "Джойстик: ") + pad.name;
}

static void noteLine(const PadPageLayout &l) {
    // 6 px below the last row. A note takes precedence over the two hints.
    const float y = l.panel.y + 82 + (float)l.rowsPerColumn * l.pitch + 6, cx = l.panel.x + l.panel.width / 2;
    if (!padNote.empty()) textC(padNote, cx, y, 15, NOTE_COLOR, fontUI);
    else if (padWait >= 0) textC("Esc или Start — отмена, Backspace — убрать", cx, y, 15, C_DIM, fontUI);
    else textC("Выберите действие и нажмите кнопку или сдвиньте стик. Start в игре — меню", cx, y, 15, C_DIM, fontUI);
}

void drawPadPage(float width, float height) {
    const PadPageLayout l = padPageLayout(width, height);
    const Rectangle p = l.panel;
    panel(p, 0.95f);
    textC("Геймпад", p.x + p.width / 2, p.y + 14, 28, WHITE, fontBold);
    textC(deviceLine(), p.x + p.width / 2, p.y + 52, 15, C_LABEL, fontUI);

    // The control that ends a wait must not also press a button or close the page.
    const bool waited = padWait >= 0;
    // Runs before the rows are drawn, so a new binding shows in this frame, and the press that
    // starts a wait further down is not captured in the same frame.
    serveWait();
    const bool mapped = padTable() == S.pad;
    for (int a = 0; a < ACTION_COUNT; a++) actionRow(l, a, mapped);
    optionRows(l);
    noteLine(l);

    // The button call stands left of the test so that it is drawn during a wait too.
    if (button({width / 2 - 210, p.y + p.height - 52, 200, 40}, "По умолчанию") && !waited) {
        resetPadBindings();
        saveSettings();
    }
    // Escape may just have cancelled a wait in serveWait and still reads as pressed here, hence
    // the waited test below.
    const bool back = IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK) || focusBackPressed();
    if (button({width / 2 + 10, p.y + p.height - 52, 200, 40}, "Готово", true) || (!waited && back)) closePadPage();
    else focus.capture = padWait >= 0;
}
