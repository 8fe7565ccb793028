// The catalogue of user models: folder scan, per-model settings files, placement of the objects
// on the island and the report line of the hangar.
#include "data/custom_models.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "app/main.h"
#include "data/gltf_import.h"
#include "data/model_paths.h"
#include "data/obj_import.h"
#include "data/settings.h"
#ifdef ORL_ASSIMP
#include "data/scene_import.h"
#endif
#include "data/stl_import.h"
#include "flight/aircraft.h"
#include "raymath.h"
#include "rlgl.h"
#include "world/terrain.h"

// The loaded models own GPU resources that are released by hand through unloadCustom(); clearing
// or shrinking these vectors directly would leak them. placedObjects refers to customObjects by
// index and has to be rebuilt whenever that list changes.
std::vector<CustomModel> customPlanes;
std::vector<CustomModel> customObjects;
std::vector<PlacedObject> placedObjects;
std::string modelsReport = "Самолётов: 0, объектов: 0";

namespace {

#ifdef ORL_ASSIMP
// One list serves both as raylib's directory filter and as the source of modelFormats().
// SCENE_EXTENSIONS has to begin with ';', or its first entry would merge with .gltf.
const std::string MODEL_EXTENSIONS = std::string(".obj;.stl;.glb;.gltf") + SCENE_EXTENSIONS;
#else
const std::string MODEL_EXTENSIONS = ".obj;.stl;.glb;.gltf";
#endif
constexpr float LANE_START_Z = 220;  // objects without a position stand in a row from here
constexpr float LANE_GAP = 25;
constexpr float LANE_RIGHT_X = -190;  // their right edges
constexpr float MAX_SINK = 3;         // never deeper than this below the ground at the centre

// Numbers are read without the locale: the settings file always has a dot.
// A number beyond the type's range reads as its largest value of that sign, to be clamped.
bool readFloat(const std::string &s, float &out) {
    const char *b = s.data(), *e = s.data() + s.size();
    // from_chars does not accept a leading plus, so it is stepped over. Reading stops at the first
    // character that does not fit, so text after the number is ignored; an empty string gives
    // false.
    if (b != e && *b == '+') b++;
    const std::from_chars_result r = std::from_chars(b, e, out);
    // from_chars leaves out untouched on a range error, so the value is filled in here: a size of
    // 1e99 becomes infinity, which applyModelIni() then clamps to 100.
    if (r.ec == std::errc::result_out_of_range) out = *b == '-' ? -HUGE_VALF : HUGE_VALF;
    return b != e && (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
}

bool readInt(const std::string &s, int &out) {
    const char *b = s.data(), *e = s.data() + s.size();
    if (b != e && *b == '+') b++;
    // Parsing ends at a dot, so "2.7" reads as 2.
    const std::from_chars_result r = std::from_chars(b, e, out);
    if (r.ec == std::errc::result_out_of_range) out = *b == '-' ? INT_MIN : INT_MAX;
    return b != e && (r.ec == std::errc() || r.ec == std::errc::result_out_of_range);
}

// Names that readIni would cut (a ';' starts a comment) or trim are written in double quotes.
std::string iniValue(const std::string &v) {
    const bool plain = v.find_first_of(";\"") == std::string::npos && !v.empty() && v.front() != ' ' &&
                       v.back() != ' ' && v.front() != '\t' && v.back() != '\t';
    // An empty value stays without quotes, and applyModelIni() ignores an empty name when it reads
    // the file back.
    return plain || v.empty() ? v : "\"" + v + "\"";
}

// printf's "%.Nf", always with a dot whatever the C locale says.
std::string fixed(float v, int decimals) {
    // 64 characters hold the largest float with three decimals: 39 digits, a sign, the dot and the
    // decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    std::string s = buf;
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

std::string lowerExtension(const std::string &file) {
    const size_t dot = file.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    // Folds ASCII letters by hand, so the result does not hang on the locale and the bytes of
    // UTF-8 names pass unchanged. "A.GLB" gives ".glb", and a name without a dot gives an empty
    // string.
    for (char &c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

std::string withoutExtension(const std::string &file) {
    const size_t dot = file.find_last_of('.');
    // A name that merely starts with a dot is kept whole, so the result is not empty for it.
    // "su.27.obj" gives "su.27".
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// UnloadModel leaves material textures to their owner: a glTF model's own are the catalogue's.
void unloadGltfModel(Model &model) {
    for (int i = 0; i < model.materialCount && model.materials; i++) {
        if (!model.materials[i].maps) continue;
        for (int k = 0; k < MAX_MATERIAL_MAPS; k++) {
            const Texture2D t = model.materials[i].maps[k].texture;
            // The default texture is shared by everything rlgl draws untextured, so it must
            // survive.
            if (t.id != 0 && t.id != rlGetTextureIdDefault()) UnloadTexture(t);
        }
    }
    // Comes after the textures, because it frees the materials through which they are reached.
    // Emptying the struct then lets unloadSource() run again on the same model without touching
    // freed memory.
    UnloadModel(model);
    model = Model{};
}

int sourceTriangles(const CustomModel &m) {
    int n = 0;
    // Counting by the walk itself gives one measure for the STL, OBJ and glTF sources.
    forEachSourceTri(m, [&](int, const Vector3 *, const Vector3 *, const Vector2 *, Color) { n++; });
    return n;
}

// Fills the source data by the file's format; nullptr, or why nothing usable was read.
const char *loadSource(CustomModel &m) {
    const std::string ext = lowerExtension(m.file);
    // The size is checked before any reader opens the file. On a fault the source may be partly
    // filled, and the caller releases it with unloadModel().
    if (fileBytes(m.path) > MODEL_FILE_BYTES) return MODEL_TOO_LARGE;
    if (ext == ".stl") {
        m.isStl = true;
        loadSTL(m.path.c_str(), m.stlVerts);
    } else if (ext == ".obj") {
        m.isObj = true;
        loadOBJ(m.path, m.objParts);
#ifdef ORL_ASSIMP
    } else if (ext != ".glb" && ext != ".gltf") {
        // Scenes of other formats are turned into OBJ parts, so from here on they take the same
        // path as an OBJ file.
        m.isObj = true;
        if (const char *fault = loadScene(m.path, m.objParts)) return fault;
#endif
    } else {
        // The check comes before LoadModel, so a refused file does not reach raylib's own loader.
        if (const char *fault = gltfCheck(m.path)) return fault;
        m.model = LoadModel(m.path.c_str());
        if (m.model.meshCount <= 0 || !m.model.meshes || m.model.meshes[0].vertexCount <= 0) {
            unloadGltfModel(m.model);
            return MODEL_BROKEN;
        }
    }
    const int triangles = sourceTriangles(m);
    // Exactly MODEL_TRIANGLES still passes. The STL and OBJ readers report nothing here, so a file
    // they could not read shows up as zero triangles and MODEL_EMPTY.
    return triangles > MODEL_TRIANGLES ? MODEL_TOO_LARGE : triangles == 0 ? MODEL_EMPTY : nullptr;
}

// GPU resources of the source: OBJ textures, the glTF model.
void unloadSource(CustomModel &m) {
    for (ObjPart &part : m.objParts)
        if (part.hasTex) UnloadTexture(part.tex);
    m.objParts.clear();
    // m.model holds a source of its own only for glTF, hence the two flags.
    if (!m.isStl && !m.isObj && m.model.meshes) unloadGltfModel(m.model);
    m.model = Model{};
}

void unloadModel(CustomModel &m) {
    unloadParts(m);
    unloadSource(m);
}

// Gives the object its world position and bounds. zLane is the near edge of the next free slot in
// the row and moves on only for objects without coordinates.
PlacedObject placeObject(int index, float &zLane) {
    const CustomModel &m = customObjects[size_t(index)];
    const float w = m.bmax.x - m.bmin.x, d = m.bmax.z - m.bmin.z;
    float px = m.x, pz = m.z;
    if (!m.hasXZ) {
        // With bounds centred on the origin, the first object, 10 wide and 20 deep, gets x -195
        // and z 230: its right edge is at -190, it covers z 220 to 240, and the next slot begins
        // at 265.
        px = LANE_RIGHT_X - w / 2;
        pz = zLane + d / 2;
        zLane += d + LANE_GAP;
    }
    float hmin = 1e30f;
    for (float cx : {px + m.bmin.x, px + m.bmax.x})
        for (float cz : {pz + m.bmin.z, pz + m.bmax.z}) hmin = std::min(hmin, groundHeight(cx, cz));
    // The object goes down to the lowest ground under its four corners so that no corner hangs
    // over a slope, but at most MAX_SINK below the centre, and then 0.2 deeper. With the centre at
    // 10, a lowest corner at 9 gives 8.8 and one at 4 gives 6.8.
    const float py = std::max(groundHeight(px, pz) - MAX_SINK, hmin) - 0.2f;
    const Vector3 pos = {px, py, pz};
    return {index, pos, Vector3Add(pos, m.bmin), Vector3Add(pos, m.bmax)};
}

// The row follows the name order of customObjects, so a new file can shift the unplaced objects
// after it.
void placeObjects() {
    placedObjects.clear();
    float zLane = LANE_START_Z;
    for (int i = 0; i < (int)customObjects.size(); i++) placedObjects.push_back(placeObject(i, zLane));
}

}  // namespace

// Overrides fields one by one: a key that is missing or unreadable leaves the value m already has.
// It runs before the model is baked, so the settings are in place by then.
void applyModelIni(CustomModel &m) {
    const std::map<std::string, std::string> kv = readIni(m.iniPath);
    auto has = [&](const char *k) { return kv.count(k) != 0; };
    float f;
    int i;
    if (has("name") && !kv.at("name").empty()) m.name = kv.at("name");
    if (has("base") && readInt(kv.at("base"), i)) m.base = std::clamp(i, 0, 2);
    // NaN is refused separately because std::clamp would let it through; infinity simply ends at
    // the limit.
    if (has("size") && readFloat(kv.at("size"), f) && !std::isnan(f)) m.size = std::clamp(f, 0.01f, 100.0f);
    // The angle is not clamped, so infinity has to be refused as well.
    if (has("rotate") && readFloat(kv.at("rotate"), f) && std::isfinite(f)) m.rotate = f;
    if (has("flip") && readInt(kv.at("flip"), i)) m.flip = i != 0;
    if (has("zup") && readInt(kv.at("zup"), i)) m.zup = std::clamp(i, -1, 1);
    float x, z;
    // A position counts only as a pair: with x alone the object stays in the row.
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
    // The first pass only measures and uses up args, so the second one needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        size_t at = out.size();
        // One extra byte makes room for the terminator vsnprintf writes, and the last resize cuts
        // it off again.
        out.resize(at + size_t(n) + 1);
        std::vsnprintf(out.data() + at, size_t(n) + 1, format, again);
        out.resize(at + size_t(n));
    }
    va_end(again);
}

// Writes the settings with their explanations behind ';'. Values are rounded on the way out: a
// rotate of 12.6 is stored as 13, and x and z as whole numbers.
void saveModelIni(const CustomModel &m) {
    std::string f;
    appendf(f, "; Настройки модели «%s» для игры «Орлиндар»\n", m.file.c_str());
    appendf(f, "name=%s\n", iniValue(m.name).c_str());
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
            // Without a position the two keys are written as comments, so reading the file back
            // leaves hasXZ false.
            appendf(f, "; x=0\n");
            appendf(f,
                    "; z=0      ; раскомментируйте, чтобы поставить объект в нужное место (K в игре — координаты)\n");
        }
        appendf(f, "collide=%d     ; 1 — в объект можно врезаться\n", m.collide ? 1 : 0);
    }
    // A failed write is only logged; the model stays usable with the settings in memory.
    if (!SaveFileData(m.iniPath.c_str(), f.data(), int(f.size())))
        TraceLog(LOG_WARNING, "MODELS: [%s] Failed to write the model settings", m.iniPath.c_str());
}

// Loads the models lying directly in folder, without subfolders. A file that yields no parts is
// released and listed in failures, and the scan goes on with the next one.
void scanModels(const char *folder, bool isPlane, std::vector<CustomModel> &out, std::vector<std::string> &failures) {
    if (!DirectoryExists(folder)) MakeDirectory(folder);
    FilePathList files = LoadDirectoryFilesEx(folder, MODEL_EXTENSIONS.c_str(), false);
    for (unsigned i = 0; i < files.count; i++) {
        CustomModel m;
        m.path = files.paths[i];
        m.file = GetFileName(files.paths[i]);
        m.name = withoutExtension(m.file);
        // Built before applyModelIni(), which may replace m.name by a display name. Files that
        // differ only in their extension share one settings file: a.obj and a.stl both use a.ini.
        m.iniPath = std::string(folder) + "/" + m.name + ".ini";
        m.isPlane = isPlane;
        applyModelIni(m);
        const char *fault = loadSource(m);
        if (!fault) bakeModel(m);
        // Covers both a reading fault and a model that baked to nothing; in the second case fault
        // is null and MODEL_EMPTY is reported.
        if (m.parts.empty()) {
            unloadModel(m);
            failures.push_back(m.file + " — " + (fault ? fault : MODEL_EMPTY));
            continue;
        }
        // Written only when absent, so the user's edits are kept, and not at all for a model that
        // failed.
        if (!FileExists(m.iniPath.c_str())) saveModelIni(m);
        out.push_back(std::move(m));
    }
    UnloadDirectoryFiles(files);
    // Models with equal names keep the order of the directory listing.
    std::stable_sort(out.begin(), out.end(),
                     [](const CustomModel &a, const CustomModel &b) { return a.name < b.name; });
}

void unloadCustom(std::vector<CustomModel> &v) {
    for (CustomModel &m : v) unloadModel(m);
    v.clear();
}

// Can be run again to rescan. The old models are released first, and placeObjects() comes after
// the scan because the indices in placedObjects refer to the new, sorted list.
void loadCustomModels() {
    unloadCustom(customPlanes);
    unloadCustom(customObjects);
    if (!DirectoryExists("models")) MakeDirectory("models");
    std::vector<std::string> failures;
    scanModels("models/planes", true, customPlanes, failures);
    scanModels("models/objects", false, customObjects, failures);
    rebuildDefs();
    placeObjects();
    avatarsDirty = true;
    modelsReport =
        "Самолётов: " + std::to_string(customPlanes.size()) + ", объектов: " + std::to_string(customObjects.size());
    if (failures.empty()) return;
    modelsReport += ", не удалось загрузить: " + std::to_string(failures.size()) + " (";
    for (size_t i = 0; i < failures.size(); i++) modelsReport += (i ? "; " : "") + failures[i];
    modelsReport += ")";
}

// An index can mean another plane after a rescan, while the file name still identifies the same
// one. An index outside the list gives an empty string.
std::string userPlaneFile(int index) {
    return index >= 0 && size_t(index) < customPlanes.size() ? customPlanes[size_t(index)].file : "";
}

std::string modelFormats() {
    std::string out = "Форматы:";
    size_t at = 0;
    while ((at = MODEL_EXTENSIONS.find('.', at)) != std::string::npos) {
        // The last entry has no ';' behind it, so the search gives npos and the end of the list is
        // used instead.
        const size_t end = std::min(MODEL_EXTENSIONS.find(';', at), MODEL_EXTENSIONS.size());
        std::string ext = MODEL_EXTENSIONS.substr(at + 1, end - at - 1);
        for (char &c : ext) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        // at is 0 only for the first entry. Without the scene formats the result is "Форматы: OBJ,
        // STL, GLB, GLTF".
        out += (at == 0 ? " " : ", ") + ext;
        at = end;
    }
    return out;
}
