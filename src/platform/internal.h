// Platform state shared by core.cpp, input.cpp and rlgl.cpp: the SDL window, the window flags the
// event loop updates, and the small matrix helpers both the camera code and rlgl need.
#ifndef PLATFORM_INTERNAL_H
#define PLATFORM_INTERNAL_H

#include "raylib.h"

struct SDL_Window;
union SDL_Event;

namespace plat {

extern SDL_Window *window;   // null until InitWindow succeeds
extern bool closeRequested;  // window close event or the exit key
extern bool windowResized;   // a size change arrived in the last event poll
extern int exitKey;          // raylib key that closes the window, 0 for none

// Called by the event loop when the window's size changes (pixels).
void onWindowSize(int width, int height);

// Input: reset per-frame edges, then drain SDL's queue (window events go to onWindowSize).
void pollInputEvents();
void initInput();

// Gamepads (gamepad.cpp): the subsystem with the window, device events from the poll, then
// every slot's state read once per poll so that pressed/released are per-frame edges.
void initGamepads();
void closeGamepads();
void onGamepadEvent(const SDL_Event &e);
void updateGamepads();

// Meshes (models.cpp): the window's GL objects die with it, so the meshes uploaded under it
// become processor-only; called by CloseWindow.
void forgetWindowMeshes();

// Column-major matrix helpers; mul(a, b) applies a first, then b (raylib's MatrixMultiply).
Matrix identity();
Matrix mul(Matrix a, Matrix b);
Matrix frustum(double left, double right, double bottom, double top, double znear, double zfar);
Matrix ortho(double left, double right, double bottom, double top, double znear, double zfar);
Matrix lookAt(Vector3 eye, Vector3 target, Vector3 up);
Matrix invert(Matrix m);
Vector4 transform(Vector4 v, Matrix m);

}  // namespace plat

#endif  // PLATFORM_INTERNAL_H
