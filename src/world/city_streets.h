// The city's roads: the street grid with its bridges over the Ак-Буура and the two embankment
// avenues, as ribbons, map polylines and street lights. Houses and landmarks between them are built elsewhere.
#pragma once

// The grid: east-west streets at z = 1600 + 230 k, north-south streets at x = -2600 + 260 k.
inline constexpr int EW_STREETS = 17;
inline constexpr int NS_STREETS = 20;
inline constexpr float EW_Z0 = 1600, EW_STEP = 230;
inline constexpr float NS_X0 = -2600, NS_STEP = 260;

inline float ewStreetZ(int k) { return EW_Z0 + EW_STEP * (float)k; }
inline float nsStreetX(int k) { return NS_X0 + NS_STEP * (float)k; }
inline bool majorStreet(int k) { return k % 3 == 0; }
inline float streetWidth(int k) { return majorStreet(k) ? 16.0f : 10.0f; }

//
// city_streets.cpp
//
void buildStreets();  // the grid, its street lights, and a bridge with its gate where a major street meets the river
void buildEmbankments();  // the avenues 230 m west and 330 m east of the river
