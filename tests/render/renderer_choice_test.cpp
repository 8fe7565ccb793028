// The first start's graphics from the GL_RENDERER string.
#include <gtest/gtest.h>

#include "render/renderer_choice.h"

namespace {

// Runs a table of renderer names through detection, graphics choice and note: a software renderer
// gets quality 0, the reduced scale and a note, while other names, an empty one and null get
// quality 2, full scale and no note.
TEST(RendererChoice, SoftwareRenderersGetLowQualityAndAReducedScale) {
    // The AMD name contains "LLVM" too, so matching on that word alone would fail its row.
    const struct {
        const char *name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto &c : cases) {
        const char *shown = c.name ? c.name : "(null)";
        EXPECT_EQ(isSoftwareRenderer(c.name), c.software) << shown;
        const GraphicsChoice g = graphicsFor(c.name);
        EXPECT_EQ(g.software, c.software) << shown;
        EXPECT_EQ(g.quality, c.software ? 0 : 2) << shown;
        EXPECT_EQ(g.renderScale, c.software ? SOFTWARE_RENDER_SCALE : 1.0f) << shown;
        EXPECT_GE(g.renderScale, 0.5f);
        EXPECT_EQ(firstStartNote(g).empty(), !c.software) << shown;
    }
}

TEST(RendererChoice, TheNoteNamesTheChosenScale) {
    // 0.7f lies just under 0.7, so a percentage cut off in double precision would read 69.
    EXPECT_EQ(firstStartNote({0, 0.7f, true}), "Видеокарта не найдена: качество «Низкое», масштаб 3D 70%");
    EXPECT_EQ(firstStartNote({0, 0.55f, true}), "Видеокарта не найдена: качество «Низкое», масштаб 3D 55%");
}

}  // namespace
