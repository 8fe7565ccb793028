// The shader programs, their uniform locations, the materials built on them and the facade
// texture. Per-frame uniform values are set by the frame renderer; every lit draw goes through here.
#pragma once

#include "raylib.h"

extern Shader litShader, skyShader, waterShader, brightShader, blurShader, compositeShader;
extern Shader depthShader;  // the shadow map's depth-only program

// Lit-shader uniforms, in the order of LIT_UNIFORMS; L[8..10] are specular, emissive, detail.
extern const char *const LIT_UNIFORMS[14];
extern int L[14];
extern int locShadowOn, locLightVP, locShadowTexel, locShadowRange, locNightWin;
extern const char *const SKY_UNIFORMS[9];
extern int skyLoc[9];
extern const char *const WATER_UNIFORMS[15];
extern int waterLoc[15];
extern int locThreshold;  // bright pass
extern int locDir;        // blur
extern int locRcp, locBloom, locFxaa, locGrade, locSpeedBlur, locTint, locSat, locContrast, locBloomTex;

extern Material litMat;     // lit shader, default white albedo
extern Material cityMat;    // lit shader, facade albedo
extern Material runwayMat;  // lit shader, runway albedo
extern Material depthMat;   // depth-only shader: shadow casters
extern Material skyMat;
extern Material waterMat;         // albedo slot carries the river depth map
extern Texture2D defaultTex;      // the default 1 x 1 white texture
extern Texture2D facadeTex;       // 128 x 128 storeys of windows
extern Texture2D shadowDepthTex;  // depth texture of the sun shadow map, set by the frame renderer
extern Mesh skyMesh;              // unit sphere, scaled to the sky radius when drawn
extern Mesh runwayMesh;           // 45 x 1400 m plane along z

// Compiles one program; a null vertex source selects the default vertex stage.
Shader loadShader(const char *vs, const char *fs);
// Compiles every program and makes the materials; needs depthTex and runwayTex.
void loadShaders();
// The facade picture on the processor; the caller unloads it.
Image facadeImage();
void setLit(float specular, float emissive, float detail);
void drawLit(const Mesh &m, Matrix transform, Color tint, float specular, float emissive);
// Binds the shadow map to the occlusion slot of the lit materials, or unbinds it.
void bindShadowTex(bool on);
