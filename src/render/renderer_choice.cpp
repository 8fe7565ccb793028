// First-start graphics from the renderer's name.
#include "render/renderer_choice.h"

#include <cmath>
#include <cstring>

namespace {

const char *const SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "SwiftShader"};

}  // namespace

bool isSoftwareRenderer(const char *rendererName) {
    // A missing name counts as hardware, so graphicsFor then gives quality 2 at full scale.
    if (!rendererName) return false;
    // strstr finds the word anywhere in the name, case-sensitively, so text around it does not
    // matter.
    for (const char *s : SOFTWARE_RENDERERS)
        if (std::strstr(rendererName, s)) return true;
    return false;
}

GraphicsChoice graphicsFor(const char *rendererName) {
    if (isSoftwareRenderer(rendererName)) return {0, SOFTWARE_RENDER_SCALE, true};
    return {2, 1.0f, false};
}

std::string firstStartNote(const GraphicsChoice &c) {
    if (!c.software) return "";
    // Rounding gives 70 for 0.7f, where a bare cast could cut a product just under 70 to 69.
    return "Видеокарта не найдена: качество «Низкое», масштаб 3D " +
           std::to_string((int)std::lround(100 * c.renderScale)) + "%";
}
