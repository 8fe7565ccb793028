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

// The take-off autopilot of each aircraft, judged on the simulation clock up to 20 s: airborne
// without a crash, climbing and speeding up as that aircraft can, the armed ones firing from 8 s.
struct TakeOffCase {
    const char *name;
    const char *plane;
    float altAbove, altBelow;  // highest altitude must lie between these, m
    float kmhAbove;            // highest speed must exceed this, km/h
    bool fires;
};

class TakeOff : public ::testing::TestWithParam<TakeOffCase> {};

TEST_P(TakeOff, AutopilotTakesOffAndClimbsWithoutCrashing) {
    const TakeOffCase &c = GetParam();
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runUntil(dir, {"--test", "sp", "--plane", c.plane, "--time", "600", "--size", "480x300"},
                           "test_sp.log", 20),
              0);
    std::vector<it::Status> log = it::readLog(dir + "/test_sp.log");
    ASSERT_GE(log.size(), 3u);
    ASSERT_GE(it::num(log.back(), "t"), 20) << "the simulation clock must run";

    bool airborne = false, fired = false;
    for (const it::Status &s : log) {
        const float t = it::num(s, "t");
        if (t > 25) break;
        EXPECT_EQ(s.at("type"), c.plane);
        EXPECT_EQ(s.at("crashed"), "0") << "t=" << t;
        EXPECT_EQ(s.at("screen"), "3");
        if (s.at("gnd") == "0") airborne = true;
        if (t < 7.9f) { EXPECT_EQ(it::num(s, "bullets"), 0) << "no shot before 8 s, t=" << t; }
        fired = fired || it::num(s, "bullets") > 0;
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(maxOf(log, "alt"), c.altAbove);
    EXPECT_LT(maxOf(log, "alt"), c.altBelow);
    EXPECT_GT(maxOf(log, "kmh"), c.kmhAbove) << "the aircraft reaches its speed";
    EXPECT_EQ(fired, c.fires);
}

// The runway lies at 12 m. The drone climbs for its first 5 s only, then holds its height.
INSTANTIATE_TEST_SUITE_P(Aircraft, TakeOff,
                         ::testing::Values(TakeOffCase{"trainer", "0", 50, 2000, 95, false},
                                           TakeOffCase{"fighter", "1", 150, 2000, 200, true},
                                           TakeOffCase{"jet", "2", 300, 3000, 400, true},
                                           TakeOffCase{"drone", "3", 25, 80, 60, false}),
                         [](const auto &info) { return std::string(info.param.name); });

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

// The bombing run flown by the propeller fighter: placed 100 m over the school yard's approach,
// it flies on towards -z, pulls up between 3.5 and 5 s and comes through its four releases whole.
TEST(Flight, BombingRunWithThePropellerFighter) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(
        it::runUntil(dir, {"--test", "bomb", "--plane", "1", "--time", "600", "--size", "480x300"}, "test_bomb.log", 8),
        0);
    std::vector<it::Status> log = it::readLog(dir + "/test_bomb.log");
    ASSERT_GE(log.size(), 3u);
    ASSERT_GE(it::num(log.back(), "t"), 8);
    const float startAlt = it::num(log.front(), "alt"), startZ = it::num(log.front(), "z");
    for (const it::Status &s : log) {
        EXPECT_EQ(s.at("type"), "1");
        EXPECT_EQ(s.at("screen"), "3");
        EXPECT_EQ(s.at("crashed"), "0") << "t=" << s.at("t");
        EXPECT_EQ(s.at("gnd"), "0") << "t=" << s.at("t");
        EXPECT_GT(it::num(s, "alt"), startAlt - 40) << "t=" << s.at("t");
    }
    EXPECT_GT(maxOf(log, "alt"), startAlt + 20) << "the pull-up";
    EXPECT_LT(it::num(log.back(), "z"), startZ - 300) << "on towards -z at about 72 m/s";
}

}  // namespace
