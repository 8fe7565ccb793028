// The pad in the flight driver's input: Start is the pause key, B is back only in the pause menu
// and a bomb otherwise, read from a virtual controller through the real event path.
#include <gtest/gtest.h>

#include "app/flight_driver.h"
#include "app/main.h"
#include "flight/pad.h"
#include "joystick.h"
#include "support/gl_window.h"
#include "ui/focus.h"

namespace {

class PadPause : public testsupport::GlWindowTest {
protected:
    int device = -1;
    void SetUp() override {
        GlWindowTest::SetUp();
        resetPadInput();
        resetFocus();
        resetFlightDriver();
        device = AttachVirtualGamepad("Pause Pad", true, 0, 0);
        ASSERT_GE(device, 0);
        poll();
        poll();
        ASSERT_EQ(pad.gamepad, 0);
    }
    void TearDown() override {
        DetachVirtualGamepad(device);
        poll();
        resetPadInput();
        resetFocus();
        resetFlightDriver();
        GlWindowTest::TearDown();
    }
    // One frame of input as the driver reads it.
    static FlightInput poll() {
        BeginDrawing();
        EndDrawing();
        updatePadInput();
        updateMenuFocus();
        return readFlightInput();
    }
    FlightInput press(int button) {
        SetVirtualGamepadButton(device, button, true);
        const FlightInput in = poll();
        SetVirtualGamepadButton(device, button, false);
        poll();
        return in;
    }
};

TEST_F(PadPause, StartIsThePauseKey) {
    EXPECT_TRUE(press(GAMEPAD_BUTTON_MIDDLE_RIGHT).back);
    EXPECT_FALSE(poll().back) << "for one frame";
}

TEST_F(PadPause, BIsBackOnlyWhilePaused) {
    const FlightInput flying = press(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT);
    EXPECT_FALSE(flying.back);
    EXPECT_TRUE(flying.pressed[bomb]) << "in flight B drops a bomb";
    paused = true;
    EXPECT_TRUE(press(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT).back) << "in the pause menu B closes it";
}

}  // namespace
