// The aircraft catalogue: derived user rows, the selected type, bomb loads and the aircraft switch.
#include <gtest/gtest.h>

#include "flight/flight_state.h"

#include <cmath>
#include <cstring>

#include "app/main.h"
#include "combat/guns.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "raymath.h"
#include "ui/toolkit.h"
#include "world/terrain.h"

namespace {

// Resets the flight state before each test, because the tests overwrite globals such as P and S.
// Tests that loop over cases call SetUp again themselves.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { flightstate::reset(); }
};

TEST_F(Catalogue, BuiltInRowsAndLoads) {
    // ASSERT rather than EXPECT, since the loops below index rows 0 to 3 and must not run on a
    // shorter table.
    ASSERT_EQ(DEFS.size(), 4u);
    const char *names[] = {"Стриж", "Беркут", "Сокол", "Дрон"};
    const int bombs[] = {0, 4, 6, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(DEFS[i].name, names[i]);
        EXPECT_EQ(bombCapacity(i), bombs[i]);
    }
    // Four is one past the last built-in row. The lookup has to answer 0 bombs for it instead of
    // reading beyond the table.
    EXPECT_EQ(bombCapacity(4), 0) << "no such user plane";
    // Only the jet may use the afterburner; only the drone flies as a quadcopter.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(AC[i].abMult > 1, i == 2);
        EXPECT_EQ(AC[i].drone, i == 3);
        EXPECT_EQ(AC[i].jet, i == 2);
    }
}

// The four built-in rows as the game is designed: trainer, propeller fighter, jet, drone.
TEST(BuiltInRows, EveryFieldOfEveryRow) {
    // Each entry pairs a field's name with a pointer to that member, so one loop can check a
    // column in all four rows and name the field on failure. A separate struct is needed for each
    // field type, because a member pointer is bound to its type.
    struct Text {
        const char *field;
        std::string AircraftDef::*member;
        const char *row[4];
    };
    const Text texts[] = {
        {"name", &AircraftDef::name, {"Стриж", "Беркут", "Сокол", "Дрон"}},
        {"klass",
         &AircraftDef::klass,
         {"Учебный винтовой", "Винтовой истребитель", "Реактивный истребитель", "Квадрокоптер"}},
        {"desc",
         &AircraftDef::desc,
         {"Лёгкий и послушный. Прощает ошибки.", "Быстрый и вёрткий, 2 пулемёта в крыльях и бомбы.",
          "Сверхманёвренный, пушка, бомбы и форсаж.", "Зависает, летает боком и назад. Камера на подвесе."}},
        {"weapons",
         &AircraftDef::weapons,
         {"Без вооружения", "2 пулемёта + 4 бомбы", "Пушка + 6 бомб", "2 малые бомбы"}},
    };
    struct Number {
        const char *field;
        float AircraftDef::*member;
        float row[4];
    };
    // Columns follow the row order trainer, propeller fighter, jet, drone. Changing a flight value
    // in the catalogue means changing it here too; that is the purpose of the table.
    const Number numbers[] = {
        {"thrust", &AircraftDef::thrust, {11.5f, 17, 19, 0}},
        {"propVmax", &AircraftDef::propVmax, {150, 230, 0, 0}},
        {"abMult", &AircraftDef::abMult, {1, 1, 1.6f, 1}},
        {"liftK", &AircraftDef::liftK, {0.0105f, 0.0058f, 0.0042f, 0.01f}},
        {"cl0", &AircraftDef::cl0, {0.25f, 0.2f, 0.15f, 0}},
        {"clAlpha", &AircraftDef::clAlpha, {5, 5, 4.2f, 1}},
        {"stallAoa", &AircraftDef::stallAoa, {0.28f, 0.27f, 0.38f, 0.3f}},
        {"aoaCmdMax", &AircraftDef::aoaCmdMax, {1.3f, 1.08f, 0.92f, 1}},
        {"maxG", &AircraftDef::maxG, {5, 7, 9, 3}},
        {"cd0", &AircraftDef::cd0, {0.001f, 0.0006f, 0.00045f, 0.001f}},
        {"cdGear", &AircraftDef::cdGear, {0.0005f, 0.0006f, 0.0008f, 0}},
        {"cdInduced", &AircraftDef::cdInduced, {0.0035f, 0.004f, 0.006f, 0}},
        {"pitchRate", &AircraftDef::pitchRate, {1.4f, 1.8f, 2.1f, 1}},
        {"rollRate", &AircraftDef::rollRate, {1.7f, 2.6f, 3.4f, 1}},
        {"yawRate", &AircraftDef::yawRate, {0.7f, 0.8f, 0.6f, 2.2f}},
        {"ctlSpeed", &AircraftDef::ctlSpeed, {32, 45, 70, 1}},
        {"rateResp", &AircraftDef::rateResp, {6, 7, 8, 6}},
        {"gearH", &AircraftDef::gearH, {1.7f, 1.9f, 2.1f, 0.36f}},
        {"bellyH", &AircraftDef::bellyH, {0.8f, 0.9f, 1.1f, 0.36f}},
        {"tailPitch", &AircraftDef::tailPitch, {0.26f, 0.24f, 0.22f, 0.3f}},
        {"camDist", &AircraftDef::camDist, {12.5f, 14, 20, 4.6f}},
        {"camHeight", &AircraftDef::camHeight, {3, 3.3f, 4.5f, 1.25f}},
        {"eyeX", &AircraftDef::eyeX, {0, 0, 0, 0}},
        {"eyeY", &AircraftDef::eyeY, {1.02f, 0.95f, 1.05f, -0.2f}},
        {"eyeZ", &AircraftDef::eyeZ, {-1.75f, -0.5f, -4.3f, -0.5f}},
        {"fireRate", &AircraftDef::fireRate, {0, 14, 22, 0}},
        {"muzzleV", &AircraftDef::muzzleV, {0, 780, 980, 0}},
        {"spread", &AircraftDef::spread, {0, 0.006f, 0.004f, 0}},
        {"tipX", &AircraftDef::tipX, {5.75f, 5, 4.8f, 0.8f}},
        {"tipY", &AircraftDef::tipY, {0.85f, -0.45f, -0.15f, 0.05f}},
        {"tipZ", &AircraftDef::tipZ, {-0.9f, -1.3f, 3, 0}},
        {"hitR", &AircraftDef::hitR, {6, 6, 7.5f, 1.4f}},
    };
    struct Whole {
        const char *field;
        int AircraftDef::*member;
        int row[4];
    };
    const Whole wholes[] = {{"guns", &AircraftDef::guns, {0, 2, 1, 0}}, {"damage", &AircraftDef::damage, {0, 6, 9, 0}}};
    struct Flag {
        const char *field;
        bool AircraftDef::*member;
        bool row[4];
    };
    const Flag flags[] = {{"jet", &AircraftDef::jet, {false, false, true, false}},
                          {"cannon", &AircraftDef::cannon, {false, false, true, false}},
                          {"drone", &AircraftDef::drone, {false, false, false, true}}};
    const int ratings[4][3] = {{2, 2, 5}, {3, 4, 3}, {5, 5, 2}, {1, 5, 5}};
    // Row 1 has two guns, mirrored left and right in x. Row 2 has one gun, so its second position
    // stays zero, and the unarmed trainer and the drone have zeros in both.
    const Vector3 gunPos[4][2] = {{{0, 0, 0}, {0, 0, 0}},
                                  {{-2.2f, -0.5f, -2.4f}, {2.2f, -0.5f, -2.4f}},
                                  {{0.75f, 0.35f, -5.6f}, {0, 0, 0}},
                                  {{0, 0, 0}, {0, 0, 0}}};
    for (int i = 0; i < 4; i++) {
        // Adds the aircraft's name to each failure inside this pass, as the messages below name
        // only the field.
        SCOPED_TRACE(AC[i].name);
        for (const Text &f : texts) EXPECT_EQ(AC[i].*f.member, f.row[i]) << f.field;
        for (const Number &f : numbers) EXPECT_FLOAT_EQ(AC[i].*f.member, f.row[i]) << f.field;
        for (const Whole &f : wholes) EXPECT_EQ(AC[i].*f.member, f.row[i]) << f.field;
        for (const Flag &f : flags) EXPECT_EQ(AC[i].*f.member, f.row[i]) << f.field;
        for (int k = 0; k < 3; k++) EXPECT_EQ(AC[i].ratings[k], ratings[i][k]) << "ratings " << k;
        for (int k = 0; k < 2; k++) {
            EXPECT_FLOAT_EQ(AC[i].gunPos[k].x, gunPos[i][k].x) << "gunPos " << k;
            EXPECT_FLOAT_EQ(AC[i].gunPos[k].y, gunPos[i][k].y) << "gunPos " << k;
            EXPECT_FLOAT_EQ(AC[i].gunPos[k].z, gunPos[i][k].z) << "gunPos " << k;
        }
    }
}

// An out-of-range type must pick the nearest valid row instead of indexing outside the table: -3
// gives row 0 and 99 gives row 3.
TEST_F(Catalogue, CurrentRowIsClamped) {
    struct {
        int type;
        const char *name;
    } cases[] = {{-3, "Стриж"}, {0, "Стриж"}, {2, "Сокол"}, {3, "Дрон"}, {99, "Дрон"}};
    for (auto c : cases) {
        P.type = c.type;
        EXPECT_EQ(D().name, c.name) << c.type;
    }
}

// With no file name, or with one that matches no loaded plane, the built-in number decides,
// limited to 0 to 3. So plane 7 becomes 3 and -1 becomes 0.
TEST_F(Catalogue, SelectedTypeFallsBackToTheBuiltInChoice) {
    struct {
        int plane;
        const char *file;
        int type;
    } cases[] = {{2, "", 2}, {2, "gone.obj", 2}, {7, "", 3}, {-1, "", 0}};
    for (auto c : cases) {
        S.plane = c.plane;
        copyName(S.planefile, c.file, sizeof S.planefile);
        EXPECT_EQ(selectedType(), c.type) << c.plane << " " << c.file;
    }
}

TEST_F(Catalogue, DerivedUserRows) {
    // The box is off-centre on purpose: it is 3.2 high and its middle in z is -0.5, so a size
    // mistaken for a coordinate shows up.
    const Vector3 bmin = {-6, -1.2f, -5}, bmax = {6, 2, 4};  // span 12, length 9
    // Gun positions depend on the base aircraft. For base 1 they sit at 2.4 to either side, a
    // fifth of the span of 12; for base 2 a single gun sits at z -4.75, 0.25 behind the front edge
    // at -5.
    struct {
        int base;
        Vector3 gun0, gun1;
    } cases[] = {
        {0, {0, 0, 0}, {0, 0, 0}},
        {1, {-2.4f, 0, -2}, {2.4f, 0, -2}},
        {2, {0, 0, -4.75f}, {0, 0, 0}},
        {3, {0, 0, 0}, {0, 0, 0}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.base);
        AircraftDef d = deriveUserDef(AC[c.base], "Мой", "my.glb", bmin, bmax);
        EXPECT_EQ(d.name, "Мой");
        EXPECT_EQ(d.klass, "Своя модель");
        EXPECT_EQ(d.desc, "my.glb");
        // The lowest point of the model is 1.2 below its origin, and 0.05 of clearance gives 1.25.
        // Gear and belly heights are equal, and gear drag is zero below, so the gear position
        // changes neither.
        EXPECT_FLOAT_EQ(d.gearH, 1.25f);
        EXPECT_FLOAT_EQ(d.bellyH, 1.25f);
        EXPECT_EQ(d.cdGear, 0);
        EXPECT_FLOAT_EQ(d.tailPitch, 0.2f);
        EXPECT_FLOAT_EQ(d.camDist, 15);
        // 3.2 is the model's height, from -1.2 to 2, which makes 4.56 in all.
        EXPECT_FLOAT_EQ(d.camHeight, 0.8f * 3.2f + 2);
        EXPECT_FLOAT_EQ(d.eyeY, 1.4f);
        EXPECT_FLOAT_EQ(d.eyeZ, -1.5f);
        EXPECT_FLOAT_EQ(d.tipX, 6);
        EXPECT_FLOAT_EQ(d.tipZ, -0.5f);
        EXPECT_FLOAT_EQ(d.hitR, 4.8f);
        // Performance and armament come from the base aircraft unchanged; only geometry and texts
        // follow the model.
        EXPECT_EQ(d.thrust, AC[c.base].thrust);
        EXPECT_EQ(d.guns, AC[c.base].guns);
        EXPECT_EQ(d.drone, AC[c.base].drone);
        EXPECT_FLOAT_EQ(d.gunPos[0].x, c.gun0.x);
        EXPECT_FLOAT_EQ(d.gunPos[0].z, c.gun0.z);
        EXPECT_FLOAT_EQ(d.gunPos[1].x, c.gun1.x);
        EXPECT_FLOAT_EQ(d.gunPos[1].z, c.gun1.z);
    }
    // A model 2 units wide checks the small end: camDist stays at 10 and hitR at 4 although the
    // span is a sixth of the one above. With its lowest point at 0, only the 0.05 clearance is
    // left of gearH.
    AircraftDef tiny = deriveUserDef(AC[0], "a", "a.stl", {-1, 0, -1}, {1, 0.5f, 1});
    EXPECT_EQ(tiny.camDist, 10);
    EXPECT_EQ(tiny.hitR, 4);
    EXPECT_FLOAT_EQ(tiny.gearH, 0.05f);
}

// An aircraft in flight at `height` above the ground at (100, -200).
void flying(int type, float height, Vector3 vel, EulerYXZ att) {
    // Does not reset the other globals, so call SetUp first when one test runs several cases.
    P.type = type;
    float g = groundHeight(100, -200);
    P.pos = {100, g + height, -200};
    P.vel = vel;
    P.rot = quatFromEuler(att);
    P.onGround = false;
    P.gearDown = false;
    P.throttle = 0.3f;
    // These values differ from what a switch should leave behind, so the tests can see whether
    // rates, controls, warning and battery were really reset. The score is set to check where it
    // survives.
    P.angVel = {0.3f, 0.2f, 0.1f};
    P.ctlPitch = P.ctlRoll = P.ctlYaw = 0.5f;
    P.stallWarn = true;
    P.battery = 0.4f;
    P.score = 777;
}

TEST_F(Catalogue, SwitchInTheAirLevelsAndKeepsFlying) {
    const float yaw = 0.7f;
    flying(0, 300, {0, 0, -50}, {0.3f, yaw, -0.5f});
    // One live round, so that the empty list after the switch proves that the switch clears it.
    bullets.push_back({});
    switchAircraft(2);
    EXPECT_EQ(P.type, 2);
    EXPECT_EQ(S.plane, 2);
    EulerYXZ e = eulerFromQuat(P.rot);
    // Pitch and roll are levelled while the heading of 0.7 is kept.
    EXPECT_NEAR(e.x, 0, 1e-5);
    EXPECT_NEAR(e.z, 0, 1e-5);
    EXPECT_NEAR(e.y, yaw, 1e-5);
    // The speed rises from 50 to 112, which is 1.6 times the jet's ctlSpeed of 70.
    EXPECT_NEAR(len(P.vel), 112, 1e-3);
    // Forward is -z in the aircraft's own axes. Rotating it by the new attitude shows that the
    // velocity follows the levelled nose and not the old flight path.
    Vector3 f = Vector3RotateByQuaternion({0, 0, -1}, P.rot);
    EXPECT_NEAR(P.vel.x, 112 * f.x, 1e-3);
    EXPECT_NEAR(P.vel.y, 0, 1e-3);
    EXPECT_NEAR(P.vel.z, 112 * f.z, 1e-3);
    EXPECT_EQ(P.throttle, 0.75f);
    EXPECT_FALSE(P.gearDown);
    EXPECT_FALSE(P.onGround);
    EXPECT_EQ(P.bombs, 6);
    EXPECT_EQ(P.battery, 1);
    EXPECT_FALSE(P.stallWarn);
    EXPECT_EQ(P.angVel.x, 0);
    EXPECT_EQ(P.ctlPitch, 0);
    EXPECT_EQ(P.score, 777);
    EXPECT_TRUE(bullets.empty());
    EXPECT_EQ(toastMsg.text, "Пересадка: Сокол");
    // The camera takes the new attitude at once instead of turning towards it. With pitch and roll
    // at zero only w and y carry the heading, so comparing those two is enough.
    EXPECT_EQ(camQ.w, P.rot.w);
    EXPECT_EQ(camQ.y, P.rot.y);
    EXPECT_EQ(P.prevPos.y, P.pos.y);
}

TEST_F(Catalogue, SwitchHeightRules) {
    // Below 4 m the plane is parked at its new gear height with no speed. At 10 m it is lifted to
    // 25 m and sped up to 72, which is 1.6 times row 1's ctlSpeed of 45. A speed of 130 is already
    // above the same product for row 0, 51.2, and stays. The drone keeps its velocity of 50 and
    // reports its gear as down.
    struct {
        const char *what;
        int from, to;
        float height, speed;
        float wantHeight, wantSpeed;  // height above the ground afterwards
        bool onGround, gearDown;
    } cases[] = {
        {"3 m up: parked on its gear", 0, 1, 3, 40, 1.9f, 0, true, true},
        {"just under 4 m: parked", 2, 0, 3.99f, 60, 1.7f, 0, true, true},
        {"10 m up: lifted to 25 m", 0, 1, 10, 40, 25, 72, false, false},
        {"fast enough keeps its speed", 3, 0, 100, 130, 100, 130, false, false},
        {"to the drone keeps the velocity", 1, 3, 300, 50, 300, 50, false, true},
    };
    for (auto &c : cases) {
        // A fresh state for each case, since the switch before it changed position, type and
        // settings.
        SetUp();
        SCOPED_TRACE(c.what);
        flying(c.from, c.height, {0, 0, -c.speed}, {0, 0, 0});
        // Ground height at the starting point; the height check below relies on the switch leaving
        // x and z alone.
        float g = groundHeight(100, -200);
        switchAircraft(c.to);
        EXPECT_EQ(P.type, c.to);
        EXPECT_NEAR(P.pos.y - g, c.wantHeight, 1e-3);
        EXPECT_NEAR(len(P.vel), c.wantSpeed, 1e-3);
        EXPECT_EQ(P.onGround, c.onGround);
        EXPECT_EQ(P.gearDown, c.gearDown);
        if (c.onGround) { EXPECT_EQ(P.throttle, 0); }
    }
}

TEST_F(Catalogue, SwitchOutsideFlightOrAfterACrashResets) {
    // Outside flight, or after a crash, the switch starts the aircraft anew on the ground instead
    // of carrying its motion over. The score goes back to 0 except in a network game, where a
    // crash must not cost the player the points.
    struct {
        const char *what;
        int screen, netMode;
        bool crashed;
        int scoreAfter;
    } cases[] = {
        {"in the hangar", 0, 0, false, 0},
        {"crashed, single-player", 3, 0, true, 0},
        {"crashed, network game", 3, 1, true, 777},
    };
    for (auto &c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        flying(0, 300, {0, 0, -50}, {0, 0, 0});
        // Set after flying, just before the switch, so the case's own screen, mode and crash flag
        // are what switchAircraft sees.
        screen = c.screen;
        netMode = c.netMode;
        P.crashed = c.crashed;
        switchAircraft(1);
        EXPECT_EQ(S.plane, 1);
        EXPECT_EQ(P.type, 1);
        EXPECT_FALSE(P.crashed);
        EXPECT_TRUE(P.onGround);
        EXPECT_EQ(P.score, c.scoreAfter);
        EXPECT_EQ(P.bombs, 4);
        // Row 1 has a gearH of 1.9, so the aircraft stands at 13.9, with its bomb load full again.
        EXPECT_NEAR(P.pos.y, 12 + AC[1].gearH, 1e-4);
    }
}

TEST_F(Catalogue, SwitchToABuiltInClearsTheUserPlaneChoice) {
    // A leftover file name would compete with the built-in number when the type is next selected,
    // so picking a built-in has to empty it.
    copyName(S.planefile, "mine.obj", sizeof S.planefile);
    flying(0, 300, {0, 0, -50}, {0, 0, 0});
    switchAircraft(3);
    EXPECT_EQ(S.planefile[0], 0);
    EXPECT_EQ(S.plane, 3);
}

}  // namespace
