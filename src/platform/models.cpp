// Meshes on the GPU, materials, models and glTF/GLB loading (tinygltf), with raylib 5.5's semantics.
// The rlgl layer owns the GL objects' creation and the matrix state; generated meshes live in meshgen.cpp.
#include <math.h>
#include <string.h>

#include <ctype.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <tiny_gltf.h>

#include "raylib.h"
#include "raymath.h"
#include "rlgl.h"

#include "internal.h"

namespace {

// vboId slots: the six attribute locations of rlgl.h, then the index buffer, then bone data.
// Two more slots, past raylib's nine: the stride of a static mesh's single interleaved buffer
// (slot 0; 0 where every attribute has a buffer of its own), and the window it was uploaded under.
constexpr int VBO_INDICES = RL_DEFAULT_SHADER_ATTRIB_LOCATION_INDICES;
constexpr int MAX_MESH_VERTEX_BUFFERS = 9;
constexpr int VBO_INTERLEAVED_STRIDE = MAX_MESH_VERTEX_BUFFERS;
constexpr int VBO_WINDOW = MAX_MESH_VERTEX_BUFFERS + 1;  // the window the mesh was uploaded under
constexpr int VBO_SLOTS = MAX_MESH_VERTEX_BUFFERS + 2;

template <typename T>
T *allocArray(size_t count)
{
    size_t bytes = count * sizeof(T);
    void *p = MemAlloc(unsigned(bytes));
    memset(p, 0, bytes);
    return static_cast<T *>(p);
}

template <typename T>
T *copyArray(const std::vector<T> &v)
{
    if (v.empty()) return nullptr;
    T *p = allocArray<T>(v.size());
    memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

void freeArray(void *p)
{
    if (p) MemFree(p);
}

// Each upload records in its vboId array the window it was made under, counted from 1.
// A later window hands out the same GL names again, so a mesh kept from a closed window must
// neither delete, fill nor draw through its names: they may be another mesh's by now.
unsigned windowNumber = 1;

bool uploadedUnderThisWindow(const Mesh &mesh)
{
    return mesh.vboId && mesh.vboId[VBO_WINDOW] == windowNumber;
}

// One attribute of a mesh: where its data is and how the shader reads it.
struct VertexAttribute {
    int location;
    const void *data;
    int components;
    int type;
    bool normalized;
    int bytesPerComponent;  // of a packed type, its bytes over its components
};

// The attributes a mesh has arrays for, in the order of rlgl.h's locations.
std::vector<VertexAttribute> presentAttributes(const Mesh &mesh)
{
    const void *positions = mesh.animVertices ? mesh.animVertices : mesh.vertices;
    const void *normals = mesh.animNormals ? mesh.animNormals : mesh.normals;
    const VertexAttribute all[] = {
        { RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION, positions, 3, RL_FLOAT, false, 4 },
        { RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD, mesh.texcoords, 2, RL_FLOAT, false, 4 },
        { RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL, mesh.normals ? normals : nullptr, 3, RL_FLOAT, false, 4 },
        { RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR, mesh.colors, 4, RL_UNSIGNED_BYTE, true, 1 },
        { RL_DEFAULT_SHADER_ATTRIB_LOCATION_TANGENT, mesh.tangents, 4, RL_FLOAT, false, 4 },
        { RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD2, mesh.texcoords2, 2, RL_FLOAT, false, 4 },
    };
    std::vector<VertexAttribute> out;
    for (const VertexAttribute &a : all)
        if (a.data) out.push_back(a);
    return out;
}

constexpr int RL_INT_2_10_10_10_REV = 0x8D9F;  // GL's packed signed 10-10-10-2 type

// Normals within [-1, 1] as signed 10-bit integers packed three to a 32-bit word and read back
// normalised (4 bytes instead of 12, at most 0.001 off per component); false where a component
// lies outside.
bool packNormals(const float *normals, size_t count, std::vector<unsigned> &packed)
{
    packed.assign(count, 0);
    for (size_t i = 0; i < 3 * count; i++) {
        const float c = normals[i];
        if (!(c >= -1.0f && c <= 1.0f)) return false;
        const unsigned bits = unsigned(lroundf(c * 511.0f)) & 0x3FFu;
        packed[i / 3] |= bits << (10 * (i % 3));
    }
    return true;
}

// A static mesh's attributes in one buffer, vertex after vertex: one GL buffer per mesh instead
// of one per attribute (a software driver keeps a sizeable record for every buffer), unit-range
// normals packed.
void uploadInterleaved(Mesh *mesh, std::vector<VertexAttribute> attributes)
{
    std::vector<unsigned> packed;
    for (VertexAttribute &a : attributes)
        if (a.location == RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL && packNormals(static_cast<const float *>(a.data), size_t(mesh->vertexCount), packed))
            a = { a.location, packed.data(), 4, RL_INT_2_10_10_10_REV, true, 1 };

    int stride = 0;
    for (const VertexAttribute &a : attributes) stride += a.components * a.bytesPerComponent;
    const size_t count = size_t(mesh->vertexCount);
    std::vector<unsigned char> interleaved(count * size_t(stride));
    int offset = 0;
    for (const VertexAttribute &a : attributes) {
        const size_t bytes = size_t(a.components * a.bytesPerComponent);
        const unsigned char *from = static_cast<const unsigned char *>(a.data);
        for (size_t v = 0; v < count; v++) memcpy(&interleaved[v * size_t(stride) + size_t(offset)], from + v * bytes, bytes);
        offset += int(bytes);
    }
    mesh->vboId[RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION] = rlLoadVertexBuffer(interleaved.data(), int(interleaved.size()), false);
    mesh->vboId[VBO_INTERLEAVED_STRIDE] = unsigned(stride);
    offset = 0;
    for (const VertexAttribute &a : attributes) {
        rlSetVertexAttribute(a.location, a.components, a.type, a.normalized, stride, offset);
        rlEnableVertexAttribute(a.location);
        offset += a.components * a.bytesPerComponent;
    }
}

// Attribute with data: one VBO bound to its fixed location.
void uploadAttribute(Mesh *mesh, int location, const void *data, int components, int type, bool normalized,
                     int bytesPerComponent, bool dynamic)
{
    mesh->vboId[location] = rlLoadVertexBuffer(data, mesh->vertexCount * components * bytesPerComponent, dynamic);
    rlSetVertexAttribute(location, components, type, normalized, 0, 0);
    rlEnableVertexAttribute(location);
}

// Constant values the shaders read for attributes a mesh lacks (generic attribute state is global
// in GL, so DrawMesh sets them again before each draw).
const float DEFAULT_TEXCOORD[2] = { 0.0f, 0.0f };
const float DEFAULT_NORMAL[3] = { 1.0f, 1.0f, 1.0f };
const float DEFAULT_COLOR[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
const float DEFAULT_TANGENT[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
const float DEFAULT_TEXCOORD2[2] = { 0.0f, 0.0f };

void setMissingAttributeDefaults(const Mesh &mesh)
{
    if (!mesh.texcoords) rlSetVertexAttributeDefault(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD, DEFAULT_TEXCOORD, RL_SHADER_ATTRIB_VEC2, 2);
    if (!mesh.normals) rlSetVertexAttributeDefault(RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL, DEFAULT_NORMAL, RL_SHADER_ATTRIB_VEC3, 3);
    if (!mesh.colors) rlSetVertexAttributeDefault(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR, DEFAULT_COLOR, RL_SHADER_ATTRIB_VEC4, 4);
    if (!mesh.tangents) rlSetVertexAttributeDefault(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TANGENT, DEFAULT_TANGENT, RL_SHADER_ATTRIB_VEC4, 4);
    if (!mesh.texcoords2) rlSetVertexAttributeDefault(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD2, DEFAULT_TEXCOORD2, RL_SHADER_ATTRIB_VEC2, 2);
}

void disableMissingAttributes(const Mesh &mesh)
{
    if (!mesh.texcoords) rlDisableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD);
    if (!mesh.normals) rlDisableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL);
    if (!mesh.colors) rlDisableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR);
    if (!mesh.tangents) rlDisableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TANGENT);
    if (!mesh.texcoords2) rlDisableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD2);
}

void setColorUniform(int loc, Color c)
{
    if (loc == -1) return;
    float v[4] = { c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f };
    rlSetUniform(loc, v, RL_SHADER_UNIFORM_VEC4, 1);
}

void setMatrixUniform(int loc, Matrix m)
{
    if (loc != -1) rlSetUniformMatrix(loc, m);
}

// The matrices of a draw from its transform, rlgl's transform, view and projection. Successive
// draws mostly share all four (the world's meshes are placed at the origin): the last inputs and
// results are kept so that such a draw multiplies and inverts nothing.
struct DrawMatrices {
    Matrix transform, rlTransform, view, projection;  // inputs
    Matrix model, normal, mvp;                        // results
};
DrawMatrices lastDraw = {};
bool lastDrawValid = false;

const DrawMatrices &drawMatrices(const Matrix &transform, const Matrix &rlTransform, const Matrix &view,
                                 const Matrix &projection)
{
    const Matrix inputs[4] = { transform, rlTransform, view, projection };
    if (lastDrawValid && memcmp(inputs, &lastDraw, sizeof inputs) == 0) return lastDraw;
    lastDraw.transform = transform;
    lastDraw.rlTransform = rlTransform;
    lastDraw.view = view;
    lastDraw.projection = projection;
    lastDraw.model = MatrixMultiply(transform, rlTransform);
    lastDraw.normal = MatrixTranspose(MatrixInvert(lastDraw.model));
    lastDraw.mvp = MatrixMultiply(MatrixMultiply(lastDraw.model, view), projection);
    lastDrawValid = true;
    return lastDraw;
}

// Map i samples texture unit i through the shader's location for that map.
int bindMaterialMaps(const Material &material)
{
    int bound = 0;
    for (int i = 0; i < MAX_MATERIAL_MAPS; i++) {
        unsigned int id = material.maps[i].texture.id;
        int loc = (SHADER_LOC_MAP_ALBEDO + i < RL_MAX_SHADER_LOCATIONS) ? material.shader.locs[SHADER_LOC_MAP_ALBEDO + i] : -1;
        if (id == 0 || loc == -1) continue;
        rlActiveTextureSlot(i);
        rlEnableTexture(id);
        rlSetUniform(loc, &i, RL_SHADER_UNIFORM_INT, 1);
        bound |= 1 << i;
    }
    return bound;
}

void unbindMaterialMaps(int bound)
{
    for (int i = 0; i < MAX_MATERIAL_MAPS; i++) {
        if (!(bound & (1 << i))) continue;
        rlActiveTextureSlot(i);
        rlDisableTexture();
    }
    rlActiveTextureSlot(0);
}

}  // namespace

//----------------------------------------------------------------------------------
// Meshes
//----------------------------------------------------------------------------------
void UploadMesh(Mesh *mesh, bool dynamic)
{
    if (mesh->vaoId > 0) {
        TraceLog(LOG_WARNING, "VAO: [ID %u] Trying to re-load an already loaded mesh", mesh->vaoId);
        return;
    }
    if (!mesh->vertices || mesh->vertexCount <= 0) {
        TraceLog(LOG_WARNING, "MESH: Nothing to upload, the mesh has no vertices");
        return;
    }
    mesh->vboId = allocArray<unsigned int>(VBO_SLOTS);
    mesh->vboId[VBO_WINDOW] = windowNumber;
    mesh->vaoId = rlLoadVertexArray();
    if (mesh->vaoId == 0) {
        TraceLog(LOG_WARNING, "VAO: Failed to load vertex array for the mesh");
        return;
    }
    rlEnableVertexArray(mesh->vaoId);
    const std::vector<VertexAttribute> attributes = presentAttributes(*mesh);
    // Dynamic meshes keep one buffer per attribute, so that UpdateMeshBuffer can replace each.
    if (dynamic) {
        for (const VertexAttribute &a : attributes)
            uploadAttribute(mesh, a.location, a.data, a.components, a.type, a.normalized, a.bytesPerComponent, true);
    } else {
        uploadInterleaved(mesh, attributes);
    }
    disableMissingAttributes(*mesh);
    setMissingAttributeDefaults(*mesh);
    if (mesh->indices) {
        mesh->vboId[VBO_INDICES] = rlLoadVertexBufferElement(mesh->indices, mesh->triangleCount * 3 * int(sizeof(unsigned short)), dynamic);
    }
    rlDisableVertexArray();
}

void UpdateMeshBuffer(Mesh mesh, int index, const void *data, int dataSize, int offset)
{
    if (!mesh.vboId || index < 0 || index >= MAX_MESH_VERTEX_BUFFERS || mesh.vboId[index] == 0) return;
    if (!uploadedUnderThisWindow(mesh)) {
        TraceLog(LOG_WARNING, "VBO: [ID %u] Failed to update: the mesh was uploaded under a closed window", mesh.vboId[index]);
        return;
    }
    if (mesh.vboId[VBO_INTERLEAVED_STRIDE] != 0 && index != VBO_INDICES) {
        TraceLog(LOG_WARNING, "VAO: [ID %u] A static mesh's vertex buffer is interleaved: upload it as dynamic to update it", mesh.vaoId);
        return;
    }
    rlUpdateVertexBuffer(mesh.vboId[index], data, dataSize, offset);
}

void UnloadMesh(Mesh mesh)
{
    if (uploadedUnderThisWindow(mesh)) {
        if (mesh.vaoId > 0) rlUnloadVertexArray(mesh.vaoId);
        for (int i = 0; i < MAX_MESH_VERTEX_BUFFERS; i++) {
            if (mesh.vboId[i] > 0) rlUnloadVertexBuffer(mesh.vboId[i]);
        }
    }
    void *arrays[] = { mesh.vboId, mesh.vertices, mesh.texcoords, mesh.texcoords2, mesh.normals, mesh.tangents,
                       mesh.colors, mesh.indices, mesh.animVertices, mesh.animNormals, mesh.boneIds,
                       mesh.boneWeights, mesh.boneMatrices };
    for (void *p : arrays) freeArray(p);
}

// One draw call with the material's shader. mvp = transform, rlgl's transform, view, projection
// (applied in that order); the view and projection stay as they were.
void DrawMesh(Mesh mesh, Material material, Matrix transform)
{
    if (mesh.vaoId == 0 || mesh.vertexCount <= 0 || !material.maps || material.shader.id == 0 || !material.shader.locs) return;
    if (!uploadedUnderThisWindow(mesh)) {
        TraceLog(LOG_WARNING, "VAO: [ID %u] Failed to draw: the mesh was uploaded under a closed window", mesh.vaoId);
        return;
    }
    const int *locs = material.shader.locs;
    rlEnableShader(material.shader.id);
    setColorUniform(locs[SHADER_LOC_COLOR_DIFFUSE], material.maps[MATERIAL_MAP_DIFFUSE].color);
    setColorUniform(locs[SHADER_LOC_COLOR_SPECULAR], material.maps[MATERIAL_MAP_SPECULAR].color);

    const Matrix matView = rlGetMatrixModelview();
    const Matrix matProjection = rlGetMatrixProjection();
    const DrawMatrices &m = drawMatrices(transform, rlGetMatrixTransform(), matView, matProjection);
    setMatrixUniform(locs[SHADER_LOC_MATRIX_VIEW], matView);
    setMatrixUniform(locs[SHADER_LOC_MATRIX_PROJECTION], matProjection);
    setMatrixUniform(locs[SHADER_LOC_MATRIX_MODEL], m.model);
    setMatrixUniform(locs[SHADER_LOC_MATRIX_NORMAL], m.normal);
    setMatrixUniform(locs[SHADER_LOC_MATRIX_MVP], m.mvp);

    int bound = bindMaterialMaps(material);
    rlEnableVertexArray(mesh.vaoId);
    setMissingAttributeDefaults(mesh);
    // Indexed also where the processor's copy of the indices was freed after the upload.
    const bool indexed = mesh.indices || (mesh.vboId && mesh.vboId[VBO_INDICES] != 0);
    if (indexed) rlDrawVertexArrayElements(0, mesh.triangleCount * 3, nullptr);
    else rlDrawVertexArray(0, mesh.vertexCount);
    unbindMaterialMaps(bound);
    rlDisableVertexArray();
    rlDisableVertexBuffer();
    rlDisableVertexBufferElement();
    rlDisableShader();
    rlSetMatrixModelview(matView);
    rlSetMatrixProjection(matProjection);
}

BoundingBox GetMeshBoundingBox(Mesh mesh)
{
    BoundingBox box = {};
    if (!mesh.vertices || mesh.vertexCount <= 0) return box;
    box.min = box.max = Vector3{ mesh.vertices[0], mesh.vertices[1], mesh.vertices[2] };
    for (int i = 1; i < mesh.vertexCount; i++) {
        Vector3 p = { mesh.vertices[i * 3], mesh.vertices[i * 3 + 1], mesh.vertices[i * 3 + 2] };
        box.min = Vector3Min(box.min, p);
        box.max = Vector3Max(box.max, p);
    }
    return box;
}

//----------------------------------------------------------------------------------
// Materials
//----------------------------------------------------------------------------------
Material LoadMaterialDefault(void)
{
    Material material = {};
    material.maps = allocArray<MaterialMap>(MAX_MATERIAL_MAPS);
    material.shader.id = rlGetShaderIdDefault();
    material.shader.locs = rlGetShaderLocsDefault();
    material.maps[MATERIAL_MAP_DIFFUSE].texture =
        Texture2D{ rlGetTextureIdDefault(), 1, 1, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 };
    material.maps[MATERIAL_MAP_DIFFUSE].color = WHITE;
    material.maps[MATERIAL_MAP_SPECULAR].color = WHITE;
    return material;
}

bool IsMaterialValid(Material material)
{
    return material.maps != nullptr && material.shader.id > 0;
}

// Frees the shader and textures unless they are rlgl's defaults.
void UnloadMaterial(Material material)
{
    if (material.shader.id != rlGetShaderIdDefault()) UnloadShader(material.shader);
    if (material.maps) {
        for (int i = 0; i < MAX_MATERIAL_MAPS; i++) {
            unsigned int id = material.maps[i].texture.id;
            if (id != 0 && id != rlGetTextureIdDefault()) rlUnloadTexture(id);
        }
    }
    freeArray(material.maps);
}

void SetMaterialTexture(Material *material, int mapType, Texture2D texture)
{
    if (mapType >= 0 && mapType < MAX_MATERIAL_MAPS) material->maps[mapType].texture = texture;
}

//----------------------------------------------------------------------------------
// glTF / GLB
//----------------------------------------------------------------------------------
namespace {

// A validated window on an accessor's bytes.
struct AccessorView {
    const unsigned char *base = nullptr;
    size_t stride = 0;
    size_t count = 0;
    int componentType = 0;
    int componentSize = 0;
    int components = 0;
    bool normalized = false;
};

bool viewAccessor(const tinygltf::Model &g, int index, AccessorView &out)
{
    if (index < 0 || index >= int(g.accessors.size())) return false;
    const tinygltf::Accessor &a = g.accessors[index];
    if (a.bufferView < 0 || a.bufferView >= int(g.bufferViews.size())) return false;
    const tinygltf::BufferView &bv = g.bufferViews[a.bufferView];
    if (bv.buffer < 0 || bv.buffer >= int(g.buffers.size())) return false;
    const tinygltf::Buffer &buf = g.buffers[bv.buffer];
    int components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    int stride = a.ByteStride(bv);
    if (components <= 0 || componentSize <= 0 || stride <= 0) return false;
    // Every sum and product is bounded before it is formed, so a hostile offset or count cannot wrap.
    const uint64_t bufferBytes = buf.data.size(), element = uint64_t(components) * uint64_t(componentSize);
    if (bv.byteOffset > bufferBytes || bv.byteLength > bufferBytes - bv.byteOffset) return false;
    if (a.byteOffset > bv.byteLength) return false;
    const uint64_t room = bv.byteLength - a.byteOffset;
    if (a.count > 0 && (element > room || uint64_t(a.count - 1) > (room - element) / uint64_t(stride))) return false;
    size_t start = bv.byteOffset + a.byteOffset;
    out.base = buf.data.data() + start;
    out.stride = size_t(stride);
    out.count = a.count;
    out.componentType = a.componentType;
    out.componentSize = componentSize;
    out.components = components;
    out.normalized = a.normalized;
    return true;
}

// Component c of element i as a float; normalised integers map to [0, 1] or [-1, 1].
float component(const AccessorView &v, size_t i, int c, bool normalize)
{
    const unsigned char *p = v.base + i * v.stride + size_t(c) * size_t(v.componentSize);
    bool n = normalize || v.normalized;
    switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; memcpy(&f, p, 4); return f; }
    case TINYGLTF_COMPONENT_TYPE_DOUBLE: { double d; memcpy(&d, p, 8); return float(d); }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return n ? p[0] / 255.0f : float(p[0]);
    case TINYGLTF_COMPONENT_TYPE_BYTE: { float f = float(int8_t(p[0])); return n ? fmaxf(f / 127.0f, -1.0f) : f; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; memcpy(&s, p, 2); return n ? s / 65535.0f : float(s); }
    case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t s; memcpy(&s, p, 2); return n ? fmaxf(s / 32767.0f, -1.0f) : float(s); }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t u; memcpy(&u, p, 4); return float(u); }
    case TINYGLTF_COMPONENT_TYPE_INT: { int32_t s; memcpy(&s, p, 4); return float(s); }
    default: return 0.0f;
    }
}

// Reads `want` floats per element (missing components are filled from `fill`); false if the
// accessor is unusable or does not have `count` elements.
bool readFloats(const tinygltf::Model &g, int index, size_t count, int want, bool normalize, float fill,
                std::vector<float> &out)
{
    AccessorView v;
    if (!viewAccessor(g, index, v) || v.count != count) return false;
    out.assign(count * size_t(want), fill);
    int n = v.components < want ? v.components : want;
    for (size_t i = 0; i < count; i++) {
        for (int c = 0; c < n; c++) out[i * want + c] = component(v, i, c, normalize);
    }
    return true;
}

bool readIndices(const tinygltf::Model &g, int index, std::vector<uint32_t> &out)
{
    AccessorView v;
    if (!viewAccessor(g, index, v) || v.components != 1) return false;
    out.resize(v.count);
    for (size_t i = 0; i < v.count; i++) {
        const unsigned char *p = v.base + i * v.stride;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = p[0]; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; memcpy(&s, p, 2); out[i] = s; break; }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t u; memcpy(&u, p, 4); out[i] = u; break; }
        default: return false;
        }
    }
    return true;
}

Matrix nodeLocalMatrix(const tinygltf::Node &node)
{
    if (node.matrix.size() == 16) {
        float16 f;
        for (int i = 0; i < 16; i++) f.v[i] = float(node.matrix[i]);
        return MatrixFromColumns_(f.v);
    }
    Matrix m = MatrixIdentity();
    if (node.scale.size() == 3) m = MatrixScale(float(node.scale[0]), float(node.scale[1]), float(node.scale[2]));
    if (node.rotation.size() == 4) {
        Quaternion q = { float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]), float(node.rotation[3]) };
        m = MatrixMultiply(m, QuaternionToMatrix(QuaternionNormalize(q)));
    }
    if (node.translation.size() == 3) {
        m = MatrixMultiply(m, MatrixTranslate(float(node.translation[0]), float(node.translation[1]), float(node.translation[2])));
    }
    return m;
}

// World matrix of every node: its own, then each parent's up to the root. A broken file whose
// parent links form a cycle stops after as many steps as there are nodes.
std::vector<Matrix> nodeWorldMatrices(const tinygltf::Model &g)
{
    int n = int(g.nodes.size());
    std::vector<int> parent(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; i++) {
        for (int child : g.nodes[i].children) {
            if (child >= 0 && child < n && parent[child] == -1 && child != i) parent[child] = i;
        }
    }
    std::vector<Matrix> world(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        Matrix m = nodeLocalMatrix(g.nodes[i]);
        int p = parent[i];
        for (int steps = 0; p != -1 && steps < n; steps++, p = parent[p]) m = MatrixMultiply(m, nodeLocalMatrix(g.nodes[p]));
        world[i] = m;
    }
    return world;
}

// CPU-side primitive before it becomes a Mesh: parallel per-vertex arrays.
struct Primitive {
    std::vector<float> positions, normals, texcoords, texcoords2;
    std::vector<unsigned char> colors;
    std::vector<uint32_t> indices;
    size_t vertexCount = 0;
};

int attributeIndex(const tinygltf::Primitive &p, const char *name)
{
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// Optional attributes that fail to read are dropped, not fatal.
void readOptional(const tinygltf::Model &g, const tinygltf::Primitive &p, const char *name, int want, bool normalize,
                  float fill, size_t count, std::vector<float> &out)
{
    int index = attributeIndex(p, name);
    if (index >= 0 && !readFloats(g, index, count, want, normalize, fill, out)) out.clear();
}

// A 0..1 value as a byte, rounded; NaN (undefined to convert) gives fallback.
unsigned char unitToByte(float f, unsigned char fallback)
{
    if (isnan(f)) return fallback;
    return (unsigned char)(Clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool readPrimitive(const tinygltf::Model &g, const tinygltf::Primitive &p, Primitive &out)
{
    int posIndex = attributeIndex(p, "POSITION");
    if (posIndex < 0 || posIndex >= int(g.accessors.size())) return false;
    size_t count = g.accessors[posIndex].count;
    if (count == 0 || !readFloats(g, posIndex, count, 3, false, 0.0f, out.positions)) return false;
    out.vertexCount = count;
    readOptional(g, p, "NORMAL", 3, false, 0.0f, count, out.normals);
    readOptional(g, p, "TEXCOORD_0", 2, true, 0.0f, count, out.texcoords);
    readOptional(g, p, "TEXCOORD_1", 2, true, 0.0f, count, out.texcoords2);
    std::vector<float> colors;
    readOptional(g, p, "COLOR_0", 4, true, 1.0f, count, colors);
    out.colors.resize(colors.size());
    for (size_t i = 0; i < colors.size(); i++) out.colors[i] = unitToByte(colors[i], 255);
    if (p.indices >= 0) {
        if (!readIndices(g, p.indices, out.indices)) return false;
        for (uint32_t i : out.indices) {
            if (i >= count) return false;
        }
    }
    return true;
}

Vector3 transformDirection(Vector3 d, Matrix m)
{
    return Vector3{ m.m0 * d.x + m.m4 * d.y + m.m8 * d.z, m.m1 * d.x + m.m5 * d.y + m.m9 * d.z,
                    m.m2 * d.x + m.m6 * d.y + m.m10 * d.z };
}

void transformPrimitive(Primitive &prim, Matrix world)
{
    Matrix normalMatrix = MatrixTranspose(MatrixInvert(world));
    for (size_t i = 0; i < prim.vertexCount; i++) {
        float *p = &prim.positions[i * 3];
        Vector3 v = Vector3Transform(Vector3{ p[0], p[1], p[2] }, world);
        p[0] = v.x; p[1] = v.y; p[2] = v.z;
    }
    for (size_t i = 0; i < prim.normals.size() / 3; i++) {
        float *n = &prim.normals[i * 3];
        Vector3 v = Vector3Normalize(transformDirection(Vector3{ n[0], n[1], n[2] }, normalMatrix));
        n[0] = v.x; n[1] = v.y; n[2] = v.z;
    }
}

template <typename T>
std::vector<T> expandByIndices(const std::vector<T> &src, const std::vector<uint32_t> &indices, int width)
{
    if (src.empty()) return src;
    std::vector<T> out(indices.size() * size_t(width));
    for (size_t k = 0; k < indices.size(); k++) {
        for (int c = 0; c < width; c++) out[k * width + c] = src[size_t(indices[k]) * width + c];
    }
    return out;
}

// unsigned short indices cannot address more than 65535 vertices: such a primitive is unindexed.
void deindexIfLarge(Primitive &prim)
{
    if (prim.indices.empty() || prim.vertexCount <= 65535) return;
    prim.positions = expandByIndices(prim.positions, prim.indices, 3);
    prim.normals = expandByIndices(prim.normals, prim.indices, 3);
    prim.texcoords = expandByIndices(prim.texcoords, prim.indices, 2);
    prim.texcoords2 = expandByIndices(prim.texcoords2, prim.indices, 2);
    prim.colors = expandByIndices(prim.colors, prim.indices, 4);
    prim.vertexCount = prim.indices.size();
    prim.indices.clear();
}

Mesh meshFromPrimitive(const Primitive &prim)
{
    Mesh m = {};
    m.vertexCount = int(prim.vertexCount);
    m.vertices = copyArray(prim.positions);
    m.normals = copyArray(prim.normals);
    m.texcoords = copyArray(prim.texcoords);
    m.texcoords2 = copyArray(prim.texcoords2);
    m.colors = copyArray(prim.colors);
    if (!prim.indices.empty()) {
        m.triangleCount = int(prim.indices.size() / 3);
        m.indices = allocArray<unsigned short>(prim.indices.size());
        for (size_t i = 0; i < prim.indices.size(); i++) m.indices[i] = (unsigned short)prim.indices[i];
    } else {
        m.triangleCount = m.vertexCount / 3;
    }
    return m;
}

unsigned char factorToByte(double f)
{
    if (isnan(f)) return 255;
    return (unsigned char)(Clamp(float(f), 0.0f, 1.0f) * 255.0f);
}

// RGBA8 copy of a decoded glTF image (1 to 4 channels of 8 or 16 bits).
bool imageToRgba(const tinygltf::Image &img, std::vector<unsigned char> &rgba)
{
    int channels = img.component, bytes = img.bits == 16 ? 2 : 1;
    if (img.width <= 0 || img.height <= 0 || channels < 1 || channels > 4 || (img.bits != 8 && img.bits != 16)) return false;
    size_t pixels = size_t(img.width) * size_t(img.height);
    if (img.image.size() < pixels * channels * bytes) return false;
    rgba.assign(pixels * 4, 255);
    for (size_t i = 0; i < pixels; i++) {
        unsigned char c[4] = { 0, 0, 0, 255 };
        for (int k = 0; k < channels; k++) c[k] = img.image[(i * channels + k) * bytes + (bytes - 1)];  // high byte
        if (channels <= 2) {  // grey (and alpha)
            c[3] = channels == 2 ? c[1] : 255;
            c[1] = c[2] = c[0];
        }
        memcpy(&rgba[i * 4], c, 4);
    }
    return true;
}

bool textureFromGltf(const tinygltf::Model &g, int textureIndex, Texture2D &out)
{
    if (textureIndex < 0 || textureIndex >= int(g.textures.size())) return false;
    int source = g.textures[textureIndex].source;
    if (source < 0 || source >= int(g.images.size())) return false;
    const tinygltf::Image &img = g.images[source];
    std::vector<unsigned char> rgba;
    if (!imageToRgba(img, rgba)) return false;
    unsigned int id = rlLoadTexture(rgba.data(), img.width, img.height, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
    if (id == 0) return false;
    out = Texture2D{ id, img.width, img.height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 };
    return true;
}

Material materialFromGltf(const tinygltf::Model &g, const tinygltf::Material &gm)
{
    Material mat = LoadMaterialDefault();
    const std::vector<double> &f = gm.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) {
        mat.maps[MATERIAL_MAP_ALBEDO].color = Color{ factorToByte(f[0]), factorToByte(f[1]), factorToByte(f[2]), factorToByte(f[3]) };
    }
    Texture2D tex;
    if (textureFromGltf(g, gm.pbrMetallicRoughness.baseColorTexture.index, tex)) mat.maps[MATERIAL_MAP_ALBEDO].texture = tex;
    return mat;
}

// Names in the file are looked up in its folder: "\\" read as "/", a name that leaves the folder by
// its last component, the exact name first, then one that differs only in Latin or Cyrillic
// letter case.
std::string foldCase(const std::string &s)
{
    std::string out = s;
    for (size_t i = 0; i < out.size(); i++) {
        const unsigned char c = (unsigned char)out[i];
        if (c >= 'A' && c <= 'Z') out[i] = (char)(c - 'A' + 'a');
        if (c != 0xD0 || i + 1 >= out.size()) continue;
        // Ѐ..Я (U+0400..U+042F) and their small letters take two bytes alike.
        const unsigned char next = (unsigned char)out[i + 1];
        if (next >= 0x90 && next <= 0x9F) out[i + 1] = (char)(next + 0x20);
        else if (next >= 0xA0 && next <= 0xAF) { out[i] = (char)0xD1; out[i + 1] = (char)(next - 0x20); }
        else if (next >= 0x80 && next <= 0x8F) { out[i] = (char)0xD1; out[i + 1] = (char)(next + 0x10); }
        i++;
    }
    return out;
}

bool sameIgnoringCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

std::filesystem::path utf8Path(const std::string &s)
{
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

std::string entryIn(const std::string &dir, const std::string &name)
{
    std::error_code ec;
    std::string exact = dir + "/" + name;
    if (std::filesystem::exists(utf8Path(exact), ec)) return exact;
    for (std::filesystem::directory_iterator it(utf8Path(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::u8string entry = it->path().filename().u8string();
        std::string e(entry.begin(), entry.end());
        if (sameIgnoringCase(e, name)) return dir + "/" + e;
    }
    return "";
}

std::string fileInFolder(const std::string &folder, std::string name)
{
    for (char &c : name) {
        if (c == '\\') c = '/';
    }
    bool leaves = name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':');
    for (size_t start = 0; start <= name.size() && !leaves;) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        leaves = name.compare(start, end - start, "..") == 0 && end - start == 2;
        start = end + 1;
    }
    if (leaves) name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    std::string at = folder;
    for (size_t start = 0; start < name.size() && !at.empty();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (!part.empty() && part != "." && part != "..") at = entryIn(at, part);
    }
    std::error_code ec;
    return !at.empty() && at != folder && std::filesystem::is_regular_file(utf8Path(at), ec) ? at : "";
}

// tinygltf joins its base folder and the name; the callbacks take the name back out of that path.
std::string expandInFolder(const std::string &joined, void *folder)
{
    const std::string &dir = *static_cast<const std::string *>(folder);
    std::string name = dir.empty() || joined.compare(0, dir.size() + 1, dir + "/") != 0 ? joined : joined.substr(dir.size() + 1);
    return fileInFolder(dir.empty() ? "." : dir, name);
}

bool existsInFolder(const std::string &path, void *)
{
    return !path.empty();
}

bool readInFolder(std::vector<unsigned char> *out, std::string *err, const std::string &path, void *)
{
    int size = 0;
    unsigned char *data = LoadFileData(path.c_str(), &size);
    if (!data) {
        if (err) *err += "File not readable: " + path + "\n";
        return false;
    }
    out->assign(data, data + size);
    UnloadFileData(data);
    return true;
}

bool refuseWrite(std::string *, const std::string &, const std::vector<unsigned char> &, void *)
{
    return false;
}

bool parseGltf(const char *fileName, tinygltf::Model &g)
{
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    std::string folder = fileName;
    folder = folder.find_last_of("/\\") == std::string::npos ? "" : folder.substr(0, folder.find_last_of("/\\"));
    loader.SetFsCallbacks(tinygltf::FsCallbacks{ &existsInFolder, &expandInFolder, &readInFolder, &refuseWrite, &folder });
    bool ok = false;
    try {
        ok = IsFileExtension(fileName, ".glb") ? loader.LoadBinaryFromFile(&g, &err, &warn, fileName)
                                               : loader.LoadASCIIFromFile(&g, &err, &warn, fileName);
    } catch (...) {  // the library's JSON parser and the allocator may throw on hostile input
        ok = false;
    }
    if (!ok) TraceLog(LOG_WARNING, "MODEL: [%s] Failed to load glTF data: %s", fileName, err.c_str());
    return ok;
}

// Every triangle primitive of every node that has a mesh, in node order, with the node's world
// transform applied to its vertices. Material k of the file becomes material k + 1; 0 is the default.
void loadGltf(const char *fileName, Model &model)
{
    tinygltf::Model g;
    if (!parseGltf(fileName, g)) return;
    std::vector<Matrix> world = nodeWorldMatrices(g);
    std::vector<Mesh> meshes;
    std::vector<int> meshMaterial;
    for (size_t n = 0; n < g.nodes.size(); n++) {
        int meshIndex = g.nodes[n].mesh;
        if (meshIndex < 0 || meshIndex >= int(g.meshes.size())) continue;
        for (const tinygltf::Primitive &p : g.meshes[meshIndex].primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
            Primitive prim;
            if (!readPrimitive(g, p, prim)) {
                TraceLog(LOG_WARNING, "MODEL: [%s] Skipping an unreadable primitive of mesh %d", fileName, meshIndex);
                continue;
            }
            transformPrimitive(prim, world[n]);
            deindexIfLarge(prim);
            meshes.push_back(meshFromPrimitive(prim));
            meshMaterial.push_back((p.material >= 0 && p.material < int(g.materials.size())) ? p.material + 1 : 0);
        }
    }
    if (meshes.empty()) return;
    model.meshCount = int(meshes.size());
    model.meshes = copyArray(meshes);
    model.meshMaterial = copyArray(meshMaterial);
    model.materialCount = int(g.materials.size()) + 1;
    model.materials = allocArray<Material>(size_t(model.materialCount));
    model.materials[0] = LoadMaterialDefault();
    for (size_t i = 0; i < g.materials.size(); i++) model.materials[i + 1] = materialFromGltf(g, g.materials[i]);
    for (int i = 0; i < model.meshCount; i++) UploadMesh(&model.meshes[i], false);
}

}  // namespace

//----------------------------------------------------------------------------------
// Models
//----------------------------------------------------------------------------------
// glTF and GLB only. A file that cannot be read gives an empty model (meshCount 0) and a warning.
Model LoadModel(const char *fileName)
{
    Model model = {};
    model.transform = MatrixIdentity();
    if (IsFileExtension(fileName, ".gltf;.glb")) {
        try {
            loadGltf(fileName, model);
        } catch (...) {  // the allocator, for sizes a file asks for
            TraceLog(LOG_WARNING, "MODEL: [%s] Out of memory while reading glTF data", fileName);
            model = Model{};
            model.transform = MatrixIdentity();
        }
    }
    else TraceLog(LOG_WARNING, "MODEL: [%s] Unsupported model file format", fileName);
    if (model.meshCount == 0) TraceLog(LOG_WARNING, "MODEL: [%s] Failed to load model mesh(es) data", fileName);
    return model;
}

Model LoadModelFromMesh(Mesh mesh)
{
    Model model = {};
    model.transform = MatrixIdentity();
    model.meshCount = 1;
    model.meshes = allocArray<Mesh>(1);
    model.meshes[0] = mesh;
    model.materialCount = 1;
    model.materials = allocArray<Material>(1);
    model.materials[0] = LoadMaterialDefault();
    model.meshMaterial = allocArray<int>(1);
    return model;
}

bool IsModelValid(Model model)
{
    if (!model.meshes || !model.materials || !model.meshMaterial || model.meshCount <= 0 || model.materialCount <= 0) return false;
    for (int i = 0; i < model.meshCount; i++) {
        const Mesh &m = model.meshes[i];
        if (m.vertices && (!m.vboId || m.vboId[RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION] == 0)) return false;
    }
    return true;
}

// Meshes and the material map arrays are freed; shaders and textures stay with the caller, as
// they may be shared between models (UnloadMaterial frees them).
void UnloadModel(Model model)
{
    for (int i = 0; i < model.meshCount; i++) UnloadMesh(model.meshes[i]);
    for (int i = 0; i < model.materialCount; i++) freeArray(model.materials[i].maps);
    freeArray(model.meshes);
    freeArray(model.materials);
    freeArray(model.meshMaterial);
    freeArray(model.bones);
    freeArray(model.bindPose);
}

// Box of all meshes with model.transform applied to its two corners.
BoundingBox GetModelBoundingBox(Model model)
{
    BoundingBox box = {};
    if (model.meshCount <= 0) return box;
    box = GetMeshBoundingBox(model.meshes[0]);
    for (int i = 1; i < model.meshCount; i++) {
        BoundingBox b = GetMeshBoundingBox(model.meshes[i]);
        box.min = Vector3Min(box.min, b.min);
        box.max = Vector3Max(box.max, b.max);
    }
    box.min = Vector3Transform(box.min, model.transform);
    box.max = Vector3Transform(box.max, model.transform);
    return box;
}

void DrawModel(Model model, Vector3 position, float scale, Color tint)
{
    DrawModelEx(model, position, Vector3{ 0.0f, 1.0f, 0.0f }, 0.0f, Vector3{ scale, scale, scale }, tint);
}

// Scale, then rotate (degrees about the axis), then translate, after model.transform; each mesh's
// albedo colour is modulated by tint for its draw.
void DrawModelEx(Model model, Vector3 position, Vector3 rotationAxis, float rotationAngle, Vector3 scale, Color tint)
{
    Matrix place = MatrixMultiply(MatrixMultiply(MatrixScale(scale.x, scale.y, scale.z),
                                                 MatrixRotate(rotationAxis, rotationAngle * DEG2RAD)),
                                  MatrixTranslate(position.x, position.y, position.z));
    Matrix transform = MatrixMultiply(model.transform, place);
    for (int i = 0; i < model.meshCount; i++) {
        int mi = model.meshMaterial ? model.meshMaterial[i] : 0;
        if (mi < 0 || mi >= model.materialCount) continue;
        Material &mat = model.materials[mi];
        Color base = mat.maps[MATERIAL_MAP_DIFFUSE].color;
        mat.maps[MATERIAL_MAP_DIFFUSE].color = Color{ (unsigned char)(base.r * tint.r / 255), (unsigned char)(base.g * tint.g / 255),
                                                      (unsigned char)(base.b * tint.b / 255), (unsigned char)(base.a * tint.a / 255) };
        DrawMesh(model.meshes[i], mat, transform);
        mat.maps[MATERIAL_MAP_DIFFUSE].color = base;
    }
}

//----------------------------------------------------------------------------------
// Collisions (touching counts as colliding)
//----------------------------------------------------------------------------------
bool CheckCollisionSpheres(Vector3 center1, float radius1, Vector3 center2, float radius2)
{
    return Vector3DistanceSqr(center1, center2) <= (radius1 + radius2) * (radius1 + radius2);
}

bool CheckCollisionBoxes(BoundingBox a, BoundingBox b)
{
    return a.max.x >= b.min.x && a.min.x <= b.max.x && a.max.y >= b.min.y && a.min.y <= b.max.y &&
           a.max.z >= b.min.z && a.min.z <= b.max.z;
}

bool CheckCollisionBoxSphere(BoundingBox box, Vector3 center, float radius)
{
    Vector3 nearest = Vector3Clamp(center, box.min, box.max);
    return Vector3DistanceSqr(nearest, center) <= radius * radius;
}

void plat::forgetWindowMeshes()
{
    windowNumber++;
}
