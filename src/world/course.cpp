// The ten rings of the course above their ground and the sixteen balloons (generator seeded 33).
#include "world/course.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/mesh_builder.h"
#include "core/portable_math.h"
#include "raymath.h"
#include "world/build_threads.h"
#include "world/terrain.h"

std::vector<Ring> rings;
std::vector<Balloon> balloons;
Mesh ringMesh = {};
Mesh ringFarMesh = {};
Mesh beamMesh = {};
Mesh balloonMesh = {};
Mesh balloonFarMesh = {};

namespace {

struct CoursePoint {
    float x, z;   // m
    float above;  // m above the highest ground around the ring
};

const CoursePoint COURSE[RING_COUNT] = {
    {0, -1700, 90},   {-1600, -3000, 110}, {-3400, -900, 140}, {-2000, 2600, 90}, {-1700, 4300, 95},
    {-400, 2760, 80}, {600, 3550, 80},     {1000, 4800, 90},   {2600, 3000, 130}, {1500, 600, 100},
};
// Where the course is entered from: just north of the runway.
constexpr Vector3 COURSE_ENTRY = {0, 100, 600};

const unsigned BALLOON_PALETTE[] = {0xE53935, 0xFB8C00, 0x8E24AA, 0x1E88E5, 0x43A047, 0xFDD835};
constexpr uint32_t BALLOON_SEED = 33;

constexpr float RING_RADIUS = 20, RING_TUBE = 1.6f;
constexpr int RING_SEGMENTS = 48, RING_TUBE_SEGMENTS = 10;
// A ring beyond a few hundred metres is a few pixels thick: a third of the segments look the same.
constexpr int RING_FAR_SEGMENTS = 16, RING_FAR_TUBE_SEGMENTS = 4;

// The highest ground (never below 0) on a circle of `count` points at angles 0, 1, 2 ... rad.
float highestAround(float x, float z, float radius, int count) {
    float g = 0;
    for (int k = 0; k < count; ++k)
        g = std::max(g, groundHeight(x + radius * portableCos(float(k)), z + radius * portableSin(float(k))));
    return g;
}

// The shortest rotation from +z onto the unit vector d; a half turn about y when d is -z.
Vector4 rotationFromZ(Vector3 d) {
    if (len(d) == 0) return {0, 0, 0, 1};
    const Vector4 q = {-d.y, d.x, 0, 1 + d.z};
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.w * q.w);
    if (l < 1e-6f) return {0, 1, 0, 0};
    return {q.x / l, q.y / l, 0, q.w / l};
}

Color rgb(unsigned hex) { return {(unsigned char)(hex >> 16), (unsigned char)(hex >> 8), (unsigned char)hex, 255}; }

void torusTri(MeshBuilder &b, Vector3 p[3], Vector3 n[3]) {
    const Vector3 f = Vector3CrossProduct(Vector3Subtract(p[1], p[0]), Vector3Subtract(p[2], p[0]));
    const int second = Vector3DotProduct(f, Vector3Add(Vector3Add(n[0], n[1]), n[2])) < 0 ? 2 : 1;
    const Color c = b.color;
    b.vert(p[0], n[0], c, {0, 0});
    b.vert(p[second], n[second], c, {0, 0});
    b.vert(p[3 - second], n[3 - second], c, {0, 0});
}

// A smooth torus around the z axis.
void addTorus(MeshBuilder &b, float radius, float tube, int around, int sides) {
    auto point = [&](int i, int j, Vector3 &n) {
        const float t = 2 * PI * float(i) / float(around), f = 2 * PI * float(j) / float(sides);
        n = {portableCos(f) * portableCos(t), portableCos(f) * portableSin(t), portableSin(f)};
        const float r = radius + tube * portableCos(f);
        return Vector3{r * portableCos(t), r * portableSin(t), tube * portableSin(f)};
    };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < sides; ++j) {
            Vector3 n00, n10, n01, n11;
            const Vector3 p00 = point(i, j, n00), p10 = point(i + 1, j, n10);
            const Vector3 p01 = point(i, j + 1, n01), p11 = point(i + 1, j + 1, n11);
            Vector3 pa[3] = {p00, p10, p11}, na[3] = {n00, n10, n11};
            Vector3 pb[3] = {p00, p11, p01}, nb[3] = {n00, n11, n01};
            torusTri(b, pa, na);
            torusTri(b, pb, nb);
        }
    }
}

}  // namespace

void buildRings() {
    rings.clear();
    for (const CoursePoint &c : COURSE)
        rings.push_back({{c.x, highestAround(c.x, c.z, 70, 12) + c.above, c.z}, {0, 0, 0}, {0, 0, 0, 1}});
    for (int i = 0; i < RING_COUNT; ++i) {
        const Vector3 prev = i == 0 ? COURSE_ENTRY : rings[size_t(i - 1)].pos;
        const Vector3 next = rings[size_t((i + 1) % RING_COUNT)].pos;
        rings[size_t(i)].dir = norm(Vector3Subtract(next, prev));
        rings[size_t(i)].rot = rotationFromZ(rings[size_t(i)].dir);
    }
    MeshBuilder ring;
    addTorus(ring, RING_RADIUS, RING_TUBE, RING_SEGMENTS, RING_TUBE_SEGMENTS);
    ringMesh = worldMesh(ring);
    MeshBuilder far;
    addTorus(far, RING_RADIUS, RING_TUBE, RING_FAR_SEGMENTS, RING_FAR_TUBE_SEGMENTS);
    ringFarMesh = worldMesh(far);
    MeshBuilder beam;
    beam.cylY({0, 0, 0}, 3000, 2.5f, 2.5f, 12, false);
    beamMesh = worldMesh(beam);
}

void buildBalloons() {
    balloons.clear();
    Rng rng{BALLOON_SEED};
    for (int i = 0; i < BALLOON_COUNT; ++i) {
        const float a = 6.28f * rng();
        const float r = 700 + 2900 * rng();
        const float lift = rng();
        const float phase = 6 * rng();
        const float x = r * portableCos(a), z = r * portableSin(a);
        const float y = highestAround(x, z, 50, 8) + 130 + 220 * lift;
        balloons.push_back({{x, y, z}, {0, 0, 0}, rgb(BALLOON_PALETTE[i % 6]), phase, true});
    }
    MeshBuilder b;
    b.ellipsoid({0, 0, 0}, {6.5f, 7.475f, 6.5f}, 16);
    b.color = {70, 70, 70, 255};
    b.tube({0, -7.15f, 0}, {0, -15.5f, 0}, 0.06f, 4);
    b.color = {255, 255, 255, 255};
    b.box({0, -16, 0}, {1.4f, 1.1f, 1.4f});
    balloonMesh = worldMesh(b);
    // Afar: a coarser envelope and the tag; the 6 cm string is far below a pixel.
    MeshBuilder far;
    far.ellipsoid({0, 0, 0}, {6.5f, 7.475f, 6.5f}, 8);
    far.box({0, -16, 0}, {1.4f, 1.1f, 1.4f});
    balloonFarMesh = worldMesh(far);
}
