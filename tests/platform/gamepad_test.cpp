// Gamepads through SDL's virtual joysticks, driven with SDL's own calls: hot-plug into slots,
// the standard layout's buttons and axes in raylib's enums and ranges, per-frame edges, plain
// joysticks' raw axes and buttons, mappings given at run time, and the virtual-device helpers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "joystick.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Device changes made through SDL reach raylib's functions only after frame(), so the tests follow
// a fixed rhythm: change the device, run one frame, then check.
class Gamepads : public GlWindowTest {
protected:
    // Open handles in the order of attaching. attach() adds to it and detach() removes from it, so
    // TearDown closes whatever a test leaves behind.
    std::vector<SDL_Joystick *> attached;
    // Counts the devices made by this fixture object, so numbering starts again for each test.
    int made = 0;

    // The base set-up runs first because frame() draws. The extra frame gets the first poll done
    // before a test attaches anything.
    void SetUp() override {
        GlWindowTest::SetUp();
        frame();
    }
    // The loop ends because detach() removes its handle from the list. The devices go before the
    // base class tears down.
    void TearDown() override {
        while (!attached.empty()) detach(attached.back());
        GlWindowTest::TearDown();
    }
    static void frame() {
        BeginDrawing();
        EndDrawing();
    }
    // A virtual device as SDL sees a plugged-in one; `controller` gives it SDL's standard layout
    // (buttons a, b, x, y, back, guide, start, sticks, shoulders, d-pad; axes lx ly rx ry lt rt).
    // SDL keys run-time mappings of a virtual device by its vendor and product ids.
    SDL_Joystick *attach(const char *name, bool controller, int axes = 6, int buttons = 15) {
        // Clearing the whole struct leaves the fields not set below at zero instead of at stack
        // garbage.
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        // SDL checks this field to learn which layout of the struct the caller was built with.
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // The type decides whether SDL treats the device as a controller with a mapping. A
        // throttle stays a plain joystick until a mapping is added.
        d.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_THROTTLE;
        d.naxes = (Uint16)axes;
        d.nbuttons = (Uint16)buttons;
        d.name = name;
        d.vendor_id = 0x1209;
        // The first device gets 0x100, the next 0x101 and so on, so a mapping added for one device
        // does not also match another in the same test.
        d.product_id = (Uint16)(0x100 + made++);
        // The index is a position in SDL's current device list and may shift when devices come or
        // go, so the device is opened right away and the handle is kept instead.
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick *js = SDL_JoystickOpen(index);
        EXPECT_NE(js, nullptr) << SDL_GetError();
        if (controller) {
            // Raw 0 on a trigger axis means half pressed, so both triggers are moved to the
            // released end before the first frame sees the pad.
            SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
        attached.push_back(js);
        return js;
    }
    // The instance id is read before the handle is closed, because the handle can't be used
    // afterwards. The id then finds the device's present index, which may differ from the one it
    // was attached at.
    void detach(SDL_Joystick *js) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(js);
        SDL_JoystickClose(js);
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        // Only the pointer's value is compared here; the closed joystick is not accessed.
        std::erase(attached, js);
    }
};

TEST_F(Gamepads, HotPlugFillsAndEmptiesSlots) {
    EXPECT_FALSE(IsGamepadAvailable(0));
    SDL_Joystick *first = attach("Pad One", true);
    EXPECT_FALSE(IsGamepadAvailable(0)) << "a device appears with the next poll";
    frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    EXPECT_STREQ(GetGamepadName(0), "Pad One");
    EXPECT_TRUE(IsGamepadMapped(0));
    // The second pad takes slot 1. Removing the first later leaves slot 0 empty instead of moving
    // this one down, so a player's slot number stays stable.
    attach("Pad Two", true);
    frame();
    ASSERT_TRUE(IsGamepadAvailable(1));
    EXPECT_STREQ(GetGamepadName(1), "Pad Two");

    detach(first);
    frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_EQ(GetGamepadName(0), nullptr);
    EXPECT_TRUE(IsGamepadAvailable(1)) << "the other pad keeps its slot";
    attach("Pad Three", true);
    frame();
    EXPECT_STREQ(GetGamepadName(0), "Pad Three") << "a new pad takes the first free slot";
}

TEST_F(Gamepads, FourSlotsAtMost) {
    // Five pads compete for slots 0 to 3. Index 4 and index -1 are both out of range and must read
    // as unavailable.
    for (int i = 0; i < 5; i++) attach(("Pad " + std::to_string(i)).c_str(), true);
    frame();
    for (int i = 0; i < 4; i++) EXPECT_STREQ(GetGamepadName(i), ("Pad " + std::to_string(i)).c_str());
    EXPECT_FALSE(IsGamepadAvailable(4));
    EXPECT_FALSE(IsGamepadAvailable(-1));
    // The handle at index 1 belongs to Pad 1, which sits in slot 1. Pad 4 is still connected, yet
    // it is not moved into the freed slot.
    detach(attached[1]);
    frame();
    EXPECT_FALSE(IsGamepadAvailable(1)) << "a pad left over when the slots were full stays out";
}

struct ButtonCase {
    SDL_GameControllerButton sdl;
    int raylib;
};

TEST_F(Gamepads, StandardButtonsInRaylibNamesWithFrameEdges) {
    const ButtonCase cases[] = {
        {SDL_CONTROLLER_BUTTON_A, GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
        {SDL_CONTROLLER_BUTTON_B, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
        {SDL_CONTROLLER_BUTTON_X, GAMEPAD_BUTTON_RIGHT_FACE_LEFT},
        {SDL_CONTROLLER_BUTTON_Y, GAMEPAD_BUTTON_RIGHT_FACE_UP},
        {SDL_CONTROLLER_BUTTON_BACK, GAMEPAD_BUTTON_MIDDLE_LEFT},
        {SDL_CONTROLLER_BUTTON_GUIDE, GAMEPAD_BUTTON_MIDDLE},
        {SDL_CONTROLLER_BUTTON_START, GAMEPAD_BUTTON_MIDDLE_RIGHT},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GAMEPAD_BUTTON_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GAMEPAD_BUTTON_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GAMEPAD_BUTTON_LEFT_TRIGGER_1},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GAMEPAD_BUTTON_RIGHT_TRIGGER_1},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GAMEPAD_BUTTON_LEFT_FACE_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GAMEPAD_BUTTON_LEFT_FACE_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GAMEPAD_BUTTON_LEFT_FACE_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
    };
    SDL_Joystick *js = attach("Pad", true);
    frame();
    ASSERT_TRUE(IsGamepadMapped(0));
    // Each button goes through four frames: pressed, held, released and idle. It must be up again
    // before the next case, since the inner loop expects exactly one button down.
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(c.raylib);
        SDL_JoystickSetVirtualButton(js, c.sdl, SDL_PRESSED);
        frame();
        // The loop runs over raylib's whole button range, not just the table, so a press that also
        // sets a second button, such as a trigger's, would fail.
        for (int b = GAMEPAD_BUTTON_LEFT_FACE_UP; b <= GAMEPAD_BUTTON_RIGHT_THUMB; b++) {
            EXPECT_EQ(IsGamepadButtonDown(0, b), b == c.raylib) << "button " << b;
            EXPECT_EQ(IsGamepadButtonPressed(0, b), b == c.raylib) << "button " << b;
        }
        EXPECT_EQ(GetGamepadButtonPressed(), c.raylib);
        frame();
        EXPECT_TRUE(IsGamepadButtonDown(0, c.raylib));
        EXPECT_FALSE(IsGamepadButtonPressed(0, c.raylib)) << "pressed lasts one frame";
        SDL_JoystickSetVirtualButton(js, c.sdl, SDL_RELEASED);
        frame();
        EXPECT_TRUE(IsGamepadButtonReleased(0, c.raylib));
        EXPECT_TRUE(IsGamepadButtonUp(0, c.raylib));
        // With no new press in the frame the call returns the unknown button rather than the last
        // one pressed.
        EXPECT_EQ(GetGamepadButtonPressed(), GAMEPAD_BUTTON_UNKNOWN);
        frame();
        EXPECT_FALSE(IsGamepadButtonReleased(0, c.raylib));
    }
}

// The raw value is what SDL's signed 16-bit axis is set to, and expected is what raylib should
// report for it in the range -1 to 1.
struct AxisCase {
    SDL_GameControllerAxis sdl;
    int raylib;
    Sint16 raw;
    float expected;
};

TEST_F(Gamepads, AxesInRaylibRanges) {
    const AxisCase cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, GAMEPAD_AXIS_LEFT_X, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, GAMEPAD_AXIS_LEFT_X, -32768, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, GAMEPAD_AXIS_LEFT_Y, 16384, 0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTX, GAMEPAD_AXIS_RIGHT_X, -16384, -0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTY, GAMEPAD_AXIS_RIGHT_Y, 0, 0.0f},
        // A trigger reads -1 released and 1 fully pressed; the virtual axis spans its whole travel.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, GAMEPAD_AXIS_LEFT_TRIGGER, -32768, -1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, GAMEPAD_AXIS_LEFT_TRIGGER, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GAMEPAD_AXIS_RIGHT_TRIGGER, 0, 0.0f},
    };
    SDL_Joystick *js = attach("Pad", true);
    frame();
    EXPECT_EQ(GetGamepadAxisCount(0), 6);
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_TRIGGER), -1.0f) << "released at rest";
    for (const AxisCase &c : cases) {
        SCOPED_TRACE(c.raylib);
        SDL_JoystickSetVirtualAxis(js, c.sdl, c.raw);
        frame();
        // The tolerance absorbs the uneven signed range: 16384 / 32767 is 0.50002, not exactly
        // 0.5. Earlier cases leave their axes moved, which is harmless because each case reads
        // only the axis it has just set.
        EXPECT_NEAR(GetGamepadAxisMovement(0, c.raylib), c.expected, 0.01f) << "raw " << c.raw;
    }
    // The pad has axes 0 to 5, so 6 is the first index past the end and reads as zero instead of
    // failing.
    EXPECT_EQ(GetGamepadAxisMovement(0, 6), 0.0f);
    EXPECT_EQ(GetGamepadAxisMovement(3, 0), 0.0f) << "an empty slot reads zero";
}

TEST_F(Gamepads, TriggersAlsoActAsButtons) {
    SDL_Joystick *js = attach("Pad", true);
    frame();
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);  // half way
    frame();
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2));
    // The release goes to the bottom of the range, because raw 0 is the half-way point that
    // counted as a press above.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    frame();
    EXPECT_TRUE(IsGamepadButtonReleased(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
}

TEST_F(Gamepads, PlainJoystickHasRawAxesAndButtons) {
    // Three axes and twenty buttons differ from the standard layout's counts, so the counts
    // checked below must come from the device itself.
    SDL_Joystick *js = attach("Throttle Quadrant", false, 3, 20);
    frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    EXPECT_STREQ(GetGamepadName(0), "Throttle Quadrant");
    EXPECT_FALSE(IsGamepadMapped(0));
    EXPECT_EQ(GetGamepadAxisCount(0), 3);
    EXPECT_EQ(GetJoystickButtonCount(0), 20);
    SDL_JoystickSetVirtualAxis(js, 2, -32768);
    SDL_JoystickSetVirtualButton(js, 17, SDL_PRESSED);
    frame();
    EXPECT_NEAR(GetGamepadAxisMovement(0, 2), -1.0f, 1e-4f);
    // Raw button numbers are separate from raylib's button enum. Raw 17 is down here, while the
    // loop below finds no standard button down, although the enum also uses the number 17.
    EXPECT_TRUE(IsJoystickButtonDown(0, 17));
    EXPECT_TRUE(IsJoystickButtonPressed(0, 17));
    EXPECT_FALSE(IsJoystickButtonDown(0, 16));
    EXPECT_FALSE(IsJoystickButtonDown(0, 20)) << "past the device's buttons";
    for (int b = GAMEPAD_BUTTON_LEFT_FACE_UP; b <= GAMEPAD_BUTTON_RIGHT_THUMB; b++)
        EXPECT_FALSE(IsGamepadButtonDown(0, b)) << "a plain joystick has no standard buttons";
    frame();
    EXPECT_FALSE(IsJoystickButtonPressed(0, 17));
}

TEST_F(Gamepads, MappingGivenAtRunTimeTurnsAJoystickIntoAController) {
    SDL_Joystick *js = attach("Home Made Pad", false, 2, 4);
    frame();
    ASSERT_FALSE(IsGamepadMapped(0));
    char guid[64];
    // A GUID string takes 32 hex digits and a terminator, so the buffer has room to spare.
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(js), guid, sizeof guid);
    // The mapping is crossed on purpose: a comes from raw button 3, b from button 0, leftx from
    // axis 1 and lefty from axis 0. Passing the raw numbers straight through would fail the checks
    // below.
    const std::string mapping = std::string(guid) + ",Home Made Pad,a:b3,b:b0,leftx:a1,lefty:a0,platform:Linux,";
    // The result counts the mappings accepted. The first line is skipped without stopping the
    // second, which gives 1.
    EXPECT_EQ(SetGamepadMappings(("not a mapping\n" + mapping + "\n").c_str()), 1);
    frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    EXPECT_TRUE(IsGamepadMapped(0)) << "the same slot now holds a controller";
    // Raw button 3 should arrive as a, which is the lower face button in raylib, and raw axis 0 as
    // the left stick's y, with x staying at rest.
    SDL_JoystickSetVirtualButton(js, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(js, 0, 32767);
    frame();
    EXPECT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT));
    EXPECT_NEAR(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_Y), 1.0f, 1e-3f);
    EXPECT_NEAR(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0.0f, 1e-3f);
    EXPECT_EQ(SetGamepadMappings(nullptr), 0);
}

TEST_F(Gamepads, VirtualHelpersSpeakRaylibValues) {
    // The counts of 0 don't limit a standard pad: its triggers, stick and d-pad all work below.
    // For the plain stick the counts of 4 and 2 make axis 3 and button 1 the last valid ones.
    const int pad = AttachVirtualGamepad("Helper Pad", true, 0, 0);
    const int stick = AttachVirtualGamepad("Helper Stick", false, 4, 2);
    ASSERT_GE(pad, 0);
    ASSERT_GE(stick, 0);
    frame();
    ASSERT_STREQ(GetGamepadName(0), "Helper Pad");
    ASSERT_STREQ(GetGamepadName(1), "Helper Stick");
    EXPECT_NEAR(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_TRIGGER), -1.0f, 1e-3f) << "triggers start released";
    // Trigger values use raylib's range here, where -1 is released, so 0.5 means three quarters of
    // the travel.
    SetVirtualGamepadAxis(pad, GAMEPAD_AXIS_RIGHT_TRIGGER, 0.5f);
    SetVirtualGamepadAxis(pad, GAMEPAD_AXIS_LEFT_Y, -0.25f);
    SetVirtualGamepadButton(pad, GAMEPAD_BUTTON_LEFT_FACE_RIGHT, true);
    // A lower trigger set as a button moves its axis too: the left trigger reads fully pressed,
    // 1.0, after the frame.
    SetVirtualGamepadButton(pad, GAMEPAD_BUTTON_LEFT_TRIGGER_2, true);
    SetVirtualGamepadAxis(stick, 3, 0.75f);
    SetVirtualGamepadButton(stick, 1, true);
    frame();
    EXPECT_NEAR(GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_TRIGGER), 0.5f, 0.01f);
    EXPECT_NEAR(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_Y), -0.25f, 0.01f);
    EXPECT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
    EXPECT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2));
    EXPECT_NEAR(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_TRIGGER), 1.0f, 0.01f);
    EXPECT_NEAR(GetGamepadAxisMovement(1, 3), 0.75f, 0.01f);
    EXPECT_TRUE(IsJoystickButtonDown(1, 1));
    // The helpers take the number returned when attaching, not raylib's slot number. The stick
    // stays in slot 1 after the pad has gone.
    DetachVirtualGamepad(pad);
    frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_TRUE(IsGamepadAvailable(1));
    DetachVirtualGamepad(stick);
    DetachVirtualGamepad(stick);  // a second detach is harmless
    frame();
    EXPECT_FALSE(IsGamepadAvailable(1));
}

}  // namespace
