// Real X input through a private Xvfb and xdotool: what the player's keyboard and mouse send
// reaches the game's input state with raylib's frame edges.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "raylib.h"
#include "support/xvfb.h"

using namespace testsupport;

// The X11 id of the game's window, and a keysym bound to a spare key of its server
// (input_xwindow.cpp: X11 and raylib headers cannot meet).
unsigned long currentXWindow();
bool bindSpareKey(unsigned long keysym);

namespace {

constexpr const char *TITLE = "orl-input-test";

class XInput : public ::testing::Test {
protected:
    PrivateXvfb x;
    std::string wid;

    void SetUp() override {
        ASSERT_TRUE(x.start()) << "Xvfb could not be started";
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(200, 150, TITLE);
        ASSERT_TRUE(IsWindowReady());
        SetExitKey(0);
        const unsigned long window = currentXWindow();
        ASSERT_NE(window, 0ul);
        wid = std::to_string(window);
        x.xdotool("windowmap --sync " + wid);
        ASSERT_FALSE(wid.empty()) << "window not found by xdotool";
        x.xdotool("mousemove --window " + wid + " 100 75");
        x.xdotool("windowfocus --sync " + wid);
        pump(10);
    }
    void TearDown() override {
        SetExitKey(KEY_ESCAPE);
        CloseWindow();
    }
    static void frame() {
        BeginDrawing();
        ClearBackground(BLACK);
        EndDrawing();
        usleep(5000);
    }
    static void pump(int frames) {
        for (int i = 0; i < frames; i++) frame();
    }
    // Runs frames until check() holds (at most ten seconds); the number of frames it took, or -1.
    template <class F> static int until(F check) {
        const double end = GetTime() + 10.0;
        for (int i = 0; GetTime() < end; i++) {
            frame();
            if (check()) return i;
        }
        return -1;
    }
};

TEST_F(XInput, KeyPressIsSeenOneFrameAndHeldWhileDown) {
    x.xdotool("keydown a");
    ASSERT_GE(until([] { return IsKeyDown(KEY_A); }), 0) << "key never arrived";
    EXPECT_TRUE(IsKeyPressed(KEY_A)) << "the press frame is the first frame it is down";
    int pressedFrames = 0, downFrames = 0;
    for (int i = 0; i < 10; i++) {
        frame();
        pressedFrames += IsKeyPressed(KEY_A);
        downFrames += IsKeyDown(KEY_A);
    }
    EXPECT_EQ(pressedFrames, 0);
    EXPECT_EQ(downFrames, 10);
    x.xdotool("keyup a");
    ASSERT_GE(until([] { return IsKeyReleased(KEY_A); }), 0);
    EXPECT_FALSE(IsKeyDown(KEY_A));
    frame();
    EXPECT_FALSE(IsKeyReleased(KEY_A));
}

TEST_F(XInput, TypedTextArrivesAsCodePoints) {
    // A Russian layout's key: bound for good, not for the moment xdotool would bind it.
    constexpr unsigned long CYRILLIC_ZHE = 0x6d6;
    ASSERT_TRUE(bindSpareKey(CYRILLIC_ZHE));
    pump(5);
    x.xdotoolInBackground("type --delay 100 'ab\xD0\xB6'");  // "ab" and Cyrillic zhe
    std::vector<int> chars;
    until([&] {
        for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) chars.push_back(c);
        return chars.size() >= 3;
    });
    pump(10);
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) chars.push_back(c);
    EXPECT_EQ(chars, (std::vector<int>{'a', 'b', 0x436}));
}

TEST_F(XInput, ClickIsPressedThenReleasedAtThePointer) {
    x.xdotool("mousemove --window " + wid + " 60 40");
    ASSERT_GE(until([] { return GetMouseX() == 60 && GetMouseY() == 40; }), 0) << "pointer never arrived";
    x.xdotool("mousedown 1");
    ASSERT_GE(until([] { return IsMouseButtonDown(MOUSE_BUTTON_LEFT); }), 0);
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(GetTouchPointCount(), 1);
    EXPECT_EQ(GetTouchPosition(0).x, 60);
    EXPECT_EQ(GetTouchPosition(0).y, 40);
    frame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(GetTouchPointCount(), 1) << "a touch lasts while the button is held";
    x.xdotool("mouseup 1");
    ASSERT_GE(until([] { return IsMouseButtonReleased(MOUSE_BUTTON_LEFT); }), 0);
    EXPECT_EQ(GetMouseX(), 60);
    EXPECT_EQ(GetMouseY(), 40);
    EXPECT_EQ(GetTouchPointCount(), 0);
}

TEST_F(XInput, SetMousePositionMovesThePointer) {
    SetMousePosition(150, 20);
    EXPECT_EQ(GetMouseX(), 150);
    pump(5);
    EXPECT_EQ(GetMouseX(), 150);
    EXPECT_EQ(GetMouseY(), 20);
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 0) << "a warp is no movement of the player's";
    // The X pointer itself moved: a real nudge from there arrives 5 pixels further right.
    x.xdotool("mousemove_relative -- 5 0");
    ASSERT_GE(until([] { return GetMouseX() != 150; }), 0);
    EXPECT_EQ(GetMouseX(), 155);
    EXPECT_EQ(GetMouseY(), 20);
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 5);
}

}  // namespace
