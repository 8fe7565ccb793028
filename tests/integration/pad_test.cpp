// The take-off of "sp" flown through a virtual controller: the log names the pad first, then the
// status lines show the trainer rolling, lifting off and climbing on stick and trigger alone.
#include "integration/harness.h"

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

}  // namespace
