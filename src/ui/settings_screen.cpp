/*
 * Draws the settings overlay and applies its input in the same pass, with no separate update step.
 * drawSettings picks one page per call: the pad page over an open key page, else an open entry of
 * SETTINGS_PAGES, else the settings rows. Those rows share the state in cur: drawSettingsPage
 * resets it and each widget call takes the next row, so the order of calls is the order on screen.
 * The key page works through bindWait, the one binding slot that waits for a key. Changes go
 * straight into S and are saved in the frame they happen.
 */
#include "ui/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "ui/focus.h"
#include "ui/layout_check.h"
#include "ui/settings_pad.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"
#include "world/environment.h"

std::string keysNote;

// Indexed by S.touch; the selector row that shows it passes the same count of 3.
static constexpr const char *TOUCH_LABEL[3] = {"Выкл", "Джойстики", "Наклон"};
static constexpr float TEXT_SPACING = 0.5f;  // the toolkit's letter spacing
static constexpr Color NOTE_COLOR{255, 204, 102, 255};
static constexpr Color SLIDER_FILL{127, 212, 255, 255};
// A slot numbers one binding as 2 * action + column, so slot 7 is the secondary key of action 3.
static constexpr int SLOT_COUNT = 2 * ACTION_COUNT;
static constexpr float LABEL_GAP = 8;  // px between a row's label and its widget

//----------------------------------------------------------------------------------
// Layout
//----------------------------------------------------------------------------------
static float panelHeight(float height) { return std::min(height - 16, 760.0f); }

// The rows get the panel height less 124 px: 60 above for the title, 64 below for the closing
// button. A 1280x720 window gives a panel 704 high and 580 px for rows, under 612, so there are
// two columns of 10 rows at the full pitch of 40. At 1280x800 the rows get 636 px and stay in one
// column, 19 rows about 33 px apart.
SettingsLayout settingsLayout(float width, float height) {
    SettingsLayout l{};
    const float hp = panelHeight(height);
    l.twoColumns = width > 999 && hp - 124 < 612;
    const float wp = l.twoColumns ? std::min(width - 32, 1180.0f) : std::min(width - 32, 600.0f);
    l.panel = {(width - wp) / 2, (height - hp) / 2, wp, hp};
    l.columnWidth = l.twoColumns ? wp / 2 : wp;
    l.rowsPerColumn = l.twoColumns ? (SETTINGS_ROWS + 1) / 2 : SETTINGS_ROWS;
    l.pitch = std::min((hp - 124) / l.rowsPerColumn, 40.0f);
    l.widgetH = std::min(l.pitch - 4, 32.0f);
    return l;
}

// Integer division turns the row number into its column: 0 for the first rowsPerColumn rows, then
// 1.
static float columnLeft(const SettingsLayout &l, int row) {
    return l.panel.x + (float)(row / l.rowsPerColumn) * l.columnWidth;
}

// 250 px from the column's right edge leaves a 24 px margin beside a button of WIDGET_W.
Vector2 settingsWidgetPos(const SettingsLayout &l, int row) {
    return {columnLeft(l, row) + l.columnWidth - 250, l.panel.y + 60 + (float)(row % l.rowsPerColumn) * l.pitch};
}

// Places the two button columns from the right edge: 24 px margin, secondary, 10 px gap, primary.
// For a panel 720 wide a button is about 148 px, the primary column starts 390 px from the panel's
// left and the secondary 548 px.
KeysLayout keysLayout(float width, float height) {
    KeysLayout l{};
    const float hp = panelHeight(height), wp = std::min(width - 32, 720.0f);
    l.panel = {(width - wp) / 2, (height - hp) / 2, wp, hp};
    l.buttonW = 0.22f * (wp - 48);
    l.xPrimary = l.panel.x + wp - 24 - 2 * l.buttonW - 10;
    l.xSecondary = l.xPrimary + l.buttonW + 10;
    l.pitch = (hp - 176) / ACTION_COUNT;
    l.labelSize = std::min(l.pitch - 10, 18.0f);
    return l;
}

Rectangle keyButtonRect(const KeysLayout &l, int action, int column) {
    return {column == 0 ? l.xPrimary : l.xSecondary, l.panel.y + 82 + (float)action * l.pitch, l.buttonW, l.pitch - 4};
}

// A pointer beyond either end of the track gives that end's value. 40 px into the track of a 55 to
// 95 slider is a quarter of the way, so 65.
float sliderValue(float pointerX, float trackX, float minimum, float maximum) {
    return minimum + (maximum - minimum) * std::clamp((pointerX - trackX) / SLIDER_W, 0.0f, 1.0f);
}

//----------------------------------------------------------------------------------
// Key bindings
//----------------------------------------------------------------------------------
// Clears every binding other than `slot` that holds `key`; the note names the last one cleared.
static void takeKeyFromOthers(int slot, int key) {
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int c = 0; c < 2; c++) {
            // The other column of the same action is a different slot, so one key cannot stay in
            // both columns of an action.
            if (2 * a + c == slot || S.keys[a][c] != key) continue;
            S.keys[a][c] = 0;
            keysNote = "Клавиша " + keyName(key) + " снята с действия «" + ACTIONS[a].label + "»";
        }
}

bool takeWaitingKey(int key) {
    // Key 0 means nothing was pressed: the wait goes on and the note stays.
    if (bindWait < 0 || key == 0) return false;
    const int slot = bindWait;
    bindWait = -1;
    keysNote.clear();
    // The wait is already over here, so Escape only cancels and cannot become a binding. The slot
    // range has to be checked before S.keys is indexed.
    if (key == KEY_ESCAPE || slot >= SLOT_COUNT) return false;
    int &binding = S.keys[slot / 2][slot % 2];
    if (key == KEY_BACKSPACE) {
        binding = 0;
        return true;
    }
    takeKeyFromOthers(slot, key);
    binding = key;
    return true;
}

// Ends a wait as well, so that the next key does not overwrite a default. The caller saves.
void resetKeyBindings() {
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int c = 0; c < 2; c++) S.keys[a][c] = ACTIONS[a].defaultKey[c];
    bindWait = -1;
    keysNote = "Клавиши сброшены";
}

//----------------------------------------------------------------------------------
// Settings page rows
//----------------------------------------------------------------------------------
// The row being drawn; each widget draws its label and control, then moves on.
static struct {
    // Set by drawSettingsPage before the first widget; the widgets place themselves by it.
    SettingsLayout layout;
    int index;     // row number 0..SETTINGS_ROWS-1
    bool changed;  // some widget changed its field this frame
} cur;

// Reads cur.index, so a widget has to ask for its rectangle before it moves to the next row.
static Rectangle widgetRect(float width) {
    Vector2 p = settingsWidgetPos(cur.layout, cur.index);
    return {p.x, p.y, width, cur.layout.widgetH};
}

// The row's label, fitted between the column's left edge and the row's widget.
static void rowLabel(const char *label) {
    // Width 0, as only the widget's left edge and top are needed here.
    const Rectangle w = widgetRect(0);
    const float x = columnLeft(cur.layout, cur.index) + 24;
    textIn(label, {x, w.y + (cur.layout.widgetH - 18) / 2, w.x - LABEL_GAP - x, 18}, 18, WHITE, fontUI);
}

// A labelled normal button 226 px wide; true when clicked.
static bool rowButton(const char *label, const std::string &caption, bool selected = false) {
    rowLabel(label);
    const bool clicked = button(widgetRect(WIDGET_W), caption, false, selected);
    // Moves on whether or not the button was clicked, otherwise the rows below would be drawn over
    // this one.
    cur.index++;
    return clicked;
}

// Returns true only in the frame the field flips, which lets a caller add a side effect to the
// change.
static bool toggle(const char *label, bool &field) {
    if (!rowButton(label, field ? "Вкл" : "Выкл", field)) return false;
    field = !field;
    cur.changed = true;
    return true;
}

static void selector(const char *label, int &field, int count, const char *const *labels) {
    // A stored value outside the labels is shown as the nearest valid one and cycling goes on from
    // there: with 3 labels a field of 7 shows the last, and a click makes it 0. The field itself
    // is left alone until a click.
    const int shown = std::clamp(field, 0, count - 1);
    if (!rowButton(label, std::string("‹  ") + labels[shown] + "  ›")) return;
    field = (shown + 1) % count;
    cur.changed = true;
}

// A track with its fill and knob, value shown by valueText right of it; the value the pointer
// drags it to while held inside it (else `value`).
static float slider(const char *label, float value, float minimum, float maximum, std::string (*valueText)(float)) {
    rowLabel(label);
    const Rectangle w = widgetRect(SLIDER_W);
    // The area noted here is the one the pointer test uses: the 160 px track and 8 px beyond each
    // end, so both extremes are easy to reach.
    layoutNote(LAYOUT_CONTROL, {w.x - 8, w.y, 176, w.height}, label);
    // One unit from focusSlider moves the value by a twentieth of the range, 2 degrees for 55 to
    // 95. The clamp also pulls a stored value that lies outside the range back in, which the
    // callers below then see as a change.
    value = std::clamp(value + focusSlider(w) * (maximum - minimum) / 20, minimum, maximum);
    const Vector2 mouse = uiMouse();
    // No drag is remembered: a button pressed elsewhere and moved onto the track sets the value
    // too.
    if (IsMouseButtonDown(MOUSE_BUTTON_LEFT) && CheckCollisionPointRec(mouse, {w.x - 8, w.y, 176, w.height}))
        value = sliderValue(mouse.x, w.x, minimum, maximum);
    const float cy = w.y + w.height / 2;
    const float fill = SLIDER_W * std::clamp((value - minimum) / (maximum - minimum), 0.0f, 1.0f);
    DrawRectangleRounded({w.x, cy - 4, SLIDER_W, 8}, 1, 6, {255, 255, 255, 40});
    DrawRectangleRounded({w.x, cy - 4, fill, 8}, 1, 6, SLIDER_FILL);
    DrawCircleV({w.x + fill, cy}, 9, WHITE);
    // Starts 12 px past the end of the track, clear of the knob's 9 px radius.
    text(valueText(value), w.x + 172, w.y + (w.height - 18) / 2 - 1, 18, C_VALUE, fontMono);
    cur.index++;
    return value;
}

static void floatSlider(const char *label, float &field, float minimum, float maximum,
                        std::string (*valueText)(float)) {
    const float v = slider(label, field, minimum, maximum, valueText);
    cur.changed = cur.changed || v != field;
    field = v;
}

// A slider over a whole-number field: the dragged value is truncated, and only a new whole
// number counts as a change (a pointer held still between two numbers saves nothing).
static void intSlider(const char *label, int &field, int minimum, int maximum, std::string (*valueText)(float)) {
    // Truncation means the maximum is reached only at the very end of the track. The degrees and
    // percent texts truncate in the same way, so they show the number that is stored.
    const int n = (int)slider(label, (float)field, (float)minimum, (float)maximum, valueText);
    cur.changed = cur.changed || n != field;
    field = n;
}

// A slider over a field in whole steps of `step`: only a new step counts as a change.
static void stepSlider(const char *label, float &field, float minimum, float maximum, float step,
                       std::string (*valueText)(float)) {
    // With a step of 0.05 a pointer at 0.73 gives 14.6 steps, rounded to 15, so 0.75. A stored
    // value off the steps, such as 0.72, snaps to 0.70 when the row is drawn and counts as a
    // change.
    const float v = std::round(slider(label, field, minimum, maximum, valueText) / step) * step;
    cur.changed = cur.changed || v != field;
    field = v;
}

static std::string degrees(float v) { return std::to_string((int)v) + "°"; }
static std::string percent(float v) { return std::to_string((int)v) + "%"; }
// Rounds instead of truncating, since a share such as 0.55 may be held as slightly less and would
// then show one percent too low.
static std::string share(float v) { return std::to_string((int)std::lround(100 * v)) + "%"; }
static std::string factor(float v) {
    char buf[32];
    snprintf(buf, sizeof buf, "×%.1f", v);
    return buf;
}

// Uses the font, size and spacing of a normal button's label, so a name fitted by this width also
// fits when the button draws it.
static float buttonTextWidth(const std::string &s) { return MeasureTextEx(fontUI, s.c_str(), 20, TEXT_SPACING).x; }

static void aircraftRow() {
    // A count of at least 1 keeps the modulo below from dividing by zero when DEFS is empty.
    const int type = selectedType(), count = std::max((int)DEFS.size(), 1);
    const std::string name = type < (int)DEFS.size() ? DEFS[type].name : "";
    // The name is cut to 150 px by itself, so the arrows on either side stay visible in the 226 px
    // button.
    if (!rowButton("Летательный аппарат", "‹  " + fitLabel(name, 150, buttonTextWidth) + "  ›")) return;
    switchAircraft((type + 1) % count);
    cur.changed = true;
}

// Clears what an earlier visit may have left, so the page opens with no slot waiting and no old
// note.
static void openKeyPage() {
    keysOpen = true;
    bindWait = -1;
    keysNote.clear();
}

// Declared ahead because the page table needs its address before the definition further down.
static void drawKeyPage(float width, float height);

// drawSettings draws the first entry whose flag is set, so an earlier entry wins if two are open.
const SettingsPage SETTINGS_PAGES[] = {
    {"Управление (клавиши)", &keysOpen, openKeyPage, drawKeyPage},
};
// Counted here because the header declares the array without a size, which leaves other files no
// way to compute it.
const int SETTINGS_PAGE_COUNT = sizeof SETTINGS_PAGES / sizeof SETTINGS_PAGES[0];

// The row that opens a page.
static void pageRow(const SettingsPage &page) {
    // Opening only sets the page's flag. The rest of the settings rows are still drawn in this
    // frame, and the page appears at the next drawSettings.
    if (rowButton(page.row, "Настроить…")) page.open();
}

static std::string scaleLabel(int choice) {
    return UI_SCALE_CHOICES[choice] == 0 ? "Авто" : std::to_string(UI_SCALE_CHOICES[choice]) + " %";
}

// Авто, 100 % … 200 %; a value the list does not hold counts as automatic.
static void uiScaleRow() {
    const int *end = UI_SCALE_CHOICES + UI_SCALE_CHOICE_COUNT;
    // A value that is not found gives the index one past the end, which the modulo turns into 0,
    // so the automatic choice has to stay first in the list.
    const int shown =
        std::max((int)(std::find(UI_SCALE_CHOICES, end, S.uiscale) - UI_SCALE_CHOICES) % UI_SCALE_CHOICE_COUNT, 0);
    if (!rowButton("Масштаб интерфейса", "‹  " + scaleLabel(shown) + "  ›")) return;
    S.uiscale = UI_SCALE_CHOICES[(shown + 1) % UI_SCALE_CHOICE_COUNT];
    cur.changed = true;
}

static void closeSettings() {
    settingsOpen = false;
    saveSettings();
}

static bool backPressed() { return IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK) || focusBackPressed(); }

static void drawSettingsPage(float width, float height) {
    // All three fields of cur must be reset before the first widget, or the rows would carry on
    // from the previous frame's count.
    cur.layout = settingsLayout(width, height);
    cur.index = 0;
    cur.changed = false;
    const Rectangle p = cur.layout.panel;
    panel(p, 0.92f);
    textC("Настройки", p.x + p.width / 2, p.y + 14, 28, WHITE, fontBold);

    const char *const todLabels[4] = {TOD[0].label, TOD[1].label, TOD[2].label, TOD[3].label};
    // From here each call takes one row, 19 in all. The number has to equal SETTINGS_ROWS, by
    // which the layout divides the height.
    aircraftRow();
    selector("Качество графики", S.quality, 3, QUALITY_LABEL);
    selector("Время суток", S.tod, 4, todLabels);
    selector("Погода", S.weather, 3, WEATHER_LABEL);
    intSlider("Угол обзора", S.fov, 55, 95, degrees);
    floatSlider("Чувствительность", S.sens, 0.4f, 2.0f, factor);
    toggle("Автовыравнивание крыльев", S.autolevel);
    toggle("Автотриммер", S.autotrim);
    toggle("Инверсия тангажа", S.invert);
    toggle("Тени от солнца (OpenGL)", S.shadows);
    toggle("Свечение (bloom)", S.bloom);
    toggle("Эффекты камеры: FXAA, цвет", S.post);
    intSlider("Громкость", S.volume, 0, 100, percent);
    selector("Единицы скорости", S.units, 3, UNIT_LABEL);
    selector("Сенсорное управление", S.touch, 3, TOUCH_LABEL);
    pageRow(SETTINGS_PAGES[0]);
    // The call switches between two window modes instead of setting one, so it must run exactly
    // when the field flips.
    if (toggle("Полный экран", S.fullscreen)) ToggleBorderlessWindowed();
    uiScaleRow();
    stepSlider("Масштаб 3D", S.renderScale, 0.5f, 1.0f, 0.05f, share);

    // Gathers the changes of all rows into one recomputation and one save per frame. A slider
    // being dragged causes both in each frame its value changes.
    if (cur.changed) {
        computeEnv();
        saveSettings();
    }
    if (button({width / 2 - 100, p.y + p.height - 52, 200, 40}, "Готово", true) || backPressed()) closeSettings();
}

//----------------------------------------------------------------------------------
// Key page
//----------------------------------------------------------------------------------
static void drainKeyPresses() {
    // GetKeyPressed takes one key from raylib's queue and returns 0 once it is empty.
    while (GetKeyPressed() != 0) {}
}

static void closeKeyPage() {
    keysOpen = false;
    bindWait = -1;
    keysNote.clear();
    saveSettings();
}

static void keyButton(const KeysLayout &l, int action, int column) {
    const int slot = 2 * action + column;
    // Clicking the waiting button again cancels; clicking another moves the wait to that slot.
    const bool waiting = bindWait == slot;
    const std::string caption = waiting ? "нажмите клавишу…" : keyName(S.keys[action][column]);
    if (!button(keyButtonRect(l, action, column), caption, false, waiting)) return;
    bindWait = waiting ? -1 : slot;
    // Keys already queued at the click must not be taken as the new binding.
    drainKeyPresses();
}

static void keyNoteLine(const KeysLayout &l) {
    // 6 px below the last row; a note takes precedence over the hints.
    const float y = l.panel.y + 82 + ACTION_COUNT * l.pitch + 6, cx = l.panel.x + l.panel.width / 2;
    if (!keysNote.empty()) textC(keysNote, cx, y, 15, NOTE_COLOR, fontUI);
    else if (bindWait >= 0) textC("Esc — отмена, Backspace — убрать клавишу", cx, y, 15, C_DIM, fontUI);
    else textC("Щёлкните по клавише, чтобы переназначить. Esc в игре — всегда меню", cx, y, 15, C_DIM, fontUI);
}

static void drawKeyPage(float width, float height) {
    const KeysLayout l = keysLayout(width, height);
    const Rectangle p = l.panel;
    panel(p, 0.95f);
    textC("Управление", p.x + p.width / 2, p.y + 14, 28, WHITE, fontBold);
    // Ignored while a slot waits. The pad page has no entry in SETTINGS_PAGES: it opens from here
    // and needs keysOpen to stay set.
    if (button({p.x + p.width - 24 - 150, p.y + 12, 150, 34}, "Геймпад…") && bindWait < 0) openPadPage();

    // Escape that cancels a wait must not also close the page.
    const bool waited = bindWait >= 0;
    // The queue is read only during a wait, one key per frame. This runs before the buttons below,
    // so a wait started by a click gets its first key in the next frame.
    if (waited && takeWaitingKey(GetKeyPressed())) saveSettings();

    text("Действие", p.x + 24, p.y + 58, 15, C_LABEL, fontUI);
    text("Основная", l.xPrimary + 4, p.y + 58, 15, C_LABEL, fontUI);
    text("Запасная", l.xSecondary + 4, p.y + 58, 15, C_LABEL, fontUI);
    for (int a = 0; a < ACTION_COUNT; a++) {
        const float y = p.y + 82 + (float)a * l.pitch;
        // Centred on the button height, which is the pitch less the 4 px gap.
        text(ACTIONS[a].label, p.x + 24, y + (l.pitch - 4 - l.labelSize) / 2, l.labelSize, WHITE, fontUI);
        keyButton(l, a, 0);
        keyButton(l, a, 1);
    }
    keyNoteLine(l);

    // Works during a wait as well, since resetKeyBindings ends it.
    if (button({width / 2 - 210, p.y + p.height - 52, 200, 40}, "По умолчанию")) {
        resetKeyBindings();
        saveSettings();
    }
    if (button({width / 2 + 10, p.y + p.height - 52, 200, 40}, "Готово", true) || (!waited && backPressed()))
        closeKeyPage();
}

void drawSettings() {
    const float width = uiWidth(), height = uiHeight();
    DrawRectangle(0, 0, (int)width, (int)height, {0, 0, 0, 130});
    layoutCover();
    // The pad's page lies over the key page, which stays open beneath it.
    if (keysOpen && padPageOpen) {
        drawPadPage(width, height);
        return;
    }
    // Reached by the key page only when no pad page covers it. The settings rows are drawn when no
    // entry is open.
    for (const SettingsPage &page : SETTINGS_PAGES)
        if (*page.isOpen) {
            page.draw(width, height);
            return;
        }
    drawSettingsPage(width, height);
}
