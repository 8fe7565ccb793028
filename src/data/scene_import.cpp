// The importer of assimp reads the file; here only its scene is walked: node by node without
// recursion (a hostile file may nest deeply), every index checked, the triangle limit kept.
#include "data/scene_import.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdlib>
#include <utility>

#include "data/model_paths.h"
#include "data/obj_import.h"
#include "raylib.h"

const char *const SCENE_EXTENSIONS = ";.dae;.fbx;.3ds;.ply";

namespace {

const Color GROUP_GREY = {216, 216, 216, 255};
constexpr size_t MAX_NODES = 1000000;

unsigned char unitByte(float x, unsigned char fallback) {
    if (!(x == x)) return fallback;
    return (unsigned char)(x < 0 ? 0 : x > 1 ? 255 : x * 255);
}

// An embedded texture ("*0", or the file name it was embedded under) as an uploaded texture.
bool loadEmbedded(const aiScene *scene, const char *name, ObjPart &part) {
    const aiTexture *t = scene->GetEmbeddedTexture(name);
    // In assimp a height of 0 means pcData holds a whole image file, such as a PNG, of mWidth
    // bytes. Textures stored as raw texels are refused here, and groupOf then tries the name in
    // the model's folder.
    if (!t || t->mHeight != 0 || t->mWidth == 0 || t->mWidth > MODEL_FILE_BYTES) return false;
    const std::string type = std::string(".") + t->achFormatHint;
    Image img = LoadImageFromMemory(type.c_str(), reinterpret_cast<const unsigned char *>(t->pcData), int(t->mWidth));
    if (!img.data) return false;
    setPartTexture(part, LoadTextureFromImage(img));
    UnloadImage(img);
    // setPartTexture leaves hasTex false when the upload gave no texture, so groupOf goes on to
    // the folder in that case too.
    return part.hasTex;
}

ObjPart groupOf(const aiScene *scene, unsigned material, const std::string &folder) {
    ObjPart part{};
    part.color = GROUP_GREY;
    if (material >= scene->mNumMaterials || !scene->mMaterials[material]) return part;
    const aiMaterial *mat = scene->mMaterials[material];
    if (mat->GetName() == aiString(AI_DEFAULT_MATERIAL_NAME)) return part;  // assimp's own, for files without any
    aiColor4D diffuse;
    // The colour and opacity must be set before the texture: setPartTexture turns red, green and
    // blue to 255 but leaves alpha alone, so a textured material keeps its opacity.
    if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
        part.color = {unitByte(diffuse.r, 216), unitByte(diffuse.g, 216), unitByte(diffuse.b, 216), 255};
    float opacity;
    if (mat->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) part.color.a = unitByte(opacity, 255);
    aiString file;
    if (mat->GetTexture(aiTextureType_DIFFUSE, 0, &file) == AI_SUCCESS && file.length > 0 &&
        !loadEmbedded(scene, file.C_Str(), part))
        loadPartTexture(part, folder, file.C_Str());
    return part;
}

Vector3 point(const aiMatrix4x4 &m, const aiVector3D &v) {
    const aiVector3D p = m * v;
    return {p.x, p.y, p.z};
}

Vector3 direction(const aiMatrix3x3 &m, const aiVector3D &v) {
    const aiVector3D d = m * v;
    return {d.x, d.y, d.z};
}

// State of one load. out may already hold groups of other models, so group numbers count from
// first, the size of out when the load began.
struct SceneReader {
    const aiScene *scene;
    std::string folder;
    std::vector<ObjPart> &out;
    size_t first;
    // Group number by material index, -1 until a mesh first uses the material. The last slot is
    // extra and serves every index out of range: with 3 materials there are 4 slots, and material
    // 7 lands in slot 3.
    std::vector<int> groupOfMaterial;
    long triangles = 0;
};

// Creates the material's group on first use. The reference is good only until out grows again, so
// readMesh asks for it once per mesh and adds no group while holding it.
ObjPart &groupFor(SceneReader &r, unsigned material) {
    const unsigned slot = material < r.groupOfMaterial.size() ? material : unsigned(r.groupOfMaterial.size() - 1);
    if (r.groupOfMaterial[slot] < 0) {
        r.groupOfMaterial[slot] = int(r.out.size() - r.first);
        r.out.push_back(groupOf(r.scene, material, r.folder));
    }
    return r.out[r.first + size_t(r.groupOfMaterial[slot])];
}

// The mesh's triangles in the node's frame; false once the model passes the triangle limit.
bool readMesh(SceneReader &r, const aiMesh *mesh, const aiMatrix4x4 &world) {
    aiMatrix3x3 normals(world);
    // The inverse transpose keeps normals perpendicular under uneven scaling: a node stretched by
    // 2 along x multiplies a normal's x by 0.5. The lengths change as well and are not restored
    // here.
    normals.Inverse().Transpose();
    ObjPart &part = groupFor(r, mesh->mMaterialIndex);
    const aiVector3D *uv = mesh->mTextureCoords[0];
    for (unsigned f = 0; f < mesh->mNumFaces; f++) {
        const aiFace &face = mesh->mFaces[f];
        if (face.mNumIndices != 3 || !face.mIndices) continue;
        bool inside = true;
        for (int k = 0; k < 3; k++) inside = inside && face.mIndices[k] < mesh->mNumVertices;
        if (!inside) continue;
        // The count runs over the whole model, and a mesh used by several nodes counts once for
        // each use. Faces skipped above are not counted.
        if (++r.triangles > MODEL_TRIANGLES) return false;
        for (int k = 0; k < 3; k++) {
            const unsigned v = face.mIndices[k];
            part.positions.push_back(point(world, mesh->mVertices[v]));
            part.normals.push_back(mesh->mNormals ? direction(normals, mesh->mNormals[v]) : Vector3{0, 0, 0});
            // Like OBJ, assimp's v runs up the image.
            part.uvs.push_back(uv ? Vector2{uv[v].x, 1 - uv[v].y} : Vector2{0, 0});
        }
    }
    return true;
}

bool readNodes(SceneReader &r) {
    std::vector<std::pair<const aiNode *, aiMatrix4x4>> pending = {{r.scene->mRootNode, aiMatrix4x4()}};
    for (size_t visited = 0; !pending.empty() && visited < MAX_NODES; visited++) {
        // A copy, not a reference, because pop_back destroys the entry and the push_back below may
        // move the rest.
        const auto [node, parent] = pending.back();
        pending.pop_back();
        // The node's own transform applies first, then its parents'. With a parent that moves x by
        // 10 and a child that scales by 2, x = 1 becomes 12.
        const aiMatrix4x4 world = parent * node->mTransformation;
        for (unsigned i = 0; i < node->mNumMeshes; i++) {
            const unsigned mi = node->mMeshes[i];
            const aiMesh *mesh = mi < r.scene->mNumMeshes ? r.scene->mMeshes[mi] : nullptr;
            if (mesh && mesh->mVertices && !readMesh(r, mesh, world)) return false;
        }
        for (unsigned c = 0; c < node->mNumChildren; c++)
            if (node->mChildren[c]) pending.push_back({node->mChildren[c], world});
    }
    return true;
}

// Undoes a load that was broken off: the textures uploaded so far are freed, and the groups before
// first stay as they were.
void dropGroupsFrom(std::vector<ObjPart> &out, size_t first) {
    for (size_t i = first; i < out.size(); i++)
        if (out[i].hasTex) UnloadTexture(out[i].tex);
    out.resize(first);
}

}  // namespace

const char *loadScene(const std::string &path, std::vector<ObjPart> &out) {
    // The importer owns the scene and frees it on return, so whatever the groups need is copied
    // into out before then.
    Assimp::Importer importer;
    // Makes the SortByPType step drop points and lines, after it has split mixed meshes by
    // primitive type.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene *scene = nullptr;
    try {
        scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType);
    } catch (...) {  // the library catches its own errors; this is for the allocator
        scene = nullptr;
    }
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        TraceLog(LOG_WARNING, "MODEL: [%s] %s", path.c_str(), importer.GetErrorString());
        return MODEL_BROKEN;
    }
    SceneReader r{scene, folderOf(path), out, out.size(), std::vector<int>(scene->mNumMaterials + 1, -1)};
    bool within = false;
    // Running out of memory is reported like a model over the triangle limit. Either way out
    // shrinks back to its size before the call.
    try {
        within = readNodes(r);
    } catch (const std::bad_alloc &) { within = false; }
    if (!within) dropGroupsFrom(out, r.first);
    return within ? nullptr : MODEL_TOO_LARGE;
}
