#include "ui/toolkit.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"

static constexpr std::array<int, 16> FONT_SYMBOLS = {
    0x00B0, 0x00B7, 0x00AB, 0x00BB, 0x00D7, 0x2014, 0x2013, 0x2011,
    0x2026, 0x2039, 0x203A, 0x2116, 0x2190, 0x2191, 0x2192, 0x2193,
};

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

int focusedField = -1;
std::vector<int> oskQueue;
bool oskShift = true;
bool oskDigits = false;
ToastMsg toastMsg;
std::string msgTitle;
std::string msgText;
std::string menuError;

static constexpr float TEXT_SPACING = 0.5f;
static constexpr int FIELD_TEXT_SIZE = 20;

// The sfnt signatures of TrueType, OpenType and collection files: anything else is not handed
// to the font rasteriser, which trusts the offsets it reads.
static bool looksLikeFont(const unsigned char *data, int bytes) {
    static constexpr unsigned char TAGS[4][4] = {
        {0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}};
    if (bytes < 12) return false;
    for (const auto &tag : TAGS)
        if (std::equal(tag, tag + 4, data)) return true;
    return false;
}

// A relative candidate lies in the executable's folder, wherever the game was started from.
static std::string fontFile(const char *candidate) {
    bool absolute = candidate[0] == '/' || (candidate[0] != '\0' && candidate[1] == ':');
    return absolute ? std::string(candidate) : GetApplicationDirectory() + std::string(candidate);
}

static Font fontFromFirstReadable(const char *files, int size) {
    for (const char *path = files; *path; path += std::char_traits<char>::length(path) + 1) {
        int bytes = 0;
        unsigned char *data = LoadFileData(fontFile(path).c_str(), &bytes);
        if (!data) continue;
        std::array<int, FONT_CODEPOINT_COUNT> cps = FONT_CODEPOINTS;
        Font font = looksLikeFont(data, bytes)
                        ? LoadFontFromMemory(".ttf", data, bytes, size, cps.data(), int(cps.size()))
                        : Font{};
        UnloadFileData(data);
        return font;
    }
    return Font{};
}

Font loadFont(const char *files, int size) {
    Font font = fontFromFirstReadable(files, size);
    if (font.texture.id == 0) font = GetFontDefault();
    GenTextureMipmaps(&font.texture);
    SetTextureFilter(font.texture, TEXTURE_FILTER_TRILINEAR);
    return font;
}

void loadFonts() {
    fontUI = loadFont(FONT_UI.files, FONT_UI.size);
    fontBold = loadFont(FONT_BOLD.files, FONT_BOLD.size);
    fontMono = loadFont(FONT_MONO.files, FONT_MONO.size);
}

void text(const std::string &s, float x, float y, float size, Color color, Font font) {
    DrawTextEx(font, s.c_str(), {std::round(x), std::round(y)}, size, TEXT_SPACING, color);
}

void textC(const std::string &s, float cx, float y, float size, Color color, Font font) {
    float w = MeasureTextEx(font, s.c_str(), size, TEXT_SPACING).x;
    text(s, cx - w / 2, y, size, color, font);
}

void textShadowC(const std::string &s, float cx, float y, float size, Color color, Font font) {
    textC(s, cx + 2, y + 2, size, {0, 0, 0, 170}, font);
    textC(s, cx, y, size, color, font);
}

void panel(Rectangle r, float alpha) {
    auto a = static_cast<unsigned char>(255.0f * std::clamp(alpha, 0.0f, 1.0f));
    DrawRectangleRounded(r, 0.12f, 8, {10, 18, 28, a});
    DrawRectangleRoundedLinesEx(r, 0.12f, 8, 1, {140, 220, 255, 64});
}

// The on-screen keyboard is up and the point lies on its strip: the pointer belongs to the keyboard.
static bool onKeyboard(Vector2 p) { return S.touch != 0 && focusedField >= 0 && CheckCollisionPointRec(p, oskArea()); }

bool button(Rectangle r, const std::string &label, bool primary, bool selected) {
    Vector2 mouse = GetMousePosition();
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
    float size = primary ? 24.0f : 20.0f;
    float top = r.y + (r.height - size) / 2 - 1;
    if (primary) textC(label, r.x + r.width / 2, top, size, {4, 16, 34, 255}, fontBold);
    else textC(label, r.x + r.width / 2, top, size, {232, 244, 255, 255}, fontUI);
    return hovered && IsMouseButtonReleased(MOUSE_BUTTON_LEFT);
}

void toast(const std::string &s) { toastMsg = {s, 2.8f}; }

Rectangle oskArea() {
    float h = std::min(0.46f * float(GetScreenHeight()), 260.0f);
    return {0, float(GetScreenHeight()) - h, float(GetScreenWidth()), h};
}

void updateFieldFocus(int id, bool hovered, bool pressed, bool inKeyboard, bool empty, bool address) {
    if (!pressed || inKeyboard) return;
    if (hovered) {
        if (focusedField != id) {
            oskQueue.clear();
            if (empty) oskShift = true;
        }
        focusedField = id;
        oskDigits = address;
    } else if (focusedField == id) {
        focusedField = -1;
    }
}

static FieldInput readFieldInput() {
    FieldInput in;
    for (int cp = GetCharPressed(); cp > 0; cp = GetCharPressed()) in.chars.push_back(cp);
    in.backspace = IsKeyPressed(KEY_BACKSPACE) || IsKeyPressedRepeat(KEY_BACKSPACE);
    in.enter = IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER);
    in.osk.swap(oskQueue);
    return in;
}

bool textField(int id, Rectangle r, std::string &s, int maxBytes, const std::string &placeholder, bool address) {
    Vector2 mouse = GetMousePosition();
    bool hovered = CheckCollisionPointRec(mouse, r);
    bool inKeyboard = onKeyboard(mouse);
    updateFieldFocus(id, hovered, IsMouseButtonPressed(MOUSE_BUTTON_LEFT), inKeyboard, s.empty(), address);

    DrawRectangleRounded(r, 0.2f, 8, {27, 42, 58, 255});
    float tx = r.x + 10, ty = r.y + (r.height - FIELD_TEXT_SIZE) / 2;
    if (focusedField != id) {
        DrawRectangleRoundedLinesEx(r, 0.2f, 8, 1, {140, 220, 255, 90});
        if (s.empty()) text(placeholder, tx, ty, FIELD_TEXT_SIZE, C_DIM);
        else text(s, tx, ty, FIELD_TEXT_SIZE, WHITE);
        return false;
    }
    DrawRectangleRoundedLinesEx(r, 0.2f, 8, 2, {127, 212, 255, 255});
    FieldEdit edit = editField(s, maxBytes, address, readFieldInput());
    if (edit.oskTyped) oskShift = false;
    if (edit.done) focusedField = -1;
    double now = GetTime();
    bool caret = now - std::floor(now) < 0.5;
    text(caret ? s + "|" : s, tx, ty, FIELD_TEXT_SIZE, WHITE);
    return edit.confirmed;
}
