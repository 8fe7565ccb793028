// The shader programs, their uniform locations, the materials built on them and the facade
// texture. Per-frame uniform values are set by the frame renderer; every lit draw goes through here.
#pragma once

#include <string>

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

// Program variants: the same sources and uniform names with parts compiled out (shader_src.h's
// #ifdef names). A software rasteriser runs both sides of every branch, so code a uniform switches
// off still costs a frame its time unless it is left out. The bits of each set, by their #define:
enum LitFeature {
    LIT_SHADOWS = 1,
    LIT_NIGHT = 2,
    LIT_SIMPLE = 4,
    LIT_DETAIL = 8,  // the ground's: every other lit draw has detail 0
    LIT_ALL = LIT_SHADOWS | LIT_NIGHT | LIT_DETAIL,
    // The aircraft pictures' (full lighting; shadowOn 0 samples no map): a frame's by day with shadows.
    PICTURE_LIT = LIT_SHADOWS
};
enum CompositeFeature {
    COMP_FXAA = 1,
    COMP_ABERRATION = 2,
    COMP_SPEED_BLUR = 4,
    COMP_BLOOM = 8,
    COMP_GRADE = 16,
    COMP_FINE_DITHER = 32,
    COMP_ALL = 63
};
enum SkyFeature { SKY_STARS = 1, SKY_ALL = 1 };
enum WaterFeature { WATER_WAVES = 1, WATER_ALL = 1 };

// Compiles one program; a null vertex source selects the default vertex stage.
Shader loadShader(const char *vs, const char *fs);
// The same with defines (#define lines) put after the fragment stage's #version line.
Shader loadShaderWith(const char *vs, const char *fs, const char *defines);
// The #define lines of a lit, composite, sky or water feature set, one per bit.
std::string litDefines(int features);
std::string compositeDefines(int features);
std::string skyDefines(int features);
std::string waterDefines(int features);
// What a frame needs. Lit: the shadow map's sampling when there is a map, the spot and windows at
// night, the simple form at quality 0 (the ground adds LIT_DETAIL). Composite: FXAA and aberration
// above quality 0 with post, the grade with post, the speed blur while it shows, the bloom when
// added, the fine dither above 0. Sky: the stars while they show. Water: the waves when they move.
int litFeatures(int quality, bool shadowMap, bool lights);
int compositeFeatures(int quality, bool post, bool bloom, float speedBlur);
int skyFeatures(float stars);
int waterFeatures(float waves);
// Make the variant current (compiled, and its uniforms looked up, on first use): litShader with
// L[] and the loc* of the lit shader and the lit materials; compositeShader with its loc*; skyShader with skyLoc[] and skyMat;
// waterShader with waterLoc[] and waterMat.
void useLitProgram(int features);
void useCompositeProgram(int features);
void useSkyProgram(int features);
void useWaterProgram(int features);
// Compiles the programs without variants and PICTURE_LIT, and makes the materials; needs depthTex
// and runwayTex. The other variants are compiled on first use.
void loadShaders();
// The facade picture on the processor; the caller unloads it.
Image facadeImage();
void setLit(float specular, float emissive, float detail);
void drawLit(const Mesh &m, Matrix transform, Color tint, float specular, float emissive);
// Binds the shadow map to the occlusion slot of the lit materials, or unbinds it.
void bindShadowTex(bool on);
