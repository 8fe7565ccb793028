/*
 * Checks how key bindings, simulated keys and touches turn into held actions, presses and axis
 * values. Simulated keys go into autoKeys, and touches go through frame(), which clears the last
 * frame's touch values and lets assignTouches give each touch an owner. Owners, sticks and the
 * camera drag live in globals that last from one frame to the next, so the order of frame() calls
 * within a test matters. keyDown, keyPressed and axisVal then read the combined result. The
 * fixture sets these globals before each test and restores the settings afterwards.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main.h"
#include "data/settings.h"
#include "flight/camera.h"
#include "flight/controls.h"

namespace {

// Keyboard-free input state for every test: flight running, no touches, default bindings.
class Controls : public ::testing::Test {
protected:
    // Copied when the fixture is constructed, before SetUp or a test changes a setting, so
    // TearDown can put the user settings back.
    Settings saved = S;
    void SetUp() override {
        // While this flag is set no action reads as held and axes read zero, so it must be off for
        // nearly all the tests here.
        uiBlocked = false;
        paused = false;
        autoKeys.clear();
        clearTouchInput();
        // Needed besides clearTouchInput: that one resets the values of a single frame, while this
        // one releases the touch owners, the sticks and the camera drag that survive between
        // frames.
        dropTouchInput();
        camYaw = camPitch = 0;
        // Mode 1 gives the right side of the screen a stick; 2 is the tilt mode and 0 makes hints
        // name keys.
        S.touch = 1;
    }
    void TearDown() override {
        S = saved;
        autoKeys.clear();
        clearTouchInput();
        dropTouchInput();
        uiBlocked = true;
        paused = false;
        camYaw = camPitch = 0;
    }
    std::vector<TouchBtn> buttons;  // on screen during frame()
    // One frame of touch input on a 1280 x 760 screen.
    void frame(std::vector<TouchPoint> points) {
        // Without this a stick's last deflection would stay in touchAxis after the finger lifts,
        // since assignTouches is given only the touches that are down now.
        clearTouchInput();
        assignTouches(points, buttons, 1280, 760);
    }
};

TEST(KeyName, Table) {
    struct Case {
        int code;
        const char *name;
    };
    // Ranges are tried at their ends, such as 48 and 57 for the digits or 290 and 301 for F1 and
    // F12. A code just outside, such as 302, gets the numbered fallback, and zero or a negative
    // code means unbound and gives a dash.
    const Case cases[] = {
        {0, "—"},
        {-3, "—"},
        {32, "Пробел"},
        {39, "'"},
        {44, ","},
        {47, "/"},
        {59, ";"},
        {61, "="},
        {91, "["},
        {92, "\\"},
        {93, "]"},
        {96, "`"},
        {48, "0"},
        {57, "9"},
        {65, "A"},
        {90, "Z"},
        {257, "Enter"},
        {258, "Tab"},
        {259, "Backspace"},
        {260, "Insert"},
        {261, "Delete"},
        {262, "→"},
        {263, "←"},
        {264, "↓"},
        {265, "↑"},
        {266, "PgUp"},
        {267, "PgDn"},
        {268, "Home"},
        {269, "End"},
        {280, "Caps Lock"},
        {290, "F1"},
        {301, "F12"},
        {320, "Num 0"},
        {329, "Num 9"},
        {330, "Num ."},
        {331, "Num /"},
        {332, "Num *"},
        {333, "Num -"},
        {334, "Num +"},
        {335, "Num Enter"},
        {340, "Shift"},
        {341, "Ctrl"},
        {342, "Alt"},
        {344, "Правый Shift"},
        {345, "Правый Ctrl"},
        {346, "Правый Alt"},
        {343, "Код 343"},
        {256, "Код 256"},
        {97, "Код 97"},
        {33, "Код 33"},
        {302, "Код 302"},
        {511, "Код 511"},
    };
    for (const Case &c : cases) EXPECT_EQ(keyName(c.code), c.name) << c.code;
}

TEST_F(Controls, Key1NamesTheBoundKeyOrTheTouchControl) {
    S.touch = 0;
    EXPECT_EQ(key1(fire), "Пробел");
    // Emptying the first slot makes the hint use the second one; only when both are empty does it
    // show the dash.
    S.keys[fire][0] = 0;
    S.keys[fire][1] = KEY_F;
    EXPECT_EQ(key1(fire), "F");
    S.keys[fire][1] = 0;
    EXPECT_EQ(key1(fire), "—");
    S.touch = 2;
    const char *touchHints[] = {"левый стик вверх", "левый стик вниз", "ФОРСАЖ", "ОГОНЬ",   "БОМБА",
                                "ТОРМОЗ",           "ШАССИ",           "КАМЕРА", "«Снова»", "ИГРОКИ"};
    // The hint table starts at thrup, so an action's place in it is its number minus thrup; the
    // loop relies on these ten actions being numbered in a row.
    for (int a = thrup; a <= scores; a++) EXPECT_EQ(key1(Action(a)), touchHints[a - thrup]);
    EXPECT_EQ(key1(yawright), "E");  // outside 6..15 the key stays
    EXPECT_EQ(key1(help), "H");
}

TEST_F(Controls, SimulatedKeysFollowTheDefaultKeyWhateverIsBound) {
    // A simulated key is matched against the action's default key, not the current binding, so
    // scripted input keeps working for a player who has rebound the controls.
    S.keys[fire][0] = KEY_F;  // fire rebound to F
    autoKeys[KEY_F] = true;
    EXPECT_FALSE(keyDown(fire));
    autoKeys[KEY_SPACE] = true;
    EXPECT_TRUE(keyDown(fire));
    // The second default key counts too: Up for pitchdown.
    autoKeys[KEY_UP] = true;
    EXPECT_TRUE(keyDown(pitchdown));
    EXPECT_FALSE(keyDown(pitchup));
}

TEST_F(Controls, UnboundActionStillWorksByTouchAndSimulatedKey) {
    // Both slots must be emptied, as either one alone would keep the action bound.
    S.keys[bomb][0] = S.keys[bomb][1] = 0;
    EXPECT_FALSE(keyDown(bomb));
    autoKeys[KEY_X] = true;
    EXPECT_TRUE(keyDown(bomb));
    autoKeys[KEY_X] = false;
    touchHeld[bomb] = true;
    EXPECT_TRUE(keyDown(bomb));
    // A hold and a press are separate flags: touchHeld feeds keyDown, and touchPress is what makes
    // keyPressed true.
    touchPress[bomb] = true;
    EXPECT_TRUE(keyPressed(bomb));
}

TEST_F(Controls, SimulatedKeysAreNeverPresses) {
    autoKeys[KEY_G] = true;
    EXPECT_TRUE(keyDown(gear));
    // A simulated key only reads as held, so an action that waits for a press, such as a toggle,
    // cannot be triggered through autoKeys.
    EXPECT_FALSE(keyPressed(gear));
}

TEST_F(Controls, BlockedInputHoldsNothing) {
    autoKeys[KEY_SPACE] = true;
    touchHeld[fire] = true;
    touchAxis[thrup] = 1;
    // Set after the key, the touch and the axis, to show that the block overrides input that is
    // already active.
    uiBlocked = true;
    EXPECT_FALSE(keyDown(fire));
    EXPECT_EQ(axisVal(thrup, thrdown), 0.0f);
}

TEST_F(Controls, AxisValues) {
    struct Case {
        bool plusKey, minusKey;
        float plusTouch, minusTouch, expected;
    };
    // The results fit a key counting as 1 added to the touch value, minus the same sum for the
    // other side, kept within -1 to 1. A key with 0.6 of stick gives 1.6, cut to 1; a lone
    // opposite key with 0.5 gives -1.5, cut to -1.
    const Case cases[] = {
        {true, true, 0, 0, 0},      // both opposed keys
        {true, false, 0, 1, 0},     // key against a full opposite stick
        {true, false, 0.6f, 0, 1},  // clamped
        {false, false, 0.4f, 0, 0.4f}, {false, false, 0, 0.25f, -0.25f},
        {false, true, 0, 0.5f, -1},    {false, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a key or deflection from the case before cannot add to
        // this one.
        autoKeys.clear();
        clearTouchInput();
        autoKeys[KEY_R] = c.plusKey;   // thrup
        autoKeys[KEY_F] = c.minusKey;  // thrdown
        touchAxis[thrup] = c.plusTouch;
        touchAxis[thrdown] = c.minusTouch;
        EXPECT_FLOAT_EQ(axisVal(thrup, thrdown), c.expected);
    }
}

TEST(StickValue, DeadZoneAndFullDeflection) {
    struct Case {
        float dx, dy, magnitude;
    };
    // Full travel is 78 px and the first tenth, 7.8 px, is dead. The rest is stretched to reach
    // from 0 to 1: 42.9 px is 0.55 of the travel, and (0.55 - 0.1) / 0.9 = 0.5. The diagonal case
    // has a length of 78 px, so it gives exactly full deflection.
    const Case cases[] = {
        {0, 0, 0},
        {7.0f, 0, 0},
        {7.8f, 0, 0},
        {0, -7.8f, 0},
        {78, 0, 1},
        {0, 200, 1},
        {-55.154f, -55.154f, 1},
        {42.9f, 0, 0.5f},
        {0, -42.9f, 0.5f},
        {11.7f, 0, 0.05f / 0.9f},
    };
    for (const Case &c : cases) {
        Stick s;
        s.center = {300, 500};
        s.current = {300 + c.dx, 500 + c.dy};
        Vector2 v = stickValue(s);
        float m = std::hypot(v.x, v.y);
        EXPECT_NEAR(m, c.magnitude, 1e-3f) << c.dx << "," << c.dy;
        // The direction is compared only outside the dead zone, because dividing by a zero
        // magnitude would be meaningless.
        if (c.magnitude > 0) {  // direction kept
            float r = std::hypot(c.dx, c.dy);
            EXPECT_NEAR(v.x / m, c.dx / r, 1e-4f);
            EXPECT_NEAR(v.y / m, c.dy / r, 1e-4f);
        }
    }
}

TEST_F(Controls, LeftStickGivesThrottleAndRudder) {
    frame({{0, {300, 600}}});
    EXPECT_EQ(touchOwner[0], OWNER_STICK_L);
    EXPECT_EQ(stickL.id, 0);
    EXPECT_FLOAT_EQ(stickL.center.x, 300);
    EXPECT_FLOAT_EQ(stickL.center.y, 600);
    // The home position does not move with the finger: the stick is centred at 600 for this touch
    // while home stays at 620.
    EXPECT_EQ(stickL.home.y, 760 - 140);
    // Deflection is measured from where the touch first landed, so the same finger moved 78 px up
    // is full throttle.
    frame({{0, {300, 600 - 78}}});  // pushed up fully
    EXPECT_FLOAT_EQ(touchAxis[thrup], 1);
    EXPECT_FLOAT_EQ(touchAxis[thrdown], 0);
    EXPECT_FLOAT_EQ(axisVal(thrup, thrdown), 1);
    frame({{0, {300 + 78, 600}}});  // pushed right
    EXPECT_FLOAT_EQ(touchAxis[yawright], 1);
    EXPECT_FLOAT_EQ(touchAxis[yawleft], 0);
    EXPECT_FLOAT_EQ(touchAxis[thrup], 0);
    frame({});  // released
    EXPECT_EQ(stickL.id, -1);
    EXPECT_TRUE(touchOwner.empty());
    EXPECT_FLOAT_EQ(touchAxis[yawright], 0);
}

TEST_F(Controls, StickCentreIsKeptAwayFromTheScreenEdge) {
    // The touch lands 20 px from two edges and the centre is moved to 90 px from both. That leaves
    // the full 78 px of travel on the screen in each direction.
    frame({{0, {20, 740}}});
    EXPECT_FLOAT_EQ(stickL.center.x, 90);
    EXPECT_FLOAT_EQ(stickL.center.y, 760 - 90);
}

TEST_F(Controls, RightStickOnlyInStickMode) {
    frame({{0, {1000, 600}}});
    EXPECT_EQ(touchOwner[0], OWNER_STICK_R);
    frame({{0, {1000, 600 - 78}}});  // pushed up lowers the nose
    EXPECT_FLOAT_EQ(touchAxis[pitchdown], 1);
    EXPECT_FLOAT_EQ(touchAxis[pitchup], 0);
    frame({{0, {1000 - 78, 600}}});
    EXPECT_FLOAT_EQ(touchAxis[rollleft], 1);
    frame({});
    EXPECT_EQ(stickR.id, -1);

    // The mode is switched between frames, after the right stick was released, so the next touch
    // on that side is assigned anew.
    S.touch = 2;  // tilt mode: the right side drags the camera, and there is no sensor
    tiltHave = true;
    frame({{0, {1000, 600}}});
    EXPECT_EQ(touchOwner[0], OWNER_CAMERA);
    EXPECT_EQ(stickR.id, -1);
    EXPECT_FALSE(tiltHave);
    frame({{0, {1000, 600 - 78}}});
    EXPECT_FLOAT_EQ(touchAxis[pitchdown], 0);
}

TEST_F(Controls, TopOfTheScreenAndTheMiddleDragTheCamera) {
    // One point above the left stick's zone, one between the two zones, and one above the right
    // stick's zone.
    for (Vector2 p : {Vector2{100, 100}, Vector2{640, 600}, Vector2{1200, 200}}) {
        // Each point uses touch id 0 again; without the release it would count as the old touch
        // moving instead of a new one landing.
        dropTouchInput();
        camYaw = camPitch = 0;
        frame({{0, p}});
        EXPECT_EQ(touchOwner[0], OWNER_CAMERA) << p.x << "," << p.y;
        EXPECT_EQ(camTouchId, 0);
        // Dragging 50 px across turns the view by 0.3, or 0.006 per pixel, and 100 px down tilts
        // it by 0.4, or 0.004 per pixel.
        frame({{0, {p.x + 50, p.y + 100}}});
        EXPECT_FLOAT_EQ(camYaw, -0.3f);
        EXPECT_FLOAT_EQ(camPitch, -0.4f);
        // A further 900 px would add -3.6, far past the limit of -1.2.
        frame({{0, {p.x + 50, p.y + 1000}}});  // pitch stops at the limit
        EXPECT_FLOAT_EQ(camPitch, -1.2f);
    }
    frame({});
    EXPECT_EQ(camTouchId, -1);
}

TEST_F(Controls, LaterTouchesTakeTheNextFreeOwner) {
    // Touches are served in list order. Touch 0 takes the left stick, touch 1 lands in the same
    // zone but finds it held and takes the camera, and the last two find nothing free.
    frame({{0, {300, 600}}, {1, {100, 700}}, {2, {640, 300}}, {3, {200, 650}}});
    EXPECT_EQ(touchOwner[0], OWNER_STICK_L);
    EXPECT_EQ(touchOwner[1], OWNER_CAMERA);  // left stick already held
    EXPECT_EQ(touchOwner[2], OWNER_NONE);
    EXPECT_EQ(touchOwner[3], OWNER_NONE);
    EXPECT_EQ(camTouchId, 1);
    // The stick's touch lifts: touch 3 keeps owning nothing even over the now free stick.
    frame({{1, {100, 700}}, {3, {200, 650}}});
    EXPECT_EQ(stickL.id, -1);
    EXPECT_EQ(camTouchId, 1);
    EXPECT_EQ(touchOwner[3], OWNER_NONE);
    // Entries of lifted touches are removed, here 0 and 2, so a later finger with the same id
    // starts without an owner.
    EXPECT_EQ(touchOwner.size(), 2u);
}

TEST_F(Controls, ButtonPressThenHoldEvenOverAStickZone) {
    // A fire button inside the left stick's zone, as a layout might put it.
    buttons = {{fire, {300, 600}, 42, "ОГОНЬ"}};
    // 49 px from the centre is inside the reach of 42 + 8 = 50 px.
    frame({{0, {300 + 49, 600}}});  // within radius + 8
    EXPECT_EQ(touchOwner[0], int(fire));
    EXPECT_TRUE(touchPress[fire]);
    EXPECT_TRUE(keyPressed(fire));
    EXPECT_TRUE(keyDown(fire));
    // Ownership is settled when the finger lands, so sliding away keeps the button held and does
    // not start the stick; the press lasted only for the first frame.
    frame({{0, {200, 650}}});  // slides off the button over the stick zone
    EXPECT_FALSE(touchPress[fire]);
    EXPECT_TRUE(touchHeld[fire]);
    EXPECT_EQ(stickL.id, -1);
    frame({});
    EXPECT_FALSE(touchHeld[fire]);
    EXPECT_TRUE(touchOwner.empty());
}

TEST_F(Controls, ButtonReachIsRadiusPlusEightPixels) {
    buttons = {{bomb, {1100, 500}, 32, "БОМБА"}};
    frame({{0, {1100, 500 + 40}}});  // exactly radius + 8 away: missed, the right stick takes it
    EXPECT_EQ(touchOwner[0], OWNER_STICK_R);
    EXPECT_FALSE(touchPress[bomb]);
    // The stick would otherwise keep touch 0, and the next frame could not test the button again.
    frame({});
    frame({{0, {1100, 500 + 39.9f}}});
    EXPECT_EQ(touchOwner[0], int(bomb));
    EXPECT_TRUE(touchPress[bomb]);
}

TEST_F(Controls, FirstListedButtonWinsAndSpecialButtonsClaimTheirTouch) {
    // The first touch is inside the reach of both left-hand buttons and even slightly nearer to
    // the second, so list order decides, not distance.
    buttons = {{19, {835, 42}, 27, "II"}, {camera, {840, 42}, 27, "Камера"}, {20, {1100, 42}, 27, "0°"}};
    frame({{0, {838, 45}}});
    EXPECT_EQ(touchOwner[0], 19);  // the pause button pauses and presses no action
    EXPECT_TRUE(paused);
    EXPECT_FALSE(touchPress[camera]);
    frame({});
    paused = false;
    frame({{0, {1100, 42}}});  // the tilt zero button only claims the touch
    EXPECT_EQ(touchOwner[0], 20);
    EXPECT_EQ(camTouchId, -1);
    EXPECT_FALSE(paused);
    // Owner numbers 19 and 20 stand for special buttons, not actions, so they must leave the
    // action flags untouched.
    for (int a = 0; a < ACTION_COUNT; a++) EXPECT_FALSE(touchPress[a] || touchHeld[a]);
}

TEST_F(Controls, TouchThatOwnsAButtonKeepsItWhenTheButtonIsGone) {
    // Written directly to stand for a press in an earlier frame. The button list is empty and the
    // finger is over the left stick's zone, so only the remembered owner keeps the stick from
    // starting.
    touchOwner[0] = gear;  // the button vanished from this frame's list (gear raised in flight)
    frame({{0, {300, 600}}});
    EXPECT_TRUE(touchHeld[gear]);
    EXPECT_EQ(stickL.id, -1);
}

TEST_F(Controls, DroppingTouchInputFreesEverything) {
    // Occupies both sticks and the camera at once, so one call has to release three different
    // owners.
    frame({{0, {300, 600}}, {1, {1000, 600}}, {2, {640, 300}}});
    dropTouchInput();
    EXPECT_TRUE(touchOwner.empty());
    EXPECT_EQ(stickL.id, -1);
    EXPECT_EQ(stickR.id, -1);
    EXPECT_EQ(camTouchId, -1);
}

}  // namespace
