// The city's building shapes.
#include "world/city_shapes.h"

#include <cmath>

static const Color TRUNK = {91, 70, 48, 255};

void texQuad(MeshBuilder &b, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal, Color color, Vector2 uv0,
             Vector2 uv1, Vector2 uv2, Vector2 uv3) {
    // Two triangles sharing the diagonal p0-p2, so the corners must run around the edge in order.
    // The normal is stored as given and must agree with that winding.
    b.vert(p0, normal, color, uv0);
    b.vert(p1, normal, color, uv1);
    b.vert(p2, normal, color, uv2);
    b.vert(p0, normal, color, uv0);
    b.vert(p2, normal, color, uv2);
    b.vert(p3, normal, color, uv3);
}

// Ground corners of a w x d footprint, counter-clockwise seen from above (outward walls a -> b).
static void footprint(Vector3 base, float w, float d, Vector2 out[4]) {
    // A Vector2 here holds x and z, so its y member is a z coordinate wherever these corners are
    // used.
    const float x0 = base.x - w / 2, x1 = base.x + w / 2, z0 = base.z - d / 2, z1 = base.z + d / 2;
    out[0] = {x0, z1};
    out[1] = {x1, z1};
    out[2] = {x1, z0};
    out[3] = {x0, z0};
}

void addBlock(MeshBuilder &b, Vector3 base, float w, float d, float h, Color wallColor, Color roofColor) {
    Vector2 c[4];
    footprint(base, w, d, c);
    // v is 0 at the roof edge and grows downwards, so the facade pattern is aligned to the top and
    // a partial repeat falls at the ground.
    const float y0 = base.y, y1 = base.y + h, vTop = h / FACADE_V_M;
    for (int i = 0; i < 4; i++) {
        const Vector2 a = c[i], e = c[(i + 1) % 4];
        const float dx = e.x - a.x, dz = e.y - a.y, length = std::sqrt(dx * dx + dz * dz);
        // The edge direction turned a quarter outwards: the first edge runs along +x and gives (0,
        // 0, 1). Neither w nor d may be 0, as the length divides.
        const Vector3 n = {-dz / length, 0, dx / length};
        const float uEnd = length / FACADE_U_M;
        texQuad(b, {a.x, y0, a.y}, {e.x, y0, e.y}, {e.x, y1, e.y}, {a.x, y1, a.y}, n, wallColor, {0, vTop},
                {uEnd, vTop}, {uEnd, 0}, {0, 0});
    }
    addFlatRoof(b, base, w, d, h, roofColor);
}

void addGableRoof(MeshBuilder &b, Vector3 base, float w, float d, float h, bool ridgeAlongX, Color roofColor,
                  Color gableColor) {
    const float x0 = base.x - w / 2, x1 = base.x + w / 2, z0 = base.z - d / 2, z1 = base.z + d / 2;
    const float y0 = base.y, yr = base.y + h;
    // base.y is the height of the eaves. Both slopes list their corners in the same order although
    // they face opposite ways, so triFlat needs this point under the ridge to tell outside from
    // inside.
    const Vector3 inside = {base.x, y0, base.z};
    if (ridgeAlongX) {
        const Vector3 r0 = {x0, yr, base.z}, r1 = {x1, yr, base.z};
        b.triFlat({x0, y0, z0}, {x1, y0, z0}, r1, inside, roofColor);
        b.triFlat({x0, y0, z0}, r1, r0, inside, roofColor);
        b.triFlat({x0, y0, z1}, {x1, y0, z1}, r1, inside, roofColor);
        b.triFlat({x0, y0, z1}, r1, r0, inside, roofColor);
        b.triFlat({x0, y0, z0}, {x0, y0, z1}, r0, inside, gableColor);
        b.triFlat({x1, y0, z0}, {x1, y0, z1}, r1, inside, gableColor);
    } else {
        const Vector3 r0 = {base.x, yr, z0}, r1 = {base.x, yr, z1};
        b.triFlat({x0, y0, z0}, {x0, y0, z1}, r1, inside, roofColor);
        b.triFlat({x0, y0, z0}, r1, r0, inside, roofColor);
        b.triFlat({x1, y0, z0}, {x1, y0, z1}, r1, inside, roofColor);
        b.triFlat({x1, y0, z0}, r1, r0, inside, roofColor);
        b.triFlat({x0, y0, z0}, {x1, y0, z0}, r0, inside, gableColor);
        b.triFlat({x0, y0, z1}, {x1, y0, z1}, r1, inside, gableColor);
    }
}

// Four walls of height h around the footprint c; the same ground triangles for every h.
static void houseWalls(MeshBuilder &b, const Vector2 c[4], Vector3 base, float h, Color wallColor) {
    const float y0 = base.y, y1 = base.y + h;
    const Vector3 inside = {base.x, y0 + h / 2, base.z};
    for (int i = 0; i < 4; i++) {
        const Vector2 a = c[i], e = c[(i + 1) % 4];
        b.triFlat({a.x, y0, a.y}, {e.x, y0, e.y}, {e.x, y1, e.y}, inside, wallColor);
        b.triFlat({a.x, y0, a.y}, {e.x, y1, e.y}, {a.x, y1, a.y}, inside, wallColor);
    }
}

void addHouse(MeshBuilder &b, Vector3 base, float w, float d, float wallH, float roofH, bool ridgeAlongX,
              Color wallColor, Color roofColor) {
    Vector2 c[4];
    footprint(base, w, d, c);
    houseWalls(b, c, base, wallH, wallColor);
    addGableRoof(b, {base.x, base.y + wallH, base.z}, w, d, roofH, ridgeAlongX, roofColor, wallColor);
}

void addHouseBlock(MeshBuilder &b, Vector3 base, float w, float d, float h, Color wallColor, Color roofColor) {
    // For a house with 3.4 m walls and a 2 m roof, addHouseForms passes h = 4.4, which keeps the
    // block between eaves and ridge.
    Vector2 c[4];
    footprint(base, w, d, c);
    houseWalls(b, c, base, h, wallColor);
    addFlatRoof(b, base, w, d, h, roofColor);
}

void addFlatRoof(MeshBuilder &b, Vector3 base, float w, float d, float h, Color roofColor) {
    Vector2 c[4];
    footprint(base, w, d, c);
    const float y = base.y + h;
    // Starts at the (x0, z0) corner and keeps footprint's direction, which makes the quad face up.
    // One uv for all corners gives the roof a single point of the facade texture, hence a plain
    // colour.
    texQuad(b, {c[3].x, y, c[3].y}, {c[0].x, y, c[0].y}, {c[1].x, y, c[1].y}, {c[2].x, y, c[2].y}, {0, 1, 0}, roofColor,
            FACADE_ROOF_UV, FACADE_ROOF_UV, FACADE_ROOF_UV, FACADE_ROOF_UV);
}

// Directions of the crown pyramid's base corners, 120 degrees apart.
static const Vector2 CROWN_CORNERS[3] = {{1, 0}, {-0.5f, 0.8660254f}, {-0.5f, -0.8660254f}};

// The pyramid's apex is the icosahedron's top, its base a little below the icosahedron's middle.
void addCrown(MeshBuilder &b, Vector3 pos, float s, Color crownColor) {
    // Must match addTree's 4.6 and 2.9, or the crown shifts when one form replaces the other. With
    // s = 1 the centre is at 4.6 m, the apex at 7.5 and the base at 3.44.
    const float cy = pos.y + 4.6f * s, r = 2.9f * s;
    const Vector3 apex = {pos.x, cy + r, pos.z}, centre = {pos.x, cy, pos.z};
    Vector3 corner[3];
    for (int i = 0; i < 3; i++)
        corner[i] = {pos.x + r * CROWN_CORNERS[i].x, cy - 0.4f * r, pos.z + r * CROWN_CORNERS[i].y};
    for (int i = 0; i < 3; i++) b.triFlat(apex, corner[i], corner[(i + 1) % 3], centre, crownColor);
}

void addTree(MeshBuilder &b, Vector3 pos, float s, Color crownColor) {
    b.color = TRUNK;
    // Centred at half its 3.2 s height, so the trunk stands on pos.y; its top is hidden in the
    // crown, whose lowest point is 4.6 - 2.9 = 1.7 s up.
    b.box({pos.x, pos.y + 1.6f * s, pos.z}, {0.45f * s, 3.2f * s, 0.45f * s});
    // The colour is the builder's own state and stays at crownColor after the call.
    b.color = crownColor;
    b.ico({pos.x, pos.y + 4.6f * s, pos.z}, {2.9f * s, 2.9f * s, 2.9f * s});
}
