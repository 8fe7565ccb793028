// Parsing STL, binary or ASCII: corners come in threes.
#include "data/stl_import.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<Vector3> corners;
    parseSTL(data, size, corners);
    fz::require(corners.size() % 3 == 0, "whole triangles");
    return 0;
}
