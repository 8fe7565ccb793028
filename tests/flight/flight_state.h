// The state every flight test starts from: the default settings, the height cache filled, a
// solo game on the flight screen with no key held, no particles and no messages.
#pragma once

#include "app/main.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace flightstate {

inline const Settings DEFAULTS = S;            // as the program starts, before any settings file
inline constexpr float SUB_STEP = 1.0f / 240;  // a 60 Hz frame in four sub-steps

inline void reset() {
    if (H.empty() || H[0] == 0) fillHeightCache();
    S = DEFAULTS;
    rebuildDefs();
    screen = 3;
    uiBlocked = false;
    netMode = 0;
    myId = 0;
    autoKeys.clear();
    bullets.clear();
    particles.clear();
    toastMsg = {};
    msgTitle.clear();
    msgText.clear();
    P = PlayerState{};
}

// A fresh aircraft of `type` on the runway, as a solo flight starts.
inline void freshFlight(int type) {
    reset();
    S.plane = type;
    resetPlayer(true);
}

}  // namespace flightstate
