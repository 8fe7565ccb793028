// Pedestrian figures: the pose matrices, and the figures drawn under the lit material into a
// render texture seen from the side (no sun, white ambient light, no fog) and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "raymath.h"
#include "render/people_draw.h"
#include "render/shaders.h"
#include "support/gl_window.h"
#include "support/lit_studio.h"
#include "world/people.h"
#include "world/textures.h"
#include "world_fixture.h"

using testsupport::colorNear;

namespace {

// The square image covers 3 m, so a texel is about 2.3 cm wide. Sample points need to keep at
// least that far from the edges of a limb.
constexpr int RT = 128;
// Far from the shirt and trouser colours below, so a tolerance of 3 per channel cannot confuse the
// figure with the empty image.
const Color BACKGROUND = {255, 0, 255, 255};
const Color SHIRT0 = {210, 60, 60, 255};
const Color TROUSERS0 = {43, 58, 85, 255};

// Zeroing the struct first leaves downTime, thrown, look and kind at 0: an upright figure with the
// first shirt and trousers. The scale has to be set, because 0 would shrink the figure to a point.
Person figure(Vector3 pos, float heading, float phase) {
    Person p = {};
    p.home = p.pos = pos;
    p.heading = heading;
    p.phase = phase;
    p.speed = 1.3f;
    p.scale = 1;
    return p;
}

Vector3 apply(Vector3 v, Matrix m) { return Vector3Transform(v, m); }

// Allows an error of 1 mm in distance, not per axis.
void expectNear(Vector3 got, Vector3 want, const char *what) {
    EXPECT_LT(Vector3Distance(got, want), 1e-3f) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                                 << "), want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

class PeopleDraw : public worldtest::WorldBuilt {
protected:
    // This static function hides the base's one, so it has to call it itself; it runs once for the
    // suite, and the tests share the textures, shaders and target.
    static void SetUpTestSuite() {
        WorldBuilt::SetUpTestSuite();
        buildTextures();
        loadShaders();
        target = LoadRenderTexture(RT, RT);
    }
    // people is a global that the drawing tests replace with a single figure, so the crowd is put
    // back after each of them.
    void SetUp() override { saved = people; }
    void TearDown() override { people = saved; }
    static RenderTexture target;
    std::vector<Person> saved;
};
RenderTexture PeopleDraw::target;

// Keeps the camera with the pixels it produced, so that world points can be looked up in the image
// later.
struct Shot {
    testsupport::Pixels px;
    Camera3D camera;
    // Projects a world point to its texel and returns the colour found there, whatever surface is
    // in front. Seen along x, only y and z matter. Points outside the image read the nearest edge
    // texel, and alpha is set to 255 so that only the colour counts.
    Color at(Vector3 p) const {
        const Vector2 s = GetWorldToScreenEx(p, camera, RT, RT);
        const Color c = px.texel(std::clamp(int(s.x), 0, RT - 1), std::clamp(int(s.y), 0, RT - 1));
        return {c.r, c.g, c.b, 255};
    }
    bool empty() const {
        for (int y = 0; y < RT; ++y)
            for (int x = 0; x < RT; ++x) {
                const Color c = px.texel(x, y);
                if (!colorNear({c.r, c.g, c.b, 255}, BACKGROUND, 3)) return false;
            }
        return true;
    }
};

// Orthographic, 3 m tall, looking at the origin's figure from +x at hip height.
Shot fromTheSide(RenderTexture &target, Vector3 camPos, Vector3 viewDir) {
    Camera3D c = {};
    c.position = {20, 0.9f, 0};
    c.target = {0, 0.9f, 0};
    c.up = {0, 1, 0};
    // In an orthographic projection fovy is the height in metres, not an angle: the image spans y
    // from -0.6 to 2.4 and z from -1.5 to 1.5.
    c.fovy = 3;
    c.projection = CAMERA_ORTHOGRAPHIC;
    BeginTextureMode(target);
    ClearBackground(BACKGROUND);
    BeginMode3D(c);
    testsupport::flatStudioLight(c.position);
    // camPos and viewDir only steer what drawPeople leaves out or simplifies; the picture is taken
    // by the camera above. A figure judged from 450 m therefore appears as large as one judged
    // from 20 m.
    drawPeople(camPos, viewDir);
    EndMode3D();
    EndTextureMode();
    // The texture is read after EndTextureMode, when raylib's batched drawing has been flushed
    // into it.
    return Shot{testsupport::readTexture(target.texture), c};
}

}  // namespace

TEST(PeopleView, OnlyWithin900MetresAndNotFarBehindTheCamera) {
    const Person p = figure({0, 0, 0}, 0, 0);
    struct Case {
        Vector3 cam, dir;
        bool drawn;
    };
    // Range is the straight distance in 3D: (0, 700, 700) is about 990 m away and fails although
    // each axis is below 900. Behind the camera there are 3 m of tolerance, so 2.9 m passes and
    // 3.1 m does not.
    const Case cases[] = {
        {{899, 0, 0}, {-1, 0, 0}, true},    {{901, 0, 0}, {-1, 0, 0}, false}, {{0, 899, 0}, {0, -1, 0}, true},
        {{0, 700, 700}, {0, 0, -1}, false}, {{2.9f, 0, 0}, {1, 0, 0}, true},  {{3.1f, 0, 0}, {1, 0, 0}, false},
        {{0, 0, -500}, {1, 0, 0}, true},  // beside the camera plane
        {{0, 0, -500}, {0, 0, -1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(personInView(p, c.cam, c.dir), c.drawn) << c.cam.x << ", " << c.cam.y << ", " << c.cam.z;
}

// A view cone of 45 degrees about +x from the origin: figures more than 3 m outside it are left out.
TEST(PeopleView, InsideTheViewConeWithThreeMetresToSpare) {
    struct Case {
        Vector3 pos;
        bool drawn;
    };
    // The overshoot is measured at right angles to the cone's side: (100, 0, 102) is (102 - 100) *
    // 0.707 = 1.4 m outside, and (2, 0, 3) is 0.7 m outside.
    const Case cases[] = {
        {{100, 0, 90}, true},   {{100, 0, -90}, true},  // 42 degrees off either side
        {{100, 0, 102}, true},                          // 45.6 degrees, 1.4 m outside
        {{100, 0, 110}, false},                         // 47.7 degrees, 5 m outside
        {{100, 110, 0}, false},                         // as far above
        {{2, 0, 3}, true},                              // beside the camera, within the 3 m
        {{-300, 0, 0}, false},                          // behind
        {{1000, 0, 0}, false},                          // beyond the range
    };
    for (const Case &c : cases) {
        const Person p = figure(c.pos, 0, 0);
        // PI / 4 is the angle from the axis to the side, so the whole opening is 90 degrees. The
        // calls with three arguments above rely on the default range and angle.
        EXPECT_EQ(personInView(p, {0, 0, 0}, {1, 0, 0}, 900, PI / 4), c.drawn)
            << c.pos.x << ", " << c.pos.y << ", " << c.pos.z;
    }
}

TEST(PeoplePose, AWalkerFacesItsHeadingBobsAndSwingsItsLegs) {
    struct Case {
        float heading, phase, scale;
    };
    // Covers the rest position, the widest stride after a quarter turn, and a child-sized figure
    // whose phase has a negative sine, so that a bob without the absolute value would fail.
    for (const Case &c : {Case{0, 0, 1}, Case{PI / 2, PI / 2, 1}, Case{-2.3f, 4, 0.72f}}) {
        SCOPED_TRACE(c.heading);
        Person p = figure({10, 5, -20}, c.heading, c.phase);
        p.scale = c.scale;
        const Matrix m = personMatrix(p);
        // The absolute value raises the body twice per cycle, by up to 0.04 m. The bob is not
        // scaled with the figure, while the height of the head is.
        const float bob = 0.04f * std::fabs(std::sin(c.phase));
        expectNear(apply({0, 0, 0}, m), {10, 5 + bob, -20}, "feet");
        expectNear(apply({0, 1.67f, 0}, m), {10, 5 + bob + 1.67f * c.scale, -20}, "head");
        // The nose (-z in the figure) points along the walking direction.
        const Vector3 nose = Vector3Subtract(apply({0, 1.67f, -1}, m), apply({0, 1.67f, 0}, m));
        // Subtracting two transformed points removes the position and leaves the turned, scaled
        // direction. Heading 0 faces -z and PI / 2 faces -x.
        expectNear(nose, {-std::sin(c.heading) * c.scale, 0, -std::cos(c.heading) * c.scale}, "nose");
        const float swing = 0.45f * std::sin(c.phase);
        for (float side : {-1.0f, 1.0f}) {
            // A leg's matrix stays in the figure's own frame: the hip is at (0.1 * side, 0.9, 0)
            // whatever the position, heading, bob or scale.
            const Matrix leg = legMatrix(p, side);
            expectNear(apply({0, 0, 0}, leg), {0.1f * side, 0.9f, 0}, "hip");
            // RotateX(a) takes the foot (0, -0.9, 0) to (0, -0.9 cos a, -0.9 sin a).
            const float a = side * swing;
            expectNear(apply({0, -0.9f, 0}, leg), {0.1f * side, 0.9f - 0.9f * std::cos(a), -0.9f * std::sin(a)},
                       "foot");
        }
    }
}

TEST(PeoplePose, KnockedDownOrFlyingFiguresLieOnTheirFront) {
    for (int state = 0; state < 2; ++state) {
        SCOPED_TRACE(state == 0 ? "lying" : "flying");
        // The phase of 1.3 would give a walker a bob and a swing; none of the values expected
        // below contains either, so lying figures must ignore it.
        Person p = figure({3, 2, 4}, PI / 2, 1.3f);  // would walk towards -x
        p.scale = 0.8f;
        // Either condition alone has to make the figure lie.
        if (state == 0) p.downTime = 5;
        else p.thrown = true;
        ASSERT_TRUE(personLying(p));
        const Matrix m = personMatrix(p);
        // The head lies ahead along the heading, 0.14 m (scaled) off the ground; the chest faces down.
        expectNear(apply({0, 0, 0}, m), {3, 2 + 0.14f * 0.8f, 4}, "feet");
        // Heading PI / 2 points to -x, so the head ends at x = 3 - 1.336 = 1.664, at the same
        // height as the feet.
        expectNear(apply({0, 1.67f, 0}, m), {3 - 1.67f * 0.8f, 2 + 0.14f * 0.8f, 4}, "head");
        // A point 0.12 m in front of the chest comes out below the body's axis, at 2 + 0.02 * 0.8
        // = 2.016; a figure on its back would have it above.
        EXPECT_NEAR(apply({0, 1.22f, -0.12f}, m).y, 2 + (0.14f - 0.12f) * 0.8f, 1e-3f);
        for (float side : {-1.0f, 1.0f}) {
            const Matrix leg = legMatrix(p, side);
            // Legs lie spread by a fixed 0.3 radians, one each way.
            const float a = side * 0.3f;
            expectNear(apply({0, -0.9f, 0}, leg), {0.1f * side, 0.9f - 0.9f * std::cos(a), -0.9f * std::sin(a)},
                       "foot");
        }
    }
    EXPECT_FALSE(personLying(figure({0, 0, 0}, 0, 0)));
}

TEST_F(PeopleDraw, AStandingFigureShowsItsShirtAndTrousers) {
    Person p = figure({0, 0, 0}, 0, 0);
    p.look = 0;
    p.kind = 0;
    people.assign(1, p);
    const Shot s = fromTheSide(target, {20, 0.9f, 0}, {-1, 0, 0});
    EXPECT_TRUE(colorNear(s.at({0, 1.22f, 0}), SHIRT0, 3));
    EXPECT_TRUE(colorNear(s.at({0, 0.5f, 0}), TROUSERS0, 3));
    // 0.6 m in front of the figure, and below that a point above its hair: both must miss it.
    EXPECT_TRUE(colorNear(s.at({0, 0.5f, -0.6f}), BACKGROUND, 3));
    EXPECT_TRUE(colorNear(s.at({0, 2.0f, 0}), BACKGROUND, 3));
}

TEST_F(PeopleDraw, MidStrideTheLegsPartAndALyingFigureIsLow) {
    Person walker = figure({0, 0, 0}, 0, PI / 2);
    people.assign(1, walker);
    const Shot stride = fromTheSide(target, {20, 0.9f, 0}, {-1, 0, 0});
    // 0.75 m down each leg, on a figure raised 0.04 m at mid-stride.
    const float reach = 0.75f * std::sin(0.45f), y = 0.04f + 0.9f - 0.75f * std::cos(0.45f);
    EXPECT_TRUE(colorNear(stride.at({0, y, reach}), TROUSERS0, 3));
    EXPECT_TRUE(colorNear(stride.at({0, y, -reach}), TROUSERS0, 3));
    // The gap between the legs shows that they really part at this height.
    EXPECT_TRUE(colorNear(stride.at({0, y, 0}), BACKGROUND, 3));

    Person lying = figure({0, 0, 0}, 0, 0);
    lying.downTime = 8;
    people.assign(1, lying);
    const Shot low = fromTheSide(target, {20, 0.9f, 0}, {-1, 0, 0});
    EXPECT_TRUE(colorNear(low.at({0, 1.22f, 0}), BACKGROUND, 3));
    // With heading 0 the figure lies towards -z, so the shirt, 1.22 m up when standing, is now
    // 1.22 m along the ground at a height of 0.14 m.
    EXPECT_TRUE(colorNear(low.at({0, 0.14f, -1.22f}), SHIRT0, 3));
}

TEST_F(PeopleDraw, NothingIsDrawnBeyond900MetresOrBehindTheCamera) {
    people.assign(1, figure({0, 0, 0}, 0, 0));
    struct Case {
        Vector3 cam, dir;
        bool drawn;
    };
    // The last two cases look away from the figure, 2 m and 4 m in front of it, on either side of
    // the 3 m tolerance.
    const Case cases[] = {
        {{850, 0.9f, 0}, {-1, 0, 0}, true},
        {{950, 0.9f, 0}, {-1, 0, 0}, false},
        {{2, 0.9f, 0}, {1, 0, 0}, true},
        {{4, 0.9f, 0}, {1, 0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cam.x);
        EXPECT_EQ(!fromTheSide(target, c.cam, c.dir).empty(), c.drawn);
    }
}

TEST(PeopleView, WalkersStrideWithin400MetresAndTheLyingAtAnyDistance) {
    struct Case {
        float distance;
        bool lying, striding;
    };
    // Both sides of the 400 m limit. Lying figures count as striding at any distance, since their
    // legs are spread and cannot be replaced by straight ones.
    const Case cases[] = {{10, false, true},   {399, false, true}, {401, false, false},
                          {850, false, false}, {401, true, true},  {850, true, true}};
    for (const Case &c : cases) {
        Person p = figure({100, 5, -30}, 0.4f, 1);
        p.downTime = c.lying ? 4 : 0;
        EXPECT_EQ(personStriding(p, {100, 5, -30 + c.distance}), c.striding) << c.distance << " " << c.lying;
    }
}

// Seen from a camera 450 m off, a walker at mid-stride keeps its legs together, in one draw call.
TEST_F(PeopleDraw, FarOffAWalkersLegsHangStraightInOneDrawCall) {
    people.assign(1, figure({0, 0, 0}, 0, PI / 2));
    // The counter keeps running, so only differences mean anything; whatever else a shot costs is
    // the same in both and cancels out.
    const unsigned long long before = rlGetDrawCallCount();
    const Shot nearShot = fromTheSide(target, {20, 0.9f, 0}, {-1, 0, 0});
    const unsigned long long between = rlGetDrawCallCount();
    const Shot farShot = fromTheSide(target, {450, 0.9f, 0}, {-1, 0, 0});
    const unsigned long long after = rlGetDrawCallCount();
    // Three calls for a body and two separate legs against one for the joined figure make a
    // difference of two.
    EXPECT_EQ(between - before, after - between + 2) << "body and legs near, one figure far";
    const float reach = 0.75f * std::sin(0.45f), y = 0.04f + 0.9f - 0.75f * std::cos(0.45f);
    EXPECT_TRUE(colorNear(nearShot.at({0, y, reach}), TROUSERS0, 3));
    // The same spots that show trousers in the near shot must be empty here, as the legs hang
    // straight below the hips.
    EXPECT_TRUE(colorNear(farShot.at({0, y, reach}), BACKGROUND, 3));
    EXPECT_TRUE(colorNear(farShot.at({0, y, -reach}), BACKGROUND, 3));
    EXPECT_TRUE(colorNear(farShot.at({0.1f, 0.5f, 0}), TROUSERS0, 3));
    EXPECT_TRUE(colorNear(farShot.at({0, 1.22f, 0}), SHIRT0, 3));

    Person lying = figure({0, 0, 0}, 0, 0);
    lying.downTime = 8;
    people.assign(1, lying);
    const Shot low = fromTheSide(target, {450, 0.9f, 0}, {-1, 0, 0});
    // At 450 m a lying figure must still lie flat and not turn into the upright one-piece mesh.
    EXPECT_TRUE(colorNear(low.at({0, 0.14f, -1.22f}), SHIRT0, 3));
    EXPECT_TRUE(colorNear(low.at({0, 1.22f, 0}), BACKGROUND, 3));
}
