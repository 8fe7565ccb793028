// STL reading: a binary file is recognised by its size, anything else is read as ASCII, in any letter case.
#include "data/stl_import.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t STL_HEADER = 84;  // 80-byte header and the 32-bit triangle count
constexpr size_t STL_FACET = 50;   // normal, three corners, 2-byte attribute

uint32_t readU32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float readF32(const unsigned char *p) {
    uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(const unsigned char *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    for (char &c : text) c = lowerAscii(c);
    return text;
}

// ASCII files start with "solid" and name their corners "vertex", in either letter case.
bool looksAscii(const unsigned char *data, size_t size) {
    const std::string text = lowered(data, size);
    return text.compare(0, 5, "solid") == 0 && text.find("vertex") != std::string::npos;
}

// Binary when the count matches the size (widened, so a hostile count cannot wrap onto it); a
// count that exporters got wrong is ignored when the size is a whole number of triangles.
bool isBinary(const unsigned char *data, size_t size) {
    if (size < STL_HEADER) return false;
    if (STL_HEADER + STL_FACET * uint64_t(readU32(data + 80)) == uint64_t(size)) return true;
    return size >= STL_HEADER + STL_FACET && (size - STL_HEADER) % STL_FACET == 0 && !looksAscii(data, size);
}

void parseBinary(const unsigned char *data, size_t size, std::vector<Vector3> &out) {
    const size_t n = (size - STL_HEADER) / STL_FACET;
    out.reserve(out.size() + 3 * n);
    for (size_t i = 0; i < n; i++) {
        const unsigned char *corner = data + STL_HEADER + STL_FACET * i + 12;
        for (int k = 0; k < 3; k++, corner += 12)
            out.push_back({readF32(corner), readF32(corner + 4), readF32(corner + 8)});
    }
}

// Three numbers after each "vertex"; an occurrence without three numbers is skipped.
void parseAscii(const unsigned char *data, size_t size, std::vector<Vector3> &out) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string lower = lowered(data, size);
    const size_t first = out.size();
    for (size_t at = lower.find("vertex"); at != std::string::npos; at = lower.find("vertex", at)) {
        at += 6;
        const char *p = text.c_str() + at;
        float v[3];
        int got = 0;
        for (; got < 3; got++) {
            char *end;
            v[got] = std::strtof(p, &end);
            if (end == p) break;
            p = end;
        }
        if (got == 3) out.push_back({v[0], v[1], v[2]});
    }
    out.resize(first + (out.size() - first) / 3 * 3);
}

}  // namespace

void parseSTL(const unsigned char *data, size_t size, std::vector<Vector3> &out) {
    if (!data) return;
    if (isBinary(data, size)) parseBinary(data, size, out);
    else parseAscii(data, size, out);
}

bool loadSTL(const char *path, std::vector<Vector3> &out) {
    int size = 0;
    unsigned char *data = LoadFileData(path, &size);
    if (data && size > 0) parseSTL(data, size_t(size), out);
    UnloadFileData(data);
    return !out.empty();
}
