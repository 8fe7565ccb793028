// Engine sound: the record SY the game thread publishes once a frame and the audio-stream
// callback that turns it into samples on the audio thread. When the parameters change is the driver's.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int AUDIO_RATE = 44100;  // samples per second, every sound and the engine stream

// Engine parameters handed to the audio thread. The game thread stores each field atomically
// once a frame; audioCallback loads each field atomically once per buffer. Nothing else is shared.
struct SoundParams {
    std::atomic<float> vol{0};  // engine volume 0..0.7 (settings volume / 100 * 0.7)
    std::atomic<float> thr{0};  // throttle 0..1
    std::atomic<float> spd{0};  // airspeed, m/s
    std::atomic<int> kind{0};   // 0 propeller, 1 jet, 2 quadcopter
    std::atomic<int> on{0};     // 1 while an engine sounds: flight screen, not crashed, not paused
    std::atomic<int> ab{0};     // 1 while the afterburner is lit
    std::atomic<int> warn{0};   // 1 while the stall horn sounds (stall warning and engine on)
};
extern SoundParams SY;

// Fills `frames` mono float samples at AUDIO_RATE (raylib AudioCallback signature). Reads only SY
// and the voice state below; never allocates, locks or calls into the game.
void audioCallback(void *buffer, unsigned int frames);

// Puts the callback's voice state back to its start values (smoothed parameters and filters 0,
// rotor phases 0, 0.3, 0.6, 0.8, noise seed 12345, beep clock 0). For tests and benchmarks that
// drive audioCallback directly; never call it while an engine stream is playing.
void resetEngineVoice();
