// The "Геймпад" page: the conflict rule of its rebinding, its layout on small and large windows,
// and rebinding by pressing a control of a virtual controller with the page on screen.
#include <gtest/gtest.h>

#include <string>

#include "app/testmode.h"
#include "data/settings.h"
#include "flight/pad.h"
#include "joystick.h"
#include "support/gl_window.h"
#include "ui/focus.h"
#include "ui/pad_menu.h"
#include "ui/settings_pad.h"
#include "ui/toolkit.h"

namespace {

// Checks that a gamepad control serves one action at a time, first by direct calls and then
// through drawn frames. In the direct tests padWait names the action that waits, takeWaitingPad
// receives a control, and S.pad, padNote and padWait show the result. The page tests reach the
// same globals by tapping a virtual controller while the page is drawn. Both fixtures put padWait
// back to -1 and switch g_testMode off afterwards, since this state outlives a test. The layout
// test only calculates rectangles from a given size.
class PadBindings : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test before SetUp runs, so this copy holds
    // the settings from before resetPadBindings changes them.
    Settings saved = S;
    void SetUp() override {
        g_testMode = true;  // nothing saved
        resetPadInput();
        resetPadBindings();
        // Must follow resetPadBindings, which leaves its own note; otherwise a test would start
        // with the reset message in padNote.
        padNote.clear();
    }
    void TearDown() override {
        S = saved;
        padWait = -1;
        padNote.clear();
        g_testMode = false;
    }
};

TEST_F(PadBindings, AControlMovesToTheWaitingActionAndLeavesTheOther) {
    padWait = gear;
    EXPECT_TRUE(takeWaitingPad(padButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN)));  // fire's A
    EXPECT_EQ(S.pad[gear], padButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_EQ(S.pad[fire].kind, PAD_NONE);
    EXPECT_EQ(padNote, "«A» снято с действия «Огонь»");
    EXPECT_EQ(padWait, -1);
    EXPECT_EQ(S.joy[fire], padButton(0)) << "the joystick's bindings are another table";
}

// A binding includes the sign of the axis, so the left stick's X axis serves two actions. Taking
// +1 for yawleft unbinds rollright, while rollleft keeps -1.
TEST_F(PadBindings, AxisDirectionsAreSeparateControls) {
    padWait = yawleft;
    EXPECT_TRUE(takeWaitingPad(padAxis(GAMEPAD_AXIS_LEFT_X, 1)));  // rollright's direction
    EXPECT_EQ(S.pad[rollright].kind, PAD_NONE);
    EXPECT_EQ(S.pad[rollleft], padAxis(GAMEPAD_AXIS_LEFT_X, -1)) << "the other direction stays";
    EXPECT_EQ(S.pad[yawleft], padAxis(GAMEPAD_AXIS_LEFT_X, 1));
}

TEST_F(PadBindings, NothingWaitingOrNothingCapturedChangesNothing) {
    // No action waits here: the test has not set padWait, and the fixtures leave it at -1. Even a
    // real button must then be refused.
    EXPECT_FALSE(takeWaitingPad(padButton(3)));
    padWait = fire;
    // An empty PadBind means that nothing was pressed yet, so the wait has to survive it.
    EXPECT_FALSE(takeWaitingPad(PadBind{}));
    EXPECT_EQ(padWait, fire) << "still waiting";
    for (int a = 0; a < ACTION_COUNT; a++) EXPECT_EQ(S.pad[a], PAD_DEFAULTS[a]) << ACTIONS[a].id;
}

TEST_F(PadBindings, ResetBringsBothTablesAndTheOptionsBack) {
    // Each value is moved off its default first, so a reset that skipped either table or an option
    // would be noticed.
    S.pad[fire] = {};
    S.joy[bomb] = padButton(9);
    S.padDeadzone = 0.4f;
    S.padInvert = true;
    resetPadBindings();
    EXPECT_EQ(S.pad[fire], PAD_DEFAULTS[fire]);
    EXPECT_EQ(S.joy[bomb], JOY_DEFAULTS[bomb]);
    EXPECT_EQ(S.padDeadzone, 0.15f);
    EXPECT_FALSE(S.padInvert);
    EXPECT_EQ(padNote, "Назначения геймпада сброшены");
}

struct Size {
    float width, height;
};

TEST(PadPageLayout, RowsStayInsideThePanelWithoutOverlapping) {
    for (const Size &s : {Size{640, 480}, Size{800, 600}, Size{1280, 760}, Size{3840, 2160}, Size{480, 900}}) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        const PadPageLayout l = padPageLayout(s.width, s.height);
        EXPECT_GE(l.panel.x, 0);
        EXPECT_LE(l.panel.x + l.panel.width, s.width);
        EXPECT_GE(l.pitch, 20) << "rows tall enough for a button";
        for (int row = 0; row < PAD_PAGE_ROWS; row++) {
            const Rectangle r = padRowRect(l, row);
            EXPECT_GE(r.x, l.panel.x);
            EXPECT_LE(r.x + r.width, l.panel.x + l.panel.width);
            EXPECT_LE(r.y + r.height, l.panel.y + l.panel.height - 60) << "row " << row << " above the buttons";
            // Comparing with earlier rows only covers each pair once. CheckCollisionRecs does not
            // count edges that merely touch, so rows may be adjacent.
            for (int other = 0; other < row; other++)
                EXPECT_FALSE(CheckCollisionRecs(r, padRowRect(l, other))) << row << " and " << other;
        }
    }
}

class PadPage : public PadMenuTest {
protected:
    void SetUp() override {
        g_testMode = true;  // nothing saved
        resetPadBindings();
        openPadPage();
        // The check of padPageOpen lets a test close the page in the middle of a tap: later frames
        // then draw nothing.
        draw = [] {
            if (padPageOpen) drawPadPage((float)GetScreenWidth(), (float)GetScreenHeight());
        };
        PadMenuTest::SetUp();
    }
    void TearDown() override {
        PadMenuTest::TearDown();
        padPageOpen = false;
        padWait = -1;
        g_testMode = false;
    }
};

TEST_F(PadPage, PressingAControlRebindsTheWaitingAction) {
    padWait = fire;
    tap(GAMEPAD_BUTTON_RIGHT_FACE_UP);  // Y, the camera's
    EXPECT_EQ(S.pad[fire], padButton(GAMEPAD_BUTTON_RIGHT_FACE_UP));
    EXPECT_EQ(S.pad[camera].kind, PAD_NONE);
    EXPECT_EQ(padWait, -1);
    EXPECT_TRUE(padPageOpen);
}

// The same button is tapped twice. The first tap is consumed by the waiting brake action and ends
// the wait, so only the second one acts as "back".
TEST_F(PadPage, TheBThatIsCapturedDoesNotCloseThePage) {
    padWait = brake;
    tap(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    EXPECT_EQ(S.pad[brake], padButton(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    EXPECT_EQ(S.pad[bomb].kind, PAD_NONE);
    EXPECT_TRUE(padPageOpen);
    tap(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    EXPECT_FALSE(padPageOpen) << "B with nothing waiting goes back";
}

// Start is kept out of the capture: it ends the wait and gear keeps its default control.
TEST_F(PadPage, StartCancelsAWait) {
    padWait = gear;
    tap(GAMEPAD_BUTTON_MIDDLE_RIGHT);
    EXPECT_EQ(padWait, -1);
    EXPECT_EQ(S.pad[gear], PAD_DEFAULTS[gear]);
}

TEST_F(PadPage, ThePadAloneOpensAWaitAndBindsAStick) {
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);  // focus on the first row
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);  // the second: "Нос вверх"
    tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    // Focus counts from 0, so two taps down reach index 1. The rest of the test makes sense only
    // if that row is the one waiting, hence the ASSERT.
    ASSERT_EQ(padWait, pitchup);
    // The stick stays fully pushed through both frames, so it could also be read as navigation;
    // the focus must still be on index 1 afterwards.
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_RIGHT_Y, 1);
    frame();
    frame();
    EXPECT_EQ(S.pad[pitchup], padAxis(GAMEPAD_AXIS_RIGHT_Y, 1));
    EXPECT_EQ(padWait, -1);
    EXPECT_EQ(focus.focused, 1) << "the stick that was captured did not move the focus";
}

}  // namespace
