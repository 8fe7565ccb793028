// The touch controls and the on-screen keyboard drawn in a real window over a plain grey picture
// and read back: a stick dragged far keeps its knob on the rim, a held button is ringed in gold,
// the tilt indicator without a sensor, the crash layout, and the keyboard's strip and the codes
// it handles in the frame they are typed.
#include <gtest/gtest.h>

#include <functional>

#include "app/main.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "support/gl_window.h"
#include "ui/osk.h"
#include "ui/toolkit.h"
#include "ui/touch.h"

namespace {

using testsupport::Pixels;

constexpr int SW = 800, SH = 600;
constexpr Color GREY{120, 120, 120, 255};

class TouchDraw : public testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::chooseVideoDriver();
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(SW, SH, "touch test");
        loadFonts();
    }
    static void TearDownTestSuite() { CloseWindow(); }

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        savedS = S;
        S.touch = 1;
        P = PlayerState{};
        P.type = 1;  // the propeller fighter: guns and bombs
        P.onGround = false;
        P.bombs = 4;
        stickL = Stick{};
        stickR = Stick{};
        stickL.home = {150, SH - 140};
        stickR.home = {SW - 170, SH - 140};
        touchOwner.clear();
        tiltHave = false;
    }
    void TearDown() override {
        S = savedS;
        P = PlayerState{};
        stickL = Stick{};
        stickR = Stick{};
        touchOwner.clear();
        tiltHave = false;
        focusedField = -1;
        oskQueue.clear();
        oskShift = true;
        oskDigits = false;
        oskLayout = OSK_RU;
    }

    static Pixels draw(const std::function<void()> &layer) {
        RenderTexture2D rt = LoadRenderTexture(SW, SH);
        BeginTextureMode(rt);
        ClearBackground(GREY);
        layer();
        EndTextureMode();
        Pixels px = testsupport::readTexture(rt.texture);
        UnloadRenderTexture(rt);
        return px;
    }

    Settings savedS;
};

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

bool near(Color c, Color want, int tol) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

int count(const Pixels &px, int x0, int y0, int x1, int y1, const std::function<bool(Color)> &pred) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += pred(px.texel(x, y));
    return n;
}

TEST_F(TouchDraw, StickDraggedFarDrawsItsKnobOnTheRim) {
    stickL.id = 0;
    stickL.center = {300, 380};
    stickL.current = {500, 380};
    touchOwner[0] = OWNER_STICK_L;
    const Pixels px = draw(drawTouch);
    const float knob = brightness(px.texel(300 + 78, 380));
    EXPECT_GT(knob, brightness(px.texel(300, 380)) + 40) << "the knob left the centre point";
    EXPECT_GT(knob, brightness(px.texel(300 + 78 + 36, 380)) + 20) << "and stopped on the rim";
    EXPECT_LT(brightness(px.texel(300, 380)), 100) << "the held disc is dark";
    EXPECT_TRUE(near(px.texel(500, 380), GREY, 1)) << "nothing at the touch itself";
    // Nothing is drawn at the free home point of the held stick.
    EXPECT_TRUE(near(px.texel(150, SH - 140), GREY, 1));
}

TEST_F(TouchDraw, HeldButtonIsRingedInGoldAndFreeOnesInBlue) {
    touchOwner[3] = fire;
    const Pixels px = draw(drawTouch);
    // Stick mode: "ОГОНЬ" at (W − 72, H − 292) radius 42, "БОМБА" at (W − 165, H − 272) radius 32.
    EXPECT_TRUE(near(px.texel(SW - 72 + 41, SH - 292), C_GOLD, 3));
    const Color fireFill = px.texel(SW - 72, SH - 292 + 28);
    EXPECT_GT(fireFill.r, fireFill.g + 80) << "held fire button filled red";
    const Color bombRing = px.texel(SW - 165 + 31, SH - 272);
    EXPECT_GT(bombRing.b, bombRing.r + 30) << "free button ringed in light blue";
    EXPECT_LT(brightness(px.texel(SW - 165 - 12, SH - 272 + 21)), 80) << "free button filled dark";
}

TEST_F(TouchDraw, TiltIndicatorSaysThereIsNoSensorOrShowsTheDot) {
    S.touch = 2;
    const Vector2 c = tiltIndicatorCentre(2, D().jet || D().drone, SW, SH);
    auto dim = [](Color p) { return near(p, C_DIM, 40) && p.r > 110; };
    auto gold = [](Color p) { return near(p, C_GOLD, 3); };
    const Pixels noSensor = draw(drawTouch);
    EXPECT_GT(count(noSensor, int(c.x) - 33, int(c.y) - 8, int(c.x) + 33, int(c.y) + 8, dim), 20);
    EXPECT_EQ(count(noSensor, int(c.x) - 6, int(c.y) - 6, int(c.x) + 6, int(c.y) + 6, gold), 0);
    EXPECT_LT(brightness(noSensor.texel(int(c.x), int(c.y) + 20)), 110) << "the indicator's dark disc";
    // No right stick in tilt mode.
    EXPECT_TRUE(near(noSensor.texel(SW - 170, SH - 140 + 50), GREY, 1));

    tiltHave = true;
    const Pixels withSensor = draw(drawTouch);
    EXPECT_GT(count(withSensor, int(c.x) - 6, int(c.y) - 6, int(c.x) + 6, int(c.y) + 6, gold), 80);
    EXPECT_EQ(count(withSensor, int(c.x) - 33, int(c.y) - 8, int(c.x) + 33, int(c.y) + 8, dim), 0);
}

TEST_F(TouchDraw, CrashLeavesOnlyTheTopRowAndTheRestartButton) {
    P.crashed = true;
    const Pixels px = draw(drawTouch);
    const Color restartFill = px.texel(SW / 2, SH - 178 + 35);
    EXPECT_GT(restartFill.r, restartFill.g + 40) << "the big red restart button";
    EXPECT_TRUE(near(px.texel(SW - 72, SH - 292 + 30), GREY, 1)) << "no fire button";
    EXPECT_TRUE(near(px.texel(SW - 165, SH - 272 + 20), GREY, 1)) << "no bomb button";
    const TouchBtn pause = touchButtons().front();
    ASSERT_EQ(pause.action, BTN_PAUSE);
    EXPECT_LT(brightness(px.texel((int)pause.pos.x, 42 + 18)), 100) << "the pause button stays";
}

TEST_F(TouchDraw, KeyboardOnlyWithTouchOnAndAFocusedField) {
    struct Case {
        int touch, focus;
        bool shown;
    };
    for (const Case &c : {Case{0, 1, false}, Case{1, -1, false}, Case{1, 1, true}, Case{2, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch << " focus " << c.focus);
        S.touch = c.touch;
        focusedField = c.focus;
        const Pixels px = draw(drawOsk);
        const Color corner = px.texel(4, SH - 4);
        if (c.shown) EXPECT_TRUE(near(corner, {12, 18, 28, 255}, 6)) << int(corner.r) << "," << int(corner.g);
        else EXPECT_TRUE(near(corner, GREY, 1));
        // The strip ends where oskArea says.
        EXPECT_TRUE(near(px.texel(4, int(oskStrip(SW, SH).y) - 3), GREY, 1));
    }
}

// Layout and shift codes typed this frame are applied and removed before the field sees the queue.
TEST_F(TouchDraw, KeyboardAppliesItsOwnCodesInTheSameFrame) {
    focusedField = 1;
    oskShift = false;
    oskQueue = {'a', OSK_TO_DIGITS, OSK_SHIFT, OSK_DELETE};
    draw(drawOsk);
    EXPECT_EQ(oskQueue, (std::vector<int>{'a', OSK_DELETE}));
    EXPECT_EQ(oskLayout, OSK_NUM);
    EXPECT_TRUE(oskShift);

    // An address field forces the digits rows without touching the remembered layout.
    oskLayout = OSK_EN;
    oskDigits = true;
    oskQueue.clear();
    draw(drawOsk);
    EXPECT_EQ(oskLayout, OSK_EN);
}

}  // namespace
