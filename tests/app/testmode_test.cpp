// The test mode's own rules: what the command line overrides before the window opens, and a
// "host" run whose port is taken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/main.h"
#include "app/testmode.h"
#include "data/settings.h"
#include "flight/camera.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/toolkit.h"

namespace {

// Every test leaves the test mode as it found it: off, no log open, the settings untouched.
class TestMode : public testing::Test {
protected:
    // Copied when gtest constructs the fixture, which it does anew for each test, so this holds
    // the settings from before the body changes them.
    Settings saved = S;
    // Runs after a failed assertion or a skip as well, so these globals do not leak into the next
    // test.
    void TearDown() override {
        closeTestLog();
        AT = TestArgs{};
        g_testMode = false;
        S = saved;
        netClose();
        screen = 0;
        menuError.clear();
    }
    // Starts from default arguments, so nothing set by an earlier case survives into the
    // overrides.
    static void start(const char *scenario, int touch) {
        AT = TestArgs{};
        AT.scenario = scenario;
        AT.enabled = true;
        AT.touch = touch;
        applyTestOverrides();
    }
};

// A file that cannot be opened gives an empty string, so a search in it fails the expectation
// instead of crashing.
std::string readFile(const std::string &path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST_F(TestMode, TouchModeComesFromTheCommandLineAlone) {
    struct Case {
        int inSettings, onCommandLine, expected;
    };
    // Negative values on the command line give mode 0 whatever the settings hold: {2, -1} ends at
    // 0, not 2. Values above the range are held to its top, so 7 becomes 2.
    const Case cases[] = {{2, -1, 0}, {1, -1, 0}, {0, 1, 1}, {2, 0, 0}, {0, 7, 2}, {1, -5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "settings " << c.inSettings << ", --touch " << c.onCommandLine);
        S.touch = c.inSettings;
        start("sp", c.onCommandLine);
        EXPECT_EQ(S.touch, c.expected);
        EXPECT_TRUE(g_testMode);
        closeTestLog();
    }
}

TEST_F(TestMode, HostWithItsPortTakenStaysOnTheMenuAndSaysSo) {
    net::init();
    // Holds the port until the test ends, so the server started by setupScenario() finds it taken.
    net::Udp holder;
    if (!holder.open(GAME_PORT, false)) GTEST_SKIP() << "port 27015 is held elsewhere and could be freed any moment";
    start("host", -1);
    setupScenario();
    EXPECT_EQ(netMode, 0);
    EXPECT_EQ(screen, 0) << "no solo flight in place of the server";
    EXPECT_EQ(menuError, "Не удалось создать сервер: порт 27015 занят?");
    // Closed before it is read back, so that the whole log is in the file.
    closeTestLog();
    EXPECT_NE(readFile("test_host.log").find("host: Не удалось создать сервер: порт 27015 занят?\n"),
              std::string::npos);
}

TEST_F(TestMode, CameraPoseFromTheCommandLineInViewAndLateInTheBombRun) {
    struct Case {
        const char *scenario, *arg;
        float t;
        bool overridden;
    };
    // The two bomb rows bracket the moment the pose takes over: not yet at 6.4, already at 6.6.
    // The last row has five numbers instead of six and must be refused even in the view scenario.
    const Case cases[] = {
        {"view", "1,2,3,4,5,6", 0, true}, {"bomb", "1,2,3,4,5,6", 6.4f, false}, {"bomb", "1,2,3,4,5,6", 6.6f, true},
        {"bomb", "", 9, false},           {"sp", "1,2,3,4,5,6", 9, false},      {"view", "1,2,3,4,5", 9, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scenario << " [" << c.arg << "] t=" << c.t);
        // Sets the arguments directly instead of through start(), as only the scenario, the
        // argument and the time matter here.
        AT.scenario = c.scenario;
        AT.arg = c.arg;
        // Start values that differ from everything the override writes, so both a missing and a
        // partial write show up.
        cam.position = {-7, -7, -7};
        cam.target = {-8, -8, -8};
        cam.up = {0, 0, 1};
        cam.fovy = 75;
        overrideTestCamera(c.t);
        const bool moved = cam.position.x == 1 && cam.position.y == 2 && cam.position.z == 3 && cam.target.x == 4 &&
                           cam.target.y == 5 && cam.target.z == 6;
        EXPECT_EQ(moved, c.overridden);
        // A refused pose must leave the whole camera alone, including the field of view and the up
        // vector, not just the position and target.
        EXPECT_EQ(cam.fovy, c.overridden ? 60 : 75);
        EXPECT_EQ(cam.up.y, c.overridden ? 1 : 0);
    }
}

}  // namespace
