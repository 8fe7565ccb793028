// The instrument panel's rows per aircraft, their texts and colours, and the values the HUD
// derives from the player (heading, height above ground, attitude).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "ui/hud.h"
#include "ui/hud_panel.h"
#include "ui/toolkit.h"

namespace {

bool sameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Starts with a full bomb load; all other state keeps the defaults of PlayerState, so a test sets
// just the values it checks.
PlayerState player(int type) {
    PlayerState p;
    p.type = type;
    p.bombs = bombCapacity(type);
    return p;
}

// Units 0, no touch and no boost held. The three key names come back in the expected texts:
// "Shift" as the afterburner hint, "Пробел" as the weapons hint and "X" inside the bomb label.
PanelInput keyboard() { return {0, false, false, "Shift", "Пробел", "X"}; }

// Takes the same two steps for each test: hudView derives the flight values over ground at height
// 0, then panelRows turns them into texts and colours.
std::vector<PanelRow> rowsFor(const PlayerState &p, const PanelInput &in = keyboard()) {
    return panelRows(p, AC[p.type], hudView(p, AC[p.type], 0), in);
}

// The result refers into the given vector. A call on a temporary, as in rowLabelled(rowsFor(p),
// ...).value, is valid only until the end of that full expression, so don't keep the reference
// from such a call.
const PanelRow &rowLabelled(const std::vector<PanelRow> &rows, const std::string &label) {
    for (const PanelRow &r : rows)
        if (r.label == label) return r;
    // ADD_FAILURE records the failure but does not leave the function, so a reference that
    // outlives the call is still needed; hence the static row.
    static const PanelRow none{"(missing)", "", "", {}, false};
    ADD_FAILURE() << "no row " << label;
    return none;
}

struct RowsCase {
    int type;
    std::vector<std::string> labels;
};

TEST(HudPanel, EachAircraftShowsItsRowsInOrder) {
    const RowsCase cases[] = {
        {0, {"СКОРОСТЬ", "ВЫСОТА", "НАД ЗЕМЛЁЙ", "ВЕРТ. СКОР.", "КУРС", "ПЕРЕГРУЗКА", "ТЯГА", "ШАССИ"}},
        {1,
         {"СКОРОСТЬ", "ВЫСОТА", "НАД ЗЕМЛЁЙ", "ВЕРТ. СКОР.", "КУРС", "ПЕРЕГРУЗКА", "ТЯГА", "ШАССИ", "ОРУЖИЕ",
          "БОМБЫ (X)", "ПРОЧНОСТЬ"}},
        {2,
         {"СКОРОСТЬ", "ВЫСОТА", "НАД ЗЕМЛЁЙ", "ВЕРТ. СКОР.", "КУРС", "ПЕРЕГРУЗКА", "ТЯГА", "ШАССИ", "ФОРСАЖ", "ОРУЖИЕ",
          "БОМБЫ (X)", "ПРОЧНОСТЬ"}},
        {3,
         {"СКОРОСТЬ", "ВЫСОТА", "НАД ЗЕМЛЁЙ", "ВЕРТ. СКОР.", "КУРС", "ПЕРЕГРУЗКА", "МОТОРЫ", "РЕЖИМ", "ЗАРЯД",
          "БОМБЫ (X)"}},
    };
    for (const RowsCase &c : cases) {
        const std::vector<PanelRow> rows = rowsFor(player(c.type));
        std::vector<std::string> labels;
        for (const PanelRow &r : rows) labels.push_back(r.label);
        EXPECT_EQ(labels, c.labels) << "type " << c.type;
        // The panel is sized from the aircraft's equipment: 8 rows plus the extras it carries.
        const AircraftDef &d = AC[c.type];
        // The flags count as 0 or 1: the trainer gets 8, type 1 gets 8 + 2 + 1 = 11, the jet 8 + 1
        // + 2 + 1 = 12 and the drone 8 + 1 + 1 = 10. The drone's motor and mode rows take the
        // places of throttle and gear, so its base is 8 too.
        const int expected = 8 + d.jet + 2 * (d.guns > 0) + d.drone + (bombCapacity(c.type) > 0);
        EXPECT_EQ((int)rows.size(), expected) << "type " << c.type;
        for (const PanelRow &r : rows) EXPECT_EQ(r.throttleBar, r.label == "ТЯГА" || r.label == "МОТОРЫ") << r.label;
    }
}

TEST(HudPanel, TrainerPanelIsEightRowsAnd220PxHigh) {
    const std::vector<PanelRow> rows = rowsFor(player(0));
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_FLOAT_EQ(panelHeight((int)rows.size()), 220);
}

// Eight points of 45° each, centred on their direction, so the borders lie at 22.5°, 247.5° and
// 292.5°, and the cases sit 0.1° to either side. 359.6 rounds to 360 and has to read "000".
TEST(HudPanel, HeadingReadsThreeDigitsAndTheNearestCompassPoint) {
    const struct {
        float heading;
        const char *digits, *point;
    } cases[] = {
        {350, "350", "С"}, {22.4f, "022", "С"}, {22.6f, "023", "СВ"}, {0, "000", "С"},       {359.6f, "000", "С"},
        {90, "090", "В"},  {135, "135", "ЮВ"},  {180, "180", "Ю"},    {247.4f, "247", "ЮЗ"}, {292.6f, "293", "СЗ"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(headingText(c.heading), c.digits) << c.heading;
        EXPECT_STREQ(compassPoint(c.heading), c.point) << c.heading;
    }
}

// The sign is that of the value before rounding: -0.04 rounds to zero but keeps its minus, while a
// true zero gets a plus.
TEST(HudPanel, VerticalSpeedAlwaysCarriesItsSign) {
    EXPECT_EQ(verticalSpeedText(-0.04f), "-0.0");
    EXPECT_EQ(verticalSpeedText(3), "+3.0");
    EXPECT_EQ(verticalSpeedText(0), "+0.0");
    EXPECT_EQ(verticalSpeedText(-12.26f), "-12.3");
}

// Units 0, 1 and 2 are km/h, knots and m/s: 100 m/s is 360 km/h or 194.4 knots. The loop then
// checks that the first row takes both its number and its unit label from the selected index.
TEST(HudPanel, SpeedInEachUnit) {
    EXPECT_EQ(speedText(100, 0), "360");
    EXPECT_EQ(speedText(100, 1), "194");
    EXPECT_EQ(speedText(100, 2), "100");
    PlayerState p = player(0);
    p.vel = {0, 0, -100};
    for (int u = 0; u < 3; u++) {
        PanelInput in = keyboard();
        in.units = u;
        const std::vector<PanelRow> rows = rowsFor(p, in);
        EXPECT_EQ(rows[0].value, speedText(100, u));
        EXPECT_EQ(rows[0].unit, UNIT_LABEL[u]);
    }
}

// The values sit on both sides of each limit: health 34 is red and 35 is normal; a load of 6.5 is
// red with either sign, and exactly 6 is still normal.
TEST(HudPanel, ValuesTurnColourAtTheirLimits) {
    PlayerState p = player(1);
    p.gLoad = 6.5f;
    p.health = 34;
    p.gearDown = false;
    p.bombs = 0;
    std::vector<PanelRow> rows = rowsFor(p);
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ПЕРЕГРУЗКА").color, {255, 107, 90, 255}));
    EXPECT_EQ(rowLabelled(rows, "ПЕРЕГРУЗКА").value, "6.5");
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ПРОЧНОСТЬ").color, {255, 90, 80, 255}));
    EXPECT_EQ(rowLabelled(rows, "ШАССИ").value, "УБРАНО");
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ШАССИ").color, {255, 204, 102, 255}));
    EXPECT_EQ(rowLabelled(rows, "БОМБЫ (X)").value, "0/4");
    EXPECT_TRUE(sameColor(rowLabelled(rows, "БОМБЫ (X)").color, C_DIM));

    p.gLoad = -6.5f;  // pushing hard is as dangerous as pulling
    p.health = 35;
    p.gearDown = true;
    p.bombs = 3;
    rows = rowsFor(p);
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ПЕРЕГРУЗКА").color, {255, 107, 90, 255}));
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ПРОЧНОСТЬ").color, C_VALUE));
    EXPECT_EQ(rowLabelled(rows, "ШАССИ").value, "ВЫПУЩЕНО");
    EXPECT_EQ(rowLabelled(rows, "БОМБЫ (X)").value, "3/4");
    EXPECT_TRUE(sameColor(rowLabelled(rows, "БОМБЫ (X)").color, C_VALUE));

    p.gLoad = 6;
    EXPECT_TRUE(sameColor(rowLabelled(rowsFor(p), "ПЕРЕГРУЗКА").color, C_VALUE));
}

TEST(HudPanel, DroneBatteryAndSportMode) {
    PlayerState p = player(3);
    // 19.1 % tells rounding up from rounding to nearest, which would give 19.
    p.battery = 0.191f;
    PanelInput in = keyboard();
    std::vector<PanelRow> rows = rowsFor(p, in);
    EXPECT_EQ(rowLabelled(rows, "ЗАРЯД").value, "20") << "the charge rounds up";
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ЗАРЯД").color, {255, 90, 80, 255}));
    EXPECT_EQ(rowLabelled(rows, "РЕЖИМ").value, "ОБЫЧНЫЙ");

    p.battery = 0.5f;
    in.boostHeld = true;
    rows = rowsFor(p, in);
    EXPECT_EQ(rowLabelled(rows, "ЗАРЯД").value, "50");
    EXPECT_TRUE(sameColor(rowLabelled(rows, "ЗАРЯД").color, C_VALUE));
    EXPECT_EQ(rowLabelled(rows, "РЕЖИМ").value, "СПОРТ");
    EXPECT_TRUE(sameColor(rowLabelled(rows, "РЕЖИМ").color, {255, 154, 58, 255}));
}

// With the afterburner off, the hint depends on the throttle: 0.96 offers the key, or "готов" on
// touch, while 0.95 still asks for full throttle. Firing replaces the weapons hint in both input
// modes, and touch drops the key from the bomb label.
TEST(HudPanel, AfterburnerWeaponsAndBombHints) {
    const struct {
        bool on, touch, firing;
        float throttle;
        const char *boost, *weapons, *bombsLabel;
    } cases[] = {
        {true, false, false, 1.0f, "ВКЛЮЧЁН", "Пробел", "БОМБЫ (X)"},
        {false, false, false, 0.96f, "Shift", "Пробел", "БОМБЫ (X)"},
        {false, true, false, 0.96f, "готов", "готово", "БОМБЫ"},
        {false, false, true, 0.95f, "газ 100%", "ОГОНЬ!", "БОМБЫ (X)"},
        {false, true, true, 0.2f, "газ 100%", "ОГОНЬ!", "БОМБЫ"},
    };
    for (const auto &c : cases) {
        PlayerState p = player(2);
        p.afterburner = c.on;
        p.throttle = c.throttle;
        p.firing = c.firing;
        PanelInput in = keyboard();
        in.touch = c.touch;
        const std::vector<PanelRow> rows = rowsFor(p, in);
        const PanelRow &boost = rowLabelled(rows, "ФОРСАЖ");
        EXPECT_EQ(boost.value, c.boost) << c.throttle;
        EXPECT_TRUE(sameColor(boost.color, c.on ? Color{255, 154, 58, 255} : C_DIM));
        EXPECT_EQ(rowLabelled(rows, "ОРУЖИЕ").value, c.weapons);
        // Found by position because its label is what changes here; on the jet the bomb row comes
        // just before the last one, the health.
        EXPECT_EQ(rows[rows.size() - 2].label, c.bombsLabel);
    }
}

TEST(HudPanel, ThrottleRowShowsWholePerCent) {
    PlayerState p = player(0);
    // 55.5 % must round up to 56 and not be cut to 55.
    p.throttle = 0.555f;
    EXPECT_EQ(rowLabelled(rowsFor(p), "ТЯГА").value, "56%");
    p.throttle = 0;
    EXPECT_EQ(rowLabelled(rowsFor(p), "ТЯГА").value, "0%");
}

// Yaw grows counter-clockwise and heading clockwise, so heading is the negated yaw brought into 0
// to 360: yaw 10 reads 350 and yaw -90 reads 90.
TEST(HudView, HeadingClockwiseFromNorth) {
    const struct {
        float yawDeg, heading;
    } cases[] = {{0, 0}, {10, 350}, {-90, 90}, {180, 180}, {90, 270}, {-22.4f, 22.4f}};
    for (const auto &c : cases) {
        PlayerState p = player(0);
        // Pitch and bank are set as well, to show that they do not leak into the heading.
        p.rot = quatFromEuler({0.2f, c.yawDeg * DEG2RAD, 0.3f});
        const HudView v = hudView(p, AC[0], 0);
        // The difference is taken around the circle, so 359.995 against 0 counts as 0.005 and not
        // as almost 360. The range is checked separately below, since this measure would also
        // accept 360 or a negative heading.
        const float diff = std::fabs(std::remainder(v.heading - c.heading, 360.0f));
        EXPECT_LT(diff, 0.01f) << "yaw " << c.yawDeg << " read " << v.heading;
        EXPECT_GE(v.heading, 0);
        EXPECT_LT(v.heading, 360);
    }
}

// The aircraft is 100 m above the ground at 20 m; the height of its lowest part is taken off, the
// wheels with the gear down and the belly with it up.
TEST(HudView, HeightAboveGroundFromGearOrBelly) {
    const AircraftDef &d = AC[1];
    PlayerState p = player(1);
    p.pos = {0, 120, 0};
    p.gearDown = true;
    EXPECT_NEAR(hudView(p, d, 20).agl, 100 - d.gearH, 1e-3);
    p.gearDown = false;
    EXPECT_NEAR(hudView(p, d, 20).agl, 100 - d.bellyH, 1e-3);
    // The ground is 10 m above the aircraft here, so the height is clamped to 0.
    EXPECT_EQ(hudView(p, d, 130).agl, 0) << "never below the ground";
    // From 120 m down to the floor at -1000 m makes 1120 m, whatever the terrain below says.
    EXPECT_NEAR(hudView(p, d, -5000).agl, 1120 - d.bellyH, 1e-2) << "the ground is floored at -1000 m";
}

TEST(HudView, AttitudeSpeedAndBombsInDegreesAndMetres) {
    PlayerState p = player(2);
    // The angles go in as pitch, yaw and roll. The yaw of 40° is there to show that pitch and roll
    // are read back unchanged by it.
    p.rot = quatFromEuler({15 * DEG2RAD, 40 * DEG2RAD, -30 * DEG2RAD});
    // A 3-4-5 triangle: speed is the length of the whole vector, 50 m/s with the sink included,
    // while vertical speed is its y part alone.
    p.vel = {30, -40, 0};
    const HudView v = hudView(p, AC[2], 0);
    EXPECT_NEAR(v.pitch, 15, 1e-3);
    EXPECT_NEAR(v.roll, -30, 1e-3);
    EXPECT_NEAR(v.speed, 50, 1e-4);
    EXPECT_FLOAT_EQ(v.vspeed, -40);
    EXPECT_EQ(v.bombCap, AC_BOMBS[2]);
    // The nose points along -z in the aircraft's own axes, so forward has to be that axis turned
    // by the rotation.
    const Vector3 nose = Vector3RotateByQuaternion({0, 0, -1}, p.rot);
    EXPECT_NEAR(Vector3Distance(v.forward, nose), 0, 1e-5);
}

}  // namespace
