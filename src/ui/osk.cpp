/*
 * Lays out, draws and reads a keyboard at the bottom of the screen. The key list is rebuilt from
 * the screen size, layout and shift on each drawn frame, and the same rectangles serve drawing,
 * the mouse or touch hit test and the gamepad cursor. Typed keys go as codes into the shared
 * oskQueue; the layout and shift codes are then taken out again, and the rest waits there for the
 * focused field. Because this happens after drawing, a new layout or shift state shows from the
 * next frame.
 */
#include "ui/osk.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "ui/focus.h"
#include "ui/layout_check.h"
#include "ui/textedit.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

int oskLayout = OSK_RU;

static constexpr const char *ROWS[3][3] = {
    {"йцукенгшщзхъ", "фывапролджэё", "ячсмитьбю"},
    {"qwertyuiop", "asdfghjkl", "zxcvbnm"},
    {"1234567890", "-_.:()!?", "@#+=/"},
};

static std::vector<int> codepoints(const char *s) {
    std::vector<int> out;
    while (*s) {
        int bytes = 0;
        // Cyrillic letters take two bytes in UTF-8, so the string is stepped by the decoded
        // length; the first Russian row is 24 bytes but 12 keys.
        out.push_back(GetCodepointNext(s, &bytes));
        s += bytes;
    }
    return out;
}

Rectangle oskStrip(int width, int height) {
    // The 260 px cap takes over from a height of about 565 px: at 720 the strip starts at y = 460,
    // at 400 it is 184 px high.
    float h = std::min(0.46f * height, 260.0f);
    return {0, height - h, float(width), h};
}

int oskUpper(int cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // The Russian letters а to я lie 32 above their capitals, as in ASCII, but ё stands outside
    // that block and needs its own case.
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp == 0x451) return 0x401;
    return cp;
}

static void addLetterRows(std::vector<OskKey> &keys, int width, float top, float k, float p, int mode, bool shift) {
    const bool letters = mode != OSK_NUM;
    for (int i = 0; i < 3; i++) {
        const std::vector<int> row = codepoints(ROWS[mode][i]);
        const float n = float(row.size());
        float x0 = (width - n * k) / 2;
        // Makes room for the wide delete key after the letters. At width 1056, k is 86 and the
        // nine Russian letters centred would push that key's right edge to 1063, off the screen;
        // shifted, it ends at 998.5.
        if (i == 2 && letters) x0 -= 0.75f * k;
        const float y = top + 8 + i * p;
        for (size_t j = 0; j < row.size(); j++) {
            const int cp = shift && letters ? oskUpper(row[j]) : row[j];
            keys.push_back({{x0 + j * k + 2.5f, y, k - 5, p - 5}, cp, utf8Encode(cp), false});
        }
        if (i == 2) keys.push_back({{x0 + n * k + 0.25f * k + 2.5f, y, 1.5f * k - 5, p - 5}, OSK_DELETE, "←", false});
    }
}

std::vector<OskKey> oskKeys(int width, int height, int layout, bool digits, bool shift) {
    const Rectangle strip = oskStrip(width, height);
    // A digits-only field overrides the chosen layout without changing it. The clamp keeps the
    // index inside ROWS.
    const int mode = digits ? OSK_NUM : std::clamp(layout, 0, 2);
    // Twelve keys, the longest row, fill the width less 12 px margins; from 1056 px on the keys
    // stop growing at 86 px.
    const float k = std::min((width - 24) / 12.0f, 86.0f);
    const float p = (strip.height - 16) / 4;
    std::vector<OskKey> keys;
    addLetterRows(keys, width, strip.y, k, p, mode, shift);

    const float y = strip.y + 8 + 3 * p, h = p - 5, b = 1.6f * k, done = 1.6f * b;
    // A digits-only field gets no layout, shift or space keys, only a wide delete key beside
    // "Готово".
    if (digits) {
        keys.push_back({{12 + b, y, width - 24 - b - done - 5, h}, OSK_DELETE, "←", false});
    } else {
        keys.push_back({{12, y, b - 5, h}, OSK_TO_DIGITS, mode == OSK_NUM ? "абв" : "123", false});
        keys.push_back({{12 + b, y, b - 5, h}, OSK_TO_LATIN, mode == OSK_RU ? "EN" : "RU", false});
        keys.push_back({{12 + 2 * b, y, b - 5, h}, OSK_SHIFT, "Aa", shift});
        keys.push_back({{12 + 3 * b, y, width - 24 - 3 * b - done - 5, h}, ' ', "пробел", false});
    }
    keys.push_back({{width - 12 - done, y, done, h}, OSK_DONE, "Готово", true});
    return keys;
}

int oskKeyAt(const std::vector<OskKey> &keys, Vector2 p) {
    for (size_t i = 0; i < keys.size(); i++)
        if (CheckCollisionPointRec(p, keys[i].rect)) return int(i);
    return -1;
}

void applyOskCodes(std::vector<int> &queue, int &layout, bool &shift) {
    std::vector<int> rest;
    for (int code : queue) {
        // Leaving the digits leads to Russian, whichever layout was used before. Shift holds until
        // pressed again, and letters need no change here since oskKeys already gave them their
        // capital codes.
        if (code == OSK_TO_DIGITS) layout = layout == OSK_NUM ? OSK_RU : OSK_NUM;
        else if (code == OSK_TO_LATIN) layout = layout == OSK_RU ? OSK_EN : OSK_RU;
        else if (code == OSK_SHIFT) shift = !shift;
        else rest.push_back(code);
    }
    queue.swap(rest);
}

static void drawKey(const OskKey &key, bool pressed) {
    Color fill = pressed ? Color{140, 220, 255, 90} : key.active ? Color{255, 213, 74, 60} : Color{255, 255, 255, 26};
    DrawRectangleRounded(key.rect, 0.2f, 6, fill);
    layoutNote(LAYOUT_CONTROL, key.rect, key.label);
    textIn(key.label, {key.rect.x + 2, key.rect.y + key.rect.height / 2 - 11, key.rect.width - 4, 22}, 22, WHITE,
           fontUI, true);
}

// The pad's cursor on the keyboard: D-pad steps, A types the key under it.
static void padOnKeys(const std::vector<OskKey> &keys) {
    if (!focus.osk || keys.empty()) return;
    // The cursor index outlives a layout change, and the layouts differ in length: 39 keys in
    // Russian, 32 in English, 29 for digits.
    focus.oskKey = std::clamp(focus.oskKey, 0, int(keys.size()) - 1);
    std::vector<Rectangle> rects;
    for (const OskKey &k : keys) rects.push_back(k.rect);
    if (focus.oskMoveX != 0 || focus.oskMoveY != 0)
        focus.oskKey = focusStep(rects, focus.oskKey, focus.oskMoveX, focus.oskMoveY);
    const Rectangle r = rects[focus.oskKey];
    DrawRectangleRoundedLinesEx({r.x - 2, r.y - 2, r.width + 4, r.height + 4}, 0.25f, 6, 3, {127, 212, 255, 255});
    if (focus.oskPress) oskQueue.push_back(keys[focus.oskKey].code);
}

void drawOsk() {
    if ((S.touch == 0 && !focus.osk) || focusedField < 0) return;
    const int w = (int)std::lround(uiWidth()), h = (int)std::lround(uiHeight());
    const Rectangle strip = oskStrip(w, h);
    DrawRectangleRec(strip, {8, 14, 24, 245});
    DrawLineEx({0, strip.y}, {float(w), strip.y}, 2, {140, 220, 255, 120});
    layoutCoverStrip(strip);
    layoutEnterGroup();  // the strip and its keys
    layoutNote(LAYOUT_CONTROL, strip, "клавиатура");

    const Vector2 mouse = uiMouse();
    const bool down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    const bool released = IsMouseButtonReleased(MOUSE_BUTTON_LEFT);
    const std::vector<OskKey> keys = oskKeys(w, h, oskLayout, oskDigits, oskShift);
    const int under = oskKeyAt(keys, mouse);
    for (size_t i = 0; i < keys.size(); i++) drawKey(keys[i], down && int(i) == under);
    layoutLeaveGroup();
    // A key is typed on release, by where the pointer is then, so sliding to another key types
    // that one.
    if (released && under >= 0) oskQueue.push_back(keys[under].code);
    padOnKeys(keys);
    // Has to follow both the pointer and the pad input, so that a layout or shift code from either
    // is gone from the queue within this frame.
    applyOskCodes(oskQueue, oskLayout, oskShift);
}

void setupOskScenario() {
    // drawOsk draws nothing while focusedField is negative. The layout is left as it was.
    focusedField = 1;
    oskShift = false;
    oskDigits = false;
    oskQueue.clear();
}
