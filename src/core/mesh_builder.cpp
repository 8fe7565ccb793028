/*
 * Generates solids as loose triangles for raylib. The shape methods work out corners in local
 * space and hand them on: flat-faced shapes through triFlat(), which derives the normal from a
 * point inside, and rounded ones straight to orientedTri() with normals of their own. There the
 * current transform is applied and the winding settled, then push() appends to parallel arrays
 * that share one vertex index. transform and normalMatrix are read at the moment of emission, so
 * they must be set as a pair before a shape is added. arrays() finally copies the result into
 * raylib's memory, and build() also uploads it.
 */
#include "core/mesh_builder.h"

#include <cmath>
#include <cstring>

#include "core/portable_math.h"
#include "raymath.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

Vector3 v3(float x, float y, float z) { return Vector3{x, y, z}; }
Vector3 add(Vector3 a, Vector3 b) { return v3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vector3 sub(Vector3 a, Vector3 b) { return v3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vector3 scale(Vector3 a, float k) { return v3(a.x * k, a.y * k, a.z * k); }
float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(Vector3 a, Vector3 b) { return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
float length(Vector3 a) { return std::sqrt(dot(a, a)); }
// A vector no longer than 1e-9 becomes zero instead of being divided by almost nothing, so
// degenerate faces carry a zero normal and not NaN.
Vector3 unit(Vector3 a) {
    float l = length(a);
    return l > 1e-9f ? scale(a, 1.0f / l) : v3(0, 0, 0);
}

Vector3 transformPoint(const Matrix &m, Vector3 p) {
    return v3(m.m0 * p.x + m.m4 * p.y + m.m8 * p.z + m.m12, m.m1 * p.x + m.m5 * p.y + m.m9 * p.z + m.m13,
              m.m2 * p.x + m.m6 * p.y + m.m10 * p.z + m.m14);
}

// Leaves out the translation m12..m14: a direction has no position. For normals it is given
// normalMatrix, whose translation terms end up in the bottom row after the transpose and are not
// read here.
Vector3 transformDirection(const Matrix &m, Vector3 d) {
    return v3(m.m0 * d.x + m.m4 * d.y + m.m8 * d.z, m.m1 * d.x + m.m5 * d.y + m.m9 * d.z,
              m.m2 * d.x + m.m6 * d.y + m.m10 * d.z);
}

// The model matrix whose columns are the local axes side, up, fwd and the origin o.
Matrix frameMatrix(Vector3 side, Vector3 up, Vector3 fwd, Vector3 o) {
    Matrix m = MatrixIdentity();
    m.m0 = side.x;
    m.m1 = side.y;
    m.m2 = side.z;
    m.m4 = up.x;
    m.m5 = up.y;
    m.m6 = up.z;
    m.m8 = fwd.x;
    m.m9 = fwd.y;
    m.m10 = fwd.z;
    m.m12 = o.x;
    m.m13 = o.y;
    m.m14 = o.z;
    return m;
}

// The twelve unit icosahedron corners and the twenty faces over them.
constexpr float kGolden = 1.618034f;
const float ICO_VERTS[12][3] = {
    {-1, kGolden, 0},  {1, kGolden, 0},  {-1, -kGolden, 0}, {1, -kGolden, 0}, {0, -1, kGolden},  {0, 1, kGolden},
    {0, -1, -kGolden}, {0, 1, -kGolden}, {kGolden, 0, -1},  {kGolden, 0, 1},  {-kGolden, 0, -1}, {-kGolden, 0, 1},
};
// The order of the corners within a face does not matter, because triFlat() turns each face away
// from the centre.
const int ICO_FACES[20][3] = {
    {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
    {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1},
};

}  // namespace

MeshBuilder::MeshBuilder() : transform(MatrixIdentity()), normalMatrix(MatrixIdentity()) {}

// The normal is made unit length again after the transform, since any scale in the matrix changes
// its length. Loose vertices skip the winding test of orientedTri(), so they must come in threes
// and already in order.
void MeshBuilder::vert(Vector3 p, Vector3 n, Color c, Vector2 uv) {
    push(transformPoint(transform, p), unit(transformDirection(normalMatrix, n)), c, uv);
}

void MeshBuilder::push(Vector3 worldPos, Vector3 worldNormal, Color c, Vector2 uv) {
    positions.insert(positions.end(), {worldPos.x, worldPos.y, worldPos.z});
    normals.insert(normals.end(), {worldNormal.x, worldNormal.y, worldNormal.z});
    // keepTexcoords must be settled before the first vertex: uv pairs are matched to the other
    // arrays by index, and switching midway would shift or shorten them.
    if (keepTexcoords) texcoords.insert(texcoords.end(), {uv.x, uv.y});
    colors.push_back(c);
}

void MeshBuilder::orientedTri(Vector3 p0, Vector3 n0, Vector3 p1, Vector3 n1, Vector3 p2, Vector3 n2) {
    // The test runs on the emitted (transformed) triangle, so a mirroring transform cannot
    // turn a shape inside out.
    Vector3 w0 = transformPoint(transform, p0), w1 = transformPoint(transform, p1), w2 = transformPoint(transform, p2);
    Vector3 m0 = unit(transformDirection(normalMatrix, n0)), m1 = unit(transformDirection(normalMatrix, n1)),
            m2 = unit(transformDirection(normalMatrix, n2));
    const Vector2 uv = {0, 0};
    push(w0, m0, color, uv);
    // Only the sign counts, so the face normal is not normalised. A mirror reverses the cross
    // product but not the normals from normalMatrix, which makes the dot product negative and
    // swaps the last two vertices. A degenerate triangle gives 0 and keeps its order.
    if (dot(cross(sub(w1, w0), sub(w2, w0)), add(add(m0, m1), m2)) < 0) {
        push(w2, m2, color, uv);
        push(w1, m1, color, uv);
    } else {
        push(w1, m1, color, uv);
        push(w2, m2, color, uv);
    }
}

// inside may be any point behind the face; the normal is flipped when it points towards that
// point. Swapping b and c along with it keeps winding and normal in agreement, so orientedTri()
// then has to swap only under a mirroring transform.
void MeshBuilder::triFlat(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Color col) {
    Vector3 n = unit(cross(sub(b, a), sub(c, a)));
    Vector3 centroid = scale(add(add(a, b), c), 1.0f / 3.0f);
    if (dot(sub(centroid, inside), n) < 0) {
        n = scale(n, -1);
        std::swap(b, c);
    }
    // orientedTri() colours its vertices from the member, so col is lent to it for one call and
    // the caller's colour is put back.
    Color keep = color;
    color = col;
    orientedTri(a, n, b, n, c, n);
    color = keep;
}

// The outline is the middle section, pushed out by depth / 2 both ways along axis. Both caps are
// fans around the mean of the corners, and each edge adds two cap and two side triangles: four
// corners give 16 triangles, 48 vertices. The mean also serves as the inside point, so the outline
// should be convex.
void MeshBuilder::prism(const std::vector<Vector3> &poly, Vector3 axis, float depth) {
    if (poly.empty()) return;
    const size_t n = poly.size();
    Vector3 e = scale(unit(axis), depth / 2);
    Vector3 m = v3(0, 0, 0);
    for (Vector3 p : poly) m = add(m, p);
    m = scale(m, 1.0f / float(n));
    Vector3 front = add(m, e), back = sub(m, e);
    for (size_t i = 0; i < n; ++i) {
        Vector3 pf = add(poly[i], e), pb = sub(poly[i], e);
        // The modulo joins the last corner to the first and closes the side wall.
        Vector3 qf = add(poly[(i + 1) % n], e), qb = sub(poly[(i + 1) % n], e);
        triFlat(front, pf, qf, m, color);
        triFlat(back, pb, qb, m, color);
        triFlat(pf, pb, qb, m, color);
        triFlat(pf, qb, qf, m, color);
    }
}

void MeshBuilder::box(Vector3 center, Vector3 size) {
    // Width and length are halved here, but size.y is passed whole because prism() halves its
    // depth itself.
    float hx = size.x / 2, hz = size.z / 2;
    prism({v3(center.x - hx, center.y, center.z - hz), v3(center.x + hx, center.y, center.z - hz),
           v3(center.x + hx, center.y, center.z + hz), v3(center.x - hx, center.y, center.z + hz)},
          v3(0, 1, 0), size.y);
}

void MeshBuilder::wing(float span, float rootChord, float tipChord, float sweep, float thickness, Vector3 root) {
    // One prism per side, as span is measured from tip to tip. With root.x 0, root.z 0, span 10,
    // sweep 2 and tipChord 1 the tips lie at x -5 and 5 and reach from z 2 to z 3.
    for (float s : {-1.0f, 1.0f}) {
        float tipX = root.x + s * span / 2;
        prism({v3(root.x, root.y, root.z), v3(tipX, root.y, root.z + sweep),
               v3(tipX, root.y, root.z + sweep + tipChord), v3(root.x, root.y, root.z + rootChord)},
              v3(0, 1, 0), thickness);
    }
}

void MeshBuilder::ico(Vector3 center, Vector3 radii) {
    Vector3 corner[12];
    for (int i = 0; i < 12; ++i) {
        // The table's corners are about 1.902 long, so they are brought to length 1 before the
        // radii stretch them onto the ellipsoid.
        Vector3 u = unit(v3(ICO_VERTS[i][0], ICO_VERTS[i][1], ICO_VERTS[i][2]));
        corner[i] = add(center, v3(u.x * radii.x, u.y * radii.y, u.z * radii.z));
    }
    for (const auto &f : ICO_FACES) triFlat(corner[f[0]], corner[f[1]], corner[f[2]], center, color);
}

void MeshBuilder::ellipsoid(Vector3 center, Vector3 radii, int segments) {
    // Fewer than two segments would make bands 0 and divide by it in point(). An odd count rounds
    // down: 7 segments give 3 bands.
    if (segments < 2) return;
    const int bands = segments / 2;
    auto point = [&](int m, int k, Vector3 &p, Vector3 &n) {
        float phi = float(m) * PI / float(bands) - PI / 2;
        float theta = kTwoPi * float(k) / float(segments);
        float cp = portableCos(phi), sp = portableSin(phi), ct = portableCos(theta), st = portableSin(theta);
        p = v3(center.x + radii.x * cp * ct, center.y + radii.y * sp, center.z + radii.z * cp * st);
        // The normal of an ellipsoid is the sphere direction divided by the radii, not multiplied
        // as the position is, so no radius may be 0.
        n = unit(v3(cp * ct / radii.x, sp / radii.y, cp * st / radii.z));
    };
    for (int m = 0; m < bands; ++m) {
        for (int k = 1; k <= segments; ++k) {
            Vector3 a, na, b, nb, c, nc, d, nd;
            point(m, k - 1, a, na);      // lower ring, previous step
            point(m + 1, k - 1, b, nb);  // upper ring, previous step
            point(m, k, c, nc);          // lower ring, this step
            point(m + 1, k, d, nd);      // upper ring, this step
            // At the lowest band a and c meet in the bottom pole, and at the highest b and d meet
            // in the top one, so the collapsed triangle is left out there. With 8 segments and 4
            // bands this leaves 48 triangles of 64.
            if (m != 0) orientedTri(a, na, b, nb, c, nc);
            if (m < bands - 1) orientedTri(c, nc, d, nd, b, nb);
        }
    }
}

// Turns the profile around the Z axis: x is the radius, y the offset along Z. The profile must run
// towards growing z for the normals to face outward, and the winding follows them. Neighbouring
// sections do not share normals, so the profile's corners stay sharp while the ring is smooth.
void MeshBuilder::lathe(const std::vector<Vector2> &profile, int segments, Vector3 center, float ySquash) {
    if (profile.size() < 2 || segments <= 0) return;
    // Normals are divided by the squash where positions are multiplied by it; the floor keeps a
    // flat shape from dividing by zero.
    const float squash = std::fabs(ySquash) > 1e-9f ? ySquash : 1e-9f;
    for (size_t i = 1; i < profile.size(); ++i) {
        const float r0 = profile[i - 1].x, z0 = profile[i - 1].y;
        const float r1 = profile[i].x, z1 = profile[i].y;
        float dz = z1 - z0, dr = r1 - r0;
        float seg = std::sqrt(dz * dz + dr * dr);
        if (seg > 1e-9f) {
            dz /= seg;
            dr /= seg;
        }
        auto ring = [&](float r, float z, float theta) {
            return v3(center.x + r * portableCos(theta), center.y + ySquash * r * portableSin(theta), center.z + z);
        };
        auto normal = [&](float theta) {
            // The profile direction turned by a right angle. A cone from radius 1 at z 0 to radius
            // 0 at z 1 has dz 0.707 and dr -0.707, so its normal at theta 0 is (0.707, 0, 0.707).
            return unit(v3(dz * portableCos(theta), dz * portableSin(theta) / squash, -dr));
        };
        for (int k = 1; k <= segments; ++k) {
            float t0 = kTwoPi * float(k - 1) / float(segments), t1 = kTwoPi * float(k) / float(segments);
            Vector3 n0 = normal(t0), n1 = normal(t1);
            // This triangle has its edge on the r0 ring and the next one on the r1 ring; whichever
            // ring shrinks to a point loses its triangle, as at the tip of a cone.
            if (r0 > 1e-4f) orientedTri(ring(r0, z0, t0), n0, ring(r0, z0, t1), n1, ring(r1, z1, t0), n0);
            if (r1 > 1e-4f) orientedTri(ring(r0, z0, t1), n1, ring(r1, z1, t1), n1, ring(r1, z1, t0), n0);
        }
    }
}

// r1 belongs to the end at -length / 2 and r2 to the end at +length / 2. The caps are flat fans
// with normals of their own, so the rim stays sharp.
void MeshBuilder::cylZ(Vector3 center, float length, float r1, float r2, int segments, bool caps) {
    lathe({Vector2{r1, -length / 2}, Vector2{r2, length / 2}}, segments, center, 1.0f);
    if (!caps || segments <= 0) return;
    const struct { float dz, r; } ends[2] = {{-length / 2, r1}, {length / 2, r2}};
    for (int k = 1; k <= segments; ++k) {
        float t0 = kTwoPi * float(k - 1) / float(segments), t1 = kTwoPi * float(k) / float(segments);
        for (const auto &end : ends) {
            if (end.r <= 0) continue;
            Vector3 c = v3(center.x, center.y, center.z + end.dz);
            triFlat(c, v3(c.x + end.r * portableCos(t0), c.y + end.r * portableSin(t0), c.z),
                    v3(c.x + end.r * portableCos(t1), c.y + end.r * portableSin(t1), c.z), center, color);
        }
    }
}

void MeshBuilder::cylY(Vector3 base, float height, float rBottom, float rTop, int segments, bool caps) {
    Matrix previous = transform, previousNormal = normalMatrix;
    // MatrixMultiply applies its left matrix first: turn, shift, then the caller's transform. The
    // turn takes +Z to +Y, so the rBottom end lands at base.y and the rTop end at base.y + height.
    Matrix local = MatrixMultiply(portableRotateX(-PI / 2), MatrixTranslate(base.x, base.y + height / 2, base.z));
    setTransform(MatrixMultiply(local, previous));
    cylZ(v3(0, 0, 0), height, rBottom, rTop, segments, caps);
    // Both matrices are put back from the copies, which avoids another inversion and returns
    // exactly the caller's values.
    transform = previous;
    normalMatrix = previousNormal;
}

void MeshBuilder::tube(Vector3 a, Vector3 b, float radius, int segments) {
    Vector3 ab = sub(b, a);
    float len = length(ab);
    if (len < 1e-4f) return;
    Vector3 d = scale(ab, 1.0f / len);
    // The reference must not be nearly parallel to the tube, or the cross product below would
    // shrink to nothing; steep tubes use X instead of Y.
    Vector3 reference = std::fabs(d.y) < 0.95f ? v3(0, 1, 0) : v3(1, 0, 0);
    Vector3 side = unit(cross(reference, d));
    Vector3 up = cross(d, side);
    Matrix previous = transform, previousNormal = normalMatrix;
    setTransform(MatrixMultiply(frameMatrix(side, up, d, a), previous));
    // The frame starts at a, so a profile centred on len / 2 reaches from a to b. The ends stay
    // open.
    lathe({Vector2{radius, -len / 2}, Vector2{radius, len / 2}}, segments, v3(0, 0, len / 2), 1.0f);
    transform = previous;
    normalMatrix = previousNormal;
}

// m must be invertible. Writing to transform directly would leave normalMatrix behind and shade a
// scaled shape wrongly.
void MeshBuilder::setTransform(Matrix m) {
    transform = m;
    normalMatrix = MatrixTranspose(MatrixInvert(m));
}

void MeshBuilder::resetTransform() {
    transform = MatrixIdentity();
    normalMatrix = MatrixIdentity();
}

Mesh MeshBuilder::build() const {
    Mesh mesh = arrays();
    if (mesh.vertexCount > 0) UploadMesh(&mesh, false);
    return mesh;
}

Mesh MeshBuilder::arrays() const {
    Mesh mesh;
    // Pointers left at zero tell raylib that an array is absent: no indices, and no texcoords when
    // they are not kept.
    std::memset(&mesh, 0, sizeof(mesh));
    const int count = vertexCount();
    if (count == 0) return mesh;
    mesh.vertexCount = count;
    mesh.triangleCount = count / 3;
    // The arrays come from MemAlloc because UnloadMesh releases them with raylib's own allocator.
    // They are copies, so the builder can be changed or destroyed afterwards.
    mesh.vertices = static_cast<float *>(MemAlloc(unsigned(positions.size() * sizeof(float))));
    mesh.normals = static_cast<float *>(MemAlloc(unsigned(normals.size() * sizeof(float))));
    if (keepTexcoords) mesh.texcoords = static_cast<float *>(MemAlloc(unsigned(texcoords.size() * sizeof(float))));
    mesh.colors = static_cast<unsigned char *>(MemAlloc(unsigned(count * 4)));
    std::memcpy(mesh.vertices, positions.data(), positions.size() * sizeof(float));
    std::memcpy(mesh.normals, normals.data(), normals.size() * sizeof(float));
    if (keepTexcoords) std::memcpy(mesh.texcoords, texcoords.data(), texcoords.size() * sizeof(float));
    for (int i = 0; i < count; ++i) {
        const Color &c = colors[size_t(i)];
        unsigned char *dst = mesh.colors + 4 * i;
        dst[0] = c.r;
        dst[1] = c.g;
        dst[2] = c.b;
        dst[3] = c.a;
    }
    return mesh;
}
