// Menu focus driven by a virtual controller through the real event path: stepping between the
// widgets a frame draws, A on buttons, sliders and fields, B as back, and typing with the pad on
// the on-screen keyboard.
#include <gtest/gtest.h>

#include <string>

#include "ui/osk.h"
#include "ui/pad_menu.h"

namespace {

TEST(FocusStep, NearestAheadWins) {
    // A column of three buttons, a fourth right of the middle one, a fifth far down-right.
    const std::vector<Rectangle> r = {
        {100, 100, 200, 40}, {100, 160, 200, 40}, {100, 220, 200, 40}, {340, 160, 100, 40}, {500, 400, 50, 40},
    };
    struct Case {
        int from, dx, dy, to;
    };
    const Case cases[] = {
        {0, 0, 1, 1},   {1, 0, 1, 2},  {2, 0, -1, 1},
        {1, 1, 0, 3},   {3, -1, 0, 1}, {0, 0, -1, 0},  // nothing above: stays
        {2, 0, 1, 4},                                  // the only one further down
        {3, 1, 0, 4},                                  // the far one is the only one to the right
        {-1, 0, 1, -1},                                // no focus stays none
    };
    for (const Case &c : cases)
        EXPECT_EQ(focusStep(r, c.from, c.dx, c.dy), c.to) << c.from << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(focusStep({}, 0, 0, 1), 0);
}

class MenuFocus : public PadMenuTest {
protected:
    void SetUp() override {
        S.touch = 0;
        focusedField = -1;
        oskQueue.clear();
        oskLayout = OSK_RU;
        PadMenuTest::SetUp();
    }
    void TearDown() override {
        PadMenuTest::TearDown();
        focusedField = -1;
    }
};

// Three stacked buttons; which fired in the frame.
struct Column {
    bool fired[3] = {};
    void operator()() {
        for (int i = 0; i < 3; i++) fired[i] = button({200, 100 + 60.0f * i, 240, 44}, "Кнопка");
    }
};

TEST_F(MenuFocus, DpadMovesAndAActivatesTheFocusedButtonOnly) {
    Column menu;
    draw = [&] { menu(); };
    frame();
    EXPECT_EQ(focus.focused, -1) << "no focus before the pad is used";
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    EXPECT_EQ(focus.focused, 0) << "the first step shows the focus on the first widget";
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    EXPECT_EQ(focus.focused, 2);
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    EXPECT_EQ(focus.focused, 2) << "the last one keeps the focus";
    tap(GAMEPAD_BUTTON_LEFT_FACE_UP);
    EXPECT_EQ(focus.focused, 1);

    int firedFrames[3] = {};
    draw = [&] {
        menu();
        for (int i = 0; i < 3; i++) firedFrames[i] += menu.fired[i];
    };
    tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    EXPECT_EQ(firedFrames[0], 0);
    EXPECT_EQ(firedFrames[1], 1) << "one activation per press";
    EXPECT_EQ(firedFrames[2], 0);
}

TEST_F(MenuFocus, LeftStickStepsOncePerPush) {
    Column menu;
    draw = [&] { menu(); };
    frame();
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, 1);
    for (int i = 0; i < 5; i++) frame();
    EXPECT_EQ(focus.focused, 0) << "first push shows the focus";
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, 0);
    frame();
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, 1);
    for (int i = 0; i < 5; i++) frame();
    EXPECT_EQ(focus.focused, 1) << "held, the stick does not run on";
}

TEST_F(MenuFocus, BIsBackForOneFrame) {
    int backs = 0;
    draw = [&] { backs += focusBackPressed(); };
    tap(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    EXPECT_EQ(backs, 1);
}

TEST_F(MenuFocus, SidewaysOnAFocusedSliderNudgesIt) {
    int nudges = 0, above = 0;
    draw = [&] {
        above += button({200, 60, 200, 40}, "Выше");
        nudges += focusSlider({200, 120, 160, 30});
    };
    frame();
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    tap(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    ASSERT_EQ(focus.focused, 1);
    tap(GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    tap(GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    tap(GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    EXPECT_EQ(nudges, 1) << "two steps right, one left";
    EXPECT_EQ(focus.focused, 1) << "sideways does not leave a slider";
    EXPECT_EQ(above, 0);
}

TEST_F(MenuFocus, AOnAFieldOpensTheKeyboardThePadTypesOn) {
    std::string name;
    bool confirmed = false;
    draw = [&] {
        confirmed = textField(7, {150, 40, 300, 40}, name, 30, "Имя") || confirmed;
        drawOsk();
    };
    frame();
    tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);  // focus shown on the field
    tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);  // opens it
    ASSERT_EQ(focusedField, 7);
    EXPECT_TRUE(focus.osk) << "the keyboard comes up with touch off";
    tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);  // the first key: "й", shifted in an empty field
    tap(GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    tap(GAMEPAD_BUTTON_RIGHT_FACE_DOWN);  // "ц"
    EXPECT_EQ(name, "Йц");
    tap(GAMEPAD_BUTTON_RIGHT_FACE_LEFT);  // X deletes
    EXPECT_EQ(name, "Й");
    tap(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);  // B closes the keyboard
    EXPECT_EQ(focusedField, -1);
    frame();
    EXPECT_FALSE(focus.osk);
    EXPECT_FALSE(focusBackPressed()) << "the B that closed the keyboard is no back";
}

}  // namespace
