/*
 * Synthesizes the effect sounds in memory and manages the audio device from start to shutdown. An
 * EFFECTS row supplies a generator, synthSamples runs it sample by sample, makeSound loads the
 * result and initSounds stores the handle through EFFECT_TARGET. That work runs on the thread
 * launched by startAudio, so finishAudioStart has to join it before anything plays or shuts down.
 * During play, publishSound fills SY for the callback that feeds the engine stream, while the
 * effects go through playSfx.
 */
#include "audio/sound.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "core/math.h"
#include "data/settings.h"

Sound sndMg[4], sndCannon[4];
Sound sndExplosion, sndSplash, sndPop, sndDing, sndHit, sndLand;
int sndIdx = 0;
AudioStream engineStream;

namespace {

constexpr float TWO_PI = 6.28318530718f;
constexpr int STREAM_BUFFER_FRAMES = 2048;
constexpr float GUN_VOLUME = 0.7f;

Sound mgBase, cannonBase;  // the gun shots the aliases play from
std::thread audioStart;    // initAudio's thread between startAudio and finishAudioStart
// The synthesis' own noise: sounds are made on the start-up's audio thread, which must not share
// the game's random engine with the window's thread.
Rng noiseRng{0x9E3779B9u};

// The difference of a fast and a slow low-pass leaves a band of noise between them. The decay
// reaches exp(-4.2), about 1.5 %, at the 0.07 s length, so the cut-off end is hardly heard.
SoundGen mgShot() {
    return [s1 = 0.0f, s2 = 0.0f](float t, float r) mutable {
        s1 += (r - s1) * 0.35f;
        s2 += (r - s2) * 0.08f;
        return (s1 - s2) * 1.6f * std::exp(-60 * t);
    };
}

SoundGen cannonShot() {
    return [s = 0.0f](float t, float r) mutable {
        s += (r - s) * 0.12f;
        return std::exp(-30 * t) * (1.8f * s + 0.6f * std::sin(TWO_PI * 70 * t));
    };
}

SoundGen explosion() {
    return [s = 0.0f](float t, float r) mutable {
        // The cutoff slides from 1350 Hz towards 150 Hz. The next line turns it into a per-sample
        // filter weight, about 0.175 at the start, so the rumble gets duller as it fades.
        float cutoff = 1200 * std::exp(-1.5f * t) + 150;
        s += (1 - std::exp(-TWO_PI * cutoff / AUDIO_RATE)) * (r - s);
        return std::exp(-1.6f * t) * 2.2f * s;
    };
}

SoundGen splash() {
    return [s = 0.0f](float t, float r) mutable {
        s += (r - s) * 0.25f;
        return std::exp(-3 * t) * 1.2f * s;
    };
}

SoundGen pop() {
    return [s = 0.0f](float t, float r) mutable {
        s += (r - s) * 0.15f;
        return std::exp(-25 * t) * (r - s);
    };
}

// A tone that steps up once: `low` Hz until `step` s, then `high` Hz with its decay restarted.
SoundGen steppedTone(float low, float high, float step, float amp, float decay) {
    return [=](float t, float) {
        bool second = t >= step;
        float f = second ? high : low;
        // Only the decay uses the time since the step; the sine runs on t throughout. For ding the
        // envelope has sunk to exp(-0.84), about 0.43, when the step lifts it back to 1.
        float since = second ? t - step : t;
        return amp * std::sin(TWO_PI * f * t) * std::exp(-decay * since);
    };
}

SoundGen ding() { return steppedTone(880, 1320, 0.12f, 0.35f, 7); }
SoundGen land() { return steppedTone(660, 990, 0.15f, 0.3f, 5); }

SoundGen hit() {
    return [](float t, float r) { return std::exp(-45 * t) * (0.3f * r + 0.4f * std::sin(TWO_PI * 1800 * t)); };
}

float noiseSample() { return 2 * noiseRng() - 1; }

// Same order as Sfx and EFFECTS, because initSounds pairs the tables by index.
Sound *const EFFECT_TARGET[SFX_COUNT] = {&mgBase, &cannonBase, &sndExplosion, &sndSplash,
                                         &sndPop, &sndDing,    &sndHit,       &sndLand};

void unloadSound(Sound &s) {
    if (IsSoundValid(s)) UnloadSound(s);
    s = Sound{};
}

void unloadAliases(Sound (&aliases)[4]) {
    for (Sound &a : aliases) {
        if (IsSoundValid(a)) UnloadSoundAlias(a);
        a = Sound{};
    }
}

}  // namespace

const EffectDef EFFECTS[SFX_COUNT] = {
    {0.07f, mgShot}, {0.12f, cannonShot}, {2.5f, explosion}, {1.3f, splash},
    {0.2f, pop},     {0.45f, ding},       {0.1f, hit},       {0.6f, land},
};

// Calling gen advances its filter states, so a second sound from the same generator would not
// start at 0; take a fresh one from make().
std::vector<float> synthSamples(float seconds, const SoundGen &gen) {
    // Truncated, after absorbing the float error of lengths such as 1.3 s (57329.998 samples).
    std::vector<float> samples(std::size_t(std::max(0.0, std::floor(double(seconds) * AUDIO_RATE + 0.01))));
    for (std::size_t i = 0; i < samples.size(); i++)
        samples[i] = std::clamp(gen(float(i) / AUDIO_RATE, noiseSample()), -1.0f, 1.0f);
    return samples;
}

Sound makeSound(float seconds, const SoundGen &gen) {
    std::vector<float> samples = synthSamples(seconds, gen);
    Wave wave{unsigned(samples.size()), AUDIO_RATE, 32, 1, samples.data()};
    return LoadSoundFromWave(wave);  // copies the samples
}

void initSounds() {
    for (int i = 0; i < SFX_COUNT; i++) *EFFECT_TARGET[i] = makeSound(EFFECTS[i].seconds, EFFECTS[i].make());
    for (int i = 0; i < 4; i++) {
        sndMg[i] = LoadSoundAlias(mgBase);
        sndCannon[i] = LoadSoundAlias(cannonBase);
    }
    sndIdx = 0;
}

void playSfx(Sound &s, float v) {
    SetSoundVolume(s, v * S.volume / 100.0f);
    PlaySound(s);
}

void playGunShot(bool cannon) {
    playSfx(cannon ? sndCannon[sndIdx] : sndMg[sndIdx], GUN_VOLUME);
    // Both guns share the counter: after four shots it is back at slot 0, where PlaySound restarts
    // an alias still sounding.
    sndIdx = (sndIdx + 1) % 4;
}

void initAudio() {
    InitAudioDevice();
    if (!IsAudioDeviceReady()) return;  // no output device: every sound stays an empty handle
    SetAudioStreamBufferSizeDefault(STREAM_BUFFER_FRAMES);
    resetEngineVoice();  // the stream starts from silence, also after an earlier device was closed
    engineStream = LoadAudioStream(AUDIO_RATE, 32, 1);
    SetAudioStreamCallback(engineStream, audioCallback);
    PlayAudioStream(engineStream);
    initSounds();
}

void startAudio() {
    // Assigning to a thread that is still joinable would end the program, so an earlier start is
    // joined first.
    finishAudioStart();
    audioStart = std::thread(initAudio);
}

void finishAudioStart() {
    if (audioStart.joinable()) audioStart.join();
}

void publishSound(float vol, float thr, float spd, int kind, bool on, bool ab, bool warn) {
    SY.vol.store(vol);
    SY.thr.store(thr);
    SY.spd.store(spd);
    SY.kind.store(kind);
    SY.on.store(on ? 1 : 0);
    SY.ab.store(ab ? 1 : 0);
    SY.warn.store(warn ? 1 : 0);
    SetMasterVolume(1.0f);
}

void shutdownAudio() {
    if (IsAudioDeviceReady()) {
        // The aliases borrow the samples of mgBase and cannonBase, so they are released before the
        // loop below frees those.
        unloadAliases(sndMg);
        unloadAliases(sndCannon);
        for (Sound *s : EFFECT_TARGET) unloadSound(*s);
        if (IsAudioStreamValid(engineStream)) UnloadAudioStream(engineStream);
        engineStream = AudioStream{};
    }
    CloseAudioDevice();
}
