// glTF and GLB files: the file check, then raylib's loader in a hidden window. An input that
// starts with '{' is a .gltf text, anything else a .glb. Run under an X server (xvfb-run).
#include "data/gltf_import.h"
#include "fuzz_support.h"
#include "raylib.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetTraceLogLevel(LOG_NONE);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "fuzz");
    fz::require(IsWindowReady(), "a GL window (run under an X server)");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const bool text = size > 0 && data[0] == '{';
    const std::string path = fz::writeFile(text ? "m.gltf" : "m.glb", data, size);
    if (gltfCheck(path)) return 0;
    Model model = LoadModel(path.c_str());
    for (int i = 0; i < model.meshCount; i++)
        fz::require(model.meshes[i].vertexCount >= 0 && model.meshes[i].triangleCount >= 0, "mesh counts");
    UnloadModel(model);
    return 0;
}
