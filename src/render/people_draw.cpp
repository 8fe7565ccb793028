// Drawing of the pedestrians.
#include "render/people_draw.h"

#include <cmath>

#include "raymath.h"
#include "render/shaders.h"
#include "world/people.h"

// Draws the pedestrians that pass a view cone test, with matrices built from each person's state.
// MatrixMultiply applies its left factor first, so every chain reads in the order of its steps. A
// near or lying figure takes three draws, each leg placed in the figure frame and then moved with
// the figure; a distant walker takes one.
static constexpr float LEG_SWING = 0.45f;    // rad at the top of a stride
static constexpr float BOB = 0.04f;          // m the body rises at mid-stride
static constexpr float LYING_LIFT = 0.14f;   // m, the lying body rests on its chest
static constexpr float LYING_SPREAD = 0.3f;  // rad

bool personInView(const Person &p, Vector3 camPos, Vector3 viewDir, float range, float halfAngle) {
    const Vector3 d = Vector3Subtract(p.pos, camPos);
    const float d2 = Vector3LengthSqr(d);
    if (d2 > range * range) return false;
    // Scaling the cosine by the distance avoids a division, so a person exactly at the camera
    // passes. With a half angle of 60 degrees at 100 m, the dot product must reach 50 - 3 = 47.
    return Vector3DotProduct(d, viewDir) >= std::sqrt(d2) * std::cos(halfAngle) - PEOPLE_BEHIND;
}

bool personLying(const Person &p) { return p.downTime > 0 || p.thrown; }

Matrix personMatrix(const Person &p) {
    Matrix m = MatrixScale(p.scale, p.scale, p.scale);
    float bob = 0;
    // The lift precedes the scale and so grows with the figure, while the bob is added later in
    // unscaled metres.
    if (personLying(p))
        m = MatrixMultiply(MatrixMultiply(MatrixRotateX(-PI / 2), MatrixTranslate(0, LYING_LIFT, 0)), m);
    else bob = BOB * std::fabs(std::sin(p.phase));
    m = MatrixMultiply(m, MatrixRotateY(p.heading));
    return MatrixMultiply(m, MatrixTranslate(p.pos.x, p.pos.y + bob, p.pos.z));
}

Matrix legMatrix(const Person &p, float side) {
    const float swing = personLying(p) ? LYING_SPREAD : LEG_SWING * std::sin(p.phase);
    // The side flips both angle and hip offset, so the legs swing oppositely; turning before
    // shifting makes the hip the pivot.
    return MatrixMultiply(MatrixRotateX(side * swing), MatrixTranslate(side * PERSON_HIP_SIDE, PERSON_HIP_HEIGHT, 0));
}

bool personStriding(const Person &p, Vector3 camPos) {
    return personLying(p) || Vector3DistanceSqr(p.pos, camPos) <= PEOPLE_STRIDE_RANGE * PEOPLE_STRIDE_RANGE;
}

void drawPeople(Vector3 camPos, Vector3 viewDir, float range, float halfAngle) {
    setLit(PERSON_SPECULAR, 0, 0);
    for (const Person &p : people) {
        if (!personInView(p, camPos, viewDir, range, halfAngle)) continue;
        const Matrix figure = personMatrix(p);
        if (!personStriding(p, camPos)) {
            DrawMesh(personFigure[p.look][p.kind], litMat, figure);
            continue;
        }
        DrawMesh(personBody[p.look], litMat, figure);
        for (float side : {-1.0f, 1.0f})
            DrawMesh(personLegs[p.kind], litMat, MatrixMultiply(legMatrix(p, side), figure));
    }
}
