// Start-up cost of the valley: the whole world build, the world build with the painted textures
// (goal: under 1 s on one core), and each step on its own to show its share.
#include <benchmark/benchmark.h>

#include "core/mesh_builder.h"
#include "raylib.h"
#include "world/city.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

void ensureWindow() {
    static bool open = false;
    if (open) return;
    SetTraceLogLevel(LOG_ERROR);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, "world build");
    open = true;
}

void unloadTextures() {
    for (Texture2D *t : {&glowTex, &depthTex, &runwayTex, &mapTex}) UnloadTexture(*t);
}

void BM_BuildWorld(benchmark::State &state) {
    ensureWindow();
    for (auto _ : state) {
        buildWorld();
        state.PauseTiming();
        releaseWorldMeshes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildWorldAndTextures(benchmark::State &state) {
    ensureWindow();
    for (auto _ : state) {
        buildWorld();
        buildTextures();
        state.PauseTiming();
        releaseWorldMeshes();
        unloadTextures();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildWorldAndTextures)->Unit(benchmark::kMillisecond)->Iterations(3);

// The steps in the order buildWorld runs them; each runs on the state the earlier ones left.
enum Step { HEIGHT_CACHE, CHUNKS, SKIRT, RIVER, VEGETATION, VALLEY_OBJECTS, LIGHTS_COURSE_SMALL, CITY };

void runStep(Step s) {
    switch (s) {
        case HEIGHT_CACHE: fillHeightCache(); break;
        case CHUNKS: buildTerrainChunks(); break;
        case SKIRT: buildSkirt(); break;
        case RIVER: buildRiver(); break;
        case VEGETATION: buildVegetation(); break;
        case VALLEY_OBJECTS: {
            staticCaps.clear();
            MeshBuilder b;
            buildAirfield(b);
            buildValleyObjects(b);
            staticMesh = b.build();
            buildRotorMesh();
            break;
        }
        case LIGHTS_COURSE_SMALL:
            buildRunwayLights();
            buildRings();
            buildBalloons();
            buildSharedMeshes();
            break;
        case CITY: buildCity(); break;
    }
}

void BM_WorldStep(benchmark::State &state) {
    ensureWindow();
    const Step step = Step(state.range(0));
    static bool prepared = false;
    if (!prepared) {  // the chunks and the height cache every later step reads
        fillHeightCache();
        buildTerrainChunks();
        prepared = true;
    }
    for (auto _ : state) {
        runStep(step);
        state.PauseTiming();
        releaseWorldMeshes();
        buildTerrainChunks();  // the city and the vegetation write into the chunks
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorldStep)->ArgName("step")->DenseRange(HEIGHT_CACHE, CITY)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
