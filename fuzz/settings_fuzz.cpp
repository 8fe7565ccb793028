// Reading settings.ini: any bytes load into values inside their ranges.
#include "data/settings.h"
#include "fuzz_support.h"

// Stores the input as settings.ini, loads it into a freshly defaulted S, so that nothing from the
// previous input carries over, and stops the run when a number lies outside its range or one of
// the three text buffers lacks a zero in its last byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fz::writeFile("settings.ini", data, size);
    S = Settings{};
    loadSettings(path);
    fz::require(S.plane >= 0 && S.plane <= 3 && S.quality >= 0 && S.quality <= 2, "plane and quality");
    fz::require(S.tod >= 0 && S.tod <= 3 && S.weather >= 0 && S.weather <= 2 && S.units >= 0 && S.units <= 2,
                "time, weather, units");
    fz::require(S.fov >= 55 && S.fov <= 95 && S.volume >= 0 && S.volume <= 100, "fov and volume");
    fz::require(S.sens >= 0.4f && S.sens <= 2.0f, "sensitivity");
    fz::require(S.touch >= 0 && S.touch <= 2, "touch");
    fz::require(S.name[NAME_BYTES] == 0 && S.lastip[LASTIP_BYTES] == 0 && S.planefile[PLANEFILE_BYTES] == 0,
                "terminated texts");
    return 0;
}
