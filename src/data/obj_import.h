// Reading Wavefront OBJ files with their MTL materials and textures into material groups.
// The groups are records of the catalogue (custom_models); baking them is model_bake's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/custom_models.h"
#include "data/model_paths.h"

// A material from an MTL file.
struct Mtl {
    Color color = {216, 216, 216, 255};
    std::string texFile;  // map_Kd file name as written, options removed; found by findInFolder
};

//
// obj_import.cpp
//
// Adds the materials of an MTL text to mats (later "newmtl" of the same name replaces it).
void parseMtl(const char *text, std::map<std::string, Mtl> &mats);
// Appends the material groups of an OBJ text; mtllib and map_Kd names are read in folder.
void parseObj(const char *text, const std::string &folder, std::vector<ObjPart> &out);
// Loads the group's texture from texFile as findInFolder finds it in folder: with mipmaps, trilinear
// filtering and the colour's red, green and blue set to 255; nothing when there is no such image
// or it is larger than MODEL_FILE_BYTES.
void loadPartTexture(ObjPart &part, const std::string &folder, const std::string &texFile);
// Gives the group tex (owned from now on) as loadPartTexture does; nothing when tex.id is 0.
void setPartTexture(ObjPart &part, Texture2D tex);
// Reads the OBJ file at path into out; an unreadable file or one without faces adds nothing.
void loadOBJ(const std::string &path, std::vector<ObjPart> &out);
