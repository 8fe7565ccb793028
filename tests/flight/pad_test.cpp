// Pad input as game actions, driven by SDL virtual devices through the real event path: the
// default mappings of a controller and a plain joystick, the radial dead zone, analogue values
// through axisVal, the throttle lever, hot-plug messages, capture for rebinding and the hints.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "data/settings.h"
#include "flight/controls.h"
#include "flight/pad.h"
#include "joystick.h"
#include "support/gl_window.h"
#include "ui/hud.h"
#include "ui/toolkit.h"

using namespace testsupport;

namespace {

// Plugs a virtual device into the platform layer and checks what the game makes of it. A test
// moves axes or buttons, calls frame() so that the change travels from the device through the poll
// into updatePadInput(), then reads pad.value, axisVal(), keyDown() or the hint functions. A
// device change has no effect on those until the next frame(). Settings, pad state, the toast and
// uiBlocked are globals, so the fixture sets them up before a test and puts them back after it.
// The naming test at the end needs neither window nor device.
struct ControlCase {
    bool button;  // a button, else an axis
    int index;
    // Ignored for buttons. A controller's trigger runs from -1 at rest to 1 fully pulled, so 0
    // here means half pressed, not released.
    float value;  // the axis' value
    Action action;
    // What pad.value must hold after the dead zone; above 0.5 the action must also count as a key
    // held down.
    float expected;
};

class PadInput : public GlWindowTest {
protected:
    // Copied when the fixture is built, so a test may change the dead zone or the inversion freely
    // and TearDown() undoes it.
    Settings saved = S;
    // Stays -1 while nothing is plugged in. A test that detaches the device itself must set this
    // back to -1, or TearDown() would detach it a second time.
    int device = -1;

    void SetUp() override {
        GlWindowTest::SetUp();
        resetPadInput();
        // Flight input reads as zero while this is set, so the tests would see nothing from the
        // pad.
        uiBlocked = false;
        toastMsg = {};
    }
    void TearDown() override {
        if (device >= 0) DetachVirtualGamepad(device);
        // Lets the game notice the unplugging while the window still exists; the next test expects
        // its own pad in slot 0. This frame may also raise the unplug message, which is why the
        // toast is cleared after it.
        frame();
        S = saved;
        resetPadInput();
        uiBlocked = true;
        toastMsg = {};
        GlWindowTest::TearDown();
    }
    // One game frame: the platform poll, then the game's reading of the pad.
    static void frame() {
        // The pair draws nothing: raylib polls its events in EndDrawing(). Reading the pad before
        // it would give the previous frame's state.
        BeginDrawing();
        EndDrawing();
        updatePadInput();
    }
    // A failed ASSERT here leaves only this helper, not the calling test. The device number is
    // stored first, so TearDown() can still detach it.
    void plug(bool mapped, const char *name = "Test Pad") {
        device = AttachVirtualGamepad(name, mapped, 4, 4);
        ASSERT_GE(device, 0);
        frame();
        ASSERT_EQ(pad.gamepad, 0);
    }
    void centre(int axes) {
        for (int a = 0; a < axes; a++) SetVirtualGamepadAxis(device, a, 0);
    }
    // Each control in turn drives its action alone, pressed for one frame, and lets go.
    void expectEachDrivesItsAction(const std::vector<ControlCase> &cases) {
        for (const ControlCase &c : cases) {
            SCOPED_TRACE(ACTIONS[c.action].id);
            // Only a mapped controller has triggers that rest at -1. Letting one go by writing 0
            // would leave it half pressed and spoil the check that follows.
            const bool trigger = pad.mapped && c.index >= GAMEPAD_AXIS_LEFT_TRIGGER;
            if (c.button) SetVirtualGamepadButton(device, c.index, true);
            else SetVirtualGamepadAxis(device, c.index, c.value);
            frame();
            expectOnly(c.action, c.expected);
            // A half-pressed trigger gives about 0.41, so it moves its action's value without
            // counting as down or pressed.
            EXPECT_EQ(keyDown(c.action), c.expected > 0.5f);
            EXPECT_EQ(keyPressed(c.action), c.expected > 0.5f);
            // The control is still held here; only the press, not the value, has to end.
            frame();
            EXPECT_FALSE(keyPressed(c.action)) << "a press lasts one frame";
            if (c.button) SetVirtualGamepadButton(device, c.index, false);
            else SetVirtualGamepadAxis(device, c.index, trigger ? -1.0f : 0.0f);
            frame();
            expectOnly(c.action, 0);
        }
    }
    // With expected 0 this checks that the pad is wholly at rest. The other actions must be
    // exactly 0, so a small leak into a second action fails too.
    static void expectOnly(Action a, float expected) {
        for (int i = 0; i < ACTION_COUNT; i++) {
            if (i == a) EXPECT_NEAR(pad.value[i], expected, 0.01f) << ACTIONS[i].id;
            else EXPECT_EQ(pad.value[i], 0.0f) << ACTIONS[i].id;
        }
    }
};

TEST_F(PadInput, ControllerDefaultsDriveOneActionEach) {
    // Axis value 0 is a trigger depth of 0.5, which gives 0.35 / 0.85 = 0.412. This counts on the
    // dead zone setting being 0.15, as the test does not set it.
    const float full = 1.0f, half = (0.5f - 0.15f) / 0.85f;  // full travel, and a half-pressed trigger
    const std::vector<ControlCase> cases = {
        {false, GAMEPAD_AXIS_LEFT_Y, -1, pitchdown, full},   {false, GAMEPAD_AXIS_LEFT_Y, 1, pitchup, full},
        {false, GAMEPAD_AXIS_LEFT_X, -1, rollleft, full},    {false, GAMEPAD_AXIS_LEFT_X, 1, rollright, full},
        {false, GAMEPAD_AXIS_RIGHT_X, -1, yawleft, full},    {false, GAMEPAD_AXIS_RIGHT_X, 1, yawright, full},
        {false, GAMEPAD_AXIS_RIGHT_TRIGGER, 0, thrup, half}, {false, GAMEPAD_AXIS_LEFT_TRIGGER, 1, thrdown, full},
        {true, GAMEPAD_BUTTON_RIGHT_TRIGGER_1, 0, boost, 1}, {true, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, 0, fire, 1},
        {true, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, 0, bomb, 1}, {true, GAMEPAD_BUTTON_LEFT_TRIGGER_1, 0, brake, 1},
        {true, GAMEPAD_BUTTON_RIGHT_FACE_LEFT, 0, gear, 1},  {true, GAMEPAD_BUTTON_RIGHT_FACE_UP, 0, camera, 1},
        {true, GAMEPAD_BUTTON_LEFT_FACE_UP, 0, restart, 1},  {true, GAMEPAD_BUTTON_MIDDLE_LEFT, 0, scores, 1},
    };
    plug(true);
    EXPECT_TRUE(pad.mapped);
    expectEachDrivesItsAction(cases);
}

TEST_F(PadInput, StartPausesButIsNoAction) {
    plug(true);
    SetVirtualGamepadButton(device, GAMEPAD_BUTTON_MIDDLE_RIGHT, true);
    frame();
    EXPECT_TRUE(padPausePressed());
    for (int i = 0; i < ACTION_COUNT; i++) EXPECT_EQ(pad.value[i], 0.0f) << ACTIONS[i].id;
    frame();
    EXPECT_FALSE(padPausePressed());
}

struct StickCase {
    float x, y, deadZone;
    float roll, pitch;  // axisVal(rollright, rollleft), axisVal(pitchup, pitchdown)
};

TEST_F(PadInput, DeadZoneIsACircleOnTheStick) {
    const StickCase cases[] = {
        {0.1f, 0.1f, 0.15f, 0, 0},                // inside the circle on both axes
        {0.14f, 0, 0.15f, 0, 0},                  // just inside on one
        {0, 0.575f, 0.15f, 0, 0.5f},              // (0.575 - 0.15) / 0.85
        {0.6f, 0.6f, 0.15f, 0.581f, 0.581f},      // radial: 0.6 * 0.822 / 0.849, not (0.6-0.15)/0.85
        {-1, 0, 0.15f, -1, 0},                    // full travel stays full
        {-0.8f, -0.8f, 0.15f, -0.707f, -0.707f},  // past the rim: magnitude 1
        {0.2f, 0, 0.3f, 0, 0},                    // a wider zone from the settings
        {0.65f, 0, 0.3f, 0.5f, 0},
    };
    plug(true);
    for (const StickCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " zone " << c.deadZone);
        // The zone also sets the scale: with 0.3, a deflection of 0.65 gives (0.65 - 0.3) / 0.7 =
        // 0.5. Both axes are written in every case, so nothing carries over from the one before.
        S.padDeadzone = c.deadZone;
        SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_X, c.x);
        SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, c.y);
        frame();
        EXPECT_NEAR(axisVal(rollright, rollleft), c.roll, 0.01f);
        EXPECT_NEAR(axisVal(pitchup, pitchdown), c.pitch, 0.01f);
    }
}

TEST_F(PadInput, TriggerDepthSetsTheThrottleRate) {
    plug(true);
    const float depths[] = {0.1f, 0.3f, 0.6f, 1.0f};
    for (float depth : depths) {
        // Turns a depth of 0 to 1 into the axis range -1 to 1: depth 0.3 is written as -0.4 and
        // reads back as 0.15 / 0.85 = 0.176.
        SetVirtualGamepadAxis(device, GAMEPAD_AXIS_RIGHT_TRIGGER, 2 * depth - 1);
        frame();
        const float expected = depth > 0.15f ? (depth - 0.15f) / 0.85f : 0.0f;
        EXPECT_NEAR(axisVal(thrup, thrdown), expected, 0.01f) << "depth " << depth;
    }
    // The right trigger is still fully pulled from the loop's last step, so the sum is 1 - 0.412 =
    // 0.588.
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_TRIGGER, 0);  // half on the other trigger
    frame();
    EXPECT_NEAR(axisVal(thrup, thrdown), 1 - (0.5f - 0.15f) / 0.85f, 0.01f)
        << "the two triggers pull against each other";
    // No frame() follows: the block acts when the value is read, even though the pad still holds
    // both triggers.
    uiBlocked = true;
    EXPECT_EQ(axisVal(thrup, thrdown), 0.0f) << "menus take no flight input";
    EXPECT_FALSE(keyDown(thrup));
}

TEST_F(PadInput, KeysStillWinTheirDirection) {
    plug(true);
    autoKeys[KEY_S] = true;  // pitchup's default key, held
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, -0.6f);
    frame();
    // The key counts as a full 1 and the stick's 0.529 the other way is taken off it, leaving
    // 0.471.
    EXPECT_NEAR(axisVal(pitchup, pitchdown), 1 - (0.6f - 0.15f) / 0.85f, 0.01f);
    // The fixture does not reset autoKeys, so a key left here would stay held in later tests.
    autoKeys.clear();
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, 0.3f);
    frame();
    EXPECT_NEAR(axisVal(pitchup, pitchdown), (0.3f - 0.15f) / 0.85f, 0.01f);
}

TEST_F(PadInput, InvertPitchSwapsTheSticksPitchOnly) {
    plug(true);
    S.padInvert = true;
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, -1);
    frame();
    expectOnly(pitchup, 1);
    // Centred again so that the roll is seen alone.
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_Y, 0);
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_X, 1);
    frame();
    expectOnly(rollright, 1);
}

TEST_F(PadInput, PlainJoystickDefaults) {
    plug(false, "Test Stick");
    EXPECT_FALSE(pad.mapped);
    expectEachDrivesItsAction({
        {false, 0, -1, rollleft, 1},
        {false, 0, 1, rollright, 1},
        {false, 1, -1, pitchdown, 1},
        {false, 1, 1, pitchup, 1},
        {false, 3, -1, yawleft, 1},
        {false, 3, 1, yawright, 1},
        {true, 0, 0, fire, 1},
        {true, 1, 0, bomb, 1},
    });
}

TEST_F(PadInput, ThrottleLeverSetsThrottleWhenItMoves) {
    plug(false, "Test Stick");
    EXPECT_EQ(pad.lever, -1.0f) << "a lever that has not moved leaves the throttle alone";
    SetVirtualGamepadAxis(device, 2, -1);  // pushed fully forward
    frame();
    EXPECT_NEAR(pad.lever, 1.0f, 0.01f);
    frame();
    EXPECT_EQ(pad.lever, -1.0f) << "at rest again";
    SetVirtualGamepadAxis(device, 2, 0.5f);
    frame();
    // The axis runs backwards and is scaled to 0 to 1: (1 - 0.5) / 2 = 0.25.
    EXPECT_NEAR(pad.lever, 0.25f, 0.01f);
    SetVirtualGamepadAxis(device, 2, 0.51f);
    frame();
    EXPECT_EQ(pad.lever, -1.0f) << "sensor noise is no move";
    EXPECT_EQ(axisVal(thrup, thrdown), 0.0f) << "the lever is no rate";
    // pad.lever is back at -1 by now, yet the collective still follows the last place the lever
    // moved to, here -0.5.
    EXPECT_NEAR(padLeverCollective(), 2 * 0.25f - 1, 0.01f) << "the drone climbs or sinks by the lever's place";
}

TEST_F(PadInput, AnUntouchedLeverLeavesTheDroneHovering) {
    // Not plug(), which runs a frame at once: the lever must already stand at 0.8 when the game
    // first sees the device.
    device = AttachVirtualGamepad("Test Stick", false, 4, 4);
    ASSERT_GE(device, 0);
    SetVirtualGamepadAxis(device, 2, 0.8f);  // where the lever happens to rest when it is plugged in
    frame();
    frame();
    ASSERT_EQ(pad.gamepad, 0);
    EXPECT_EQ(padLeverCollective(), 0.0f) << "a lever that rests is not yet in use";
}

TEST_F(PadInput, PlugAndUnplugAreAnnounced) {
    frame();
    EXPECT_EQ(pad.gamepad, -1);
    EXPECT_EQ(toastMsg.text, "") << "no message without a pad";
    plug(true, "Gamepad Seven");
    EXPECT_EQ(toastMsg.text, "Геймпад подключён: Gamepad Seven");
    // Held through the unplugging, so the release has to come from the pad's loss and not from the
    // button.
    SetVirtualGamepadButton(device, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, true);
    frame();
    ASSERT_TRUE(keyDown(fire));
    DetachVirtualGamepad(device);
    device = -1;
    frame();
    EXPECT_EQ(toastMsg.text, "Геймпад отключён");
    EXPECT_EQ(pad.gamepad, -1);
    EXPECT_FALSE(keyDown(fire)) << "a pad that left holds nothing down";
}

TEST_F(PadInput, CaptureNamesTheControlJustUsed) {
    plug(true);
    frame();
    EXPECT_EQ(padCaptured().kind, PAD_NONE);
    SetVirtualGamepadButton(device, GAMEPAD_BUTTON_LEFT_THUMB, true);
    frame();
    EXPECT_EQ(padCaptured(), padButton(GAMEPAD_BUTTON_LEFT_THUMB));
    frame();
    EXPECT_EQ(padCaptured().kind, PAD_NONE) << "a held button is captured once";
    // The thumb button is still down and must not hide the newly moved axis.
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_RIGHT_Y, -0.8f);
    frame();
    EXPECT_EQ(padCaptured(), padAxis(GAMEPAD_AXIS_RIGHT_Y, -1));
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_RIGHT_Y, 0);
    SetVirtualGamepadAxis(device, GAMEPAD_AXIS_LEFT_TRIGGER, 0.2f);
    frame();
    EXPECT_EQ(padCaptured(), padAxis(GAMEPAD_AXIS_LEFT_TRIGGER, 1)) << "a trigger binds as its axis";
}

TEST_F(PadInput, HintsNameThePadAfterPadInputOnly) {
    plug(true);
    EXPECT_EQ(padHint(fire), "Пробел") << "plugging in alone changes no hint";
    SetVirtualGamepadButton(device, GAMEPAD_BUTTON_LEFT_FACE_DOWN, true);  // bound to no action
    frame();
    EXPECT_TRUE(padHints()) << "any pad control counts as pad input";
    SetVirtualGamepadButton(device, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, true);
    frame();
    EXPECT_EQ(padHint(fire), "A");
    EXPECT_EQ(key1(fire), "Пробел") << "the keyboard's names stay for the menus";
    EXPECT_EQ(padHint(help), "H") << "an action without a pad control keeps its key";
    // This local hides the action of the same name from here on, so the check on padHint(help) has
    // to come before it.
    const std::string help = helpLines(false)[0] + helpLines(false)[3];
    EXPECT_NE(help.find("Левый стик ↑↓ тангаж"), std::string::npos) << help;
    EXPECT_NE(help.find("Правый стик ←→ руль"), std::string::npos) << help;
    EXPECT_NE(help.find("Start меню"), std::string::npos) << help;
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    // Queued like a real key press and picked up by the next poll. The pad buttons are still held,
    // but holding them must not win the hints back.
    SDL_PushEvent(&e);
    frame();
    EXPECT_EQ(padHint(fire), "Пробел") << "a key press brings the key hints back";
}

struct NameCase {
    PadBind bind;
    // Chooses the naming: a controller's own labels, or plain numbers counted from one. The
    // settings text counts from zero in both, so button 0 is "b0" but shown as 1.
    bool mapped;
    const char *name;
    const char *text;
};

TEST(PadNames, NamesAndSettingsText) {
    const NameCase cases[] = {
        {padButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN), true, "A", "b7"},
        {padButton(GAMEPAD_BUTTON_LEFT_FACE_LEFT), true, "Крестовина ←", "b4"},
        {padButton(GAMEPAD_BUTTON_MIDDLE_RIGHT), true, "Start", "b15"},
        {padAxis(GAMEPAD_AXIS_LEFT_Y, -1), true, "Левый стик ↑", "a1-"},
        {padAxis(GAMEPAD_AXIS_RIGHT_X, 1), true, "Правый стик →", "a2+"},
        {padAxis(GAMEPAD_AXIS_RIGHT_TRIGGER, 1), true, "RT", "a5+"},
        {padButton(0), false, "Кнопка 1", "b0"},
        {padAxis(3, -1), false, "Ось 4−", "a3-"},
        {{PAD_LEVER, 2, -1}, false, "Ось 3 (газ)", "t2-"},
        {{}, true, "—", "-"},
    };
    for (const NameCase &c : cases) {
        EXPECT_EQ(padBindName(c.bind, c.mapped), c.name);
        EXPECT_EQ(padBindText(c.bind), c.text);
        EXPECT_EQ(padBindFromText(c.text), c.bind) << c.text;
    }
    // Broken settings text must give no binding: a missing number or direction, an unknown letter,
    // a wrong sign, or a number beyond the accepted range.
    for (const char *bad : {"", "b", "a1", "a1*", "q3", "b32", "a8+", "bx", "b-1", "a123+", "t+"})
        EXPECT_EQ(padBindFromText(bad).kind, PAD_NONE) << bad;
    // Two directions of one axis share a single name, while two buttons are joined by a slash.
    EXPECT_EQ(padPairName(padAxis(1, -1), padAxis(1, 1), true), "Левый стик ↑↓");
    EXPECT_EQ(padPairName(padAxis(0, -1), padAxis(0, 1), false), "Ось 1");
    EXPECT_EQ(padPairName(padButton(1), padButton(3), true), "Крестовина ↑/Крестовина ↓");
}

}  // namespace
