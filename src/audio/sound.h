// Audio: the eight synthesized effect sounds, the audio device and the engine stream's lifetime.
// Which event plays which effect, and the engine parameters each frame, are the callers'.
#pragma once

#include <functional>
#include <vector>

#include "audio/engine.h"
#include "raylib.h"

// Effect sounds, valid after initSounds(); silent no-ops when there is no audio device.
extern Sound sndMg[4];      // four aliases of the machine-gun shot, for overlapping shots
extern Sound sndCannon[4];  // four aliases of the cannon shot
extern Sound sndExplosion, sndSplash, sndPop, sndDing, sndHit, sndLand;
extern int sndIdx;                // 0..3, alias slot of the next gun shot
extern AudioStream engineStream;  // 44.1 kHz float mono stream fed by audioCallback

// Per-sample effect generator: (t seconds since the start, r uniform noise in [-1, 1]) -> sample.
// Each generator owns its filter states, which start at 0.
using SoundGen = std::function<float(float t, float r)>;

enum Sfx { SFX_MG, SFX_CANNON, SFX_EXPLOSION, SFX_SPLASH, SFX_POP, SFX_DING, SFX_HIT, SFX_LAND, SFX_COUNT };

struct EffectDef {
    float seconds;       // length, s
    SoundGen (*make)();  // a fresh generator with its states at 0
};
extern const EffectDef EFFECTS[SFX_COUNT];  // indexed by Sfx

// The samples of a sound: seconds * AUDIO_RATE of them (truncated), each gen(i / AUDIO_RATE, r)
// clamped to [-1, 1], r a fresh value in [-1, 1] from the synthesis' own uniform generator (not
// GetRandomValue's). Needs no audio device.
std::vector<float> synthSamples(float seconds, const SoundGen &gen);
// synthSamples loaded as a 44.1 kHz 32-bit float mono Sound.
Sound makeSound(float seconds, const SoundGen &gen);
// Builds every effect sound (the gun shots once each, then four aliases of each).
void initSounds();

// Plays s at volume v (0..1) scaled by the settings volume.
void playSfx(Sound &s, float v);
// One gun shot: the next cannon or machine-gun alias at volume 0.7, then sndIdx advances.
void playGunShot(bool cannon);

// Start-up: the audio device, a 2048-frame default stream buffer, engineStream with
// audioCallback, started, then initSounds(). Without a device everything stays silent.
void initAudio();
// initAudio on a thread of its own, so that the start-up builds meanwhile; finishAudioStart joins
// it. In between nothing else may touch the audio device, a sound or the engine stream.
void startAudio();
void finishAudioStart();
// Once a frame: stores the engine parameters in SY and keeps raylib's master volume at 1.
// vol = settings volume / 100 * 0.7; on, ab and warn as described at SoundParams.
void publishSound(float vol, float thr, float spd, int kind, bool on, bool ab, bool warn);
// Shutdown: releases the sounds and the stream, then closes the audio device.
void shutdownAudio();
