// The glTF check. tinygltf trusts the offsets and sizes a file gives (it reads images past their
// buffer) and parses JSON recursively, so every number that leads to bytes is checked here first
// with 64-bit arithmetic that cannot wrap, and the JSON's nesting is limited.
#include "data/gltf_import.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "data/custom_models.h"
#include "data/model_paths.h"
#include "raylib.h"

using json = nlohmann::json;

namespace {

constexpr int MAX_DEPTH = 64;                 // real files nest about ten deep
constexpr uint32_t GLB_JSON = 0x4E4F534A;     // "JSON"
constexpr uint32_t GLB_BIN = 0x004E4942;      // "BIN\0"
constexpr uint64_t MAX_STRIDE = 252;          // the format's largest byteStride
// Two million triangles of three corners each, the bound MODEL_TRIANGLES sets.
constexpr uint64_t LOOSE_ELEMENTS = 6000000;  // accessors without a view: enough for the triangle limit

// The value 0 to 15 of a hex digit in either case, -1 for any other character; percentDecoded
// relies on the -1 to spot a malformed escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "%20" into a space (2 * 16 + 0 = 32). A '%' without two hex digits after it is copied as
// it stands, so a file name with a plain percent sign survives.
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

// Little-endian read, whatever the machine's byte order. The caller must make sure that at + 4
// bytes exist. The casts to unsigned char stop bytes from 0x80 up from being sign-extended into
// the higher ones.
uint32_t readU32(const std::string &s, size_t at) {
    return uint32_t((unsigned char)s[at]) | uint32_t((unsigned char)s[at + 1]) << 8 |
           uint32_t((unsigned char)s[at + 2]) << 16 | uint32_t((unsigned char)s[at + 3]) << 24;
}

// The whole file as a byte string, zero bytes included; "" when it is empty or cannot be read. The
// loaded block is copied and released here, so callers own nothing.
std::string fileText(const std::string &path) {
    int size = 0;
    unsigned char *data = LoadFileData(path.c_str(), &size);
    std::string bytes = data && size > 0 ? std::string(reinterpret_cast<const char *>(data), size_t(size)) : "";
    UnloadFileData(data);
    return bytes;
}

// The JSON chunk and the length of the BIN chunk of a GLB; false when the chunks do not fit the file.
bool glbChunks(const std::string &bytes, std::string &text, uint64_t &binBytes) {
    // Twelve bytes of file header and eight of the first chunk's header come before the JSON, so
    // 20 bytes must exist before any field is read.
    if (bytes.size() < 20 || readU32(bytes, 16) != GLB_JSON) return false;
    // The length the header declares, not the file's size, bounds the chunks below; it may be
    // smaller than the file but never larger.
    if (readU32(bytes, 8) < 20 || readU32(bytes, 8) > bytes.size()) return false;
    const uint64_t end = readU32(bytes, 8), jsonBytes = readU32(bytes, 12);
    if (jsonBytes > end - 20) return false;
    text = bytes.substr(20, size_t(jsonBytes));
    binBytes = 0;
    // With 100 bytes of JSON the next chunk header is at 120: its length at 120, its type at 124,
    // its data from 128. In a file of 1000 bytes that chunk may hold at most 872. A file that has
    // no BIN chunk here is still accepted, with binBytes 0.
    const uint64_t bin = 20 + jsonBytes;
    if (bin + 8 <= end && readU32(bytes, size_t(bin) + 4) == GLB_BIN) {
        binBytes = readU32(bytes, size_t(bin));
        if (binBytes > end - bin - 8) return false;
    }
    return true;
}

// State carried through one check. The three lists are filled in the document's order, so an index
// read from the JSON addresses them directly; each stage needs the lists of the stage before it.
struct Check {
    std::string folder;
    bool glb = false;
    uint64_t binBytes = 0;
    // One of the MODEL_ texts, or nullptr while nothing is wrong.
    const char *fault = nullptr;
    std::vector<uint64_t> bufferBytes, viewBytes, viewStride;

    // The first fault is kept, except that MODEL_TOO_LARGE replaces an earlier one. The comparison
    // is of pointers, so callers must pass the shared constants and not a copy of the text.
    void fail(const char *why) {
        if (!fault || why == MODEL_TOO_LARGE) fault = why;
    }
};

// A whole number member of o no less than 0, def when absent; false (and a fault) when it is not one.
bool whole(Check &c, const json &o, const char *key, uint64_t &out, uint64_t def) {
    const auto it = o.find(key);
    out = def;
    if (it == o.end()) return true;
    // The parser stores plain non-negative integers as unsigned, so the usual case ends here
    // without a detour through double.
    if (it->is_number_unsigned()) {
        out = it->get<uint64_t>();
        return true;
    }
    // Numbers written like 5.0 are accepted too, while 5.5, negative numbers and non-numbers are
    // refused. The range test comes before the cast because converting an out-of-range double to
    // an integer is undefined; 2^53 is where doubles stop holding every whole number.
    const double d = it->is_number() ? it->get<double>() : -1;
    if (d >= 0 && d < 9007199254740992.0 && d == double(uint64_t(d))) {
        out = uint64_t(d);
        return true;
    }
    c.fail(MODEL_BROKEN);
    return false;
}

// An index member that must point into a list of n entries; -1 when absent.
bool indexInto(Check &c, const json &o, const char *key, size_t n, int64_t &out) {
    uint64_t v;
    out = -1;
    // Absence is no fault here: callers that need the member test for a negative index themselves.
    if (o.find(key) == o.end()) return true;
    if (!whole(c, o, key, v, 0)) return false;
    if (v >= n) {
        c.fail(MODEL_BROKEN);
        return false;
    }
    out = int64_t(v);
    return true;
}

// The objects of a top-level list; a list of anything else is a fault.
const json &listOf(Check &c, const json &doc, const char *key) {
    // Static because a reference is returned: it must outlive the call. Otherwise the result
    // points into doc, which has to stay alive while it is used.
    static const json EMPTY = json::array();
    const auto it = doc.find(key);
    if (it == doc.end()) return EMPTY;
    bool ok = it->is_array();
    if (ok)
        for (const json &e : *it) ok = ok && e.is_object();
    if (!ok) c.fail(MODEL_BROKEN);
    return ok ? *it : EMPTY;
}

// A missing member and one that is not a string both give "", so callers treat them alike.
std::string stringOf(const json &o, const char *key) {
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

// Bytes a base64 data: URI decodes to; false for a data: URI of another encoding.
bool dataUriBytes(const std::string &uri, uint64_t &out) {
    const size_t at = uri.find(";base64,");
    if (at == std::string::npos) return false;
    // The eight skipped characters are ";base64,".
    const uint64_t n = uri.size() - at - 8;
    size_t pad = 0;
    for (size_t i = uri.size(); i > at + 8 && pad < 2 && uri[i - 1] == '='; i--) pad++;
    // Four characters carry three bytes, less one for each '=' at the end: "QQ==" gives 4 / 4 * 3
    // - 2 = 1. The min keeps a payload of only "=" from wrapping below zero.
    out = n / 4 * 3 - std::min<uint64_t>(pad, n / 4 * 3);
    return true;
}

// An external file's size, 0 with a fault when it is missing, a fault when it is too large.
uint64_t externalBytes(Check &c, const std::string &uri, bool required) {
    // Decoded before the tests, so an escaped "://" is recognised as well, and the folder is
    // searched for the real file name.
    const std::string name = percentDecoded(uri);
    if (name.find("://") != std::string::npos) {
        c.fail(MODEL_BROKEN);
        return 0;
    }
    const std::string path = findInFolder(c.folder, name);
    if (path.empty()) {
        if (required) c.fail(MODEL_BROKEN);
        return 0;
    }
    const uint64_t n = fileBytes(path);
    // The size is returned even when it is over the limit; the fault alone refuses the model.
    if (n > MODEL_FILE_BYTES) c.fail(MODEL_TOO_LARGE);
    return n;
}

// Records each buffer's declared length once it is known to be backed by real bytes. Must run
// before checkViews, which measures views against these lengths.
void checkBuffers(Check &c, const json &doc) {
    const json &buffers = listOf(c, doc, "buffers");
    for (size_t i = 0; i < buffers.size(); i++) {
        const json &b = buffers[i];
        uint64_t declared = 0, real = 0;
        if (!whole(c, b, "byteLength", declared, 0)) return;
        const std::string uri = stringOf(b, "uri");
        // Only the first buffer of a GLB may take its bytes from the BIN chunk; any other buffer
        // without a uri has none, so it passes only with a length of 0. For a data: URI,
        // dataUriBytes sets real inside the condition of the next branch.
        if (uri.empty()) real = c.glb && i == 0 ? c.binBytes : 0;
        else if (uri.compare(0, 5, "data:") == 0 && !dataUriBytes(uri, real)) c.fail(MODEL_BROKEN);
        else if (uri.compare(0, 5, "data:") != 0) real = externalBytes(c, uri, true);
        if (declared > MODEL_FILE_BYTES) c.fail(MODEL_TOO_LARGE);
        // Fewer declared bytes than real ones are fine: a BIN chunk may end in padding.
        if (declared > real) c.fail(MODEL_BROKEN);
        // Pushed even after a fault, which keeps list positions equal to buffer indices and lets a
        // later buffer still report MODEL_TOO_LARGE.
        c.bufferBytes.push_back(declared);
    }
}

// Records length and stride of each view that lies inside its buffer, and stops at the first that
// does not. A stride of 0 means that none was given; fitsView then takes the elements as packed.
void checkViews(Check &c, const json &doc) {
    for (const json &v : listOf(c, doc, "bufferViews")) {
        int64_t buffer;
        uint64_t offset, length, stride;
        if (!indexInto(c, v, "buffer", c.bufferBytes.size(), buffer) || buffer < 0 ||
            !whole(c, v, "byteOffset", offset, 0) || !whole(c, v, "byteLength", length, 0) ||
            !whole(c, v, "byteStride", stride, 0)) {
            c.fail(MODEL_BROKEN);
            return;
        }
        const uint64_t room = c.bufferBytes[size_t(buffer)];
        // offset is compared with room first, so room - offset cannot wrap; adding offset and
        // length instead could.
        if (offset > room || length > room - offset || (stride != 0 && (stride < 4 || stride > MAX_STRIDE))) {
            c.fail(MODEL_BROKEN);
            return;
        }
        c.viewBytes.push_back(length);
        c.viewStride.push_back(stride);
    }
}

// Bytes of one component, 0 for an unknown code. The parameter keeps all 64 bits so that a huge
// value cannot be narrowed into a valid code.
int componentBytes(uint64_t type) {
    switch (type) {
        case 5120:
        case 5121: return 1;
        case 5122:
        case 5123: return 2;
        case 5125:
        case 5126: return 4;
        default: return 0;
    }
}

// Components per element, 0 for an unknown or missing type name. checkAccessor multiplies this
// with componentBytes, so one test for zero catches both kinds of error.
int componentsOf(const std::string &type) {
    static const std::pair<const char *, int> TYPES[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                         {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    for (const auto &t : TYPES)
        if (type == t.first) return t.second;
    return 0;
}

// count elements of elementBytes each, stride apart, from offset: all inside the view.
bool fitsView(const Check &c, int64_t view, uint64_t offset, uint64_t count, uint64_t elementBytes, bool strided) {
    // view must be a valid index and elementBytes above zero: without a stride it becomes the
    // divisor below.
    const uint64_t room = c.viewBytes[size_t(view)];
    const uint64_t stride = strided && c.viewStride[size_t(view)] ? c.viewStride[size_t(view)] : elementBytes;
    if (count == 0) return offset <= room;
    if (offset > room || elementBytes > room - offset) return false;
    // Division avoids a product that could wrap. With room 100, offset 4, elements of 12 and
    // stride 16, (100 - 4 - 12) / 16 = 5, so 6 elements fit: the last runs from 84 to 96 and needs
    // no full stride after it.
    return count - 1 <= (room - offset - elementBytes) / stride;
}

// A sparse accessor replaces some elements, using one view for their indices and one for the new
// values. Both must hold count entries, read as packed whatever stride the view gives.
void checkSparse(Check &c, const json &sparse, uint64_t elementBytes) {
    uint64_t count, offset, type;
    int64_t view;
    if (!sparse.is_object() || !whole(c, sparse, "count", count, 0)) return c.fail(MODEL_BROKEN);
    for (const char *part : {"indices", "values"}) {
        const auto it = sparse.find(part);
        if (it == sparse.end() || !it->is_object()) return c.fail(MODEL_BROKEN);
        if (!indexInto(c, *it, "bufferView", c.viewBytes.size(), view) || view < 0 ||
            !whole(c, *it, "byteOffset", offset, 0) || !whole(c, *it, "componentType", type, 0))
            return c.fail(MODEL_BROKEN);
        // Indices have a component type of their own; values have the element size of the accessor
        // they patch.
        const uint64_t bytes = part[0] == 'i' ? uint64_t(componentBytes(type)) : elementBytes;
        if (bytes == 0 || !fitsView(c, view, offset, count, bytes, false)) return c.fail(MODEL_BROKEN);
    }
}

// The element count of the accessor, or false with a fault.
bool checkAccessor(Check &c, const json &a, uint64_t &count) {
    uint64_t type, offset;
    int64_t view;
    if (!whole(c, a, "componentType", type, 0) || !whole(c, a, "count", count, 0) ||
        !whole(c, a, "byteOffset", offset, 0) || !indexInto(c, a, "bufferView", c.viewBytes.size(), view))
        return false;
    const uint64_t element = uint64_t(componentBytes(type)) * uint64_t(componentsOf(stringOf(a, "type")));
    if (element == 0 || (view >= 0 && !fitsView(c, view, offset, count, element, true))) {
        c.fail(MODEL_BROKEN);
        return false;
    }
    // Without a view no bytes in the file limit the count, so it gets a limit of its own.
    if (view < 0 && count > LOOSE_ELEMENTS) {
        c.fail(MODEL_TOO_LARGE);
        return false;
    }
    if (a.contains("sparse")) checkSparse(c, a["sparse"], element);
    // Also false when an earlier stage left a fault, which ends the loop in checkAccessors.
    return !c.fault;
}

// Counts by accessor index. The list is cut short only when there is a fault, and checkDocument
// then skips checkTriangles.
std::vector<uint64_t> checkAccessors(Check &c, const json &doc) {
    std::vector<uint64_t> counts;
    uint64_t count;
    for (const json &a : listOf(c, doc, "accessors")) {
        if (!checkAccessor(c, a, count)) break;
        counts.push_back(count);
    }
    return counts;
}

void checkImages(Check &c, const json &doc) {
    for (const json &img : listOf(c, doc, "images")) {
        int64_t view;
        if (!indexInto(c, img, "bufferView", c.viewBytes.size(), view)) return;
        const std::string uri = stringOf(img, "uri");
        // A missing picture does not refuse the model, hence required is false; an oversized one,
        // or a name with "://", does.
        if (!uri.empty() && uri.compare(0, 5, "data:") != 0) externalBytes(c, uri, false);
    }
}

// Sums triangles over all primitives, so an accessor shared by several is counted for each of
// them.
void checkTriangles(Check &c, const json &doc, const std::vector<uint64_t> &counts) {
    uint64_t triangles = 0;
    for (const json &mesh : listOf(c, doc, "meshes")) {
        const auto prims = mesh.find("primitives");
        if (prims == mesh.end() || !prims->is_array()) return c.fail(MODEL_BROKEN);
        for (const json &p : *prims) {
            if (!p.is_object()) return c.fail(MODEL_BROKEN);
            int64_t indices, position = -1;
            if (!indexInto(c, p, "indices", counts.size(), indices)) return;
            const auto attrs = p.find("attributes");
            if (attrs != p.end() && attrs->is_object() && !indexInto(c, *attrs, "POSITION", counts.size(), position))
                return;
            // Indices decide the number of corners when present, otherwise the positions do: 36
            // indices make 12 triangles. A primitive with neither adds nothing.
            const int64_t corners = indices >= 0 ? indices : position;
            if (corners >= 0) triangles += counts[size_t(corners)] / 3;
        }
    }
    if (triangles > uint64_t(MODEL_TRIANGLES)) c.fail(MODEL_TOO_LARGE);
}

// Parsing stops counting depth at the limit: the values below are dropped and the file refused.
json parsedWithin(const std::string &text, bool &tooDeep) {
    tooDeep = false;
    return json::parse(
        text,
        [&](int depth, json::parse_event_t, json &) {
            // tooDeep stays set once raised, so every later value is dropped as well.
            if (depth > MAX_DEPTH) tooDeep = true;
            return !tooDeep;
        },
        false);
}

const char *checkDocument(Check &c, const std::string &text) {
    bool tooDeep;
    const json doc = parsedWithin(text, tooDeep);
    if (tooDeep || doc.is_discarded() || !doc.is_object()) return MODEL_BROKEN;
    // The order is fixed: views need the buffer lengths, accessors and images the views, triangles
    // the accessor counts. The stages before the triangles run even after a fault, so that
    // MODEL_TOO_LARGE can still replace MODEL_BROKEN.
    checkBuffers(c, doc);
    checkViews(c, doc);
    const std::vector<uint64_t> counts = checkAccessors(c, doc);
    checkImages(c, doc);
    if (!c.fault) checkTriangles(c, doc, counts);
    return c.fault;
}

}  // namespace

std::string gltfJson(const std::string &path) {
    const std::string bytes = fileText(path);
    // The first four bytes decide, not the extension. Anything that is not a GLB is returned whole
    // and unparsed.
    if (bytes.compare(0, 4, "glTF") != 0) return bytes;
    std::string text;
    uint64_t bin;
    return glbChunks(bytes, text, bin) ? text : "";
}

const char *gltfCheck(const std::string &path) {
    // Asked before reading, so that an oversized file is never loaded into memory.
    if (fileBytes(path) > MODEL_FILE_BYTES) return MODEL_TOO_LARGE;
    Check c;
    c.folder = folderOf(path);
    const std::string bytes = fileText(path);
    std::string text = bytes;
    c.glb = bytes.compare(0, 4, "glTF") == 0;
    // For a GLB this replaces text with the JSON chunk alone; for a .gltf text stays the whole
    // file.
    if (c.glb && !glbChunks(bytes, text, c.binBytes)) return MODEL_BROKEN;
    try {
        return checkDocument(c, text);
    } catch (const std::exception &) {  // nlohmann's type errors and the allocator's
        return MODEL_BROKEN;
    }
}
