/*
 * Builds terrain height as a sum of closed-form layers: the valley floor, the higher of one ridge
 * and the border mountains, and a separate hill. The sum is flattened around the airfield before
 * the river bed is cut into it. fillHeightCache samples the result into H and groundHeight
 * interpolates H, so slope and walking queries are right only after the cache is filled. The cover
 * weights reuse the same masks and river line, which keeps them in step with the ground.
 */
#include "world/terrain.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/portable_math.h"
#include "world/build_threads.h"

std::vector<float> H(HEIGHT_GRID_N *HEIGHT_GRID_N, 0.0f);
float schoolFloor[4] = {0, 0, 0, 0};
float schoolFloorY = -1000000000.0f;

// Expects u in [0, 1]; the cubic turns back beyond that range, so callers clamp first.
static float smooth(float u) { return u * u * (3 - 2 * u); }
static float clamp01(float u) { return std::min(std::max(u, 0.0f), 1.0f); }

// Six octaves of vnoise, frequency x2.03 and amplitude x0.5 per octave, normalised to [0, 1).
static float fbm6(float px, float pz) {
    float f = 1, a = 0.5f, sum = 0, weight = 0;
    for (int i = 0; i < 6; i++) {
        sum += a * vnoise(px * f + 17.3f * i, pz * f - 9.1f * i);
        weight += a;
        f *= 2.03f;
        a *= 0.5f;
    }
    // The weights add up to 63/64, not 1, hence the division.
    return sum / weight;
}

float riverX(float z) {
    float x = 500 + 160 * portableSin((z - 2600) / 650);
    // The extra bend is 0 at z = 1500, so the line has no jump there; at z = -6000 it adds 1875 m.
    if (z < 1500) x += (1500 - z) * 0.25f;
    return x;
}

float cityMask(float x, float z) { return rectMask(x, z, -2700, 2500, 1500, 5400, 300); }

float valleyBase(float x, float z) {
    const float open = 1 - cityMask(x, z);
    // Deep in the city the noise term is multiplied by zero: skip computing it.
    const float noise = open != 0 ? fbm6(0.0008f * x + 11, 0.0008f * z - 5) - 0.5f : 0.0f;
    // Without noise, z = -6000 gives 12 - 10 = 2, which the lower bound lifts to 3.
    return std::max(3.0f, 12 + 10 * z / 6000 + open * 10 * noise);
}

float kermeH(float x, float z) {
    const float u = ((x + 3300) * 0.76604444f + (z - 5000) * 0.6427876f) / 1300;
    const float v = ((z - 5000) * 0.76604444f - (x + 3300) * 0.6427876f) / 380;
    const float q = u * u + v * v;
    // At q = 9 at most 520 * 0.000123 * 1.25, about 0.08 m, is left, so the cut leaves no visible
    // step and saves the noise.
    if (q > 9) return 0;
    const float n = fbm6(0.002f * x + 7, 0.002f * z);
    return 520 * portableExp(-q) * (0.75f + 0.5f * (1 - std::fabs(2 * n - 1)));
}

float sulaimanH(float x, float z) {
    static const float PT[5] = {-480, -230, 0, 230, 470};  // peak positions along the long axis, m
    static const float PH[5] = {120, 150, 178, 140, 108};  // peak heights, m
    const float c = (x + 400) * 0.9396926f + (z - 3300) * 0.34202012f;
    if (std::fabs(c) > 1200) return 0;
    const float d = (z - 3300) * 0.9396926f - (x + 400) * 0.34202012f;
    if (std::fabs(d) > 900) return 0;
    float f = 0;
    for (int i = 0; i < 5; i++) {
        const float a = (c - PT[i]) / 160, b = d / 175;
        // Taking the highest bell instead of the sum keeps neighbouring peaks from raising each
        // other.
        f = std::max(f, PH[i] * portableExp(-(a * a + b * b)));
    }
    return f * (0.85f + 0.3f * vnoise(0.03f * x, 0.03f * z));
}

// Edge mountains towards the world border, weighted by B (0 inside the city and the middle).
static float edgeMountains(float x, float z, float B) {
    if (B <= 0) return 0;
    const float broad = fbm6(0.0006f * x + 3, 0.0006f * z + 9);
    const float ridge = fbm6(0.0013f * x + 1, 0.0013f * z + 2);
    return B * (180 + 800 * broad + 320 * (1 - std::fabs(2 * ridge - 1)));
}

float rawHeightNoRiver(float x, float z) {
    const float base = valleyBase(x, z);
    const float k = kermeH(x, z);
    float rz = smooth(clamp01((std::fabs(z) - 4500) / 1800));
    if (z <= 0) rz *= 0.5f;
    float rx = smooth(clamp01((std::fabs(x) - 4500) / 1800));
    if (x >= 0) rx *= 0.8f;
    const float B = (1 - cityMask(x, z)) * std::max(rx, rz);
    // max lets the ridge and the border mountains merge where they overlap instead of stacking.
    const float h = base + std::max(k, edgeMountains(x, z, B)) + sulaimanH(x, z);
    const float ex = std::max(std::fabs(x) - 90, 0.0f), ez = std::max(std::fabs(z) - 850, 0.0f);
    // Distance from the 180 x 1700 m airfield rectangle, faded over 450 m: at x = 315, z = 0 it is
    // 225 m, so w = 0.5 and the height lies midway between 12 and h.
    const float w = smooth(std::min(std::sqrt(ex * ex + ez * ez) / 450, 1.0f));
    return 12 * (1 - w) + h * w;
}

float rawHeight(float x, float z) {
    const float h = rawHeightNoRiver(x, z);
    const float dist = std::fabs(x - riverX(z));
    if (!(dist < 45)) return h;
    // Full 7 m depth up to 15 m from the centre line; at 30 m, t = 0.5 and the cut is 3.5 m.
    const float t = std::max((dist - 15) / 30, 0.0f);
    return h - 7 * (1 - smooth(t));
}

void fillHeightCache() {
    H.assign(HEIGHT_GRID_N * HEIGHT_GRID_N, 0.0f);
    // Each task writes only its own row and rawHeight never reads H, so rows can be filled in any
    // order.
    parallelFor(HEIGHT_GRID_N, buildThreadCount(), [](int iz) {
        for (int ix = 0; ix < HEIGHT_GRID_N; ix++)
            H[iz * HEIGHT_GRID_N + ix] =
                rawHeight(-WORLD_HALF + HEIGHT_GRID_STEP * ix, -WORLD_HALF + HEIGHT_GRID_STEP * iz);
    });
}

float groundHeight(float x, float z) {
    const float gx = (x + WORLD_HALF) / HEIGHT_GRID_STEP, gz = (z + WORLD_HALF) / HEIGHT_GRID_STEP;
    // At the far edge the cell would need a sample past the last one, so gx = 480 already goes to
    // rawHeight.
    const float last = HEIGHT_GRID_N - 1;
    // Written so that NaN also takes the exact path instead of indexing the grid.
    if (!(gx >= 0 && gz >= 0 && gx < last && gz < last)) return rawHeight(x, z);
    const int ix = (int)gx, iz = (int)gz;
    const float fx = gx - ix, fz = gz - iz;
    const float *row0 = &H[iz * HEIGHT_GRID_N + ix], *row1 = row0 + HEIGHT_GRID_N;
    const float h00 = row0[0], h10 = row0[1], h01 = row1[0], h11 = row1[1];
    // The cell is split along the diagonal from h10 to h01, where both formulas give the same
    // height. With h00 = 10, h10 = 14, h01 = 12, fx = 0.5, fz = 0.25 the result is 12.5.
    if (fx + fz < 1) return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    return h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
}

float slopeAt(float x, float z) {
    const float dx = groundHeight(x + 4, z) - groundHeight(x - 4, z);
    const float dz = groundHeight(x, z + 4) - groundHeight(x, z - 4);
    return std::sqrt(dx * dx + dz * dz) * 0.125f;
}

float walkHeight(float x, float z) {
    const float g = groundHeight(x, z);
    // The strict comparisons can't hold for the initial all-zero rectangle, so until it is set the
    // ground is returned.
    if (schoolFloor[0] < x && x < schoolFloor[1] && schoolFloor[2] < z && z < schoolFloor[3])
        return std::max(schoolFloorY, g);
    return g;
}

float cityWeight(float x, float z) {
    const float c = cityMask(x, z);
    // Paving fades out as the hill adds 1 to 6 m; a negative f means no hill and skips the fade.
    const float f = (sulaimanH(x, z) - 1) / 5;
    const float r = (std::fabs(x - riverX(z)) - 35) / 20;
    const float river = r < 0 ? 0 : smooth(std::min(r, 1.0f));
    return river * (f < 0 ? c : c * (1 - smooth(std::min(f, 1.0f))));
}

float fieldWeight(float x, float z, float h) {
    const float base = valleyBase(x, z);
    const float a = rectMask(x, z, -350, 350, -1200, 1200, 150);
    const float e = cityMask(x, z);
    // Fields fade out between 2 and 6 m above the valley floor: 4 m above gives c = 0.5 and half
    // cover.
    const float c = (h - base - 2) * 0.25f;
    const float r = (std::fabs(x - riverX(z)) - 45) / 30;
    const float river = r < 0 ? 0 : smooth(std::min(r, 1.0f));
    return river * (1 - e) * (1 - a) * (c < 0 ? 1 : 1 - smooth(std::min(c, 1.0f)));
}

static int chunkCoord(float v) {
    const float c = std::floor((v + WORLD_HALF) / 1500);
    // Clamping comes before the cast, so huge values never reach it and NaN ends up in 0. v = 6000
    // gives 8, clamped to 7.
    return c >= 7 ? 7 : (c >= 0 ? (int)c : 0);
}

int chunkOf(float x, float z) { return chunkCoord(x) + 8 * chunkCoord(z); }
