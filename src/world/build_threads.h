// The world build's worker threads: a loop over independent items spread over several threads,
// and the mark of those threads, whose meshes wait for the window's thread to upload them.
#pragma once

#include <functional>
#include <thread>

#include "raylib.h"

class MeshBuilder;

//
// build_threads.cpp
//
// Runs body(0) .. body(count - 1), each exactly once, on up to `threads` threads (the caller's
// among them); every thread is joined before it returns. body must only write what item i owns.
void parallelFor(int count, int threads, const std::function<void(int)> &body);
// Up to this many threads for one parallel step: the machine's cores less one, 1 to 8.
int buildThreadCount();
// A thread marked as a world build thread, running work.
std::thread startBuildThread(std::function<void()> work);
// True on a world build thread (marked ones and parallelFor's helpers started from one).
bool onBuildThread();
// Uploads m, unless called on a world build thread: there the mesh keeps its arrays only and the
// world build uploads it once its threads are joined. A mesh without vertices is left alone.
void uploadWorldMesh(Mesh &m);
// b's arrays as a Mesh, passed through uploadWorldMesh.
Mesh worldMesh(const MeshBuilder &b);
