// Reading a user model's settings file: any bytes give values inside their ranges.
#include "data/custom_models.h"
#include "data/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CustomModel m;
    m.iniPath = fz::writeFile("model.ini", data, size);
    applyModelIni(m);
    fz::require(m.base >= 0 && m.base <= 2 && m.zup >= -1 && m.zup <= 1, "base and zup");
    fz::require(m.size >= 0.01f && m.size <= 100, "size");
    fz::require(std::isfinite(m.rotate), "rotate");
    fz::require(!m.hasXZ || (std::isfinite(m.x) && std::isfinite(m.z)), "position");
    return 0;
}
