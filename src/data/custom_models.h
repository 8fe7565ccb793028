// The catalogue of user models in models/planes and models/objects: their records, settings files,
// baking into drawable parts and placement on the island. Parsing is obj_import/stl_import; drawing is the renderer's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raylib.h"

inline constexpr unsigned long long MODEL_FILE_BYTES = 64ull << 20;  // largest model file, or file it names
inline constexpr int MODEL_TRIANGLES = 2'000'000;                    // most source triangles of one model
// Why a model was not loaded, as the menu's report line names it.
inline constexpr const char *MODEL_EMPTY = "нет треугольников";
inline constexpr const char *MODEL_TOO_LARGE = "слишком большой";
inline constexpr const char *MODEL_BROKEN = "ошибка в файле";

// One OBJ material group: three corners per triangle, the arrays run in parallel.
struct ObjPart {
    std::vector<Vector3> positions;  // model units
    std::vector<Vector3> normals;    // (0, 0, 0) where the file gave none
    std::vector<Vector2> uvs;        // (0, 0) where the file gave none
    Color color;
    Texture2D tex;  // owned by the catalogue when hasTex
    bool hasTex;
};

// One baked, uploaded material group: one draw call.
struct ModelPart {
    Mesh mesh;
    Texture2D tex;  // the group's texture, or defaultTex
    bool ownTex;    // tex belongs to the model's source (not defaultTex)
};

// One model file. GPU resources are freed by unloadCustom, never by the record's destructor.
struct CustomModel {
    std::string file;      // file name with extension: the identity of a user aircraft
    std::string path;      // full path as listed from the folder
    std::string iniPath;   // folder + "/" + name without extension + ".ini"
    std::string name;      // display name
    bool isPlane = false;  // found in models/planes
    bool isStl = false;
    bool isObj = false;             // source in objParts: an OBJ, or a file read through assimp
    Model model = {};               // .glb/.gltf only
    std::vector<Vector3> stlVerts;  // STL triangles, three vertices each
    std::vector<ObjPart> objParts;  // OBJ material groups
    int base = 0;                   // physics base type 0..2 (planes)
    int zup = -1;                   // -1 automatic, 0 y is up, 1 z is up
    float size = 1;                 // size multiplier 0.01..100; 1 = automatic size
    float rotate = 0;               // extra turn about the vertical, degrees
    bool flip = false;              // upside down
    bool hasXZ = false;             // objects: x, z given in the settings file
    bool collide = true;            // objects: an obstacle
    float x = 0, z = 0;             // objects: position on the island when hasXZ, m
    std::vector<ModelPart> parts;   // baked meshes
    Vector3 bmin = {0, 0, 0};       // baked bounds in model space, m
    Vector3 bmax = {0, 0, 0};
    int triCount = 0;  // baked triangles
};

// A user object standing on the island.
struct PlacedObject {
    int model;               // index into customObjects
    Vector3 pos;             // world position of the model origin, m
    Vector3 boxMin, boxMax;  // world box, m
};

// fn(group, corners, normals, uvs, colour) once per source triangle.
using SourceTriFn = std::function<void(int, const Vector3 *, const Vector3 *, const Vector2 *, Color)>;

//
// custom_models.cpp
//
extern std::vector<CustomModel> customPlanes;   // sorted by name; aircraft type 4 + index
extern std::vector<CustomModel> customObjects;  // sorted by name
extern std::vector<PlacedObject> placedObjects;
// "Самолётов: N, объектов: M[, не удалось загрузить: K (file — reason; …)]"
extern std::string modelsReport;

// The whole rescan of models/: unload, scan both folders, rebuild DEFS, place the objects.
void loadCustomModels();
// Appends the models of one folder to out; every file that fails adds "file — reason" to failures.
void scanModels(const char *folder, bool isPlane, std::vector<CustomModel> &out, std::vector<std::string> &failures);
// Reads the model's settings file (missing file: defaults stay) into m.
void applyModelIni(CustomModel &m);
// Writes m's settings file, overwriting it; silently does nothing when it cannot be opened.
void saveModelIni(const CustomModel &m);
// Frees every GPU resource of v's models and empties v.
void unloadCustom(std::vector<CustomModel> &v);
std::string userPlaneFile(int index);
std::string
modelFormats();  // "Форматы: OBJ, STL, …": the extensions the scan lists, for the menu  // file name of user plane `index`, "" when there is none

//
// model_bake.cpp
//
// Calls fn once per source triangle; returns the number of groups.
int forEachSourceTri(const CustomModel &m, const SourceTriFn &fn);
// (Re)builds m.parts, bmin, bmax and triCount from the source data and m's orientation and size.
void bakeModel(CustomModel &m);
// Frees m.parts' meshes and forgets them.
void unloadParts(CustomModel &m);
