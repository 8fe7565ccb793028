// Time of day, weather and quality turned into the lighting record E, and the fixed cloud field.
// The settings S choose the row; the renderer feeds E to the shaders and draws the visible puffs.
#pragma once

#include <vector>

#include "raylib.h"

// One fixed time-of-day preset. Colours are 0xRRGGBB.
struct TodPreset {
    const char *label;
    Vector3 sunDir;  // towards the sun (or moon), y up, not necessarily unit
    unsigned sunColor;
    float sunIntensity;
    unsigned skyAmb;       // ambient light from above
    unsigned groundAmb;    // ambient light from below
    unsigned topColor;     // sky at the zenith
    unsigned bottomColor;  // sky at the horizon
    unsigned fogColor;
    unsigned groundColor;  // sky dome below the horizon
    unsigned cloudColor;
    unsigned deepColor;  // river water
    unsigned shallowColor;
    unsigned foamColor;
    float stars;    // star visibility 0..1
    float night;    // darkness 0..1, switches artificial lights
    float sunSize;  // sun disc size factor
};

extern const TodPreset TOD[4];
extern const float WEATHER_GRAY[3];    // greyness of the light
extern const float WEATHER_SUN[3];     // factor on direct light
extern const float WEATHER_FOG[3];     // factor on the fog distance
extern const float WEATHER_CLOUDS[3];  // share of the clouds shown
extern const float QUALITY_VIEW[3];    // far fog distance in clear weather (m)

// Lighting values of the current settings; colours are linear 0..1 per channel.
struct Environment {
    Vector3 sunDir;    // unit, towards the sun or moon
    Vector3 sunColor;  // direct light colour x intensity
    Vector3 skyAmb;
    Vector3 groundAmb;
    Vector3 topColor;
    Vector3 bottomColor;
    Vector3 fogColor;  // also the frame's clear colour
    Vector3 groundColor;
    Vector3 cloudColor;
    Vector3 deepColor;
    Vector3 shallowColor;
    Vector3 foamColor;
    float fogNear;  // m
    float fogFar;   // m
    float stars;
    float night;
    float sunSize;
};

extern Environment E;

// Darkness above which every artificial light is on: lamps, lit windows, runway and landing lights.
// The morning (0.25) stays in daylight, the sunset (0.8) and the night (1) are lit.
inline constexpr float LIGHTS_ON_NIGHT = 0.5f;
inline bool lightsOn() { return E.night > LIGHTS_ON_NIGHT; }

struct Puff {
    Vector3 position;  // m
    float size;        // m
    float shade;       // brightness factor 0.72..1
    int cloud;         // index of the cloud it belongs to
};

extern std::vector<Puff> puffs;  // clouds stored together, in cloud order
extern int cloudCount;           // 180 once built

// Recomputes every field of E from S.tod, S.weather and S.quality.
void computeEnv();
// Fills puffs and cloudCount from a fixed seed; independent of the settings.
void buildClouds();
// Number of clouds (lowest indices first) shown for a weather and a quality.
int visibleClouds(int weather, int quality);
