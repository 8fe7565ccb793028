// The on-screen buttons per touch mode, aircraft and screen size, the state they are built from,
// which button counts as held, and where the sticks and the tilt indicator are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/settings.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "ui/toolkit.h"
#include "ui/touch.h"

namespace {

// Checks the touch interface as plain data, without a window. A TouchView describes the situation,
// layoutTouchButtons turns it and a screen size into a list of buttons, and the tests compare that
// list with tables or measure distances in it. Separate tests cover the step before, where
// currentTouchView gathers the view from global state, and the neighbouring questions of who holds
// a button and where stick knobs and the tilt indicator go. Positions are button centres in
// pixels, so an edge is the centre plus or minus the radius.
struct Want {
    int action;
    float x, y, radius;
    std::string label;
};

struct LayoutCase {
    const char *name;
    TouchView view;
    int width, height;
    std::vector<Want> buttons;
};

// The arguments are positional and several neighbours are bool, so swapped values still compile.
// The order is mode, builtIn, drone, jet, guns, bombCap, onGround, crashed, network.
TouchView view(int mode, bool builtIn, bool drone, bool jet, int guns, int bombCap, bool onGround, bool crashed,
               bool network) {
    TouchView v;
    v.mode = mode;
    v.builtIn = builtIn;
    v.drone = drone;
    v.jet = jet;
    v.guns = guns;
    v.bombCap = bombCap;
    v.onGround = onGround;
    v.crashed = crashed;
    v.network = network;
    return v;
}

// Actions are given as plain numbers and must follow the enum if it is renumbered. Top-row buttons
// stand 64 px apart. At 1280 wide a short row starts at 835; a longer one moves left so that its
// last centre stays at W - 269, so five buttons run from 755 to 1011. The other buttons hang on
// the right and bottom edges: the tilt-mode fire button is at W - 110, H - 120, which gives 1170,
// 640 and, on 800 x 600, 690, 480.
const LayoutCase LAYOUTS[] = {
    {"TrainerOnTheRunwayWithSticks",
     view(1, true, false, false, 0, 0, true, false, false),
     1280,
     760,
     {{19, 835, 42, 27, "II"}, {13, 899, 42, 27, "Камера"}, {12, 963, 42, 27, "Шасси"}, {11, 950, 528, 28, "ТОРМОЗ"}}},
    {"FighterAirborneWithSticks",
     view(1, true, false, false, 2, 4, false, false, false),
     1280,
     760,
     {{19, 835, 42, 27, "II"},
      {13, 899, 42, 27, "Камера"},
      {12, 963, 42, 27, "Шасси"},
      {9, 1208, 468, 42, "ОГОНЬ"},
      {10, 1115, 488, 32, "БОМБА"}}},
    {"JetInANetworkGameWithTilt",
     view(2, true, false, true, 1, 6, false, false, true),
     1280,
     760,
     {{19, 755, 42, 27, "II"},
      {13, 819, 42, 27, "Камера"},
      {12, 883, 42, 27, "Шасси"},
      {15, 947, 42, 27, "Игроки"},
      {20, 1011, 42, 27, "0°"},
      {9, 1170, 640, 58, "ОГОНЬ"},
      {10, 1045, 668, 38, "БОМБА"},
      {8, 1188, 498, 30, "ФОРСАЖ"}}},
    {"JetOnTheGroundWithTiltOnASmallScreen",
     view(2, true, false, true, 1, 6, true, false, false),
     800,
     600,
     {{19, 339, 42, 27, "II"},
      {13, 403, 42, 27, "Камера"},
      {12, 467, 42, 27, "Шасси"},
      {20, 531, 42, 27, "0°"},
      {9, 690, 480, 58, "ОГОНЬ"},
      {10, 565, 508, 38, "БОМБА"},
      {8, 708, 338, 30, "ФОРСАЖ"},
      {11, 585, 385, 28, "ТОРМОЗ"}}},
    {"DroneOnTheGroundGetsSportButNoBrakeOrGear",
     view(1, true, true, false, 0, 0, true, false, false),
     1280,
     760,
     {{19, 835, 42, 27, "II"}, {13, 899, 42, 27, "Камера"}, {8, 1030, 508, 30, "СПОРТ"}}},
    {"DroneWithTiltInANetworkGame",
     view(2, true, true, false, 0, 0, false, false, true),
     1280,
     760,
     {{19, 819, 42, 27, "II"},
      {13, 883, 42, 27, "Камера"},
      {15, 947, 42, 27, "Игроки"},
      {20, 1011, 42, 27, "0°"},
      {8, 1188, 498, 30, "СПОРТ"}}},
    {"UserPlaneNeverGetsGear",
     view(1, false, false, false, 2, 0, true, false, false),
     1280,
     760,
     {{19, 835, 42, 27, "II"}, {13, 899, 42, 27, "Камера"}, {9, 1208, 468, 42, "ОГОНЬ"}, {11, 950, 528, 28, "ТОРМОЗ"}}},
    {"CrashKeepsTheTopRowAndTheRestartButton",
     view(1, true, false, true, 1, 6, true, true, true),
     1280,
     760,
     {{19, 819, 42, 27, "II"},
      {13, 883, 42, 27, "Камера"},
      {12, 947, 42, 27, "Шасси"},
      {15, 1011, 42, 27, "Игроки"},
      {14, 640, 582, 52, "Снова"}}},
    {"CrashWithTiltOnASmallScreen",
     view(2, true, true, false, 0, 0, false, true, false),
     800,
     600,
     {{19, 403, 42, 27, "II"}, {13, 467, 42, 27, "Камера"}, {20, 531, 42, 27, "0°"}, {14, 400, 422, 52, "Снова"}}},
};

class TouchLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(TouchLayout, ButtonsInOrderWithTheirPlaces) {
    const LayoutCase &c = GetParam();
    const std::vector<TouchBtn> got = layoutTouchButtons(c.view, c.width, c.height);
    // The loop indexes both lists with the same i, so a different length has to end the test here.
    ASSERT_EQ(got.size(), c.buttons.size());
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(c.buttons[i].label);
        EXPECT_EQ(got[i].action, c.buttons[i].action);
        EXPECT_FLOAT_EQ(got[i].pos.x, c.buttons[i].x);
        EXPECT_FLOAT_EQ(got[i].pos.y, c.buttons[i].y);
        EXPECT_FLOAT_EQ(got[i].radius, c.buttons[i].radius);
        EXPECT_EQ(std::string(got[i].label), c.buttons[i].label);
    }
}

// The top row never reaches the minimap (from W - 234), and "Снова" stands clear above the
// attitude indicator (centre H - 62, outer radius 56).
TEST_P(TouchLayout, ClearOfTheMinimapAndTheAttitudeIndicator) {
    const LayoutCase &c = GetParam();
    for (const TouchBtn &b : layoutTouchButtons(c.view, c.width, c.height)) {
        SCOPED_TRACE(b.label);
        // The top row is recognised by its centre height of 42. On a 1280 px window its last
        // button ends at 1011 + 27 = 1038, before the limit of 1046.
        if (b.pos.y == 42) { EXPECT_LE(b.pos.x + b.radius, c.width - 234.0f); }
        // On 1280 x 760 the button ends at 582 + 52 = 634, and the indicator's ring begins at 642.
        if (b.action == restart) { EXPECT_LE(b.pos.y + b.radius, c.height - 62.0f - 56); }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchLayout, testing::ValuesIn(LAYOUTS),
                         [](const testing::TestParamInfo<LayoutCase> &i) { return std::string(i.param.name); });

// The right-hand buttons never overlap one another, nor the stick circles, in either mode.
TEST(TouchLayoutGeometry, RightHandButtonsClearOfEachOtherAndTheSticks) {
    for (int mode : {1, 2})
        for (auto [w, h] : {std::pair{1280, 760}, std::pair{800, 600}, std::pair{1920, 1080}}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " " << w << "x" << h);
            // A jet on the ground with a gun and bombs shows fire, bomb, boost and brake together,
            // the fullest right-hand side in the tables above.
            const auto b = layoutTouchButtons(view(mode, true, false, true, 1, 6, true, false, false), w, h);
            // The resting centres of the left and right stick; the 78 added below is the radius of
            // a stick's rim.
            const Vector2 sticks[2] = {{150.0f, h - 140.0f}, {w - 170.0f, h - 140.0f}};
            for (size_t i = 0; i < b.size(); i++) {
                for (size_t j = i + 1; j < b.size(); j++)
                    EXPECT_GT(std::hypot(b[i].pos.x - b[j].pos.x, b[i].pos.y - b[j].pos.y), b[i].radius + b[j].radius)
                        << b[i].label << " / " << b[j].label;
                // Tilt mode has no right stick, so only the left one is checked there.
                for (int s = 0; s < (mode == 1 ? 2 : 1); s++)
                    EXPECT_GT(std::hypot(b[i].pos.x - sticks[s].x, b[i].pos.y - sticks[s].y), b[i].radius + 78)
                        << b[i].label << " / stick " << s;
            }
        }
}

// These tests write to globals that the layout tests do not read. TearDown restores the settings
// from the copy and sets the others to a neutral state, so no crash, message, session or touch
// carries over.
class TouchGlobals : public testing::Test {
protected:
    void SetUp() override {
        savedS = S;
        P = PlayerState{};
    }
    void TearDown() override {
        S = savedS;
        P = PlayerState{};
        msgTitle.clear();
        netMode = 0;
        touchOwner.clear();
    }
    Settings savedS;
};

TEST_F(TouchGlobals, ViewComesFromTheAircraftThePlayerAndTheSession) {
    S.touch = 2;
    P.type = 2;  // the jet fighter
    P.onGround = false;
    netMode = 2;
    TouchView v = currentTouchView();
    EXPECT_EQ(v.mode, 2);
    EXPECT_TRUE(v.builtIn);
    EXPECT_TRUE(v.jet);
    EXPECT_FALSE(v.drone);
    EXPECT_EQ(v.guns, 1);
    EXPECT_EQ(v.bombCap, 6);
    EXPECT_FALSE(v.onGround);
    EXPECT_FALSE(v.crashed);
    EXPECT_TRUE(v.network);

    // Only the aircraft and the session change. The gun count must fall from 1 to 0 with them,
    // which shows that the view is built anew on each call.
    P.type = 3;  // the drone
    netMode = 0;
    v = currentTouchView();
    EXPECT_TRUE(v.drone);
    EXPECT_FALSE(v.jet);
    EXPECT_EQ(v.guns, 0);
    EXPECT_FALSE(v.network);
}

// A modal message (such as the lost connection) clears the right-hand buttons like a crash.
TEST_F(TouchGlobals, ModalMessageCountsAsACrash) {
    S.touch = 1;
    P.type = 1;
    EXPECT_FALSE(currentTouchView().crashed);
    msgTitle = "Связь с сервером потеряна";
    EXPECT_TRUE(currentTouchView().crashed);
    // The title is cleared before the crash is set, so each cause is shown to be enough by itself.
    msgTitle.clear();
    P.crashed = true;
    EXPECT_TRUE(currentTouchView().crashed);
}

TEST_F(TouchGlobals, AButtonIsHeldWhileSomeTouchOwnsIt) {
    // The map goes from touch id to what that touch holds, either a stick or a button's action. A
    // button counts as held if some entry has its action, whichever finger it is.
    touchOwner = {{0, OWNER_STICK_L}, {3, fire}};
    EXPECT_TRUE(touchButtonHeld(fire));
    EXPECT_FALSE(touchButtonHeld(bomb));
    EXPECT_FALSE(touchButtonHeld(BTN_PAUSE));
    touchOwner[5] = BTN_PAUSE;
    EXPECT_TRUE(touchButtonHeld(BTN_PAUSE));
}

// An id of -1 means that no touch holds the stick; from 0 up it is the id of the touch.
struct StickCase {
    const char *name;
    int id;
    Vector2 current;
    Vector2 knob;  // expected; the centre point is (400, 300), home (150, 620)
    bool held;
};

// The knob follows the touch up to 78 px from the centre and then stays on that circle in the same
// direction. The offset (40, -30) is 50 long and is kept. The diagonal (-120, -160) is 200 long,
// so its direction (-0.6, -0.8) times 78 puts the knob at (353.2, 237.6). A free stick ignores the
// last touch position.
const StickCase STICKS[] = {
    {"FreeSitsAtHome", -1, {520, 300}, {150, 620}, false},
    {"HeldAtItsCentre", 0, {400, 300}, {400, 300}, true},
    {"InsideTheRimFollowsTheTouch", 0, {440, 270}, {440, 270}, true},
    {"DraggedFarSitsOnTheRim", 0, {600, 300}, {478, 300}, true},
    {"DraggedFarDiagonallySitsOnTheRim", 0, {280, 140}, {400 - 78 * 0.6f, 300 - 78 * 0.8f}, true},
};

class StickDrawing : public testing::TestWithParam<StickCase> {};

TEST_P(StickDrawing, RingAndKnobPlaces) {
    const StickCase &c = GetParam();
    Stick s;
    s.id = c.id;
    s.home = {150, 620};
    s.center = {400, 300};
    s.current = c.current;
    const StickLook look = stickLook(s);
    EXPECT_EQ(look.held, c.held);
    // A held stick is drawn around its centre point, a free one around its home.
    const Vector2 ring = c.held ? s.center : s.home;
    EXPECT_FLOAT_EQ(look.c.x, ring.x);
    EXPECT_FLOAT_EQ(look.c.y, ring.y);
    // Scaling onto the rim involves rounding, so the knob gets a small tolerance, while the ring's
    // position is a plain copy.
    EXPECT_NEAR(look.knob.x, c.knob.x, 1e-3);
    EXPECT_NEAR(look.knob.y, c.knob.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, StickDrawing, testing::ValuesIn(STICKS),
                         [](const testing::TestParamInfo<StickCase> &i) { return std::string(i.param.name); });

TEST(TiltIndicator, SitsAboveTheFireButtonOrInItsPlace) {
    // The arguments are the number of guns, whether there is a boost button, and the screen size.
    // Without guns the indicator takes the fire button's own place at (1170, 640); with guns it
    // sits 170 px higher.
    Vector2 withGuns = tiltIndicatorCentre(1, false, 1280, 760), without = tiltIndicatorCentre(0, false, 1280, 760);
    EXPECT_FLOAT_EQ(withGuns.x, 1170);
    EXPECT_FLOAT_EQ(withGuns.y, 470);
    EXPECT_FLOAT_EQ(without.x, 1170);
    EXPECT_FLOAT_EQ(without.y, 640);
    // With a boost button (the jet) it moves left, clear of it and of the brake button.
    const Vector2 jet = tiltIndicatorCentre(1, true, 1280, 760);
    const auto jetButtons = layoutTouchButtons(view(2, true, false, true, 1, 6, true, false, false), 1280, 760);
    for (const TouchBtn &b : jetButtons) {
        SCOPED_TRACE(b.label);
        // The 38 px added to the button's radius keep room for the indicator's disc on every side.
        EXPECT_GT(std::hypot(b.pos.x - jet.x, b.pos.y - jet.y), b.radius + 38);
    }
    // With guns it must clear the tilt-mode fire button below it.
    const auto b = layoutTouchButtons(view(2, true, false, false, 2, 0, false, false, false), 1280, 760);
    // Without bombs, boost or brake, fire comes last in the list; the next check relies on that.
    // The button's top edge is at 640 - 58 = 582, well below 470 + 34 = 504.
    ASSERT_EQ(b.back().action, fire);
    EXPECT_GT(b.back().pos.y - b.back().radius, withGuns.y + 34);
}

}  // namespace
