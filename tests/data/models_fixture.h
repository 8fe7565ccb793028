// Shared helpers of the user-model tests: scratch folders, model files written byte by byte, and
// a hidden-window fixture for the parts that upload meshes or textures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/custom_models.h"
#include "support/gl_window.h"

namespace models_test {

// A fresh folder under the binary's working directory, named after the running test.
inline std::string scratch() {
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("models_") + info->test_suite_name() + "." + info->name();
    for (char &c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = std::filesystem::path(ORL_WORK_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The file system path of a UTF-8 name, on Windows too.
inline std::filesystem::path utf8Path(const std::string &path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline void writeBytes(const std::string &path, const std::string &bytes) {
    std::filesystem::create_directories(utf8Path(path).parent_path());
    std::ofstream(utf8Path(path), std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string &path) {
    std::ifstream f(utf8Path(path), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void put32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; i++) out += char((v >> (8 * i)) & 0xff);
}

inline void putF(std::string &out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(out, bits);
}

// A binary STL of the given triangles (nine floats each) under an 80-byte header.
inline std::string binaryStl(const std::vector<std::vector<float>> &tris, const std::string &header = "") {
    std::string out = header.substr(0, 80);
    out.resize(80, ' ');
    put32(out, uint32_t(tris.size()));
    for (const std::vector<float> &t : tris) {
        for (int k = 0; k < 3; k++) putF(out, 0);  // facet normal, ignored by readers
        for (float f : t) putF(out, f);
        out += std::string(2, '\0');
    }
    return out;
}

inline std::string asciiStl(const std::vector<std::vector<float>> &tris) {
    std::ostringstream s;
    s << "solid test\n";
    for (const std::vector<float> &t : tris) {
        s << "  facet normal 0 0 0\n    outer loop\n";
        for (int k = 0; k < 3; k++)
            s << "      vertex " << t[3 * k] << " " << t[3 * k + 1] << " " << t[3 * k + 2] << "\n";
        s << "    endloop\n  endfacet\n";
    }
    s << "endsolid test\n";
    return s.str();
}

// An axis-aligned box of size (sx, sy, sz) from the origin, as 12 outward triangles.
inline std::vector<std::vector<float>> boxTris(float sx, float sy, float sz) {
    const float c[8][3] = {{0, 0, 0},  {sx, 0, 0},  {sx, sy, 0},  {0, sy, 0},
                           {0, 0, sz}, {sx, 0, sz}, {sx, sy, sz}, {0, sy, sz}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    std::vector<std::vector<float>> out;
    for (const auto &t : f) {
        std::vector<float> tri;
        for (int k = 0; k < 3; k++) tri.insert(tri.end(), c[t[k]], c[t[k]] + 3);
        out.push_back(tri);
    }
    return out;
}

// One orange triangle in dir/tri.gltf with its buffer at dir/binUri, moved by its node.
inline void writeGltfTriangle(const std::string &dir, bool withColours, const std::string &binUri = "tri.bin") {
    std::string bin;
    const float pos[9] = {0, 0, 0, 0, 0, -4, 0, 1, 0};
    for (float f : pos) putF(bin, f);
    const uint16_t idx[4] = {0, 1, 2, 0};
    for (uint16_t i : idx) bin += std::string(reinterpret_cast<const char *>(&i), 2);
    std::string colourAttr, colourView, colourAccessor;
    if (withColours) {
        const unsigned char col[12] = {255, 128, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
        colourView = ",{\"buffer\":0,\"byteOffset\":44,\"byteLength\":12}";
        colourAccessor = ",{\"bufferView\":2,\"componentType\":5121,\"normalized\":true,\"count\":3,\"type\":\"VEC4\"}";
        colourAttr = ",\"COLOR_0\":2";
        bin += std::string(reinterpret_cast<const char *>(col), 12);
    }
    writeBytes(dir + "/" + binUri, bin);
    const std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
                             "\"nodes\":[{\"mesh\":0,\"translation\":[100,0,0]}],"
                             "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0" +
                             colourAttr +
                             "},\"indices\":1,\"material\":0}]}],"
                             "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[1.0,0.5,0.0,1.0]}}],"
                             "\"buffers\":[{\"byteLength\":" +
                             std::to_string(bin.size()) + ",\"uri\":\"" + binUri +
                             "\"}],"
                             "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36},{\"buffer\":0,"
                             "\"byteOffset\":36,\"byteLength\":6}" +
                             colourView +
                             "],"
                             "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
                             "\"min\":[0,0,-4],\"max\":[0,1,0]},"
                             "{\"bufferView\":1,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"}" +
                             colourAccessor + "]}";
    writeBytes(dir + "/tri.gltf", json);
}

// An 8 x 8 image, red in its top half and green in its bottom half, written as PNG.
inline void writeRedOverGreen(const std::string &path) {
    Image img = GenImageColor(8, 8, Color{0, 255, 0, 255});
    ImageDrawRectangle(&img, 0, 0, 8, 4, Color{255, 0, 0, 255});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(ExportImage(img, path.c_str())) << path;
    UnloadImage(img);
}

// A 10 m textured quad in dir/name: nose along +x at texture t = 0 (glTF's top of the image),
// its buffer inline, its image at imageUri as written in the file.
inline void writeTexturedGltfQuad(const std::string &dir, const std::string &name, const std::string &imageUri) {
    std::string bin;
    const float pos[12] = {5, 0, -3, 5, 0, 3, -5, 0, 3, -5, 0, -3};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (float f : pos) putF(bin, f);
    for (float f : uv) putF(bin, f);
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (uint16_t i : idx) bin += std::string(reinterpret_cast<const char *>(&i), 2);
    writeBytes(dir + "/" + name + ".bin", bin);
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1},\"indices\":2,"
        "\"material\":0}]}],"
        "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" +
        imageUri + "\"}],\"buffers\":[{\"byteLength\":92,\"uri\":\"" + name +
        ".bin\"}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":48},{\"buffer\":0,\"byteOffset\":48,"
        "\"byteLength\":32},{\"buffer\":0,\"byteOffset\":80,\"byteLength\":12}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\","
        "\"min\":[-5,0,-3],\"max\":[5,0,3]},{\"bufferView\":1,\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},"
        "{\"bufferView\":2,\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"}]}";
    writeBytes(dir + "/" + name + ".gltf", json);
}

// A hidden window for GPU uploads, inside a scratch folder that is also the working directory
// (the catalogue reads models/ relative to it).
class ModelsGl : public testsupport::GlWindowTest {
protected:
    std::string dir, oldCwd;
    void SetUp() override {
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        GlWindowTest::SetUp();
        dir = scratch();
        oldCwd = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        unloadCustom(customPlanes);
        unloadCustom(customObjects);
        placedObjects.clear();
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        GlWindowTest::TearDown();
    }
};

}  // namespace models_test
