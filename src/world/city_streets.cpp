// The city's roads.
#include "world/city_streets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "raymath.h"
#include "render/draw_cells.h"

#include "world/city.h"
#include "world/city_build.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

constexpr float ROAD_LIFT = 0.35f;     // ribbon height above the ground, m
constexpr float STEP = 25;             // m between road points
constexpr float EW_RIVER_CLEAR = 46;   // east-west streets stop this far from the river centre
constexpr float NS_RIVER_CLEAR = 380;  // north-south streets keep this far away
constexpr float LAMP_HEIGHT = 8;
constexpr float LAMP_SPACING = 75;  // m between lamps on major streets
constexpr float BRIDGE_HALF_SPAN = 50;
constexpr float BRIDGE_RISE = 4.5f;
constexpr float BRIDGE_CLEARANCE = 1.5f;  // deck ends above the higher bank
constexpr float DECK_THICKNESS = 1.0f;
constexpr float RAIL_HEIGHT = 1.1f;
constexpr int BRIDGE_SEGMENTS = 11;  // odd: one segment spans mid-river
constexpr float SEAM = 0.05f;        // neighbouring deck boxes overlap so no point falls between them
constexpr float CHUNK_SIZE = CHUNK_CELLS * HEIGHT_GRID_STEP;    // m, side of a terrain chunk
constexpr float CELL_SIZE = CHUNK_SIZE / CELLS_PER_CHUNK_SIDE;  // m, side of a draw cell
// The forms' ribbons join this many road points into one straight piece.
constexpr int COARSE_STRIDE = 4, FAR_STRIDE = 16;
constexpr float FAR_ROAD_WIDTH = 16;  // m: narrower streets have no far form

// One asphalt for every road: crossing ribbons lie at the same height, so they must not differ.
const Color ROAD = {70, 72, 76, 255};
const Color LAMP_POST = {70, 74, 80, 255};
const Color BRIDGE_DECK = {150, 146, 138, 255};
const Color BRIDGE_RAIL = {92, 96, 102, 255};

struct Avenue {
    float offset;  // from the river centre line, m
    float width;   // m
};
constexpr Avenue AVENUES[2] = {{-230, 22}, {330, 18}};
constexpr int AVENUE_POINTS = 204;
constexpr float AVENUE_Z0 = 1300, AVENUE_STEP = 20;

float posMod(float v, float m) {
    const float r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

// On a hill or off the flat valley floor.
bool offTheFlat(float x, float z) {
    return !(sulaimanH(x, z) < 1) || !(kermeH(x, z) < 1) || !(groundHeight(x, z) - valleyBase(x, z) < 2.5f);
}

bool streetPoint(float x, float z, float riverClear) {
    if (!(cityMask(x, z) > 0.45f) || offTheFlat(x, z)) return false;
    if (inReservedLot(x, z, -6) || inParkZone(x, z)) return false;
    return std::fabs(x - riverX(z)) >= riverClear;
}

// One upward-facing triangle.
void upTri(MeshBuilder &b, Vector3 p0, Vector3 p1, Vector3 p2, Color c, Vector2 t0, Vector2 t1, Vector2 t2) {
    const float cy = (p1.z - p0.z) * (p2.x - p0.x) - (p1.x - p0.x) * (p2.z - p0.z);
    if (cy < 0) {
        std::swap(p1, p2);
        std::swap(t1, t2);
    }
    b.vert(p0, {0, 1, 0}, c, t0);
    b.vert(p1, {0, 1, 0}, c, t1);
    b.vert(p2, {0, 1, 0}, c, t2);
}

// Parameters t in (0, 1), ascending, where the segment a-b crosses a line of the `grid` m grid the
// chunks lie on, on x or z.
std::vector<float> gridCrossings(Vector3 a, Vector3 b, float grid) {
    std::vector<float> ts;
    auto crossings = [&ts, grid](float from, float to) {
        const float lo = std::min(from, to), hi = std::max(from, to);
        for (float border = grid * std::ceil((lo + WORLD_HALF) / grid) - WORLD_HALF; border < hi; border += grid) {
            const float t = (border - from) / (to - from);
            if (t > 0 && t < 1) ts.push_back(t);
        }
    };
    crossings(a.x, b.x);
    crossings(a.z, b.z);
    std::sort(ts.begin(), ts.end());
    return ts;
}

// One quad of a ribbon between the cross sections (l0, r0) and (l1, r1), its v running v0..v1.
void ribbonQuad(MeshBuilder &b, Vector3 l0, Vector3 r0, Vector3 l1, Vector3 r1, float v0, float v1, Color c) {
    upTri(b, l0, r0, r1, c, {0, v0}, {1, v0}, {1, v1});
    upTri(b, l0, r1, l1, c, {0, v0}, {1, v1}, {0, v1});
}

using BuilderAt = MeshBuilder &(*)(float x, float z);

// A flat ribbon of the given width along the polyline. Chunks are culled whole, so every piece
// goes into the builder of the chunk it lies in: segments are cut at the borders of the `grid`
// (the chunks' or the draw cells').
void ribbonPieces(const std::vector<Vector3> &pts, float width, Color c, float grid, BuilderAt builder) {
    if (pts.size() < 2) return;
    std::vector<Vector3> left(pts.size()), right(pts.size());
    std::vector<float> along(pts.size(), 0);
    for (size_t i = 0; i < pts.size(); i++) {
        const Vector3 a = pts[i > 0 ? i - 1 : i], e = pts[i + 1 < pts.size() ? i + 1 : i];
        const float dx = e.x - a.x, dz = e.z - a.z, l = std::sqrt(dx * dx + dz * dz);
        const float px = dz / l * width / 2, pz = -dx / l * width / 2;
        left[i] = {pts[i].x + px, pts[i].y, pts[i].z + pz};
        right[i] = {pts[i].x - px, pts[i].y, pts[i].z - pz};
        if (i > 0) {
            const float sx = pts[i].x - pts[i - 1].x, sz = pts[i].z - pts[i - 1].z;
            along[i] = along[i - 1] + std::sqrt(sx * sx + sz * sz);
        }
    }
    for (size_t i = 0; i + 1 < pts.size(); i++) {
        std::vector<float> cuts = gridCrossings(pts[i], pts[i + 1], grid);
        cuts.insert(cuts.begin(), 0.0f);
        cuts.push_back(1.0f);
        const float v0 = along[i] / width, v1 = along[i + 1] / width;
        for (size_t k = 0; k + 1 < cuts.size(); k++) {
            const float ta = cuts[k], tb = cuts[k + 1], mid = (ta + tb) / 2;
            const Vector3 centre = Vector3Lerp(pts[i], pts[i + 1], mid);
            ribbonQuad(builder(centre.x, centre.z), Vector3Lerp(left[i], left[i + 1], ta),
                       Vector3Lerp(right[i], right[i + 1], ta), Vector3Lerp(left[i], left[i + 1], tb),
                       Vector3Lerp(right[i], right[i + 1], tb), v0 + (v1 - v0) * ta, v0 + (v1 - v0) * tb, c);
        }
    }
}

// Every stride-th point and the last.
std::vector<Vector3> everyNth(const std::vector<Vector3> &pts, int stride) {
    std::vector<Vector3> out;
    if (pts.empty()) return out;
    for (size_t i = 0; i < pts.size(); i += size_t(stride)) out.push_back(pts[i]);
    if ((pts.size() - 1) % size_t(stride) != 0) out.push_back(pts.back());
    return out;
}

// The full ribbon, and its forms from fewer, longer pieces that stop at every draw cell's border.
void addRibbon(const std::vector<Vector3> &pts, float width, Color c) {
    ribbonPieces(pts, width, c, CHUNK_SIZE, plainBuilder);
    ribbonPieces(everyNth(pts, COARSE_STRIDE), width, c, CELL_SIZE, coarseBuilder);
    if (width >= FAR_ROAD_WIDTH) ribbonPieces(everyNth(pts, FAR_STRIDE), width, c, CELL_SIZE, farBuilder);
}

// Closes the polyline so far: its ribbon and its map line.
void closeRoad(std::vector<Vector3> &pts, float width) {
    if (pts.empty()) return;
    addRibbon(pts, width, ROAD);
    std::vector<Vector2> line;
    line.reserve(pts.size());
    for (const Vector3 &p : pts) line.push_back({p.x, p.z});
    mapRoads.push_back(std::move(line));
    pts.clear();
}

void addLamp(float x, float z) {
    const float g = groundHeight(x, z);
    streetLights.push_back({x, g + LAMP_HEIGHT, z});
    MeshBuilder &b = plainBuilder(x, z);
    b.color = LAMP_POST;
    b.box({x, g + LAMP_HEIGHT / 2, z}, {0.22f, LAMP_HEIGHT, 0.22f});
}

// A slab in the x-y plane between (xa, ya) and (xb, yb), `height` thick, extruded along z over depth.
void sideSlab(MeshBuilder &b, float xa, float ya, float xb, float yb, float height, float z, float depth) {
    b.prism({{xa, ya, z}, {xb, yb, z}, {xb, yb + height, z}, {xa, ya + height, z}}, {0, 0, 1}, depth);
}

void addBridge(float z, float width) {
    const float xr = riverX(z);
    const float bank = std::max(groundHeight(xr - BRIDGE_HALF_SPAN, z), groundHeight(xr + BRIDGE_HALF_SPAN, z));
    const float base = bank + BRIDGE_CLEARANCE;
    const int tag = nameId("Мост через Ак-Буура");
    MeshBuilder &b = plainBuilder(xr, z);
    const float halfDeck = width / 2 + 1;
    for (int i = 0; i < BRIDGE_SEGMENTS; i++) {
        const float ta = -1 + 2.0f * (float)i / BRIDGE_SEGMENTS, tb = -1 + 2.0f * (float)(i + 1) / BRIDGE_SEGMENTS;
        const float xa = xr + BRIDGE_HALF_SPAN * ta, xb = xr + BRIDGE_HALF_SPAN * tb;
        const float ya = base + BRIDGE_RISE * (1 - ta * ta), yb = base + BRIDGE_RISE * (1 - tb * tb);
        for (MeshBuilder *deck : {&b, &coarseBuilder(xr, z)}) {
            deck->color = BRIDGE_DECK;
            sideSlab(*deck, xa, ya - DECK_THICKNESS, xb, yb - DECK_THICKNESS, DECK_THICKNESS, z, 2 * halfDeck);
        }
        b.color = BRIDGE_RAIL;
        for (const float s : {-1.0f, 1.0f}) sideSlab(b, xa, ya, xb, yb, RAIL_HEIGHT, z + s * (halfDeck - 0.15f), 0.3f);
        addCityBox({xa - SEAM, std::min(ya, yb) - DECK_THICKNESS, z - halfDeck},
                   {xb + SEAM, std::max(ya, yb) + RAIL_HEIGHT, z + halfDeck}, tag);
    }
    const float water = rawHeightNoRiver(xr, z) - 3.5f;
    const float deckMid = base + BRIDGE_RISE;
    gates.push_back({{xr, water, z},
                     {0, 0, 1},
                     {1, 0, 0},
                     18,
                     0.3f,
                     deckMid - 1.6f - water,
                     false,
                     "Пролёт под мостом!",
                     150,
                     false});
}

void buildEastWestStreet(int k) {
    const float z = ewStreetZ(k), width = streetWidth(k);
    const bool major = majorStreet(k);
    std::vector<Vector3> pts;
    float lastRoadX = -1e9f;
    bool bridged = false;
    for (int i = 0; i <= 200; i++) {
        const float x = NS_X0 + STEP * (float)i;
        if (streetPoint(x, z, EW_RIVER_CLEAR)) {
            pts.push_back({x, groundHeight(x, z) + ROAD_LIFT, z});
            lastRoadX = x;
            if (major && posMod(x, LAMP_SPACING) < STEP) addLamp(x, z + width / 2 + 1);
            continue;
        }
        closeRoad(pts, width);
        const bool atRiver = std::fabs(x - riverX(z)) < 25 && x - lastRoadX <= 3 * STEP;
        if (major && atRiver && !bridged) {
            addBridge(z, width);
            bridged = true;
        }
    }
    closeRoad(pts, width);
}

void buildNorthSouthStreet(int k) {
    const float x = nsStreetX(k), width = streetWidth(k);
    std::vector<Vector3> pts;
    const int n = int((ewStreetZ(EW_STREETS - 1) - EW_Z0) / STEP);
    for (int i = 0; i <= n; i++) {
        const float z = EW_Z0 + STEP * (float)i;
        if (streetPoint(x, z, NS_RIVER_CLEAR)) pts.push_back({x, groundHeight(x, z) + ROAD_LIFT, z});
        else closeRoad(pts, width);
    }
    closeRoad(pts, width);
}

}  // namespace

void buildStreets() {
    for (int k = 0; k < EW_STREETS; k++) buildEastWestStreet(k);
    for (int k = 0; k < NS_STREETS; k++) buildNorthSouthStreet(k);
}

void buildEmbankments() {
    for (const Avenue &av : AVENUES) {
        std::vector<Vector3> pts;
        for (int i = 0; i < AVENUE_POINTS; i++) {
            const float z = AVENUE_Z0 + AVENUE_STEP * (float)i, x = riverX(z) + av.offset;
            if (offTheFlat(x, z)) {  // beyond the city's flat the ground climbs the mountains
                closeRoad(pts, av.width);
                continue;
            }
            pts.push_back({x, groundHeight(x, z) + ROAD_LIFT, z});
            if (posMod(z, 45) < AVENUE_STEP) {
                addLamp(x - (av.width / 2 + 1), z);
                addLamp(x + (av.width / 2 + 1), z);
            }
        }
        closeRoad(pts, av.width);
    }
}
