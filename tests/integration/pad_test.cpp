// The real game driven by a virtual controller: the take-off of "sp" on stick and trigger alone,
// read from its log, and the main menu's name field opened with the D-pad and A, read from a
// screenshot of the on-screen keyboard the pad brings up with touch controls off.
#include "integration/harness.h"
#include "support/png.h"
#include "ui/osk.h"

namespace {

TEST(Pad, VirtualControllerFliesTheTakeOff) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runUntil(dir, {"--test", "pad", "--time", "600", "--size", "480x300"}, "test_pad.log", 9), 0);
    const std::string text = it::readFile(dir + "/test_pad.log");
    ASSERT_EQ(text.substr(0, text.find('\n')), "gamepad: Orlindar Virtual Pad");
    std::vector<it::Status> log = it::readLog(dir + "/test_pad.log");
    log.erase(log.begin());
    ASSERT_GE(log.size(), 3u);

    float liftOff = -1, topAlt = 0, topKmh = 0;
    for (const it::Status &s : log) {
        EXPECT_EQ(s.at("crashed"), "0") << "t=" << s.at("t");
        EXPECT_EQ(s.at("screen"), "3");
        const float t = it::num(s, "t");
        if (liftOff < 0 && s.at("gnd") == "0") liftOff = t;
        topAlt = std::max(topAlt, it::num(s, "alt"));
        topKmh = std::max(topKmh, it::num(s, "kmh"));
    }
    EXPECT_GT(topKmh, 95) << "the right trigger opens the throttle";
    // The stick is pulled from t=4; the trainer stays on the runway until then.
    EXPECT_GT(liftOff, 4);
    EXPECT_LT(liftOff, 7);
    EXPECT_GT(topAlt, 40);
}

TEST(Pad, DpadAndAOpenTheNameFieldsKeyboard) {
    constexpr int W = 1280, H = 760;
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(
        it::runGame(dir, {"--test", "padmenu", "--touch", "0", "--time", "5", "--shot", "s.png", "--size", "1280x760"}),
        0);
    const std::string text = it::readFile(dir + "/test_padmenu.log");
    EXPECT_EQ(text.substr(0, text.find('\n')), "gamepad: Orlindar Virtual Pad");
    testsupport::PngImage img;
    ASSERT_TRUE(testsupport::readPng(dir + "/s.png", img));
    ASSERT_EQ(img.width, W);
    const Rectangle strip = oskStrip(W, H);
    const Color at = img.at(6, int(strip.y) + 5), stripColour{8, 14, 24, 255};
    EXPECT_LE(std::abs(at.r - stripColour.r) + std::abs(at.g - stripColour.g) + std::abs(at.b - stripColour.b), 24)
        << "the keyboard's strip: " << (int)at.r << "," << (int)at.g << "," << (int)at.b;
    // The pad's cursor: a light-blue ring just outside the first key.
    const Rectangle first = oskKeys(W, H, OSK_RU, false, false)[0].rect;
    const Color ring = img.at(int(first.x) - 3, int(first.y + first.height / 2));
    EXPECT_GT(ring.b, 200);
    EXPECT_GT(ring.b - ring.r, 80);
}

}  // namespace
