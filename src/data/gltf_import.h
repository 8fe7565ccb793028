// Checks glTF and GLB files before the loader (tinygltf, behind raylib's LoadModel) reads them:
// nesting, every buffer, view, accessor and image inside its bytes, sizes within the model limits.
#pragma once

#include <string>

//
// gltf_import.cpp
//
// The JSON of a .gltf file or of a .glb file's first chunk; "" when there is none.
std::string gltfJson(const std::string &path);
// Why the file must not reach the loader (one of the MODEL_FAULT texts), nullptr when it may:
// external buffers and images are looked up with findInFolder, never outside the file's folder.
const char *gltfCheck(const std::string &path);
