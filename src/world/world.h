// The valley's construction and its shared collections: terrain chunks, skirt, river, the one mesh
// of every static valley object, the obstacle capsules and the small shared meshes. The height field
// is world/terrain, the city world/city; drawing and collision tests belong to the renderer and the flight code.
#pragma once

#include <functional>
#include <vector>

#include "raylib.h"
#include "world/airfield.h"
#include "world/course.h"
#include "world/valley_objects.h"
#include "world/vegetation.h"

inline constexpr int CHUNKS_PER_SIDE = 8;
inline constexpr int CHUNK_CELLS = 60;       // height-cache cells per chunk side
inline constexpr float CHUNK_RADIUS = 1125;  // m, culling radius of a chunk
// The river's water ends where the ground at its centre line rises this far above the valley floor, m.
inline constexpr float RIVER_END_RISE = 4;

struct Chunk {
    Mesh terrain;          // ground, 61 x 61 vertices, 7200 indexed triangles
    Vector3 center;        // (centre x, 0, centre z), m
    float radius;          // m
    Mesh veg[VEG_LAYERS];  // vegetation layers, no uv; vertexCount 0 where a layer is empty
    Mesh cityTex;          // city geometry with the facade material (the city build fills it)
    Mesh cityPlain;        // city geometry with the plain lit material, no uv (the city build fills it)
    Mesh cityCoarse;       // the city's coarse forms, plain material, no uv, processor only (the city build fills it)
    Mesh cityFar;          // the city's far forms, plain material, no uv, processor only (the city build fills it)
};

// An obstacle aircraft collide with: the segment a-b thickened by radius.
struct Capsule {
    Vector3 a;     // m
    Vector3 b;     // m
    float radius;  // m
    int kind;      // 0 turbine, 1 radio mast, 2 guy wire, 3 power line, 4 rock arch, 5 building, 6 Ferris wheel
};

inline constexpr int CAP_TURBINE = 0, CAP_MAST = 1, CAP_GUY_WIRE = 2, CAP_POWER_LINE = 3, CAP_ARCH = 4,
                     CAP_BUILDING = 5, CAP_FERRIS = 6;

//
// world.cpp
//
extern std::vector<Chunk> terrainChunks;  // index ix + 8 iz, as chunkOf
extern std::vector<Capsule> staticCaps;
extern Mesh skirtMesh;   // coarse ground out to 18 km, sunk 1.5 m
extern Mesh riverMesh;   // water surface of the river
extern Mesh staticMesh;  // airfield, turbines, masts, power lines and arches in one mesh
extern Mesh tracerMesh;  // 0.22 x 0.22 x 8 m box along z
extern Mesh discMesh;    // unit disc in the x-y plane, 0.02 m thick
// The chunks' meshes and the skirt are uploaded as they are built (true); the game, which draws
// cells and tiles cut from them instead, keeps them on the processor only, the ground until its
// chunk's cells go up (uploadDrawCells).
extern bool chunkMeshesOnGpu;
// The vegetation layers the build fills, from the first: all (VEG_LAYERS) unless the game asks for
// the fewer its quality draws, whose cells then never hold the others (see keepVegLayers).
extern int worldVegLayers;

// The chunk's city meshes (full and forms) and vegetation layers: what the draw cells are cut from.
std::vector<Mesh *> cutSourceMeshes(Chunk &c);

// Builds the whole valley once at start-up: startWorldBuild, finishWorldBuild, joinWorldBuild.
void buildWorld();
// The build in parts, all called on the window's thread, for a caller with other work meanwhile
// (the window may open in between). startWorldBuild joins and releases an earlier build and
// starts the build on worker threads, where `after` (if any) runs once the valley's parts are
// built; it may read them, but must not write what finishWorldBuild uploads. finishWorldBuild waits
// for the parts, not for `after`, and uploads the meshes; joinWorldBuild waits for `after` too.
// Before finishWorldBuild nothing may read the collections above or of the modules the build fills.
// The result is the same as a build on one thread: every part keeps its own generator and its
// own order of geometry.
void startWorldBuild(std::function<void()> after = {});
void finishWorldBuild();
void joinWorldBuild();
// Unloads every mesh the world build made (its chunks' and the single ones) and clears them.
void releaseWorldMeshes();

// The ground mesh of chunk `chunk` as the build makes it (from the height cache); not uploaded.
Mesh chunkGroundMesh(int chunk);
// The steps of buildWorld (exposed for timing); each uploads its meshes unless on a build thread.
void buildTerrainChunks();
void buildSkirt();
void buildRiver();
void buildSharedMeshes();

// For a caller that learns the vegetation's layers only once the build runs (a first start's
// quality comes from the renderer): after holdVegLayers, the build's vegetation waits until
// settleVegLayers gives worldVegLayers; settleVegLayers without a hold only sets it.
void holdVegLayers();
void settleVegLayers(int layers);

// z of the water's end towards -z (dir -1) or +z (dir 1), m; from the height field alone.
float riverWaterEnd(int dir);
