// The file names inside glTF files, read before the loader follows them.
#include "data/gltf_import.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/obj_import.h"
#include "raylib.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 of one code point from a \uXXXX escape.
void appendCodePoint(std::string &out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A JSON string body starting after its opening quote; at ends after the closing quote.
std::string jsonString(const std::string &s, size_t &at) {
    std::string out;
    while (at < s.size() && s[at] != '"') {
        char c = s[at++];
        if (c != '\\' || at >= s.size()) {
            out += c;
            continue;
        }
        char e = s[at++];
        if (e == 'u' && at + 4 <= s.size()) {
            unsigned cp = 0;
            for (int k = 0; k < 4; k++) cp = cp * 16 + unsigned(std::max(hexDigit(s[at + k]), 0));
            at += 4;
            appendCodePoint(out, cp);
        } else {
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
        }
    }
    at++;
    return out;
}

std::string percentDecoded(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

uint32_t readU32(const std::string &s, size_t at) {
    return uint32_t((unsigned char)s[at]) | uint32_t((unsigned char)s[at + 1]) << 8 |
           uint32_t((unsigned char)s[at + 2]) << 16 | uint32_t((unsigned char)s[at + 3]) << 24;
}

}  // namespace

std::vector<std::string> gltfUris(const std::string &json) {
    std::vector<std::string> out;
    for (size_t at = json.find("\"uri\""); at != std::string::npos; at = json.find("\"uri\"", at)) {
        at += 5;
        while (at < json.size() && isSpace(json[at])) at++;
        if (at >= json.size() || json[at] != ':') continue;
        at++;
        while (at < json.size() && isSpace(json[at])) at++;
        if (at >= json.size() || json[at] != '"') continue;
        at++;
        out.push_back(percentDecoded(jsonString(json, at)));
    }
    return out;
}

std::string gltfJson(const std::string &path) {
    int size = 0;
    unsigned char *data = LoadFileData(path.c_str(), &size);
    std::string bytes = data && size > 0 ? std::string(reinterpret_cast<const char *>(data), size_t(size)) : "";
    UnloadFileData(data);
    if (bytes.compare(0, 4, "glTF") != 0) return bytes;
    if (bytes.size() < 20 || readU32(bytes, 16) != 0x4E4F534A) return "";  // "JSON"
    const uint64_t length = readU32(bytes, 12);
    return length <= bytes.size() - 20 ? bytes.substr(20, size_t(length)) : "";
}

bool gltfFilesStayInFolder(const std::string &path) {
    const std::string folder = folderOf(path);
    for (const std::string &uri : gltfUris(gltfJson(path))) {
        if (uri.compare(0, 5, "data:") == 0) continue;
        if (uri.find("://") != std::string::npos || pathInFolder(folder, uri).empty()) return false;
    }
    return true;
}
