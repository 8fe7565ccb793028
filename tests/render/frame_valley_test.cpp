// The whole valley drawn by the scene pass, in small frames at quality 0: what a pilot should see
// and what he should not. Each check draws a view twice, with and without one thing (the city's
// meshes, the river, the lamps, the clouds, ...), and reads where that thing appears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "render/draw_cells.h"
#include "render/frame.h"
#include "render/models.h"
#include "render/shaders.h"
#include "support/gl_window.h"
#include "world/airfield.h"
#include "world/city.h"
#include "world/environment.h"
#include "world/ferris.h"
#include "world/people.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

constexpr int RW = 200, RH = 150;
constexpr float FOVY = 50;

struct Pose {
    Vector3 eye, at;
};

// A world point looked at from a pose, and whether the thing under test should be seen there.
struct Sighting {
    const char *what;
    Pose pose;
    Vector3 point;
    bool shown;
};

class FrameValley : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::chooseVideoDriver();
        SetTraceLogLevel(LOG_ERROR);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(RW, RH, "frame valley");
        buildWorld();
        parkCellCopies(false);  // the frames here draw without the shadow pass, which fits them
        buildDrawCells(false);
        buildTextures();
        loadShaders();
        buildModels();
        buildClouds();
        target = LoadRenderTexture(RW, RH);
    }
    // Later suites of this binary draw their own small scenes through render3D: they must not meet
    // the meshes of this window's valley.
    static void TearDownTestSuite() {
        UnloadRenderTexture(target);
        unloadDrawCells();
        terrainChunks.clear();
        skirtMesh = riverMesh = staticMesh = Mesh{};
        turbines.clear();
        masts.clear();
        rings.clear();
        balloons.clear();
        runwayLights.clear();
        runwayLightCol.clear();
        streetLights.clear();
        stadiumLights.clear();
        puffs.clear();
        people.clear();
        ferris = {};
        CloseWindow();
    }
    void SetUp() override {
        S.quality = 0;
        S.shadows = S.bloom = S.post = false;
        S.weather = 0;
        setTod(1);
        P = PlayerState{};
        P.crashed = true;  // no aircraft in the picture unless a test puts one there
        P.ringIdx = (int)rings.size();
    }
    static void setTod(int tod) {
        S.tod = tod;
        computeEnv();
    }
    static testsupport::Pixels render(const Pose &pose, float time = 0) {
        cam.position = pose.eye;
        cam.target = pose.at;
        cam.up = {0, 1, 0};
        cam.fovy = FOVY;
        cam.projection = CAMERA_PERSPECTIVE;
        BeginTextureMode(target);
        ClearBackground(BLACK);
        render3D(time, false);
        EndTextureMode();
        return testsupport::readTexture(target.texture);
    }
    // The same view with `thing` emptied for the one frame.
    template <class T> static testsupport::Pixels renderWithout(T &thing, const Pose &pose, float time = 0) {
        T none{};
        std::swap(thing, none);
        testsupport::Pixels px = render(pose, time);
        std::swap(thing, none);
        return px;
    }
    // The scene draws the city from its cells: the frame with only the vegetation cells left.
    static testsupport::Pixels renderWithoutCity(const Pose &pose) {
        const std::vector<DrawCell> all = drawCells;
        std::erase_if(drawCells, [](const DrawCell &d) { return d.kind != CELL_VEG; });
        testsupport::Pixels px = render(pose);
        drawCells = all;
        return px;
    }
    // Where a world point appears in the frame; off the frame when it lies behind the camera.
    static Vector2 project(const Pose &pose, Vector3 p) {
        const Matrix vp = MatrixMultiply(MatrixLookAt(pose.eye, pose.at, {0, 1, 0}),
                                         MatrixPerspective(FOVY * DEG2RAD, (double)RW / RH, 0.6, 30000));
        const Quaternion c = QuaternionTransform({p.x, p.y, p.z, 1}, vp);
        if (c.w <= 0) return {-1, -1};
        return {(c.x / c.w * 0.5f + 0.5f) * RW, (0.5f - c.y / c.w * 0.5f) * RH};
    }
    static bool inFrame(Vector2 at) { return at.x >= 3 && at.y >= 3 && at.x < RW - 3 && at.y < RH - 3; }
    // Mean colour of the (2k+1)² pixels around a frame position.
    static Vector3 mean(const testsupport::Pixels &px, Vector2 at, int k = 1) {
        Vector3 sum = {0, 0, 0};
        int n = 0;
        for (int dy = -k; dy <= k; dy++)
            for (int dx = -k; dx <= k; dx++) {
                const Color c = px.texel(std::clamp((int)at.x + dx, 0, RW - 1), std::clamp((int)at.y + dy, 0, RH - 1));
                sum = Vector3Add(sum, {(float)c.r, (float)c.g, (float)c.b});
                n++;
            }
        return Vector3Scale(sum, 1.0f / (float)n);
    }
    // Sum of the channel differences of two frames at a frame position.
    static float change(const testsupport::Pixels &a, const testsupport::Pixels &b, Vector2 at, int k = 1) {
        const Vector3 d = Vector3Subtract(mean(a, at, k), mean(b, at, k));
        return std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
    }
    // Each sighting drawn with and without the thing: clearly changed where it is shown, the same
    // where it is not.
    template <class Without> static void expectSightings(const std::vector<Sighting> &sightings, Without without);
    static RenderTexture target;
};
RenderTexture FrameValley::target;

template <class Without> void FrameValley::expectSightings(const std::vector<Sighting> &sightings, Without without) {
    for (const Sighting &c : sightings) {
        const Vector2 at = project(c.pose, c.point);
        ASSERT_TRUE(inFrame(at)) << c.what << " at " << at.x << ", " << at.y;
        const testsupport::Pixels a = render(c.pose), b = without(c.pose);
        const float d = change(a, b, at);
        if (c.shown) EXPECT_GT(d, 20) << c.what;
        else EXPECT_LT(d, 6) << c.what;
    }
}

Vector3 onGround(float x, float z, float lift = 0.4f) { return {x, groundHeight(x, z) + lift, z}; }
Vector3 water(float z) { return {riverX(z), rawHeightNoRiver(riverX(z), z) - 3.5f, z}; }

// The city's meshes at one point of the picture: a street is there wherever the camera looks from,
// the avenues are there in the city and gone on the mountain north of it.
TEST_F(FrameValley, CityRoadsShowFromEverySideAndNotOnTheMountain) {
    const float riverNorth = riverX(5320);
    expectSightings(
        {
            {"street z 2750 looking west", {{250, 45, 2790}, {-200, 12, 2750}}, onGround(100, 2750), true},
            {"street z 2750 looking east", {{-150, 45, 2790}, {300, 12, 2750}}, onGround(-60, 2750), true},
            {"west avenue in the city",
             {{riverX(4700) - 230, 120, 4550}, {riverX(5300) - 230, 150, 5300}},
             onGround(riverX(4800) - 230, 4800),
             true},
            {"west avenue on the mountain",
             {{riverX(4700) - 230, 120, 4550}, {riverX(5300) - 230, 150, 5300}},
             onGround(riverNorth - 230, 5320),
             false},
            {"east avenue on the mountain",
             {{riverX(4700) + 330, 120, 4550}, {riverX(5300) + 330, 150, 5300}},
             onGround(riverNorth + 330, 5320),
             false},
        },
        [](const Pose &p) { return renderWithoutCity(p); });
}

// At quality 0 the cells' full and coarse meshes leave the GPU while no frame draws them: over the
// city the picture is the one with all of them up, also once the camera has been away and back.
TEST_F(FrameValley, TheValleyLooksTheSameWithItsUndrawnCopiesOffTheGpu) {
    const Pose over = {{600, 300, 1000}, {0, 40, 3300}};
    const Pose runway = {{0, 60, -900}, {0, 20, 0}};
    const std::vector<unsigned char> allUp = render(over).rgba;
    unloadDrawCells();
    parkCellCopies(true);
    buildDrawCells(false);
    const auto fitTo = [](const Pose &p) {
        cam.position = p.eye;
        fitCellCopies(false, {});
    };
    // Full city meshes on the GPU, of all; full and coarse copies of any kind on the GPU, of all.
    const auto onGpu = [] {
        int city = 0, cityCells = 0, copies = 0, all = 0;
        for (const DrawCell &d : drawCells) {
            if (d.kind == CELL_CITY_PLAIN) {
                city += d.mesh.vaoId != 0;
                cityCells++;
            }
            for (const Mesh *m : {&d.mesh, &d.coarse})
                if (m->vertexCount > 0) {
                    copies += m->vaoId != 0;
                    all++;
                }
        }
        return std::tuple{city, cityCells, copies, all};
    };
    EXPECT_EQ(std::get<0>(onGpu()), 0) << "uploaded parked";
    fitTo(over);
    const auto [city, cityCells, copies, all] = onGpu();
    EXPECT_GT(city, 0);
    EXPECT_LT(city, cityCells / 4);
    EXPECT_LT(copies, all / 4);
    EXPECT_TRUE(render(over).rgba == allUp) << "the same picture";
    fitTo(runway);
    EXPECT_EQ(std::get<0>(onGpu()), 0) << "the city is 1.5 km from the runway's end";
    fitTo(over);
    EXPECT_EQ(std::get<0>(onGpu()), city);
    EXPECT_LT(std::get<2>(onGpu()), all / 4) << "those still up near the runway are within the margin";
    EXPECT_TRUE(render(over).rgba == allUp) << "the same picture, once back";
    parkCellCopies(false);
    EXPECT_EQ(std::get<2>(onGpu()), all) << "a quality that draws them far has them all up";
    for (const DrawCell &d : drawCells) EXPECT_TRUE(d.parked[0].arrays[0].empty() && d.parked[1].arrays[0].empty());
}

// The water lies in the city and on the fields; at both ends of the valley, where the river bed
// climbs the slopes, there is none.
TEST_F(FrameValley, RiverWaterStaysOffTheSlopesAtTheValleyEnds) {
    const Pose north = {{riverX(4500) + 200, 140, 4500}, {riverX(5250), 180, 5250}};
    const Pose south = {{riverX(-4200) - 250, 120, -4200}, {riverX(-5000), 60, -5000}};
    expectSightings(
        {
            {"in the city", north, water(4850), true},
            {"north slope", north, water(5300), false},
            {"north slope higher", north, water(5450), false},
            {"fields in the south", south, water(-4400), true},
            {"south slope", south, water(-4900), false},
            {"south slope higher", south, water(-5200), false},
        },
        [](const Pose &p) { return renderWithout(riverMesh, p); });
}

// Where a light's glow is drawn: at least half its size above the ground, as the lights pass does.
Vector3 glowCentre(Vector3 p, float size) {
    return {p.x, std::max(p.y, groundHeight(p.x, p.z) + size / 2 + 0.1f), p.z};
}

// Runway lights and street lamps are on at sunset and at night, off in the morning and by day:
// one darkness threshold for every artificial light.
TEST_F(FrameValley, RunwayLightsAndStreetLampsShineFromSunsetToNight) {
    const Vector3 runway = glowCentre(runwayLights[0], 3.2f), lamp = streetLights[0];
    const Pose onRunway = {{runway.x - 12, runway.y + 1, runway.z - 30}, runway};
    const Pose inStreet = {{lamp.x + 40, lamp.y - 2, lamp.z}, lamp};
    struct Case {
        const char *what;
        int tod;
        bool lit;
    } cases[] = {{"morning", 0, false}, {"day", 1, false}, {"sunset", 2, true}, {"night", 3, true}};
    for (const Case &c : cases) {
        setTod(c.tod);
        const testsupport::Pixels a = render(onRunway), b = renderWithout(runwayLights, onRunway);
        const testsupport::Pixels d = render(inStreet), e = renderWithout(streetLights, inStreet);
        const float runwayGlow = change(a, b, project(onRunway, runway)),
                    lampGlow = change(d, e, project(inStreet, lamp));
        if (c.lit) {
            EXPECT_GT(runwayGlow, 60) << c.what;
            EXPECT_GT(lampGlow, 60) << c.what;
        } else {
            EXPECT_LT(runwayGlow, 3) << c.what;
            EXPECT_LT(lampGlow, 3) << c.what;
        }
    }
}

// Seen level from beside the runway, a runway light is a whole round glow: the ground cuts none of
// it, so it reaches as far below its brightest point as above it.
TEST_F(FrameValley, RunwayLightGlowsWholeAboveTheGround) {
    setTod(3);
    const Vector3 light = runwayLights[12];  // west edge, z -400: 50 m from the next light
    ASSERT_EQ(light.z, -400);
    const Pose pose = {{light.x - 25, light.y + 1.2f, light.z - 18}, {light.x, light.y + 1.2f, light.z}};
    const testsupport::Pixels a = render(pose), b = renderWithout(runwayLights, pose);
    const Vector2 near = project(pose, light);
    ASSERT_TRUE(inFrame(near));
    // The middle of the glow's brightest part near the lamp, and how far the glow reaches from it.
    std::vector<std::pair<Vector2, float>> glow;
    float brightest = 0;
    for (int y = (int)near.y - 20; y <= (int)near.y + 20; y++)
        for (int x = (int)near.x - 20; x <= (int)near.x + 20; x++) {
            const Vector2 p = {(float)x, (float)y};
            if (!inFrame(p)) continue;
            glow.push_back({p, change(a, b, p, 0)});
            brightest = std::max(brightest, glow.back().second);
        }
    Vector2 centre = {0, 0};
    int core = 0;
    for (const auto &[p, d] : glow)
        if (d >= 0.8f * brightest) centre = Vector2Add(centre, p), core++;
    ASSERT_GT(core, 0) << "no glow near the light";
    centre = {std::round(centre.x / (float)core), std::round(centre.y / (float)core)};
    auto reach = [&](int dx, int dy) {
        int n = 0;
        while (n < 30 && change(a, b, {centre.x + (float)(dx * (n + 1)), centre.y + (float)(dy * (n + 1))}, 0) >= 30)
            n++;
        return n;
    };
    const int left = reach(-1, 0), right = reach(1, 0), up = reach(0, -1), down = reach(0, 1);
    ASSERT_GT(left + right, 6) << "no glow around the light";
    EXPECT_GT(down, 0.7f * up) << "up " << up << ", down " << down << ", left " << left << ", right " << right;
    EXPECT_GT(up + down, 0.8f * (left + right))
        << "up " << up << ", down " << down << ", left " << left << ", right " << right;
}

// The red mast beacons blink by day and by night: on for 0.75 s of every 1.5 s.
TEST_F(FrameValley, MastBeaconsBlinkDayAndNight) {
    const Vector3 top = masts[0];
    const Pose pose = {{top.x + 110, top.y - 20, top.z + 30}, top};
    struct Case {
        int tod;
        float time;
        bool on;
    } cases[] = {{1, 0.3f, true}, {1, 1.0f, false}, {3, 1.6f, true}, {3, 2.9f, false}};
    for (const Case &c : cases) {
        setTod(c.tod);
        const testsupport::Pixels a = render(pose, c.time), b = renderWithout(masts, pose, c.time);
        const Vector2 at = project(pose, top);
        const Vector3 lit = mean(a, at), bare = mean(b, at);
        if (c.on) {
            EXPECT_GT(lit.x - bare.x, 40) << "tod " << c.tod << ", t " << c.time;
            EXPECT_GT(lit.x - bare.x, 2 * (lit.z - bare.z)) << "red, tod " << c.tod;
        } else {
            EXPECT_LT(change(a, b, at), 3) << "tod " << c.tod << ", t " << c.time;
        }
    }
}

// A point on the ring's tube, and a view of it from behind and above with the ground beyond.
Vector3 ringSide(const Ring &r) { return Vector3Add(r.pos, Vector3RotateByQuaternion({20, 0, 0}, r.rot)); }
Pose ringView(const Ring &r) {
    const Vector3 side = ringSide(r);
    return {Vector3Add(side, Vector3Add(Vector3Scale(r.dir, -45), {0, 28, 0})), side};
}

// The next ring is gold; the later ones are a translucent blue over what lies behind them.
TEST_F(FrameValley, NextRingIsGoldLaterRingsTranslucentBlue) {
    for (const int i : {2, 5}) {
        const Pose pose = ringView(rings[i]);
        const Vector2 at = project(pose, ringSide(rings[i]));
        ASSERT_TRUE(inFrame(at));
        P.ringIdx = i;
        const Vector3 next = mean(render(pose), at);
        EXPECT_GT(next.x, next.z + 80) << "ring " << i << " next: gold";
        EXPECT_GT(next.y, next.z + 30) << "ring " << i << " next: gold";
        P.ringIdx = i - 1;
        const testsupport::Pixels a = render(pose), b = renderWithout(rings, pose);
        const Vector3 later = mean(a, at), bare = mean(b, at);
        EXPECT_GT(later.z - later.x, bare.z - bare.x + 15) << "ring " << i << " later: bluer than the ground";
        EXPECT_GT(change(a, b, at), 15) << "ring " << i << " later";
        EXPECT_LT(change(a, b, at), 200) << "ring " << i << " later: the ground shows through";
    }
}

// Things drawn after a later ring are not clipped by it: the aircraft behind its tube shows through.
TEST_F(FrameValley, LaterRingDoesNotHideTheAircraftBehindIt) {
    const int i = 4;
    const Pose pose = ringView(rings[i]);
    const Vector3 behind =
        Vector3Add(ringSide(rings[i]), Vector3Scale(Vector3Normalize(Vector3Subtract(pose.at, pose.eye)), 12));
    P.ringIdx = i - 1;
    P.type = 0;
    P.pos = behind;
    P.rot = QuaternionIdentity();
    P.crashed = false;
    const testsupport::Pixels plane = render(pose);
    P.crashed = true;
    const testsupport::Pixels none = render(pose);
    EXPECT_GT(change(plane, none, project(pose, ringSide(rings[i]))), 20);
}

// The guide beam stands over the next ring only: a warm additive column.
TEST_F(FrameValley, GuideBeamStandsOverTheNextRing) {
    const int i = 3;
    const Ring &r = rings[i];
    const Vector3 up = Vector3Add(r.pos, {0, 150, 0});
    const Pose pose = {Vector3Add(r.pos, Vector3Add(Vector3Scale(r.dir, -220), {0, 60, 0})), up};
    P.ringIdx = i;
    const testsupport::Pixels beam = render(pose);
    P.ringIdx = i + 1;
    const testsupport::Pixels elsewhere = render(pose);
    const Vector2 at = project(pose, up);
    const Vector3 d = Vector3Subtract(mean(beam, at, 0), mean(elsewhere, at, 0));
    EXPECT_GT(d.x, 30);
    EXPECT_GT(d.y, 20);
    EXPECT_GT(d.x, 2 * d.z) << "warm: more red than blue";
}

// Clouds hang in the sky: white against the blue by day, dark grey at night.
TEST_F(FrameValley, CloudsAreWhiteByDayAndDarkAtNight) {
    const int shown = visibleClouds(S.weather, S.quality);
    ASSERT_GT(shown, 0);
    // The largest shown puff over the valley floor, looked at from 250 m beside it.
    const Vector3 aside = {250, -40, 0};
    const Puff *puff = nullptr;
    for (const Puff &p : puffs) {
        const Vector3 eye = Vector3Add(p.position, aside);
        const bool overTheFloor =
            std::fabs(eye.x) < 4000 && std::fabs(eye.z) < 4000 && groundHeight(eye.x, eye.z) < 100;
        if (p.cloud < shown && overTheFloor && (puff == nullptr || p.size > puff->size)) puff = &p;
    }
    ASSERT_NE(puff, nullptr);
    const Pose pose = {Vector3Add(puff->position, aside), puff->position};
    const Vector2 at = project(pose, puff->position);
    for (const int tod : {1, 3}) {
        setTod(tod);
        const testsupport::Pixels a = render(pose), b = renderWithout(puffs, pose);
        const Vector3 cloud = mean(a, at), sky = mean(b, at);
        EXPECT_GT(change(a, b, at), 20) << "tod " << tod;
        if (tod == 1) {
            EXPECT_GT(sky.z, sky.x + 40) << "the day sky behind is blue";
            EXPECT_LT(std::fabs(cloud.z - cloud.x), 15) << "the cloud is white, not blue";
            EXPECT_GT(cloud.x, 170);
        } else {
            EXPECT_LT(cloud.x + cloud.y + cloud.z, 3 * 120) << "dark at night";
        }
    }
}

}  // namespace
