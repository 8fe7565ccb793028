// Names of files inside model files (mtllib, map_Kd, glTF buffers and images), as exporters on any
// system write them: looked up in the model's own folder whatever their letter case, never outside it.
#pragma once

#include <string>

//
// model_paths.cpp
//
// The part of path before its last "/" or "\\", or "." when there is none.
std::string folderOf(const std::string &path);
// folder + "/" + name when name stays inside folder: "" for a name with "..", an absolute path,
// a drive letter or nothing at all.
std::string pathInFolder(const std::string &folder, const std::string &name);
// The existing file that name stands for in folder, "" when there is none: "\\" is read as "/",
// surrounding quotes are dropped, a name that leaves the folder is reduced to its last component;
// the exact name is taken first, then each component matched without regard to ASCII letter case.
std::string findInFolder(const std::string &folder, const std::string &name);
// The size of the file at the UTF-8 path, bytes; 0 when it cannot be read.
unsigned long long fileBytes(const std::string &path);
// The file name without the options map_Kd may carry before it ("-s 1 1 1", "-bm 0.5", "-clamp on").
std::string textureNameOf(const std::string &argument);
