// Drawing one aircraft: parts, moving parts, flame and lights.
#include "render/aircraft_draw.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "data/custom_models.h"
#include "flight/camera.h"
#include "raymath.h"
#include "render/models.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "world/textures.h"
#include "world/world.h"

namespace {

// The part transform `local` placed in the body frame `body`.
Matrix inBody(Matrix local, Matrix body) { return MatrixMultiply(local, body); }

Matrix at(Vector3 p) { return MatrixTranslate(p.x, p.y, p.z); }

unsigned char alpha(float a) { return (unsigned char)std::clamp(a, 0.0f, 255.0f); }

// The translucent disc of spinning blades writes no depth: the ghost blades drawn after it lie
// inside its thickness and would be hidden by it.
void drawBlurDisc(Matrix m, Color c) {
    rlDisableDepthMask();
    drawLit(discMesh, m, c, 0, 0);
    rlEnableDepthMask();
}

void drawBombs(const PlaneModel &pm, Matrix body, int bombsLeft) {
    const int shown = std::min(pm.bombCount, bombsLeft);
    const float s = pm.bombScale;
    for (int i = 0; i < shown; ++i) {
        Vector3 p = pm.bombPos[i];
        Matrix local = MatrixMultiply(MatrixScale(s, s, s), MatrixTranslate(p.x, p.y - 0.26f * s, p.z));
        drawLit(bombMesh, inBody(local, body), WHITE, 0.3f, 0);
    }
}

void drawPropeller(const PlaneModel &pm, Matrix body, float throttle, float angle) {
    drawLit(pm.prop, inBody(MatrixMultiply(MatrixRotateZ(angle), at(pm.propPos)), body), WHITE, 0.2f, 0);
    if (throttle <= 0.25f) return;
    Matrix disc = MatrixMultiply(MatrixScale(pm.propRadius, pm.propRadius, 1),
                                 MatrixTranslate(pm.propPos.x, pm.propPos.y, pm.propPos.z - 0.03f));
    drawBlurDisc(inBody(disc, body), Color{30, 30, 30, alpha(60 * throttle)});
}

// Rotors 0 and 2 turn one way, 1 and 3 the other; the index gives each its own phase. Above 30 %
// throttle the scene shows only the blur disc and slowly turning ghost blades; shadows stay solid.
void drawRotors(const PlaneModel &pm, Matrix body, float throttle, float angle, float lightScale) {
    for (int i = 0; i < pm.rotorCount; ++i) {
        const float dir = i % 2 == 0 ? 1.0f : -1.0f;
        const float a = dir * angle * 1.7f + float(i);
        const Matrix hub = at(pm.rotorPos[i]);
        if (!(throttle > 0.3f && lightScale != 0))
            drawLit(pm.prop, inBody(MatrixMultiply(MatrixRotateY(a), hub), body), WHITE, 0.3f, 0);
        if (throttle <= 0.15f) continue;
        if (lightScale > 0) {
            Matrix disc = MatrixMultiply(
                MatrixMultiply(MatrixScale(pm.propRadius, pm.propRadius, 1), MatrixRotateX(PI / 2)), hub);
            drawBlurDisc(inBody(disc, body), Color{25, 27, 30, alpha(70 * throttle + 40)});
        }
        if (lightScale > 0 && throttle > 0.3f)
            drawLit(pm.prop, inBody(MatrixMultiply(MatrixRotateY(0.07f * a), hub), body), Color{255, 255, 255, 70},
                    0.3f, 0);
    }
}

// Additive cones behind the nozzle, a new random length every frame so the flame flickers.
void drawFlame(const PlaneModel &pm, Matrix body, float throttle, bool afterburner) {
    const float r = 0.9f + 0.2f * float(GetRandomValue(0, 1000000)) / 1000000.0f;
    const Matrix nozzle = at(pm.flamePos);
    BeginBlendMode(BLEND_ADDITIVE);
    rlDisableDepthMask();
    if (afterburner)
        drawLit(pm.flame, inBody(MatrixMultiply(MatrixScale(1, 1, 1.9f * r), nozzle), body), Color{255, 140, 60, 220},
                0, 1);
    else if (throttle > 0.6f)
        drawLit(pm.flame, inBody(MatrixMultiply(MatrixScale(0.8f, 0.8f, (0.5f * throttle + 0.35f) * r), nozzle), body),
                Color{110, 160, 255, 90}, 0, 1);
    const float k = afterburner ? 0.8f : 0.0f;
    drawLit(pm.flameCore, inBody(MatrixMultiply(MatrixScale(1, 1, (k + 0.8f * throttle + 0.4f) * r), nozzle), body),
            Color{160, 210, 255, 200}, 0, 1);
    rlDrawRenderBatchActive();
    rlEnableDepthMask();
    EndBlendMode();
}

void drawBuiltIn(int type, Matrix body, float throttle, bool gearDown, bool afterburner, bool firing, float angle,
                 bool cockpit, float time, float lightScale, int bombsLeft) {
    const PlaneModel &pm = models[type];
    drawLit(pm.body, body, WHITE, 0.5f, 0);
    if (!cockpit) drawLit(pm.glass, body, WHITE, 1.6f, 0);
    if (gearDown) drawLit(pm.gear, body, WHITE, 0.2f, 0);
    drawBombs(pm, body, bombsLeft);
    if (pm.hasProp) drawPropeller(pm, body, throttle, angle);
    drawRotors(pm, body, throttle, angle, lightScale);
    if (pm.hasFlame && throttle > 0.05f) drawFlame(pm, body, throttle, afterburner);
    drawNavLights(body, pm.navLeft, pm.navRight, pm.navTail, AC[type], firing, time, lightScale * pm.navScale);
}

// A glow sprite square to the view: the camera's own up, not the world's, so lights seen from
// straight above or below stay round instead of turning edge-on.
void glow(Vector3 p, float size, Color c) {
    const Matrix view = MatrixLookAt(cam.position, cam.target, cam.up);
    const Rectangle whole = {0, 0, float(glowTex.width), float(glowTex.height)};
    DrawBillboardPro(cam, glowTex, whole, p, Vector3{view.m1, view.m5, view.m9}, Vector2{size, size},
                     Vector2{size / 2, size / 2}, 0, c);
}

// A user plane shows no gear, propeller, flame or bombs; its lights sit on the model's bounds.
void drawUserPlane(const CustomModel &cm, const AircraftDef &def, Matrix body, bool firing, bool cockpit, float time,
                   float lightScale) {
    if (!cockpit) drawCustomParts(cm, body, 0.4f);
    drawNavLights(body, Vector3{cm.bmin.x, def.tipY, def.tipZ}, Vector3{cm.bmax.x, def.tipY, def.tipZ},
                  Vector3{0, cm.bmax.y, cm.bmax.z}, def, firing, time, lightScale);
}

}  // namespace

void drawPlane(int type, Vector3 pos, Vector4 rot, float throttle, bool gearDown, bool afterburner, bool firing,
               float propAngle, bool cockpit, float time, float lightScale, int bombsLeft) {
    const Matrix body = TRS(pos, rot, Vector3{1, 1, 1});
    if (type >= 0 && type < 4)
        drawBuiltIn(type, body, throttle, gearDown, afterburner, firing, propAngle, cockpit, time, lightScale,
                    bombsLeft);
    else if (type >= 4 && size_t(type - 4) < customPlanes.size())
        drawUserPlane(customPlanes[size_t(type - 4)], DEFS[std::min<size_t>(size_t(type), DEFS.size() - 1)], body,
                      firing, cockpit, time, lightScale);
}

void drawCustomParts(const CustomModel &model, Matrix m, float specular) {
    rlDisableBackfaceCulling();
    for (const ModelPart &part : model.parts) {
        litMat.maps[MATERIAL_MAP_ALBEDO].texture = part.tex;
        setLit(specular, 0, 0);
        DrawMesh(part.mesh, litMat, m);
    }
    litMat.maps[MATERIAL_MAP_ALBEDO].texture = defaultTex;
    rlEnableBackfaceCulling();
}

void drawNavLights(Matrix m, Vector3 left, Vector3 right, Vector3 tail, const AircraftDef &def, bool firing, float time,
                   float scale) {
    BeginBlendMode(BLEND_ADDITIVE);
    rlDisableDepthMask();
    glow(Vector3Transform(left, m), 1.1f * scale, Color{255, 40, 40, 255});
    glow(Vector3Transform(right, m), 1.1f * scale, Color{40, 255, 70, 255});
    if (time - 1.2f * std::floor(time / 1.2f) < 0.08f) glow(Vector3Transform(tail, m), 1.6f * scale, WHITE);
    if (firing) {
        for (int g = 0; g < def.guns && g < 2; ++g) {
            Vector3 muzzle = def.gunPos[g];
            muzzle.z -= 0.8f;
            glow(Vector3Transform(muzzle, m), 2.4f, Color{255, 200, 90, 255});
        }
    }
    rlDrawRenderBatchActive();
    rlEnableDepthMask();
    EndBlendMode();
}
