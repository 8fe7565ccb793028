// OBJ and MTL parsing. Names inside the files are user input: they are resolved only inside the
// OBJ's own folder, and every index is checked against what has been read so far.
#include "data/obj_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raylib.h"

namespace {

const Color GROUP_GREY = {216, 216, 216, 255};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks and tabs off the start; blanks, tabs and carriage returns off the end.
std::string trimmed(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && isBlank(s[a])) a++;
    while (b > a && (isBlank(s[b - 1]) || s[b - 1] == '\r')) b--;
    return s.substr(a, b - a);
}

// Lines without their line feeds, trimmed; a line ending in "\\" goes on in the next one.
std::vector<std::string> splitLines(const char *text) {
    std::vector<std::string> lines;
    std::string pending;
    for (const char *p = text; *p;) {
        const char *end = std::strchr(p, '\n');
        if (!end) end = p + std::strlen(p);
        std::string line = trimmed(std::string(p, end));
        p = *end ? end + 1 : end;
        if (!line.empty() && line.back() == '\\') {
            line.pop_back();
            pending += line + " ";
            continue;
        }
        lines.push_back(trimmed(pending + line));
        pending.clear();
    }
    if (!pending.empty()) lines.push_back(trimmed(pending));
    return lines;
}

// A line's first word and the trimmed rest after the blanks or tabs that end it.
struct Statement {
    std::string keyword, argument;
};

Statement statementOf(const std::string &line) {
    size_t cut = 0;
    while (cut < line.size() && !isBlank(line[cut])) cut++;
    return {line.substr(0, cut), trimmed(line.substr(cut))};
}

bool channel(float x, unsigned char &out) {
    if (!std::isfinite(x)) return false;
    out = (unsigned char)(std::clamp(x, 0.0f, 1.0f) * 255);
    return true;
}

// OBJ indices count from 1, negative ones from the end; -1 for anything outside 0..count-1.
long resolveIndex(long idx, size_t count) {
    long long i = idx > 0 ? (long long)idx - 1 : idx < 0 ? (long long)count + idx : -1;
    return i >= 0 && i < (long long)count ? long(i) : -1;
}

struct Corner {
    long v, vt, vn;  // resolved indices, -1 when missing or out of range
};

struct ObjReader {
    std::string folder;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::map<std::string, Mtl> mats;
    std::map<std::string, int> groupOf;
    std::vector<ObjPart> &out;
    size_t firstGroup;
    int current = -1;
    int triangles = 0;  // stops one past the model limit, so a huge file is refused, not read whole
};

}  // namespace

void loadPartTexture(ObjPart &part, const std::string &folder, const std::string &texFile) {
    const std::string path = findInFolder(folder, texFile);
    if (!path.empty() && fileBytes(path) <= MODEL_FILE_BYTES) setPartTexture(part, LoadTexture(path.c_str()));
}

void setPartTexture(ObjPart &part, Texture2D tex) {
    if (tex.id == 0) return;
    GenTextureMipmaps(&tex);
    SetTextureFilter(tex, TEXTURE_FILTER_TRILINEAR);
    part.tex = tex;
    part.hasTex = true;
    part.color.r = part.color.g = part.color.b = 255;
}

namespace {

void selectGroup(ObjReader &r, const std::string &name) {
    auto found = r.groupOf.find(name);
    if (found != r.groupOf.end()) {
        r.current = found->second;
        return;
    }
    ObjPart part{};
    part.color = GROUP_GREY;
    auto mat = r.mats.find(name);
    if (mat != r.mats.end()) {
        part.color = mat->second.color;
        if (!mat->second.texFile.empty()) loadPartTexture(part, r.folder, mat->second.texFile);
    }
    r.out.push_back(std::move(part));
    r.current = int(r.out.size() - r.firstGroup - 1);
    r.groupOf[name] = r.current;
}

// One face token: v, v/vt, v//vn or v/vt/vn.
Corner readCorner(const char *&p, const ObjReader &r) {
    Corner c{-1, -1, -1};
    char *end;
    c.v = resolveIndex(std::strtol(p, &end, 10), r.positions.size());
    if (end == p) c.v = -1;
    p = end;
    if (*p == '/') {
        p++;
        long vt = std::strtol(p, &end, 10);
        if (end != p) c.vt = resolveIndex(vt, r.uvs.size());
        p = end;
        if (*p == '/') {
            p++;
            long vn = std::strtol(p, &end, 10);
            if (end != p) c.vn = resolveIndex(vn, r.normals.size());
            p = end;
        }
    }
    while (*p && !isBlank(*p) && *p != '\r') p++;  // the rest of a malformed token
    return c;
}

void addCorner(ObjPart &part, const Corner &c, const ObjReader &r) {
    part.positions.push_back(r.positions[size_t(c.v)]);
    part.normals.push_back(c.vn >= 0 ? r.normals[size_t(c.vn)] : Vector3{0, 0, 0});
    part.uvs.push_back(c.vt >= 0 ? r.uvs[size_t(c.vt)] : Vector2{0, 0});
}

void readFace(ObjReader &r, const std::string &args) {
    std::vector<Corner> corners;
    for (const char *p = args.c_str(); *p;) {
        if (isBlank(*p) || *p == '\r') {
            p++;
            continue;
        }
        Corner c = readCorner(p, r);
        if (c.v >= 0) corners.push_back(c);
    }
    if (corners.size() < 3 || r.triangles > MODEL_TRIANGLES) return;
    if (r.current < 0) selectGroup(r, "");
    ObjPart &part = r.out[r.firstGroup + size_t(r.current)];
    for (size_t k = 2; k < corners.size() && r.triangles++ <= MODEL_TRIANGLES; k++) {
        addCorner(part, corners[0], r);
        addCorner(part, corners[k - 1], r);
        addCorner(part, corners[k], r);
    }
}

bool readMtlFile(ObjReader &r, const std::string &name) {
    const std::string path = findInFolder(r.folder, name);
    if (path.empty()) return false;
    char *text = LoadFileText(path.c_str());
    if (text) parseMtl(text, r.mats);
    UnloadFileText(text);
    return true;
}

// "mtllib" names one file, which may have blanks in its name, or several separated by blanks.
void readMtlLibraries(ObjReader &r, const std::string &args) {
    if (readMtlFile(r, args)) return;
    size_t at = 0;
    while (at < args.size()) {
        while (at < args.size() && isBlank(args[at])) at++;
        size_t end = at;
        while (end < args.size() && !isBlank(args[end])) end++;
        if (end > at) readMtlFile(r, args.substr(at, end - at));
        at = end;
    }
}

void readLine(ObjReader &r, const std::string &line) {
    const Statement st = statementOf(line);
    const char *args = st.argument.c_str();
    if (st.keyword == "v") {
        Vector3 v{0, 0, 0};
        std::sscanf(args, "%f %f %f", &v.x, &v.y, &v.z);
        r.positions.push_back(v);
    } else if (st.keyword == "vt") {
        Vector2 t{0, 0};
        std::sscanf(args, "%f %f", &t.x, &t.y);
        t.y = 1 - t.y;  // OBJ's v runs up the image, whose rows are loaded top first
        r.uvs.push_back(t);
    } else if (st.keyword == "vn") {
        Vector3 n{0, 0, 0};
        std::sscanf(args, "%f %f %f", &n.x, &n.y, &n.z);
        r.normals.push_back(n);
    } else if (st.keyword == "mtllib") {
        readMtlLibraries(r, st.argument);
    } else if (st.keyword == "usemtl") {
        selectGroup(r, st.argument);
    } else if (st.keyword == "f") {
        readFace(r, st.argument);
    }
}

// Groups that never received a face hold no triangles; their textures are freed at once.
void dropEmptyGroups(std::vector<ObjPart> &out, size_t first) {
    size_t kept = first;
    for (size_t i = first; i < out.size(); i++) {
        if (out[i].positions.empty()) {
            if (out[i].hasTex) UnloadTexture(out[i].tex);
            continue;
        }
        if (kept != i) out[kept] = std::move(out[i]);
        kept++;
    }
    out.resize(kept);
}

}  // namespace

void parseMtl(const char *text, std::map<std::string, Mtl> &mats) {
    if (!text) return;
    Mtl *cur = nullptr;
    for (const std::string &line : splitLines(text)) {
        const Statement st = statementOf(line);
        if (st.keyword == "newmtl") {
            cur = &(mats[st.argument] = Mtl{});
        } else if (!cur) {
            continue;
        } else if (st.keyword == "Kd") {
            float r, g, b;
            Color c = cur->color;
            // Non-finite values (an exporter's "nan") keep the default colour.
            if (std::sscanf(st.argument.c_str(), "%f %f %f", &r, &g, &b) == 3 && channel(r, c.r) && channel(g, c.g) &&
                channel(b, c.b))
                cur->color = c;
        } else if (st.keyword == "d") {
            float a;
            if (std::sscanf(st.argument.c_str(), "%f", &a) == 1) channel(a, cur->color.a);
        } else if (st.keyword == "map_Kd") {
            cur->texFile = textureNameOf(st.argument);
        }
    }
}

void parseObj(const char *text, const std::string &folder, std::vector<ObjPart> &out) {
    if (!text) return;
    ObjReader r{folder, {}, {}, {}, {}, {}, out, out.size()};
    for (const std::string &line : splitLines(text)) readLine(r, line);
    dropEmptyGroups(out, r.firstGroup);
}

void loadOBJ(const std::string &path, std::vector<ObjPart> &out) {
    char *text = LoadFileText(path.c_str());
    if (text) parseObj(text, folderOf(path), out);
    UnloadFileText(text);
}
