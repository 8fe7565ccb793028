// Four scatter passes (conifers, broadleaf trees, boulders, poplars), each from its own seed.
#include "world/vegetation.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "core/math.h"
#include "core/mesh_builder.h"
#include "core/portable_math.h"
#include "raymath.h"
#include "world/build_threads.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

enum Plant { CONIFER, BROADLEAF, BOULDER, POPLAR };

struct ScatterPass {
    Plant plant;
    int target;  // objects wanted
    uint32_t seed;
};

const ScatterPass PASSES[] = {
    {CONIFER, 2500, 11},
    {BROADLEAF, 3500, 12},
    {BOULDER, 1500, 13},
    {POPLAR, 5000, 14},
};

constexpr int ATTEMPTS_PER_OBJECT = 40;
constexpr float SCATTER_SPAN = 12000 * 0.96f;                             // m, side of the scattered square
constexpr float ROW_SPACING_X = 140, ROW_SPACING_Z = 90, ROW_OFFSET = 2;  // poplar rows, m
const int LAYER_OF[10] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2};                  // by accepted object number mod 10

const Color TRUNK = {91, 58, 30, 255};
const Color POPLAR_TRUNK = {107, 90, 64, 255};

float snapRow(float v, float spacing) { return std::round(v / spacing) * spacing + ROW_OFFSET; }

// Where each plant grows; pass 2 takes one more draw only once the ground suits it.
bool siteSuits(Plant plant, float x, float z, Rng &rng) {
    const float h = groundHeight(x, z), s = slopeAt(x, z), a = h - valleyBase(x, z);
    switch (plant) {
        case CONIFER: return vnoise(0.003f * x, 0.003f * z) > 0.55f && a > 60 && h < 950 && s < 0.5f;
        case BROADLEAF: {
            const bool grove =
                vnoise(0.004f * x + 40, 0.004f * z) > 0.6f && a < 40 && fieldWeight(x, z, h) < 0.3f && s < 0.4f;
            const float d = grove ? 0 : std::fabs(x - riverX(z));
            return d < 80;
        }
        case BOULDER: return a > 30 && (s > 0.35f || a > 200) && rng() < 0.7f;
        case POPLAR: return fieldWeight(x, z, h) > 0.6f && vnoise(0.01f * x, 0.01f * z) > 0.35f;
    }
    return false;
}

Color hsv(float hue, float sat, float val) { return ColorFromHSV(hue, sat, val); }

void addConifer(MeshBuilder &b, Rng &rng) {
    b.color = TRUNK;
    b.cylY({0, 0, 0}, 4, 0.6f, 0.4f, 5, true);
    const float hue = 100 + 25 * rng();
    b.color = hsv(hue, 0.55f, 0.28f + 0.12f * rng());
    b.cylY({0, 4, 0}, 9, 3, 0, 6, true);
    b.cylY({0, 9, 0}, 6, 2.2f, 0, 6, true);
}

void addBroadleaf(MeshBuilder &b, Rng &rng) {
    b.color = TRUNK;
    b.cylY({0, 0, 0}, 5, 0.55f, 0.35f, 5, true);
    const float hue = 75 + 35 * rng();
    b.color = hsv(hue, 0.55f, 0.33f + 0.12f * rng());
    b.ico({0, 6.8f, 0}, {3.4f, 2.9f, 3.4f});
}

void addPoplar(MeshBuilder &b, Rng &rng) {
    b.color = POPLAR_TRUNK;
    b.cylY({0, 0, 0}, 4, 0.35f, 0.25f, 5, true);
    const float hue = 85 + 25 * rng();
    b.color = hsv(hue, 0.5f, 0.3f + 0.1f * rng());
    b.ico({0, 11, 0}, {1.8f, 9, 1.8f});
}

// The boulder sits inside the plant frame with a size, squash and turn of its own.
void addBoulder(MeshBuilder &b, Rng &rng, Matrix plantFrame) {
    const float size = 1.5f + 4.5f * rng();
    const float sx = (0.8f + 0.5f * rng()) * size, sy = (0.5f + 0.4f * rng()) * size;
    const float turn = 6.28f * rng();
    const Matrix own = MatrixMultiply(MatrixScale(sx, sy, size), portableRotateY(turn));
    b.setTransform(MatrixMultiply(own, plantFrame));
    const float g = (0.42f + 0.15f * rng()) * 255;
    b.color = {(unsigned char)g, (unsigned char)(0.97f * g), (unsigned char)(0.93f * g), 255};
    b.ico({0, 0.3f, 0}, {1, 1, 1});
}

void placePlant(MeshBuilder &b, Plant plant, float x, float z, Rng &rng) {
    const float theta = 6.28f * rng();
    const float k = 0.7f + 0.8f * rng();
    const float tall = (0.8f + 0.5f * rng()) * k;
    const Matrix frame = MatrixMultiply(MatrixMultiply(MatrixScale(k, tall, k), portableRotateY(theta)),
                                        MatrixTranslate(x, groundHeight(x, z) - 0.3f, z));
    b.setTransform(frame);
    switch (plant) {
        case CONIFER: addConifer(b, rng); break;
        case BROADLEAF: addBroadleaf(b, rng); break;
        case BOULDER: addBoulder(b, rng, frame); break;
        case POPLAR: addPoplar(b, rng); break;
    }
    b.resetTransform();
}

// Empties b's arrays, keeping their room.
void clearGeometry(MeshBuilder &b) {
    b.positions.clear();
    b.normals.clear();
    b.texcoords.clear();
    b.colors.clear();
}

// Plants of the layers left out go into `dropped`, emptied after each: their random draws are
// taken all the same.
void scatter(const ScatterPass &pass, int layersKept, std::vector<MeshBuilder> &layers) {
    Rng rng{pass.seed};
    MeshBuilder dropped;
    dropped.keepTexcoords = false;
    int placed = 0;
    for (int attempt = 0; attempt < ATTEMPTS_PER_OBJECT * pass.target && placed < pass.target; ++attempt) {
        float x = (rng() - 0.5f) * SCATTER_SPAN;
        float z = (rng() - 0.5f) * SCATTER_SPAN;
        if (pass.plant == POPLAR) {
            if (rng() < 0.5f) x = snapRow(x, ROW_SPACING_X);
            else z = snapRow(z, ROW_SPACING_Z);
        }
        if (vegetationExcluded(x, z) || !siteSuits(pass.plant, x, z, rng)) continue;
        const int layer = LAYER_OF[placed % 10];
        const bool kept = layer < layersKept;
        MeshBuilder &b = kept ? layers[size_t(chunkOf(x, z)) * VEG_LAYERS + layer] : dropped;
        placePlant(b, pass.plant, x, z, rng);
        if (!kept) clearGeometry(dropped);
        ++placed;
    }
}

// Adds from's vertices after into's.
void append(MeshBuilder &into, const MeshBuilder &from) {
    into.positions.insert(into.positions.end(), from.positions.begin(), from.positions.end());
    into.normals.insert(into.normals.end(), from.normals.begin(), from.normals.end());
    into.texcoords.insert(into.texcoords.end(), from.texcoords.begin(), from.texcoords.end());
    into.colors.insert(into.colors.end(), from.colors.begin(), from.colors.end());
}

}  // namespace

bool vegetationExcluded(float x, float z) {
    const bool airfield = std::fabs(x) < 260 && std::fabs(z) < 1100;
    const bool city = x > -2740 && x < 2540 && z > 1460 && z < 5440;
    const bool river = std::fabs(x - riverX(z)) < 30;
    return airfield || city || river;
}

// The passes run side by side, each into builders of its own; every layer's mesh then takes
// their geometry in pass order, as one pass after the other would have left it.
void buildVegetation(int layers) {
    const size_t slots = terrainChunks.size() * VEG_LAYERS;
    MeshBuilder untextured;
    untextured.keepTexcoords = false;
    std::vector<std::vector<MeshBuilder>> byPass(std::size(PASSES), std::vector<MeshBuilder>(slots, untextured));
    parallelFor(int(std::size(PASSES)), int(std::size(PASSES)),
                [&](int p) { scatter(PASSES[p], layers, byPass[size_t(p)]); });
    for (size_t c = 0; c < terrainChunks.size(); ++c)
        for (int l = 0; l < VEG_LAYERS; ++l) {
            const size_t slot = c * VEG_LAYERS + size_t(l);
            MeshBuilder &b = byPass[0][slot];
            for (size_t p = 1; p < byPass.size(); ++p) {
                append(b, byPass[p][slot]);
                byPass[p][slot] = MeshBuilder();
            }
            terrainChunks[c].veg[l] = chunkMeshesOnGpu ? worldMesh(b) : b.arrays();
            b = MeshBuilder();  // free the arrays now: the peak of the build holds one layer twice, not all
        }
}
