// Which warning the HUD flashes for each flight condition, and its blinking.
#include <gtest/gtest.h>

#include "ui/hud_warnings.h"

namespace {

// Level cruise in the middle of the valley: nothing to warn about.
WarningInput calm() {
    // Value-initialisation zeroes the remaining fields: no stall, no drone, airborne, no vertical
    // speed, centre of the valley. The speed of 50 is already above what the obstacle rule needs,
    // so only the huge obstacle distance keeps that rule quiet.
    WarningInput w{};
    w.battery = 1;
    w.gearDown = true;
    w.agl = 300;
    w.obstacle = 1e9f;
    w.speed = 50;
    w.t = 0.1f;
    return w;
}

// The setup is a plain function pointer, so the lambdas in the table must not capture anything.
// Each one changes a calm input and names just the fields its row is about.
struct Case {
    const char *what;
    void (*setup)(WarningInput &);
    Warning expected;
};

// Together the rows fix this priority: stall, empty battery, pull-up, obstacle, gear, leaving the
// valley. Where a row sets fields for several rules at once, it tests that order; the near-miss
// rows test the limits.
TEST(HudWarnings, FirstApplicableRuleWins) {
    const Case cases[] = {
        {"calm", [](WarningInput &) {}, WARN_NONE},
        {"stall", [](WarningInput &w) { w.stallWarn = true; }, WARN_STALL},
        {"stall beats everything",
         [](WarningInput &w) {
             // The fields below also meet the conditions for the empty battery, the dive and
             // leaving the valley, so the stall has to win over all three.
             w.stallWarn = true;
             w.drone = true;
             w.battery = 0;
             w.agl = 10;
             w.vspeed = -20;
             w.x = 7000;
         },
         WARN_STALL},
        {"drone battery empty",
         [](WarningInput &w) {
             w.drone = true;
             w.battery = 0;
         },
         WARN_BATTERY_EMPTY},
        {"empty battery beats a dive",
         [](WarningInput &w) {
             w.drone = true;
             w.battery = 0;
             w.agl = 20;
             w.vspeed = -10;
         },
         WARN_BATTERY_EMPTY},
        {"drone battery low, lit window",
         [](WarningInput &w) {
             w.drone = true;
             // The charge is the same in this row and the next; only the time differs. The warning
             // shows at 1.9 s and is gone at 2.1 s, so it depends on the clock as well as the
             // charge.
             w.battery = 0.14f;
             w.t = 1.9f;
         },
         WARN_BATTERY_LOW},
        {"drone battery low, dark window",
         [](WarningInput &w) {
             w.drone = true;
             w.battery = 0.14f;
             w.t = 2.1f;
         },
         WARN_NONE},
        {"low battery outside its window falls through",
         [](WarningInput &w) {
             w.drone = true;
             w.battery = 0.1f;
             // At 6.5 s the low-battery text is dark, and the rule must then let later rules
             // speak. The dive at 50 m is reported instead of nothing.
             w.t = 6.5f;
             w.agl = 50;
             w.vspeed = -9;
         },
         WARN_PULL_UP},
        {"aeroplane with an empty battery field", [](WarningInput &w) { w.battery = 0; }, WARN_NONE},
        {"dive near the ground",
         [](WarningInput &w) {
             // Pull-up needs both low height and a fast descent. 79 m at -8.5 fires, 81 m does not
             // even at -30, and 50 m at -7 is too gentle. The height limit thus lies between 79
             // and 81, the descent limit between -7 and -8.5.
             w.agl = 79;
             w.vspeed = -8.5f;
         },
         WARN_PULL_UP},
        {"dive high up",
         [](WarningInput &w) {
             w.agl = 81;
             w.vspeed = -30;
         },
         WARN_NONE},
        {"gentle descent low",
         [](WarningInput &w) {
             w.agl = 50;
             w.vspeed = -7;
         },
         WARN_NONE},
        {"obstacle near and fast",
         [](WarningInput &w) {
             // Distance alone is not enough: 44 away at speed 21 warns, while 10 away at speed 19
             // does not.
             w.obstacle = 44;
             w.speed = 21;
         },
         WARN_OBSTACLE},
        {"obstacle near but slow",
         [](WarningInput &w) {
             w.obstacle = 10;
             w.speed = 19;
         },
         WARN_NONE},
        {"pull-up beats obstacle",
         [](WarningInput &w) {
             w.obstacle = 10;
             w.agl = 40;
             w.vspeed = -9;
         },
         WARN_PULL_UP},
        {"gear up on approach",
         [](WarningInput &w) {
             // Three conditions must hold together: gear up, low height and descent. The next two
             // rows break one each, by climbing at 30 m and by sitting at 61 m instead of 59.
             w.gearDown = false;
             w.agl = 59;
             w.vspeed = -1.5f;
         },
         WARN_GEAR},
        {"gear up climbing",
         [](WarningInput &w) {
             w.gearDown = false;
             w.agl = 30;
             w.vspeed = 2;
         },
         WARN_NONE},
        {"gear up, 61 m",
         [](WarningInput &w) {
             w.gearDown = false;
             w.agl = 61;
             w.vspeed = -3;
         },
         WARN_NONE},
        {"obstacle beats gear",
         [](WarningInput &w) {
             w.gearDown = false;
             w.agl = 50;
             // A descent of -2 is too gentle for the pull-up rule, so only the obstacle and gear
             // rules compete here.
             w.vspeed = -2;
             w.obstacle = 30;
             w.speed = 40;
         },
         WARN_OBSTACLE},
        // The drone's skids are always down, so the gear warning never shows for it.
        {"drone descending low",
         [](WarningInput &w) {
             w.drone = true;
             w.agl = 30;
             w.vspeed = -3;
         },
         WARN_NONE},
        {"leaving east", [](WarningInput &w) { w.x = 6601; }, WARN_LEAVING},
        {"leaving south", [](WarningInput &w) { w.z = -6700; }, WARN_LEAVING},
        {"at the edge",
         [](WarningInput &w) {
             // The limit itself still counts as inside, on both axes and for both signs; 6601 in
             // the row above is already outside.
             w.x = 6600;
             w.z = -6600;
         },
         WARN_NONE},
        {"gear warning beats leaving",
         [](WarningInput &w) {
             w.gearDown = false;
             w.agl = 20;
             w.vspeed = -2;
             w.x = 7000;
         },
         WARN_GEAR},
        // On the ground only the valley rule follows the stall and battery rules.
        {"on the ground low and sinking",
         [](WarningInput &w) {
             // The fields below would set off the pull-up, obstacle and gear rules in the air.
             // Being on the ground must silence all three.
             w.onGround = true;
             w.agl = 0;
             w.vspeed = -9;
             w.obstacle = 5;
             w.speed = 30;
             w.gearDown = false;
         },
         WARN_NONE},
        {"on the ground outside the valley",
         [](WarningInput &w) {
             w.onGround = true;
             w.agl = 0;
             w.vspeed = -9;
             w.z = 6800;
         },
         WARN_LEAVING},
        {"stalled on the ground",
         [](WarningInput &w) {
             w.onGround = true;
             w.stallWarn = true;
         },
         WARN_STALL},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh calm input, so nothing set by one row reaches the next.
        WarningInput w = calm();
        c.setup(w);
        EXPECT_EQ(chooseWarning(w), c.expected) << c.what;
    }
}

// The table is indexed by the Warning value, so these samples fail if the enum and the table get
// out of step. For the colours only the green channel is compared.
TEST(HudWarnings, TableTextsAndColours) {
    EXPECT_STREQ(WARNINGS[WARN_STALL].title, "СВАЛИВАНИЕ!");
    EXPECT_STREQ(WARNINGS[WARN_STALL].subtitle, "опустите нос и дайте газ");
    EXPECT_STREQ(WARNINGS[WARN_BATTERY_EMPTY].subtitle, "дрон снижается — садитесь");
    EXPECT_STREQ(WARNINGS[WARN_GEAR].title, "ВЫПУСТИТЕ ШАССИ (G)");
    EXPECT_STREQ(WARNINGS[WARN_LEAVING].title, "Вы покидаете долину");
    EXPECT_EQ(WARNINGS[WARN_OBSTACLE].color.g, 170);
    EXPECT_EQ(WARNINGS[WARN_LEAVING].color.g, 213);
}

// The blink repeats every 0.8 s: 0.81 is 0.01 into the second period and lit; 100.5 is 0.5 past
// 125 full periods and lit, while 100.7 is 0.7 past them and dark. The times near an edge stay
// 0.01 away from it, so float rounding cannot flip a result.
TEST(HudWarnings, BlinksSixTenthsOnInEveryEightTenths) {
    const struct {
        float t;
        bool lit;
    } cases[] = {{0, true},     {0.59f, true},  {0.61f, false}, {0.79f, false},
                 {0.81f, true}, {100.5f, true}, {100.7f, false}};
    for (const auto &c : cases) EXPECT_EQ(warningLit(c.t), c.lit) << c.t;
}

}  // namespace
