// The automatic test mode: the command-line record AT, the scripted scenarios, the status log
// and the time limit. The game code it drives is the real one; it only presses simulated keys.
#pragma once

#include <cstdio>
#include <string>

// What the command line hands to the test mode.
struct TestArgs {
    std::string scenario;  // --test
    std::string shot;      // --shot: screenshot file taken when the time is up
    std::string arg;       // --ip: free argument (server address, camera pose, or two poses: a path)
    std::string perf;      // --perf: benchmark record of every frame (render/pass_timing)
    float time = 0;        // --time: length of the run, s (wall clock)
    int plane = 0;         // --plane: 0..3 built-in, 4 and up a user plane
    int startCam = 0;      // --cam
    int tod = -1;          // --tod, -1 keeps the setting
    int width = 0;         // --size, 0 keeps the default
    int height = 0;
    int touch = -1;        // --touch, -1 (not given) turns touch controls off
    int passes = 0;        // --passes 1: time every pass of the frame (glFinish between passes)
    bool enabled = false;  // --test given
    bool shotTaken = false;
    FILE *log = nullptr;  // "test_" + scenario + ".log"
    double nextLog = 0;   // wall-clock time of the next status line, s
};

//
// testmode.cpp
//
extern TestArgs AT;
extern bool g_testMode;  // set with --test; blocks every settings save

void parseCommandLine(int argc, char **argv);
void applyTestOverrides();                                // before the window opens
void setupScenario();                                     // after start-up, before the first frame
void runTestScript(double now, float t, bool &takeShot);  // once a frame, before the input gate
void overrideTestCamera(float t);                         // after updateCamera
void exportTestIcons();                                   // scenario "icon": the program icons as PNG files, then quit
void selectTestPlaneFile();                               // start-up: S.planefile from --plane 4 and up
void closeTestLog();
// The "layout" scenario without screenshots checks the UI layer alone: the 3D scene is not drawn.
bool testSkipsScene();
