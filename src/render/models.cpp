// The procedural aircraft models: every built-in aircraft is a list of primitive shapes per mesh slot.
#include "render/models.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "core/mesh_builder.h"
#include "flight/aircraft.h"
#include "raymath.h"

// Builds the meshes and attachment points of four aircraft, plus one separate bomb mesh, from
// primitive shapes written as literal coordinates. The nose points to -z, y is up and +x is the
// right side. Each builder appends shapes to a MeshBuilder under its current colour and transform,
// both of which stay in force until changed, so the order of the statements matters. One mesh is
// built per slot (body, glass, gear and so on), and positions such as propPos or navLeft are
// stored beside them. buildModels is the entry point; it clears the slots first, because a builder
// fills in just the fields its aircraft needs.
PlaneModel models[4];
Mesh bombMesh = {};

namespace {

// Mirrors a shape by multiplying its x with s: -1 is the left side, 1 the right. A shape written
// without s sits either on the centre line or on one side alone, like the trainer's landing light
// at x = -2.2.
const float SIDES[2] = {-1.0f, 1.0f};

Color rgb(unsigned char r, unsigned char g, unsigned char b) { return Color{r, g, b, 255}; }

const Color GLASS = rgb(46, 74, 102);

// A fan of flat triangles closing a circle of radius r about `centre` in the plane z = centre.z.
void disc(MeshBuilder &b, Vector3 centre, float r, int segments, Vector3 inside) {
    for (int k = 0; k < segments; ++k) {
        // Both angles come from the integer k, so neighbouring triangles share their rim points,
        // and the last one ends at a full 2 * PI, which closes the circle.
        float t0 = 2 * PI * float(k) / float(segments), t1 = 2 * PI * float(k + 1) / float(segments);
        // `inside` is a point on the solid's side of the disc and tells the two faces of a flat
        // disc apart. A disc shared by two solids therefore needs two calls with points on
        // opposite sides, as in jetMissile.
        b.triFlat(centre, {centre.x + r * std::cos(t0), centre.y + r * std::sin(t0), centre.z},
                  {centre.x + r * std::cos(t1), centre.y + r * std::sin(t1), centre.z}, inside, b.color);
    }
}

// Per wheel a grey strut from the strut top down to the axle and a dark tyre across x.
void addGear(MeshBuilder &b, std::initializer_list<Vector2> wheels, float strutTop, float axle) {
    // A wheel is given as (x, z): the y of the Vector2 is the position along the aircraft. The
    // tyre radius is 0.35, so the gear's lowest point is axle - 0.35, for the trainer -1.35 - 0.35
    // = -1.7.
    for (Vector2 w : wheels) {
        b.color = rgb(170, 170, 170);
        b.tube({w.x, strutTop, w.y}, {w.x, axle, w.y}, 0.07f, 6);
        b.color = rgb(30, 30, 30);
        // The tyre is modelled around the z axis at the origin, turned a quarter about y so that
        // its axis lies along x, then moved to the axle. MatrixMultiply applies its left argument
        // first; swapped, the rotation would swing the wheel's position about the origin too.
        b.setTransform(MatrixMultiply(MatrixRotateY(PI / 2), MatrixTranslate(w.x, axle, w.y)));
        b.lathe({{0.35f, -0.12f}, {0.35f, 0.12f}}, 14, {0, 0, 0}, 1.0f);
        disc(b, {0, 0, -0.12f}, 0.35f, 14, {0, 0, 0});
        disc(b, {0, 0, 0.12f}, 0.35f, 14, {0, 0, 0});
        // The next strut is given in model coordinates, so the wheel's transform must not stay in
        // force.
        b.resetTransform();
    }
}

// n dark blades of length `len` about the hub at the origin; the drawing moves them to propPos.
void addPropeller(PlaneModel &m, int n, float len, float hubZ) {
    MeshBuilder b;
    b.color = rgb(30, 30, 30);
    for (int k = 0; k < n; ++k) {
        // Blades are spread evenly about z: three of them stand at 0, 120 and 240 degrees.
        b.setTransform(MatrixRotateZ(2 * PI * float(k) / float(n)));
        // The outline lies at half the blade length and the prism extends len / 2 to either side
        // of it, so a blade runs from the hub to y = len. That is why propRadius is len and not
        // half of it.
        b.prism(
            {{-0.1f, len / 2, -0.025f}, {0.1f, len / 2, -0.025f}, {0.1f, len / 2, 0.025f}, {-0.1f, len / 2, 0.025f}},
            {0, 1, 0}, len);
    }
    m.prop = b.build();
    m.hasProp = true;
    m.propPos = {0, 0, hubZ};
    m.propRadius = len;
}

// The bomb racks of a model: as many as the aircraft row carries bombs (AC_BOMBS).
void setHardpoints(PlaneModel &m, const Vector3 *points, int count) {
    m.bombCount = count;
    // Copies exactly `count` points, so the array must hold at least that many; the callers check
    // their lists against AC_BOMBS at compile time. Racks are listed in left and right pairs, and
    // their index in bombPos follows that order.
    for (int i = 0; i < count; ++i) m.bombPos[i] = points[i];
}

// The fin outline in the y-z plane, extruded across x.
void fin(MeshBuilder &b, std::initializer_list<Vector3> outline, float depth) { b.prism(outline, {1, 0, 0}, depth); }

// Fills the body, glass, gear and propeller of the high-wing trainer. It sets no hardpoints and no
// flame, so those fields keep the defaults buildModels gave them.
void buildTrainer(PlaneModel &m) {
    const Color white = rgb(242, 242, 242), red = rgb(200, 32, 42);
    MeshBuilder b;
    b.color = white;
    // Profile points are {radius, z} from nose to tail, turned about the z axis. The last radius
    // is 0, which brings the tail to a point at z = 4.45.
    b.lathe({{0.3f, -3.6f},
             {0.72f, -3.3f},
             {0.8f, -2.5f},
             {0.82f, -1.0f},
             {0.74f, 0.8f},
             {0.5f, 2.4f},
             {0.26f, 4.0f},
             {0.1f, 4.4f},
             {0, 4.45f}},
            22, {0, 0, 0}, 1.0f);
    b.color = red;
    // The cowling is slightly wider than the hull it wraps, so that its colour shows: at its rear
    // end, z = -2.35, it measures 0.83 against about 0.80 for the hull.
    b.cylZ({0, 0, -3}, 1.3f, 0.74f, 0.83f, 22, true);
    b.cylZ({0, 0, 1.4f}, 0.35f, 0.66f, 0.6f, 20, true);
    b.color = rgb(154, 154, 154);
    b.cylZ({0, 0, -3.95f}, 0.6f, 0, 0.3f, 14, true);
    b.color = white;
    b.wing(11.5f, 1.8f, 1.3f, 0.15f, 0.2f, {0, 0.85f, -1.6f});
    b.color = red;
    for (float s : SIDES) b.box({5.3f * s, 0.85f, -0.8f}, {0.9f, 0.26f, 1.36f});
    b.color = rgb(170, 170, 170);
    // The upper end at y = 0.8 lies inside the wing, which is centred at 0.85 and 0.2 thick, so no
    // gap shows at the joint.
    for (float s : SIDES) b.tube({0.65f * s, -0.35f, -0.9f}, {2.8f * s, 0.8f, -0.9f}, 0.05f, 6);
    b.color = white;
    b.wing(4, 1.1f, 0.7f, 0.35f, 0.1f, {0, 0.15f, 3.3f});
    b.color = red;
    fin(b, {{0, 0.25f, 3.0f}, {0, 1.85f, 3.9f}, {0, 1.85f, 4.6f}, {0, 0.25f, 4.5f}}, 0.1f);
    b.color = rgb(51, 51, 51);
    b.tube({0, 0.72f, 1.2f}, {0, 1.15f, 1.35f}, 0.02f, 5);
    b.tube({0, 1.12f, 1.35f}, {0, 1.8f, 3.65f}, 0.008f, 4);
    for (float s : SIDES) {
        b.color = rgb(58, 53, 50);
        b.tube({0.76f * s, -0.3f, -2.7f}, {0.9f * s, -0.48f, -2.0f}, 0.06f, 8);
        b.color = rgb(138, 138, 138);
        b.box({4.15f * s, 0.93f, -0.42f}, {2.3f, 0.012f, 0.025f});
        b.color = rgb(85, 85, 85);
        b.box({0.4f * s, -0.35f, -0.4f}, {0.25f, 0.05f, 0.12f});
    }
    b.color = rgb(255, 242, 192);
    b.box({-2.2f, 0.85f, -1.63f}, {0.4f, 0.08f, 0.04f});
    b.color = red;
    b.cylZ({0, 0, 2.3f}, 0.25f, 0.52f, 0.5f, 20, false);
    b.color = rgb(154, 154, 154);
    b.tube({4.2f, 0.8f, -1.6f}, {4.2f, 0.8f, -2.3f}, 0.025f, 6);
    m.body = b.build();

    MeshBuilder glass;
    glass.color = GLASS;
    glass.ellipsoid({0, 0.42f, -1.3f}, {0.75f, 0.48f, 0.96f}, 18);
    m.glass = glass.build();

    MeshBuilder gear;
    addGear(gear, {{-1.3f, -0.6f}, {1.3f, -0.6f}, {0, -2.9f}}, -0.55f, -1.35f);
    m.gear = gear.build();

    // The hub at z = -4.2 falls within the spinner cone, which spans -4.25 to -3.65, so the blade
    // roots come out of the cone. Moving the spinner means moving this value as well.
    addPropeller(m, 2, 1.6f, -4.2f);
    // The wing lights sit 0.05 beyond the tips: the span of 11.5 gives 5.75 a side, the light is
    // at 5.8. The other two winged aircraft keep the same margin.
    m.navLeft = {-5.8f, 0.85f, -0.9f};
    m.navRight = {5.8f, 0.85f, -0.9f};
    m.navTail = {0, 1.9f, 4.0f};
}

// Same slots as the trainer, with a low wing, three blades and four bomb racks under the wing.
void buildPropFighter(PlaneModel &m) {
    const Color olive = rgb(79, 107, 58), yellow = rgb(242, 193, 78);
    MeshBuilder b;
    b.color = olive;
    b.lathe({{0.35f, -3.9f},
             {0.74f, -3.5f},
             {0.84f, -2.4f},
             {0.86f, -0.8f},
             {0.8f, 0.8f},
             {0.6f, 2.6f},
             {0.33f, 4.2f},
             {0.12f, 4.9f},
             {0, 4.95f}},
            22, {0, 0, 0}, 1.0f);
    b.color = yellow;
    b.cylZ({0, 0, -3.55f}, 0.9f, 0.72f, 0.85f, 22, true);
    b.cylZ({0, 0, -4.35f}, 0.8f, 0, 0.36f, 14, true);
    b.cylZ({0, 0, 3.2f}, 0.3f, 0.52f, 0.5f, 18, true);
    b.color = rgb(155, 179, 196);
    b.box({0, -0.8f, 0.2f}, {0.7f, 0.4f, 1.8f});
    b.color = olive;
    b.wing(10, 2.4f, 1.1f, 0.4f, 0.24f, {0, -0.45f, -1.9f});
    b.color = yellow;
    for (float s : SIDES) b.box({4.7f * s, -0.45f, -1.0f}, {0.6f, 0.28f, 1.2f});
    b.color = olive;
    b.box({0, 0.62f, 0.9f}, {0.5f, 0.35f, 1.8f});
    b.wing(3.8f, 1.2f, 0.6f, 0.3f, 0.12f, {0, 0.2f, 3.6f});
    fin(b, {{0, 0.3f, 3.4f}, {0, 1.8f, 4.3f}, {0, 1.8f, 5.0f}, {0, 0.3f, 4.9f}}, 0.12f);
    b.color = rgb(30, 30, 30);
    for (float s : SIDES) b.cylZ({2.2f * s, -0.5f, -2.2f}, 1, 0.05f, 0.05f, 6, true);
    b.color = rgb(74, 58, 48);
    for (float s : SIDES) {
        for (int i = 0; i < 6; ++i) {
            // Six exhaust stubs a side, from z = -3.1 to -1.9. Each is 0.13 long at a step of
            // 0.24, which leaves gaps of 0.11.
            float x = 0.8f * s, z = -3.1f + 0.24f * float(i);
            b.prism({{x - 0.07f, 0.22f, z - 0.065f},
                     {x + 0.07f, 0.22f, z - 0.065f},
                     {x + 0.07f, 0.22f, z + 0.065f},
                     {x - 0.07f, 0.22f, z + 0.065f}},
                    {0, 1, 0}, 0.1f);
        }
    }
    for (float s : SIDES) {
        b.color = rgb(210, 60, 60);
        b.cylY({3.6f * s, -0.335f, -0.75f}, 0.012f, 0.55f, 0.55f, 24, true);
        b.color = yellow;
        // The inner disc must end higher than the outer one or the two would flicker in the same
        // plane: its top is -0.33 + 0.007 = -0.323, the outer top -0.335 + 0.006 = -0.329.
        b.cylY({3.6f * s, -0.33f, -0.75f}, 0.014f, 0.3f, 0.3f, 24, true);
        b.color = rgb(60, 74, 48);
        b.box({1.7f * s, -0.62f, -0.95f}, {0.08f, 0.14f, 0.7f});
        b.box({2.8f * s, -0.62f, -0.95f}, {0.08f, 0.14f, 0.7f});
    }
    b.color = rgb(51, 51, 51);
    b.tube({0, 0.9f, 0.6f}, {0, 1.35f, 0.75f}, 0.02f, 5);
    b.tube({0, 1.32f, 0.75f}, {0, 1.75f, 4.3f}, 0.008f, 4);
    b.color = rgb(154, 154, 154);
    b.tube({3.6f, -0.55f, -1.9f}, {3.6f, -0.55f, -2.55f}, 0.025f, 6);
    m.body = b.build();

    MeshBuilder glass;
    glass.color = GLASS;
    glass.ellipsoid({0, 0.72f, -0.5f}, {0.5f, 0.47f, 1.05f}, 18);
    m.glass = glass.build();

    MeshBuilder gear;
    addGear(gear, {{-1.7f, -1.0f}, {1.7f, -1.0f}, {0, -2.9f}}, -0.5f, -1.55f);
    m.gear = gear.build();

    addPropeller(m, 3, 1.75f, -4.45f);
    m.navLeft = {-5.05f, -0.45f, -1.3f};
    m.navRight = {5.05f, -0.45f, -1.3f};
    m.navTail = {0, 1.85f, 4.6f};
    // Each point lies 0.01 below its pylon from the loop above: the pylon boxes end at -0.62 -
    // 0.07 = -0.69. A moved pylon needs its point moved too.
    const Vector3 hardpoints[] = {
        {-1.7f, -0.7f, -0.95f}, {1.7f, -0.7f, -0.95f}, {-2.8f, -0.7f, -0.95f}, {2.8f, -0.7f, -0.95f}};
    // Stops the build when the aircraft table and this list disagree, since setHardpoints would
    // otherwise read past the array or leave racks out.
    static_assert(std::size(hardpoints) == AC_BOMBS[1]);
    setHardpoints(m, hardpoints, AC_BOMBS[1]);
}

// A wingtip missile on side s: a closed tube with a dark nose cone in front of it.
void jetMissile(MeshBuilder &b, float s) {
    const float x = 4.9f * s, y = -0.15f;
    b.color = rgb(238, 238, 238);
    b.lathe({{0.09f, -1.3f}, {0.09f, 1.3f}}, 8, {x, y, 2.3f}, 1.0f);
    // Closes the front of the tube, seen from the nose. The last disc of this method lies on the
    // same circle but takes its inside point from the cone, so it closes the cone's base and faces
    // the other way.
    disc(b, {x, y, 1.0f}, 0.09f, 8, {x, y, 2.3f});
    disc(b, {x, y, 3.6f}, 0.09f, 8, {x, y, 2.3f});
    b.color = rgb(63, 69, 76);
    b.lathe({{0, -0.2f}, {0.09f, 0.2f}}, 8, {x, y, 0.8f}, 1.0f);
    disc(b, {x, y, 1.0f}, 0.09f, 8, {x, y, 0.8f});
}

// The one builder that makes flame meshes. Its body is the longest, and several parts are built
// around a local origin and then placed with a transform.
void buildJet(PlaneModel &m) {
    const Color grey = rgb(138, 150, 163), blue = rgb(47, 99, 181), dark = rgb(63, 69, 76);
    MeshBuilder b;
    b.color = grey;
    b.lathe({{0.02f, -8.2f},
             {0.25f, -7.4f},
             {0.5f, -6.4f},
             {0.78f, -5.0f},
             {0.95f, -3.5f},
             {1.05f, -1.5f},
             {1.1f, 1.0f},
             {1.05f, 4.0f},
             {0.9f, 6.0f},
             {0.78f, 7.0f}},
            26, {0, 0, 0}, 1.0f);
    b.color = dark;
    b.cylZ({0, 0, -7.35f}, 1.9f, 0, 0.52f, 18, true);
    b.color = rgb(42, 42, 42);
    b.cylZ({0, 0, 7.45f}, 1, 0.78f, 0.72f, 22, true);
    b.color = rgb(17, 17, 17);
    b.cylZ({0, 0, 7.9f}, 0.05f, 0.7f, 0.7f, 22, true);
    for (float s : SIDES) {
        b.color = grey;
        b.box({1.15f * s, -0.15f, -1.3f}, {0.9f, 1.1f, 3.6f});
        b.color = rgb(12, 12, 12);
        // The dark intake mouth reaches 0.07 in front of the grey duct, which starts at z = -3.1,
        // and is smaller in width and height, so a grey lip remains around it.
        b.box({1.15f * s, -0.15f, -3.12f}, {0.72f, 0.9f, 0.1f});
    }
    for (float s : SIDES) {
        // The fin is built upright with its root at the origin, leaned outward, then moved to the
        // hull. For s = 1 the rotation of -0.28 rad takes the top at y = 2.5 to about x = 0.69, y
        // = 2.40 before the move. The blue tip shares the transform and so leans along.
        b.setTransform(MatrixMultiply(MatrixRotateZ(-0.28f * s), MatrixTranslate(0.85f * s, 0.65f, 3.9f)));
        b.color = grey;
        fin(b, {{0, 0, 0}, {0, 2.5f, 1.9f}, {0, 2.5f, 2.9f}, {0, 0, 2.8f}}, 0.14f);
        b.color = blue;
        b.box({0, 2.45f, 2.4f}, {0.18f, 0.25f, 1.0f});
        b.resetTransform();
    }
    for (float s : SIDES) jetMissile(b, s);
    b.color = grey;
    b.wing(9.6f, 5.2f, 1.3f, 3.7f, 0.22f, {0, -0.15f, -1.8f});
    b.wing(5.6f, 2.1f, 0.8f, 1.6f, 0.12f, {0, 0, 5.0f});
    b.color = blue;
    b.box({0, 1.08f, 1.5f}, {1.2f, 0.05f, 4.0f});
    b.color = rgb(176, 180, 184);
    b.tube({0, 0, -8.1f}, {0, 0, -9.1f}, 0.03f, 6);
    b.color = rgb(210, 60, 60);
    b.tube({0, 0, -8.75f}, {0, 0, -8.95f}, 0.035f, 6);
    b.color = dark;
    for (float s : SIDES) b.box({0.46f * s, 0.05f, -6.6f}, {0.02f, 0.08f, 0.2f});
    b.color = rgb(42, 46, 51);
    for (int i = 0; i < 6; ++i) {
        // Six straight tubes of 30 degrees each form a half arch from right to left over the
        // canopy. Its radii, 0.53 and 0.5, follow the glass ellipsoid's section at z = -3.5, so a
        // change to the canopy must be carried over here.
        float t0 = PI * float(i) / 6, t1 = PI * float(i + 1) / 6;
        b.tube({0.53f * std::cos(t0), 0.82f + 0.5f * std::sin(t0), -3.5f},
               {0.53f * std::cos(t1), 0.82f + 0.5f * std::sin(t1), -3.5f}, 0.035f, 5);
    }
    b.box({0, 1.38f, -4.2f}, {0.05f, 0.04f, 2.2f});
    for (int j = 0; j < 12; ++j) {
        // Twelve nozzle petals at steps of 30 degrees. Each is 0.36 wide, a little less than the
        // 0.41 or so that would close the ring at this radius, so narrow gaps stay between the
        // alternating greys.
        b.setTransform(MatrixRotateZ(float(j) * PI / 6));
        b.color = j % 2 == 0 ? rgb(85, 89, 94) : rgb(58, 61, 66);
        b.prism({{-0.18f, 0.76f, 7.1f}, {0.18f, 0.76f, 7.1f}, {0.18f, 0.76f, 8.0f}, {-0.18f, 0.76f, 8.0f}}, {0, 1, 0},
                0.04f);
    }
    // Without this the parts that follow would be built with the last petal's rotation of 330
    // degrees.
    b.resetTransform();
    b.color = dark;
    b.box({0, -1.08f, 2.5f}, {0.03f, 0.3f, 0.3f});
    b.box({0, 1.2f, 0.2f}, {0.03f, 0.22f, 0.25f});
    b.color = rgb(111, 122, 133);
    b.box({0, 1.1f, -1.0f}, {0.9f, 0.012f, 1.2f});
    b.color = rgb(107, 116, 125);
    for (float s : SIDES) {
        b.box({2.2f * s, -0.36f, 1.6f}, {0.1f, 0.2f, 1.4f});
        b.box({3.3f * s, -0.36f, 2.1f}, {0.1f, 0.2f, 1.2f});
        b.box({1.15f * s, -0.76f, 0.4f}, {0.1f, 0.14f, 1.2f});
    }
    m.body = b.build();

    MeshBuilder glass;
    glass.color = GLASS;
    glass.ellipsoid({0, 0.82f, -4.2f}, {0.57f, 0.55f, 1.7f}, 20);
    m.glass = glass.build();

    MeshBuilder gear;
    addGear(gear, {{-1.4f, 1.2f}, {1.4f, 1.2f}, {0, -5.2f}}, -0.8f, -1.75f);
    m.gear = gear.build();

    MeshBuilder flame;
    flame.color = rgb(255, 154, 58);
    // Flame and core both start at z = 0 of their own mesh and taper backwards, so flamePos is the
    // nozzle end, and a scale along z would change their length without moving the base. The core
    // is half as long and narrower, inside the flame.
    flame.cylZ({0, 0, 2}, 4, 0.62f, 0, 18, false);
    m.flame = flame.build();
    MeshBuilder core;
    core.color = rgb(159, 208, 255);
    core.cylZ({0, 0, 1}, 2, 0.4f, 0, 14, false);
    m.flameCore = core.build();

    m.hasFlame = true;
    m.flamePos = {0, 0, 7.9f};
    m.navLeft = {-4.85f, -0.15f, 3.2f};
    m.navRight = {4.85f, -0.15f, 3.2f};
    m.navTail = {0, 1.2f, 6.9f};
    // As on the fighter, the points lie 0.01 below the pylon boxes: -0.76 - 0.07 = -0.83 for the
    // inner pair, -0.36 - 0.1 = -0.46 for the others.
    const Vector3 hardpoints[] = {{-1.15f, -0.84f, 0.4f}, {1.15f, -0.84f, 0.4f}, {-2.2f, -0.47f, 1.6f},
                                  {2.2f, -0.47f, 1.6f},   {-3.3f, -0.47f, 2.1f}, {3.3f, -0.47f, 2.1f}};
    static_assert(std::size(hardpoints) == AC_BOMBS[2]);
    setHardpoints(m, hardpoints, AC_BOMBS[2]);
}

// Drone rotor k: -1/+1 across (front left, front right, rear right, rear left) and along.
float rotorSx(int k) { return k == 0 || k == 3 ? -1.0f : 1.0f; }
// Rotors 0 and 1 are the front pair, so the test k < 2 also picks the orange parts that mark the
// front in droneArm and droneArmTrim.
float rotorSz(int k) { return k < 2 ? -1.0f : 1.0f; }

const Color DRONE_FRAME = rgb(35, 38, 42), DRONE_SHELL = rgb(233, 236, 239), DRONE_BLACK = rgb(21, 23, 26),
            DRONE_METAL = rgb(167, 173, 180), DRONE_ORANGE = rgb(224, 69, 43), DRONE_LENS = rgb(13, 26, 44);

// Builds one arm with its motor. The 0.47 offset recurs in buildDrone for rotorPos, the lamps
// under the motors and the front navigation lights, and has to change in all of them together.
void droneArm(MeshBuilder &b, int k) {
    const float sx = rotorSx(k), sz = rotorSz(k), mx = 0.47f * sx, mz = 0.47f * sz;
    b.color = DRONE_FRAME;
    b.tube({0.12f * sx, 0, 0.18f * sz}, {mx, 0.04f, mz}, 0.022f, 8);
    b.color = DRONE_SHELL;
    b.box({0.2f * sx, 0.005f, 0.26f * sz}, {0.07f, 0.05f, 0.07f});
    b.color = DRONE_FRAME;
    b.cylY({mx, 0.01f, mz}, 0.03f, 0.05f, 0.05f, 12, true);
    b.color = DRONE_METAL;
    b.cylY({mx, 0.04f, mz}, 0.055f, 0.042f, 0.04f, 14, true);
    b.color = k < 2 ? DRONE_ORANGE : DRONE_BLACK;
    b.cylY({mx, 0.095f, mz}, 0.012f, 0.03f, 0.022f, 12, true);
    b.color = DRONE_BLACK;
    // The shaft tip ends at 0.107 + 0.0075 = 0.1145, inside the rotor hub, which reaches down to
    // 0.108 once the rotor is placed at y = 0.12.
    b.cylY({mx, 0.107f, mz}, 0.015f, 0.01f, 0.006f, 6, true);
}

void droneArmTrim(MeshBuilder &b, int k) {
    const float sx = rotorSx(k), sz = rotorSz(k);
    b.color = DRONE_METAL;
    b.cylY({0.2f * sx, 0.03f, 0.26f * sz}, 0.012f, 0.022f, 0.022f, 10, true);
    // atan2(sx, sz) turns the local z axis onto the arm's diagonal, for example 135 degrees for
    // the front right arm (1, -1), so the marker box lies in line with its arm.
    b.setTransform(MatrixMultiply(MatrixRotateY(std::atan2(sx, sz)), MatrixTranslate(0.38f * sx, 0.024f, 0.38f * sz)));
    b.color = k < 2 ? DRONE_ORANGE : rgb(138, 144, 151);
    b.box({0, 0, 0}, {0.05f, 0.012f, 0.04f});
    b.resetTransform();
}

void buildDrone(PlaneModel &m) {
    // Both builders are open at once: lenses and windows go to the glass mesh while the solid
    // parts around them go to the body.
    MeshBuilder b, glass;
    b.color = DRONE_FRAME;
    b.box({0, -0.02f, 0}, {0.34f, 0.08f, 0.56f});
    b.color = DRONE_SHELL;
    b.ellipsoid({0, 0.04f, -0.02f}, {0.19f, 0.09f, 0.3f}, 16);
    b.color = rgb(107, 113, 120);
    b.box({0, 0.12f, 0.06f}, {0.15f, 0.07f, 0.26f});
    b.color = DRONE_ORANGE;
    b.box({0, 0.157f, 0.06f}, {0.152f, 0.006f, 0.04f});
    b.color = DRONE_BLACK;
    b.box({0, 0.12f, 0.2f}, {0.08f, 0.04f, 0.015f});

    glass.color = rgb(27, 42, 58);
    for (float s : SIDES) glass.box({0.05f * s, 0, -0.305f}, {0.035f, 0.025f, 0.01f});
    for (float s : SIDES) glass.box({0.05f * s, 0, 0.285f}, {0.035f, 0.025f, 0.01f});

    for (int k = 0; k < 4; ++k) droneArm(b, k);
    b.color = DRONE_BLACK;
    for (int l = 0; l < 3; ++l) b.box({0, 0.112f, -0.2f + 0.035f * float(l)}, {0.11f, 0.008f, 0.012f});
    for (int k = 0; k < 4; ++k) droneArmTrim(b, k);

    glass.color = DRONE_LENS;
    for (int k = 0; k < 4; ++k) {
        glass.cylY({0.47f * rotorSx(k), -0.006f, 0.47f * rotorSz(k)}, 0.005f, 0.012f, 0.012f, 8, true);
        for (float s : SIDES) glass.cylY({0.05f * s, -0.068f, -0.04f}, 0.006f, 0.016f, 0.016f, 10, true);
    }

    b.color = rgb(244, 244, 244);
    b.box({0, -0.045f, -0.285f}, {0.08f, 0.012f, 0.012f});
    b.color = DRONE_FRAME;
    b.box({0, -0.085f, -0.2f}, {0.05f, 0.05f, 0.05f});
    b.color = DRONE_BLACK;
    b.box({0, -0.13f, -0.21f}, {0.11f, 0.03f, 0.03f});
    for (float s : SIDES) b.box({0.055f * s, -0.16f, -0.21f}, {0.012f, 0.07f, 0.03f});
    b.color = rgb(43, 46, 51);
    b.box({0, -0.17f, -0.215f}, {0.09f, 0.075f, 0.09f});
    b.color = DRONE_METAL;
    b.cylZ({0, -0.17f, -0.27f}, 0.025f, 0.03f, 0.032f, 14, true);
    glass.color = DRONE_LENS;
    // The lens ends at z = -0.287, just ahead of its metal ring at -0.2825, so the ring does not
    // cover it.
    glass.cylZ({0, -0.17f, -0.284f}, 0.006f, 0.024f, 0.024f, 14, true);

    b.color = DRONE_FRAME;
    b.tube({0, 0.1f, 0.2f}, {0, 0.26f, 0.22f}, 0.008f, 6);
    b.color = DRONE_SHELL;
    b.cylY({0, 0.26f, 0.22f}, 0.025f, 0.06f, 0.05f, 16, true);
    b.color = DRONE_BLACK;
    b.box({0, -0.07f, 0.1f}, {0.16f, 0.02f, 0.05f});
    b.color = DRONE_ORANGE;
    for (float s : SIDES) b.box({0.055f * s, -0.083f, 0.1f}, {0.022f, 0.012f, 0.03f});
    m.body = b.build();
    m.glass = glass.build();

    MeshBuilder gear;
    // The drone stands on skids, so addGear is not used. The skid tubes bottom out at -0.34 -
    // 0.016 = -0.356, well below the camera's underside at about -0.21.
    for (float s : SIDES) {
        gear.color = DRONE_FRAME;
        gear.tube({0.12f * s, -0.04f, -0.12f}, {0.2f * s, -0.33f, -0.14f}, 0.013f, 6);
        gear.tube({0.12f * s, -0.04f, 0.14f}, {0.2f * s, -0.33f, 0.16f}, 0.013f, 6);
        gear.color = DRONE_BLACK;
        gear.tube({0.2f * s, -0.34f, -0.26f}, {0.2f * s, -0.34f, 0.28f}, 0.016f, 8);
        gear.color = DRONE_ORANGE;
        gear.ellipsoid({0.2f * s, -0.34f, -0.26f}, {0.018f, 0.018f, 0.018f}, 6);
        gear.ellipsoid({0.2f * s, -0.34f, 0.28f}, {0.018f, 0.018f, 0.018f}, 6);
        gear.color = rgb(58, 61, 66);
        gear.tube({0.18f * s, -0.25f, 0.15f}, {0.24f * s, -0.15f, 0.3f}, 0.006f, 5);
    }
    m.gear = gear.build();

    MeshBuilder rotor;
    rotor.color = rgb(28, 30, 33);
    const std::vector<Vector3> blade = {
        {0.02f, 0, -0.02f}, {0.26f, 0, -0.024f}, {0.29f, 0, 0}, {0.26f, 0, 0.016f}, {0.02f, 0, 0.022f}};
    // One outline serves both blades: the half turn about y sends this one to -x, while the second
    // stays on +x.
    rotor.setTransform(MatrixMultiply(MatrixRotateX(-0.18f), MatrixRotateY(PI)));
    rotor.prism(blade, {0, 1, 0}, 0.006f);
    rotor.setTransform(MatrixRotateX(0.18f));
    rotor.prism(blade, {0, 1, 0}, 0.006f);
    rotor.resetTransform();
    rotor.color = DRONE_ORANGE;
    for (float s : SIDES) rotor.box({0.27f * s, 0.004f, 0}, {0.03f, 0.004f, 0.02f});
    rotor.color = DRONE_METAL;
    rotor.cylY({0, -0.004f, 0}, 0.016f, 0.022f, 0.016f, 10, true);
    m.prop = rotor.build();

    m.rotorCount = 4;
    // One rotor mesh, centred on its own hub, serves all four places. With a radius of 0.3 and
    // centres 0.94 apart, neighbouring rotor discs stay 0.34 clear of each other.
    for (int k = 0; k < 4; ++k) m.rotorPos[k] = {0.47f * rotorSx(k), 0.12f, 0.47f * rotorSz(k)};
    m.propRadius = 0.3f;
    m.navLeft = {-0.47f, -0.02f, -0.47f};
    m.navRight = {0.47f, -0.02f, -0.47f};
    m.navTail = {0, 0.29f, 0.22f};
    m.navScale = 0.18f;
    const Vector3 hardpoints[] = {{-0.055f, -0.07f, 0.1f}, {0.055f, -0.07f, 0.1f}};
    static_assert(std::size(hardpoints) == AC_BOMBS[3]);
    setHardpoints(m, hardpoints, AC_BOMBS[3]);
    // The bomb mesh is shared by all aircraft and is 1.7 long, larger than this whole airframe's
    // body; at 0.2 it comes to 0.34.
    m.bombScale = 0.2f;
}

// Builds the bomb along z about its own origin, nose towards -z like the aircraft, so that it
// needs no turn to line up with a rack.
Mesh buildBomb() {
    MeshBuilder b;
    b.color = rgb(85, 96, 63);
    b.cylZ({0, 0, 0.05f}, 1, 0.2f, 0.17f, 14, false);
    // Centred on the front end of the cylinder at z = -0.45 with the same radius of 0.2, so its
    // front half forms the rounded nose, down to z = -0.77, and the rear half is hidden inside.
    b.ellipsoid({0, 0, -0.45f}, {0.2f, 0.2f, 0.32f}, 14);
    b.color = rgb(74, 82, 54);
    b.cylZ({0, 0, 0.7f}, 0.35f, 0.17f, 0.06f, 12, true);
    b.color = rgb(242, 193, 78);
    b.cylZ({0, 0, -0.2f}, 0.08f, 0.205f, 0.205f, 14, false);
    b.color = rgb(60, 68, 48);
    for (int k = 0; k < 4; ++k) {
        // The quarter-turn steps start at 45 degrees, which puts the fins in an X and leaves the
        // top free for the lug.
        b.setTransform(MatrixRotateZ(PI / 4 + PI / 2 * float(k)));
        b.box({0, 0.2f, 0.78f}, {0.02f, 0.26f, 0.3f});
    }
    b.resetTransform();
    b.color = rgb(42, 42, 42);
    b.box({0, 0.21f, 0}, {0.05f, 0.04f, 0.3f});
    return b.build();
}

}  // namespace

void buildModels() {
    for (PlaneModel &m : models) m = PlaneModel{};
    buildTrainer(models[0]);
    buildPropFighter(models[1]);
    buildJet(models[2]);
    buildDrone(models[3]);
    bombMesh = buildBomb();
}
