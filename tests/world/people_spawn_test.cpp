// The crowd placed at start-up: where each group stands, its figures, the shared meshes and the
// fixed seed that gives every machine the same people.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/math.h"
#include "raymath.h"
#include "world/city.h"
#include "world/people.h"
#include "world/terrain.h"
#include "world_fixture.h"

namespace {

using Crowd = worldtest::WorldBuilt;

// The groups with a roam of their own (the three parks share 40 m).
struct GroupRule {
    const char *name;
    // Also the key that tells the groups apart: the tests pick out a group's people by comparing
    // roam exactly, so each group needs its own value.
    float roam;
    // An upper limit, not an exact number; the tests ask for at least one person and no more than
    // this.
    int most;
    // World coordinates, or offsets from schoolYard when fromSchool is set.
    float zMin, zMax, xMin, xMax;
    bool fromSchool;
    float scale;  // before the 0.92 .. 1.08 spread
};

// None of these roams may be 70 or 40, which mark the pavement walkers and the parks in the tests
// below.
const GroupRule GROUPS[] = {
    {"bazaar", 35, 140, 2960, 3230, 481.29327f - 75, 481.29327f + 75, false, 1},
    {"covered market", 50, 40, 3040, 3150, 472, 488, false, 1},
    {"school yard", 24, 55, -18, 18, -30, 30, true, 0.72f},
    {"airfield staff", 15, 12, -170, 30, -55, -30, false, 1},
};

// The river's course varies with z, so the limits in x are offsets from riverX at the person's own
// z: 60 to 290 m on the east side, 50 to 190 m on the west.
bool inRiverPark(const Person &p) {
    const float rx = riverX(p.pos.z);
    const bool east = p.pos.z >= 3890 && p.pos.z <= 4250 && p.pos.x >= rx + 60 && p.pos.x <= rx + 290;
    const bool west = p.pos.z >= 2160 && p.pos.z <= 2840 && p.pos.x >= rx - 190 && p.pos.x <= rx - 50;
    return east || west;
}

// Distance in plan to the nearest road segment. Heights are set to 0, and a road point's y is the
// world's z. Squared distances are compared and the root is taken once at the end. Without any
// roads the result is 1e15, which fails every upper limit.
float distToRoad(float x, float z) {
    float best = 1e30f;
    for (const auto &road : mapRoads)
        for (size_t i = 0; i + 1 < road.size(); ++i) {
            const Vector3 a = {road[i].x, 0, road[i].y}, b = {road[i + 1].x, 0, road[i + 1].y};
            best = std::min(best, segDist2({x, 0, z}, a, b));
        }
    return std::sqrt(best);
}

}  // namespace

TEST_F(Crowd, EveryoneStandsOnAcceptableGroundAtHome) {
    ASSERT_FALSE(people.empty());
    // The sum of the groups' limits: 380 walkers, 140 + 40 + 55 + 12 from GROUPS and 130 in the
    // parks.
    EXPECT_LE(people.size(), 757u);
    for (size_t i = 0; i < people.size(); ++i) {
        const Person &p = people[i];
        SCOPED_TRACE(i);
        // Exact equality holds because the height must come straight from walkHeight at the same x
        // and z, so moving someone sideways after setting y would break it.
        EXPECT_EQ(p.pos.y, walkHeight(p.pos.x, p.pos.z));
        EXPECT_EQ(Vector3Distance(p.pos, p.home), 0);
        // Keeps everyone at least 48 m from the river's centre line, on either bank.
        EXPECT_GE(std::fabs(p.pos.x - riverX(p.pos.z)), 48);
        EXPECT_LE(slopeAt(p.pos.x, p.pos.z), 0.25f);
        // Probes 1 m above the ground with a margin of 0.6 m; a null result means that no building
        // is touched there.
        EXPECT_EQ(cityHit({p.pos.x, groundHeight(p.pos.x, p.pos.z) + 1, p.pos.z}, 0.6f), nullptr);
        EXPECT_GE(p.speed, 1.1f);
        EXPECT_LE(p.speed, 1.6f);
        EXPECT_GE(p.look, 0);
        EXPECT_LT(p.look, PERSON_LOOKS);
        EXPECT_GE(p.kind, 0);
        EXPECT_LT(p.kind, PERSON_KINDS);
        // Nobody starts in motion, in panic or on the ground, so the crowd begins in its ordinary
        // walking state.
        EXPECT_FALSE(p.thrown);
        EXPECT_EQ(p.panic, 0);
        EXPECT_EQ(p.downTime, 0);
        EXPECT_EQ(Vector3Length(p.vel), 0);
    }
}

TEST_F(Crowd, PavementWalkersComeFirstBesideTheRoadsFacingAlongThem) {
    // Counts the unbroken run of walkers at the front of the list; the loop after it then checks
    // that none follows later, which together prove the order.
    size_t walkers = 0;
    while (walkers < people.size() && people[walkers].roam == 70) walkers++;
    EXPECT_GT(walkers, 300u);
    // 380 is the limit, and the lower bound above leaves room for spots that were given up.
    EXPECT_LE(walkers, 380u);
    for (size_t i = walkers; i < people.size(); ++i) EXPECT_NE(people[i].roam, 70) << i;
    for (size_t i = 0; i < walkers; ++i) {
        const Person &p = people[i];
        SCOPED_TRACE(i);
        EXPECT_GE(p.scale, 0.92f);
        EXPECT_LE(p.scale, 1.08f);
        // On a pavement 9 .. 11.5 m from a road's centre line (nearer when two roads meet).
        EXPECT_LE(distToRoad(p.pos.x, p.pos.z), 11.5f + 1e-3f);
    }
}

TEST_F(Crowd, EachGroupStaysInItsArea) {
    for (const GroupRule &g : GROUPS) {
        SCOPED_TRACE(g.name);
        int count = 0;
        for (const Person &p : people) {
            if (p.roam != g.roam) continue;
            count++;
            // For the school the position becomes an offset from the yard's centre; the other
            // groups are compared in world coordinates.
            const float z = p.pos.z - (g.fromSchool ? schoolYard.z : 0);
            const float x = p.pos.x - (g.fromSchool ? schoolYard.x : 0);
            EXPECT_GE(z, g.zMin);
            EXPECT_LE(z, g.zMax);
            EXPECT_GE(x, g.xMin);
            EXPECT_LE(x, g.xMax);
            // For the school the range is 0.72 * 0.92 = 0.662 up to 0.72 * 1.08 = 0.778; the small
            // margin absorbs float rounding.
            EXPECT_GE(p.scale, 0.92f * g.scale - 1e-5f);
            EXPECT_LE(p.scale, 1.08f * g.scale + 1e-5f);
        }
        // Without this an empty group would pass, since none of the checks in the loop would run.
        EXPECT_GT(count, 0);
        EXPECT_LE(count, g.most);
    }
    int parks = 0;
    for (const Person &p : people) {
        if (p.roam != 40) continue;
        parks++;
        // The park in the north-west has a fixed rectangle, unlike the two that follow the river.
        const bool northWest = p.pos.z >= 4590 && p.pos.z <= 4850 && p.pos.x >= -470 && p.pos.x <= -180;
        EXPECT_TRUE(northWest || inRiverPark(p)) << p.pos.x << ", " << p.pos.z;
    }
    // One limit for the three parks together, because they share a roam and cannot be counted
    // apart by it.
    EXPECT_LE(parks, 130);
}

TEST_F(Crowd, SchoolChildrenStandOnTheRaisedFloor) {
    int children = 0;
    for (const Person &p : people) {
        if (p.roam != 24) continue;
        children++;
        // The children are recognised by their roam of 24. Their height must equal the floor's
        // exactly, not that of the terrain beneath it.
        EXPECT_EQ(p.pos.y, schoolFloorY) << p.pos.x << ", " << p.pos.z;
    }
    EXPECT_GT(children, 0);
}

TEST_F(Crowd, AirfieldStaffAllWearTheHighVisibilityBody) {
    int staff = 0, randomLooks[PERSON_LOOKS] = {};
    for (const Person &p : people) {
        if (p.roam == 15) {
            staff++;
            EXPECT_EQ(p.look, STAFF_LOOK);
        } else {
            // Staff are left out of this tally, so the loop at the end cannot be satisfied by
            // their fixed look; each body has to be drawn by someone else.
            randomLooks[p.look]++;
        }
    }
    EXPECT_GT(staff, 0);
    // The other groups draw their looks: every body turns up somewhere.
    for (int look = 0; look < PERSON_LOOKS; ++look) EXPECT_GT(randomLooks[look], 0) << look;
}

TEST_F(Crowd, TheSameCrowdEveryTimeWhateverRaylibsRandomSourceSays) {
    const std::vector<Person> first = people;
    // Reseeds raylib's generator and takes a number from it. If spawnPeople used that source, the
    // second crowd would differ from the first.
    SetRandomSeed(12345);
    GetRandomValue(0, 10);
    spawnPeople();
    // Equal sizes show that spawnPeople replaces the old crowd instead of adding to it, and keep
    // the byte comparison below within both arrays.
    ASSERT_EQ(people.size(), first.size());
    // Compares whole records, so a field added to Person is covered without a change here.
    EXPECT_EQ(std::memcmp(people.data(), first.data(), first.size() * sizeof(Person)), 0);
}

TEST_F(Crowd, WithoutRoadsThePavementGroupIsSkipped) {
    const auto roads = mapRoads;
    mapRoads.clear();
    spawnPeople();
    // The roads go back before the first ASSERT, which could otherwise leave the function early
    // and strand later tests without them.
    mapRoads = roads;
    ASSERT_FALSE(people.empty());
    for (const Person &p : people) EXPECT_NE(p.roam, 70);
    for (const GroupRule &g : GROUPS) {
        int count = 0;
        // The comparison yields 0 or 1, so this counts the group's members.
        for (const Person &p : people) count += p.roam == g.roam;
        EXPECT_GT(count, 0) << g.name;
    }
}

// Mesh bounds in the figure frame (feet at the origin, facing -z; legs hang from their hip).
TEST_F(Crowd, BodiesAndLegsAreShapedAndColouredAsFigures) {
    struct Bounds {
        Vector3 lo, hi;
    };
    auto bounds = [](const Mesh &m) {
        // The box starts inside out, so the first vertex sets both corners.
        Bounds b = {{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (int v = 0; v < m.vertexCount; ++v) {
            // Positions are packed as three floats per vertex, colours as four bytes; both are
            // read from the mesh's arrays in main memory, which must therefore be kept after
            // upload.
            const Vector3 p = {m.vertices[3 * v], m.vertices[3 * v + 1], m.vertices[3 * v + 2]};
            b.lo = Vector3Min(b.lo, p);
            b.hi = Vector3Max(b.hi, p);
        }
        return b;
    };
    // Looks for one vertex of exactly this colour; alpha is not compared.
    auto hasColour = [](const Mesh &m, Color c) {
        for (int v = 0; v < m.vertexCount; ++v)
            if (m.colors[4 * v] == c.r && m.colors[4 * v + 1] == c.g && m.colors[4 * v + 2] == c.b) return true;
        return false;
    };
    // In the order of Person::look, so a new body needs an entry here and perhaps a change to the
    // special cases 1, 5 and 6 below.
    const Color shirts[PERSON_LOOKS] = {{210, 60, 60, 255},  {47, 99, 181, 255},   {242, 193, 78, 255},
                                        {58, 163, 91, 255},  {238, 238, 238, 255}, {142, 36, 170, 255},
                                        {255, 122, 26, 255}, {55, 71, 79, 255}};
    const Color band = {216, 255, 58, 255}, pack = {107, 74, 43, 255};
    for (int i = 0; i < PERSON_LOOKS; ++i) {
        SCOPED_TRACE(i);
        const Mesh &m = personBody[i];
        ASSERT_GT(m.vertexCount, 0);
        EXPECT_TRUE(hasColour(m, shirts[i]));
        EXPECT_EQ(hasColour(m, band), i == 6);
        EXPECT_EQ(hasColour(m, pack), i == 1 || i == 5);
        const Bounds b = bounds(m);
        // The body mesh ends at the hands, because the legs are meshes of their own.
        EXPECT_NEAR(b.lo.y, 0.83f, 1e-3f);   // hands
        EXPECT_NEAR(b.hi.y, 1.81f, 1e-3f);   // hair
        EXPECT_NEAR(b.hi.x, 0.325f, 1e-3f);  // sleeves
        EXPECT_NEAR(b.lo.x, -0.325f, 1e-3f);
        // Figures face -z, so +z is the back: the pack reaches 0.23 m there, and bodies without
        // one stay below 0.14 m.
        if (i == 1 || i == 5) EXPECT_NEAR(b.hi.z, 0.23f, 1e-3f);  // the backpack
        else EXPECT_LT(b.hi.z, 0.14f);                            // the hair at the back
    }
    const Color trousers[PERSON_KINDS] = {{43, 58, 85, 255}, {58, 58, 58, 255}, {90, 74, 56, 255}};
    for (int k = 0; k < PERSON_KINDS; ++k) {
        SCOPED_TRACE(k);
        const Mesh &m = personLegs[k];
        ASSERT_GT(m.vertexCount, 0);
        EXPECT_TRUE(hasColour(m, trousers[k]));
        EXPECT_TRUE(hasColour(m, {30, 30, 30, 255}));
        const Bounds b = bounds(m);
        EXPECT_NEAR(b.hi.y, 0, 1e-4f);
        // From a hip at 0.9 m the sole reaches 0.01 m below the figure's origin.
        EXPECT_NEAR(b.lo.y, -0.91f, 1e-4f);
        EXPECT_NEAR(b.lo.z, -0.17f, 1e-4f);  // the toe points forwards
        EXPECT_NEAR(b.hi.z, 0.09f, 1e-4f);
    }
}

// Far figures are one mesh: the body's triangles, then each leg's moved to its hip, colours kept.
TEST_F(Crowd, TheOneMeshFigureIsTheBodyWithBothLegsHangingFromTheHips) {
    auto vertex = [](const Mesh &m, int v) {
        return Vector3{m.vertices[3 * v], m.vertices[3 * v + 1], m.vertices[3 * v + 2]};
    };
    auto sameColour = [](const Mesh &a, int va, const Mesh &b, int vb) {
        return std::memcmp(&a.colors[4 * va], &b.colors[4 * vb], 4) == 0;
    };
    for (int i = 0; i < PERSON_LOOKS; ++i)
        for (int k = 0; k < PERSON_KINDS; ++k) {
            SCOPED_TRACE(testing::Message() << "look " << i << ", kind " << k);
            const Mesh &f = personFigure[i][k], &body = personBody[i], &leg = personLegs[k];
            // This sum also keeps the vertex indices used below inside the joined mesh.
            ASSERT_EQ(f.vertexCount, body.vertexCount + 2 * leg.vertexCount);
            // Either both meshes have an index list or neither does.
            ASSERT_EQ(f.indices == nullptr, body.indices == nullptr);
            for (int v = 0; v < body.vertexCount; ++v) {
                ASSERT_TRUE(Vector3Equals(vertex(f, v), vertex(body, v))) << v;
                ASSERT_TRUE(sameColour(f, v, body, v)) << v;
            }
            for (int side = 0; side < 2; ++side) {
                // The same hip positions that legMatrix uses for the separate legs, so a figure's
                // hips do not jump when it changes between the near and the far form.
                const Vector3 hip = {side == 0 ? -0.1f : 0.1f, 0.9f, 0};
                for (int v = 0; v < leg.vertexCount; ++v) {
                    // The body's vertices come first, then the leg at x = -0.1, then the one at
                    // +0.1. With 100 body and 20 leg vertices the second leg would start at 120.
                    const int at = body.vertexCount + side * leg.vertexCount + v;
                    // The positions are sums, so they are compared with a small tolerance, while
                    // colours have to match byte for byte.
                    ASSERT_LT(Vector3Distance(vertex(f, at), Vector3Add(vertex(leg, v), hip)), 1e-5f) << at;
                    ASSERT_TRUE(sameColour(f, at, leg, v)) << at;
                }
            }
        }
}
