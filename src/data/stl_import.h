// Reading STL files, binary and ASCII, into a flat list of triangle corners.
// Normalising and baking the triangles is model_bake's.
#pragma once

#include <cstddef>
#include <vector>

#include "raylib.h"

//
// stl_import.cpp
//
// Appends the corners of the file's triangles (three per triangle); true when out is not empty.
bool loadSTL(const char *path, std::vector<Vector3> &out);
// The same for the bytes of a file already in memory.
void parseSTL(const unsigned char *data, size_t size, std::vector<Vector3> &out);
