// Generated meshes (counts, normals, winding, bounds), mesh upload, model bounds and the 3D
// collision checks.
#include <gtest/gtest.h>

#include <cmath>

#include "raymath.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Generating a mesh also uploads it, which the vaoId checks rely on, so these tests need the
// window's GL context.
class Meshes : public GlWindowTest {};

Vector3 vertexAt(const Mesh &m, int i) { return {m.vertices[i * 3], m.vertices[i * 3 + 1], m.vertices[i * 3 + 2]}; }
Vector3 normalAt(const Mesh &m, int i) { return {m.normals[i * 3], m.normals[i * 3 + 1], m.normals[i * 3 + 2]}; }

// Gives the vertex number of a triangle's corner for both mesh layouts. Without an index array,
// triangle t owns vertices 3t to 3t + 2.
int cornerIndex(const Mesh &m, int triangle, int corner) {
    return m.indices ? m.indices[triangle * 3 + corner] : triangle * 3 + corner;
}

// Geometric normal of a triangle from its winding (counter-clockwise = front).
Vector3 faceNormal(const Mesh &m, int t) {
    Vector3 a = vertexAt(m, cornerIndex(m, t, 0)), b = vertexAt(m, cornerIndex(m, t, 1)),
            c = vertexAt(m, cornerIndex(m, t, 2));
    // Left unnormalised on purpose of the callers: its length is twice the triangle's area, which
    // the plane test sums up and the sphere test uses to spot collapsed triangles.
    return Vector3CrossProduct(Vector3Subtract(b, a), Vector3Subtract(c, a));
}

TEST_F(Meshes, PlaneLayoutNormalsAndWinding) {
    struct {
        float w, l;
        int rx, rz;
    } cases[] = {{45, 1400, 1, 8}, {2, 3, 3, 2}, {10, 10, 1, 1}};
    // The first case has 2 * 9 = 18 vertices and 16 triangles, so neighbouring quads must share
    // vertices through the index array.
    for (auto &c : cases) {
        Mesh m = GenMeshPlane(c.w, c.l, c.rx, c.rz);
        ASSERT_EQ(m.vertexCount, (c.rx + 1) * (c.rz + 1));
        ASSERT_EQ(m.triangleCount, c.rx * c.rz * 2);
        ASSERT_NE(m.indices, nullptr);
        EXPECT_GT(m.vaoId, 0u);
        for (int i = 0; i < m.vertexCount; i++) {
            EXPECT_EQ(vertexAt(m, i).y, 0.0f);
            EXPECT_TRUE(Vector3Equals(normalAt(m, i), {0, 1, 0}));
        }
        float area = 0.0f;
        for (int t = 0; t < m.triangleCount; t++) {
            Vector3 n = faceNormal(m, t);
            EXPECT_GT(n.y, 0.0f) << "triangle " << t << " faces down";
            // For a flat plane the normal lies along y, so half its y is the triangle's area. Gaps
            // or overlaps between quads would change the sum.
            area += n.y * 0.5f;
            for (int k = 0; k < 3; k++) ASSERT_LT(cornerIndex(m, t, k), m.vertexCount);
        }
        // The tolerance grows with the plane, since rounding does as well: 45 * 1400 = 63000
        // allows 6.3.
        EXPECT_NEAR(area, c.w * c.l, c.w * c.l * 1e-4f);  // the quads tile the whole plane once
        BoundingBox box = GetMeshBoundingBox(m);
        // The plane is centred on the origin, with its width along x and its length along z.
        EXPECT_TRUE(Vector3Equals(box.min, {-c.w / 2, 0, -c.l / 2}));
        EXPECT_TRUE(Vector3Equals(box.max, {c.w / 2, 0, c.l / 2}));
        UnloadMesh(m);
    }
}

TEST_F(Meshes, SphereCountsAndOutwardNormals) {
    struct {
        float r;
        int rings, slices;
    } cases[] = {{1, 32, 24}, {3, 8, 5}, {0.5f, 3, 3}};
    for (auto &c : cases) {
        Mesh m = GenMeshSphere(c.r, c.rings, c.slices);
        // Two triangles per cell, including the cells at the poles: 32 rings and 24 slices give
        // 1536 triangles and, unindexed, 4608 vertices.
        ASSERT_EQ(m.triangleCount, 2 * c.rings * c.slices);
        ASSERT_EQ(m.vertexCount, 3 * m.triangleCount);
        EXPECT_EQ(m.indices, nullptr);
        for (int i = 0; i < m.vertexCount; i++) {
            Vector3 p = vertexAt(m, i), n = normalAt(m, i);
            EXPECT_NEAR(Vector3Length(p), c.r, 1e-4f);
            // On a sphere around the origin the outward unit normal is the position divided by the
            // radius.
            EXPECT_TRUE(Vector3Equals(n, Vector3Scale(p, 1.0f / c.r)));
        }
        int faces = 0;
        for (int t = 0; t < m.triangleCount; t++) {
            Vector3 n = faceNormal(m, t);
            // All slices meet in one point at a pole, so one of the two triangles there has no
            // area and no direction to check.
            if (Vector3Length(n) < 1e-6f) continue;  // the pole cells' collapsed triangle
            Vector3 centre = Vector3Scale(
                Vector3Add(Vector3Add(vertexAt(m, t * 3), vertexAt(m, t * 3 + 1)), vertexAt(m, t * 3 + 2)), 1.0f / 3);
            // The centre of the sphere is the origin, so an outward normal points the same way as
            // the triangle's own centre.
            EXPECT_GT(Vector3DotProduct(n, centre), 0.0f) << "triangle " << t << " faces inwards";
            faces++;
        }
        // There are 2 * slices pole cells. The first case keeps 1536 - 48 = 1488 triangles, the
        // last 18 - 6 = 12.
        EXPECT_EQ(faces, 2 * c.rings * c.slices - 2 * c.slices);  // one collapsed triangle per pole cell
        BoundingBox box = GetMeshBoundingBox(m);
        EXPECT_NEAR(box.max.y, c.r, 1e-5f);
        EXPECT_NEAR(box.min.y, -c.r, 1e-5f);
        UnloadMesh(m);
    }
    // Two rings are too few, while the three in the table above are enough. The result is an empty
    // mesh that was not uploaded.
    Mesh none = GenMeshSphere(1, 2, 8);
    EXPECT_EQ(none.vertexCount, 0);
    EXPECT_EQ(none.vaoId, 0u);
}

TEST_F(Meshes, CubeFacesPointOutwards) {
    Mesh m = GenMeshCube(2, 4, 6);
    // Four vertices for each of the six faces. Corners cannot be shared between faces, because
    // each face needs its own normal.
    ASSERT_EQ(m.vertexCount, 24);
    ASSERT_EQ(m.triangleCount, 12);
    for (int t = 0; t < m.triangleCount; t++) {
        Vector3 n = Vector3Normalize(faceNormal(m, t));
        Vector3 a = vertexAt(m, cornerIndex(m, t, 0));
        // The normal from the winding must equal the stored one, otherwise lighting and back-face
        // culling would disagree.
        EXPECT_TRUE(Vector3Equals(n, normalAt(m, cornerIndex(m, t, 0)))) << t;
        // The cube surrounds the origin, so an outward normal has a positive product with a point
        // on its face.
        EXPECT_GT(Vector3DotProduct(n, a), 0.0f) << t;
    }
    BoundingBox box = GetMeshBoundingBox(m);
    EXPECT_TRUE(Vector3Equals(box.min, {-1, -2, -3}));
    EXPECT_TRUE(Vector3Equals(box.max, {1, 2, 3}));
    // The model takes over the mesh, so the test ends with UnloadModel and does not unload the
    // mesh itself.
    Model model = LoadModelFromMesh(m);
    EXPECT_TRUE(IsModelValid(model));
    // Scale first, then move: x from -1 to 1 becomes -2 to 2 and then 8 to 12. The reverse order
    // would scale the offset to 20.
    model.transform = MatrixMultiply(MatrixScale(2, 2, 2), MatrixTranslate(10, 0, 0));
    BoundingBox mb = GetModelBoundingBox(model);
    EXPECT_TRUE(Vector3Equals(mb.min, {8, -4, -6}));
    EXPECT_TRUE(Vector3Equals(mb.max, {12, 4, 6}));
    UnloadModel(model);
}

TEST_F(Meshes, UploadCreatesBuffersOnlyForPresentAttributes) {
    // Zeroed, so that the attributes not set below are null pointers and the ids start at 0.
    Mesh m = {};
    m.vertexCount = 3;
    m.triangleCount = 1;
    // Allocated with MemAlloc because UnloadMesh frees the arrays with the matching function.
    m.vertices = (float *)MemAlloc(9 * sizeof(float));
    // Four colour bytes for each of the three vertices.
    m.colors = (unsigned char *)MemAlloc(12);
    UploadMesh(&m, true);
    ASSERT_NE(m.vboId, nullptr);
    EXPECT_GT(m.vaoId, 0u);
    EXPECT_GT(m.vboId[0], 0u);  // position
    EXPECT_EQ(m.vboId[1], 0u);  // no texcoords
    EXPECT_EQ(m.vboId[2], 0u);  // no normals
    EXPECT_GT(m.vboId[3], 0u);  // colours
    unsigned int vao = m.vaoId;
    // Uploading again would replace the ids and lose the first buffers, so an existing vaoId has
    // to stop it.
    UploadMesh(&m, true);  // a second upload is refused
    EXPECT_EQ(m.vaoId, vao);
    UnloadMesh(m);

    // Without vertices the upload creates no vertex array, and the id remains 0.
    Mesh empty = {};
    UploadMesh(&empty, false);
    EXPECT_EQ(empty.vaoId, 0u);
    Material mat = LoadMaterialDefault();
    DrawMesh(empty, mat, MatrixIdentity());  // nothing to draw, no crash
    UnloadMaterial(mat);
}

// Pure arithmetic, so a plain TEST without a window is enough.
TEST(Collisions3D, SpheresBoxesAndBoxSphere) {
    struct {
        Vector3 c1;
        float r1;
        Vector3 c2;
        float r2;
        bool hit;
    } spheres[] = {
        {{0, 0, 0}, 1, {2, 0, 0}, 1, true},  // touching
        {{0, 0, 0}, 1, {2.01f, 0, 0}, 1, false},
        {{1, 1, 1}, 0.5f, {1, 1, 1}, 0.1f, true},
        {{0, 0, 0}, 1, {1.2f, 1.2f, 0}, 0.5f, false},
    };
    for (auto &s : spheres) EXPECT_EQ(CheckCollisionSpheres(s.c1, s.r1, s.c2, s.r2), s.hit);

    BoundingBox unit = {{0, 0, 0}, {1, 1, 1}};
    struct {
        BoundingBox b;
        bool hit;
    } boxes[] = {
        {{{1, 0, 0}, {2, 1, 1}}, true},  // shared face
        {{{0.5f, 0.5f, 0.5f}, {3, 3, 3}}, true}, {{{0, 1.1f, 0}, {1, 2, 1}}, false},
        {{{0, 0, -2}, {1, 1, -0.1f}}, false},    {{{-1, -1, -1}, {2, 2, 2}}, true},  // containing
    };
    for (auto &b : boxes) EXPECT_EQ(CheckCollisionBoxes(unit, b.b), b.hit);

    struct {
        Vector3 c;
        float r;
        bool hit;
    } boxSpheres[] = {
        {{0.5f, 0.5f, 0.5f}, 0.1f, true},                                       // inside
        {{1.3f, 0.5f, 0.5f}, 0.3f, true},                                       // touching a face
        {{1.3f, 0.5f, 0.5f}, 0.29f, false}, {{1.2f, 1.2f, 1.2f}, 0.3f, false},  // near a corner: distance 0.346
        {{1.2f, 1.2f, 1.2f}, 0.35f, true},
    };
    for (auto &s : boxSpheres) EXPECT_EQ(CheckCollisionBoxSphere(unit, s.c, s.r), s.hit) << s.c.x << " " << s.r;
}

}  // namespace
