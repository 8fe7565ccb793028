// The graphics a first start picks from the OpenGL renderer: a software rasteriser (Mesa's
// llvmpipe or softpipe, SwiftShader) gets the lowest quality and a reduced 3-D scale.
#pragma once

#include <string>

struct GraphicsChoice {
    int quality;        // 0..2
    float renderScale;  // 0.5..1.0
    bool software;      // the renderer draws on the processor
};

inline constexpr float SOFTWARE_RENDER_SCALE = 0.7f;

bool isSoftwareRenderer(const char *rendererName);
GraphicsChoice graphicsFor(const char *rendererName);
// The menu's one-time note on what was chosen, "" for a hardware renderer (nothing changed).
std::string firstStartNote(const GraphicsChoice &c);
