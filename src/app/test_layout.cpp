// The test mode's "layout" scenario.
#include "app/test_layout.h"

#include <cstdio>

#include "raylib.h"
#include <vector>

#include "app/main.h"
#include "app/testmode.h"
#include "combat/guns.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "ui/join.h"
#include "ui/layout_check.h"
#include "ui/settings_pad.h"
#include "ui/settings_screen.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"

// One screen of the tour: its name in the log and how it is brought up from the menu's state.
struct LayoutScreen {
    const char *name;
    void (*show)();
};

// The longest texts the screens meet: a full pilot name, a full network name, far addresses.
static constexpr const char *LONG_NAME = "Константинополь";          // 30 bytes
static constexpr const char *LONG_NET_NAME = "WWWWWWWWWWWWWWWWWWW";  // 19 bytes, the widest letters
static const char *const FAR_IPS[3] = {"192.168.100.200", "172.31.255.254", "10.255.255.254"};

// The tour's progress between frames. mode indexes modes, and next is the screen to show next, so
// the one on display is next - 1. The counters add up over all touch modes.
static struct {
    std::vector<int> modes;  // S.touch values to go through
    size_t mode = 0, next = 0;
    bool checking = false;  // the last frame was recorded
    std::string shotPrefix;
    std::vector<CustomModel> hiddenPlanes;  // the user models while a screen shows none
    int screens = 0, widgets = 0, overlaps = 0, clipped = 0, outside = 0;
} LT;

//----------------------------------------------------------------------------------
// The screens
//----------------------------------------------------------------------------------
static void restorePlanes() {
    // Swaps only when something is hidden; otherwise a second call would exchange the real list
    // for an empty one and lose it.
    if (!LT.hiddenPlanes.empty()) customPlanes.swap(LT.hiddenPlanes);
    LT.hiddenPlanes.clear();
}

static void selectBuiltIn(int type) {
    S.plane = type;
    S.planefile[0] = '\0';
}

static void clearRemotes() {
    for (RemotePlayer &r : remotes) r.active = false;
}

// The menu's state with nothing open; the player stays where the last screen left it.
static void baseState() {
    // Runs before each screen, so whatever a show function changes has to be put back here or it
    // leaks into the following screens. The models come back first, and clearing autoKeys releases
    // the key held for the scoreboard.
    restorePlanes();
    screen = 0;
    paused = settingsOpen = keysOpen = showScores = false;
    autoKeys.clear();
    bindWait = -1;
    padPageOpen = false;
    padWait = -1;
    focusedField = -1;
    netMode = 0;
    myId = 0;
    localIps.clear();
    clearRemotes();
    found.clear();
    feed.clear();
    msgTitle.clear();
    msgText.clear();
    menuError.clear();
    toastMsg = {};
    copyName(S.name, LONG_NAME, sizeof S.name);
}

static void showMenuWithoutModels() {
    selectBuiltIn(3);
    // restorePlanes has just emptied hiddenPlanes, so the swap leaves the menu with no models and
    // keeps them for the next baseState.
    customPlanes.swap(LT.hiddenPlanes);
}

static void showMenuWithModels() { selectBuiltIn(0); }

static void showHangar() {
    // Without user models the selection stays as the previous screen left it.
    if (!customPlanes.empty()) copyName(S.planefile, customPlanes[0].file, sizeof S.planefile);
    menuError = "Не удалось создать сервер: порт 27015 занят?";
    avatarsDirty = true;
}

static void showNameTyping() {
    selectBuiltIn(0);
    focusedField = 1;
}

static void showSettings() { settingsOpen = true; }

static void showKeyNote() {
    SETTINGS_PAGES[0].open();
    settingsOpen = true;
    keysNote = "Клавиша Пробел снята с действия «Огонь»";
}

static void showKeyWaiting() {
    settingsOpen = keysOpen = true;
    // The highest index when 2 * ACTION_COUNT key slots are counted from 0.
    bindWait = 2 * ACTION_COUNT - 1;
}

static void showPadPage() {
    settingsOpen = keysOpen = true;
    openPadPage();
}

static void showPadWaiting() {
    showPadPage();
    padWait = ACTION_COUNT - 1;
}

static void listServers() {
    for (int i = 0; i < LISTED_SERVERS; i++) {
        FoundServer f;
        net::parseAddr("192.168.100." + std::to_string(200 + i), GAME_PORT, f.addr);
        f.name = LONG_NET_NAME;
        f.players = 12;
        f.capacity = 12;
        f.lastSeen = 1e12;  // never forgotten while the screen shows
        found.push_back(f);
    }
}

// The join screen without its socket: nothing is sent or received.
static void showJoin() {
    screen = 1;
    // A time far ahead, so that no search for servers falls due while the screen shows.
    lastDiscover = 1e12;
    ipInput = "192.168.100.200:27015";
    menuError = "Неверный адрес";
    listServers();
}

static void showJoinTyping() {
    showJoin();
    focusedField = 2;
    oskDigits = true;
}

static void showConnecting() {
    screen = 2;
    net::parseAddr(FAR_IPS[0], GAME_PORT, hostAddr);
}

static void fly(int type) {
    // baseState has put screen back to 0, so each flight screen of the tour starts a new game.
    if (screen != 3) startGame();
    screen = 3;
    // The game starts with whatever aircraft an earlier screen left selected, so the wanted type
    // is set afterwards, and only if it differs.
    if (selectedType() != type) switchAircraft(type);
}

static void showNetworkFlight() {
    netMode = 1;
    localIps.assign(FAR_IPS, FAR_IPS + 3);
    // The player is the host with id 0, so the remote players fill ids 1 to MAX_PLAYERS - 1 and
    // the table is full.
    for (int id = 1; id < MAX_PLAYERS; id++) {
        RemotePlayer &r = remotes[id];
        r.active = true;
        r.snap = true;
        r.lastRecv = 1e12;  // never silent while the screen shows
        // Cleared before the fields are set, so nothing from an earlier screen remains in the
        // state.
        r.st = {};
        r.st.id = (uint8_t)id;
        copyName(r.st.name, LONG_NET_NAME, sizeof r.st.name);
        r.st.kills = 999;
        r.st.score = 99999;
    }
    feed.push_back({std::string(LONG_NET_NAME) + " сбил " + LONG_NET_NAME, 7});
    // Three-digit kills and a five-digit score, as for the remote players, make the table's
    // columns wide. They are set after fly has started the game.
    P.kills = 999;
    P.score = 99999;
}

static void showFlight0() { fly(0); }
static void showFlight1() { fly(1); }
static void showFlight2() { fly(2); }
static void showFlight3() { fly(3); }
// Types from 4 up are user models. With none loaded the screen still appears, flown with type 0.
static void showUserFlight() { fly(customPlanes.empty() ? 0 : 4); }

static void showNetFlight1() {
    fly(1);
    // The game starts while netMode is still 0; the invented session is laid over it afterwards.
    showNetworkFlight();
}

static void showNetFlight2() {
    fly(2);
    showNetworkFlight();
}

static void showPause() {
    fly(0);
    paused = true;
}

static void showNetPause() {
    showNetFlight1();
    paused = true;
}

static void showScoreboard() {
    showNetFlight1();
    // Setting showScores itself would not last, as flightKeys works it out from the key in every
    // flight frame.
    autoKeys[S.keys[scores][0]] = true;  // the table shows while its key is held
}

static void showCrash() {
    fly(1);
    // Only the message texts are set; the aircraft itself is not marked as crashed.
    msgTitle = "Авария!";
    msgText = "Слишком жёсткая посадка\nR — снова в полёт, Esc — меню";
}

static void showFlightSettings() {
    showNetFlight2();
    paused = settingsOpen = true;
}

// The order sets the order of the log and the numbers in the screenshot names, so an entry
// inserted in the middle renumbers the ones after it.
static const LayoutScreen SCREENS[] = {
    {"menu", showMenuWithoutModels},
    {"menu_models", showMenuWithModels},
    {"hangar", showHangar},
    {"menu_name", showNameTyping},
    {"settings", showSettings},
    {"keys_note", showKeyNote},
    {"keys_waiting", showKeyWaiting},
    {"pad_page", showPadPage},
    {"pad_waiting", showPadWaiting},
    {"join", showJoin},
    {"join_typing", showJoinTyping},
    {"connecting", showConnecting},
    {"flight_trainer", showFlight0},
    {"flight_fighter", showFlight1},
    {"flight_jet", showFlight2},
    {"flight_drone", showFlight3},
    {"flight_user", showUserFlight},
    {"net_fighter", showNetFlight1},
    {"net_jet", showNetFlight2},
    {"pause", showPause},
    {"net_pause", showNetPause},
    {"scoreboard", showScoreboard},
    {"crash", showCrash},
    {"flight_settings", showFlightSettings},
};
// Then every page of the settings screen in its own frame.
static const size_t SCREEN_COUNT = sizeof SCREENS / sizeof SCREENS[0] + SETTINGS_PAGE_COUNT;

static std::string screenTitle(size_t i) {
    if (i < SCREEN_COUNT - SETTINGS_PAGE_COUNT) return SCREENS[i].name;
    // Indexes past the table continue into the settings pages: with 24 table entries, index 24 is
    // SETTINGS_PAGES[0]. showScreen splits the range in the same way, and the two must agree.
    return "page " + std::string(SETTINGS_PAGES[i - (SCREEN_COUNT - SETTINGS_PAGE_COUNT)].row);
}

static void showScreen(size_t i) {
    if (i < SCREEN_COUNT - SETTINGS_PAGE_COUNT) {
        SCREENS[i].show();
        return;
    }
    settingsOpen = true;
    SETTINGS_PAGES[i - (SCREEN_COUNT - SETTINGS_PAGE_COUNT)].open();
}

//----------------------------------------------------------------------------------
// The tour
//----------------------------------------------------------------------------------
void setupLayoutScenario(int touch, const std::string &shotPrefix) {
    LT = {};
    // A touch mode of 0 or more checks that mode alone; a negative one goes through all three.
    if (touch >= 0) LT.modes = {touch};
    else LT.modes = {0, 1, 2};
    LT.shotPrefix = shotPrefix;
}

static std::string screenName(size_t i) { return "touch" + std::to_string(LT.modes[LT.mode]) + "/" + screenTitle(i); }

static void checkLastFrame() {
    layoutEnd();
    LT.checking = false;
    // next already points past the screen that was drawn. This holds only because runLayoutScript
    // calls here before it wraps next to 0 or moves to another mode.
    const size_t shown = LT.next - 1;
    const LayoutReport r = layoutProblems(layoutItems, uiWidth(), uiHeight(), screenName(shown));
    for (const std::string &line : r.lines)
        if (AT.log) fprintf(AT.log, "%s\n", line.c_str());
    LT.screens++;
    LT.widgets += (int)layoutItems.size();
    LT.overlaps += r.overlaps;
    LT.clipped += r.clipped;
    LT.outside += r.outside;
}

static void finish() {
    // Brings back hidden models and clears the invented session before the program shuts down.
    baseState();
    if (AT.log) {
        fprintf(AT.log, "layout: %d screens, %d widgets, overlaps=%d clipped=%d outside=%d\n", LT.screens, LT.widgets,
                LT.overlaps, LT.clipped, LT.outside);
        fflush(AT.log);
    }
    quitRequested = true;
}

void runLayoutScript(bool &takeShot) {
    // A screen is set up in one call, drawn later in that frame and checked by the next call. The
    // check comes first, while the mode and index still name that screen, so the last one is
    // counted before finish reports the totals.
    if (LT.checking) checkLastFrame();
    // All screens are done for this touch mode, so the tour starts over with the next one.
    if (LT.next == SCREEN_COUNT) {
        LT.next = 0;
        LT.mode++;
    }
    if (LT.mode >= LT.modes.size()) {
        finish();
        return;
    }
    S.touch = LT.modes[LT.mode];
    const size_t i = LT.next++;
    // Logged once, on the first screen of the first mode.
    if (LT.screens == 0 && i == 0 && LT.mode == 0 && AT.log)
        fprintf(AT.log, "window %dx%d, UI scale %.2f\n", GetScreenWidth(), GetScreenHeight(), uiScale);
    baseState();
    showScreen(i);
    // Recording starts after the screen is set up, so it collects what this frame draws.
    layoutBegin();
    LT.checking = true;
    if (LT.shotPrefix.empty()) return;
    // The name holds the touch mode and the screen's index: prefix "a", touch 1 and the join
    // screen at index 9 give a_1_9.png. drawFrame saves it at the end of this same frame.
    AT.shot = LT.shotPrefix + "_" + std::to_string(S.touch) + "_" + std::to_string(i) + ".png";
    takeShot = true;
}
