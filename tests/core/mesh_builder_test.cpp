/*
 * Builds the mesh builder's shapes and checks the triangles that come out. The tables `shapeCases`
 * and `transformCases` are crossed, and the helpers rebuild face normals from the raw vertex
 * arrays to compare them with the stored normals or with the direction away from the centre. A
 * shape added to the first table is thereby checked for its count, winding and colour. The other
 * tests take single shapes and hold their vertices against the equation of the surface, then cover
 * restoring the caller's transform and the conversion to a Mesh.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mesh_builder.h"
#include "raymath.h"

namespace {

// Positions and normals hold three floats per vertex in a flat array. There is no range check, so
// `vertex` must be below the vertex count.
Vector3 at(const std::vector<float> &a, int vertex) {
    return Vector3{a[size_t(3 * vertex)], a[size_t(3 * vertex + 1)], a[size_t(3 * vertex + 2)]};
}
Vector3 sub(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 add(Vector3 a, Vector3 b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(Vector3 a, Vector3 b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(Vector3 a) { return std::sqrt(dot(a, a)); }

// The triangles are not indexed: each has three vertices of its own, which makes nine floats.
int triangles(const MeshBuilder &b) { return int(b.positions.size() / 9); }

// Every vertex array describes the same whole number of triangles.
void expectConsistentArrays(const MeshBuilder &b) {
    size_t n = b.positions.size() / 3;
    EXPECT_EQ(b.positions.size() % 9, 0u);
    EXPECT_EQ(b.normals.size(), 3 * n);
    EXPECT_EQ(b.texcoords.size(), 2 * n);
    // Colours are stored as one Color per vertex, not as separate channels.
    EXPECT_EQ(b.colors.size(), n);
}

// Face normal (cross of the two edges) of every non-degenerate triangle agrees with the sum of its
// vertex normals, and every stored normal is unit length or zero.
void expectWindingFollowsNormals(const MeshBuilder &b, const std::string &what) {
    for (int t = 0; t < triangles(b); ++t) {
        Vector3 p0 = at(b.positions, 3 * t), p1 = at(b.positions, 3 * t + 1), p2 = at(b.positions, 3 * t + 2);
        Vector3 face = cross(sub(p1, p0), sub(p2, p0));
        // On smooth shapes the three vertex normals differ, so their sum stands for the side the
        // triangle should face.
        Vector3 nsum = add(add(at(b.normals, 3 * t), at(b.normals, 3 * t + 1)), at(b.normals, 3 * t + 2));
        for (int k = 0; k < 3; ++k) {
            float l = length(at(b.normals, 3 * t + k));
            // Zero is allowed because a triangle without area has no normal.
            EXPECT_TRUE(std::fabs(l - 1) < 1e-4f || l == 0) << what << " triangle " << t << " normal length " << l;
        }
        // With no area, or with normals that cancel out, there is no direction to compare.
        if (length(face) < 1e-7f || length(nsum) < 1e-6f) continue;
        EXPECT_GT(dot(face, nsum), 0) << what << " triangle " << t;
    }
}

// For a convex closed shape around `center`, every face points away from it.
void expectOutward(const MeshBuilder &b, Vector3 center, const std::string &what) {
    for (int t = 0; t < triangles(b); ++t) {
        Vector3 p0 = at(b.positions, 3 * t), p1 = at(b.positions, 3 * t + 1), p2 = at(b.positions, 3 * t + 2);
        Vector3 face = cross(sub(p1, p0), sub(p2, p0));
        if (length(face) < 1e-7f) continue;
        // On a convex shape the line from an inner point to the middle of a face leaves through
        // that face. On a hollow or open shape this need not hold, hence the flag in ShapeCase.
        Vector3 centroid = {(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3, (p0.z + p1.z + p2.z) / 3};
        EXPECT_GT(dot(face, sub(centroid, center)), 0) << what << " triangle " << t;
    }
}

int degenerateTriangles(const MeshBuilder &b) {
    int n = 0;
    for (int t = 0; t < triangles(b); ++t) {
        Vector3 p0 = at(b.positions, 3 * t), p1 = at(b.positions, 3 * t + 1), p2 = at(b.positions, 3 * t + 2);
        // The length of the cross product is twice the area, so this counts triangles that have
        // collapsed to a line or a point.
        if (length(cross(sub(p1, p0), sub(p2, p0))) < 1e-7f) ++n;
    }
    return n;
}

// One shape with its exact triangle count. It is added through a function, so the same shape can
// be built under different transforms and colours.
struct ShapeCase {
    const char *name;
    std::function<void(MeshBuilder &)> add;
    int triangles;
    // Set it just for closed shapes that enclose the origin, since the outward test measures from
    // there.
    bool convexAroundOrigin;  // closed and convex around (0, 0, 0) before any transform
};

const Vector3 O = {0, 0, 0};

std::vector<ShapeCase> shapeCases() {
    return {
        {"triFlat",
         [](MeshBuilder &b) {
             b.triFlat({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, RED);
         },
         1, false},
        {"prism pentagon",
         [](MeshBuilder &b) {
             std::vector<Vector3> poly;
             // 1.2566 is a fifth of a full turn in radians. A prism on n points gives 4n
             // triangles, 2n on the sides and n at each end: 20 here, and 16 for the box with its
             // four sides.
             for (int i = 0; i < 5; ++i) poly.push_back({std::cos(1.2566f * i), 0, std::sin(1.2566f * i)});
             b.prism(poly, {0, 2, 0}, 1.5f);
         },
         20, true},
        {"prism empty",
         [](MeshBuilder &b) {
             // An outline without points must add nothing, not fail.
             b.prism({}, {0, 1, 0}, 1);
         },
         0, false},
        {"box",
         [](MeshBuilder &b) {
             b.box(O, {2, 1, 3});
         },
         16, true},
        {"wing",
         [](MeshBuilder &b) {
             // Two slabs of 16 triangles, one per side. They are not one convex body, so the
             // outward test leaves the wing out.
             b.wing(8, 2, 1, 0.5f, 0.2f, {0, 0, -1});
         },
         32, false},
        {"ico",
         [](MeshBuilder &b) {
             b.ico(O, {1, 2, 0.5f});
         },
         20, true},
        {"ellipsoid 2",
         [](MeshBuilder &b) {
             b.ellipsoid(O, {1, 1, 1}, 2);
         },
         0, false},
        {"ellipsoid 3",
         [](MeshBuilder &b) {
             b.ellipsoid(O, {1, 1, 1}, 3);
         },
         0, false},
        {"ellipsoid 4",
         [](MeshBuilder &b) {
             // With n segments there are n / 2 rings of 2n triangles, less one per segment at each
             // pole: 4 · 2 · 2 - 8 = 8. By the same sum 2 and 3 segments come to nothing, so the
             // smallest visible ellipsoid has 4.
             b.ellipsoid(O, {1, 1, 1}, 4);
         },
         8, true},
        {"ellipsoid 12",
         [](MeshBuilder &b) {
             b.ellipsoid(O, {3, 1, 2}, 12);
         },
         2 * 12 * 6 - 2 * 12, true},
        {"ellipsoid 1",
         [](MeshBuilder &b) {
             b.ellipsoid(O, {1, 1, 1}, 1);
         },
         0, false},
        {"lathe closed both ends",
         [](MeshBuilder &b) {
             // Profile points are radius and z. Three spans of 10 segments give 60 triangles, and
             // where the radius is 0 at either end one per segment falls away, leaving 40.
             b.lathe({{0, -2}, {1, -1}, {1.2f, 1}, {0, 2}}, 10, O, 1);
         },
         2 * 10 * 3 - 20, true},
        {"lathe squashed",
         [](MeshBuilder &b) {
             // A lathe adds no caps, so a profile that ends away from the axis leaves the shape
             // open.
             b.lathe({{1, -1}, {1, 1}}, 8, O, 0.6f);
         },
         16, false},
        {"lathe one point",
         [](MeshBuilder &b) {
             // A single profile point spans no surface.
             b.lathe({{1, 0}}, 8, O, 1);
         },
         0, false},
        {"lathe no segments",
         [](MeshBuilder &b) {
             b.lathe({{1, 0}, {1, 1}}, 0, O, 1);
         },
         0, false},
        {"cylZ capped", [](MeshBuilder &b) { b.cylZ(O, 4, 1, 0.5f, 12, true); }, 2 * 12 + 2 * 12, true},
        {"cylZ open", [](MeshBuilder &b) { b.cylZ(O, 4, 1, 0.5f, 12, false); }, 24, false},
        {"cylZ cone capped", [](MeshBuilder &b) { b.cylZ(O, 4, 1, 0, 12, true); }, 12 + 12, true},
        {"cylY capped",
         [](MeshBuilder &b) {
             // The base lies at y = -1 and the height is 2, which puts the origin in the middle as
             // the convex flag requires.
             b.cylY({0, -1, 0}, 2, 1, 1, 9, true);
         },
         2 * 9 + 2 * 9, true},
        {"tube",
         [](MeshBuilder &b) {
             b.tube({0, 0, 0}, {3, 1, 2}, 0.3f, 7);
         },
         14, false},
        {"tube vertical",
         [](MeshBuilder &b) {
             b.tube({0, 0, 0}, {0, 5, 0}, 0.3f, 7);
         },
         14, false},
        {"tube coincident",
         [](MeshBuilder &b) {
             // The ends are 5e-5 apart, too close to give the tube a direction, so nothing is
             // added.
             b.tube({1, 1, 1}, {1, 1, 1.00005f}, 0.3f, 7);
         },
         0, false},
    };
}

// Transforms under which every shape must keep its winding consistent.
struct TransformCase {
    const char *name;
    Matrix m;
};

// In `MatrixMultiply` the left matrix acts first, so the second case scales, rotates and then
// moves. The mirrored case reverses the turning sense of a triangle, so the builder has to swap
// the vertex order for its faces to keep agreeing with their normals.
std::vector<TransformCase> transformCases() {
    return {
        {"identity", MatrixIdentity()},
        {"rotated, stretched, moved",
         MatrixMultiply(MatrixMultiply(MatrixScale(2, 0.5f, 1.5f), MatrixRotateXYZ({0.3f, 1.1f, -0.7f})),
                        MatrixTranslate(10, -3, 4))},
        {"mirrored", MatrixMultiply(MatrixScale(-1, 1, 1), MatrixRotateY(0.4f))},
    };
}

TEST(MeshBuilder, NewBuilderIsEmptyWhiteAndUntransformed) {
    MeshBuilder b;
    EXPECT_EQ(b.vertexCount(), 0);
    EXPECT_EQ(b.color.r, 255);
    EXPECT_EQ(b.color.g, 255);
    EXPECT_EQ(b.color.b, 255);
    EXPECT_EQ(b.color.a, 255);
    // The colour is an argument here, so the vertex is blue although the builder's own colour is
    // white.
    b.vert({1, 2, 3}, {0, 0, 2}, BLUE, {0.25f, 0.75f});
    Vector3 p = at(b.positions, 0), n = at(b.normals, 0);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_FLOAT_EQ(n.z, 1);  // normalised
    EXPECT_FLOAT_EQ(b.texcoords[0], 0.25f);
    EXPECT_FLOAT_EQ(b.texcoords[1], 0.75f);
    const Color blue = BLUE;
    EXPECT_EQ(b.colors[0].b, blue.b);
}

TEST(MeshBuilder, TessellationCountsPerShape) {
    for (const ShapeCase &c : shapeCases()) {
        // A new builder for each shape, so the count holds that shape alone.
        MeshBuilder b;
        c.add(b);
        EXPECT_EQ(triangles(b), c.triangles) << c.name;
        expectConsistentArrays(b);
    }
}

TEST(MeshBuilder, EveryFaceAgreesWithItsVertexNormalsUnderAnyTransform) {
    for (const TransformCase &t : transformCases()) {
        for (const ShapeCase &c : shapeCases()) {
            MeshBuilder b;
            // Set before the shape is added, because vertices are transformed as they are stored.
            b.setTransform(t.m);
            c.add(b);
            expectWindingFollowsNormals(b, std::string(c.name) + " / " + t.name);
        }
    }
}

TEST(MeshBuilder, ClosedShapesFaceOutwards) {
    for (const TransformCase &t : transformCases()) {
        // The centre moves with the shape. A scale, rotation or shift keeps a convex shape convex,
        // so the outward rule still applies around the moved point.
        Vector3 center = Vector3Transform(O, t.m);
        for (const ShapeCase &c : shapeCases()) {
            if (!c.convexAroundOrigin) continue;
            MeshBuilder b;
            b.setTransform(t.m);
            c.add(b);
            expectOutward(b, center, std::string(c.name) + " / " + t.name);
        }
    }
}

TEST(MeshBuilder, ShapesUseTheBuilderColourAndZeroTexcoords) {
    for (const ShapeCase &c : shapeCases()) {
        if (std::string(c.name) == "triFlat") continue;  // takes its colour as an argument
        MeshBuilder b;
        // Differs from the white default, so a vertex that ignored the builder's colour would show
        // 255.
        b.color = Color{30, 30, 30, 255};
        c.add(b);
        for (const Color &col : b.colors) ASSERT_EQ(col.r, 30) << c.name;
        for (float uv : b.texcoords) ASSERT_EQ(uv, 0.0f) << c.name;
        EXPECT_EQ(b.color.r, 30) << c.name << " changed the builder colour";
    }
}

TEST(MeshBuilder, TriFlatFacesAwayFromInsideAndUsesItsColour) {
    MeshBuilder b;
    // In the order given, these corners already turn towards -y. The second call below passes the
    // same corners with `inside` on the other side, so there the order has to be reversed.
    b.triFlat({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.2f, 5, 0.2f}, GREEN);  // inside above: face down
    Vector3 n = at(b.normals, 0);
    EXPECT_NEAR(n.y, -1, 1e-6f);
    const Color green = GREEN;
    EXPECT_EQ(b.colors[0].g, green.g);
    EXPECT_EQ(b.color.g, 255) << "triFlat must not change the builder colour";
    expectWindingFollowsNormals(b, "triFlat");
    b.triFlat({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.2f, -5, 0.2f}, GREEN);  // inside below: face up
    // Vertex 3 is the first vertex of the second triangle.
    EXPECT_NEAR(at(b.normals, 3).y, 1, 1e-6f);
}

TEST(MeshBuilder, CollinearTriangleIsEmittedWithZeroNormals) {
    MeshBuilder b;
    // Points on one line give a zero cross product. The triangle is kept, and its normals must be
    // exact zeros instead of the NaN that dividing by its length would give.
    b.triFlat({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 5, 0}, RED);
    ASSERT_EQ(triangles(b), 1);
    for (float v : b.normals) EXPECT_EQ(v, 0.0f);
}

TEST(MeshBuilder, BoxSpansItsSize) {
    MeshBuilder b;
    // The first argument is the centre and the second the full size: centre 1 with size 2 spans x
    // from 0 to 2.
    b.box({1, 2, 3}, {2, 4, 6});
    // Starts inside out, so the first vertex sets both limits.
    Vector3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    for (int i = 0; i < b.vertexCount(); ++i) {
        Vector3 p = at(b.positions, i);
        lo = Vector3Min(lo, p);
        hi = Vector3Max(hi, p);
    }
    EXPECT_FLOAT_EQ(lo.x, 0);
    EXPECT_FLOAT_EQ(hi.x, 2);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(hi.y, 4);
    EXPECT_FLOAT_EQ(lo.z, 0);
    EXPECT_FLOAT_EQ(hi.z, 6);
}

TEST(MeshBuilder, WingIsLeftSlabThenRightSlabWithSweepAlongZ) {
    MeshBuilder b;
    // Span 10, root chord 3, tip chord 1, sweep 2 and thickness 0.2, moved up by 1. The tips are
    // therefore at x = ±5 and the two faces at y = 0.9 and 1.1.
    b.wing(10, 3, 1, 2, 0.2f, {0, 1, 0});
    ASSERT_EQ(triangles(b), 32);
    float minZ = 1e9f, maxZ = -1e9f;
    for (int i = 0; i < b.vertexCount(); ++i) {
        Vector3 p = at(b.positions, i);
        // Vertices at x = 0 belong to the root of both slabs, so each half accepts zero.
        if (i < b.vertexCount() / 2) EXPECT_LE(p.x, 0) << "left slab first";
        else EXPECT_GE(p.x, 0) << "right slab second";
        EXPECT_LE(std::fabs(p.x), 5.0f + 1e-5f);
        EXPECT_NEAR(std::fabs(p.y - 1), 0.1f, 1e-5f);
        if (std::fabs(std::fabs(p.x) - 5) < 1e-5f) {  // tip: from the sweep to sweep + tip chord
            EXPECT_GE(p.z, 2 - 1e-5f);
            EXPECT_LE(p.z, 3 + 1e-5f);
        }
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_FLOAT_EQ(minZ, 0);
    // The trailing edge is straight in this wing: the root ends at z = 3, and so does the tip with
    // sweep 2 plus chord 1.
    EXPECT_FLOAT_EQ(maxZ, 3);
}

TEST(MeshBuilder, IcoAndEllipsoidVerticesLieOnTheEllipsoid) {
    const Vector3 c = {1, 2, 3}, r = {2, 1, 4};
    MeshBuilder ico, ell;
    ico.ico(c, r);
    ell.ellipsoid(c, r, 10);
    for (MeshBuilder *b : {&ico, &ell}) {
        for (int i = 0; i < b->vertexCount(); ++i) {
            Vector3 p = sub(at(b->positions, i), c);
            // Equation of the ellipsoid around `c`: the sum is 1 exactly on the surface.
            float q = (p.x / r.x) * (p.x / r.x) + (p.y / r.y) * (p.y / r.y) + (p.z / r.z) * (p.z / r.z);
            EXPECT_NEAR(q, 1, 1e-4f);
        }
    }
    // The ellipsoid's normals are the true surface normals: parallel to the gradient.
    for (int i = 0; i < ell.vertexCount(); ++i) {
        Vector3 p = sub(at(ell.positions, i), c);
        Vector3 g = {p.x / (r.x * r.x), p.y / (r.y * r.y), p.z / (r.z * r.z)};
        Vector3 n = at(ell.normals, i);
        // With a unit normal this is the cosine of the angle to the gradient, so 1 means the same
        // direction and -1 would mean pointing inwards.
        EXPECT_NEAR(dot(n, g) / length(g), 1, 1e-4f);
    }
    EXPECT_EQ(degenerateTriangles(ell), 0) << "no slivers at the poles";
}

TEST(MeshBuilder, LatheReversedProfileTurnsNormalsInwards) {
    MeshBuilder out, in;
    // The order of the profile decides which side is outside: z rising along it turns the normals
    // away from the axis, z falling turns them towards it.
    out.lathe({{1, 0}, {1, 2}}, 8, O, 1);
    in.lathe({{1, 2}, {1, 0}}, 8, O, 1);
    for (int i = 0; i < out.vertexCount(); ++i) {
        Vector3 p = at(out.positions, i), n = at(out.normals, i);
        // The radius is 1, so (x, y) is itself the unit vector away from the axis and the product
        // is a cosine.
        EXPECT_GT(dot(n, {p.x, p.y, 0}), 0.99f);
    }
    for (int i = 0; i < in.vertexCount(); ++i) {
        Vector3 p = at(in.positions, i), n = at(in.normals, i);
        EXPECT_LT(dot(n, {p.x, p.y, 0}), -0.99f);
    }
    expectWindingFollowsNormals(in, "inward lathe");
}

TEST(MeshBuilder, LatheSquashFlattensSectionsAndKeepsNormalsPerpendicular) {
    MeshBuilder b;
    // A squash of 0.5 halves the section in y, so radius 2 becomes an ellipse with half axes 2 in
    // x and 1 in y.
    b.lathe({{2, 0}, {2, 1}}, 16, {0, 0, 0}, 0.5f);
    for (int i = 0; i < b.vertexCount(); ++i) {
        Vector3 p = at(b.positions, i);
        EXPECT_NEAR((p.x / 2) * (p.x / 2) + (p.y / 1) * (p.y / 1), 1, 1e-4f);
        // The normal of the ellipse x^2/4 + y^2 = 1 is along (x/4, y).
        Vector3 g = {p.x / 4, p.y, 0};
        EXPECT_NEAR(dot(at(b.normals, i), g) / length(g), 1, 1e-4f);
    }
}

TEST(MeshBuilder, ConeHasNoDegenerateTipAndKeepsItsBackCap) {
    MeshBuilder b;
    // Length 2 around the origin puts the back end at z = -1 with radius 1 and the tip at z = 1.
    // The 10 segments give one side triangle each, plus 10 for the back cap.
    b.cylZ({0, 0, 0}, 2, 1, 0, 10, true);
    EXPECT_EQ(triangles(b), 20);
    EXPECT_EQ(degenerateTriangles(b), 0);
    int backCap = 0, frontCap = 0;
    for (int t = 0; t < triangles(b); ++t) {
        float z0 = at(b.positions, 3 * t).z, z1 = at(b.positions, 3 * t + 1).z, z2 = at(b.positions, 3 * t + 2).z;
        // A side triangle has corners at both ends, so just cap triangles are counted here.
        if (z0 == -1 && z1 == -1 && z2 == -1) ++backCap;
        if (z0 == 1 && z1 == 1 && z2 == 1) ++frontCap;
    }
    EXPECT_EQ(backCap, 10);
    EXPECT_EQ(frontCap, 0);
}

TEST(MeshBuilder, CylYStandsOnItsBaseWithBottomAndTopRadii) {
    MeshBuilder b;
    // The point given is the middle of the base, not of the cylinder, so the ends lie at y = 2 and
    // y = 5.
    b.cylY({5, 2, -1}, 3, 1.0f, 0.5f, 12, false);
    for (int i = 0; i < b.vertexCount(); ++i) {
        Vector3 p = at(b.positions, i);
        float r = std::hypot(p.x - 5, p.z + 1);
        if (std::fabs(p.y - 2) < 1e-4f) EXPECT_NEAR(r, 1.0f, 1e-4f);
        else if (std::fabs(p.y - 5) < 1e-4f) EXPECT_NEAR(r, 0.5f, 1e-4f);
        else ADD_FAILURE() << "vertex at y " << p.y << " is on neither end";
        // The radius shrinks by 0.5 over a height of 3, so the normal goes along 3 outwards and
        // 0.5 upwards. Divided by the length √9.25, its y part is about 0.164.
        EXPECT_NEAR(at(b.normals, i).y, 0.5f / std::sqrt(9.25f), 1e-4f) << "tapering upwards tilts normals up";
    }
}

TEST(MeshBuilder, TubeIsRoundAroundItsAxisInEveryDirection) {
    // Along x, straight up, almost straight down and slanted, so that the frame around the axis is
    // tried near the vertical too.
    const Vector3 ends[][2] = {
        {{0, 0, 0}, {4, 0, 0}}, {{1, 1, 1}, {1, 6, 1}}, {{0, 0, 0}, {0.1f, -3, 0.2f}}, {{-2, 1, 3}, {1, 2, -1}}};
    for (const auto &e : ends) {
        MeshBuilder b;
        b.tube(e[0], e[1], 0.25f, 9);
        ASSERT_EQ(triangles(b), 18);
        Vector3 axis = sub(e[1], e[0]);
        float L = length(axis);
        for (int i = 0; i < b.vertexCount(); ++i) {
            Vector3 rel = sub(at(b.positions, i), e[0]);
            float along = dot(rel, axis) / L;
            // A tube has no rings between its ends, so each vertex lies on one of the two.
            EXPECT_TRUE(std::fabs(along) < 1e-4f || std::fabs(along - L) < 1e-4f);
            // Takes away the part along the axis; what is left is the distance from it.
            float radial = length(sub(rel, Vector3Scale(axis, along / L)));
            EXPECT_NEAR(radial, 0.25f, 1e-4f);
            EXPECT_NEAR(dot(at(b.normals, i), axis), 0, 1e-4f);
        }
        expectWindingFollowsNormals(b, "tube");
    }
}

TEST(MeshBuilder, CallerTransformIsBackInForceAfterCylYAndTube) {
    // Rotates first and then moves, so that losing either part of the caller's transform would
    // show.
    const Matrix caller = MatrixMultiply(MatrixRotateY(0.7f), MatrixTranslate(3, 4, 5));
    for (int which = 0; which < 2; ++which) {
        MeshBuilder b;
        b.setTransform(caller);
        if (which == 0) b.cylY({1, 0, 0}, 2, 1, 1, 8, true);
        else b.tube({0, 0, 0}, {0, 0, 2}, 0.5f, 8);
        for (int k = 0; k < 16; ++k) { EXPECT_FLOAT_EQ(MatrixToFloatV(b.transform).v[k], MatrixToFloatV(caller).v[k]); }
        const int before = b.vertexCount();
        // Comparing the matrix alone is not enough, as positions and normals could still go
        // through leftover state. One more vertex shows what is really applied.
        b.vert({1, 0, 0}, {1, 0, 0}, WHITE, {0, 0});
        Vector3 expected = Vector3Transform({1, 0, 0}, caller);
        Vector3 got = at(b.positions, before);
        EXPECT_NEAR(got.x, expected.x, 1e-5f);
        EXPECT_NEAR(got.y, expected.y, 1e-5f);
        EXPECT_NEAR(got.z, expected.z, 1e-5f);
        Vector3 n = at(b.normals, before);  // rotation only: the normal turns with it
        // Turning +X by 0.7 about Y gives (cos 0.7, 0, -sin 0.7). The shift by (3, 4, 5) must not
        // reach the normal.
        EXPECT_NEAR(n.x, std::cos(0.7f), 1e-5f);
        EXPECT_NEAR(n.z, -std::sin(0.7f), 1e-5f);
    }
}

TEST(MeshBuilder, NonUniformScaleKeepsNormalsPerpendicularToSurfaces) {
    MeshBuilder b;
    // Under an uneven scale normals cannot go through the same matrix as positions. The sphere
    // point (0.71, 0.71, 0) moves to (2.83, 0.71, 0), where the surface normal leans towards y,
    // along (0.18, 0.71, 0); stretching the old normal would lean it towards x.
    b.setTransform(MatrixScale(4, 1, 1));
    b.ellipsoid({0, 0, 0}, {1, 1, 1}, 12);  // becomes the ellipsoid with radii (4, 1, 1)
    for (int i = 0; i < b.vertexCount(); ++i) {
        Vector3 p = at(b.positions, i);
        Vector3 g = {p.x / 16, p.y, p.z};
        EXPECT_NEAR(dot(at(b.normals, i), g) / length(g), 1, 1e-4f);
    }
    // Affects vertices added from here on; those already stored keep their stretched positions.
    b.resetTransform();
    b.vert({1, 1, 1}, {0, 1, 0}, WHITE, {0, 0});
    EXPECT_FLOAT_EQ(at(b.positions, b.vertexCount() - 1).x, 1);
}

TEST(MeshBuilder, EmptyBuilderBuildsAnEmptyMeshWithoutAWindow) {
    MeshBuilder b;
    Mesh m = b.build();
    EXPECT_EQ(m.vertexCount, 0);
    EXPECT_EQ(m.triangleCount, 0);
    EXPECT_EQ(m.vertices, nullptr);
    // No vertex array was created on the graphics card, which is why an empty builder can be built
    // before a window exists.
    EXPECT_EQ(m.vaoId, 0u);
}

TEST(MeshBuilder, WithoutTexcoordsTheArraysMatchButForTheMissingUv) {
    MeshBuilder with, without;
    // Set before anything is added, as texture coordinates are dropped or kept while vertices come
    // in.
    without.keepTexcoords = false;
    for (MeshBuilder *b : {&with, &without}) {
        b->box({1, 2, 3}, {2, 2, 2});
        // The extra vertex has texture coordinates other than zero, and the empty array must stay
        // empty even so.
        b->vert({0, 0, 0}, {0, 1, 0}, WHITE, {0.5f, 0.25f});
    }
    EXPECT_TRUE(without.texcoords.empty());
    EXPECT_EQ(without.positions, with.positions);
    EXPECT_EQ(without.normals, with.normals);
    Mesh m = without.arrays();
    EXPECT_EQ(m.vertexCount, with.vertexCount());
    EXPECT_EQ(m.texcoords, nullptr);
    ASSERT_NE(m.colors, nullptr);
    // A Mesh stores four colour bytes per vertex, so this is the alpha of the last vertex and
    // shows that the copy reaches the end.
    EXPECT_EQ(m.colors[4 * (m.vertexCount - 1) + 3], with.colors.back().a);
    // The arrays in the Mesh are its own copies and have to be released by the caller.
    UnloadMesh(m);
}

}  // namespace
