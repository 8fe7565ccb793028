#include "audio/engine.h"

#include <algorithm>
#include <cmath>

SoundParams SY;

namespace {

constexpr float TWO_PI = 6.28318530718f;
constexpr float DT = 1.0f / AUDIO_RATE;
constexpr float DET[4] = {1.0f, 1.013f, 0.987f, 1.027f};  // rotor detuning
constexpr float ROTOR_PHASE0[4] = {0.0f, 0.3f, 0.6f, 0.8f};
constexpr uint32_t BEEP_CYCLE = AUDIO_RATE * 2 / 5;  // 0.4 s: beep 0.2 s, pause 0.2 s

// The callback's private state. File-level rather than function-local so resetEngineVoice can
// restore it for tests; only the audio thread touches it while the stream plays.
struct EngineVoice {
    float sVol = 0, sThr = 0, sSpd = 0, sAB = 0, sOn = 0;  // smoothed parameters
    float ph = 0, ph2 = 0;                                 // propeller saw and square phases, cycles
    float wph = 0;                                         // jet whine phase
    float bph = 0;                                         // stall beep phase
    float dph[4] = {ROTOR_PHASE0[0], ROTOR_PHASE0[1], ROTOR_PHASE0[2], ROTOR_PHASE0[3]};
    float lpP = 0, lpJ = 0, lpAB = 0, lpD = 0, lpW1 = 0, lpW2 = 0;  // one-pole filter states
    uint32_t rng = 12345;                                           // noise generator
    uint32_t clock = 0;  // samples into the current beep cycle, the beep's program clock
};

EngineVoice V;

float lowpassCoef(float cutoffHz) { return 1.0f - std::exp(-TWO_PI * cutoffHz * DT); }

// Fixed filter coefficients, computed once before any stream can start.
const float AB_COEF = lowpassCoef(220);  // afterburner rumble
const float WIND_HI_COEF = lowpassCoef(1000);
const float WIND_LO_COEF = lowpassCoef(300);

// Published values as one buffer sees them.
struct Published {
    float vol, thr, spd, ab, on;
    int kind;
    bool warn;
};

Published loadPublished() {
    return {SY.vol.load(),  SY.thr.load(),      SY.spd.load(), float(SY.ab.load() != 0), float(SY.on.load() != 0),
            SY.kind.load(), SY.warn.load() != 0};
}

// One-pole smoothing toward target. Snapping the last millionth keeps a faded parameter from
// lingering in denormals; it is inaudible.
void glide(float &x, float target, float k) {
    x += (target - x) * k;
    if (std::fabs(target - x) < 1e-6f) x = target;
}

void lowpass(float &y, float x, float coef) { y += (x - y) * coef; }

void advance(float &phase, float cyclesPerSample) {
    phase += cyclesPerSample;
    if (phase >= 1.0f) phase -= 1.0f;
}

float noise() {
    V.rng = V.rng * 1664525u + 1013904223u;
    return float(V.rng >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float droneVoice(float u) {
    float rotorHz = 230 * V.sThr + 95;
    float sum = 0;
    for (int i = 0; i < 4; i++) {
        advance(V.dph[i], DET[i] * rotorHz * DT);
        float b = 2 * V.dph[i] - 1;
        sum += b - 0.6f * b * b * b + 0.3f * std::sin(2 * TWO_PI * V.dph[i]);
    }
    lowpass(V.lpD, 0.25f * sum + 0.15f * u, lowpassCoef(2200 * V.sThr + 900));
    return (0.13f * V.sThr + 0.07f) * V.lpD * 2;
}

float jetVoice(float u) {
    lowpass(V.lpJ, u, lowpassCoef(2400 * V.sThr + 300));
    advance(V.wph, (2600 * V.sThr + 900) * DT);
    lowpass(V.lpAB, u, AB_COEF);
    return V.sAB * V.lpAB * 1.6f + (0.25f * V.sThr + 0.1f) * V.lpJ * 1.8f +
           (0.018f * V.sThr + 0.012f) * std::sin(TWO_PI * V.wph);
}

float propellerVoice() {
    float w = 0.75f * V.sThr + 0.25f;
    float f0 = 85 * w + 38;
    advance(V.ph, f0 * DT);
    advance(V.ph2, f0 * 0.5f * DT);
    float x = 0.6f * (2 * V.ph - 1) + 0.4f * (V.ph2 < 0.5f ? 1.0f : -1.0f);  // saw + square an octave below
    lowpass(V.lpP, x, lowpassCoef(900 * w + 250));
    return (0.16f * V.sThr + 0.1f) * V.lpP * 2.2f;
}

float wind(float u) {
    lowpass(V.lpW1, u, WIND_HI_COEF);
    lowpass(V.lpW2, u, WIND_LO_COEF);
    return std::min(V.sSpd / 260, 0.45f) * (V.lpW1 - V.lpW2) * 1.4f;
}

float stallBeep(bool warn) {
    bool audible = V.clock < BEEP_CYCLE / 2;
    if (++V.clock == BEEP_CYCLE) V.clock = 0;
    if (!warn) return 0;
    advance(V.bph, 950.0f * DT);
    if (!audible) return 0;
    return V.bph < 0.5f ? 0.05f : -0.05f;
}

float engineSample(const Published &p) {
    float u = noise();
    glide(V.sVol, p.vol, 0.0005f);
    glide(V.sThr, p.thr, 0.0002f);
    glide(V.sSpd, p.spd, 0.0005f);
    glide(V.sAB, p.ab, 0.0004f);
    glide(V.sOn, p.on, 0.0005f);
    float v = p.kind == 2 ? droneVoice(u) : p.kind == 1 ? jetVoice(u) : propellerVoice();
    v += wind(u);
    v += stallBeep(p.warn);
    return std::clamp(v * V.sOn * V.sVol, -1.0f, 1.0f);
}

}  // namespace

void audioCallback(void *buffer, unsigned int frames) {
    Published p = loadPublished();
    float *out = static_cast<float *>(buffer);
    for (unsigned int i = 0; i < frames; i++) out[i] = engineSample(p);
}

void resetEngineVoice() { V = EngineVoice{}; }
