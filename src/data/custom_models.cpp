// The catalogue of user models: folder scan, per-model settings files, placement of the objects
// on the island and the report line of the hangar.
#include "data/custom_models.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "app/main.h"
#include "data/gltf_import.h"
#include "data/obj_import.h"
#include "data/settings.h"
#include "data/stl_import.h"
#include "flight/aircraft.h"
#include "raymath.h"
#include "world/terrain.h"

std::vector<CustomModel> customPlanes;
std::vector<CustomModel> customObjects;
std::vector<PlacedObject> placedObjects;
std::string modelsReport = "Самолётов: 0, объектов: 0";

namespace {

const char *MODEL_EXTENSIONS = ".obj;.stl;.glb;.gltf";
constexpr float LANE_START_Z = 220;  // objects without a position stand in a row from here
constexpr float LANE_GAP = 25;
constexpr float LANE_RIGHT_X = -190;  // their right edges
constexpr float MAX_SINK = 3;         // never deeper than this below the ground at the centre

// Numbers are read without the locale: the settings file always has a dot.
bool readFloat(const std::string &s, float &out) {
    return !s.empty() && std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc();
}

bool readInt(const std::string &s, int &out) {
    const char *b = s.data(), *e = s.data() + s.size();
    if (b != e && *b == '+') b++;
    return b != e && std::from_chars(b, e, out).ec == std::errc();
}

// printf's "%.Nf", always with a dot whatever the C locale says.
std::string fixed(float v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    std::string s = buf;
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

std::string lowerExtension(const std::string &file) {
    const size_t dot = file.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    for (char &c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

std::string withoutExtension(const std::string &file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Fills the source data by the file's format; false when nothing usable was read.
bool loadSource(CustomModel &m) {
    const std::string ext = lowerExtension(m.file);
    if (ext == ".stl") {
        m.isStl = true;
        return loadSTL(m.path.c_str(), m.stlVerts);
    }
    if (ext == ".obj") {
        m.isObj = true;
        loadOBJ(m.path, m.objParts);
        return !m.objParts.empty();
    }
    if (!gltfFilesStayInFolder(m.path)) return false;
    m.model = LoadModel(m.path.c_str());
    if (m.model.meshCount > 0 && m.model.meshes && m.model.meshes[0].vertexCount > 0) return true;
    UnloadModel(m.model);
    m.model = Model{};
    return false;
}

// GPU resources of the source: OBJ textures, the glTF model.
void unloadSource(CustomModel &m) {
    for (ObjPart &part : m.objParts)
        if (part.hasTex) UnloadTexture(part.tex);
    m.objParts.clear();
    if (!m.isStl && !m.isObj && m.model.meshes) UnloadModel(m.model);
    m.model = Model{};
}

void unloadModel(CustomModel &m) {
    unloadParts(m);
    unloadSource(m);
}

PlacedObject placeObject(int index, float &zLane) {
    const CustomModel &m = customObjects[size_t(index)];
    const float w = m.bmax.x - m.bmin.x, d = m.bmax.z - m.bmin.z;
    float px = m.x, pz = m.z;
    if (!m.hasXZ) {
        px = LANE_RIGHT_X - w / 2;
        pz = zLane + d / 2;
        zLane += d + LANE_GAP;
    }
    float hmin = 1e30f;
    for (float cx : {px + m.bmin.x, px + m.bmax.x})
        for (float cz : {pz + m.bmin.z, pz + m.bmax.z}) hmin = std::min(hmin, groundHeight(cx, cz));
    const float py = std::max(groundHeight(px, pz) - MAX_SINK, hmin) - 0.2f;
    const Vector3 pos = {px, py, pz};
    return {index, pos, Vector3Add(pos, m.bmin), Vector3Add(pos, m.bmax)};
}

void placeObjects() {
    placedObjects.clear();
    float zLane = LANE_START_Z;
    for (int i = 0; i < (int)customObjects.size(); i++) placedObjects.push_back(placeObject(i, zLane));
}

}  // namespace

void applyModelIni(CustomModel &m) {
    const std::map<std::string, std::string> kv = readIni(m.iniPath);
    auto has = [&](const char *k) { return kv.count(k) != 0; };
    float f;
    int i;
    if (has("name") && !kv.at("name").empty()) m.name = kv.at("name");
    if (has("base") && readInt(kv.at("base"), i)) m.base = std::clamp(i, 0, 2);
    if (has("size") && readFloat(kv.at("size"), f) && !std::isnan(f)) m.size = std::clamp(f, 0.01f, 100.0f);
    if (has("rotate") && readFloat(kv.at("rotate"), f) && std::isfinite(f)) m.rotate = f;
    if (has("flip") && readInt(kv.at("flip"), i)) m.flip = i != 0;
    if (has("zup") && readInt(kv.at("zup"), i)) m.zup = std::clamp(i, -1, 1);
    float x, z;
    if (has("x") && has("z") && readFloat(kv.at("x"), x) && readFloat(kv.at("z"), z) && std::isfinite(x) &&
        std::isfinite(z)) {
        m.hasXZ = true;
        m.x = x;
        m.z = z;
    }
    if (has("collide") && readInt(kv.at("collide"), i)) m.collide = i != 0;
}

// printf into the end of `out`; the text is written in one piece through the platform, which
// takes UTF-8 names everywhere (Cyrillic model names on Windows too).
static void appendf(std::string &out, const char *format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        size_t at = out.size();
        out.resize(at + size_t(n) + 1);
        std::vsnprintf(out.data() + at, size_t(n) + 1, format, again);
        out.resize(at + size_t(n));
    }
    va_end(again);
}

void saveModelIni(const CustomModel &m) {
    std::string f;
    appendf(f, "; Настройки модели «%s» для игры «Орлиндар»\n", m.file.c_str());
    appendf(f, "name=%s\n", m.name.c_str());
    if (m.isPlane)
        appendf(f, "base=%d        ; физика: 0 Стриж, 1 Беркут (пулемёты), 2 Сокол (пушка, форсаж)\n", m.base);
    appendf(f, "size=%s     ; множитель размера (1 = авто)\n", fixed(m.size, 3).c_str());
    appendf(f, "rotate=%s      ; поворот вокруг вертикали, градусы\n", fixed(m.rotate, 0).c_str());
    appendf(f, "flip=%d        ; 1 — перевернуть вверх ногами\n", m.flip ? 1 : 0);
    appendf(f, "zup=%d         ; -1 авто, 1 — у модели ось Z вверх (как в SketchUp), 0 — ось Y вверх\n", m.zup);
    if (!m.isPlane) {
        if (m.hasXZ) {
            appendf(f, "x=%s\n", fixed(m.x, 0).c_str());
            appendf(f, "z=%s      ; координаты на острове (клавиша K в игре показывает ваши)\n", fixed(m.z, 0).c_str());
        } else {
            appendf(f, "; x=0\n");
            appendf(f,
                    "; z=0      ; раскомментируйте, чтобы поставить объект в нужное место (K в игре — координаты)\n");
        }
        appendf(f, "collide=%d     ; 1 — в объект можно врезаться\n", m.collide ? 1 : 0);
    }
    if (!SaveFileData(m.iniPath.c_str(), f.data(), int(f.size())))
        TraceLog(LOG_WARNING, "MODELS: [%s] Failed to write the model settings", m.iniPath.c_str());
}

void scanModels(const char *folder, bool isPlane, std::vector<CustomModel> &out, int &failures) {
    if (!DirectoryExists(folder)) MakeDirectory(folder);
    FilePathList files = LoadDirectoryFilesEx(folder, MODEL_EXTENSIONS, false);
    for (unsigned i = 0; i < files.count; i++) {
        CustomModel m;
        m.path = files.paths[i];
        m.file = GetFileName(files.paths[i]);
        m.name = withoutExtension(m.file);
        m.iniPath = std::string(folder) + "/" + m.name + ".ini";
        m.isPlane = isPlane;
        applyModelIni(m);
        if (loadSource(m)) bakeModel(m);
        if (m.parts.empty()) {
            unloadModel(m);
            failures++;
            continue;
        }
        if (!FileExists(m.iniPath.c_str())) saveModelIni(m);
        out.push_back(std::move(m));
    }
    UnloadDirectoryFiles(files);
    std::stable_sort(out.begin(), out.end(),
                     [](const CustomModel &a, const CustomModel &b) { return a.name < b.name; });
}

void unloadCustom(std::vector<CustomModel> &v) {
    for (CustomModel &m : v) unloadModel(m);
    v.clear();
}

void loadCustomModels() {
    unloadCustom(customPlanes);
    unloadCustom(customObjects);
    if (!DirectoryExists("models")) MakeDirectory("models");
    int failures = 0;
    scanModels("models/planes", true, customPlanes, failures);
    scanModels("models/objects", false, customObjects, failures);
    rebuildDefs();
    placeObjects();
    avatarsDirty = true;
    modelsReport =
        "Самолётов: " + std::to_string(customPlanes.size()) + ", объектов: " + std::to_string(customObjects.size());
    if (failures > 0) modelsReport += ", не удалось загрузить: " + std::to_string(failures);
}

std::string userPlaneFile(int index) {
    return index >= 0 && size_t(index) < customPlanes.size() ? customPlanes[size_t(index)].file : "";
}
