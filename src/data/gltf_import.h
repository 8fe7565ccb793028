// Checks glTF and GLB files before raylib's loader reads them: every external buffer or image
// they name must lie in the model's own folder. Loading itself is raylib's LoadModel.
#pragma once

#include <string>
#include <vector>

//
// gltf_import.cpp
//
// The "uri" values of a glTF JSON text, with JSON escapes and %XX escapes decoded.
std::vector<std::string> gltfUris(const std::string &json);
// The JSON of a .gltf file or of a .glb file's first chunk; "" when there is none.
std::string gltfJson(const std::string &path);
// True when every uri of the file is embedded data or a name inside the file's folder.
bool gltfFilesStayInFolder(const std::string &path);
