// LoadModel of glTF and GLB files written by the test: geometry, node transforms, materials with
// base colour factor and texture, index conversion, skipped primitives, and broken files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "raymath.h"
#include "stb_image_write.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Builds the binary buffer and the accessor / buffer-view JSON of a small glTF file.
struct GltfBuilder {
    // Bytes of the one binary buffer. Both writers pad a copy of it to a multiple of four, so the
    // builder itself stays unpadded.
    std::vector<unsigned char> bin;
    // Finished JSON objects, joined with commas by json(). add() appends one to both lists, so
    // accessor i reads through buffer view i.
    std::vector<std::string> views, accessors;

    // Appends one array to the buffer and describes it with a new view and accessor. The returned
    // accessor index is what a mesh body has to name, so the order of the add() calls fixes the
    // numbers in the JSON. extra is pasted after the type and must start with its own comma.
    int add(const void *data, size_t bytes, int componentType, int count, const char *type,
            const std::string &extra = "") {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, so the view starts on a four-byte boundary. Six bytes of
        // indices followed by floats would otherwise leave the floats misaligned.
        size_t offset = bin.size();
        bin.insert(bin.end(), (const unsigned char *)data, (const unsigned char *)data + bytes);
        views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                        ",\"byteLength\":" + std::to_string(bytes) + "}");
        // The count is written as given and not checked against bytes, which lets a test describe
        // an accessor larger than its view.
        accessors.push_back("{\"bufferView\":" + std::to_string(views.size() - 1) +
                            ",\"componentType\":" + std::to_string(componentType) +
                            ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + extra + "}");
        return int(accessors.size() - 1);
    }
    // Wraps the body with the asset, buffers, views and accessors. The body is pasted in as it is,
    // so it must be a comma-separated list of members without a comma at either end.
    std::string json(const std::string &body, const std::string &bufferUri) const {
        std::string j = "{\"asset\":{\"version\":\"2.0\"}," + body +
                        ",\"buffers\":[{\"byteLength\":" + std::to_string(paddedSize());
        // A buffer without a uri is how glTF refers to the binary chunk of a GLB file, so writeGlb
        // passes an empty name.
        if (!bufferUri.empty()) j += ",\"uri\":\"" + bufferUri + "\"";
        j += "}],\"bufferViews\":[";
        for (size_t i = 0; i < views.size(); i++) j += (i ? "," : "") + views[i];
        j += "],\"accessors\":[";
        for (size_t i = 0; i < accessors.size(); i++) j += (i ? "," : "") + accessors[i];
        return j + "]}";
    }
    // Rounds up to a multiple of four: the triangle's 36 bytes of positions and 6 of indices make
    // 42, giving 44. The JSON states this length, so the writers must pad their bytes to the same
    // size.
    size_t paddedSize() const { return (bin.size() + 3) / 4 * 4; }
};

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before LoadModel opens it. The size is explicit because the data may contain zero bytes.
void writeBytes(const std::string &path, const void *data, size_t size) {
    std::ofstream(path, std::ios::binary).write((const char *)data, std::streamsize(size));
}

// Writes name.bin and name.gltf side by side. The uri is the bare file name, which the loader has
// to resolve against the directory of the .gltf file.
void writeGltf(const std::string &dir, const std::string &name, const GltfBuilder &b, const std::string &body) {
    std::vector<unsigned char> bin = b.bin;
    bin.resize(b.paddedSize(), 0);
    writeBytes(dir + "/" + name + ".bin", bin.data(), bin.size());
    std::string j = b.json(body, name + ".bin");
    writeBytes(dir + "/" + name + ".gltf", j.data(), j.size());
}

// Appends the value with its lowest byte first, as GLB requires, whatever the byte order of the
// machine.
void put32(std::vector<unsigned char> &out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back((unsigned char)(v >> (8 * i)));
}

// Lays out a GLB file: a 12-byte header, then the JSON and binary chunks, each behind an 8-byte
// header of length and type. JSON is padded with spaces, which a parser ignores, and the binary
// data with zeros.
void writeGlb(const std::string &path, const GltfBuilder &b, const std::string &body) {
    std::string j = b.json(body, "");
    while (j.size() % 4) j += ' ';
    std::vector<unsigned char> bin = b.bin;
    bin.resize(b.paddedSize(), 0);
    std::vector<unsigned char> out;
    put32(out, 0x46546C67);  // "glTF"
    put32(out, 2);
    // The total length includes the file header and both chunk headers, so it can be computed only
    // after both parts are padded.
    put32(out, uint32_t(12 + 8 + j.size() + 8 + bin.size()));
    put32(out, uint32_t(j.size()));
    put32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), j.begin(), j.end());
    put32(out, uint32_t(bin.size()));
    put32(out, 0x004E4942);  // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    writeBytes(path, out.data(), out.size());
}

// A right triangle in the z = 0 plane with legs of length 1, counter-clockwise when seen from +z.
const float TRI[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const uint16_t TRI_INDICES[3] = {0, 1, 2};
// The bounds of TRI, which glTF requires on position accessors. The leading comma lets add() paste
// it after the type.
const char *POS_BOUNDS = ",\"min\":[0,0,0],\"max\":[1,1,0]";

// One triangle (positions + ushort indices) in one primitive with material 0.
GltfBuilder triangle() {
    // Positions become accessor 0 and indices accessor 1, the numbers TRI_MESH uses. An array
    // added later by a test starts at 2.
    GltfBuilder b;
    b.add(TRI, sizeof(TRI), 5126, 3, "VEC3", POS_BOUNDS);
    b.add(TRI_INDICES, sizeof(TRI_INDICES), 5123, 3, "SCALAR");
    return b;
}

const std::string TRI_MESH =
    "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,\"material\":0}]}]";
// Half green shows how the factor is turned into a byte: 0.5 * 255 = 127.5, expected as 127, so it
// is cut off and not rounded.
const std::string ORANGE_MATERIAL =
    "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[1.0,0.5,0.0,1.0]}}]";

class Gltf : public GlWindowTest {
protected:
    std::string dir;
    // The base set-up runs first. The directory carries the test's name, so tests that reuse a
    // file name do not overwrite each other's files.
    void SetUp() override {
        GlWindowTest::SetUp();
        dir = std::string(ORL_WORK_DIR) + "/gltf_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        MakeDirectory(dir.c_str());
    }
};

Vector3 vertexAt(const Mesh &m, int i) { return {m.vertices[i * 3], m.vertices[i * 3 + 1], m.vertices[i * 3 + 2]}; }

// Checks shared by the text and binary tests. A failed ASSERT leaves this helper but not the
// calling test, which goes on with its next line.
void expectOrangeTriangle(const Model &model, const Vector3 expected[3]) {
    ASSERT_EQ(model.meshCount, 1);
    ASSERT_EQ(model.materialCount, 2);  // the default material, then the file's
    EXPECT_TRUE(IsModelValid(model));
    // The default material takes slot 0, so material 0 of the file becomes material 1 of the
    // model.
    EXPECT_EQ(model.meshMaterial[0], 1);
    Color c = model.materials[1].maps[MATERIAL_MAP_ALBEDO].color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
    const Mesh &m = model.meshes[0];
    ASSERT_EQ(m.vertexCount, 3);
    EXPECT_EQ(m.triangleCount, 1);
    // Three vertices fit 16-bit indices, so the mesh keeps its index array. The large primitive
    // further down is the opposite case.
    ASSERT_NE(m.indices, nullptr);
    EXPECT_EQ(m.indices[1], 1);
    EXPECT_GT(m.vaoId, 0u);
    // The vertices are compared with the transformed positions directly, so the node transform
    // must already be applied to the vertex data.
    for (int i = 0; i < 3; i++) EXPECT_TRUE(Vector3Equals(vertexAt(m, i), expected[i])) << i;
}

TEST_F(Gltf, TextFileWithExternalBufferAndNodeTransform) {
    std::string body = "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"translation\":[10,0,0],"
                       "\"scale\":[2,2,2]}]," +
                       TRI_MESH + "," + ORANGE_MATERIAL;
    writeGltf(dir, "tri", triangle(), body);
    Model model = LoadModel((dir + "/tri.gltf").c_str());
    // Corner (1, 0, 0) is doubled to (2, 0, 0) and moved to (12, 0, 0). Moving first would give
    // 22.
    const Vector3 expected[3] = {{10, 0, 0}, {12, 0, 0}, {10, 2, 0}};  // scaled, then moved
    expectOrangeTriangle(model, expected);
    BoundingBox box = GetModelBoundingBox(model);
    EXPECT_TRUE(Vector3Equals(box.min, {10, 0, 0}));
    EXPECT_TRUE(Vector3Equals(box.max, {12, 2, 0}));
    UnloadModel(model);
}

TEST_F(Gltf, BinaryFileWithNestedNodes) {
    // The child moves the triangle to z = -5, then the parent turns it a quarter about y.
    std::string body = "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"children\":[1],\"rotation\":[0,0."
                       "70710678,0,0.70710678]},"
                       "{\"mesh\":0,\"translation\":[0,0,-5]}]," +
                       TRI_MESH + "," + ORANGE_MATERIAL;
    writeGlb(dir + "/tri.glb", triangle(), body);
    Model model = LoadModel((dir + "/tri.glb").c_str());
    // A quarter turn about y takes (x, y, z) to (z, y, -x). Corner (1, 0, 0) is moved to (1, 0,
    // -5) and then turned to (-5, 0, -1). With the two transforms swapped, the triangle would stay
    // at z = -5 or beyond.
    const Vector3 expected[3] = {{-5, 0, 0}, {-5, 0, -1}, {-5, 1, 0}};
    expectOrangeTriangle(model, expected);
    UnloadModel(model);
}

TEST_F(Gltf, BaseColourTextureFromAnExternalImage) {
    // Raw RGBA pixels of a 2 x 2 image: red, green, blue and half-transparent white. Four
    // different pixels reveal a flipped or reordered image, and the alpha of 128 shows that the
    // fourth channel survives.
    const unsigned char png[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    ASSERT_NE(stbi_write_png((dir + "/tex.png").c_str(), 2, 2, 4, png, 8), 0);
    GltfBuilder b = triangle();
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    // Becomes accessor 2, after the two of triangle(), and is named by TEXCOORD_0 in the body.
    b.add(uv, sizeof(uv), 5126, 3, "VEC2");
    std::string body =
        "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":2},"
        "\"indices\":1,\"material\":0}]}],\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}"
        "}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"tex.png\"}]";
    writeGltf(dir, "textured", b, body);
    Model model = LoadModel((dir + "/textured.gltf").c_str());
    ASSERT_EQ(model.meshCount, 1);
    ASSERT_EQ(model.materialCount, 2);
    Texture2D tex = model.materials[1].maps[MATERIAL_MAP_ALBEDO].texture;
    // A material without its own image would show the default texture, so a different id means
    // that the file's image was loaded.
    EXPECT_NE(tex.id, rlGetTextureIdDefault());
    ASSERT_EQ(tex.width, 2);
    ASSERT_EQ(tex.height, 2);
    // Reads the texture back from the GPU into a buffer that the test has to free.
    unsigned char *pixels = (unsigned char *)rlReadTexturePixels(tex.id, 2, 2, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 16), std::vector<unsigned char>(png, png + 16));
    free(pixels);
    const Mesh &m = model.meshes[0];
    ASSERT_NE(m.texcoords, nullptr);
    // Element 2 is the u of the second vertex, as there are two floats per vertex.
    EXPECT_EQ(m.texcoords[2], 1.0f);
    Color white = model.materials[1].maps[MATERIAL_MAP_ALBEDO].color;
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);  // the default factor
    UnloadMaterial(model.materials[1]);                         // frees the texture; UnloadModel leaves textures alone
    // UnloadMaterial has released the maps array, so the pointer is cleared to keep UnloadModel
    // from freeing it again.
    model.materials[1].maps = nullptr;
    UnloadModel(model);
}

TEST_F(Gltf, LargePrimitiveIsDeindexedAndOtherModesAreSkipped) {
    // More vertices than a 16-bit index can address (65536), which is what Mesh::indices holds.
    const int n = 70000;
    std::vector<float> pos(size_t(n) * 3);
    for (int i = 0; i < n; i++) {
        // x encodes the vertex number, and floats hold whole numbers of this size exactly, so a
        // wrongly fetched vertex is recognised by its position. z stays at the zero the vector
        // starts with.
        pos[size_t(i) * 3] = float(i);
        pos[size_t(i) * 3 + 1] = float(i % 7);
    }
    // Two triangles that mix low indices with ones above 65535. Cut to 16 bits, 69999 would become
    // 4463 and select another vertex.
    const uint32_t big[6] = {0, 69999, 35000, 1, 2, 69998};
    const float colors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The alpha values 255, 128 and 0 differ, so a loader that fills in full alpha is caught.
    const uint8_t byteColors[12] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
    GltfBuilder b;
    b.add(pos.data(), pos.size() * sizeof(float), 5126, n, "VEC3");                  // 0
    b.add(big, sizeof(big), 5125, 6, "SCALAR");                                      // 1
    b.add(TRI, sizeof(TRI), 5126, 3, "VEC3", POS_BOUNDS);                            // 2
    b.add(colors, sizeof(colors), 5126, 3, "VEC3");                                  // 3
    b.add(byteColors, sizeof(byteColors), 5121, 3, "VEC4", ",\"normalized\":true");  // 4
    // Four primitives: indexed triangles, lines (mode 1), triangles by default because no mode is
    // given, and triangles by an explicit mode 4. No materials are listed, so the default one has
    // to serve.
    std::string body = "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":["
                       "{\"attributes\":{\"POSITION\":0},\"indices\":1},"
                       "{\"attributes\":{\"POSITION\":2},\"mode\":1},"
                       "{\"attributes\":{\"POSITION\":2,\"COLOR_0\":3}},"
                       "{\"attributes\":{\"POSITION\":2,\"COLOR_0\":4},\"mode\":4}]}]";
    writeGlb(dir + "/big.glb", b, body);
    Model model = LoadModel((dir + "/big.glb").c_str());
    ASSERT_EQ(model.meshCount, 3);  // the line primitive is left out
    EXPECT_EQ(model.materialCount, 1);
    const Mesh &big0 = model.meshes[0];
    // The loader writes out one vertex per index instead: six indices give six vertices and two
    // triangles, and the other vertices are dropped.
    EXPECT_EQ(big0.indices, nullptr);
    ASSERT_EQ(big0.vertexCount, 6);
    EXPECT_EQ(big0.triangleCount, 2);
    for (int k = 0; k < 6; k++)
        EXPECT_TRUE(Vector3Equals(vertexAt(big0, k), {float(big[k]), float(big[k] % 7), 0})) << k;
    // Float RGB colours are scaled to bytes and get an alpha of 255, as the accessor has no fourth
    // component.
    const unsigned char expectFloat[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    ASSERT_NE(model.meshes[1].colors, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(model.meshes[1].colors, model.meshes[1].colors + 12),
              std::vector<unsigned char>(expectFloat, expectFloat + 12));
    // Skipping the lines closes the gap: mesh 1 is the third primitive and mesh 2 the fourth.
    ASSERT_NE(model.meshes[2].colors, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(model.meshes[2].colors, model.meshes[2].colors + 12),
              std::vector<unsigned char>(byteColors, byteColors + 12));
    for (int i = 0; i < 3; i++) EXPECT_EQ(model.meshMaterial[i], 0);
    UnloadModel(model);
}

TEST_F(Gltf, BrokenFilesGiveAnEmptyModel) {
    writeBytes(dir + "/garbage.gltf", "{ not json", 10);
    // The text holds zero bytes, so its length is given by hand. Ten bytes stop short of the
    // 12-byte GLB header.
    writeBytes(dir + "/garbage.glb", "glTF\x02\0\0\0\xff\xff", 10);
    writeBytes(dir + "/model.obj", "v 0 0 0\n", 8);
    GltfBuilder badIndex = triangle();
    const uint16_t outOfRange[3] = {0, 1, 7};
    // Accessor 2, used here in place of the valid indices. Index 7 points past the three vertices.
    badIndex.add(outOfRange, sizeof(outOfRange), 5123, 3, "SCALAR");
    writeGltf(
        dir, "badindex", badIndex,
        "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":2}]}]");
    GltfBuilder shortBuffer;
    // Thirty positions need 360 bytes, while the view has 36.
    shortBuffer.add(TRI, sizeof(TRI), 5126, 30, "VEC3");  // claims more elements than the view holds
    writeGltf(dir, "short", shortBuffer,
              "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}]");
    // The file is well formed, but its node has no mesh, so there is nothing to build.
    writeGltf(dir, "nomesh", triangle(), "\"nodes\":[{\"name\":\"empty\"}]");

    // missing.glb is not written above and stands for a file that cannot be opened.
    const char *names[] = {"garbage.gltf",  "garbage.glb", "model.obj",  "missing.glb",
                           "badindex.gltf", "short.gltf",  "nomesh.gltf"};
    for (const char *name : names) {
        Model model = LoadModel((dir + "/" + name).c_str());
        EXPECT_EQ(model.meshCount, 0) << name;
        EXPECT_FALSE(IsModelValid(model)) << name;
        // Unloading an empty model has to work too, so that a caller need not check the result
        // first.
        UnloadModel(model);
    }
}

}  // namespace
