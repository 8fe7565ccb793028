// The UI scale.
#include "ui/ui_scale.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"

float uiScale = 1;

// The size at which the automatic scale starts to grow beyond 1.
static constexpr float GROW_W = 1600, GROW_H = 900;
// Below this the display's DPI is an ordinary one (monitors report 90..120 and mean 96).
static constexpr float HIGH_DPI = 1.25f;

static float fitScale(float windowW, float windowH) { return std::min(windowW / UI_MIN_W, windowH / UI_MIN_H); }

float autoUiScale(float windowW, float windowH, float dpiScale) {
    const float dpi = dpiScale >= HIGH_DPI ? dpiScale : 1.0f;
    // A 1280 x 720 window at DPI scale 1.5 wants 1.5, but fitScale allows min(1.42, 1.2), so the
    // result is 1.2.
    const float wanted = std::max({1.0f, std::min(windowW / GROW_W, windowH / GROW_H), dpi});
    return std::min(wanted, fitScale(windowW, windowH));
}

float uiScaleFor(int setting, float windowW, float windowH, float dpiScale) {
    // Any setting below 100, not just 0, means automatic.
    if (setting < UI_SCALE_CHOICES[1]) return autoUiScale(windowW, windowH, dpiScale);
    // A setting of 200 in a 1280 x 720 window also ends at 1.2. The 0.01 floor keeps the limit
    // positive when the window reports a zero size.
    return std::min(setting / 100.0f, std::max(fitScale(windowW, windowH), 0.01f));
}

void updateUiScale() {
    const Vector2 dpi = GetWindowScaleDPI();
    const float s = uiScaleFor(S.uiscale, (float)GetScreenWidth(), (float)GetScreenHeight(), dpi.x);
    // The automatic scale is 0 for a zero-sized window; uiWidth and uiMouse divide by uiScale, so
    // such a value is replaced by 1.
    uiScale = std::isfinite(s) && s > 0 ? s : 1;
}

float uiWidth() { return (float)GetScreenWidth() / uiScale; }
float uiHeight() { return (float)GetScreenHeight() / uiScale; }

Vector2 uiMouse() {
    const Vector2 m = GetMousePosition();
    return {m.x / uiScale, m.y / uiScale};
}

void beginUi() {
    Camera2D c = {};
    c.zoom = uiScale;
    BeginMode2D(c);
}

void endUi() { EndMode2D(); }

// raylib's scissor takes window pixels and ignores the 2D camera, so the scale is applied here by
// hand.
void beginUiScissor(Rectangle r) {
    BeginScissorMode((int)std::floor(r.x * uiScale), (int)std::floor(r.y * uiScale), (int)std::ceil(r.width * uiScale),
                     (int)std::ceil(r.height * uiScale));
}
