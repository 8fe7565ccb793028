// Two real game processes on this machine: one hosts, the other joins over loopback.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "integration/harness.h"
#include "net/net.h"
#include "net/protocol.h"

namespace {

bool anyLine(const std::vector<it::Status> &log, const std::map<std::string, float> &want) {
    for (const it::Status &s : log) {
        bool all = true;
        for (const auto &[key, value] : want) all = all && it::num(s, key) == value;
        if (all) return true;
    }
    return false;
}

TEST(NetGame, ClientJoinsAHostOnLoopbackAndBothSeeEachOther) {
    {
        net::Udp probe;
        if (!probe.open(GAME_PORT, false)) GTEST_SKIP() << "port 27015 is held by something else";
    }
    std::string dir = it::scratchDir();
    std::string hostDir = dir + "/host", joinDir = dir + "/join";
    std::filesystem::create_directories(hostDir);
    std::filesystem::create_directories(joinDir);
    it::writeLowQualitySettings(hostDir);
    it::writeLowQualitySettings(joinDir);

    // The host runs until the client has come and gone and its slot is free again (or a while
    // after the client ended, when the checks below tell what went wrong).
    const std::string hostLog = hostDir + "/test_host.log";
    std::atomic<bool> clientEnded{false};
    std::atomic<long long> clientEndedAt{0};
    auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    auto hostDone = [&] {
        if (!clientEnded) return false;
        const std::vector<it::Status> h = it::readLog(hostLog);
        return (!h.empty() && it::num(h.back(), "others") == 0) || seconds() - clientEndedAt > 15;
    };
    int hostStatus = -2;
    std::thread host([&] {
        hostStatus = it::runUntil(hostDir, {"--test", "host", "--time", "150", "--size", "480x300"}, hostDone, 240);
    });
    // The client starts once the host's loop runs (its first status line), so the client's
    // 6 s connecting time-out does not race the host's start-up.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (it::readFile(hostLog).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int joinStatus = -2;
    if (!it::readFile(hostLog).empty())
        joinStatus =
            it::runGame(joinDir, {"--test", "join", "--ip", "127.0.0.1", "--time", "10", "--size", "480x300"}, 240);
    clientEndedAt = seconds();
    clientEnded = true;
    host.join();

    std::vector<it::Status> h = it::readLog(hostLog), j = it::readLog(joinDir + "/test_join.log");
    ASSERT_FALSE(h.empty()) << "the host never ran its loop";
    // A host whose port was taken meanwhile stays on the menu and says so in its log.
    if (it::readFile(hostLog).find("host: Не удалось создать сервер") != std::string::npos)
        GTEST_SKIP() << "the host could not take port 27015";
    EXPECT_EQ(hostStatus, 0);
    EXPECT_EQ(joinStatus, 0);
    for (const it::Status &s : h) {
        EXPECT_EQ(it::num(s, "net"), 1);
        EXPECT_EQ(it::num(s, "id"), 0);
    }
    ASSERT_FALSE(j.empty());
    for (const it::Status &s : j) EXPECT_EQ(it::num(s, "net"), 2) << "the client never lost the host";
    EXPECT_TRUE(anyLine(j, {{"net", 2}, {"id", 1}, {"screen", 3}, {"others", 1}}));
    EXPECT_TRUE(anyLine(h, {{"net", 1}, {"others", 1}}));
    // The client's departure frees its slot on the host.
    EXPECT_EQ(it::num(h.back(), "others"), 0);
}

}  // namespace
