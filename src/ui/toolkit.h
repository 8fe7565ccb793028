// The immediate-mode UI toolkit: font loading, text, panels, buttons, one-line text fields with
// their focus, the toast and the big message. Screens, the HUD and the keyboard layout are others'.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/main.h"  // fontUI, fontBold, fontMono (defined by the driver)
#include "raylib.h"
#include "ui/textedit.h"  // OSK_DELETE, OSK_DONE

// A font to load: `files` holds candidate paths, each ended by '\0', the list ended by an
// empty one ("a.ttf\0b.ttf\0"); `size` is the atlas base size in px.
struct FontChoice {
    const char *files;
    int size;
};

struct ToastMsg {
    std::string text;
    float time = 0;  // s left; shown while > 0
};

// Measures a text in px (at the size and font the caller draws it with).
using TextWidth = std::function<float(const std::string &)>;

// A text fitted into a room: possibly smaller than asked, possibly cut and ended with "…".
struct FittedText {
    std::string text;
    float size;  // px
};

inline constexpr float TEXT_FLOOR = 11;  // fitted text steps down to this size before it is cut, px

inline constexpr Color C_DIM{154, 170, 170, 255};    // secondary text, placeholders
inline constexpr Color C_GOLD{255, 213, 74, 255};    // titles, highlights, primary button
inline constexpr Color C_VALUE{182, 255, 176, 255};  // numeric values
inline constexpr Color C_LABEL{143, 211, 255, 255};  // captions and labels

// Latin, Cyrillic and the 16 symbols every font atlas holds, in atlas order.
inline constexpr int FONT_CODEPOINT_COUNT = 95 + 96 + 16;
extern const std::array<int, FONT_CODEPOINT_COUNT> FONT_CODEPOINTS;
extern const FontChoice FONT_UI, FONT_BOLD, FONT_MONO;

extern int focusedField;           // id of the text field with keyboard focus, -1 for none
extern std::vector<int> oskQueue;  // typed on the on-screen keyboard, not yet read by the field
extern bool oskShift;              // on-screen keyboard shift (capital for the next letter)
extern bool oskDigits;             // the focused field is an address field
extern ToastMsg toastMsg;          // the short message line
extern std::string msgTitle;       // big centred message over the flight; empty for none
extern std::string msgText;        // its lines, separated by '\n'
extern std::string menuError;      // error line of the main menu and the join screen

// First readable candidate of `files` at `size` px; raylib's default font when none loads.
Font loadFont(const char *files, int size);
// Only the glyphs of the UTF-8 `text`, without mipmaps: quick to make, for text drawn at `size` px.
Font loadFontGlyphs(const char *files, int size, const char *text);
// fontUI, fontBold and fontMono from FONT_UI, FONT_BOLD and FONT_MONO (after the window opens).
void loadFonts();

void text(const std::string &s, float x, float y, float size, Color color, Font font = fontUI);
void textC(const std::string &s, float cx, float y, float size, Color color, Font font = fontUI);
void textShadowC(const std::string &s, float cx, float y, float size, Color color, Font font = fontUI);
// `name`, or its longest UTF-8 prefix that fits maxWidth together with a trailing "…".
std::string fitLabel(const std::string &name, float maxWidth, const TextWidth &width);
// Words of `s` gathered into lines no wider than maxWidth (a single long word stays whole).
std::vector<std::string> wrapWords(const std::string &s, float maxWidth, const TextWidth &width);
// s at `size` px, no taller than maxHeight; if wider than maxWidth, stepped down 1 px at a time
// to TEXT_FLOOR, then cut with "…".
FittedText fitText(const std::string &s, float size, float maxWidth, float maxHeight, Font font = fontUI);
// s fitted into `box` and drawn at its vertical middle, centred or from its left edge.
void textIn(const std::string &s, Rectangle box, float size, Color color, Font font = fontUI, bool centred = false);
void panel(Rectangle r, float alpha);
// True in the frame the left button is released over the button. The label is fitted inside.
bool button(Rectangle r, const std::string &label, bool primary = false, bool selected = false);
// Draws and edits `s` (at most `maxBytes` UTF-8 bytes), its text cut off at the field's inner
// edges; true when the input is confirmed.
bool textField(int id, Rectangle r, std::string &s, int maxBytes, const std::string &placeholder, bool address = false);
void toast(const std::string &s);

// The on-screen keyboard's strip at the bottom of the screen (used while it is shown).
Rectangle oskArea();
// Focus rule of one field for one frame's pointer state (no window needed).
void updateFieldFocus(int id, bool hovered, bool pressed, bool inKeyboard, bool empty, bool address);
