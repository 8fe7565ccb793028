// The HUD's texts: distances, player tags, the objective lines, the key help and the network line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "ui/hud.h"
#include "ui/hud_markers.h"
#include "world/course.h"

namespace {

// The switch to kilometres comes strictly above 1000: 1000 still prints as metres, while 1040
// becomes "1.0 км". Both forms round to the nearest value, so 999.4 gives 999 and 2260 gives 2.3.
TEST(HudText, DistancesInMetresUpToOneKilometre) {
    const struct {
        float d;
        const char *text;
    } cases[] = {{0, "0 м"},       {12.4f, "12 м"},  {999.4f, "999 м"}, {1000, "1000 м"},
                 {1040, "1.0 км"}, {1500, "1.5 км"}, {2260, "2.3 км"},  {12345, "12.3 км"}};
    for (const auto &c : cases) EXPECT_EQ(distanceText(c.d), c.text) << c.d;
}

// The limit is the same 1000 as for plain distances, and the limit itself still shows the bare
// name. Two spaces separate name and distance, and 2960 rounds up to "3.0 км".
TEST(HudText, PlayerTagAddsTheDistanceBeyondOneKilometre) {
    EXPECT_EQ(tagText("Ас", 1500), "Ас  1.5 км");
    EXPECT_EQ(tagText("Ас", 1000), "Ас");
    EXPECT_EQ(tagText("Ас", 40), "Ас");
    EXPECT_EQ(tagText("Pilot", 2960), "Pilot  3.0 км");
}

// The course collections filled with a small course for one test, emptied again after it.
class ObjectiveLines : public testing::Test {
protected:
    // Rings stand at z = -1000, -2000 and -3000, all at height 100, so distances along z are easy
    // to work out by hand. The balloons stay default-built because the expected texts depend only
    // on how many there are.
    void SetUp() override {
        rings.clear();
        for (int i = 0; i < 3; i++) rings.push_back({{0, 100, -1000.0f * (float)(i + 1)}, {0, 0, -1}, {0, 0, 0, 1}});
        balloons.assign(5, Balloon{});
    }
    void TearDown() override {
        rings.clear();
        balloons.clear();
    }
};

TEST_F(ObjectiveLines, CountsScoreAndClockThenTheNextRing) {
    PlayerState p;
    p.pos = {0, 100, -400};
    // Index 1 is the ring at z = -2000. From z = -400 that is 1600 m, hence "1.6 км". The clock
    // drops the fraction: 125.7 s is 2:05.
    p.ringIdx = 1;
    p.score = 250;
    p.missionTime = 125.7f;
    auto [first, second] = objectiveLines(p, AC[0], false);
    EXPECT_EQ(first, "Кольца: 1/3   Очки: 250   Время: 2:05");
    EXPECT_EQ(second, "Следующее кольцо: 1.6 км");

    // Now the ring is 500 m away, so the second line falls back to metres. The aircraft and the
    // flag change together, and the first line gains both the balloon count and the kills.
    p.pos = {0, 100, -1500};
    p.balloonsHit = 2;
    p.kills = 4;
    std::tie(first, second) = objectiveLines(p, AC[1], true);
    EXPECT_EQ(first, "Кольца: 1/3   Шары: 2/5   Очки: 250   Время: 2:05   Сбито: 4");
    EXPECT_EQ(second, "Следующее кольцо: 500 м");
}

TEST_F(ObjectiveLines, AfterTheLastRingOnlyTheLandingIsLeft) {
    PlayerState p;
    // An index equal to the ring count means no ring is left to aim at, so the second line stays
    // empty until courseDone is set. The clock shows 0:59 for 59.99 s because it does not round
    // up.
    p.ringIdx = 3;
    p.missionTime = 59.99f;
    p.courseDone = false;
    auto [first, second] = objectiveLines(p, AC[0], false);
    EXPECT_EQ(first, "Кольца: 3/3   Очки: 0   Время: 0:59");
    EXPECT_EQ(second, "");
    p.courseDone = true;
    EXPECT_EQ(objectiveLines(p, AC[0], false).second, "Посадите самолёт на полосу");
}

// Key settings changed for one test, restored after it.
class KeyHelp : public testing::Test {
protected:
    void SetUp() override { saved = S; }
    void TearDown() override { S = saved; }
    Settings saved;
};

TEST_F(KeyHelp, AeroplaneLinesNameTheBoundKeys) {
    const std::array<std::string, 4> lines = helpLines(false);
    EXPECT_EQ(lines[0], "W/S тангаж   A/D крен   Q/E руль");
    // Finding the prefix from position 0 is a starts-with test, so the rest of this line is left
    // open.
    EXPECT_EQ(lines[1].rfind("R/F или колесо — газ   ", 0), 0u) << lines[1];
    // This is an ends-with test: the match must begin exactly one suffix length before the end.
    // Both sides count bytes, so the two-byte Cyrillic letters do not upset it.
    EXPECT_EQ(lines[2].find(" огонь  X бомба  B тормоз  G шасси"),
              lines[2].size() - std::string(" огонь  X бомба  B тормоз  G шасси").size())
        << lines[2];
    EXPECT_EQ(lines[3], "C камера   Esc меню   H скрыть");
}

TEST_F(KeyHelp, DroneLinesAndARebindingShowUp) {
    S.keys[bomb][0] = KEY_J;
    S.keys[help][0] = 0;  // only the second slot bound: it is shown instead
    S.keys[help][1] = KEY_U;
    const std::array<std::string, 4> lines = helpLines(true);
    EXPECT_EQ(lines[0], "W/S вперёд/назад   A/D вбок");
    EXPECT_EQ(lines[1], "Q/E разворот   R/F вверх/вниз");
    // The comparison starts at "спорт-режим", leaving the text before it open. If that word were
    // absent, substr would throw and the test would fail.
    EXPECT_EQ(lines[2].substr(lines[2].find("спорт-режим")), "спорт-режим   J бомба   C камера");
    EXPECT_EQ(lines[3], "Esc меню (смена аппарата)   U скрыть");
    EXPECT_EQ(helpLines(false)[2].find("J бомба") != std::string::npos, true);
}

TEST(HudText, NetworkLineForHostAndClient) {
    EXPECT_EQ(netStatusText(1, {}, "", 1, "Tab"), "Сервер: нет сети   Игроков: 1   Tab — таблица");
    EXPECT_EQ(netStatusText(1, {"192.168.1.5"}, "", 3, "Tab"), "Сервер: 192.168.1.5   Игроков: 3   Tab — таблица");
    EXPECT_EQ(netStatusText(1, {"10.0.0.2", "192.168.1.5", "172.16.0.9", "10.8.0.1"}, "", 2, "Tab"),
              "Сервер: 10.0.0.2, 192.168.1.5, 172.16.0.9   Игроков: 2   Tab — таблица")
        << "at most three addresses";
    // In mode 2 the line shows the separate address argument and leaves out the address list,
    // which mode 1 prints instead.
    EXPECT_EQ(netStatusText(2, {"10.0.0.2"}, "192.168.1.5", 4, "F1"),
              "В сети: 192.168.1.5   Игроков: 4   F1 — таблица");
}

}  // namespace
