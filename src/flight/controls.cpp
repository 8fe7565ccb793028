/*
 * Merges keyboard, simulated keys, touch and gamepad into the held, pressed and axis queries. A
 * new touch is claimed by a button, a stick or the camera, and touchOwner keeps that claim until
 * the touch vanishes, so a finger sliding off its target still works it. assignTouches sets flags
 * and axes without clearing old ones: clearTouchInput has to run first in a frame, then the touch
 * update, then the queries. Ownership, stick positions and the camera drag live on between frames.
 */
#include "flight/controls.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "data/settings.h"
#include "flight/camera.h"
#include "flight/pad.h"
#include "ui/touch.h"
#include "ui/ui_scale.h"

bool touchHeld[ACTION_COUNT];
bool touchPress[ACTION_COUNT];
float touchAxis[ACTION_COUNT];
std::map<int, bool> autoKeys;
Stick stickL, stickR;
std::map<int, int> touchOwner;
int camTouchId = -1;
Vector2 camTouchLast = {0, 0};
bool tiltHave = false;
int bindWait = -1;

static bool keyOrTouchDown(Action a) {
    if (touchHeld[a]) return true;
    for (int i = 0; i < 2; i++) {
        // Simulated input goes by the default key, so it still reaches an action the player has
        // rebound. Code 0 is an empty slot.
        const int bound = S.keys[a][i], simulated = ACTIONS[a].defaultKey[i];
        if (bound != 0 && IsKeyDown(bound)) return true;
        if (simulated != 0 && autoKeys[simulated]) return true;
    }
    return false;
}

bool keyDown(Action a) { return !uiBlocked && (keyOrTouchDown(a) || pad.value[a] > 0.5f); }

// Presses ignore uiBlocked, unlike keyDown and axisVal, so a caller that must stay quiet under a
// menu tests it itself.
bool keyPressed(Action a) {
    return touchPress[a] || pad.press[a] || (S.keys[a][0] != 0 && IsKeyPressed(S.keys[a][0])) ||
           (S.keys[a][1] != 0 && IsKeyPressed(S.keys[a][1]));
}

// Each direction takes its strongest source: a key (1), the touch stick or the pad (0..1).
static float actionStrength(Action a) {
    return std::max({keyOrTouchDown(a) ? 1.0f : 0.0f, touchAxis[a], pad.value[a]});
}

float axisVal(Action plus, Action minus) {
    if (uiBlocked) return 0;
    return std::clamp(actionStrength(plus) - actionStrength(minus), -1.0f, 1.0f);
}

struct KeyLabel {
    int code;
    const char *name;
};

static const KeyLabel KEY_NAMES[] = {
    {32, "Пробел"},       {257, "Enter"},      {258, "Tab"},   {259, "Backspace"}, {260, "Insert"},
    {261, "Delete"},      {262, "→"},          {263, "←"},     {264, "↓"},         {265, "↑"},
    {266, "PgUp"},        {267, "PgDn"},       {268, "Home"},  {269, "End"},       {280, "Caps Lock"},
    {330, "Num ."},       {331, "Num /"},      {332, "Num *"}, {333, "Num -"},     {334, "Num +"},
    {335, "Num Enter"},   {340, "Shift"},      {341, "Ctrl"},  {342, "Alt"},       {344, "Правый Shift"},
    {345, "Правый Ctrl"}, {346, "Правый Alt"},
};

// Keys named by the character they type.
static const char PRINTABLE_KEYS[] = "',-./;=[\\]`0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Key ranges named by a prefix and a number: F1..F12, Num 0..Num 9.
struct KeyRange {
    int first, last;
    const char *prefix;
    int firstNumber;
};
static const KeyRange KEY_RANGES[] = {{290, 301, "F", 1}, {320, 329, "Num ", 0}};

// Special names come first, then printable characters, then the numbered ranges: 292 gives 292 -
// 290 + 1, so F3. An unknown code still gets a label with its number.
std::string keyName(int code) {
    if (code <= 0) return "—";
    for (const KeyLabel &k : KEY_NAMES)
        if (k.code == code) return k.name;
    for (const char *c = PRINTABLE_KEYS; *c; c++)
        if (*c == code) return std::string(1, *c);
    for (const KeyRange &r : KEY_RANGES)
        if (code >= r.first && code <= r.last) return r.prefix + std::to_string(code - r.first + r.firstNumber);
    return "Код " + std::to_string(code);
}

// Hints for the actions 6..15 while the touch controls are on.
static const char *const TOUCH_HINTS[10] = {
    "левый стик вверх", "левый стик вниз", "ФОРСАЖ", "ОГОНЬ", "БОМБА", "ТОРМОЗ", "ШАССИ", "КАМЕРА", "«Снова»", "ИГРОКИ",
};

std::string key1(Action a) {
    // The hints are indexed from thrup, so their order must follow the enum: fire is 9, thrup 6,
    // hint 3.
    if (S.touch != 0 && a >= thrup && a <= scores) return TOUCH_HINTS[a - thrup];
    return keyName(S.keys[a][0] != 0 ? S.keys[a][0] : S.keys[a][1]);
}

Vector2 stickValue(const Stick &s) {
    const float dx = (s.current.x - s.center.x) / 78, dy = (s.current.y - s.center.y) / 78;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Past the dead zone the range is stretched back to 0..1, so output grows from zero without a
    // jump: a 42.9 px drag is 0.55 of the 78 px radius and gives (0.55 - 0.1) / 0.9 = 0.5.
    // Returning early also keeps r off zero in the division.
    if (!(r >= 0.1f)) return {0, 0};
    const float k = std::min((r - 0.1f) / 0.9f, 1.0f) / r;
    return {dx * k, dy * k};
}

void clearTouchInput() {
    std::fill(std::begin(touchHeld), std::end(touchHeld), false);
    std::fill(std::begin(touchPress), std::end(touchPress), false);
    std::fill(std::begin(touchAxis), std::end(touchAxis), 0.0f);
}

// A finger still down afterwards counts as new in the next assignTouches and may claim something
// else.
void dropTouchInput() {
    touchOwner.clear();
    stickL.id = stickR.id = -1;
    camTouchId = -1;
}

static void releaseOwner(int owner) {
    if (owner == OWNER_STICK_L) stickL.id = -1;
    else if (owner == OWNER_STICK_R) stickR.id = -1;
    else if (owner == OWNER_CAMERA) camTouchId = -1;
}

static void releaseVanished(const std::vector<TouchPoint> &points) {
    for (auto it = touchOwner.begin(); it != touchOwner.end();) {
        const bool present =
            std::any_of(points.begin(), points.end(), [&](const TouchPoint &p) { return p.id == it->first; });
        if (present) {
            ++it;
        } else {
            releaseOwner(it->second);
            it = touchOwner.erase(it);
        }
    }
}

static void grabStick(Stick &s, const TouchPoint &p, int width, int height) {
    // The centre keeps 90 px from the side and bottom edges while current holds the true position,
    // so a touch at x = 50 starts 40 px left of centre, already deflected.
    s.center = {std::clamp(p.pos.x, 90.0f, width - 90.0f), std::min(p.pos.y, height - 90.0f)};
    s.current = p.pos;
    s.id = p.id;
}

// The owner a new touch takes: a button, a free stick in its zone, the camera, or nothing.
static int claimTouch(const TouchPoint &p, const std::vector<TouchBtn> &buttons, int width, int height) {
    for (const TouchBtn &b : buttons) {
        // Buttons go before the stick zones and get 8 px of slack; where two overlap, the first in
        // the list wins.
        if (std::hypot(p.pos.x - b.pos.x, p.pos.y - b.pos.y) >= b.radius + 8) continue;
        // Set on the touch's first frame, so a long hold makes one press; actOnOwner supplies the
        // held state.
        if (b.action >= 0 && b.action < ACTION_COUNT) touchPress[b.action] = true;
        else if (b.action == 19) paused = true;
        return b.action;
    }
    const bool belowTop = p.pos.y > 0.3f * height;
    if (belowTop && p.pos.x < 0.42f * width && stickL.id < 0) {
        grabStick(stickL, p, width, height);
        return OWNER_STICK_L;
    }
    if (S.touch == 1 && belowTop && p.pos.x > 0.58f * width && stickR.id < 0) {
        grabStick(stickR, p, width, height);
        return OWNER_STICK_R;
    }
    // Reached by touches outside the stick zones and by those in a zone whose stick is already
    // held.
    if (camTouchId < 0) {
        // Starting from the touch's own position makes the first drag delta zero, so the view does
        // not jump.
        camTouchLast = p.pos;
        camTouchId = p.id;
        return OWNER_CAMERA;
    }
    return OWNER_NONE;
}

static void actOnOwner(const TouchPoint &p, int owner) {
    if (owner >= 0 && owner < ACTION_COUNT) touchHeld[owner] = true;
    else if (owner == OWNER_STICK_L) stickL.current = p.pos;
    else if (owner == OWNER_STICK_R) stickR.current = p.pos;
    else if (owner == OWNER_CAMERA) {
        camYaw -= 0.006f * (p.pos.x - camTouchLast.x);
        camPitch = std::clamp(camPitch - 0.004f * (p.pos.y - camTouchLast.y), -1.2f, 1.2f);
        camTouchLast = p.pos;
    }
}

// Splits a stick deflection into the four one-sided action axes (screen y grows downwards).
static void stickAxes(const Stick &s, Action right, Action left, Action up, Action down) {
    const Vector2 v = stickValue(s);
    touchAxis[right] = std::max(v.x, 0.0f);
    touchAxis[left] = std::max(-v.x, 0.0f);
    touchAxis[up] = std::max(-v.y, 0.0f);
    touchAxis[down] = std::max(v.y, 0.0f);
}

void assignTouches(const std::vector<TouchPoint> &points, const std::vector<TouchBtn> &buttons, int width, int height) {
    stickL.home = {150.0f, height - 140.0f};
    stickR.home = {width - 170.0f, height - 140.0f};
    // Goes first, so that a stick whose touch has vanished can be grabbed by a new one in the same
    // frame.
    releaseVanished(points);
    for (const TouchPoint &p : points) {
        auto it = touchOwner.find(p.id);
        const int owner = it != touchOwner.end() ? it->second : claimTouch(p, buttons, width, height);
        // OWNER_NONE is stored too, so a touch that found nothing cannot grab a stick by sliding
        // into its zone.
        touchOwner[p.id] = owner;
        actOnOwner(p, owner);
    }
    if (stickL.id >= 0) stickAxes(stickL, yawright, yawleft, thrup, thrdown);
    if (S.touch == 1 && stickR.id >= 0) stickAxes(stickR, rollright, rollleft, pitchdown, pitchup);
    if (S.touch == 2) tiltHave = false;
}

void updateTouchInput() {
    // The mouse is touch 0; with the button up the list stays empty and releaseVanished frees what
    // it held.
    std::vector<TouchPoint> points;
    // In UI pixels, as the touch buttons and sticks are laid out and drawn.
    if (IsMouseButtonDown(MOUSE_BUTTON_LEFT)) points.push_back({0, uiMouse()});
    assignTouches(points, touchButtons(), (int)std::lround(uiWidth()), (int)std::lround(uiHeight()));
}
