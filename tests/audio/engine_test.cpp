// The engine callback as a pure function over buffers: SY in, samples out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/engine.h"
#include "signal.h"

namespace {

// Tests the engine sound by calling audioCallback directly and measuring the samples it writes.
// Settings travel through the shared SY atomics: a test publishes an Engine, renders seconds of
// sound into a vector and hands that to the sig measurements. The voice keeps its own state
// between renders, so settleOn resets it and plays it in before the measured part. Tests that
// compare two runs repeat the same reset and settling, so that both start from the same voice
// state and differ just in the setting under test.
constexpr double RATE = AUDIO_RATE;

// The tests fill this positionally, so the field order matters: Engine{0.7f, 1, 200, kind, 1, 1,
// 1} is volume 0.7, full throttle, spd 200, the kind, then on, ab and warn set. A swapped pair of
// fields would still compile.
struct Engine {
    float vol = 0.7f, thr = 0, spd = 0;
    int kind = 0, on = 1, ab = 0, warn = 0;
};

// Overwrites all seven settings, so none is left from an earlier publish. It does not touch the
// voice: publishing between two renders changes a sound that is already running.
void publish(const Engine &e) {
    SY.vol.store(e.vol);
    SY.thr.store(e.thr);
    SY.spd.store(e.spd);
    SY.kind.store(e.kind);
    SY.on.store(e.on);
    SY.ab.store(e.ab);
    SY.warn.store(e.warn);
}

// Adding 0.5 before the truncating cast rounds to the nearest sample, so a product that lands at
// 95.9999 gives 96 and not 95.
std::size_t samples(double seconds) { return std::size_t(seconds * RATE + 0.5); }

// Runs the callback the way the audio thread does, in 2048-frame buffers.
std::vector<float> render(double seconds) {
    std::vector<float> out(samples(seconds));
    // The last buffer is cut to the samples that remain. For zero seconds the vector is empty and
    // the callback is not called at all, which settleOn(e, 0) uses to get an unplayed voice.
    for (std::size_t at = 0; at < out.size(); at += 2048)
        audioCallback(out.data() + at, unsigned(std::min<std::size_t>(2048, out.size() - at)));
    return out;
}

// A fresh voice that has played `e` for `settle` seconds.
void settleOn(const Engine &e, double settle) {
    // The reset comes first so that the rendered time starts from a fresh voice. The samples are
    // dropped; what counts is the state they leave behind, with glides finished if settle is long
    // enough.
    resetEngineVoice();
    publish(e);
    render(settle);
}

class EngineSound : public ::testing::Test {
protected:
    void SetUp() override {
        // Volume 0 and on 0 undo whatever the previous test left in SY, which outlives the
        // fixture.
        publish(Engine{0, 0, 0, 0, 0, 0, 0});
        resetEngineVoice();
    }
};

TEST_F(EngineSound, VolumeZeroIsExactlySilentForEveryVoice) {
    for (int kind : {0, 1, 2}) {
        Engine loud{0.7f, 1, 200, kind, 1, 1, 1};
        settleOn(loud, 0);
        // A control: without it the silence check below would also pass for a voice that makes no
        // sound at all.
        EXPECT_GT(sig::peak(render(0.5), 0, samples(0.5)), 0.01) << "kind " << kind << " makes no sound at all";

        Engine muted = loud;
        muted.vol = 0;
        // With no settling time the mute must hold from the first sample after the reset, so a
        // volume that glides down to zero would fail.
        settleOn(muted, 0);
        std::vector<float> out = render(1.0);
        for (std::size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], 0.0f) << "kind " << kind << " sample " << i;
    }
}

// Output while on stays 1 against the same voice switched off: their ratio is the fade.
TEST_F(EngineSound, SwitchingOffFadesOutOverATenthOfASecond) {
    for (int kind : {0, 1, 2}) {
        Engine e{0.7f, 0.5f, 40, kind, 1, 0, 0};
        settleOn(e, 1.0);
        // The reference run. The same second of settling is then replayed, so the division in
        // level cancels the waveform and leaves the fade alone.
        std::vector<float> running = render(0.3);
        settleOn(e, 1.0);
        e.on = 0;
        publish(e);
        std::vector<float> fading = render(0.3);

        auto level = [&](double t) {
            // Centres the 200-sample window on t, so t must lie at least 100 samples into the
            // recording. A fade that drops tenfold in 0.1 s would give about 0.63 at 0.02 s and
            // 0.1 at 0.1 s, within the bounds below.
            std::size_t from = samples(t) - 100;
            return sig::rms(fading, from, 200) / sig::rms(running, from, 200);
        };
        EXPECT_GT(level(0.02), 0.5) << "kind " << kind << ": cut instead of faded";
        EXPECT_LT(level(0.1), 0.12) << "kind " << kind;
        EXPECT_GT(level(0.1), 0.05) << "kind " << kind << ": faded far faster than a tenth of a second";
        EXPECT_LT(sig::peak(fading, samples(0.25), samples(0.05)), 1e-3) << "kind " << kind;
    }
}

TEST_F(EngineSound, PropellerRepeatsEveryTwoPeriodsOfItsPitch) {
    struct Case {
        float thr;
        double f0;  // Hz
    } cases[] = {{0, 59.25}, {0.5f, 91.125}, {1, 123}};
    for (const Case &c : cases) {
        settleOn(Engine{0.7f, c.thr, 0, 0, 1, 0, 0}, 2.0);
        std::vector<float> out = render(0.5);
        double repeat = 2 * RATE / c.f0;  // the square an octave below doubles the period
        // Gives 0 if no lag correlates above 0.9, which then fails the comparison with the
        // expected repeat.
        std::size_t lag = sig::repeatLag(out, 200, 3000, 0.9);
        EXPECT_NEAR(double(lag), repeat, 2.0) << "throttle " << c.thr;
        EXPECT_LT(sig::autocorr(out, std::size_t(repeat / 2 + 0.5)), 0.5)
            << "throttle " << c.thr << ": repeats after one period, the octave-below square is missing";
    }
}

TEST_F(EngineSound, JetWhineFollowsThrottle) {
    struct Case {
        float thr;
        double whine;  // Hz
    } cases[] = {{0, 900}, {0.5f, 2200}, {1, 3500}};
    for (const Case &c : cases) {
        settleOn(Engine{0.7f, c.thr, 0, 1, 1, 0, 0}, 2.0);
        std::vector<float> out = render(0.5);
        EXPECT_NEAR(sig::strongestFrequency(out, 500, 4500, 2, RATE), c.whine, 4.0) << "throttle " << c.thr;
    }
}

TEST_F(EngineSound, AfterburnerAddsALowRumbleThatGlidesIn) {
    auto rumble = [](const std::vector<float> &x) {
        double p = 0;
        // Sums 90 probes, at 20, 22 and so on up to 198 Hz.
        for (double f = 20; f < 200; f += 2) p += sig::power(x, f, RATE);
        return p;
    };
    Engine e{0.7f, 1, 0, 1, 1, 0, 0};
    settleOn(e, 2.0);
    std::vector<float> dry = render(1.5);
    settleOn(e, 2.0);
    e.ab = 1;
    publish(e);
    std::vector<float> lit = render(1.5);  // the same noise as `dry`, with the afterburner

    // Compares the last half second, after the glide. Both slices have the same length because
    // Goertzel power grows with the number of samples.
    std::size_t tail = samples(1.0);
    EXPECT_GT(rumble(sig::slice(lit, tail, lit.size() - tail)), 5 * rumble(sig::slice(dry, tail, dry.size() - tail)));
    std::size_t first = samples(0.01);
    EXPECT_LT(sig::rms(lit, 0, first), 1.2 * sig::rms(dry, 0, first)) << "the afterburner cut in without gliding";
}

TEST_F(EngineSound, DroneRotorsAreDetunedAndBeat) {
    const float thr = 0.5f;
    const double rotor = 230 * thr + 95;
    // At 210 Hz these factors put the lines at 207.27, 210, 212.73 and 215.67 Hz. Probes 1.3 Hz to
    // either side fall into the gaps, and four seconds of sound are long enough for the Hann
    // window to separate them.
    const double det[4] = {1.0, 1.013, 0.987, 1.027};
    settleOn(Engine{0.7f, thr, 0, 2, 1, 0, 0}, 1.0);
    std::vector<float> out = render(4.0);

    // Four separate spectral lines around the rotor frequency, each standing above the gaps.
    for (double d : det) {
        double line = sig::power(out, rotor * d, RATE);
        EXPECT_GT(line, 5 * sig::power(out, rotor * d + 1.3, RATE)) << "rotor x" << d;
        EXPECT_GT(line, 5 * sig::power(out, rotor * d - 1.3, RATE)) << "rotor x" << d;
    }
    // The beating: the loudness over 20 ms windows swells and sinks.
    double lo = 1e9, hi = 0;
    for (std::size_t at = 0; at + samples(0.02) <= out.size(); at += samples(0.02)) {
        double r = sig::rms(out, at, samples(0.02));
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_GT(hi / lo, 2.0);
}

TEST_F(EngineSound, StallBeepIsA950HzSquareTwoTenthsOnTwoTenthsOff) {
    Engine e{0.7f, 0, 0, 0, 1, 0, 0};
    settleOn(e, 1.0);
    std::vector<float> quiet = render(1.6);
    settleOn(e, 1.0);
    e.warn = 1;
    publish(e);
    std::vector<float> warned = render(1.6);

    std::vector<float> beep(quiet.size());
    // Both runs replay the same engine sound, so subtracting leaves the beep alone.
    for (std::size_t i = 0; i < beep.size(); i++) beep[i] = warned[i] - quiet[i];
    EXPECT_NEAR(sig::peak(beep, 0, beep.size()), 0.05 * 0.7, 0.002);

    // Runs of sounding and silent samples; the first and last may be cut by the recording.
    std::vector<std::pair<bool, std::size_t>> runs;  // (sounding, start)
    for (std::size_t i = 0; i < beep.size(); i++) {
        // The threshold sits between silence and the 0.035 peak. A square wave flips sign without
        // resting near zero, so its magnitude keeps a burst in one run.
        bool sounding = std::fabs(beep[i]) > 0.01f;
        if (runs.empty() || runs.back().first != sounding) runs.push_back({sounding, i});
    }
    // 1.6 s holds eight stretches of 0.2 s. Six runs leave at least four inner ones to check.
    ASSERT_GE(runs.size(), 6u);
    for (std::size_t k = 1; k + 1 < runs.size(); k++) {
        std::size_t length = runs[k + 1].second - runs[k].second;
        EXPECT_NEAR(double(length), 0.2 * RATE, 30) << "run " << k << (runs[k].first ? " sounding" : " silent");
        if (runs[k].first) {
            std::vector<float> burst = sig::slice(beep, runs[k].second, length);
            EXPECT_NEAR(sig::strongestFrequency(burst, 300, 3000, 5, RATE), 950, 5);
        }
    }
}

TEST_F(EngineSound, SwitchingKindChangesTheVoiceAtOnceWhileLoudnessGlides) {
    // Roughness: mean sample-to-sample step over the level. Jet roar is noise, the propeller smooth.
    auto roughness = [](const std::vector<float> &x, std::size_t from, std::size_t count) {
        double d = 0;
        for (std::size_t i = from + 1; i < from + count; i++) d += std::fabs(x[i] - x[i - 1]);
        return d / (count - 1) / sig::rms(x, from, count);
    };
    settleOn(Engine{0.7f, 1, 0, 0, 1, 0, 0}, 2.0);
    std::vector<float> prop = render(0.1);
    Engine e{0.7f, 1, 0, 1, 1, 0, 0};
    settleOn(e, 2.0);
    std::vector<float> jet = render(0.1);
    double propRough = roughness(prop, 0, prop.size()), jetRough = roughness(jet, 0, jet.size());
    // The later check means something only if this measure tells the two voices apart.
    ASSERT_GT(jetRough, 4 * propRough);

    e.kind = 0;
    e.thr = 0;
    // No reset here: the running jet voice has to turn into an idling propeller by itself.
    publish(e);
    std::vector<float> after = render(2.0);
    // Skips the first 2 ms, so the moment of the switch is not measured.
    std::size_t justAfter = samples(0.002), window = samples(0.03);
    EXPECT_LT(roughness(after, justAfter, window), 2 * propRough) << "the jet still sounds after the switch";
    double early = sig::rms(after, justAfter, window), late = sig::rms(after, samples(1.9), samples(0.1));
    EXPECT_GT(early, 1.8 * late) << "loudness jumped to the idle level instead of gliding";
    EXPECT_GT(sig::rms(after, samples(0.2), window), late * 1.05) << "still gliding after 0.2 s";
}

}  // namespace
