// Reading the formats of the Open Asset Import Library (COLLADA from SketchUp, FBX, 3DS, PLY) into
// the same material groups as OBJ files. Built only where the library is found (ORL_ASSIMP).
#pragma once

#include <string>
#include <vector>

#include "data/custom_models.h"

//
// scene_import.cpp
//
extern const char *const SCENE_EXTENSIONS;  // ";.dae;.fbx;.3ds;.ply", for LoadDirectoryFilesEx
// Appends one group per material the file's meshes use, node transforms applied; nullptr, or why
// the file cannot be read (MODEL_BROKEN, MODEL_TOO_LARGE). Textures are looked up with findInFolder.
const char *loadScene(const std::string &path, std::vector<ObjPart> &out);
