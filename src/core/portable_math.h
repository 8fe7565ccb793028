// Sine, cosine and e^x whose float results are the same on every system, and rotation matrices
// built on them: the valley is made from these, so Linux and Windows players fly over the same one.
#pragma once

#include "raylib.h"

// C libraries round differently in the last bit: MinGW's sinf, cosf and expf and glibc's disagree
// on about one argument in a thousand. These follow the algorithm and polynomials of glibc's in
// plain double arithmetic: on every float they give the bits of its SSE2 code (its FMA code, which
// machines with FMA run, differs on 36 of the 2^32 floats), without setting errno.
float portableSin(float x);  // x in rad; NaN for infinite or NaN x
float portableCos(float x);  // x in rad; NaN for infinite or NaN x
float portableExp(float x);  // e^x; +inf above ~88.72, 0 below ~-103.97

// raymath's MatrixRotateX, MatrixRotateY and MatrixRotateZ with the portable sine and cosine.
Matrix portableRotateX(float angle);  // rad
Matrix portableRotateY(float angle);  // rad
Matrix portableRotateZ(float angle);  // rad
