// The benchmark record of each frame: one line per frame, read by bench/fps.sh.
#include "render/pass_timing.h"

#include <ctime>

#include "raylib.h"
#include "rlgl.h"

// Times frames and passes into one shared record and writes a text line per frame. The order is
// beginFrameTiming, endPassTiming after each pass, then endFrameTiming; all three return at once
// while no file is open. Frame time comes from the wall clock, pass time from the processor clock.
PassTiming passTiming;

namespace {

double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

const char *const PASS_NAMES[PASS_COUNT] = {"shadow", "scene", "post", "ui"};

// Draws what the render batch still holds, then waits for the renderer: the pass's work is done.
void settle() {
    if (!passTiming.finish) return;
    rlDrawRenderBatchActive();
    rlFinish();
}

}  // namespace

void openPassTiming(const char *path, bool finish) {
    // Closing first keeps a second open from leaking the earlier file; it also resets the whole
    // record, so it must precede the assignments.
    closePassTiming();
    passTiming.file = fopen(path, "w");
    passTiming.finish = finish;
    if (!passTiming.file) TraceLog(LOG_WARNING, "PERF: cannot write %s", path);
}

void closePassTiming() {
    if (passTiming.file) fclose(passTiming.file);
    passTiming = {};
}

void beginFrameTiming() {
    if (!passTiming.file) return;
    settle();
    passTiming.passStart = processorSeconds();
    // The first frame has no predecessor, so its time runs from here; later ones run end to end
    // and include the work between frames.
    if (passTiming.lastFrameEnd == 0) passTiming.lastFrameEnd = GetTime();
    for (double &m : passTiming.ms) m = 0;
    passTiming.trianglesAt = rlGetMeshTriangleCount();
    passTiming.callsAt = rlGetDrawCallCount();
}

void endPassTiming(FramePass p) {
    if (!passTiming.file) return;
    settle();
    const double now = processorSeconds();
    // Adding lets a pass that ends twice in one frame sum both spans.
    passTiming.ms[p] += 1000 * (now - passTiming.passStart);
    passTiming.passStart = now;
}

void endFrameTiming() {
    if (!passTiming.file) return;
    const double now = GetTime();
    fprintf(passTiming.file, "frame ms=%.3f tris=%llu calls=%llu", 1000 * (now - passTiming.lastFrameEnd),
            rlGetMeshTriangleCount() - passTiming.trianglesAt, rlGetDrawCallCount() - passTiming.callsAt);
    passTiming.lastFrameEnd = now;
    if (passTiming.finish)
        for (int p = 0; p < PASS_COUNT; p++) fprintf(passTiming.file, " %s=%.3f", PASS_NAMES[p], passTiming.ms[p]);
    fputc('\n', passTiming.file);
}
