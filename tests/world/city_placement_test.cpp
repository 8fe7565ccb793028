// Where the city build puts things: houses and blocks off the landmark lots, the parks and the
// river; each kind of superblock with its own buildings; gates whose windows are clear of buildings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "city_fixture.h"

namespace {

using citytest::CityBuilt;

// Bounds are strict, so a point on an edge is outside when grow is 0. A positive grow widens all
// four sides and a negative one shrinks them: with -6 the first lot's x range 88..272 becomes
// 94..266.
struct Rect {
    float x0, x1, z0, z1;
    bool contains(float x, float z, float grow) const {
        return x0 - grow < x && x < x1 + grow && z0 - grow < z && z < z1 + grow;
    }
};

// The landmark lots: university, museum, monument, city hall, stadium, mall, bazaar, school.
const Rect LOTS[8] = {
    {88, 272, 3968, 4092},
    {-210, -130, 3698, 3762},
    {-75, -5, 3845, 3915},
    {3, 117, 4433, 4507},
    {-1267, -1033, 2098, 2322},
    {898.4231f, 1152.4231f, 4520.5f, 4719.5f},
    {392.29327f, 570.2933f, 2926, 3264},
    {1176, 1328, 3282, 3424},
};

bool inLot(float x, float z, float grow) {
    return std::any_of(std::begin(LOTS), std::end(LOTS), [&](const Rect &r) { return r.contains(x, z, grow); });
}

// Two of the parks keep a fixed offset from the river and so bend with it; the third is a plain
// rectangle. The early return changes no result, since no park begins south of z 2150; it only
// spares the riverX call.
bool inPark(float x, float z) {
    if (z < 1500) return false;
    const float d = x - riverX(z);
    return (45 < d && d < 300 && 3880 < z && z < 4260) || (-200 < d && d < -40 && 2150 < z && z < 2850) ||
           (-480 < x && x < -170 && 4580 < z && z < 4860);
}

struct Foot {
    float x, z, sx, sz;
};
// Rebuilds centre and size from the box corners. At coordinates of thousands of metres a float
// size taken as max - min is off by fractions of a millimetre, hence the 1e-3 slacks where sizes
// are compared.
Foot footOf(const CityBox &b) {
    return {(b.min.x + b.max.x) / 2, (b.min.z + b.max.z) / 2, b.max.x - b.min.x, b.max.z - b.min.z};
}
// Tells houses from blocks by footprint alone. The sides are sorted first, so a 9 x 12 house
// counts the same as a 12 x 9 one, while a slab 12 m deep and 36 m long fails on its long side.
bool isHouse(const Foot &f) {
    const float lo = std::min(f.sx, f.sz), hi = std::max(f.sx, f.sz);
    return 10 <= hi && hi <= 12.5f + 1e-3f && 8 <= lo && lo <= 10 + 1e-3f;
}

// The superblocks between the streets and their kinds.
enum Kind { MICRO, DOWNTOWN, HOUSES };
struct Superblock {
    Rect r;
    Kind kind;
};

// Rebuilds the street grid on its own, without asking the city code, so the tests compare the
// build with a second source. The result runs row by row in z, then by x within a row.
std::vector<Superblock> superblocks() {
    // Both lists hold start, end, start, end. The outer edge opens the first pair and the near
    // side of the first street closes it, so the first row is 1350..1590 and the next 1610..1820.
    std::vector<float> ze = {1350}, xe = {-2850};
    for (int k = 0; k < 17; k++) ze.insert(ze.end(), {1600 + 230.0f * k - 10, 1600 + 230.0f * k + 10});
    for (int k = 0; k < 20; k++) xe.insert(xe.end(), {-2600 + 260.0f * k - 9, -2600 + 260.0f * k + 9});
    ze.push_back(5500);
    xe.push_back(2600);
    std::vector<Superblock> out;
    // Stepping by two takes each start with its end and skips the street between pairs. An odd
    // number of entries would make the + 1 reads run past the end.
    for (size_t i = 0; i < ze.size(); i += 2) {
        for (size_t j = 0; j < xe.size(); j += 2) {
            const Rect r = {xe[j], xe[j + 1], ze[i], ze[i + 1]};
            const float xc = (r.x0 + r.x1) / 2, zc = (r.z0 + r.z1) / 2;
            // The centre alone decides the kind, and MICRO is tested before DOWNTOWN, so it wins
            // where both would match. The superblock centred at (-2470, 3555) is MICRO.
            Kind k = HOUSES;
            if ((-2500 < xc && xc < -1300 && 3500 < zc && zc < 5100) ||
                (1100 < xc && xc < 2200 && 2000 < zc && zc < 2900))
                k = MICRO;
            else if (2700 < zc && zc < 5000 && std::fabs(xc - riverX(zc)) < 560) k = DOWNTOWN;
            out.push_back({r, k});
        }
    }
    return out;
}

TEST_F(CityBuilt, BuildingsKeepOffTheLotsTheParksAndTheRiver) {
    int houses = 0, blocks = 0;
    for (const CityBox &b : cityBoxes) {
        // Tag -1 marks a box without a name; other tags index cityNames. Only unnamed boxes are
        // counted as houses or blocks here.
        if (b.tag != -1) continue;
        const Foot f = footOf(b);
        const bool house = isHouse(f);
        house ? houses++ : blocks++;
        // With grow 0 this looks at the centre of the footprint only, not at its edges.
        EXPECT_FALSE(inLot(f.x, f.z, 0)) << "building at " << f.x << ", " << f.z;
        EXPECT_FALSE(inPark(f.x, f.z)) << "building at " << f.x << ", " << f.z;
        // Four corners and the centre, each measured against the river at its own z, because the
        // river's x changes along the length of a building.
        const float px[5] = {b.min.x, b.max.x, b.max.x, b.min.x, f.x},
                    pz[5] = {b.min.z, b.min.z, b.max.z, b.max.z, f.z};
        for (int i = 0; i < 5; i++)
            EXPECT_GE(std::fabs(px[i] - riverX(pz[i])), 42.0f) << "building at " << f.x << ", " << f.z;
    }
    // These totals also check isHouse: one footprint put in the wrong class makes both counts
    // differ from the build's own.
    EXPECT_EQ(houses, cityCount.houses);
    EXPECT_EQ(blocks, cityCount.blocks);
}

// The embankment avenues follow the river wherever the ground is flat; the street grid breaks off
// at the lots and the parks.
bool onAvenue(Vector2 p) {
    const float r = riverX(p.y);
    return std::fabs(p.x - (r - 230)) < 1e-3f || std::fabs(p.x - (r + 330)) < 1e-3f;
}

TEST_F(CityBuilt, StreetPointsKeepOffTheLotsAndTheParks) {
    size_t points = 0;
    for (const auto &line : mapRoads) {
        for (const Vector2 &p : line) {
            if (onAvenue(p)) continue;
            points++;
            // Map points hold world z in their y. The lots are shrunk by 6 m here, so a street may
            // end up to 6 m inside a lot's edge.
            EXPECT_FALSE(inLot(p.x, p.y, -6)) << "road point " << p.x << ", " << p.y;
            EXPECT_FALSE(inPark(p.x, p.y)) << "road point " << p.x << ", " << p.y;
        }
    }
    // Without a minimum the test would pass on an empty road list.
    EXPECT_GT(points, 500u);
}

TEST_F(CityBuilt, EachSuperblockKindHoldsItsOwnBuildings) {
    const std::vector<Superblock> sbs = superblocks();
    // 17 cross streets leave 18 rows and 20 leave 21 columns.
    ASSERT_EQ(sbs.size(), 18u * 21u);
    std::map<size_t, int> blocksIn;
    int seen[3] = {0, 0, 0};
    for (const CityBox &b : cityBoxes) {
        if (b.tag != -1) continue;
        const Foot f = footOf(b);
        // The rectangles do not overlap, so the first match is the only one. A centre in a street
        // gap matches none and leaves s at sbs.size(), which must stop the test before sbs[s] is
        // read.
        size_t s = 0;
        while (s < sbs.size() && !sbs[s].r.contains(f.x, f.z, 0)) s++;
        ASSERT_LT(s, sbs.size()) << "building outside every superblock at " << f.x << ", " << f.z;
        const Kind kind = sbs[s].kind;
        seen[kind]++;
        // Downtown has no branch, as it may hold both houses and blocks; its blocks are only
        // limited in number below.
        if (kind == MICRO) {
            EXPECT_FALSE(isHouse(f)) << "house in a micro-district at " << f.x << ", " << f.z;
            EXPECT_NEAR(std::min(f.sx, f.sz), 12.0f, 1e-3f);
        } else if (kind == HOUSES) {
            EXPECT_TRUE(isHouse(f)) << "footprint " << f.sx << " x " << f.sz << " at " << f.x << ", " << f.z;
        }
        if (!isHouse(f)) blocksIn[s]++;
    }
    for (const auto &[s, n] : blocksIn) {
        const Rect &r = sbs[s].r;
        if (sbs[s].kind == DOWNTOWN) { EXPECT_LE(n, 10); }
        // One slab per 40 m, from 16 m inside the south edge to 12 m inside the north one. A
        // superblock 210 m deep leaves 182 m, and 182 / 40 gives 4, plus the first slab: at most
        // 5.
        if (sbs[s].kind == MICRO) { EXPECT_LE(n, int((r.z1 - 12 - (r.z0 + 16)) / 40) + 1); }
    }
    for (int k = 0; k < 3; k++) EXPECT_GT(seen[k], 0) << "no buildings in superblocks of kind " << k;
}

// A null box or one without a name gives an empty string, so the result can go straight into a
// string comparison. The pointer belongs to cityNames and is good only until that list changes.
const char *nameOf(const CityBox *b) { return b && b->tag >= 0 ? cityNames[size_t(b->tag)].c_str() : ""; }

TEST_F(CityBuilt, GateWindowsAreClearAndBridgeDecksSpanThem) {
    int bridges = 0;
    for (const Gate &g : gates) {
        if (g.circular) {
            // One query covers a round window: its radius grows the boxes by halfWidth around the
            // centre.
            EXPECT_EQ(cityHit(g.pos, g.halfWidth), nullptr) << g.text;
            continue;
        }
        // Samples the window as a grid of points that stays just inside its frame, since the frame
        // itself may be solid. For a half width of 18 m the outermost samples lie 17.1 m from the
        // middle.
        for (float s = -0.95f; s <= 0.95f; s += 0.05f) {
            for (float t = 0.02f; t <= 0.98f; t += 0.04f) {
                // The gate's bottom and top are heights above pos.y, not world heights.
                const float h = g.bottom + t * (g.top - g.bottom);
                const Vector3 p = {g.pos.x + g.side.x * s * g.halfWidth, g.pos.y + h,
                                   g.pos.z + g.side.z * s * g.halfWidth};
                ASSERT_EQ(cityHit(p, 0), nullptr) << g.text << " blocked at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
        if (std::string(g.text) != "Пролёт под мостом!") continue;
        bridges++;
        EXPECT_NEAR(g.pos.x, riverX(g.pos.z), 1e-3f);
        // 690 is three street spacings of 230 m, so major streets lie at z 1600, 2290, 2980 and so
        // on.
        EXPECT_NEAR(std::fmod(g.pos.z - 1600, 690), 0, 1e-3f) << "bridge off a major street at z " << g.pos.z;
        // Just above the window's top the query must land in the deck, and the deck must be the
        // first box found there.
        EXPECT_STREQ(nameOf(cityHit({g.pos.x, g.pos.y + g.top + 1.1f, g.pos.z}, 0)), "Мост через Ак-Буура");
    }
    EXPECT_GE(bridges, 3);
}

TEST_F(CityBuilt, GatesPayTheirBonuses) {
    struct Expect {
        const char *text;
        int bonus;
        bool circular;
        float halfWidth;
    };
    const Expect table[] = {
        {"Пролёт под мостом!", 150, false, 18},
        {"Пролёт через крытый рынок!", 250, false, 12.5f},
        {"Сквозь ворота базара!", 150, false, 13.5f},
        {"Сквозь колесо обозрения!", 300, true, 20.5f},
    };
    for (const Expect &e : table) {
        int found = 0;
        for (const Gate &g : gates) {
            if (std::string(g.text) != e.text) continue;
            found++;
            EXPECT_EQ(g.bonus, e.bonus) << e.text;
            EXPECT_EQ(g.circular, e.circular) << e.text;
            EXPECT_FLOAT_EQ(g.halfWidth, e.halfWidth) << e.text;
            EXPECT_FALSE(g.passed) << e.text;
            if (!g.circular) { EXPECT_LT(g.bottom, g.top) << e.text; }
        }
        EXPECT_GE(found, 1) << e.text;
    }
    // The wheel's gate has to be the last one added.
    const Gate &wheel = gates.back();
    EXPECT_EQ(wheel.pos.x, ferris.hub.x);
    EXPECT_EQ(wheel.pos.y, ferris.hub.y);
    // A hub 27 m up with a radius of 22 m leaves 5 m between the rim's centre line and the ground
    // at the hub.
    EXPECT_FLOAT_EQ(ferris.hub.y - groundHeight(ferris.hub.x, ferris.hub.z), 27);
    EXPECT_EQ(ferris.radius, 22);
}

TEST_F(CityBuilt, DistrictLabelsFloat55mAboveTheGround) {
    ASSERT_EQ(labels.size(), 23u);
    int districts = 0;
    for (const Label &l : labels) {
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        if (l.text.rfind("мкр", 0) != 0 && l.text != "Черемушки") continue;
        districts++;
        EXPECT_FLOAT_EQ(l.pos.y, groundHeight(l.pos.x, l.pos.z) + 55) << l.text;
    }
    EXPECT_EQ(districts, 4);
    EXPECT_EQ(labels.back().text, "Ош");
    EXPECT_FLOAT_EQ(labels.back().range, 12000);
}

// schoolFloor holds x min, x max, z min, z max, in that order.
TEST_F(CityBuilt, SchoolYardIsARaisedFloor) {
    EXPECT_FLOAT_EQ(schoolFloor[1] - schoolFloor[0], 78);
    EXPECT_LT(schoolFloor[0], schoolYard.x);
    EXPECT_LT(schoolYard.x, schoolFloor[1]);
    EXPECT_LT(schoolFloor[2], schoolYard.z);
    EXPECT_LT(schoolYard.z, schoolFloor[3]);
    for (float x = schoolFloor[0] + 0.5f; x < schoolFloor[1]; x += 5)
        for (float z = schoolFloor[2] + 0.5f; z < schoolFloor[3]; z += 5)
            EXPECT_GT(schoolFloorY, groundHeight(x, z)) << "ground pokes through the yard floor at " << x << ", " << z;
    EXPECT_EQ(walkHeight(schoolYard.x, schoolYard.z), schoolFloorY);
    EXPECT_EQ(cityHit({schoolYard.x, schoolFloorY + 1, schoolYard.z}, 0.6f), nullptr);
}

TEST_F(CityBuilt, TheGridFindsEveryBoxAtItsCentre) {
    for (const CityBox &b : cityBoxes) {
        const Vector3 c = {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
        const CityBox *hit = cityHit(c, 0);
        ASSERT_NE(hit, nullptr) << "box at " << c.x << ", " << c.z << " not found";
        // Where boxes overlap, the hit may be another box earlier in the list, so the test asks
        // only that it covers the centre in x and z, not that it is the same box.
        EXPECT_TRUE(hit->min.x < c.x && c.x < hit->max.x && hit->min.z < c.z && c.z < hit->max.z);
    }
}

}  // namespace

namespace {

TEST_F(CityBuilt, FerrisWheelMeshesAndStand) {
    // Two rims of 24 five-sided tubes and 12 pairs of four-sided spokes.
    ASSERT_EQ(wheelMesh.vertexCount, 3 * (48 * 10 + 24 * 8));
    // The wheel is modelled around its hub with the axle along x, so the rim's distance is
    // measured in y and z.
    for (int v = 0; v < wheelMesh.vertexCount; v++) {
        const float x = wheelMesh.vertices[3 * v], y = wheelMesh.vertices[3 * v + 1], z = wheelMesh.vertices[3 * v + 2];
        ASSERT_LE(std::fabs(x), 1.5f + 0.36f) << v;
        ASSERT_LE(std::sqrt(y * y + z * z), 22 + 0.36f) << v;
    }
    ASSERT_EQ(cabinMesh.vertexCount, 3 * (16 + 8));
    for (int v = 0; v < cabinMesh.vertexCount; v++) {
        EXPECT_LE(cabinMesh.vertices[3 * v + 1], 1e-4f);
        EXPECT_GE(cabinMesh.vertices[3 * v + 1], -2.8f - 1e-4f);
    }
    int stand = 0;
    for (const Capsule &c : staticCaps) {
        if (c.kind != CAP_FERRIS) continue;
        stand++;
        // End b of each stand part must lie on the axle's line; x is left out because the axle
        // runs along it.
        const float d = std::fabs(c.b.y - ferris.hub.y) + std::fabs(c.b.z - ferris.hub.z);
        EXPECT_LT(d, 1e-3f) << "stand part not reaching the axle";
    }
    EXPECT_EQ(stand, 5);  // four legs and the axle, once after two builds
}

}  // namespace

namespace {

// fmod keeps the sign of its first argument: -10 against 75 gives -10, which becomes 65 here.
// Lamps west of x = 0 need this.
float posMod(float v, float m) {
    const float r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

// Major east-west streets carry a lamp every 75 m on their north side; the avenues carry pairs
// of lamps on both sides where z mod 45 is below 20.
TEST_F(CityBuilt, StreetLightsStandWhereTheStreetsPutThem) {
    int street = 0, avenue = 0;
    for (const Vector3 &l : streetLights) {
        const float g = groundHeight(l.x, l.z);
        EXPECT_NEAR(l.y, g + 8, 1e-3f);
        const float zStreet = l.z - 9;  // 16 m wide major street: half width and 1 m
        const bool onMajor = std::fabs(posMod(zStreet - 1600, 690)) < 1e-3f && zStreet <= 5280;
        // A lamp that fails either condition is not an error yet; it falls through and must then
        // qualify as an avenue lamp.
        if (onMajor && std::fabs(posMod(l.x, 75)) < 1e-3f) {
            street++;
            continue;
        }
        const float r = riverX(l.z);
        // The avenues' centre lines lie at -230 and +330 from the river, with lamps 12 m to either
        // side of the first and 10 m of the second.
        const float offsets[4] = {-230 - 12, -230 + 12, 330 - 10, 330 + 10};
        bool onAvenue = false;
        for (const float o : offsets) onAvenue = onAvenue || std::fabs(l.x - (r + o)) < 1e-3f;
        EXPECT_TRUE(onAvenue && posMod(l.z, 45) < 20) << "lamp at " << l.x << ", " << l.z;
        avenue++;
    }
    EXPECT_GT(street, 50);
    EXPECT_GT(avenue, 100);
    EXPECT_EQ(avenue % 2, 0);
}

// Chunks are culled whole: a piece of road drawn by the mesh of another chunk vanishes while that
// chunk is out of view, even under the camera. Every road triangle lies in the chunk that draws it,
// give or take half the widest road (a street along a border overhangs it by its half width).
TEST_F(CityBuilt, EveryPieceOfRoadLiesInTheChunkThatDrawsIt) {
    const Color road = {70, 72, 76, 255};
    const float side = CHUNK_CELLS * HEIGHT_GRID_STEP, reach = side / 2 + 12;
    int triangles = 0, chunksWithRoads = 0;
    for (size_t i = 0; i < terrainChunks.size(); i++) {
        const Mesh &m = terrainChunks[i].cityPlain;
        // Chunks are stored row by row, x running fastest; centre.y holds world z.
        const Vector2 centre = {-WORLD_HALF + side * (0.5f + float(i % CHUNKS_PER_SIDE)),
                                -WORLD_HALF + side * (0.5f + float(i / CHUNKS_PER_SIDE))};
        // Handles meshes with and without an index list; without one, each three vertices in a row
        // form a triangle.
        const int count = m.indices ? m.triangleCount : m.vertexCount / 3;
        int here = 0;
        for (int t = 0; t < count; t++) {
            int v[3];
            for (int k = 0; k < 3; k++) v[k] = m.indices ? m.indices[3 * t + k] : 3 * t + k;
            const unsigned char *c = m.colors + 4 * v[0];
            // Road triangles are recognised by exact colour and a normal pointing straight up,
            // both read from the first vertex. A change of the road colour in the build must be
            // repeated here, or the count below drops to nothing.
            if (c[0] != road.r || c[1] != road.g || c[2] != road.b || m.normals[3 * v[0] + 1] != 1) continue;
            for (const int k : v) {
                const float x = m.vertices[3 * k], z = m.vertices[3 * k + 2];
                ASSERT_LT(std::fabs(x - centre.x), reach) << "road at " << x << ", " << z << " in chunk " << i;
                ASSERT_LT(std::fabs(z - centre.y), reach) << "road at " << x << ", " << z << " in chunk " << i;
            }
            here++;
        }
        triangles += here;
        chunksWithRoads += here > 0;
    }
    EXPECT_GT(triangles, 4000);
    EXPECT_GE(chunksWithRoads, 6) << "the city spans chunks on both sides of x = 0 and of z = 3000";
}

// Every road point, avenues included, lies on the valley floor: none climbs the mountains at the
// city's edge, where the flat gives way to the slopes.
TEST_F(CityBuilt, RoadsStayOnTheValleyFloor) {
    size_t points = 0;
    for (const auto &line : mapRoads)
        for (const Vector2 &p : line) {
            points++;
            // Height is taken relative to the valley's base at the same point, so a slope of the
            // valley itself does not count as climbing.
            EXPECT_LT(groundHeight(p.x, p.y) - valleyBase(p.x, p.y), 2.5f) << "road point " << p.x << ", " << p.y;
        }
    EXPECT_GT(points, 1000u);
    for (const Vector3 &l : streetLights)
        EXPECT_LT(groundHeight(l.x, l.z) - valleyBase(l.x, l.z), 4) << "lamp at " << l.x << ", " << l.z;
}

}  // namespace
