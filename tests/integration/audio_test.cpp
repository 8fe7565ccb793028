// The mixed sound of a real run, recorded by SDL's disk audio driver (mono 32-bit float at
// 44.1 kHz): silence on the menu, an engine that grows louder as the throttle opens.
#include <cmath>

#include "integration/harness.h"

namespace {

std::vector<float> readSamples(const std::string &path) {
    std::string raw = it::readFile(path);
    std::vector<float> s(raw.size() / sizeof(float));
    memcpy(s.data(), raw.data(), s.size() * sizeof(float));
    return s;
}

float rms(const std::vector<float> &s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; i++) sum += double(s[i]) * s[i];
    return to > from ? float(std::sqrt(sum / double(to - from))) : 0;
}

std::string diskAudio(const std::string &dir) {
    return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + it::shellQuote(dir + "/audio.raw");
}

TEST(Audio, TheMenuIsSilent) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "none", "--time", "2", "--size", "900x600"}, 120, diskAudio(dir)), 0);
    std::vector<float> s = readSamples(dir + "/audio.raw");
    ASSERT_GT(s.size(), 44100u) << "about two seconds were recorded";
    for (size_t i = 0; i < s.size(); i++) ASSERT_EQ(s[i], 0.0f) << "sample " << i;
}

TEST(Audio, EngineRisesWithTheThrottleDuringTheTakeOff) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runUntil(dir, {"--test", "sp", "--time", "600", "--size", "480x300"}, "test_sp.log", 4, 300,
                           diskAudio(dir)),
              0);
    std::vector<float> s = readSamples(dir + "/audio.raw");
    ASSERT_GT(s.size(), size_t(3 * 44100));
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f);
    // The device opens while the world is still being built: the recording starts with the
    // loading's exact silence, and the flight with its first sound.
    const size_t second = 44100;
    size_t start = 0;
    while (start < s.size() && s[start] == 0.0f) start++;
    ASSERT_LT(start + second, s.size()) << "no engine sound, or none before the last second";
    // The autopilot opens the throttle from the first frame: the engine starts near idle and
    // is much louder by the end of the run, once the throttle is up (after 4 s on the game clock).
    float early = rms(s, start + second / 4, start + second / 2);
    float late = rms(s, s.size() - second, s.size() - second / 4);
    EXPECT_GT(early, 0.005f) << "the engine sounds from the start of the flight";
    EXPECT_GT(late, 1.5f * early) << "early " << early << " late " << late;
}

}  // namespace
