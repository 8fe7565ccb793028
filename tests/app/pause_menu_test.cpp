// The in-flight menu on real input events: each of its four buttons does what it says, in a
// solo game and in a network game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/flight_driver.h"
#include "app/main.h"
#include "flight/flight_state.h"
#include "net/net.h"
#include "net/session.h"
#include "support/pushed_input.h"
#include "support/suite_window.h"
#include "ui/toolkit.h"

namespace {

using testsupport::pushButton;
using testsupport::pushMotion;

// Every click point is worked out from this size, so the buttons are found only while the menu is
// laid out from the window's centre.
constexpr int W = 1280, H = 760;

// EndDrawing polls input, so an event pushed before a call is seen by the frames drawn after it.
// The flight itself is never stepped here, and once a button unpauses the game or opens the
// settings, the remaining frames only clear the window.
void frames(int n) {
    for (int i = 0; i < n; i++) {
        BeginDrawing();
        ClearBackground(BLACK);
        if (paused && !settingsOpen) drawPauseMenu();
        EndDrawing();
    }
}

// A click at the centre of the menu button `row` (0 "Продолжить" .. 3 "В ангар").
void clickRow(int row) {
    // With H = 760 the top is 380 - 170 = 210, which puts the row centres at y = 303, 359, 411 and
    // 463.
    const float top = H / 2.0f - 170;
    const float centres[4] = {top + 70 + 23, top + 128 + 21, top + 180 + 21, top + 232 + 21};
    const int x = W / 2, y = (int)centres[row];
    // Move, press and release each get a frame of their own: raylib finds a click by comparing the
    // button between two polls, so a press and release polled together would leave no edge to see.
    pushMotion(x, y);
    frames(1);
    pushButton(true, x, y);
    frames(1);
    pushButton(false, x, y);
    frames(2);
    // Parks the pointer in the corner, off the buttons in the middle column.
    pushMotion(5, 5);
    frames(1);
}

class PauseMenu : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window.open(W, H, "pause menu");
        loadFonts();
        net::init();
    }
    static void TearDownTestSuite() { window.close(); }
    static inline testsupport::SuiteWindow window;
    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        netClose();
        flightstate::freshFlight(1);
        resetFlightDriver();
        settingsOpen = false;
        // Position, score and title are marks for the test to read back: a restart shows as a jump
        // away from z = -1200, a kept score as 9, a cleared message as an empty title.
        P.pos = {40, 300, -1200};
        P.onGround = false;
        P.score = 9;
        msgTitle = "Трасса пройдена";
        paused = true;
        pushMotion(5, 5);
        frames(2);
    }
    void TearDown() override {
        netMode = 0;
        sock.close();
        resetFlightDriver();
        settingsOpen = false;
        screen = 0;
        uiBlocked = true;
    }
};

TEST_F(PauseMenu, EachButtonDoesWhatItSays) {
    struct Case {
        const char *name;
        int row;
        bool network;
        bool pausedAfter, settingsAfter, restarted, keepsScore;
        int screenAfter;
    };
    const Case cases[] = {
        {"Продолжить", 0, false, false, false, false, true, 3},
        {"Настройки", 1, false, true, true, false, true, 3},
        {"Начать заново, solo", 2, false, false, false, true, false, 3},
        {"Начать заново, network", 2, true, false, false, true, true, 3},
        {"В ангар", 3, false, false, false, true, false, 0},
        {"Выйти из сети", 3, true, false, false, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is run by hand for each row, on top of the one run gtest makes around the
        // test, so SetUp and TearDown must both stand being called repeatedly.
        SetUp();
        if (c.network) {
            // Port 0 leaves the choice of a free port to the system, so the case does not depend
            // on the game's port.
            ASSERT_TRUE(sock.open(0, false));
            netMode = 1;
        }
        clickRow(c.row);
        EXPECT_EQ(paused, c.pausedAfter);
        EXPECT_EQ(settingsOpen, c.settingsAfter);
        EXPECT_EQ(screen, c.screenAfter);
        // No frame moves the plane, so only a restart can take z from -1200 to above 500.
        EXPECT_EQ(P.pos.z > 500, c.restarted) << "z=" << P.pos.z;
        EXPECT_EQ(P.score, c.keepsScore ? 9 : 0);
        // Leaving for the hangar must also end the network game and drop the old message; the
        // other rows must leave the network mode as it was.
        if (c.row == 3) {
            EXPECT_EQ(netMode, 0);
            EXPECT_FALSE(sock.isOpen());
            EXPECT_EQ(msgTitle, "");
        } else {
            EXPECT_EQ(netMode, c.network ? 1 : 0);
        }
        TearDown();
    }
}

}  // namespace
