// Scripted flights of the real game: the take-off autopilot and the aircraft switch, read from
// the status log on the simulation clock.
#include <signal.h>

#include <thread>

#include "integration/harness.h"

namespace {

float maxOf(const std::vector<it::Status> &log, const char *key) {
    float m = -1e9f;
    for (const it::Status &s : log) m = std::max(m, it::num(s, key));
    return m;
}

TEST(Flight, TrainerTakesOffAndClimbsWithoutCrashing) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runUntil(dir, {"--test", "sp", "--time", "600", "--size", "480x300"}, "test_sp.log", 20), 0);
    std::vector<it::Status> log = it::readLog(dir + "/test_sp.log");
    ASSERT_GE(log.size(), 3u);
    ASSERT_GE(it::num(log.back(), "t"), 20) << "the simulation clock must run";

    bool airborne = false;
    for (const it::Status &s : log) {
        if (it::num(s, "t") > 25) break;
        EXPECT_EQ(s.at("type"), "0");
        EXPECT_EQ(s.at("crashed"), "0") << "t=" << s.at("t");
        EXPECT_EQ(s.at("screen"), "3");
        if (s.at("gnd") == "0") airborne = true;
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(maxOf(log, "alt"), 50);
    EXPECT_GT(maxOf(log, "kmh"), 95) << "the trainer reaches its lift-off speed";
}

TEST(Flight, SwitchScenarioChangesToTheDroneThenTheFighter) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runUntil(dir, {"--test", "switch", "--time", "600", "--size", "480x300"}, "test_switch.log", 15), 0);
    std::vector<it::Status> log = it::readLog(dir + "/test_switch.log");
    ASSERT_GE(log.size(), 3u);
    ASSERT_GE(it::num(log.back(), "t"), 15) << "the simulation clock must pass both changes";
    for (const it::Status &s : log) {
        float t = it::num(s, "t");
        // A line is written at most a second after its clock reading, so allow the second after each change.
        const char *want = t < 8.9f ? "0" : (t > 10 && t < 12.9f) ? "3" : t > 14 ? "1" : nullptr;
        if (want) { EXPECT_EQ(s.at("type"), want) << "t=" << t; }
    }
}

// A normal run saves settings.ini when it ends; a second run reads it and writes it back unchanged.
TEST(Flight, SettingsWrittenOnExitReadBackIdentically) {
    std::string dir = it::scratchDir();
    it::writeFile(dir + "/settings.ini", "quality=0\nshadows=0\nbloom=0\npost=0\nfov=80\nname=Ас\nkey_fire=70,32\n");
    auto runAndClose = [&] {
        std::string cmd = "cd " + it::shellQuote(dir) + " && (SDL_AUDIODRIVER=dummy " + it::shellQuote(ORL_BIN) +
                          " --size 900x600 >/dev/null 2>&1 & pid=$!; sleep 6; kill -TERM $pid; wait $pid)";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(runAndClose(), 0);
    std::string first = it::readFile(dir + "/settings.ini");
    EXPECT_NE(first.find("fov=80\n"), std::string::npos) << first;
    EXPECT_NE(first.find("name=Ас\n"), std::string::npos) << first;
    EXPECT_NE(first.find("key_fire=70,32\n"), std::string::npos) << first;
    EXPECT_NE(first.find("quality=0\n"), std::string::npos) << first;
    ASSERT_EQ(runAndClose(), 0);
    EXPECT_EQ(it::readFile(dir + "/settings.ini"), first);
}

}  // namespace
