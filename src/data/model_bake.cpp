// Baking user models: the source triangles of any format turned to the game's axes (y up, nose
// towards -z), scaled, centred and uploaded as one static mesh per material group.
#include <algorithm>
#include <cmath>

#include "core/mesh_builder.h"
#include "data/custom_models.h"
#include "raymath.h"
#include "render/shaders.h"
#include "rlgl.h"

namespace {

// Colour of every STL triangle, as stlTris passes no other.
const Color SOURCE_GREY = {216, 216, 216, 255};

// The turn of baking: z-up sources stood up, then flipped and turned about the vertical. Source
// +x (the nose) ends along -z at rotate 0. A rotation, so windings survive.
struct BakeTurn {
    // Applied in this order: zUp, flip, then the turn by the cosine c and sine s, worked out once
    // per bake.
    bool zUp, flip;
    float c, s;
};

BakeTurn turnOf(const CustomModel &m) {
    const float theta = m.rotate * DEG2RAD;
    // Automatic (-1) takes only STL files as z-up; 0 keeps y up even for those, and 1 stands any
    // format up.
    return {m.zup == 1 || (m.zup == -1 && m.isStl), m.flip, std::cos(theta), std::sin(theta)};
}

// Has no offset, so it serves positions and normals alike. At rotate 0 the point (1, 0, 0) goes to
// (0, 0, -1), at 90 to (1, 0, 0).
Vector3 turned(const BakeTurn &t, Vector3 p) {
    if (t.zUp) p = {p.x, p.z, -p.y};
    // Negating x and y together is a half turn about z and not a mirror image, which would reverse
    // the windings.
    const float X = t.flip ? -p.x : p.x, Y = t.flip ? -p.y : p.y;
    return {p.z * t.c + X * t.s, Y, p.z * t.s - X * t.c};
}

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finiteTri(const Vector3 *p) { return finite(p[0]) && finite(p[1]) && finite(p[2]); }

// Passes zero normals, for which bakeModel puts in the face normal. Vertices left over after the
// last full triangle are ignored, and the one group is reported even when there are none.
int stlTris(const CustomModel &m, const SourceTriFn &fn) {
    const Vector3 n[3] = {};
    const Vector2 uv[3] = {};
    for (size_t i = 0; i + 2 < m.stlVerts.size(); i += 3) fn(0, &m.stlVerts[i], n, uv, SOURCE_GREY);
    return 1;
}

int objTris(const CustomModel &m, const SourceTriFn &fn) {
    for (size_t g = 0; g < m.objParts.size(); g++) {
        const ObjPart &part = m.objParts[g];
        // The three arrays are read side by side, so the shortest sets the end.
        const size_t n = std::min({part.positions.size(), part.normals.size(), part.uvs.size()});
        for (size_t i = 0; i + 2 < n; i += 3)
            fn(int(g), &part.positions[i], &part.normals[i], &part.uvs[i], part.color);
    }
    return int(m.objParts.size());
}

// A material index out of range falls back to the first material; nullptr comes back only when the
// model has none.
const Material *meshMaterial(const Model &model, int mesh) {
    if (model.materialCount <= 0 || !model.materials) return nullptr;
    int k = model.meshMaterial ? model.meshMaterial[mesh] : 0;
    return k >= 0 && k < model.materialCount ? &model.materials[k] : &model.materials[0];
}

// Leaves out the matrix's translation, since a normal is a direction. Its length may change here;
// bakeModel normalises it afterwards.
Vector3 normalThrough(const Matrix &t, Vector3 n) {
    return {t.m0 * n.x + t.m4 * n.y + t.m8 * n.z, t.m1 * n.x + t.m5 * n.y + t.m9 * n.z,
            t.m2 * n.x + t.m6 * n.y + t.m10 * n.z};
}

// Corner k of triangle i of a glTF mesh; false when its index points outside the vertices.
bool meshCorner(const Mesh &mesh, int i, int k, int &v) {
    // Without an index list the vertices are taken in threes: corner 1 of triangle 2 is vertex 7.
    v = mesh.indices ? mesh.indices[3 * i + k] : 3 * i + k;
    return v >= 0 && v < mesh.vertexCount;
}

void meshTri(const Model &model, int mi, int i, Color base, const SourceTriFn &fn) {
    const Mesh &mesh = model.meshes[mi];
    Vector3 p[3], n[3] = {};
    Vector2 uv[3] = {};
    int v[3];
    for (int k = 0; k < 3; k++) {
        // One bad corner drops the whole triangle, before any vertex data is read for it.
        if (!meshCorner(mesh, i, k, v[k])) return;
        const float *src = mesh.vertices + 3 * v[k];
        p[k] = Vector3Transform({src[0], src[1], src[2]}, model.transform);
        if (mesh.normals)
            n[k] = normalThrough(model.transform,
                                 {mesh.normals[3 * v[k]], mesh.normals[3 * v[k] + 1], mesh.normals[3 * v[k] + 2]});
        if (mesh.texcoords) uv[k] = {mesh.texcoords[2 * v[k]], mesh.texcoords[2 * v[k] + 1]};
    }
    Color c = base;
    // The first corner's colour tints the whole triangle: 200 with a vertex value of 128 gives 200
    // * 128 / 255 = 100. Alpha stays that of the material.
    if (mesh.colors) {
        const unsigned char *vc = mesh.colors + 4 * v[0];
        c.r = (unsigned char)(c.r * vc[0] / 255);
        c.g = (unsigned char)(c.g * vc[1] / 255);
        c.b = (unsigned char)(c.b * vc[2] / 255);
    }
    fn(mi, p, n, uv, c);
}

int gltfTris(const CustomModel &m, const SourceTriFn &fn) {
    const Model &model = m.model;
    if (!model.meshes) return 0;
    for (int mi = 0; mi < model.meshCount; mi++) {
        const Mesh &mesh = model.meshes[mi];
        if (!mesh.vertices) continue;
        const Material *mat = meshMaterial(model, mi);
        const Color base = mat && mat->maps ? mat->maps[MATERIAL_MAP_ALBEDO].color : WHITE;
        const int tris = mesh.indices ? mesh.triangleCount : mesh.vertexCount / 3;
        for (int i = 0; i < tris; i++) meshTri(model, mi, i, base, fn);
    }
    // Meshes skipped above are counted too, so that a group number is the mesh's index, as
    // gltfTexture expects.
    return model.meshCount;
}

Texture2D gltfTexture(const CustomModel &m, int mesh) {
    if (m.isStl || m.isObj || mesh >= m.model.meshCount) return Texture2D{};
    const Material *mat = meshMaterial(m.model, mesh);
    if (!mat || !mat->maps) return Texture2D{};
    return mat->maps[MATERIAL_MAP_ALBEDO].texture;
}

// Uploads one group. A texture taken from the source is only borrowed: ownTex marks it, and
// unloadParts leaves it alone.
ModelPart partFor(const CustomModel &m, int group, const MeshBuilder &b) {
    ModelPart part{b.build(), defaultTex, false};
    if (m.isObj) {
        if (size_t(group) < m.objParts.size() && m.objParts[size_t(group)].hasTex) {
            part.tex = m.objParts[size_t(group)].tex;
            part.ownTex = true;
        }
    } else if (!m.isStl) {
        Texture2D t = gltfTexture(m, group);
        // raylib gives materials without a picture its own default texture; that one does not
        // belong to the model, so defaultTex stays.
        if (t.id != 0 && t.id != rlGetTextureIdDefault()) {
            part.tex = t;
            part.ownTex = true;
        }
    }
    return part;
}

// Scale and offset that make planes 11 m in their larger horizontal size, centred, and stand
// objects on y = 0 in metres, guessing millimetre and inch files from their size.
void fitBox(const CustomModel &m, Vector3 lo, Vector3 hi, float &s, Vector3 &offset) {
    const Vector3 ext = Vector3Subtract(hi, lo);
    const Vector3 centre = Vector3Scale(Vector3Add(lo, hi), 0.5f);
    if (m.isPlane) {
        // A plane 22 wide and 15 long gets 11 / 22 = 0.5 at size 1; height plays no part. The
        // floor of 0.001 prevents a division by zero for a model with no horizontal extent.
        s = 11 / std::max(std::max(ext.x, ext.z), 0.001f) * m.size;
        offset = Vector3Scale(centre, -s);
    } else {
        const float extent = std::max({ext.x, ext.y, ext.z});
        // An extent of 1800 is read as millimetres and becomes 1.8 m, 300 as inches and becomes
        // 7.62 m, while 250 or less stays in metres. The size multiplier comes after the guess and
        // cannot change it.
        const float unit = extent > 1000 ? 0.001f : extent > 250 ? 0.0254f : 1;
        s = unit * m.size;
        // lo.y instead of the centre's height puts the lowest point on y = 0.
        offset = Vector3Scale({centre.x, lo.y, centre.z}, -s);
    }
}

}  // namespace

int forEachSourceTri(const CustomModel &m, const SourceTriFn &fn) {
    if (m.isStl) return stlTris(m, fn);
    if (m.isObj) return objTris(m, fn);
    return gltfTris(m, fn);
}

// Textures are left alone because they belong to the source, which a later bake uses again.
// Clearing the list keeps a second call from freeing the same meshes twice.
void unloadParts(CustomModel &m) {
    for (ModelPart &part : m.parts) UnloadMesh(part.mesh);
    m.parts.clear();
}

// Two passes over the source: the first finds the turned box, which gives scale and offset, the
// second builds the meshes with them. A return between the two leaves the model with no parts and
// no triangles.
void bakeModel(CustomModel &m) {
    unloadParts(m);
    m.triCount = 0;
    const BakeTurn t = turnOf(m);
    // An inside-out box: if no finite triangle widens it, lo.x stays above hi.x and the bake ends
    // after the first pass.
    Vector3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
    const int groups = forEachSourceTri(m, [&](int, const Vector3 *p, const Vector3 *, const Vector2 *, Color) {
        // A single infinite or undefined coordinate would spoil the box for the whole model.
        if (!finiteTri(p)) return;
        for (int k = 0; k < 3; k++) {
            lo = Vector3Min(lo, turned(t, p[k]));
            hi = Vector3Max(hi, turned(t, p[k]));
        }
    });
    if (lo.x > hi.x) return;
    float s;
    Vector3 offset;
    fitBox(m, lo, hi, s, offset);
    // Coordinates near the float limit overflow the box: such a model has nothing drawable.
    if (!std::isfinite(s) || !finite(offset) || !finite(Vector3Scale(Vector3Subtract(hi, lo), s))) return;
    std::vector<MeshBuilder> builders(size_t(std::max(groups, 1)));
    forEachSourceTri(m, [&](int g, const Vector3 *p, const Vector3 *n, const Vector2 *uv, Color c) {
        if (!finiteTri(p) || g < 0 || size_t(g) >= builders.size()) return;
        Vector3 q[3];
        for (int k = 0; k < 3; k++) q[k] = Vector3Add(Vector3Scale(turned(t, p[k]), s), offset);
        if (!finiteTri(q)) return;
        Vector3 f = Vector3CrossProduct(Vector3Subtract(q[1], q[0]), Vector3Subtract(q[2], q[0]));
        // Drops triangles of almost no area, whose normal would be meaningless. f is twice the
        // area in length, so the limit is 5e-7 square metres after scaling.
        if (Vector3DotProduct(f, f) < 1e-12f) return;
        f = Vector3Normalize(f);
        for (int k = 0; k < 3; k++) {
            // A missing normal arrives as (0, 0, 0) and fails this test; the flat face normal f
            // replaces it. f needs no turning, as it comes from corners already turned.
            const bool own = finite(n[k]) && Vector3DotProduct(n[k], n[k]) > 1e-6f;
            builders[size_t(g)].vert(q[k], own ? Vector3Normalize(turned(t, n[k])) : f, c, uv[k]);
        }
        m.triCount++;
    });
    // Empty groups make no part, so an index into parts is not a group number; partFor gets g to
    // find the right texture.
    for (size_t g = 0; g < builders.size(); g++)
        if (builders[g].vertexCount() > 0) m.parts.push_back(partFor(m, int(g), builders[g]));
    // The box takes the same scale and offset as the corners, so it need not be measured again.
    m.bmin = Vector3Add(Vector3Scale(lo, s), offset);
    m.bmax = Vector3Add(Vector3Scale(hi, s), offset);
}
