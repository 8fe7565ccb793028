// What the pass after a flight step crashes into: every capsule kind with its reason, the player's
// radius, harmless capsules, the turning Ferris wheel and turbine blades, and the city's boxes.
#include <cmath>

#include "flight/collisions_world.h"

namespace {

using namespace coltest;

const Capsule *firstCapsule(int kind) {
    for (const Capsule &c : staticCaps)
        if (c.kind == kind) return &c;
    return nullptr;
}

Vector3 middle(const Capsule &c) { return Vector3Lerp(c.a, c.b, 0.5f); }

// A capsule added for one test and taken out again.
struct ExtraCapsule {
    explicit ExtraCapsule(Capsule c) { staticCaps.push_back(c); }
    ~ExtraCapsule() { staticCaps.pop_back(); }
};

struct KindCase {
    int kind;
    const char *reason;
};

class CapsuleKinds : public World, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CapsuleKinds, CrashWithTheirOwnReason) {
    const KindCase k = GetParam();
    const Capsule *c = firstCapsule(k.kind);
    ASSERT_NE(c, nullptr) << "the valley has a capsule of kind " << k.kind;
    flyTo(TRAINER, middle(*c));
    EXPECT_TRUE(P.crashed);
    EXPECT_EQ(crashReason(), k.reason);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CapsuleKinds,
                         ::testing::Values(KindCase{0, "Столкновение с ветряком"},
                                           KindCase{1, "Столкновение с радиомачтой"},
                                           KindCase{2, "Зацепились за растяжку мачты"},
                                           KindCase{3, "Столкновение с ЛЭП"}, KindCase{4, "Удар о скальную арку"},
                                           KindCase{5, "Столкновение со зданием"},
                                           KindCase{6, "Столкновение с колесом обозрения"}));

struct ReachCase {
    int type;
    float beyondSurface;  // m from the mast's surface
    bool crashes;
};

class MastReach : public World, public ::testing::WithParamInterface<ReachCase> {};

// Aircraft are 2 m thick, the drone 0.8 m: the mast capsule (1.8 m) reaches them that much farther.
TEST_P(MastReach, DependsOnThePlayersRadius) {
    const ReachCase rc = GetParam();
    const Capsule *mast = firstCapsule(CAP_MAST);
    ASSERT_NE(mast, nullptr);
    const Vector3 p = Vector3Add(middle(*mast), {mast->radius + rc.beyondSurface, 0, 0});
    flyTo(rc.type, p);
    EXPECT_EQ(P.crashed, rc.crashes);
}

INSTANTIATE_TEST_SUITE_P(Radii, MastReach,
                         ::testing::Values(ReachCase{TRAINER, 1.9f, true}, ReachCase{TRAINER, 2.1f, false},
                                           ReachCase{JET, 1.9f, true}, ReachCase{DRONE, 0.7f, true},
                                           ReachCase{DRONE, 0.9f, false}));

TEST_F(World, NothingHappensOnceCrashed) {
    const Capsule *mast = firstCapsule(CAP_MAST);
    ASSERT_NE(mast, nullptr);
    flightstate::freshFlight(TRAINER);
    crash("Столкновение с землёй");
    P.prevPos = Vector3Subtract(middle(*mast), {1, 0, 0});
    P.pos = middle(*mast);
    P.onGround = false;
    afterMove(flightstate::SUB_STEP, 0);
    EXPECT_EQ(crashReason(), "Столкновение с землёй");
    EXPECT_EQ(P.missionTime, 0);
    EXPECT_EQ(P.peakAgl, 0);
}

//----------------------------------------------------------------------------------
// Ferris wheel: hub at ferris.hub, rim radius R in the y-z plane, turning 0.12 rad/s
//----------------------------------------------------------------------------------
struct WheelCase {
    const char *what;
    float dx;      // m from the hub along x
    float angle;   // rad from +y towards +z, in the wheel's resting frame
    float radius;  // m from the hub in the y-z plane; negative: that far beyond the rim R
    float turn;    // rad the wheel has turned (t = turn / 0.12)
    bool crashes;
};

class FerrisWheel : public World, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(FerrisWheel, RimSpokesAndCabinsTurnWithTheWheel) {
    const WheelCase w = GetParam();
    const float R = ferris.radius;
    ASSERT_GT(R, 0) << "the city has its Ferris wheel";
    const float d = w.radius < 0 ? R - w.radius : w.radius;
    const Vector3 p = Vector3Add(ferris.hub, {w.dx, d * std::cos(w.angle), d * std::sin(w.angle)});
    flyTo(TRAINER, p, w.turn / 0.12f);
    EXPECT_EQ(P.crashed, w.crashes) << w.what;
    if (w.crashes) { EXPECT_EQ(crashReason(), "Столкновение с колесом обозрения") << w.what; }
}

constexpr float PI_F = 3.14159265f;
INSTANTIATE_TEST_SUITE_P(
    Parts, FerrisWheel,
    ::testing::Values(WheelCase{"on the rim at the top", 0, 0, 22, 0, true},
                      WheelCase{"on the rim, off to the side", 0, 2.0f, 22, 0, true},
                      WheelCase{"on the upright spoke", 0, 0, 11, 0, true},
                      WheelCase{"between two spokes", 0, PI_F / 12, 11, 0, false},
                      WheelCase{"a spoke has turned into the gap", 0, PI_F / 12, 11, PI_F / 12, true},
                      WheelCase{"10 degrees past a spoke", 0, PI_F / 18, 15, 0, false},
                      WheelCase{"that spoke has turned on by 10 degrees", 0, PI_F / 18, 15, PI_F / 18, true},
                      WheelCase{"below the lowest cabin", 0, PI_F, -4.1f, 0, true},
                      WheelCase{"the cabins have turned away", 0, PI_F, -4.1f, PI_F / 16, false},
                      WheelCase{"beside the rim, outside the wheel's slab", 3.7f, 0, 22, 0, false},
                      WheelCase{"above the rim, out of reach", 0, 0, -6.5f, 0, false}));

//----------------------------------------------------------------------------------
// Turbine blades: 32 m from the hub, turning 1.1 rad/s from the turbine's phase
//----------------------------------------------------------------------------------
// Clock time at which blade 0 of tb points straight up, plus `extra` radians of turning.
float bladeUpTime(const Turbine &tb, float extra) {
    float t = (PI_F / 2 - tb.phase + extra) / 1.1f;
    while (t < 0) t += 2 * PI_F / 1.1f;
    return t;
}

struct BladeCase {
    int type;
    float up;     // m above the hub
    float side;   // m off the blade's line, horizontally
    float extra;  // rad the rotor has turned past blade 0 pointing up
    bool crashes;
};

class TurbineBlades : public World, public ::testing::WithParamInterface<BladeCase> {};

TEST_P(TurbineBlades, HitOnlyWhereABladeIs) {
    const BladeCase bc = GetParam();
    ASSERT_FALSE(turbines.empty());
    const Turbine &tb = turbines[0];
    const Vector3 p = Vector3Add(tb.hub, {bc.side, bc.up, 0});
    flyTo(bc.type, p, bladeUpTime(tb, bc.extra));
    EXPECT_EQ(P.crashed, bc.crashes);
    if (bc.crashes) { EXPECT_EQ(crashReason(), "Столкновение с ветряком"); }
}

INSTANTIATE_TEST_SUITE_P(Rotor, TurbineBlades,
                         ::testing::Values(BladeCase{TRAINER, 20, 0, 0, true},
                                           BladeCase{TRAINER, 20, 0, PI_F / 3, false},
                                           BladeCase{TRAINER, 20, 0, 2 * PI_F / 3, true},  // the next blade
                                           BladeCase{TRAINER, 20, 3.4f, 0, true}, BladeCase{DRONE, 20, 3.4f, 0, false},
                                           BladeCase{DRONE, 20, 2.2f, 0, true},
                                           BladeCase{TRAINER, 35, 0, 0, true},  // 3 m past the tip
                                           BladeCase{TRAINER, 36, 0, 0, false}));

//----------------------------------------------------------------------------------
// Harmless capsules spare the wheel and the blades, but not the city
//----------------------------------------------------------------------------------
const CityBox *anonymousBox(float minHeight, float maxHeight) {
    for (const CityBox &b : cityBoxes) {
        const float h = b.max.y - b.min.y;
        if (b.tag < 0 && h >= minHeight && h <= maxHeight && b.max.x - b.min.x > 6 && b.max.z - b.min.z > 6) return &b;
    }
    return nullptr;
}

Vector3 boxCentre(const CityBox &b) { return Vector3Lerp(b.min, b.max, 0.5f); }

TEST_F(World, HarmlessCapsuleSkipsTheBladesAndTheWheel) {
    ASSERT_FALSE(turbines.empty());
    const Turbine &tb = turbines[0];
    const Vector3 blade = Vector3Add(tb.hub, {0, 20, 0});
    {
        ExtraCapsule harmless({blade, blade, 1, -1});
        flyTo(TRAINER, blade, bladeUpTime(tb, 0));
        EXPECT_FALSE(P.crashed);
    }
    const Vector3 rim = Vector3Add(ferris.hub, {0, ferris.radius, 0});
    {
        ExtraCapsule harmless({rim, rim, 1, -1});
        flyTo(TRAINER, rim, 0);
        EXPECT_FALSE(P.crashed);
    }
    flyTo(TRAINER, rim, 0);
    EXPECT_TRUE(P.crashed) << "without the harmless capsule the rim is solid";
}

TEST_F(World, HarmlessCapsuleStillLeavesTheCityTest) {
    const CityBox *box = anonymousBox(6, 40);
    ASSERT_NE(box, nullptr);
    const Vector3 c = boxCentre(*box);
    ExtraCapsule harmless({c, c, 1, -1});
    flyTo(TRAINER, c);
    EXPECT_TRUE(P.crashed);
    EXPECT_EQ(crashReason(), "Столкновение со зданием");
}

//----------------------------------------------------------------------------------
// City boxes
//----------------------------------------------------------------------------------
TEST_F(World, NamedBuildingGivesItsName) {
    int tag = -1;
    for (size_t i = 0; i < cityNames.size() && tag < 0; i++)
        if (cityNames[i] == "Ошский госуниверситет") tag = (int)i;
    ASSERT_GE(tag, 0);
    const CityBox *box = nullptr;
    for (const CityBox &b : cityBoxes)
        if (b.tag == tag && (!box || b.max.y - b.min.y > box->max.y - box->min.y)) box = &b;
    ASSERT_NE(box, nullptr);
    flyTo(TRAINER, boxCentre(*box));
    EXPECT_TRUE(P.crashed);
    EXPECT_EQ(crashReason(), "Столкновение: Ошский госуниверситет");
}

// A low building whose corner has no other box within `clear` metres.
const CityBox *lonelyLowBox(float clear) {
    for (const CityBox &b : cityBoxes) {
        const float h = b.max.y - b.min.y;
        if (b.tag >= 0 || h < 6 || h > 12) continue;
        const Vector3 corner = {b.max.x, b.min.y + h / 2, b.max.z};
        bool alone = true;
        for (const CityBox &o : cityBoxes) {
            if (&o == &b) continue;
            if (corner.x > o.min.x - clear && corner.x < o.max.x + clear && corner.z > o.min.z - clear &&
                corner.z < o.max.z + clear && corner.y > o.min.y - clear && corner.y < o.max.y + clear) {
                alone = false;
                break;
            }
        }
        if (alone) return &b;
    }
    return nullptr;
}

struct CornerCase {
    int type;
    float off;  // m beyond the corner along both x and z
    bool crashes;
};

class BuildingCorner : public World, public ::testing::WithParamInterface<CornerCase> {};

// The city test grows a box by 1.2 m for aircraft and 0.5 m for the drone.
TEST_P(BuildingCorner, ReachDependsOnTheAircraft) {
    const CornerCase cc = GetParam();
    const CityBox *box = lonelyLowBox(3);
    ASSERT_NE(box, nullptr);
    const Vector3 p = {box->max.x + cc.off, (box->min.y + box->max.y) / 2, box->max.z + cc.off};
    flyThrough(cc.type, Vector3Add(p, {0, 0, 0.5f}), p);
    EXPECT_EQ(P.crashed, cc.crashes);
    if (cc.crashes) { EXPECT_EQ(crashReason(), "Столкновение со зданием"); }
}

INSTANTIATE_TEST_SUITE_P(Radii, BuildingCorner,
                         ::testing::Values(CornerCase{TRAINER, 1.1f, true}, CornerCase{TRAINER, 1.3f, false},
                                           CornerCase{DRONE, 0.4f, true}, CornerCase{DRONE, 0.6f, false}));

}  // namespace

//----------------------------------------------------------------------------------
// User objects placed in the valley
//----------------------------------------------------------------------------------
namespace {

// A user object far outside the valley, 10 x 8 x 6 m, for one test.
struct TestObject {
    explicit TestObject(bool solid) {
        CustomModel m;
        m.name = "Юрта";
        m.collide = solid;
        customObjects.push_back(m);
        placedObjects.push_back({(int)customObjects.size() - 1, {-9500, 0, 9500}, {-9505, 0, 9496}, {-9495, 6, 9504}});
    }
    ~TestObject() {
        placedObjects.pop_back();
        customObjects.pop_back();
    }
};

struct ObjectCase {
    bool solid;
    Vector3 p;  // relative to the object's position
    bool crashes;
};

class PlacedObjects : public World, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(PlacedObjects, SolidOnesCrashWithTheirName) {
    const ObjectCase oc = GetParam();
    TestObject object(oc.solid);
    flyTo(DRONE, Vector3Add({-9500, 0, 9500}, oc.p));
    EXPECT_EQ(P.crashed, oc.crashes);
    if (oc.crashes) { EXPECT_EQ(crashReason(), "Столкновение: Юрта"); }
}

INSTANTIATE_TEST_SUITE_P(Boxes, PlacedObjects,
                         ::testing::Values(ObjectCase{true, {0, 3, 0}, true}, ObjectCase{false, {0, 3, 0}, false},
                                           ObjectCase{true, {6.4f, 3, 0}, true},   // 1.4 m beside the box
                                           ObjectCase{true, {6.6f, 3, 0}, false},  // 1.6 m beside it
                                           ObjectCase{true, {0, 7.4f, 0}, true},
                                           ObjectCase{true, {0, 3, 5.6f}, false}));

}  // namespace
