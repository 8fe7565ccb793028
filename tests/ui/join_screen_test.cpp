// The join screen on real input events: the server list's cap, answers read from the browsing
// socket, and "Назад" or Escape giving that socket up. No discovery request is sent here: the
// last one is dated in the future, and every listed or answering server is on loopback.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/main.h"
#include "data/settings.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "support/pushed_input.h"
#include "support/suite_window.h"
#include "ui/join.h"
#include "ui/toolkit.h"

namespace {

using testsupport::pushButton;
using testsupport::pushMotion;

void frames(int n) {
    for (int i = 0; i < n; i++) {
        BeginDrawing();
        ClearBackground(BLACK);
        drawJoin();
        EndDrawing();
    }
}

void click(Vector2 at) {
    pushMotion((int)at.x, (int)at.y);
    frames(1);
    pushButton(true, (int)at.x, (int)at.y);
    frames(1);
    pushButton(false, (int)at.x, (int)at.y);
    frames(2);
    pushMotion(5, 5);
    frames(1);
}

class JoinScreen : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window.open(1280, 760, "join test");
        loadFonts();
        net::init();
    }
    static void TearDownTestSuite() { window.close(); }
    static inline testsupport::SuiteWindow window;

    std::string oldDir;
    Settings saved;

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        oldDir = std::filesystem::current_path().string();
        const std::string dir =
            std::string(ORL_WORK_DIR) + "/JoinScreen." + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        saved = S;
        S.touch = 0;
        S.lastip[0] = '\0';
        netClose();
        ASSERT_TRUE(sock.open(0, false));  // the browsing socket, as the menu opens it
        found.clear();
        ipInput.clear();
        menuError.clear();
        lastDiscover = 1e12;
        screen = 1;
        settingsOpen = false;
        focusedField = -1;
        pushMotion(5, 5);
        frames(2);
    }
    void TearDown() override {
        netMode = 0;  // no leave datagram to the servers listed here
        sock.close();
        found.clear();
        screen = 0;
        S = saved;
        std::filesystem::current_path(oldDir);
    }

    // The panel's left and top edge on the 1280 x 760 window.
    static constexpr float L = 1280 / 2.0f - 620 / 2.0f, T = 760 / 2.0f - 250;
    static Vector2 serverButton(int i) { return {L + 24 + 286, T + 92 + 48.0f * i + 20}; }

    // Seven servers on loopback addresses 127.0.0.1 .. 127.0.0.7, heard just now.
    static void sevenServers() {
        for (int i = 1; i <= 7; i++) {
            FoundServer f;
            ASSERT_TRUE(net::parseAddr("127.0.0." + std::to_string(i), 9, f.addr));
            f.name = "Сервер" + std::to_string(i);
            f.players = i;
            f.capacity = 12;
            f.lastSeen = GetTime() + 1000;
            found.push_back(f);
        }
    }
};

TEST_F(JoinScreen, TheFifthServerIsListedAndTheSixthIsNot) {
    sevenServers();
    frames(1);
    click(serverButton(5));
    EXPECT_EQ(screen, 1) << "a sixth button was listed";
    EXPECT_EQ(netMode, 0);
    click(serverButton(4));
    ASSERT_EQ(screen, 2);
    EXPECT_EQ(net::toString(hostAddr, true), "127.0.0.5:9");
    EXPECT_STREQ(S.lastip, "127.0.0.5");
}

TEST_F(JoinScreen, AnswersOnTheSocketAreMergedByMachine) {
    net::Udp a, b;
    ASSERT_TRUE(a.open(0, false));
    ASSERT_TRUE(b.open(0, false));
    const net::Addr me = net::loopbackAddr(sock.localPort());
    auto send = [&](net::Udp &from, const Datagram &d) { from.sendTo(me, d.data(), (int)d.size()); };
    send(a, msgServerInfo("Аня", 1));
    send(a, msgJoin("чужой", 0));
    send(a, msgServerInfo("Аня", 3));
    send(b, msgServerInfo("Боря", 5));  // the same machine from another port
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    frames(1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Аня");
    EXPECT_EQ(found[0].players, 5);
    EXPECT_EQ(found[0].addr.port, a.localPort());
}

TEST_F(JoinScreen, BackAndEscapeGiveUpTheSocketAndTheError) {
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"Назад",
         [] {
             click({1280 / 2.0f, T + 444 + 20});
         }},
        {"Escape",
         [] {
             testsupport::tapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
             frames(2);
         }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        if (!sock.isOpen()) { ASSERT_TRUE(sock.open(0, false)); }
        screen = 1;
        menuError = "Неверный адрес";
        frames(1);
        leave();
        EXPECT_EQ(screen, 0);
        EXPECT_FALSE(sock.isOpen());
        EXPECT_EQ(menuError, "");
    }
}

}  // namespace
