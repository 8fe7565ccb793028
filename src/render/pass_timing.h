// The benchmark record of each frame (--perf FILE): frame time, triangles submitted, and with
// --passes 1 the processor time of each pass, each bracketed by glFinish. Off unless opened.
#pragma once

#include <cstdio>

enum FramePass { PASS_SHADOW, PASS_SCENE, PASS_POST, PASS_UI, PASS_COUNT };

struct PassTiming {
    FILE *file = nullptr;                // open while the benchmark records
    bool finish = false;                 // glFinish around every pass (pass times), else frame times only
    double lastFrameEnd = 0;             // s, wall clock when the previous frame's line was written
    double passStart = 0;                // s, processor time at the start of the current pass
    double ms[PASS_COUNT] = {};          // processor ms per pass of this frame
    unsigned long long trianglesAt = 0;  // mesh triangles counted before this frame
    unsigned long long callsAt = 0;      // draw calls counted before this frame
};

//
// pass_timing.cpp
//
extern PassTiming passTiming;

void openPassTiming(const char *path, bool finish);
void closePassTiming();
void beginFrameTiming();          // before the first pass
void endPassTiming(FramePass p);  // the pass that just ran; the next one starts here
void endFrameTiming();            // after EndDrawing: writes the frame's line (time since the last one)
