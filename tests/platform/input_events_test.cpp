// Input state from SDL events, with events pushed straight into SDL's queue (no X input): key
// codes, one-frame edges, queues, text decoding, mouse buttons, wheel and delta, exit keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Drives the input layer by placing hand-built SDL events in SDL's queue and then reading raylib's
// input functions. The helpers only queue events; nothing is visible to the getters until frame()
// runs a begin/end drawing pair, which takes the queued events in and starts a new set of
// per-frame edges. A test therefore pushes events, calls frame(), then checks, and several pushes
// before one frame() count as happening together. Held keys, held buttons and the pointer position
// carry over between frames, so later steps in a test build on earlier ones.
class InputEvents : public GlWindowTest {
protected:
    // The window has to exist before frame() can run, so the base set-up comes first. The exit key
    // is turned off so that tests pressing Escape don't also ask the window to close.
    void SetUp() override {
        GlWindowTest::SetUp();
        SetExitKey(0);
        frame();  // drain the window's own start-up events
    }
    // Puts Escape back as the exit key while the window is still open, undoing the change made in
    // SetUp.
    void TearDown() override {
        SetExitKey(KEY_ESCAPE);
        GlWindowTest::TearDown();
    }
    static void frame() {
        BeginDrawing();
        EndDrawing();
    }
    static void key(SDL_Scancode sc, bool down, bool repeat = false) {
        // Zeroing leaves keysym.sym at 0, so the key can be recognised by its scancode alone. SDL
        // copies the event when it is pushed, which is why a local variable is enough.
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
    }
    static void text(const char *utf8) {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        // The event holds a fixed-size array: longer text is cut to fit and still ends in a null,
        // so one call must stay short.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    static void button(Uint8 b, bool down, int x, int y) {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        // A button event carries its own pointer position, so a test can place the pointer by a
        // click without calling motion() first.
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void motion(int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void wheel(float x, float y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        // The whole-number fields lose fractions: 0.5 becomes 0 here and survives only in preciseX
        // and preciseY.
        e.wheel.x = (int)x;
        e.wheel.y = (int)y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }
};

TEST_F(InputEvents, ScancodesMapToRaylibKeys) {
    struct Case {
        SDL_Scancode sc;
        int key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, KEY_A},
        {SDL_SCANCODE_Z, KEY_Z},
        {SDL_SCANCODE_W, KEY_W},
        {SDL_SCANCODE_0, KEY_ZERO},
        {SDL_SCANCODE_1, KEY_ONE},
        {SDL_SCANCODE_9, KEY_NINE},
        {SDL_SCANCODE_SPACE, KEY_SPACE},
        {SDL_SCANCODE_RETURN, KEY_ENTER},
        {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
        {SDL_SCANCODE_TAB, KEY_TAB},
        {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
        {SDL_SCANCODE_F1, KEY_F1},
        {SDL_SCANCODE_F12, KEY_F12},
        {SDL_SCANCODE_UP, KEY_UP},
        {SDL_SCANCODE_LEFT, KEY_LEFT},
        {SDL_SCANCODE_LSHIFT, KEY_LEFT_SHIFT},
        {SDL_SCANCODE_RSHIFT, KEY_RIGHT_SHIFT},
        {SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL},
        {SDL_SCANCODE_RALT, KEY_RIGHT_ALT},
        {SDL_SCANCODE_GRAVE, KEY_GRAVE},
        {SDL_SCANCODE_MINUS, KEY_MINUS},
        {SDL_SCANCODE_EQUALS, KEY_EQUAL},
        {SDL_SCANCODE_KP_0, KEY_KP_0},
        {SDL_SCANCODE_KP_9, KEY_KP_9},
        {SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER},
        {SDL_SCANCODE_KP_PLUS, KEY_KP_ADD},
        {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
        {SDL_SCANCODE_DELETE, KEY_DELETE},
    };
    // Each key is released before the next is pressed, so every case starts with a fresh press
    // edge and finds just its own key in the queue.
    for (const Case &c : cases) {
        key(c.sc, true);
        frame();
        EXPECT_TRUE(IsKeyDown(c.key)) << SDL_GetScancodeName(c.sc);
        EXPECT_TRUE(IsKeyPressed(c.key)) << SDL_GetScancodeName(c.sc);
        EXPECT_EQ(GetKeyPressed(), c.key) << SDL_GetScancodeName(c.sc);
        key(c.sc, false);
        frame();
        EXPECT_TRUE(IsKeyReleased(c.key)) << SDL_GetScancodeName(c.sc);
        EXPECT_TRUE(IsKeyUp(c.key)) << SDL_GetScancodeName(c.sc);
    }
}

TEST_F(InputEvents, PressedAndReleasedLastOneFrame) {
    struct Frame {
        bool pressed, down, released, repeat;
    };
    std::vector<Frame> seen;
    // Samples the four flags in the member order of Frame; it has to run once after each frame(),
    // since the next one replaces the edges.
    auto record = [&] {
        seen.push_back({IsKeyPressed(KEY_D), IsKeyDown(KEY_D), IsKeyReleased(KEY_D), IsKeyPressedRepeat(KEY_D)});
    };
    key(SDL_SCANCODE_D, true);
    frame();
    record();
    // No event is pushed for this frame: the press edge must go while the key stays down.
    frame();
    record();
    key(SDL_SCANCODE_D, true, true);
    frame();
    record();
    key(SDL_SCANCODE_D, false);
    frame();
    record();
    frame();
    record();
    const Frame expected[] = {{true, true, false, false},
                              {false, true, false, false},
                              {false, true, false, true},
                              {false, false, true, false},
                              {false, false, false, false}};
    // Stops the test here on a wrong count, because the loop below indexes seen up to 4.
    ASSERT_EQ(seen.size(), 5u);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(seen[i].pressed, expected[i].pressed) << "frame " << i;
        EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i;
        EXPECT_EQ(seen[i].released, expected[i].released) << "frame " << i;
        EXPECT_EQ(seen[i].repeat, expected[i].repeat) << "frame " << i;
    }
}

TEST_F(InputEvents, TapInsideOneFrameIsStillSeen) {
    // The key is up again by the end of the frame, so comparing the held state between frames
    // would miss the tap; both edges have to come from the events themselves.
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_TRUE(IsKeyPressed(KEY_SPACE));
    EXPECT_TRUE(IsKeyReleased(KEY_SPACE));
    EXPECT_FALSE(IsKeyDown(KEY_SPACE));
}

TEST_F(InputEvents, KeyQueueKeepsOrderAndEmptiesEachFrame) {
    // B goes in before A, so a queue sorted by key code would fail the order check.
    key(SDL_SCANCODE_B, true);
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, true, true);  // a repeat is not a new press
    frame();
    EXPECT_EQ(GetKeyPressed(), KEY_B);
    EXPECT_EQ(GetKeyPressed(), KEY_A);
    EXPECT_EQ(GetKeyPressed(), 0);
    key(SDL_SCANCODE_C, true);
    // The first frame takes C in and the second discards it unread.
    frame();
    frame();
    EXPECT_EQ(GetKeyPressed(), 0) << "a press belongs to the frame it came in";
    // Codes outside the key range must answer false rather than index the key state.
    EXPECT_FALSE(IsKeyPressed(-1));
    EXPECT_FALSE(IsKeyDown(100000));
}

TEST_F(InputEvents, TextIsDecodedIntoCodePoints) {
    text("a\xD0\x96");                     // a, Cyrillic Zhe
    text("\xE2\x82\xAC\xF0\x9F\x98\x80");  // euro sign, emoji
    frame();
    // Both text events land in one frame and queue up in order. For example, the bytes D0 96 give
    // 0x10 << 6 | 0x16 = 0x416.
    const int expected[] = {'a', 0x416, 0x20AC, 0x1F600};
    for (int cp : expected) EXPECT_EQ(GetCharPressed(), cp);
    EXPECT_EQ(GetCharPressed(), 0);
    text("\xD0");  // a lone lead byte is dropped
    frame();
    EXPECT_EQ(GetCharPressed(), 0);
}

TEST_F(InputEvents, MouseButtonsPositionAndTouch) {
    button(SDL_BUTTON_LEFT, true, 30, 40);
    frame();
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(GetMouseX(), 30);
    EXPECT_EQ(GetMouseY(), 40);
    EXPECT_EQ(GetTouchPointCount(), 1);
    EXPECT_EQ(GetTouchPosition(0).x, 30);
    EXPECT_EQ(GetTouchPosition(0).y, 40);
    EXPECT_EQ(GetTouchPointId(0), 0);
    frame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(GetTouchPointCount(), 1);
    // Left goes up and right goes down in the same frame, so the touch must end even though a
    // button is still held.
    button(SDL_BUTTON_LEFT, false, 32, 41);
    button(SDL_BUTTON_RIGHT, true, 32, 41);
    frame();
    EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonUp(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(GetTouchPointCount(), 0) << "only the left button stands for a touch";
    struct Case {
        Uint8 sdl;
        int button;
    };
    // SDL and raylib number the buttons differently, so each pair checks a translation rather than
    // a plain offset.
    const Case cases[] = {{SDL_BUTTON_MIDDLE, MOUSE_BUTTON_MIDDLE},
                          {SDL_BUTTON_X1, MOUSE_BUTTON_SIDE},
                          {SDL_BUTTON_X2, MOUSE_BUTTON_EXTRA}};
    for (const Case &c : cases) {
        button(c.sdl, true, 0, 0);
        frame();
        EXPECT_TRUE(IsMouseButtonPressed(c.button)) << c.button;
    }
}

TEST_F(InputEvents, WheelAndDeltaArePerFrame) {
    // Sets the starting position in a frame of its own, so the delta below is measured from (10,
    // 10).
    motion(10, 10);
    frame();
    motion(12, 9);
    motion(15, 7);
    wheel(0, 2);
    wheel(0.5f, -0.5f);
    frame();
    // The two motions add up to one delta: 15 - 10 = 5 and 7 - 10 = -3. The wheel events add up
    // too, to y = 2 - 0.5 = 1.5 and x = 0.5, and the single-value getter reports y as the larger.
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 5);
    EXPECT_FLOAT_EQ(GetMouseDelta().y, -3);
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), 1.5f);
    EXPECT_FLOAT_EQ(GetMouseWheelMoveV().x, 0.5f);
    // A frame without events brings delta and wheel back to zero.
    frame();
    EXPECT_FLOAT_EQ(GetMouseDelta().x, 0);
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), 0);
    wheel(-3, 1);  // the larger axis wins
    frame();
    // Size is compared without the sign, 3 against 1, but the sign is kept in the result.
    EXPECT_FLOAT_EQ(GetMouseWheelMove(), -3);
}

TEST_F(InputEvents, ExitKeyClosesAndCanBeChangedOrDisabled) {
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_FALSE(WindowShouldClose()) << "exit key disabled with SetExitKey(0)";
    SetExitKey(KEY_Q);
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_FALSE(WindowShouldClose());
    key(SDL_SCANCODE_Q, true);
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(InputEvents, DefaultExitKeyIsEscape) {
    // SetUp turned the exit key off, so Escape must be set again before the press is taken in.
    SetExitKey(KEY_ESCAPE);
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(InputEvents, QuitEventClosesTheWindow) {
    EXPECT_FALSE(WindowShouldClose());
    // The exit key is still off here, so the close request can come only from the quit event.
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(WindowShouldClose());
}

}  // namespace
