// Finding the files a model names. Exporters write names from the machine they ran on: Windows
// separators and drive paths, any letter case, quotes and options. Only the model's folder is read.
#include "data/model_paths.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Options of map_Kd and how many values each takes; "-o", "-s" and "-t" take one to three numbers.
const std::map<std::string, int> MAP_OPTION_VALUES = {
    {"-blendu", 1}, {"-blendv", 1}, {"-bm", 1}, {"-boost", 1}, {"-cc", 1},     {"-clamp", 1}, {"-imfchan", 1},
    {"-mm", 2},     {"-o", 3},      {"-s", 3},  {"-t", 3},     {"-texres", 1}, {"-type", 1},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// s with its Latin and Cyrillic capitals (Ѐ..Я, U+0400..U+042F) in lower case; the small letters
// take as many UTF-8 bytes as the capitals, so the length stays.
std::string foldCase(const std::string &s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); i++) {
        const unsigned char c = (unsigned char)out[i];
        if (c >= 'A' && c <= 'Z') out[i] = char(c - 'A' + 'a');
        if (c != 0xD0 || i + 1 >= out.size()) continue;
        const unsigned char next = (unsigned char)out[i + 1];
        if (next >= 0x90 && next <= 0x9F) out[i + 1] = char(next + 0x20);  // А..П → а..п
        else if (next >= 0xA0 && next <= 0xAF) out[i] = char(0xD1), out[i + 1] = char(next - 0x20);  // Р..Я
        else if (next >= 0x80 && next <= 0x8F) out[i] = char(0xD1), out[i + 1] = char(next + 0x10);  // Ѐ..Џ
        i++;
    }
    return out;
}

bool sameIgnoringCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

fs::path utf8Path(const std::string &s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string utf8String(const fs::path &p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool isNumber(const std::string &s) {
    if (s.empty()) return false;
    char *end = nullptr;
    std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

std::string withoutQuotes(std::string s) {
    while (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// The entry of dir called name, or one whose name differs only in letter case; "" when none.
std::string entryIn(const std::string &dir, const std::string &name) {
    std::error_code ec;
    const std::string exact = dir + "/" + name;
    if (fs::exists(utf8Path(exact), ec)) return exact;
    for (fs::directory_iterator it(utf8Path(dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = utf8String(it->path().filename());
        if (sameIgnoringCase(entry, name)) return dir + "/" + entry;
    }
    return "";
}

std::string lastComponent(const std::string &name) {
    const size_t cut = name.find_last_of('/');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

std::string folderOf(const std::string &path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? "." : path.substr(0, cut);
}

std::string pathInFolder(const std::string &folder, const std::string &name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return "";
    if (name.size() >= 2 && name[1] == ':') return "";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "";
        start = end + 1;
    }
    return folder + "/" + name;
}

std::string findInFolder(const std::string &folder, const std::string &name) {
    std::string clean = withoutQuotes(name);
    for (char &c : clean)
        if (c == '\\') c = '/';
    if (pathInFolder(folder, clean).empty()) clean = lastComponent(clean);
    if (clean.empty() || clean == "." || clean == "..") return "";
    std::string at = folder;
    size_t start = 0;
    while (start < clean.size()) {
        size_t end = clean.find('/', start);
        if (end == std::string::npos) end = clean.size();
        const std::string part = clean.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        at = entryIn(at, part);
        if (at.empty()) return "";
    }
    std::error_code ec;
    return fs::is_regular_file(utf8Path(at), ec) ? at : "";
}

unsigned long long fileBytes(const std::string &path) {
    std::error_code ec;
    const auto n = fs::file_size(utf8Path(path), ec);
    return ec ? 0 : n;
}

std::string textureNameOf(const std::string &argument) {
    size_t at = 0;
    auto word = [&](bool consume) {
        size_t a = at;
        while (a < argument.size() && isBlank(argument[a])) a++;
        size_t b = a;
        while (b < argument.size() && !isBlank(argument[b])) b++;
        if (consume) at = b;
        return argument.substr(a, b - a);
    };
    for (auto option = MAP_OPTION_VALUES.find(word(false)); option != MAP_OPTION_VALUES.end();
         option = MAP_OPTION_VALUES.find(word(false))) {
        word(true);
        const int values = option->second;
        for (int k = 0; k < values && (k == 0 || values != 3 || isNumber(word(false))); k++) word(true);
    }
    size_t a = at;
    while (a < argument.size() && isBlank(argument[a])) a++;
    return argument.substr(a);
}
