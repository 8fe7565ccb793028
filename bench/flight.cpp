// Cost of one flight sub-step for each aircraft, in the air and rolling on the runway.
#include <benchmark/benchmark.h>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "world/terrain.h"

namespace {

constexpr float kDt = 1.0f / 240;

PlayerState startState(int type, bool inAir) {
    if (H.empty() || H[0] == 0) fillHeightCache();
    screen = 3;
    uiBlocked = false;
    autoKeys.clear();
    autoKeys[KEY_R] = true;  // full throttle (drone: climb)
    S.plane = type;
    resetPlayer(true);
    if (inAir) {
        P.pos = {0, 800, 0};
        P.vel = {0, 0, type == 3 ? -15.0f : -1.6f * D().ctlSpeed};
        P.onGround = false;
        P.gearDown = type == 3;
    } else if (type != 3) {
        P.vel = {0, 0, -15};
    }
    return P;
}

void runSteps(benchmark::State &state, bool inAir) {
    const PlayerState start = startState(int(state.range(0)), inAir);
    float t = 0;
    int n = 0;
    for (auto _ : state) {
        if (++n == 1024) {  // stay in the same regime: back to the start every 4 s of flight
            P = start;
            n = 0;
        }
        step(kDt, t);
        t += kDt;
        benchmark::DoNotOptimize(P.pos);
    }
    state.SetLabel(D().name);
}

void BM_StepInAir(benchmark::State &state) { runSteps(state, true); }
void BM_StepOnRunway(benchmark::State &state) { runSteps(state, false); }

}  // namespace

BENCHMARK(BM_StepInAir)->DenseRange(0, 3);
BENCHMARK(BM_StepOnRunway)->DenseRange(0, 3);
