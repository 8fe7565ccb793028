// The hangar acting on real input events: cards, the name field and the action buttons, with
// settings.ini read back in a folder of the test's own.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/main.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "internal.h"
#include "net/session.h"
#include "support/pushed_input.h"
#include "ui/join.h"
#include "ui/menu.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace {

using testsupport::pushButton;
using testsupport::pushMotion;
using testsupport::pushText;
using testsupport::windowId;

// Press and release are queued together, so one poll delivers both. The event carries the window's
// id and both the key symbol and the scan code.
void tapKey(SDL_Keycode sym, SDL_Scancode code) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
}

// One menu frame; events pushed before it are seen by the frame after it.
void frame() {
    // raylib polls input in EndDrawing, after the menu has been drawn. That is why a pushed event
    // takes effect one frame later, and why the tests run two frames after most actions.
    BeginDrawing();
    ClearBackground(BLACK);
    drawMenu();
    EndDrawing();
}

void frames(int n) {
    for (int i = 0; i < n; i++) frame();
}

Vector2 centre(Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The window and fonts are shared by the suite, while settings, player, screen state and working
// folder are set anew for each test. The folder matters because settings.ini and models are found
// by relative paths.
class MenuActions : public ::testing::Test {
protected:
    std::string oldDir;
    Settings saved;

    // A window of the game's default size for this suite; another suite's window is borrowed
    // and given back at its old size.
    static void SetUpTestSuite() {
        ownWindow = !IsWindowReady();
        if (ownWindow) {
            // Without a display the SDL offscreen driver is used. The last argument, 0, keeps a
            // driver already chosen in the environment. This has to happen before the window is
            // created, since SDL reads it on start-up.
            if (std::getenv("DISPLAY") == nullptr) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
            SetTraceLogLevel(LOG_WARNING);
            // Hidden, so the shared display's pointer never sends it motion of its own between
            // the events the tests push.
            SetConfigFlags(FLAG_WINDOW_HIDDEN);
            InitWindow(1280, 760, "menu test");
        } else {
            oldW = GetScreenWidth();
            oldH = GetScreenHeight();
            SetWindowSize(1280, 760);
        }
        loadFonts();
    }
    static void TearDownTestSuite() {
        if (ownWindow) CloseWindow();
        else SetWindowSize(oldW, oldH);
    }
    // Inline statics, because the suite-wide set-up and tear-down are static functions and have no
    // test object to keep these in.
    static inline bool ownWindow = false;
    static inline int oldW = 0, oldH = 0;

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        if (H.empty() || H[0] == 0) fillHeightCache();
        oldDir = std::filesystem::current_path().string();
        const std::string dir = std::string(ORL_WORK_DIR) + "/MenuActions." +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        // The folder survives from one run to the next, so leftovers are removed first. Some tests
        // check that settings.ini does not exist, and an old file would fail them.
        std::filesystem::remove("settings.ini");
        std::filesystem::remove_all("models");
        saved = S;
        S.plane = 0;
        S.planefile[0] = '\0';
        S.touch = 0;
        copyName(S.name, "Пилот", sizeof S.name);
        // The choice of aircraft is settled above before the definitions are rebuilt and the
        // player is reset, so each test starts on type 0.
        rebuildDefs();
        resetPlayer(true);
        screen = 0;
        settingsOpen = quitRequested = false;
        focusedField = -1;
        menuError.clear();
        // The pointer is parked to the right of the cards and buttons, which end at x = 832, so
        // nothing is hovered when a test begins.
        pushMotion(1200, 20);
        frames(3);
    }
    void TearDown() override {
        // The server and join tests can leave a socket open, which must not carry over into the
        // next test.
        netClose();
        screen = 0;
        settingsOpen = quitRequested = false;
        S = saved;
        std::filesystem::current_path(oldDir);
    }

    static MenuLayout layout() { return menuLayout(GetScreenHeight()); }
    // Cards are 190 wide with a gap of 12, hence the step of 202. Card 3 runs from 642 to 832, the
    // same right edge as the solo button.
    static Rectangle card(int i) {
        const MenuLayout m = layout();
        return {36 + 202.0f * i, m.cardTop, 190, m.cardHeight};
    }
    // Y of the action block: below the models row and the hint line.
    static float actionsY() {
        const MenuLayout m = layout();
        return m.cardTop + m.modelsOffset + 42 + 24;
    }
    // The solo button spans both columns below it: 36 to 428 on the left and 440 to 832 on the
    // right. These rectangles repeat the menu's geometry, so a change to its margins or widths has
    // to be made here too.
    static Rectangle soloButton() { return {36, actionsY() + 8, 796, layout().primaryHeight}; }
    static Rectangle serverButton() { return {36, actionsY() + layout().serverGap, 392, layout().serverHeight}; }
    static Rectangle settingsButton() { return {36, actionsY() + layout().serverGap + layout().settingsGap, 392, 40}; }
    static Rectangle joinButton() {
        Rectangle r = serverButton();
        r.x = 440;
        return r;
    }
    static Rectangle exitButton() {
        Rectangle r = settingsButton();
        r.x = 440;
        return r;
    }

    // Backspace once a frame until the field is empty ("Пилот" has five letters).
    static void eraseName() {
        // Seven taps for five letters leave a margin. Each tap gets two frames: the first one
        // polls it, the second lets the field act on it.
        for (int i = 0; i < 7; i++) {
            tapKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
            frames(2);
        }
    }

    // Motion, press and release each get a frame of their own, so the menu sees the pointer arrive
    // before the button goes down and the release after the press. Then the pointer is parked
    // again, so no hover is left for the next step.
    static void click(Rectangle r) {
        const Vector2 c = centre(r);
        pushMotion((int)c.x, (int)c.y);
        frame();
        pushButton(true, (int)c.x, (int)c.y);
        frame();
        pushButton(false, (int)c.x, (int)c.y);
        frames(2);
        pushMotion(1200, 20);
        frames(2);
    }
};

TEST_F(MenuActions, ClickingACardSelectsSavesAndResetsTheAircraft) {
    // The test starts on aircraft 0, so 0 comes last: a click on the card already selected does
    // nothing and would save no file.
    for (int i : {3, 1, 2, 0}) {
        SCOPED_TRACE(i);
        // A made-up model name is planted before each click, so an empty name afterwards proves
        // that the click cleared it.
        copyName(S.planefile, "gone.obj", sizeof S.planefile);
        click(card(i));
        EXPECT_EQ(S.plane, i);
        EXPECT_STREQ(S.planefile, "") << "a built-in card drops the user model";
        EXPECT_EQ(P.type, i) << "the aircraft is reset to the new type";
        EXPECT_EQ(readIni("settings.ini")["plane"], std::to_string(i)) << "saved at once";
    }
}

TEST_F(MenuActions, ClickingTheSelectedCardDoesNothing) {
    // The score is a marker: a reset of the player would wipe it.
    P.score = 1234;
    click(card(0));
    EXPECT_EQ(S.plane, 0);
    EXPECT_EQ(P.score, 1234) << "no reset";
    EXPECT_FALSE(std::filesystem::exists("settings.ini")) << "no save";
}

TEST_F(MenuActions, TypedNameGoesIntoTheSettingsWithinItsLimit) {
    const MenuLayout m = layout();
    click(m.nameField);
    // Without focus the typed text would go nowhere and the checks below would mislead, so the
    // test stops here.
    ASSERT_EQ(focusedField, 1);
    eraseName();
    pushText("Ас");
    frames(2);
    EXPECT_STREQ(S.name, "Ас");
    // "Ас" takes 4 bytes and twenty more letters would add 40, so the field has to refuse some of
    // them.
    for (int i = 0; i < 20; i++) pushText("Ж");  // 2 bytes each: far past 30 bytes
    frames(3);
    EXPECT_LE(std::strlen(S.name), (size_t)NAME_BYTES);
    EXPECT_EQ(std::string(S.name).rfind("АсЖЖ", 0), 0u);
    // The name holds only two-byte letters, so an odd length would mean that a letter was cut in
    // half at the limit.
    EXPECT_EQ(std::strlen(S.name) % 2, 0u) << "whole two-byte letters only";
    tapKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_EQ(focusedField, -1) << "Enter confirms and leaves the field";
    EXPECT_FALSE(std::filesystem::exists("settings.ini")) << "the name is saved when a flight starts";
}

TEST_F(MenuActions, SoloFlightWithAnEmptyNameFliesAsPilot) {
    click(layout().nameField);
    eraseName();
    // The name must really be empty here, otherwise the default name checked below could simply be
    // the one from the set-up.
    ASSERT_STREQ(S.name, "");
    click(soloButton());
    EXPECT_EQ(screen, 3);
    EXPECT_EQ(netMode, 0);
    EXPECT_STREQ(S.name, "Пилот");
    EXPECT_EQ(readIni("settings.ini")["name"], "Пилот");
}

TEST_F(MenuActions, SettingsAndExitRaiseTheirFlags) {
    click(settingsButton());
    EXPECT_TRUE(settingsOpen);
    EXPECT_FALSE(quitRequested);
    click(exitButton());
    EXPECT_FALSE(quitRequested) << "the menu under the settings overlay takes no clicks";
    click(card(2));
    EXPECT_EQ(S.plane, 0);
    // The same click on the same spot works once the overlay is closed, which proves that the
    // earlier one was ignored and did not just miss.
    settingsOpen = false;
    click(exitButton());
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(screen, 0);
}

// A server either starts the flight as host or leaves the menu with the reason.
TEST_F(MenuActions, CreatingAServerStartsAHostedFlightOrSaysWhyNot) {
    // Whether the port is free depends on the machine running the test, so both outcomes are
    // accepted, each with its own state to check.
    click(serverButton());
    if (screen == 3) {
        EXPECT_EQ(netMode, 1);
        EXPECT_TRUE(menuError.empty());
    } else {
        EXPECT_EQ(screen, 0);
        EXPECT_EQ(menuError, "Не удалось создать сервер: порт 27015 занят?");
    }
}

// A plank 4 m long (nose along +x), 2 m wide and 1 m high, z up as STL files usually are.
void writePlankStl(const std::string &path) {
    // The corner number is read as three bits: x from bit 2, y from bit 1, z from bit 0. Corner 5
    // is binary 101, that is x = 2, y = -1, z = 1.
    const float X[2] = {-2, 2}, Y[2] = {-1, 1}, Z[2] = {0, 1};
    auto v = [&](int i) { return Vector3{X[i >> 2 & 1], Y[i >> 1 & 1], Z[i & 1]}; };
    // Each face lists its four corners in order around the edge. The loop below splits it into the
    // triangles 0-1-2 and 0-2-3, so the plank has 12 triangles.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    std::string out = "solid plank\n";
    for (const auto &f : faces)
        for (const std::array<int, 3> &t : {std::array<int, 3>{f[0], f[1], f[2]}, {f[0], f[2], f[3]}}) {
            out += "facet normal 0 0 0\nouter loop\n";
            for (int k : t) {
                const Vector3 p = v(k);
                out += "vertex " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
            }
            out += "endloop\nendfacet\n";
        }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the menu looks for it.
    std::ofstream(path) << out << "endsolid plank\n";
}

TEST_F(MenuActions, UserModelIsChosenMountedAndSavedFromTheHangar) {
    std::filesystem::create_directories("models/planes");
    writePlankStl("models/planes/plank.stl");
    const float rowY = layout().cardTop + layout().modelsOffset;
    click({740, rowY, 92, 34});  // "Обновить" finds the new file
    ASSERT_EQ(customPlanes.size(), 1u);
    EXPECT_EQ(modelsReport, "Самолётов: 1, объектов: 0");
    // Four built-in aircraft plus the plank. The built-in ones hold indices 0 to 3, so the user
    // model is type 4 below.
    EXPECT_EQ(DEFS.size(), 5u);

    // The button is as wide as its label plus 26, so the text is measured with the menu's font to
    // find the middle to click.
    const float labelW = MeasureTextEx(fontUI, customPlanes[0].name.c_str(), 20, 0.5f).x;
    click({148, rowY, labelW + 26, 34});
    EXPECT_STREQ(S.planefile, "plank.stl");
    EXPECT_EQ(selectedType(), 4);
    EXPECT_EQ(P.type, 4);
    EXPECT_EQ(readIni("settings.ini")["planefile"], "plank.stl");

    const float mountY = rowY + 42;
    // Cleared first, so that the flag checked below can only come from the click on "+".
    avatarsDirty = false;
    // Taken before the click, since the bounds are overwritten when the model is baked again. One
    // step enlarges the size from 1 to 1.15, and the span must grow by the same factor.
    const float spanBefore = customPlanes[0].bmax.x - customPlanes[0].bmin.x;
    click({498, mountY, 34, 32});  // "+"
    EXPECT_NEAR(customPlanes[0].size, 1.15f, 1e-5);
    EXPECT_NEAR(customPlanes[0].bmax.x - customPlanes[0].bmin.x, 1.15f * spanBefore, 1e-3) << "baked anew";
    EXPECT_EQ(readIni("models/planes/plank.ini")["size"], "1.150") << "its settings file rewritten";
    EXPECT_TRUE(avatarsDirty) << "its picture is made again";
    EXPECT_EQ(P.type, 4);

    // With the axes swapped, the plank's 2 m width stands where its 1 m thickness was. The height
    // should about double, and the check asks for more than 1.5 times.
    const float heightBefore = customPlanes[0].bmax.y - customPlanes[0].bmin.y;
    click({538, mountY, 92, 32});  // "Оси Y/Z": the STL was read z up, now y up
    EXPECT_EQ(customPlanes[0].zup, 0);
    EXPECT_EQ(readIni("models/planes/plank.ini")["zup"], "0");
    EXPECT_GT(customPlanes[0].bmax.y - customPlanes[0].bmin.y, 1.5f * heightBefore) << "the plank now stands on edge";

    // The model lists and the definitions are global, so they are emptied and rebuilt to leave
    // later tests with the built-in aircraft alone.
    unloadCustom(customPlanes);
    unloadCustom(customObjects);
    rebuildDefs();
}

// Only the menu is drawn here, never the join screen, so no discovery request goes out.
TEST_F(MenuActions, ConnectOpensTheJoinScreenWithTheLastAddress) {
    copyName(S.lastip, "192.0.2.7:27016", sizeof S.lastip);
    // Stale values are planted in the input, the server list and the error text, so the checks
    // below pass only if the click replaces each of them.
    ipInput = "old";
    found.push_back({});
    menuError = "Сервер не отвечает";
    click(joinButton());
    EXPECT_EQ(screen, 1);
    EXPECT_EQ(netMode, 0);
    EXPECT_TRUE(sock.isOpen());
    EXPECT_NE(sock.localPort(), 27015) << "any free port, not the server's";
    EXPECT_EQ(ipInput, "192.0.2.7:27016");
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(lastDiscover, 0);
    EXPECT_TRUE(menuError.empty());
}

}  // namespace
