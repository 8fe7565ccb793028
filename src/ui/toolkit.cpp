/*
 * Provides the widgets and text drawing of the interface: fonts are loaded once, then buttons and
 * text fields are drawn and read their input in the same call. Text is measured and drawn with one
 * shared letter spacing, which is what makes fitting, centring and the recorded layout boxes
 * agree. Text fields share a single focus in focusedField, and the focused one consumes the typed
 * characters and the on-screen keyboard's queue. While layout recording is on, the drawing
 * functions also report the boxes they used.
 */
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "ui/focus.h"
#include "ui/layout_check.h"

// Characters outside ASCII and the Cyrillic range that the atlas needs too. A new symbol in a
// caption has to be added here, and FONT_CODEPOINT_COUNT raised with it.
static constexpr std::array<int, 16> FONT_SYMBOLS = {
    0x00B0, 0x00B7, 0x00AB, 0x00BB, 0x00D7, 0x2014, 0x2013, 0x2011,
    0x2026, 0x2039, 0x203A, 0x2116, 0x2190, 0x2191, 0x2192, 0x2193,
};

// The two ranges and the symbols make 95 + 96 + 16 = 207 entries. FONT_CODEPOINT_COUNT has to
// match: a smaller one would be written past its end, a larger one would leave zeros in the list.
static constexpr std::array<int, FONT_CODEPOINT_COUNT> buildCodepoints() {
    std::array<int, FONT_CODEPOINT_COUNT> cps{};
    size_t n = 0;
    for (int c = 32; c <= 126; c++) cps[n++] = c;
    for (int c = 1024; c <= 1119; c++) cps[n++] = c;
    for (int c : FONT_SYMBOLS) cps[n++] = c;
    return cps;
}

const std::array<int, FONT_CODEPOINT_COUNT> FONT_CODEPOINTS = buildCodepoints();

// The Windows fonts first, then DejaVu (fonts-dejavu-core) with the same coverage, then the
// DejaVu copy the Windows package carries in "fonts" beside the executable.
const FontChoice FONT_UI = {"C:/Windows/Fonts/segoeui.ttf\0"
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\0"
                            "fonts/DejaVuSans.ttf\0",
                            40};
const FontChoice FONT_BOLD = {"C:/Windows/Fonts/segoeuib.ttf\0"
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\0"
                              "fonts/DejaVuSans-Bold.ttf\0",
                              48};
const FontChoice FONT_MONO = {"C:/Windows/Fonts/consolab.ttf\0"
                              "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf\0"
                              "fonts/DejaVuSansMono-Bold.ttf\0",
                              36};

// Id of the text field that has the focus, -1 for none. onKeyboard takes values from 0 up as
// focused, so field ids must not be negative.
int focusedField = -1;
// Codes waiting for the focused field, which takes them all in its next frame. Moving the focus to
// another field drops them.
std::vector<int> oskQueue;
// Turned on when the focus moves to an empty field, off once that field takes a code point from
// the on-screen keyboard.
bool oskShift = true;
bool oskDigits = false;
ToastMsg toastMsg;
std::string msgTitle;
std::string msgText;
std::string menuError;

static constexpr float TEXT_SPACING = 0.5f;
static constexpr float BUTTON_PAD = 6;  // px between a button's edge and its label
static constexpr const char *ELLIPSIS = "…";
static constexpr int FIELD_TEXT_SIZE = 20;

// The sfnt signatures of TrueType, OpenType and collection files: anything else is not handed
// to the font rasteriser, which trusts the offsets it reads.
static bool looksLikeFont(const unsigned char *data, int bytes) {
    static constexpr unsigned char TAGS[4][4] = {
        {0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}};
    // Checked first, so that the comparison of four bytes cannot read past the end of a short
    // file.
    if (bytes < 12) return false;
    for (const auto &tag : TAGS)
        if (std::equal(tag, tag + 4, data)) return true;
    return false;
}

// A relative candidate lies in the executable's folder, wherever the game was started from.
static std::string fontFile(const char *candidate) {
    // Absolute means a leading slash or a drive letter with a colon. The second character is read
    // only when the first is not the terminator.
    bool absolute = candidate[0] == '/' || (candidate[0] != '\0' && candidate[1] == ':');
    return absolute ? std::string(candidate) : GetApplicationDirectory() + std::string(candidate);
}

static Font fontFromFirstReadable(const char *files, int size, std::vector<int> cps) {
    // The paths stand one after another, each ended by a zero byte. The string literal's own
    // terminator then reads as an empty path and stops the loop.
    for (const char *path = files; *path; path += std::char_traits<char>::length(path) + 1) {
        int bytes = 0;
        unsigned char *data = LoadFileData(fontFile(path).c_str(), &bytes);
        // Only a file that cannot be read leads on to the next path; the first readable one
        // decides the result. A Font with texture id 0 tells the caller to fall back.
        if (!data) continue;
        Font font = looksLikeFont(data, bytes)
                        ? LoadFontFromMemory(".ttf", data, bytes, size, cps.data(), int(cps.size()))
                        : Font{};
        UnloadFileData(data);
        return font;
    }
    return Font{};
}

Font loadFont(const char *files, int size) {
    Font font = fontFromFirstReadable(files, size, {FONT_CODEPOINTS.begin(), FONT_CODEPOINTS.end()});
    if (font.texture.id == 0) font = GetFontDefault();
    // The mipmaps must exist before the trilinear filter is set, as it blends between them. They
    // matter because an atlas of 40 px is mostly drawn at about half that size.
    GenTextureMipmaps(&font.texture);
    SetTextureFilter(font.texture, TEXTURE_FILTER_TRILINEAR);
    return font;
}

// Loads only the characters that occur in the text, for strings outside the common code points.
Font loadFontGlyphs(const char *files, int size, const char *text) {
    int n = 0;
    int *cps = LoadCodepoints(text, &n);
    Font font = fontFromFirstReadable(files, size, {cps, cps + n});
    UnloadCodepoints(cps);
    // Returns before the filter is set, so raylib's shared default font keeps its own.
    if (font.texture.id == 0) return GetFontDefault();
    SetTextureFilter(font.texture, TEXTURE_FILTER_BILINEAR);
    return font;
}

void loadFonts() {
    fontUI = loadFont(FONT_UI.files, FONT_UI.size);
    fontBold = loadFont(FONT_BOLD.files, FONT_BOLD.size);
    fontMono = loadFont(FONT_MONO.files, FONT_MONO.size);
}

// Rounds the position exactly as drawText does, so that the recorded box lies where the glyphs
// are.
static Rectangle measuredBox(const std::string &s, float x, float y, float size, Font font) {
    const Vector2 m = MeasureTextEx(font, s.c_str(), size, TEXT_SPACING);
    return {std::round(x), std::round(y), m.x, m.y};
}

static void drawText(const std::string &s, float x, float y, float size, Color color, Font font) {
    DrawTextEx(font, s.c_str(), {std::round(x), std::round(y)}, size, TEXT_SPACING, color);
}

void text(const std::string &s, float x, float y, float size, Color color, Font font) {
    drawText(s, x, y, size, color, font);
    if (layoutRecording && !s.empty()) layoutNoteText(measuredBox(s, x, y, size, font), s);
}

void textC(const std::string &s, float cx, float y, float size, Color color, Font font) {
    float w = MeasureTextEx(font, s.c_str(), size, TEXT_SPACING).x;
    text(s, cx - w / 2, y, size, color, font);
}

void textShadowC(const std::string &s, float cx, float y, float size, Color color, Font font) {
    // The shadow comes first so that the text covers it. The skip pair must enclose the shadow
    // alone, because both copies pass through text and its layout note.
    layoutSkipBegin();
    textC(s, cx + 2, y + 2, size, {0, 0, 0, 170}, font);
    layoutSkipEnd();
    textC(s, cx, y, size, color, font);
}

// Bytes of the last UTF-8 character of a non-empty s.
static size_t lastCharBytes(const std::string &s) {
    // An empty string would wrap the index round, hence the precondition. From the last byte the
    // loop steps back over continuation bytes to the lead byte.
    size_t i = s.size() - 1;
    while (i > 0 && ((unsigned char)s[i] & 0xC0) == 0x80) i--;
    return s.size() - i;
}

// Drops whole characters until the rest fits together with the ellipsis. If even the ellipsis is
// too wide it is still returned alone.
std::string fitLabel(const std::string &name, float maxWidth, const TextWidth &width) {
    if (width(name) <= maxWidth) return name;
    std::string s = name;
    while (!s.empty() && width(s + ELLIPSIS) > maxWidth) s.resize(s.size() - lastCharBytes(s));
    return s + ELLIPSIS;
}

// Fills each line with as many words as fit. At 1 px per character and a limit of 7, "aa bbb cccc"
// becomes "aa bbb" and "cccc".
std::vector<std::string> wrapWords(const std::string &s, float maxWidth, const TextWidth &width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(' ', start);
        if (end == std::string::npos) end = s.size();
        std::string word = s.substr(start, end - start);
        start = end + 1;
        // Repeated, leading and trailing spaces give empty words, which are dropped.
        if (word.empty()) continue;
        std::string wider = line.empty() ? word : line + " " + word;
        // A word wider than the limit is not broken: on an empty line it is accepted as it is.
        if (!line.empty() && width(wider) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = wider;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

FittedText fitText(const std::string &s, float size, float maxWidth, float maxHeight, Font font) {
    // The height limits the size first, and may bring it below TEXT_FLOOR. The width loop then
    // does not run and only the cut is left.
    float fitted = std::min(size, std::floor(maxHeight));
    // Captures fitted by reference, so the same function measures at the reduced size in the loop
    // and in the final cut.
    auto width = [&](const std::string &t) { return MeasureTextEx(font, t.c_str(), fitted, TEXT_SPACING).x; };
    while (fitted > TEXT_FLOOR && width(s) > maxWidth) fitted = std::max(fitted - 1, TEXT_FLOOR);
    return {fitLabel(s, maxWidth, width), fitted};
}

// Shrinks the text first and cuts it only when the smallest size is still too wide. The result is
// centred vertically by its fitted size.
void textIn(const std::string &s, Rectangle box, float size, Color color, Font font, bool centred) {
    const FittedText f = fitText(s, size, box.width, box.height, font);
    const float w = MeasureTextEx(font, f.text.c_str(), f.size, TEXT_SPACING).x;
    const float x = centred ? box.x + (box.width - w) / 2 : box.x;
    const float y = box.y + (box.height - f.size) / 2;
    drawText(f.text, x, y, f.size, color, font);
    if (layoutRecording) layoutNoteBoxedText(measuredBox(f.text, x, y, f.size, font), f.text, box);
}

void panel(Rectangle r, float alpha) {
    // Clamped before the conversion, since a float outside 0 to 255 has no defined value as an
    // unsigned char.
    auto a = static_cast<unsigned char>(255.0f * std::clamp(alpha, 0.0f, 1.0f));
    DrawRectangleRounded(r, 0.12f, 8, {10, 18, 28, a});
    DrawRectangleRoundedLinesEx(r, 0.12f, 8, 1, {140, 220, 255, 64});
}

// The on-screen keyboard is up and the point lies on its strip: the pointer belongs to the keyboard.
static bool onKeyboard(Vector2 p) { return S.touch != 0 && focusedField >= 0 && CheckCollisionPointRec(p, oskArea()); }

// The label's room inside a button: BUTTON_PAD px clear of either side and of the top and bottom.
static Rectangle labelRoom(Rectangle r) {
    return {r.x + BUTTON_PAD, r.y + BUTTON_PAD / 3, r.width - 2 * BUTTON_PAD, r.height - 2 * BUTTON_PAD / 3};
}

// Registers with the focus system, draws itself and reports activation in one call, so a button
// exists only in frames where it is drawn. A caller that combines the result with a condition has
// to call it first, or the button vanishes when the condition fails.
bool button(Rectangle r, const std::string &label, bool primary, bool selected) {
    const bool padActivated = focusWidget(r, FOCUS_BUTTON);
    Vector2 mouse = uiMouse();
    // A pointer over the on-screen keyboard does not reach a button lying underneath.
    bool hovered = !onKeyboard(mouse) && CheckCollisionPointRec(mouse, r);
    Color fill = primary ? (hovered ? Color{255, 224, 110, 255} : C_GOLD)
                         : (hovered ? Color{140, 220, 255, 60} : Color{255, 255, 255, 22});
    if (selected) {
        DrawRectangleRounded(r, 0.25f, 8, {255, 213, 74, 50});
        DrawRectangleRoundedLinesEx(r, 0.25f, 8, 2, C_GOLD);
    } else {
        DrawRectangleRounded(r, 0.25f, 8, fill);
        DrawRectangleRoundedLinesEx(r, 0.25f, 8, 1, {140, 220, 255, 90});
    }
    layoutEnterGroup();
    layoutNote(LAYOUT_CONTROL, r, label);
    // The label's top lies (height - size) / 2 - 1 below the button's top.
    const Rectangle room = labelRoom(r);
    // Moved up 1 px: a label of size 20 in a button 40 high starts 9 px below the top.
    const Rectangle line = {room.x, room.y - 1, room.width, room.height};
    if (primary) textIn(label, line, 24, {4, 16, 34, 255}, fontBold, true);
    else textIn(label, line, 20, {232, 244, 255, 255}, fontUI, true);
    layoutLeaveGroup();
    // Acts on the release over the button, wherever the press began.
    return padActivated || (hovered && IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
}

void toast(const std::string &s) { toastMsg = {s, 2.8f}; }

// A strip along the bottom, 46% of the height up to 260 px: 230 px on a height of 500, 260 on 720.
Rectangle oskArea() {
    float h = std::min(0.46f * uiHeight(), 260.0f);
    return {0, uiHeight() - h, uiWidth(), h};
}

void updateFieldFocus(int id, bool hovered, bool pressed, bool inKeyboard, bool empty, bool address) {
    // A press on the on-screen keyboard must not take the focus from the field being typed into.
    if (!pressed || inKeyboard) return;
    if (hovered) {
        if (focusedField != id) {
            // Codes meant for the previous field must not end up in this one.
            oskQueue.clear();
            if (empty) oskShift = true;
        }
        focusedField = id;
        oskDigits = address;
    } else if (focusedField == id) {
        // A field gives up only its own focus, so the order in which the fields are drawn does not
        // matter when a press moves from one to another.
        focusedField = -1;
    }
}

// A on a field: it takes the focus and the on-screen keyboard comes up for the pad.
static void openFieldFromPad(int id, bool empty, bool address) {
    // Passed as a pointer press on the field, so the pad follows the same focus rules as the
    // mouse.
    updateFieldFocus(id, true, true, false, empty, address);
    focus.osk = true;
    focus.oskKey = 0;
}

// Empties the character queue and oskQueue, so it may be called for the focused field alone;
// another caller would swallow its input.
static FieldInput readFieldInput() {
    FieldInput in;
    for (int cp = GetCharPressed(); cp > 0; cp = GetCharPressed()) in.chars.push_back(cp);
    in.backspace = IsKeyPressed(KEY_BACKSPACE) || IsKeyPressedRepeat(KEY_BACKSPACE);
    in.enter = IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER);
    in.osk.swap(oskQueue);
    return in;
}

// Has to use the size, font and spacing of the text drawn in fieldText, or the caret would leave
// the visible part.
static float fieldTextWidth(const std::string &s) {
    return MeasureTextEx(fontUI, s.c_str(), FIELD_TEXT_SIZE, TEXT_SPACING).x;
}

// The field's text, cut off at its inner edges (a long name never runs out of the field). A text
// whose end (endWidth px from its start, 0 for none) would pass the right edge is moved left to show it.
static void fieldText(Rectangle r, const std::string &s, Color color, float endWidth) {
    const Rectangle inner = {r.x + 10, r.y, r.width - 20, r.height};
    const float y = r.y + (r.height - FIELD_TEXT_SIZE) / 2;
    const float width = fieldTextWidth(s);
    // With an inner width of 200 and an end at 260 the text starts 60 px left of the inner edge,
    // and the scissor cuts off its beginning.
    const float x = endWidth > inner.width ? inner.x + inner.width - endWidth : inner.x;
    beginUiScissor(inner);
    drawText(s, x, y, FIELD_TEXT_SIZE, color, fontUI);
    EndScissorMode();
    if (!layoutRecording || s.empty()) return;
    // The noted width is limited to the visible part.
    layoutNoteBoxedText({inner.x, std::round(y), std::min(width, inner.width), FIELD_TEXT_SIZE}, s, inner);
}

// True in the frame Enter or the on-screen keyboard's done confirms the text. Enter leaves the
// focus on the field, done removes it.
bool textField(int id, Rectangle r, std::string &s, int maxBytes, const std::string &placeholder, bool address) {
    Vector2 mouse = uiMouse();
    bool hovered = CheckCollisionPointRec(mouse, r);
    bool inKeyboard = onKeyboard(mouse);
    // The focus is settled before anything is drawn, so a field just pressed appears focused and
    // reads input in the same frame.
    updateFieldFocus(id, hovered, IsMouseButtonPressed(MOUSE_BUTTON_LEFT), inKeyboard, s.empty(), address);
    if (focusWidget(r, FOCUS_FIELD)) openFieldFromPad(id, s.empty(), address);

    DrawRectangleRounded(r, 0.2f, 8, {27, 42, 58, 255});
    // Remembered because done may clear focusedField below, and layoutKeepEnd still has to match
    // layoutKeepBegin.
    const bool focused = focusedField == id;
    if (focused) layoutKeepBegin();
    layoutEnterGroup();
    layoutNote(LAYOUT_CONTROL, r, placeholder);
    bool confirmed = false;
    if (focusedField != id) {
        DrawRectangleRoundedLinesEx(r, 0.2f, 8, 1, {140, 220, 255, 90});
        if (s.empty()) fieldText(r, placeholder, C_DIM, 0);
        else fieldText(r, s, WHITE, 0);
    } else {
        DrawRectangleRoundedLinesEx(r, 0.2f, 8, 2, {127, 212, 255, 255});
        FieldEdit edit = editField(s, maxBytes, address, readFieldInput());
        if (edit.oskTyped) oskShift = false;
        if (edit.done) focusedField = -1;
        double now = GetTime();
        // On during the first half of each second.
        bool caret = now - std::floor(now) < 0.5;
        // The end is measured with the caret even while it is hidden, otherwise a long text would
        // shift sideways with each blink.
        fieldText(r, caret ? s + "|" : s, WHITE, fieldTextWidth(s + "|"));
        confirmed = edit.confirmed;
    }
    layoutLeaveGroup();
    if (focused) layoutKeepEnd();
    return confirmed;
}
