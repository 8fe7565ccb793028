// Which text field holds the keyboard focus after a press, without a window.
#include <gtest/gtest.h>

#include "ui/toolkit.h"

namespace {

// Feeds updateFieldFocus made-up presses and checks the globals focusedField, oskQueue, oskShift
// and oskDigits that it changes. These outlive a test, so the fixture resets them first, with -1
// meaning no focus. A typical test presses once to set up focus, then presses again and compares.
// The toast test at the end stands apart and needs no fixture.
struct FocusReset : ::testing::Test {
    void SetUp() override {
        focusedField = -1;
        oskQueue.clear();
        oskShift = false;
        oskDigits = false;
    }
};

// One frame with two fields, the pointer over `hoveredId` (0 for neither), called in `order`.
void pressFrame(int hoveredId, bool empty1, bool empty2, bool firstIsOne = true) {
    auto field = [&](int id, bool empty, bool address) {
        updateFieldFocus(id, hoveredId == id, true, false, empty, address);
    };
    // A field that loses focus may run before or after the one that gains it, and the later call
    // must not undo the result.
    if (firstIsOne) {
        field(1, empty1, false);
        field(2, empty2, true);
    } else {
        field(2, empty2, true);
        field(1, empty1, false);
    }
}

}  // namespace

TEST_F(FocusReset, PressOnFieldTakesFocusAndClearsQueue) {
    oskQueue = {'a', OSK_DELETE};
    pressFrame(1, true, true);
    EXPECT_EQ(focusedField, 1);
    EXPECT_TRUE(oskQueue.empty());
    EXPECT_TRUE(oskShift);
    EXPECT_FALSE(oskDigits);
}

TEST_F(FocusReset, SecondFieldTakesFocusInEitherCallOrder) {
    for (bool firstIsOne : {true, false}) {
        // GoogleTest runs SetUp once per test, not per pass; without this call the second pass
        // would start with field 2 focused.
        SetUp();
        pressFrame(1, false, true, firstIsOne);
        ASSERT_EQ(focusedField, 1);
        oskShift = false;  // a letter was typed into field 1
        oskQueue = {'x'};
        pressFrame(2, false, true, firstIsOne);
        EXPECT_EQ(focusedField, 2) << firstIsOne;
        EXPECT_TRUE(oskShift) << "an empty field starts with a capital";
        EXPECT_TRUE(oskDigits) << "field 2 is an address field";
        EXPECT_TRUE(oskQueue.empty());
    }
}

TEST_F(FocusReset, ShiftStaysOffWhenNewFieldHasText) {
    pressFrame(1, true, false);
    // Turned off by hand, because the press on empty field 1 raised it. Field 2 has text, so its
    // press must not raise it again.
    oskShift = false;
    pressFrame(2, true, false);
    EXPECT_EQ(focusedField, 2);
    EXPECT_FALSE(oskShift);
}

TEST_F(FocusReset, PressOnFocusedFieldKeepsQueueAndShift) {
    pressFrame(1, true, true);
    // Field 1 is empty, so taking focus afresh would raise shift and drop the 'q'.
    oskShift = false;
    oskQueue = {'q'};
    pressFrame(1, true, true);
    EXPECT_EQ(focusedField, 1);
    EXPECT_FALSE(oskShift);
    EXPECT_EQ(oskQueue, std::vector<int>{'q'});
}

TEST_F(FocusReset, PressOutsideAllFieldsDropsFocus) {
    pressFrame(2, true, true);
    ASSERT_EQ(focusedField, 2);
    pressFrame(0, true, true);
    EXPECT_EQ(focusedField, -1);
}

TEST_F(FocusReset, PressInKeyboardStripKeepsFocus) {
    pressFrame(1, true, true);
    // The fourth argument puts the press in the keyboard strip; the same unhovered press outside
    // it would drop focus.
    updateFieldFocus(1, false, true, true, true, false);
    updateFieldFocus(2, false, true, true, true, true);
    EXPECT_EQ(focusedField, 1);
    // Even over another field: the keyboard owns the strip.
    updateFieldFocus(2, true, true, true, true, true);
    EXPECT_EQ(focusedField, 1);
}

TEST_F(FocusReset, NoPressNoChange) {
    pressFrame(1, true, true);
    updateFieldFocus(2, true, false, false, true, true);
    updateFieldFocus(1, false, false, false, true, false);
    EXPECT_EQ(focusedField, 1);
}

TEST(Toast, ReplacesMessageWithFullTime) {
    // Time is left over on purpose: adding instead of replacing would give 3.1, not 2.8.
    toastMsg = {"старое", 0.3f};
    toast("Бомбы подвешены");
    EXPECT_EQ(toastMsg.text, "Бомбы подвешены");
    EXPECT_FLOAT_EQ(toastMsg.time, 2.8f);
}
