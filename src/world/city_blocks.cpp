// The city's residential fabric.
#include "world/city_blocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/city.h"
#include "world/city_build.h"
#include "world/city_shapes.h"
#include "world/city_streets.h"
#include "world/terrain.h"

namespace {

enum class Kind { MicroDistrict, Downtown, Houses };

const unsigned PANEL_WALLS[4] = {0xF4F2EC, 0xFBF1D8, 0xE8EEF8, 0xFDE6CC};
const Color PANEL_ROOF = {92, 93, 96, 255};
const unsigned BLOCK_WALLS[5] = {0xF8E8C8, 0xFDF6EA, 0xEED6B4, 0xF4DCCB, 0xE2ECF0};
const Color BLOCK_ROOF = {107, 101, 96, 255};
const unsigned HOUSE_ROOFS[6] = {0x9AA0A6, 0x7D8A96, 0x8E4A3A, 0x5F7F6A, 0xB7BCC0, 0x4F6A8A};
const unsigned HOUSE_WALLS[5] = {0xF2EFE6, 0xE9DFC8, 0xF1E5B8, 0xDCD6CC, 0xE8D3B9};

constexpr float RIVER_CLEAR = 42;    // no corner or centre of a building nearer the river centre, m
constexpr float AVENUE_CLEAR = 14;   // beyond half the footprint, from an embankment avenue's centre, m
constexpr float HOUSE_LOT_GROW = 6;  // house sites keep this far from the landmark lots
constexpr float BLOCK_GAP = 6;       // between the ordinary blocks of one superblock
constexpr int BLOCK_TRIES = 10;

struct Footprint {
    float x, z;    // centre, m
    float sx, sz;  // size along x and z, m
};

// Goes by the superblock's centre alone, so a superblock has one kind throughout. The
// micro-district rectangles are tested first; the downtown band follows the river, within 560 m of
// its centre on either side.
Kind kindOf(float xc, float zc) {
    if ((-2500 < xc && xc < -1300 && 3500 < zc && zc < 5100) || (1100 < xc && xc < 2200 && 2000 < zc && zc < 2900))
        return Kind::MicroDistrict;
    if (2700 < zc && zc < 5000 && std::fabs(xc - riverX(zc)) < 560) return Kind::Downtown;
    return Kind::Houses;
}

// The four corners and the centre.
void lotPoints(const Footprint &f, float px[5], float pz[5]) {
    const float hx = f.sx / 2, hz = f.sz / 2;
    const float dx[5] = {-hx, hx, hx, -hx, 0}, dz[5] = {-hz, -hz, hz, hz, 0};
    for (int i = 0; i < 5; i++) {
        px[i] = f.x + dx[i];
        pz[i] = f.z + dz[i];
    }
}

// Judges the lot by its five lotPoints: hill height, distance to the river and a ground spread of
// at most 2.5 m, which also bounds how much wall footHeight buries on the uphill side.
bool lotOk(const Footprint &f) {
    float px[5], pz[5];
    lotPoints(f, px, pz);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 5; i++) {
        if (sulaimanH(px[i], pz[i]) > 1.5f || kermeH(px[i], pz[i]) > 2) return false;
        if (!(std::fabs(px[i] - riverX(pz[i])) >= RIVER_CLEAR)) return false;
        const float g = groundHeight(px[i], pz[i]);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    if (hi - lo > 2.5f) return false;
    const float r = riverX(f.z);
    // The two avenues run 230 m west and 330 m east of the river centre. A footprint 20 m wide
    // must have its centre at least 10 + 14 = 24 m from both.
    return std::fabs(f.x - (r - 230)) >= f.sx / 2 + AVENUE_CLEAR &&
           std::fabs(f.x - (r + 330)) >= f.sx / 2 + AVENUE_CLEAR;
}

bool freeGround(float x, float z, float grow) { return !inParkZone(x, z) && !inReservedLot(x, z, grow); }

float footHeight(const Footprint &f) {
    float px[5], pz[5];
    lotPoints(f, px, pz);
    float lo = 1e9f;
    for (int i = 0; i < 5; i++) lo = std::min(lo, groundHeight(px[i], pz[i]));
    // Starting below the lowest sampled point keeps walls from hovering over a dip; on a slope the
    // high side shows less wall.
    return lo - 0.3f;
}

Color crownColor(float value, float hue) { return ColorFromHSV(hue, 0.55f, value); }

void addBuildingBox(const Footprint &f, float foot, float top) {
    addCityBox({f.x - f.sx / 2, foot, f.z - f.sz / 2}, {f.x + f.sx / 2, top, f.z + f.sz / 2}, -1);
}

struct Superblock {
    float x0, x1, z0, z1;
    float xc() const { return (x0 + x1) / 2; }
    float zc() const { return (z0 + z1) / 2; }
};

void panelBlocks(const Superblock &s) {
    Rng &u = CB.rng;
    const float width = s.x1 - s.x0;
    // Every row draws u1, u2 and u3 before any test, but a rejected row draws nothing more.
    // Adding, dropping or reordering a draw shifts the shared sequence and so changes what is
    // built after it.
    for (float z = s.z0 + 16; z < s.z1 - 12; z += 40) {
        const float u1 = u(), u2 = u(), u3 = u();
        const float L = std::min(50 + 45 * u2, width - 24);
        Footprint f;
        if (u1 < 0.3f) {
            f.sx = 12;
            f.sz = std::min(s.z1 - z - 6, L);
            f.z = z + f.sz / 2;
        } else {
            f.sx = L;
            f.sz = 12;
            f.z = z + 6;
        }
        // Slides the block along the spare width, leaving at least 12 m at each end of one lying
        // along x: width 120 and L 80 leave 16 spare, so the centre moves up to 8 m either way.
        f.x = s.xc() + (u3 - 0.5f) * std::max(0.0f, width - L - 24);
        if (!lotOk(f) || !freeGround(f.x, f.z, 0)) continue;
        const int storeys = u() < 0.45f ? 9 : 5;
        const float height = 3.0f * (float)storeys + 0.6f;
        const Color wall = hexColor(PANEL_WALLS[paletteIndex(u(), 4)]);
        const float foot = footHeight(f);
        addBlock(texBuilder(f.x, f.z), {f.x, foot, f.z}, f.sx, f.sz, height, wall, PANEL_ROOF);
        addBuildingBox(f, foot, foot + height);
        cityCount.blocks++;
        if (u() < 0.6f) {
            const float value = 0.32f + 0.14f * u(), hue = 80 + 40 * u();
            const float tx = f.x + (u() - 0.5f) * L, tz = z + f.sz + 10;
            const Vector3 pos = {tx, groundHeight(tx, tz), tz};
            addTree(plainBuilder(tx, tz), pos, 1.1f, crownColor(value, hue));
            addTreeForm(pos, 1.1f, crownColor(value, hue));
        }
    }
}

// Two footprints clash only if they are too close on both axes. With sizes of 20 and 30 m along x,
// that axis counts as close under 25 + 6 = 31 m between centres.
bool nearPlaced(const Footprint &f, const std::vector<Footprint> &placed) {
    for (const Footprint &p : placed)
        if (std::fabs(f.x - p.x) < (f.sx + p.sx) / 2 + BLOCK_GAP &&
            std::fabs(f.z - p.z) < (f.sz + p.sz) / 2 + BLOCK_GAP)
            return true;
    return false;
}

void ordinaryBlocks(const Superblock &s) {
    Rng &u = CB.rng;
    std::vector<Footprint> placed;
    for (int t = 0; t < BLOCK_TRIES; t++) {
        Footprint f;
        f.sx = 16 + 30 * u();
        f.sz = 14 + 22 * u();
        // Four metres stay free at each side: in a superblock 60 m wide, a block 20 m wide has 32
        // m of play, its centre running from x0 + 14 to x0 + 46.
        f.x = s.x0 + f.sx / 2 + 4 + u() * std::max(0.0f, (s.x1 - s.x0) - f.sx - 8);
        f.z = s.z0 + f.sz / 2 + 4 + u() * std::max(0.0f, (s.z1 - s.z0) - f.sz - 8);
        if (nearPlaced(f, placed) || !lotOk(f) || !freeGround(f.x, f.z, 0)) continue;
        // Gives 2 to 5 storeys, 7.1 to 17 m high; the min holds the top at 5 should u be exactly
        // 1.
        const int storeys = std::min(int(4 * u()), 3) + 2;
        const float height = 3.3f * (float)storeys + 0.5f;
        const Color wall = hexColor(BLOCK_WALLS[paletteIndex(u(), 5)]);
        const float foot = footHeight(f);
        addBlock(texBuilder(f.x, f.z), {f.x, foot, f.z}, f.sx, f.sz, height, wall, BLOCK_ROOF);
        addBuildingBox(f, foot, foot + height);
        placed.push_back(f);
        cityCount.blocks++;
    }
}

void yardTree(float x, float z) {
    Rng &u = CB.rng;
    const float tx = x + (u() < 0.5f ? -8.0f : 8.0f);
    const float tz = z + (u() < 0.5f ? -9.0f : 9.0f);
    if (!(std::fabs(tx - riverX(tz)) > 40) || !(sulaimanH(tx, tz) < 2)) return;
    const float value = 0.32f + 0.14f * u(), hue = 80 + 40 * u(), size = 0.8f + 0.4f * u();
    const Vector3 pos = {tx, groundHeight(tx, tz) - 0.2f, tz};
    addTree(plainBuilder(tx, tz), pos, size, crownColor(value, hue));
    addTreeForm(pos, size, crownColor(value, hue));
}

void houseAt(float x, float z, bool downtown) {
    Rng &u = CB.rng;
    // The threshold lies between 0.25 and 1: a mask under 0.25 gets no house, and one of 0.625
    // gets past this line only when u is at most 0.5.
    if (rectMask(x, z, -2700, 2500, 1500, 5400, 300) < 0.25f + 0.75f * u()) return;
    if (u() < 0.08f) return;
    if (!freeGround(x, z, HOUSE_LOT_GROW)) return;
    if (downtown && u() < 0.7f) return;
    const bool alongX = u() < 0.5f;
    const float a = u(), c = u();
    Footprint f;
    f.sx = alongX ? 10 + 2.5f * a : 8 + 2 * a;
    f.sz = alongX ? 8 + 2 * c : 10 + 2.5f * c;
    f.x = x + 5 * (u() - 0.5f);
    f.z = z + 5 * (u() - 0.5f);
    // Probes the box grid 2 m above the ground at the centre, with boxes grown by 0.6 of the width
    // (6 m for a 10 m house), so the house keeps off blocks and houses already registered by
    // addBuildingBox.
    if (!lotOk(f) || cityHit({f.x, groundHeight(f.x, f.z) + 2, f.z}, 0.6f * f.sx)) return;
    const float wallH = u() < 0.15f ? 6.2f : 3.4f;
    const float roofH = 1.6f + 0.8f * u();
    const Color roof = hexColor(HOUSE_ROOFS[paletteIndex(u(), 6)]);
    const Color wall = hexColor(HOUSE_WALLS[paletteIndex(u(), 5)]);
    const float foot = footHeight(f);
    addHouse(plainBuilder(f.x, f.z), {f.x, foot, f.z}, f.sx, f.sz, wallH, roofH, alongX, wall, roof);
    addHouseForms({f.x, foot, f.z}, f.sx, f.sz, wallH, roofH, wall, roof);
    addBuildingBox(f, foot, foot + wallH + roofH);
    cityCount.houses++;
    if (u() < 0.75f) yardTree(x, z);
}

void houses(const Superblock &s, bool downtown) {
    for (float z = s.z0 + 14; z < s.z1 - 10; z += 28)
        for (float x = s.x0 + 12; x < s.x1 - 8; x += 24) houseAt(x, z, downtown);
}

// Band edges between the streets: [lo, first - gap], [s_k + gap, s_k+1 - gap], ..., [last + gap, hi].
std::vector<Vector2> bands(float lo, float hi, float gap, int n, float (*street)(int)) {
    // n must be at least 1, since the first and last streets are read unconditionally. Streets at
    // 100 and 200 with gap 10 between 0 and 300 give [0, 90], [110, 190] and [210, 300].
    std::vector<Vector2> out;
    out.push_back({lo, street(0) - gap});
    for (int k = 0; k + 1 < n; k++) out.push_back({street(k) + gap, street(k + 1) - gap});
    out.push_back({street(n - 1) + gap, hi});
    return out;
}

}  // namespace

void buildSuperblocks() {
    const std::vector<Vector2> zb = bands(1350, 5500, 10, EW_STREETS, ewStreetZ);
    const std::vector<Vector2> xb = bands(-2850, 2600, 9, NS_STREETS, nsStreetX);
    for (const Vector2 &zr : zb) {
        for (const Vector2 &xr : xb) {
            // The bands are Vector2 only as pairs: x is the low edge and y the high one, on either
            // axis.
            const Superblock s = {xr.x, xr.y, zr.x, zr.y};
            switch (kindOf(s.xc(), s.zc())) {
                case Kind::MicroDistrict: panelBlocks(s); break;
                case Kind::Downtown:
                    // Blocks come first: houses avoid their boxes through cityHit, whereas
                    // ordinaryBlocks compares only with blocks of its own superblock and would
                    // build over houses.
                    ordinaryBlocks(s);
                    houses(s, true);
                    break;
                case Kind::Houses: houses(s, false); break;
            }
        }
    }
}
