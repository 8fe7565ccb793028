// Flat studio light for drawing tests of lit meshes: ambient white from every side, no sun, no
// fog, no landing light, no shadow map and no night windows, so a mesh shows its own colours;
// and the hidden window with what drawing aircraft needs.
#pragma once

#include "raylib.h"

#include "render/models.h"
#include "render/shaders.h"
#include "support/gl_window.h"
#include "world/textures.h"
#include "world/world.h"

namespace testsupport {

// A hidden 64 x 64 window with the textures, shaders, shared meshes and aircraft models built.
inline void openAircraftStudio(const char *title) {
    chooseVideoDriver();
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(64, 64, title);
    buildTextures();
    loadShaders();
    buildSharedMeshes();
    buildModels();
}

inline void setLitVec3(int loc, Vector3 v) { SetShaderValue(litShader, loc, &v, SHADER_UNIFORM_VEC3); }
inline void setLitFloat(int loc, float f) { SetShaderValue(litShader, loc, &f, SHADER_UNIFORM_FLOAT); }

inline void flatStudioLight(Vector3 viewPos) {
    setLitVec3(L[0], {0, 1, 0});  // sunDir
    setLitVec3(L[1], {0, 0, 0});  // sunColor
    setLitVec3(L[2], {1, 1, 1});  // skyAmb
    setLitVec3(L[3], {1, 1, 1});  // groundAmb
    setLitVec3(L[4], {0, 0, 0});  // fogColor
    setLitFloat(L[5], 100000);    // fogNear
    setLitFloat(L[6], 200000);    // fogFar
    setLitVec3(L[7], viewPos);
    setLitFloat(L[13], 0);  // spotI
    setLitFloat(locShadowOn, 0);
    setLitFloat(locNightWin, 0);
    bindShadowTex(false);
}

}  // namespace testsupport
