// The obstacle scenarios and the covered-market run of the real game, read from the status log:
// the aircraft starts 350 m out, the obstacle distance falls as it closes in, and the flight ends
// as the obstacle dictates.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "integration/harness.h"

namespace {

using Done = bool (*)(const std::vector<it::Status> &);

// Runs the scenario until `done` holds for its log (the game is then asked to quit with SIGTERM, as a
// window close would) or the game's own time limit ends it; the log is read on the simulation clock,
// so a slow software renderer only makes the run longer.
std::vector<it::Status> runUntil(const std::string &scenario, Done done, int limitS = 150) {
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    const std::string logPath = dir + "/test_" + scenario + ".log";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("stdout.txt", "w", stdout) || !freopen("stderr.txt", "w", stderr)) _exit(127);
        const std::string limit = std::to_string(limitS);
        execl(ORL_BIN, ORL_BIN, "--test", scenario.c_str(), "--time", limit.c_str(), "--size", "480x300",
              (char *)nullptr);
        _exit(127);
    }
    EXPECT_GT(pid, 0);
    if (pid <= 0) return {};
    int status = 0;
    bool asked = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(limitS + 60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (!asked && done(it::readLog(logPath))) {
            kill(pid, SIGTERM);
            asked = true;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
    return it::readLog(logPath);
}

bool crashed(const std::vector<it::Status> &log) { return !log.empty() && log.back().at("crashed") == "1"; }

template <int SECONDS> bool clockPast(const std::vector<it::Status> &log) {
    return crashed(log) || (!log.empty() && it::num(log.back(), "t") > SECONDS);
}

// The lines written while the aircraft was still flying (the clock moved since the previous line).
std::vector<it::Status> inFlight(const std::vector<it::Status> &log) {
    std::vector<it::Status> out;
    for (const it::Status &s : log) {
        if (s.at("crashed") != "0") break;
        if (out.empty() || it::num(s, "t") > it::num(out.back(), "t")) out.push_back(s);
    }
    return out;
}

struct CrashCase {
    const char *scenario;
    std::vector<std::string> messages;  // the crash message is one of these
};

void PrintTo(const CrashCase &c, std::ostream *os) { *os << c.scenario; }

class ObstacleScenario : public ::testing::TestWithParam<CrashCase> {};

TEST_P(ObstacleScenario, FliesIntoTheObstacle) {
    const CrashCase cc = GetParam();
    std::vector<it::Status> log = runUntil(cc.scenario, crashed);
    ASSERT_FALSE(log.empty());
    const std::vector<it::Status> flying = inFlight(log);
    ASSERT_GE(flying.size(), 2u) << "a few status lines before the obstacle";
    EXPECT_GT(it::num(flying.front(), "obst"), 150) << "the start is 350 m out";
    EXPECT_LT(it::num(flying.front(), "t"), 2);
    for (size_t i = 1; i < flying.size(); i++)
        EXPECT_LT(it::num(flying[i], "obst"), it::num(flying[i - 1], "obst")) << "t=" << flying[i].at("t");
    ASSERT_EQ(log.back().at("crashed"), "1") << "still flying at t=" << log.back().at("t");
    const std::string msg = log.back().at("msg");
    EXPECT_TRUE(std::any_of(cc.messages.begin(), cc.messages.end(), [&](const std::string &m) {
        return msg == "Авария! " + m;
    })) << msg;
    EXPECT_EQ(log.back().at("screen"), "3");
    EXPECT_LT(it::num(log.back(), "t"), 8) << "350 m at 70 m/s";
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ObstacleScenario,
    ::testing::Values(CrashCase{"obst0", {"Столкновение с ветряком"}},
                      // 60 m below the first mast's top the approach aims at the upper
                      // guy wires' attachment: which of the wires and the mast it meets
                      // first turns on the frame times of the run (at a fixed step it
                      // catches a wire; the flight tests check that).
                      CrashCase{"obst1", {"Зацепились за растяжку мачты", "Столкновение с радиомачтой"}}),
    [](const ::testing::TestParamInfo<CrashCase> &info) { return std::string(info.param.scenario); });

// The arch approach comes in 20 m above its foot line: under the arch for the bonus, no crash.
TEST(ArchScenario, ApproachPassesUnderTheArch) {
    std::vector<it::Status> log = runUntil("obst2", clockPast<7>);
    ASSERT_FALSE(log.empty());
    const std::vector<it::Status> flying = inFlight(log);
    ASSERT_GE(flying.size(), 3u);
    EXPECT_GT(it::num(flying.front(), "obst"), 150);
    size_t closest = 0;
    for (size_t i = 0; i < flying.size(); i++)
        if (it::num(flying[i], "obst") < it::num(flying[closest], "obst")) closest = i;
    EXPECT_LT(it::num(flying[closest], "obst"), 60);
    for (size_t i = 1; i <= closest; i++)
        EXPECT_LT(it::num(flying[i], "obst"), it::num(flying[i - 1], "obst")) << "t=" << flying[i].at("t");
    bool paid = false;
    for (const it::Status &s : log) {
        if (it::num(s, "t") < 6) { EXPECT_EQ(s.at("crashed"), "0") << "t=" << s.at("t"); }
        if (s.at("score") == "200") paid = true;
    }
    EXPECT_TRUE(paid) << "the arch pays 200 once";
}

TEST(HallScenario, ThroughTheBazaarGateAndTheCoveredMarket) {
    std::vector<it::Status> log = runUntil("hall", clockPast<3>);
    ASSERT_FALSE(log.empty());
    bool through = false;
    for (const it::Status &s : log) {
        EXPECT_EQ(s.at("screen"), "3");
        if (it::num(s, "t") < 3) { EXPECT_EQ(s.at("crashed"), "0") << "t=" << s.at("t"); }
        if (it::num(s, "z") > 3155 && s.at("score") == "400") through = true;
    }
    EXPECT_TRUE(through) << "150 for the bazaar gate and 250 for the hall, out of its far end";
}

}  // namespace
