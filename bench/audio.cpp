// Cost of the engine callback per 2048-frame buffer (46.4 ms of sound) for each voice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "audio/engine.h"

namespace {

constexpr unsigned FRAMES = 2048;

void engineBuffer(benchmark::State &state, int kind, int ab) {
    resetEngineVoice();
    SY.vol.store(0.7f);
    SY.thr.store(0.7f);
    SY.spd.store(80);
    SY.kind.store(kind);
    SY.on.store(1);
    SY.ab.store(ab);
    SY.warn.store(1);
    std::vector<float> buffer(FRAMES);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        audioCallback(buffer.data(), FRAMES);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double bufferSeconds = double(FRAMES) / AUDIO_RATE;
    // Per cent of the time the buffer lasts when played.
    state.counters["pct_of_buffer"] = 100 * spent.count() / (double(state.iterations()) * bufferSeconds);
}

void propeller(benchmark::State &state) { engineBuffer(state, 0, 0); }
void jetAfterburner(benchmark::State &state) { engineBuffer(state, 1, 1); }
void drone(benchmark::State &state) { engineBuffer(state, 2, 0); }

}  // namespace

// All three with the stall beep sounding and wind at 80 m/s.
BENCHMARK(propeller)->Unit(benchmark::kMicrosecond);
BENCHMARK(jetAfterburner)->Unit(benchmark::kMicrosecond);
BENCHMARK(drone)->Unit(benchmark::kMicrosecond);
