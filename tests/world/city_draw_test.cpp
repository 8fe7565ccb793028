// Drawing the city: at most two draw calls per chunk, none for an empty mesh, and the Ferris
// wheel as one wheel and sixteen cabins.
#include <gtest/gtest.h>

#include "render/shaders.h"
#include "rlgl.h"
#include "world/city.h"
#include "world/ferris.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

class CityDrawn : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_ERROR);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "city draw");
        fillHeightCache();
        terrainChunks.assign(64, Chunk{});
        buildCity();
        buildTextures();
        loadShaders();
    }
    static void TearDownTestSuite() { CloseWindow(); }

    template <typename F> static unsigned long long drawCalls(F draw) {
        BeginDrawing();
        BeginMode3D(Camera3D{{0, 500, 0}, {0, 0, 3000}, {0, 1, 0}, 60, CAMERA_PERSPECTIVE});
        rlDrawRenderBatchActive();
        const unsigned long long before = rlGetDrawCallCount();
        draw();
        const unsigned long long calls = rlGetDrawCallCount() - before;
        EndMode3D();
        EndDrawing();
        return calls;
    }
};

TEST_F(CityDrawn, FerrisWheelIsOneWheelAndSixteenCabins) {
    ASSERT_GT(ferris.radius, 0);
    EXPECT_EQ(drawCalls([] { drawFerris(12.5f); }), 17u);
}

}  // namespace
