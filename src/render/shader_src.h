// GLSL 330 sources of the game's programs: lit geometry, depth only, sky dome, river water, and the
// bright-pass, blur and composite post stages. Compiling them and setting uniforms is shaders.h's.
// The lit, sky, water and composite stages leave out the parts between #ifdef NAME ... #endif unless the
// program is built with that name defined (shaders.h's variants).
#pragma once

extern const char *const LIT_VS;  // world position, normal, colour and uv for the lit stage
// Sun, shadow (SHADOWS), ambient, specular, spot and windows (NIGHT), ground detail (DETAIL), fog;
// SIMPLE: flat fields and city ground, no rim light, plain fog.
extern const char *const LIT_FS;
extern const char *const SKY_VS;     // world position only; also the water's vertex stage
extern const char *const SKY_FS;     // gradient, sun disc and halo, horizon haze, stars (STARS)
extern const char *const WATER_FS;   // waves and foam (WAVES), depth colour, reflection, glint, fog
extern const char *const DEPTH_VS;   // position only: the shadow map's depth pass
extern const char *const DEPTH_FS;   // writes nothing but depth
extern const char *const BRIGHT_FS;  // keeps what is brighter than the threshold
extern const char *const BLUR_FS;    // one direction of a separable 9-tap Gaussian
// FXAA, ABERRATION, SPEED_BLUR, BLOOM, GRADE, and a dither: FINE_DITHER's, else a cheaper pattern.
extern const char *const COMPOSITE_FS;
