// Choosing and drawing the HUD warning.
#include "ui/hud_warnings.h"

#include <cmath>

#include "app/main.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

// Picks at most one warning from the flight state and draws it blinking. The first test that holds
// wins, so the order of the tests in chooseWarning is the priority.
static constexpr float VALLEY_EDGE = 6600;  // m from the centre along x or z

// Lit for the first 2 s of every 4, so in the dark half a lower warning such as the gear's can be
// chosen.
static bool batteryLowLit(float t) { return std::fmod(t, 4.0f) < 2; }

Warning chooseWarning(const WarningInput &w) {
    if (w.stallWarn) return WARN_STALL;
    if (w.drone && w.battery <= 0) return WARN_BATTERY_EMPTY;
    if (w.drone && w.battery < 0.15f && batteryLowLit(w.t)) return WARN_BATTERY_LOW;
    if (!w.onGround) {
        if (w.agl < 80 && w.vspeed < -8) return WARN_PULL_UP;
        if (w.obstacle < 45 && w.speed > 20) return WARN_OBSTACLE;
        if (!w.gearDown && w.agl < 60 && w.vspeed < -1) return WARN_GEAR;
    }
    if (std::fabs(w.x) > VALLEY_EDGE || std::fabs(w.z) > VALLEY_EDGE) return WARN_LEAVING;
    return WARN_NONE;
}

bool warningLit(float t) { return std::fmod(t, 0.8f) < 0.6f; }

void drawWarning(Warning w, float t) {
    // WARN_NONE is -1 and must leave before w indexes WARNINGS.
    if (w == WARN_NONE || !warningLit(t)) return;
    const WarningDef &def = WARNINGS[w];
    const float cx = uiWidth() / 2, y = 0.34f * uiHeight();
    textShadowC(def.title, cx, y, 34, def.color, fontBold);
    if (def.subtitle[0] != '\0') textShadowC(def.subtitle, cx, y + 40, 18, def.color, fontBold);
}
