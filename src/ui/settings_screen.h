// The settings overlay: the page of rows that edit S and the key page that rebinds the 19 actions.
// It draws with the UI toolkit; the file format is the settings module's, the lighting the environment's.
#pragma once

#include <string>

#include "raylib.h"

// Where the settings page goes on a window; pixels.
struct SettingsLayout {
    bool twoColumns;
    Rectangle panel;
    float columnWidth;
    int rowsPerColumn;  // 9 with two columns, 17 with one
    float pitch;        // row pitch
    float widgetH;      // height of a row's widget
};

// Where the key page goes on a window; pixels.
struct KeysLayout {
    Rectangle panel;
    float buttonW;     // width of one key button
    float xPrimary;    // left of the primary-key column
    float xSecondary;  // left of the secondary-key column
    float pitch;       // row pitch
    float labelSize;   // action label text size
};

// A page of its own reached from a row of the settings page ("Настроить…"): while *isOpen it is
// drawn instead of the settings page. To add one: an entry here, a pageRow for it among the rows
// of drawSettingsPage, and SETTINGS_ROWS one more.
struct SettingsPage {
    const char *row;  // the row's label
    bool *isOpen;
    void (*open)();                           // opens it (and resets what it keeps)
    void (*draw)(float width, float height);  // draws it; closing clears *isOpen
};

inline constexpr int SETTINGS_ROWS = 19;
inline constexpr float SLIDER_W = 160;  // slider track length, px
inline constexpr float WIDGET_W = 226;  // toggle and selector button width, px

//
// settings_screen.cpp
//
extern std::string keysNote;  // last note of the key page; empty for none
extern const SettingsPage SETTINGS_PAGES[];
extern const int SETTINGS_PAGE_COUNT;

SettingsLayout settingsLayout(float width, float height);
// Top-left corner of row `row`'s widget (0..SETTINGS_ROWS - 1; with two columns the second half fills the second).
Vector2 settingsWidgetPos(const SettingsLayout &l, int row);
KeysLayout keysLayout(float width, float height);
// The button of `action`'s binding in `column` (0 primary, 1 secondary).
Rectangle keyButtonRect(const KeysLayout &l, int action, int column);
// Slider value for a pointer at pointerX over a track starting at trackX.
float sliderValue(float pointerX, float trackX, float minimum, float maximum);

// One key pressed while slot bindWait waits: Escape cancels, Backspace unbinds, any other key
// takes the slot from every other binding that holds it. True when S changed and must be saved.
bool takeWaitingKey(int key);
// Every binding back to its ACTIONS default, with the note "Клавиши сброшены".
void resetKeyBindings();

void drawSettings();
