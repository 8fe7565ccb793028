// Fixture for screens driven by a virtual controller: a window for the suite, a standard
// controller attached for each test, and game frames that read the pad and the menu focus first.
#ifndef TESTS_UI_PAD_MENU_H
#define TESTS_UI_PAD_MENU_H

#include <gtest/gtest.h>

#include <functional>

#include "data/settings.h"
#include "flight/pad.h"
#include "joystick.h"
#include "support/suite_window.h"
#include "ui/focus.h"
#include "ui/toolkit.h"

class PadMenuTest : public ::testing::Test {
protected:
    int device = -1;
    Settings saved = S;
    std::function<void()> draw = [] {};  // the UI of every frame

    static void SetUpTestSuite() {
        window.open(1280, 760, "pad menu test");
        loadFonts();
    }
    static void TearDownTestSuite() { window.close(); }
    static inline testsupport::SuiteWindow window;

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        resetPadInput();
        resetFocus();
        device = AttachVirtualGamepad("Menu Pad", true, 0, 0);
        ASSERT_GE(device, 0);
        frame();  // the poll at its end finds the pad
        frame();
        ASSERT_EQ(pad.gamepad, 0);
    }
    void TearDown() override {
        draw = [] {};  // a test's UI may hold its locals
        DetachVirtualGamepad(device);
        frame();
        S = saved;
        resetPadInput();
        resetFocus();
    }
    // One game frame: the pad and the focus read as in the game, then the UI.
    void frame() {
        BeginDrawing();
        updatePadInput();
        updateMenuFocus();
        ClearBackground(BLACK);
        draw();
        EndDrawing();
    }
    // Presses and releases a button; the second frame is the one that sees the press.
    void tap(int button) {
        SetVirtualGamepadButton(device, button, true);
        frame();
        frame();
        SetVirtualGamepadButton(device, button, false);
        frame();
    }
};

#endif  // TESTS_UI_PAD_MENU_H
