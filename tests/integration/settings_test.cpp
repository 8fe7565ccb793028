// The settings screen driven by real mouse drags, clicks and key presses through a private X
// server (xdotool), in a real window of the game's default size, with settings.ini read back
// after every change; and the game binary's key page cancelling a wait on Escape.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "app/main.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "integration/harness.h"
#include "raylib.h"
#include "stb_image.h"
#include "support/xvfb.h"
#include "ui/settings_screen.h"
#include "ui/toolkit.h"
#include "world/environment.h"
#include "world/terrain.h"

namespace {

using testsupport::PrivateXvfb;

constexpr int WIN_W = 1280, WIN_H = 760;
constexpr const char *TITLE = "orl-settings-test";
const Settings START = S;  // as the program starts

std::string firstLine(const std::string &s) { return s.substr(0, s.find('\n')); }

class SettingsScreenX : public ::testing::Test {
protected:
    PrivateXvfb x;
    std::string wid;
    std::string oldDir;

    void SetUp() override {
        oldDir = std::filesystem::current_path().string();
        std::filesystem::current_path(it::scratchDir());
        ASSERT_TRUE(x.start("1400x900x24")) << "Xvfb could not be started";
        SetTraceLogLevel(LOG_ERROR);
        InitWindow(WIN_W, WIN_H, TITLE);
        ASSERT_TRUE(IsWindowReady());
        SetExitKey(KEY_NULL);
        loadFonts();
        wid = firstLine(x.xdotool(std::string("search --sync --name ") + TITLE));
        ASSERT_FALSE(wid.empty()) << "window not found by xdotool";
        x.xdotool("windowfocus --sync " + wid);
        if (heightCacheEmpty()) fillHeightCache();
        S = START;
        rebuildDefs();
        screen = 0;
        settingsOpen = true;
        keysOpen = false;
        bindWait = -1;
        keysNote.clear();
        computeEnv();
        moveTo(4, 4);
    }
    void TearDown() override {
        if (IsWindowReady()) CloseWindow();
        std::filesystem::current_path(oldDir);
    }

    static bool heightCacheEmpty() { return H.empty() || H[0] == 0; }

    static void frame() {
        BeginDrawing();
        ClearBackground(BLACK);
        if (settingsOpen) drawSettings();
        EndDrawing();
        usleep(4000);
    }
    // Runs frames until check() holds (at most ten seconds); false when it never did.
    static bool until(const std::function<bool()> &check) {
        const double end = GetTime() + 10.0;
        while (GetTime() < end) {
            frame();
            if (check()) return true;
        }
        return false;
    }
    static void pump(int frames) {
        for (int i = 0; i < frames; i++) frame();
    }

    void moveTo(float px, float py) {
        const int ix = (int)std::lround(px), iy = (int)std::lround(py);
        x.xdotool("mousemove --window " + wid + " " + std::to_string(ix) + " " + std::to_string(iy));
        ASSERT_TRUE(until([&] { return GetMouseX() == ix && GetMouseY() == iy; })) << "pointer never arrived";
    }
    void press() {
        x.xdotool("mousedown 1");
        ASSERT_TRUE(until([] { return IsMouseButtonDown(MOUSE_BUTTON_LEFT); }));
    }
    void release() {
        x.xdotool("mouseup 1");
        ASSERT_TRUE(until([] { return IsMouseButtonReleased(MOUSE_BUTTON_LEFT); }));
        pump(2);
    }
    void click(Rectangle r) {
        moveTo(r.x + r.width / 2, r.y + r.height / 2);
        press();
        release();
        moveTo(4, 4);
    }
    // Presses and releases a key; the frame after the release has seen it.
    void key(const char *name) {
        x.xdotool(std::string("key ") + name);
        pump(6);
    }

    static Rectangle settingsWidget(int row, float width = 226) {
        const SettingsLayout l = settingsLayout((float)GetScreenWidth(), (float)GetScreenHeight());
        const Vector2 p = settingsWidgetPos(l, row);
        return {p.x, p.y, width, l.widgetH};
    }
    static Rectangle keyButton(Action a, int column) {
        return keyButtonRect(keysLayout((float)GetScreenWidth(), (float)GetScreenHeight()), a, column);
    }
    static std::map<std::string, std::string> saved() { return readIni("settings.ini"); }
};

constexpr int ROW_AIRCRAFT = 0, ROW_TOD = 2, ROW_FOV = 4, ROW_AUTOLEVEL = 6, ROW_KEYS = 15, ROW_FULLSCREEN = 16;

TEST_F(SettingsScreenX, FieldOfViewSliderDraggedToItsEndsStores95And55) {
    ASSERT_FALSE(settingsLayout(WIN_W, WIN_H).twoColumns);
    const Rectangle track = settingsWidget(ROW_FOV, SLIDER_W);
    const float cy = track.y + track.height / 2;
    moveTo(track.x + SLIDER_W * (70.0f - 55) / 40, cy);  // on the knob
    press();
    moveTo(track.x + 120, cy);
    moveTo(track.x + 167, cy);  // the last pixel still inside the drag area
    release();
    EXPECT_EQ(S.fov, 95);
    EXPECT_EQ(saved()["fov"], "95") << "saved at once";

    moveTo(track.x + 40, cy);
    press();
    moveTo(track.x, cy);
    moveTo(track.x - 8, cy);
    release();
    EXPECT_EQ(S.fov, 55);
    EXPECT_EQ(saved()["fov"], "55");
}

TEST_F(SettingsScreenX, DragOutsideTheSliderLeavesTheValue) {
    const Rectangle track = settingsWidget(ROW_FOV, SLIDER_W);
    moveTo(track.x + 180, track.y + track.height / 2);  // right of the drag area
    press();
    moveTo(track.x + 200, track.y + track.height / 2);
    release();
    EXPECT_EQ(S.fov, START.fov);
}

TEST_F(SettingsScreenX, TimeOfDayAndToggleApplyAndSaveAtOnce) {
    ASSERT_EQ(S.tod, 1);
    click(settingsWidget(ROW_TOD));
    EXPECT_EQ(S.tod, 2);
    const Vector3 d = TOD[2].sunDir;
    const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    EXPECT_NEAR(E.sunDir.x, d.x / n, 1e-5) << "the environment follows the new time of day";
    EXPECT_NEAR(E.sunDir.y, d.y / n, 1e-5);
    EXPECT_EQ(saved()["tod"], "2");

    click(settingsWidget(ROW_TOD));
    click(settingsWidget(ROW_TOD));
    EXPECT_EQ(S.tod, 0) << "the selector wraps after the last value";
    EXPECT_EQ(saved()["tod"], "0");

    click(settingsWidget(ROW_AUTOLEVEL));
    EXPECT_FALSE(S.autolevel);
    EXPECT_EQ(saved()["autolevel"], "0");
}

TEST_F(SettingsScreenX, AircraftRowSwitchesToTheNextType) {
    click(settingsWidget(ROW_AIRCRAFT));
    EXPECT_EQ(S.plane, 1);
    EXPECT_EQ(P.type, 1);
    EXPECT_EQ(saved()["plane"], "1");
    for (int i = 0; i < 3; i++) click(settingsWidget(ROW_AIRCRAFT));
    EXPECT_EQ(S.plane, 0) << "after the last built-in type comes the first";
}

TEST_F(SettingsScreenX, FullScreenSwitchesTheWindowAtOnce) {
    click(settingsWidget(ROW_FULLSCREEN));
    EXPECT_TRUE(S.fullscreen);
    EXPECT_TRUE(IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE));
    EXPECT_EQ(saved()["fullscreen"], "1");
    pump(10);
    click(settingsWidget(ROW_FULLSCREEN));  // where the row is on the resized window
    EXPECT_FALSE(S.fullscreen);
    EXPECT_FALSE(IsWindowState(FLAG_BORDERLESS_WINDOWED_MODE));
    EXPECT_EQ(saved()["fullscreen"], "0");
}

TEST_F(SettingsScreenX, EscapeClosesTheScreen) {
    key("Escape");
    EXPECT_FALSE(settingsOpen);
}

TEST_F(SettingsScreenX, KeyPageRebindsByRealKeys) {
    click(settingsWidget(ROW_KEYS));
    ASSERT_TRUE(keysOpen);
    EXPECT_EQ(bindWait, -1);

    // Space to the brake while it fires the guns.
    click(keyButton(brake, 0));
    ASSERT_EQ(bindWait, 2 * brake) << "a click makes the slot wait";
    key("space");
    EXPECT_EQ(bindWait, -1);
    EXPECT_EQ(S.keys[brake][0], KEY_SPACE);
    EXPECT_EQ(S.keys[fire][0], 0);
    EXPECT_EQ(keysNote, "Клавиша Пробел снята с действия «Огонь»");
    EXPECT_EQ(saved()["key_brake"], "32,0");
    EXPECT_EQ(saved()["key_fire"], "0,0");

    // Escape while waiting cancels and keeps the page open.
    click(keyButton(gear, 0));
    ASSERT_EQ(bindWait, 2 * gear);
    key("Escape");
    EXPECT_EQ(bindWait, -1);
    EXPECT_EQ(S.keys[gear][0], KEY_G);
    EXPECT_TRUE(keysOpen);
    EXPECT_TRUE(settingsOpen);

    // A second click on the waiting slot cancels the wait; the click is not taken as a key.
    click(keyButton(gear, 1));
    click(keyButton(gear, 1));
    EXPECT_EQ(bindWait, -1);
    EXPECT_EQ(S.keys[gear][1], 0);

    // Backspace removes the key.
    click(keyButton(pitchdown, 1));
    key("BackSpace");
    EXPECT_EQ(S.keys[pitchdown][1], 0);
    EXPECT_EQ(saved()["key_pitchdown"], std::to_string(KEY_W) + ",0");

    // Escape without a wait leaves the key page, a second one the screen.
    key("Escape");
    EXPECT_FALSE(keysOpen);
    EXPECT_TRUE(settingsOpen);
    key("Escape");
    EXPECT_FALSE(settingsOpen);
}

TEST_F(SettingsScreenX, DefaultsButtonRestoresTheBindings) {
    click(settingsWidget(ROW_KEYS));
    ASSERT_TRUE(keysOpen);
    click(keyButton(fire, 0));
    key("Delete");
    ASSERT_EQ(S.keys[fire][0], KEY_DELETE);
    click({WIN_W / 2.0f - 210, keysLayout(WIN_W, WIN_H).panel.y + keysLayout(WIN_W, WIN_H).panel.height - 52, 200, 40});
    EXPECT_EQ(S.keys[fire][0], KEY_SPACE);
    EXPECT_EQ(keysNote, "Клавиши сброшены");
    EXPECT_EQ(saved()["key_fire"], "32,0");
}

// The game itself, in its "keys" scenario (the fire secondary slot waits): Escape cancels the
// wait and the key page stays. Read from the final screenshot: the waiting button's gold outline
// is gone, the key page's "Готово" is still drawn.
TEST(SettingsGame, EscapeWhileWaitingCancelsInTheGame) {
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    PrivateXvfb x;
    ASSERT_TRUE(x.start("1400x900x24"));
    const std::string env = "SDL_AUDIODRIVER=dummy DISPLAY=" + x.display();
    auto runOnce = [&](bool pressEscape, const std::string &shot) {
        std::filesystem::remove(dir + "/test_keys.log");
        std::thread game([&] {
            it::runGame(dir, {"--test", "keys", "--time", "4", "--shot", shot, "--size", "1280x760"}, 180, env);
        });
        // The first status line is written from the main loop, so the page is up by then.
        for (int i = 0; i < 1200 && it::readFile(dir + "/test_keys.log").empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string id = firstLine(x.xdotool("search --class orlindar"));
        x.xdotool("mousemove 2 2");
        if (pressEscape && !id.empty()) {
            x.xdotool("windowfocus --sync " + id);
            x.xdotool("key Escape");
        }
        game.join();
    };
    runOnce(false, "waiting.png");
    runOnce(true, "escaped.png");

    const KeysLayout l = keysLayout(WIN_W, WIN_H);
    const Rectangle slot = keyButtonRect(l, fire, 1);
    const int edgeX = (int)(slot.x + slot.width / 2), edgeY = (int)slot.y;
    const int doneX = WIN_W / 2 + 180, doneY = (int)(l.panel.y + l.panel.height - 32);  // right of the text
    auto goldNear = [&](const unsigned char *px, int cx, int cy) {
        for (int y = cy - 2; y <= cy + 2; y++) {
            const unsigned char *p = px + ((size_t)y * WIN_W + cx) * 4;
            if (p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 120) return true;
        }
        return false;
    };
    for (const char *name : {"waiting.png", "escaped.png"}) {
        int w = 0, h = 0, n = 0;
        unsigned char *px = stbi_load((dir + "/" + name).c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << name;
        ASSERT_EQ(w, WIN_W);
        ASSERT_EQ(h, WIN_H);
        const bool waiting = std::string(name) == "waiting.png";
        EXPECT_EQ(goldNear(px, edgeX, edgeY), waiting) << name << ": outline of the waiting slot";
        EXPECT_TRUE(goldNear(px, doneX, doneY)) << name << ": the key page's primary button";
        stbi_image_free(px);
    }
}

// The "settings" scenario: the settings screen is up over the menu from the first frame, with
// its title and its gold "Готово" button where the layout puts them, and the menu stays hidden
// beneath it. The log keeps the menu's screen number.
TEST(SettingsGame, SettingsScenarioOpensTheScreenOverTheMenu) {
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "settings", "--time", "2", "--shot", "s.png", "--size", "1280x760"}), 0);
    const std::vector<it::Status> log = it::readLog(dir + "/test_settings.log");
    ASSERT_FALSE(log.empty());
    for (const it::Status &s : log) EXPECT_EQ(s.at("screen"), "0");
    int w = 0, h = 0, n = 0;
    unsigned char *px = stbi_load((dir + "/s.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no screenshot";
    ASSERT_EQ(w, WIN_W);
    ASSERT_EQ(h, WIN_H);
    auto gold = [&](int x, int y) {
        const unsigned char *p = px + ((size_t)y * WIN_W + x) * 4;
        return p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 120;
    };
    const Rectangle panel = settingsLayout(WIN_W, WIN_H).panel;
    const Rectangle done = {WIN_W / 2.0f - 100, panel.y + panel.height - 52, 200, 40};
    int goldDone = 0, goldOutside = 0;
    for (int y = (int)done.y + 4; y < (int)(done.y + done.height) - 4; y++)
        for (int x = (int)done.x + 6; x < (int)done.x + 30; x++) goldDone += gold(x, y);
    // Outside the panel the menu would show its gold primary button; the overlay hides it.
    for (int y = 0; y < WIN_H; y++)
        for (int x = 0; x < WIN_W; x++)
            if (x < panel.x || x >= panel.x + panel.width || y < panel.y || y >= panel.y + panel.height)
                goldOutside += gold(x, y);
    stbi_image_free(px);
    EXPECT_GT(goldDone, 24 * 28 / 2) << "the \"Готово\" button";
    EXPECT_LT(goldOutside, 500) << "the menu's buttons beside the settings panel";
}

}  // namespace
