// The city build: its collections, the box grid, and the order of the build steps.
#include "world/city.h"

#include <algorithm>
#include <cmath>

#include "raymath.h"
#include "render/shaders.h"
#include "world/build_threads.h"
#include "world/city_blocks.h"
#include "world/city_build.h"
#include "world/city_shapes.h"
#include "world/city_streets.h"
#include "world/ferris.h"
#include "world/landmarks.h"
#include "world/terrain.h"
#include "world/world.h"

std::vector<std::vector<Vector2>> mapRoads;
std::vector<CityBox> cityBoxes;
std::unordered_map<int, std::vector<int>> cityGrid;
std::vector<std::string> cityNames;
std::vector<Label> labels;
std::vector<Gate> gates;
std::vector<Vector3> streetLights;
std::vector<Vector3> stadiumLights;
Vector3 schoolYard = {0, 0, 0};
CityCounts cityCount = {0, 0};
CityBuild CB;

static constexpr int CITY_CHUNKS = CHUNKS_PER_SIDE * CHUNKS_PER_SIDE;
static constexpr unsigned CITY_SEED = 2024;

const CityRect RESERVED_LOTS[8] = {
    {88, 272, 3968, 4092},                      // university
    {-210, -130, 3698, 3762},                   // regional museum
    {-75, -5, 3845, 3915},                      // monument
    {3, 117, 4433, 4507},                       // city hall
    {-1267, -1033, 2098, 2322},                 // stadium
    {898.4231f, 1152.4231f, 4520.5f, 4719.5f},  // shopping centre
    {392.29327f, 570.2933f, 2926, 3264},        // bazaar
    {1176, 1328, 3282, 3424},                   // school
};

MeshBuilder &texBuilder(float x, float z) { return CB.tex[size_t(chunkOf(x, z))]; }
MeshBuilder &plainBuilder(float x, float z) { return CB.plain[size_t(chunkOf(x, z))]; }
MeshBuilder &coarseBuilder(float x, float z) { return CB.coarse[size_t(chunkOf(x, z))]; }
MeshBuilder &farBuilder(float x, float z) { return CB.far[size_t(chunkOf(x, z))]; }

bool inReservedLot(float x, float z, float grow) {
    for (const CityRect &r : RESERVED_LOTS)
        if (r.x0 - grow < x && x < r.x1 + grow && r.z0 - grow < z && z < r.z1 + grow) return true;
    return false;
}

bool inParkZone(float x, float z) {
    if (z < 1500) return false;
    const float dr = x - riverX(z);
    if (45 < dr && dr < 300 && 3880 < z && z < 4260) return true;    // Ferris wheel park, east bank
    if (-200 < dr && dr < -40 && 2150 < z && z < 2850) return true;  // west-bank park
    return -480 < x && x < -170 && 4580 < z && z < 4860;             // monument park, north-west
}

Color hexColor(unsigned rgb) {
    return {(unsigned char)(rgb >> 16), (unsigned char)(rgb >> 8), (unsigned char)rgb, 255};
}

int paletteIndex(float u, int n) { return std::min(int((float)n * u), n - 1); }

void addHouseForms(Vector3 base, float w, float d, float wallH, float roofH, Color wallColor, Color roofColor) {
    addHouseBlock(coarseBuilder(base.x, base.z), base, w, d, wallH + roofH / 2, wallColor, roofColor);
    addFlatRoof(farBuilder(base.x, base.z), base, w, d, wallH + roofH / 2, roofColor);
}

void addTreeForm(Vector3 pos, float s, Color crownColor) { addCrown(coarseBuilder(pos.x, pos.z), pos, s, crownColor); }

static bool insideGrown(const CityBox &b, Vector3 pos, float r) {
    return b.min.x - r < pos.x && pos.x < b.max.x + r && b.min.y - r < pos.y && pos.y < b.max.y + r &&
           b.min.z - r < pos.z && pos.z < b.max.z + r;
}

// The first box, in the cells x0..x1 by z0..z1, that pos lies inside when the box is grown by r.
static const CityBox *firstGrownBoxIn(Vector3 pos, float r, int x0, int x1, int z0, int z1) {
    for (int i = x0; i <= x1; i++) {
        for (int k = z0; k <= z1; k++) {
            const auto cell = cityGrid.find(cityCellKey(i, k));
            if (cell == cityGrid.end()) continue;
            for (const int index : cell->second) {
                const CityBox &b = cityBoxes[size_t(index)];
                if (insideGrown(b, pos, r)) return &b;
            }
        }
    }
    return nullptr;
}

const CityBox *cityHit(Vector3 pos, float r) {
    const int cx = cityCell(pos.x), cz = cityCell(pos.z);
    return firstGrownBoxIn(pos, r, cx - 1, cx + 1, cz - 1, cz + 1);
}

// Only the cells the grown point reaches can hold a box it is inside (each box is listed in every cell it
// touches), and usually that is one cell instead of nine.
bool cityBlocked(Vector3 pos, float r) {
    const float reach = r + 0.01f;  // m: a margin for the rounding of pos ± r near a cell's edge
    const int cx = cityCell(pos.x), cz = cityCell(pos.z);
    const int x0 = std::max(cx - 1, cityCell(pos.x - reach)), x1 = std::min(cx + 1, cityCell(pos.x + reach));
    const int z0 = std::max(cz - 1, cityCell(pos.z - reach)), z1 = std::min(cz + 1, cityCell(pos.z + reach));
    return firstGrownBoxIn(pos, r, x0, x1, z0, z1) != nullptr;
}

void addCityBox(Vector3 min, Vector3 max, int tag) {
    const int index = int(cityBoxes.size());
    cityBoxes.push_back({min, max, tag});
    for (int i = cityCell(min.x); i <= cityCell(max.x); i++)
        for (int k = cityCell(min.z); k <= cityCell(max.z); k++) cityGrid[cityCellKey(i, k)].push_back(index);
}

int nameId(const char *name) {
    cityNames.emplace_back(name);
    return int(cityNames.size()) - 1;
}

static void clearCity() {
    mapRoads.clear();
    cityBoxes.clear();
    cityGrid.clear();
    cityNames.clear();
    labels.clear();
    gates.clear();
    streetLights.clear();
    stadiumLights.clear();
    schoolYard = {0, 0, 0};
    cityCount = {0, 0};
    CB.rng.state = CITY_SEED;
    CB.tex.assign(CITY_CHUNKS, MeshBuilder());
    MeshBuilder untextured;
    untextured.keepTexcoords = false;
    CB.plain.assign(CITY_CHUNKS, untextured);
    CB.coarse.assign(CITY_CHUNKS, untextured);
    CB.far.assign(CITY_CHUNKS, untextured);
}

// The forms are only ever cut into draw cells, on the processor: never uploaded.
static void replaceForms(Mesh &slot, MeshBuilder &b) {
    if (slot.vertexCount > 0) UnloadMesh(slot);
    slot = b.arrays();
    b = MeshBuilder();
}

// The builder is emptied as soon as its mesh is made, so that the peak memory of the build holds
// one chunk's arrays twice rather than the whole city's.
static void replaceMesh(Mesh &slot, MeshBuilder &b) {
    if (slot.vertexCount > 0) UnloadMesh(slot);
    slot = chunkMeshesOnGpu ? worldMesh(b) : b.arrays();
    b = MeshBuilder();
}

static void uploadCityMeshes() {
    const size_t n = std::min(terrainChunks.size(), size_t(CITY_CHUNKS));
    for (size_t i = 0; i < n; i++) {
        replaceMesh(terrainChunks[i].cityTex, CB.tex[i]);
        replaceMesh(terrainChunks[i].cityPlain, CB.plain[i]);
        replaceForms(terrainChunks[i].cityCoarse, CB.coarse[i]);
        replaceForms(terrainChunks[i].cityFar, CB.far[i]);
    }
    CB.tex.clear();
    CB.plain.clear();
    CB.coarse.clear();
    CB.far.clear();
}

// The totals go to raylib's log at warning level, the level the game keeps on.
static void logTotals() {
    TraceLog(LOG_WARNING, "OSH: houses=%d blocks=%d boxes=%d lights=%d", cityCount.houses, cityCount.blocks,
             int(cityBoxes.size()), int(streetLights.size()));
}

void buildCity() {
    clearCity();
    buildStreets();
    buildEmbankments();
    buildSuperblocks();
    buildLandmarks();
    buildGatesAndLabels();
    uploadCityMeshes();
    logTotals();
}
