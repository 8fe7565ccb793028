// The on-screen keyboard: its three layouts, the keys and where they lie, and the codes it puts
// into oskQueue. The focused text field reads the queue (toolkit); the driver decides when it is drawn.
#pragma once

#include <string>
#include <vector>

#include "raylib.h"
#include "ui/textedit.h"  // OSK_DELETE, OSK_DONE

// Codes the keyboard handles itself in the frame they are typed (never reach a field).
inline constexpr int OSK_TO_DIGITS = -10, OSK_TO_LATIN = -11, OSK_SHIFT = -12;
inline constexpr int OSK_RU = 0, OSK_EN = 1, OSK_NUM = 2;

struct OskKey {
    Rectangle rect;     // screen pixels
    int code;           // code point, or OSK_DELETE, OSK_DONE, OSK_TO_DIGITS, OSK_TO_LATIN, OSK_SHIFT
    std::string label;  // UTF-8
    bool active;        // drawn highlighted (shift on, "Готово")
};

//
// osk.cpp
//
extern int oskLayout;  // OSK_RU, OSK_EN or OSK_NUM; kept across focus changes

Rectangle oskStrip(int width, int height);  // the keyboard's strip at the bottom of the screen
int oskUpper(int cp);                       // capital of a Latin or Russian letter, else cp
// Every key of the keyboard on a width x height screen, rows top to bottom.
std::vector<OskKey> oskKeys(int width, int height, int layout, bool digits, bool shift);
int oskKeyAt(const std::vector<OskKey> &keys, Vector2 p);  // index of the key under p, -1 none
// Applies and removes the layout and shift codes; the rest stays for the focused field.
void applyOskCodes(std::vector<int> &queue, int &layout, bool &shift);
void drawOsk();           // the on-screen keyboard while a text field has focus
void setupOskScenario();  // test mode "osk": the name field focused, keyboard unshifted
