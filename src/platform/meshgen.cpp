// Generated geometry: the meshes GenMeshPlane, GenMeshCube, GenMeshSphere (CPU arrays from MemAlloc,
// freed by UnloadMesh, uploaded static) and the immediate 3D shapes drawn through rlgl's batch.
#include <math.h>
#include <string.h>

#include "raylib.h"
#include "rlgl.h"

namespace {

template <typename T>
T *allocArray(int count)
{
    size_t bytes = size_t(count) * sizeof(T);
    void *p = MemAlloc(unsigned(bytes));
    memset(p, 0, bytes);
    return static_cast<T *>(p);
}

void setVertex(Mesh &m, int i, Vector3 p, Vector3 n, Vector2 uv)
{
    m.vertices[i * 3 + 0] = p.x;
    m.vertices[i * 3 + 1] = p.y;
    m.vertices[i * 3 + 2] = p.z;
    m.normals[i * 3 + 0] = n.x;
    m.normals[i * 3 + 1] = n.y;
    m.normals[i * 3 + 2] = n.z;
    m.texcoords[i * 2 + 0] = uv.x;
    m.texcoords[i * 2 + 1] = uv.y;
}

Mesh allocMesh(int vertexCount, int triangleCount, bool indexed)
{
    Mesh m = {};
    m.vertexCount = vertexCount;
    m.triangleCount = triangleCount;
    m.vertices = allocArray<float>(vertexCount * 3);
    m.normals = allocArray<float>(vertexCount * 3);
    m.texcoords = allocArray<float>(vertexCount * 2);
    if (indexed) m.indices = allocArray<unsigned short>(triangleCount * 3);
    return m;
}

// One face of the unit cube: outward normal, and the corners counter-clockwise seen from outside
// (bottom-left, bottom-right, top-right, top-left of the face's texture).
struct CubeFace {
    Vector3 normal;
    Vector3 corner[4];
};

const CubeFace CUBE_FACES[6] = {
    { { 0, 0, 1 }, { { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 } } },          // front
    { { 0, 0, -1 }, { { 1, -1, -1 }, { -1, -1, -1 }, { -1, 1, -1 }, { 1, 1, -1 } } },     // back
    { { 0, 1, 0 }, { { -1, 1, 1 }, { 1, 1, 1 }, { 1, 1, -1 }, { -1, 1, -1 } } },          // top
    { { 0, -1, 0 }, { { -1, -1, -1 }, { 1, -1, -1 }, { 1, -1, 1 }, { -1, -1, 1 } } },     // bottom
    { { 1, 0, 0 }, { { 1, -1, 1 }, { 1, -1, -1 }, { 1, 1, -1 }, { 1, 1, 1 } } },          // right
    { { -1, 0, 0 }, { { -1, -1, -1 }, { -1, -1, 1 }, { -1, 1, 1 }, { -1, 1, -1 } } },     // left
};

const Vector2 FACE_UV[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };

}  // namespace

// Centred on the origin in the x-z plane, normals up, resX x resZ quads of shared vertices.
Mesh GenMeshPlane(float width, float length, int resX, int resZ)
{
    if (resX < 1 || resZ < 1) {
        TraceLog(LOG_WARNING, "MESH: Failed to generate mesh: plane");
        return Mesh{};
    }
    int nx = resX + 1, nz = resZ + 1;
    Mesh m = allocMesh(nx * nz, resX * resZ * 2, true);
    for (int z = 0; z < nz; z++) {
        for (int x = 0; x < nx; x++) {
            float u = float(x) / float(resX), v = float(z) / float(resZ);
            setVertex(m, x + z * nx, Vector3{ (u - 0.5f) * width, 0.0f, (v - 0.5f) * length },
                      Vector3{ 0.0f, 1.0f, 0.0f }, Vector2{ u, v });
        }
    }
    int t = 0;
    for (int z = 0; z < resZ; z++) {
        for (int x = 0; x < resX; x++) {
            int i = x + z * nx;  // corner at the lowest x and z of the quad
            const int quad[6] = { i + nx, i + 1, i, i + nx, i + nx + 1, i + 1 };
            for (int k : quad) m.indices[t++] = (unsigned short)k;
        }
    }
    UploadMesh(&m, false);
    return m;
}

// Centred box, 24 vertices (four per face, so each face has its own normal), 12 triangles.
Mesh GenMeshCube(float width, float height, float length)
{
    Mesh m = allocMesh(24, 12, true);
    Vector3 half = { width * 0.5f, height * 0.5f, length * 0.5f };
    for (int f = 0; f < 6; f++) {
        const CubeFace &face = CUBE_FACES[f];
        for (int c = 0; c < 4; c++) {
            Vector3 p = { face.corner[c].x * half.x, face.corner[c].y * half.y, face.corner[c].z * half.z };
            setVertex(m, f * 4 + c, p, face.normal, FACE_UV[c]);
        }
        const int quad[6] = { 0, 1, 2, 0, 2, 3 };
        for (int k = 0; k < 6; k++) m.indices[f * 6 + k] = (unsigned short)(f * 4 + quad[k]);
    }
    UploadMesh(&m, false);
    return m;
}

// UV sphere with poles on y: rings bands of latitude, slices of longitude, two triangles per cell
// (the cells at the poles keep their degenerate triangle), as an unindexed triangle list.
// Normals point outwards; triangles wind counter-clockwise seen from outside.
Mesh GenMeshSphere(float radius, int rings, int slices)
{
    if (rings < 3 || slices < 3) {
        TraceLog(LOG_WARNING, "MESH: Failed to generate mesh: sphere");
        return Mesh{};
    }
    int triangles = 2 * rings * slices;
    Mesh m = allocMesh(triangles * 3, triangles, false);
    auto point = [&](int ring, int slice, int vertex) {
        float v = float(ring) / float(rings), u = float(slice) / float(slices);
        float phi = v * PI, theta = u * 2.0f * PI;
        Vector3 n = { sinf(phi) * cosf(theta), cosf(phi), -sinf(phi) * sinf(theta) };
        setVertex(m, vertex, Vector3{ n.x * radius, n.y * radius, n.z * radius }, n, Vector2{ u, v });
    };
    int k = 0;
    for (int r = 0; r < rings; r++) {
        for (int s = 0; s < slices; s++) {
            point(r, s, k++);
            point(r + 1, s, k++);
            point(r + 1, s + 1, k++);
            point(r, s, k++);
            point(r + 1, s + 1, k++);
            point(r, s + 1, k++);
        }
    }
    UploadMesh(&m, false);
    return m;
}

//----------------------------------------------------------------------------------
// Immediate 3D shapes (rlgl batch, current matrices)
//----------------------------------------------------------------------------------
void DrawLine3D(Vector3 startPos, Vector3 endPos, Color color)
{
    rlBegin(RL_LINES);
    rlColor4ub(color.r, color.g, color.b, color.a);
    rlVertex3f(startPos.x, startPos.y, startPos.z);
    rlVertex3f(endPos.x, endPos.y, endPos.z);
    rlEnd();
}

void DrawTriangle3D(Vector3 v1, Vector3 v2, Vector3 v3, Color color)
{
    rlBegin(RL_TRIANGLES);
    rlColor4ub(color.r, color.g, color.b, color.a);
    rlVertex3f(v1.x, v1.y, v1.z);
    rlVertex3f(v2.x, v2.y, v2.z);
    rlVertex3f(v3.x, v3.y, v3.z);
    rlEnd();
}

void DrawCube(Vector3 position, float width, float height, float length, Color color)
{
    Vector3 half = { width * 0.5f, height * 0.5f, length * 0.5f };
    rlPushMatrix();
    rlTranslatef(position.x, position.y, position.z);
    rlBegin(RL_TRIANGLES);
    rlColor4ub(color.r, color.g, color.b, color.a);
    const int quad[6] = { 0, 1, 2, 0, 2, 3 };
    for (const CubeFace &face : CUBE_FACES) {
        rlNormal3f(face.normal.x, face.normal.y, face.normal.z);
        for (int k : quad) rlVertex3f(face.corner[k].x * half.x, face.corner[k].y * half.y, face.corner[k].z * half.z);
    }
    rlEnd();
    rlPopMatrix();
}

void DrawCubeV(Vector3 position, Vector3 size, Color color)
{
    DrawCube(position, size.x, size.y, size.z, color);
}

// 16 rings by 16 slices, the same tessellation as GenMeshSphere.
void DrawSphere(Vector3 centerPos, float radius, Color color)
{
    const int rings = 16, slices = 16;
    auto vertex = [&](int ring, int slice) {
        float phi = float(ring) / float(rings) * PI, theta = float(slice) / float(slices) * 2.0f * PI;
        rlVertex3f(centerPos.x + radius * sinf(phi) * cosf(theta), centerPos.y + radius * cosf(phi),
                   centerPos.z - radius * sinf(phi) * sinf(theta));
    };
    rlBegin(RL_TRIANGLES);
    rlColor4ub(color.r, color.g, color.b, color.a);
    for (int r = 0; r < rings; r++) {
        for (int s = 0; s < slices; s++) {
            vertex(r, s); vertex(r + 1, s); vertex(r + 1, s + 1);
            vertex(r, s); vertex(r + 1, s + 1); vertex(r, s + 1);
        }
    }
    rlEnd();
}

// Horizontal rectangle centred on centerPos, size.x along x and size.y along z, facing up.
void DrawPlane(Vector3 centerPos, Vector2 size, Color color)
{
    float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const float corner[6][2] = { { -hx, -hz }, { -hx, hz }, { hx, hz }, { -hx, -hz }, { hx, hz }, { hx, -hz } };
    rlBegin(RL_TRIANGLES);
    rlColor4ub(color.r, color.g, color.b, color.a);
    rlNormal3f(0.0f, 1.0f, 0.0f);
    for (const auto &c : corner) rlVertex3f(centerPos.x + c[0], centerPos.y, centerPos.z + c[1]);
    rlEnd();
}
