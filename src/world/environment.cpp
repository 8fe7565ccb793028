/*
 * Turns the current settings into lighting values and scatters a fixed field of clouds. computeEnv
 * picks a time-of-day row from TOD, adjusts its colours and distances by the weather and quality
 * tables, and writes the result to the shared record E. buildClouds is independent of that path
 * and fills puffs and cloudCount once from a fixed seed. visibleClouds scales cloudCount, so it
 * returns 0 until buildClouds has run.
 */
#include "world/environment.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/portable_math.h"
#include "data/settings.h"

// clang-format off
const TodPreset TOD[4] = {
    {"Утро", {-0.7f, 0.28f, 0.35f}, 0xFFD0A0, 0.95f, 0x7D8AA0, 0x3D3A30, 0x4F86D0, 0xF1D2B4, 0xE6D6C8,
     0x6B6450, 0xFFF1E4, 0x1D4B72, 0x3A9AA8, 0xF5EEE6, 0.0f, 0.25f, 1.0f},
    {"День", {0.45f, 0.75f, 0.35f}, 0xFFF3DD, 1.0f, 0x8FA6C0, 0x46503A, 0x2F6FC4, 0xC9DFF0, 0xC9DFF0,
     0x5D6B4A, 0xFFFFFF, 0x124A73, 0x28A4B3, 0xF4FBFF, 0.0f, 0.0f, 1.0f},
    {"Закат", {0.75f, 0.07f, -0.5f}, 0xFF9550, 0.95f, 0x6A6890, 0x2F2626, 0x2F3C78, 0xFFA066, 0xE39A74,
     0x4A3A32, 0xFFC7A0, 0x1C2F55, 0x2F6B80, 0xFFD9C0, 0.25f, 0.8f, 1.6f},
    {"Ночь", {-0.35f, 0.6f, -0.5f}, 0x9DB4FF, 0.28f, 0x26345C, 0x0A0E16, 0x02040C, 0x15264A, 0x101D33,
     0x0A0E14, 0x46526A, 0x06111F, 0x0F2C3D, 0x5B6C80, 1.0f, 1.0f, 0.7f},
};
// clang-format on

const float WEATHER_GRAY[3] = {0.0f, 0.15f, 0.55f};
const float WEATHER_SUN[3] = {1.0f, 0.85f, 0.55f};
const float WEATHER_FOG[3] = {1.0f, 0.85f, 0.55f};
const float WEATHER_CLOUDS[3] = {0.35f, 0.75f, 1.0f};
const float QUALITY_VIEW[3] = {6500.0f, 9500.0f, 14000.0f};

Environment E;
std::vector<Puff> puffs;
int cloudCount = 0;

namespace {

Vector3 rgb(unsigned hex) {
    return Vector3{float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f};
}

Vector3 scaled(Vector3 c, float k) { return Vector3{c.x * k, c.y * k, c.z * k}; }

// Moves each channel towards the colour's luma by k.
Vector3 desaturate(Vector3 c, float k) {
    // The weights add up to 1, so a grey input stays unchanged at any k, and k = 1 gives pure
    // grey.
    float luma = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    return Vector3{c.x + (luma - c.x) * k, c.y + (luma - c.y) * k, c.z + (luma - c.z) * k};
}

// The presets are not unit length, and a vector of almost no length yields zero instead of a
// division by zero.
Vector3 unitOrZero(Vector3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 1e-9f ? scaled(v, 1.0f / l) : Vector3{0, 0, 0};
}

}  // namespace

// Nothing here watches the settings, so call this again after a change. Out-of-range settings are
// clamped to the nearest table entry.
void computeEnv() {
    const TodPreset &row = TOD[std::clamp(S.tod, 0, 3)];
    const int weather = std::clamp(S.weather, 0, 2);
    const float g = WEATHER_GRAY[weather];
    E.sunDir = unitOrZero(row.sunDir);
    E.sunColor = scaled(rgb(row.sunColor), row.sunIntensity * WEATHER_SUN[weather]);
    // Overcast skies give brighter, greyer ambient light while the sun weakens.
    E.skyAmb = scaled(desaturate(rgb(row.skyAmb), 0.5f * g), 1.0f + 0.4f * g);
    E.groundAmb = rgb(row.groundAmb);
    E.topColor = desaturate(rgb(row.topColor), g);
    E.bottomColor = desaturate(rgb(row.bottomColor), 0.8f * g);
    E.fogColor = desaturate(rgb(row.fogColor), 0.8f * g);
    E.groundColor = rgb(row.groundColor);
    E.cloudColor = scaled(rgb(row.cloudColor), 1.0f - 0.3f * g);
    E.deepColor = rgb(row.deepColor);
    E.shallowColor = rgb(row.shallowColor);
    E.foamColor = rgb(row.foamColor);
    // Quality sets the clear-weather distance and weather shortens it: quality 2 in weather 2
    // gives 14000 * 0.55 = 7700 m, with fogNear at 1155 m.
    E.fogFar = QUALITY_VIEW[std::clamp(S.quality, 0, 2)] * WEATHER_FOG[weather];
    E.fogNear = 0.15f * E.fogFar;
    E.stars = (1.0f - g) * row.stars;
    E.night = row.night;
    E.sunSize = row.sunSize;
}

void buildClouds() {
    constexpr int kClouds = 180, kPuffsPerCloud = 14;
    // The clouds share one random sequence, so adding, removing or reordering a draw changes
    // everything after it.
    Rng rng{21};
    puffs.clear();
    puffs.reserve(kClouds * kPuffsPerCloud);
    for (int cloud = 0; cloud < kClouds; ++cloud) {
        float cx = (rng() - 0.5f) * 18000.0f;
        float cz = (rng() - 0.5f) * 18000.0f;
        float cy = 550.0f + 400.0f * rng();
        float rx = 120.0f + 160.0f * rng();
        float rz = 60.0f + 90.0f * rng();
        for (int i = 0; i < kPuffsPerCloud; ++i) {
            float a = 6.28f * rng();
            float s = std::sqrt(rng());  // even spread over the ellipse
            // The height limit falls from 45 m at the centre to 18 m at the rim, which domes the
            // cloud. Shade follows height, so rim puffs reach at most 0.72 + 0.28 * 0.4 = 0.832.
            float hOff = 45.0f * rng() * (1.0f - 0.6f * s);
            float size = 110.0f + 80.0f * rng();
            Vector3 p = {cx + portableCos(a) * s * rx, cy + hOff, cz + portableSin(a) * s * rz};
            puffs.push_back(Puff{p, size, 0.72f + 0.28f * hOff / 45.0f, cloud});
        }
    }
    cloudCount = kClouds;
}

int visibleClouds(int weather, int quality) {
    // The fraction is dropped: of 180 clouds, weather 1 shows 135, and quality 0 halves that to
    // 67.
    float shown = float(cloudCount) * WEATHER_CLOUDS[std::clamp(weather, 0, 2)];
    if (quality == 0) shown *= 0.5f;
    return int(shown);
}
