// The program driver: start-up, the frame loop with its fixed order of work, the screens and
// the keys that act in flight. Everything it calls is owned by the module that declares it.
#pragma once

#include <atomic>
#include <string>

#include "raylib.h"

// Engine parameters handed to the audio thread once a frame. Each field is written with an
// atomic store by the main thread and read with an atomic load by the audio callback.
struct SoundParams {
    std::atomic<float> vol{0};      // master volume 0..1
    std::atomic<int> on{0};         // engine running (flight screen, not crashed, not paused)
    std::atomic<int> kind{0};       // 0 propeller, 1 jet, 2 drone
    std::atomic<float> thr{0};      // throttle 0..1
    std::atomic<float> speed{0};    // airspeed, m/s
    std::atomic<int> ab{0};         // afterburner lit
    std::atomic<int> stall{0};      // stall horn sounding
};

//
// main.cpp
//
extern int screen;            // 0 main menu and hangar, 1 join, 2 connecting, 3 flight
extern bool paused;           // flight paused, in-flight menu shown
extern bool settingsOpen;     // settings screen drawn over everything
extern bool keysOpen;         // key-binding page of the settings screen open
extern bool quitRequested;    // leave the loop after this frame
extern bool uiBlocked;        // game actions ignored this frame
extern bool showScores;       // player table shown while `scores` is held
extern bool lookDragging;     // camera dragged by mouse or touch this frame
extern bool avatarsDirty;     // hangar pictures must be rebuilt before drawing
extern float fireTimer;       // s until the next gun salvo
extern int sndIdx;            // 0..3, next of the four gun-shot sounds
extern float flashT;          // s left of the muzzle flash
extern float hitMarker;       // s left of the hit marker
extern float damageFlash;     // s left of the damage flash
extern float shakeT;          // camera shake amount, decays 1.5/s
extern float propAngle;       // propeller / rotor angle, rad
extern Font fontUI, fontBold, fontMono;
extern AudioStream engineStream;
extern SoundParams SY;

int runGame(int argc, char **argv);
