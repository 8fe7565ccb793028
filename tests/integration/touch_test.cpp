// The touch controls and the on-screen keyboard in the real game: a take-off screenshot in stick
// mode read for the sticks with their knobs and the round buttons (against the same run without
// touch controls), and the "osk" run read for the keyboard strip, its keys and the unshifted shift key.
#include <algorithm>
#include <cmath>

#include "integration/harness.h"
#include "integration/xgame.h"
#include "support/png.h"
#include "ui/menu.h"
#include "ui/osk.h"

namespace {

using testsupport::PngImage;

constexpr int WIN_W = 1280, WIN_H = 760;
constexpr float PI_F = 3.14159265f;

PngImage shot(const std::string &scenario, const std::string &touch, const std::string &time) {
    const std::string dir = it::scratchDir() + "_" + scenario + touch;
    std::filesystem::create_directories(dir);
    it::writeLowQualitySettings(dir);
    PngImage img;
    EXPECT_EQ(it::runGame(
                  dir, {"--test", scenario, "--touch", touch, "--time", time, "--shot", "s.png", "--size", "1280x760"}),
              0);
    EXPECT_TRUE(testsupport::readPng(dir + "/s.png", img)) << dir;
    return img;
}

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
float blueness(Color c) { return float(c.b) - float(c.r); }

Color atPolar(const PngImage &img, Vector2 c, float r, float angle) {
    const int x = std::clamp(int(std::lround(c.x + r * std::cos(angle))), 0, img.width - 1);
    const int y = std::clamp(int(std::lround(c.y + r * std::sin(angle))), 0, img.height - 1);
    return img.at(x, y);
}

// Share of 72 directions around c in which `edge` holds between the pixels at r0 and r1.
float edgeShare(const PngImage &img, Vector2 c, float r0, float r1, bool (*edge)(Color in, Color out)) {
    int n = 0;
    for (int a = 0; a < 72; a++) {
        const float angle = a * 2 * PI_F / 72;
        n += edge(atPolar(img, c, r0, angle), atPolar(img, c, r1, angle));
    }
    return n / 72.0f;
}

// A stick's light-blue rim: bluer than the dark disc inside it and the scene outside it.
float rimShare(const PngImage &img, Vector2 c) {
    int n = 0;
    for (int a = 0; a < 72; a++) {
        const float angle = a * 2 * PI_F / 72;
        const float rim = blueness(atPolar(img, c, 77, angle));
        n += rim > blueness(atPolar(img, c, 70, angle)) + 10 && rim > blueness(atPolar(img, c, 85, angle)) + 10;
    }
    return n / 72.0f;
}

// The knob, light blue-white over the dark disc: drawn on top of the disc's fill, so over the
// white runway marks it is only a little lighter, but always bluer.
bool knobInside(Color in, Color out) {
    return brightness(in) > brightness(out) + 5 && blueness(in) > blueness(out) + 6;
}
bool darkerInside(Color in, Color out) { return brightness(in) + 20 < brightness(out); }

// Stick mode on the runway in the trainer: both sticks at home with their knobs, the top row,
// the brake button (its label reaches 22 px out: its fill is read beyond the letters).
std::vector<float> touchShares(const PngImage &img) {
    const Vector2 left{150, WIN_H - 140}, right{WIN_W - 170, WIN_H - 140};
    return {rimShare(img, left),
            rimShare(img, right),
            edgeShare(img, left, 24, 36, knobInside),
            edgeShare(img, right, 24, 36, knobInside),
            edgeShare(img, {WIN_W / 2 + 195, 42}, 20, 33, darkerInside),
            edgeShare(img, {WIN_W / 2 + 259, 42}, 20, 33, darkerInside),
            edgeShare(img, {WIN_W - 330, WIN_H - 232}, 24, 34, darkerInside)};
}

TEST(TouchControls, SticksKnobsAndButtonsOnlyWithTouchOn) {
    const PngImage on = shot("sp", "1", "3"), off = shot("sp", "0", "3");
    ASSERT_EQ(on.width, WIN_W);
    ASSERT_EQ(on.height, WIN_H);
    ASSERT_EQ(off.width, WIN_W);
    const std::vector<float> a = touchShares(on), b = touchShares(off);
    const char *WHAT[] = {"left rim", "right rim", "left knob", "right knob", "pause", "camera", "brake"};
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_GT(a[i], 0.7f) << WHAT[i] << " with touch controls";
        EXPECT_LT(b[i], 0.3f) << WHAT[i] << " without them";
    }
}

bool near(Color c, Color want, int tol) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

// Share of pixels of r (inset by 4 px) within tol of want.
float share(const PngImage &img, Rectangle r, Color want, int tol) {
    int hit = 0, n = 0;
    for (int y = int(r.y) + 4; y < int(r.y + r.height) - 4; y++)
        for (int x = int(r.x) + 4; x < int(r.x + r.width) - 4; x++) {
            hit += near(img.at(x, y), want, tol);
            n++;
        }
    return n ? float(hit) / n : 0;
}

TEST(OnScreenKeyboard, OskRunShowsTheStripWithUnshiftedRussianKeys) {
    const PngImage img = shot("osk", "1", "2");
    ASSERT_EQ(img.width, WIN_W);
    ASSERT_EQ(img.height, WIN_H);
    const Rectangle strip = oskStrip(WIN_W, WIN_H);
    const Color stripColour{8, 14, 24, 255};
    // The 5-px gaps between keys show the strip itself.
    EXPECT_TRUE(near(img.at(6, int(strip.y) + 5), stripColour, 12));
    EXPECT_TRUE(near(img.at(WIN_W - 6, WIN_H - 4), stripColour, 12));
    // The light-blue line along the top edge, half transparent over the strip.
    const Color line = img.at(WIN_W / 2, int(strip.y));
    EXPECT_GT(line.b, 100);
    EXPECT_GT(line.b - line.r, 50);

    const std::vector<OskKey> keys = oskKeys(WIN_W, WIN_H, OSK_RU, false, false);
    const Color plainKey{8 + (255 - 8) * 26 / 255, 14 + (255 - 14) * 26 / 255, 24 + (255 - 24) * 26 / 255, 255};
    const Color goldKey{8 + (255 - 8) * 60 / 255, 14 + (213 - 14) * 60 / 255, 24 + (74 - 24) * 60 / 255, 255};
    for (const OskKey &k : keys) {
        SCOPED_TRACE(k.label);
        // A key face is its fill where the label is not: most of the rectangle.
        const Color face = k.code == OSK_DONE ? goldKey : plainKey;
        EXPECT_GT(share(img, k.rect, face, 10), 0.5f);
        // Its label puts white pixels in the middle.
        const Rectangle mid = {k.rect.x + k.rect.width / 2 - 14, k.rect.y + k.rect.height / 2 - 12, 28, 24};
        EXPECT_GT(share(img, mid, {255, 255, 255, 255}, 60), 0.02f);
    }
}

// The menu with touch controls on, in a private X server: real clicks on the name field and on
// the keyboard's keys (xdotool), read back from the window once the taps have been drawn.
class KeyboardClicks : public it::XGame {
protected:
    void SetUp() override {
        it::XGame::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        launch({"--touch", "1"});
    }

    static Vector2 centre(Rectangle r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    static Vector2 keyWithCode(int code) {
        for (const OskKey &k : oskKeys(WIN_W, WIN_H, OSK_RU, false, true))
            if (k.code == code) return centre(k.rect);
        return {-1, -1};
    }

    // Taps the name field, then `key`, reads the window once both have been drawn and ends the
    // run; the menu must still be up.
    void tapNameFieldThen(Vector2 key, PngImage &img) {
        tap(centre(menuLayout(WIN_H).nameField));
        tap(key);
        lookAndQuit(img);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(log().back().at("screen"), "0") << "a key also pressed the menu button under it";
    }
};

bool stripAt(const PngImage &img, int x, int y) { return near(img.at(x, y), {8, 14, 24, 255}, 12); }

// "123" leads from the Russian letters to the digits: the 10-key row starts further right, so
// the place of the first Russian key shows the bare strip.
TEST_F(KeyboardClicks, FocusingTheNameFieldOpensTheKeyboardAnd123SwitchesToDigits) {
    ASSERT_FALSE(HasFatalFailure());
    PngImage img;
    tapNameFieldThen(keyWithCode(OSK_TO_DIGITS), img);
    ASSERT_FALSE(HasFatalFailure());
    const Rectangle strip = oskStrip(WIN_W, WIN_H);
    EXPECT_TRUE(stripAt(img, 6, int(strip.y) + 5)) << "the keyboard is open";
    const std::vector<OskKey> ru = oskKeys(WIN_W, WIN_H, OSK_RU, false, false);
    const std::vector<OskKey> num = oskKeys(WIN_W, WIN_H, OSK_NUM, false, false);
    const Vector2 firstRu = centre(ru[0].rect), firstDigit = {num[0].rect.x + 6, num[0].rect.y + 6};
    EXPECT_TRUE(stripAt(img, int(firstRu.x), int(firstRu.y))) << "no Russian key left in the top row";
    EXPECT_FALSE(stripAt(img, int(firstDigit.x), int(firstDigit.y))) << "the digit 1 has its key";
}

// "Готово" gives the focus up: the keyboard closes and the menu stays.
TEST_F(KeyboardClicks, DoneClosesTheKeyboard) {
    ASSERT_FALSE(HasFatalFailure());
    PngImage img;
    tapNameFieldThen(keyWithCode(OSK_DONE), img);
    ASSERT_FALSE(HasFatalFailure());
    const Rectangle strip = oskStrip(WIN_W, WIN_H);
    const Vector2 done = keyWithCode(OSK_DONE);
    const Color c = img.at(int(done.x) - 40, int(done.y));
    EXPECT_FALSE(c.r > c.b + 20 && c.g > c.b + 20) << "no gold key left";
    EXPECT_FALSE(stripAt(img, 6, int(strip.y) + 5) && stripAt(img, WIN_W - 6, WIN_H - 4)) << "no strip";
}

// The keyboard covers the menu's lower buttons; a key typed over "Одиночный полёт" types and
// must not start a flight as well.
TEST_F(KeyboardClicks, AKeyOverAMenuButtonOnlyTypes) {
    ASSERT_FALSE(HasFatalFailure());
    const Vector2 key = keyWithCode(0x423);  // "У", over the solo-flight button
    ASSERT_GE(key.x, 0);
    PngImage img;
    tapNameFieldThen(key, img);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(stripAt(img, 6, int(oskStrip(WIN_W, WIN_H).y) + 5)) << "the keyboard stays open";
}

}  // namespace
