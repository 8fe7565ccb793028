// The builder every procedural mesh is made with: shapes become separate, outward-wound triangles
// with position, normal, uv (unless dropped) and colour per vertex. Uploading and owning the Mesh is left to callers.
#pragma once

#include <vector>

#include "raylib.h"

class MeshBuilder {
public:
    std::vector<float> positions;        // x, y, z per vertex (m), in emission order
    std::vector<float> normals;          // unit normal per vertex, (0, 0, 0) where degenerate
    std::vector<float> texcoords;        // u, v per vertex; empty without keepTexcoords
    std::vector<Color> colors;           // RGBA per vertex
    Matrix transform;                    // applied to every emitted position
    Matrix normalMatrix;                 // transpose of the inverse of transform, for normals
    Color color = {255, 255, 255, 255};  // colour the shape functions give their vertices
    // false for meshes drawn without a texture: no uv kept, and the built mesh has none (GL then
    // reads (0, 0), what the shapes give): 8 of the 36 bytes a vertex takes while building.
    bool keepTexcoords = true;

    MeshBuilder();

    void vert(Vector3 p, Vector3 n, Color c, Vector2 uv);
    void triFlat(Vector3 a, Vector3 b, Vector3 c, Vector3 inside, Color col);
    void prism(const std::vector<Vector3> &poly, Vector3 axis, float depth);
    void box(Vector3 center, Vector3 size);
    void wing(float span, float rootChord, float tipChord, float sweep, float thickness, Vector3 root);
    void ico(Vector3 center, Vector3 radii);
    void ellipsoid(Vector3 center, Vector3 radii, int segments);
    void lathe(const std::vector<Vector2> &profile, int segments, Vector3 center, float ySquash);
    void cylZ(Vector3 center, float length, float r1, float r2, int segments, bool caps);
    void cylY(Vector3 base, float height, float rBottom, float rTop, int segments, bool caps);
    void tube(Vector3 a, Vector3 b, float radius, int segments);
    void setTransform(Matrix m);
    void resetTransform();

    int vertexCount() const { return int(positions.size() / 3); }
    // Uploads a copy of the arrays as a static, non-indexed mesh; an empty builder gives an
    // all-zero Mesh and touches no graphics state.
    Mesh build() const;
    // The same copy on the processor only: nothing uploaded (vaoId 0).
    Mesh arrays() const;

private:
    // Emits one smooth triangle, swapping its last two vertices where the emitted face normal
    // points against the emitted vertex normals.
    void orientedTri(Vector3 p0, Vector3 n0, Vector3 p1, Vector3 n1, Vector3 p2, Vector3 n2);
    // Appends one vertex already in world space.
    void push(Vector3 worldPos, Vector3 worldNormal, Color c, Vector2 uv);
};
