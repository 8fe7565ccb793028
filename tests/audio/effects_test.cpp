// The effect generators and the sampling that turns them into sounds; no audio device needed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/sound.h"
#include "signal.h"

namespace {

constexpr double RATE = AUDIO_RATE;

// Calls make() for each rendering, so every one gets a newly made generator and the noise effects
// can be averaged over many calls.
std::vector<float> effect(Sfx which) { return synthSamples(EFFECTS[which].seconds, EFFECTS[which].make()); }

// Adding 0.5 rounds to the nearest sample instead of cutting down: 0.07 s gives 3087 even if the
// product falls just below it.
std::size_t at(double seconds) { return std::size_t(seconds * RATE + 0.5); }

TEST(EffectSounds, HaveTheirLengthsAndStayWithinFullScale) {
    struct Case {
        Sfx which;
        std::size_t samples;
    } cases[] = {{SFX_MG, 3087},  {SFX_CANNON, 5292}, {SFX_EXPLOSION, 110250}, {SFX_SPLASH, 57330},
                 {SFX_POP, 8820}, {SFX_DING, 19845},  {SFX_HIT, 4410},         {SFX_LAND, 26460}};
    for (const Case &c : cases) {
        std::vector<float> s = effect(c.which);
        EXPECT_EQ(s.size(), c.samples) << "effect " << c.which;
        // The peak is bounded on both sides: above 1 the effect would leave full scale, and below
        // 0.1 it could hardly be heard.
        double peak = sig::peak(s, 0, s.size());
        EXPECT_LE(peak, 1.0) << "effect " << c.which;
        EXPECT_GT(peak, 0.1) << "effect " << c.which << " is nearly silent";
    }
}

TEST(EffectSounds, SamplingPassesTimeAndFreshUniformNoiseAndClamps) {
    // A generator that returns its own time argument exposes the clock: sample i must hold i /
    // 44100. The stride of 997 checks 45 points spread over the second.
    std::vector<float> t = synthSamples(1.0f, [](float time, float) { return time; });
    ASSERT_EQ(t.size(), 44100u);
    for (std::size_t i = 0; i < t.size(); i += 997) EXPECT_FLOAT_EQ(t[i], float(i) / 44100) << i;

    std::vector<float> r = synthSamples(2.0f, [](float, float noise) { return noise; });
    // lo and hi start at the opposite ends of the range, so the first sample replaces both.
    double mean = 0, var = 0, lo = 1, hi = -1, repeats = 0;
    for (std::size_t i = 0; i < r.size(); i++) {
        mean += r[i];
        var += double(r[i]) * r[i];
        lo = std::fmin(lo, r[i]);
        hi = std::fmax(hi, r[i]);
        // Equal neighbours are rare in fresh noise, while noise held over several samples would
        // give thousands among these 88200.
        if (i > 0 && r[i] == r[i - 1]) repeats++;
    }
    mean /= r.size();
    // Variance as the mean square less the squared mean; for a uniform range of width 2 it is 2 *
    // 2 / 12 = 1/3.
    var = var / r.size() - mean * mean;
    EXPECT_NEAR(mean, 0, 0.01);
    EXPECT_NEAR(var, 1.0 / 3, 0.01);  // uniform in [-1, 1]
    EXPECT_LT(lo, -0.999);
    EXPECT_GT(hi, 0.999);
    EXPECT_LT(repeats, 10) << "the noise is not drawn afresh for every sample";

    // Noise times 4 passes full scale wherever its size is over 0.25, which is three quarters of
    // the range, so about 75% of the samples must be clamped. Clamping gives exactly 1, which is
    // why the equality test below works.
    std::vector<float> loud = synthSamples(1.0f, [](float, float noise) { return 4 * noise; });
    std::size_t clipped = 0;
    for (float x : loud) {
        ASSERT_LE(std::fabs(x), 1.0f);
        if (std::fabs(x) == 1.0f) clipped++;
    }
    EXPECT_NEAR(double(clipped) / loud.size(), 0.75, 0.02);
}

// Noise-based effects: the level in two windows, averaged over many renderings of the effect.
TEST(EffectSounds, NoiseEffectsDecayAsTheirEnvelopes) {
    // Both windows have the same width, so an exponential decay inside them cancels out and the
    // ratio depends only on the time between them: for the machine gun e^(-60 * 0.03) = 0.165.
    // Short windows hold few samples and need more renders to settle: about 220 samples 200 times,
    // against 2205 samples 30 times for the explosion.
    struct Case {
        Sfx which;
        double t1, t2, window;  // s
        double ratio;           // level at t2 over level at t1
        int renders;
    } cases[] = {
        {SFX_MG, 0.005, 0.035, 0.005, std::exp(-60 * 0.03), 200},
        // Whole periods of the 70 Hz thump.
        {SFX_CANNON, 0.0, 3 / 70.0, 1 / 70.0, std::exp(-30 * 3 / 70.0), 200},
        // e^(-1.6 * 0.9) = 0.237, times about 0.6 as the cutoff falls from 1180 to 420 Hz.
        {SFX_EXPLOSION, 0.1, 1.0, 0.05, 0.141, 30},
        {SFX_SPLASH, 0.1, 0.8, 0.05, std::exp(-3 * 0.7), 40},
        {SFX_POP, 0.01, 0.09, 0.01, std::exp(-25 * 0.08), 200},
        // Whole periods of the 1800 Hz ring.
        {SFX_HIT, 0.005, 0.045, 0.01, std::exp(-45 * 0.04), 200},
    };
    for (const Case &c : cases) {
        std::size_t n = at(c.window);
        double e1 = 0, e2 = 0;
        for (int k = 0; k < c.renders; k++) {
            std::vector<float> s = effect(c.which);
            // Sums squared levels, not levels, so the root taken after the loop gives the ratio of
            // the true averages over all renderings.
            e1 += std::pow(sig::rms(s, at(c.t1), n), 2);
            e2 += std::pow(sig::rms(s, at(c.t2), n), 2);
        }
        EXPECT_NEAR(std::sqrt(e2 / e1), c.ratio, 0.1 * c.ratio) << "effect " << c.which;
    }
}

TEST(EffectSounds, CannonThumpAndHitRingSitAtTheirPitch) {
    struct Case {
        Sfx which;
        double hz, lo, hi;  // expected pitch and the band searched, Hz
    } cases[] = {{SFX_CANNON, 70, 30, 150}, {SFX_HIT, 1800, 500, 4000}};
    for (const Case &c : cases) {
        // One bin per Hz with both ends included: the cannon's band of 30 to 150 has 121 bins, and
        // its 70 Hz falls in bin 40.
        std::vector<double> power(std::size_t(c.hi - c.lo) + 1, 0);
        // Adding up the power of 20 renderings evens out the random noise, while the tone stays in
        // the same bin and stands out.
        for (int k = 0; k < 20; k++) {
            std::vector<double> p = sig::spectrum(effect(c.which), c.lo, c.hi, 1, RATE);
            for (std::size_t i = 0; i < power.size(); i++) power[i] += p[i];
        }
        std::size_t best = 0;
        for (std::size_t i = 1; i < power.size(); i++)
            if (power[i] > power[best]) best = i;
        // Turns the bin back into Hz. The 5% allowed is 3.5 Hz for the cannon and 90 Hz for the
        // hit.
        EXPECT_NEAR(c.lo + double(best), c.hz, 0.05 * c.hz) << "effect " << c.which;
    }
}

TEST(EffectSounds, DingAndLandingToneStepUpInPitchAndRestartTheirDecay) {
    struct Case {
        Sfx which;
        double low, high;   // Hz
        double step;        // s
        double amp, decay;  // peak level, 1/s
    } cases[] = {{SFX_DING, 880, 1320, 0.12, 0.35, 7}, {SFX_LAND, 660, 990, 0.15, 0.3, 5}};
    for (const Case &c : cases) {
        std::vector<float> s = effect(c.which);
        // The two windows meet exactly at the step, so each holds a single tone. For the ding the
        // step is sample 5292 and the span 3087, so the low tone is measured over samples 2205 to
        // 5291.
        std::size_t step = at(c.step), span = at(0.07);
        EXPECT_NEAR(sig::strongestFrequency(sig::slice(s, step - span, span), 300, 3000, 2, RATE), c.low, 6);
        EXPECT_NEAR(sig::strongestFrequency(sig::slice(s, step, span), 300, 3000, 2, RATE), c.high, 6);

        // Peaks over two periods, against the envelope where each window starts.
        std::size_t periods = at(2 / c.low);
        // The time at which the last window starts; its level is reckoned from the step, because
        // the decay starts over there.
        double end = double(s.size() - periods) / RATE;
        // The ding shows the restart: just before the step it has fallen to 0.35 * e^(-7 * 0.1177)
        // = 0.154, and just after it must be back at 0.35. A decay running on through the step
        // would fail the third probe.
        struct Probe {
            std::size_t from;
            double level;
            const char *where;
        } probes[] = {{0, c.amp, "start"},
                      {step - periods, c.amp * std::exp(-c.decay * (c.step - 2 / c.low)), "just before the step"},
                      {step, c.amp, "just after the step"},
                      {s.size() - periods, c.amp * std::exp(-c.decay * (end - c.step)), "end"}};
        for (const Probe &p : probes)
            EXPECT_NEAR(sig::peak(s, p.from, periods), p.level, 0.04 * p.level)
                << "effect " << c.which << " " << p.where;
    }
}

}  // namespace
