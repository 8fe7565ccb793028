// Parsing OBJ with its MTL: an input is an MTL text and an OBJ text, split at the first zero byte.
// The MTL is written as "m.mtl" in a scratch folder the OBJ's mtllib names can reach.
#include <algorithm>
#include <cstring>

#include "data/custom_models.h"
#include "data/obj_import.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *split = std::find(data, data + size, 0);
    fz::writeFile("m.mtl", data, split - data);
    std::string obj(split == data + size ? split : split + 1, data + size);
    std::map<std::string, Mtl> mats;
    parseMtl(std::string(data, split).c_str(), mats);
    std::vector<ObjPart> parts;
    parseObj(obj.c_str(), fz::scratch(), parts);
    for (const ObjPart &p : parts) {
        fz::require(p.positions.size() % 3 == 0, "whole triangles");
        fz::require(p.normals.size() == p.positions.size() && p.uvs.size() == p.positions.size(), "parallel arrays");
        fz::require(!p.hasTex, "no texture can load from the scratch folder");
    }
    return 0;
}
