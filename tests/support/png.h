// Test helper: reads a PNG file into RGBA8 pixels with stb_image (rows top-down).
#ifndef TESTS_SUPPORT_PNG_H
#define TESTS_SUPPORT_PNG_H

#include <string>
#include <vector>

#include "raylib.h"
#include "stb_image.h"

namespace testsupport {

struct PngImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Color at(int x, int y) const {
        const unsigned char *p = &rgba[((size_t)y * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline bool readPng(const std::string &path, PngImage &out) {
    int channels = 0;
    unsigned char *data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
    if (!data) return false;
    out.rgba.assign(data, data + (size_t)out.width * out.height * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_PNG_H
