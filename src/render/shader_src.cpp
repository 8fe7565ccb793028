/*
 * Holds the GLSL text of the render programs as string constants, which shaders.cpp compiles and
 * looks uniforms up in by name. Lit, sky and water fragments colour the 3-D scene, the depth pair
 * fills the shadow map, and the bright, blur and composite stages work on finished pictures. A
 * vertex stage hands data to its fragment stage through in and out variables of the same name, so
 * both sides must be renamed together. Each text begins with #version directly after the
 * parenthesis: GLSL wants that directive first, and loadShaderWith puts the #define lines after
 * the first newline.
 */
#include "render/shader_src.h"

// The attribute names are raylib's defaults, which its loader binds to the mesh buffers. The
// normal is transformed with w = 0, so a translation in matNormal cannot shift it. Position goes
// out in world space because shadow lookup, spot light, fog and ground patterns are all computed
// there, while gl_Position uses mvp alone.
const char *const LIT_VS = R"(#version 330
in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec3 vertexNormal;
in vec4 vertexColor;
uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matNormal;
out vec3 fragPosition;
out vec3 fragNormal;
out vec4 fragColor;
out vec2 fragTexCoord;
void main() {
    fragPosition = vec3(matModel * vec4(vertexPosition, 1.0));
    fragNormal = normalize(vec3(matNormal * vec4(vertexNormal, 0.0)));
    fragColor = vertexColor;
    fragTexCoord = vertexTexCoord;
    gl_Position = mvp * vec4(vertexPosition, 1.0);
}
)";

// Order matters: surface colour, sun and ambient, highlight, spot, emissive, lit windows, then fog
// over it all. Emissive 1 therefore replaces the lighting with the plain colour but is still
// fogged. With detail above 0 the texture coordinates double as weights for fields (x) and city
// ground (y). sunShadow averages nine depth comparisons, so three lit samples give 3/9, and fades
// to fully lit within 6% of the map's edge, which hides the border. Fog uses a smooth curve: with
// fogNear 100 and fogFar 300, a distance of 200 gives f = 0.5 and weight 0.5. sunDir must have
// unit length.
const char *const LIT_FS = R"(#version 330
in vec3 fragPosition;
in vec3 fragNormal;
in vec4 fragColor;
in vec2 fragTexCoord;
uniform sampler2D texture0;
uniform sampler2D shadowMap;
uniform vec4 colDiffuse;
uniform vec3 sunDir;
uniform vec3 sunColor;
uniform vec3 skyAmb;
uniform vec3 groundAmb;
uniform vec3 fogColor;
uniform float fogNear;
uniform float fogFar;
uniform vec3 viewPos;
uniform float specular;
uniform float emissive;
uniform float detail;
uniform vec3 spotPos;
uniform vec3 spotDir;
uniform float spotI;
uniform float shadowOn;
uniform mat4 lightVP;
uniform float shadowTexel;
uniform float shadowRange;
uniform float nightWin;
out vec4 finalColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float vn(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash(i), b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

#ifdef SHADOWS
float sunShadow(vec3 n) {
    if (shadowOn < 0.5) return 1.0;
    vec4 lp = lightVP * vec4(fragPosition, 1.0);
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // 0.35 m facing the sun up to 2.35 m at grazing light, in the map's depth units. The map is
    // read at level 0: this runs in non-uniform control flow, where derivatives are undefined.
    float bias = (0.35 + 2.0 * (1.0 - clamp(dot(n, sunDir), 0.0, 1.0))) / shadowRange;
    float count = 0.0;
    for (int x = -1; x <= 1; x++)
        for (int y = -1; y <= 1; y++)
            if (p.z - bias <= textureLod(shadowMap, p.xy + vec2(x, y) * shadowTexel, 0.0).r) count += 1.0;
    vec2 e = min(p.xy, 1.0 - p.xy);
    return mix(1.0, count / 9.0, smoothstep(0.0, 0.06, min(e.x, e.y)));
}
#endif

vec3 fieldColor(vec2 xz) {
    const vec2 cellSize = vec2(140.0, 90.0);
    vec2 cell = floor(xz / cellSize);
    float r = hash(cell + 3.7);
    vec3 c = r < 0.3 ? vec3(0.33, 0.50, 0.20)
           : r < 0.5 ? vec3(0.45, 0.58, 0.25)
           : r < 0.68 ? vec3(0.72, 0.63, 0.36)
           : r < 0.85 ? vec3(0.50, 0.40, 0.30)
           : vec3(0.24, 0.40, 0.17);
    c *= 0.93 + 0.07 * sin(2.2 * (r > 0.5 ? xz.x : xz.y));
    vec2 local = xz - cell * cellSize;
    vec2 toBorder = min(local, cellSize - local);
    return c * mix(0.72, 1.0, smoothstep(1.0, 4.0, min(toBorder.x, toBorder.y)));
}

#ifdef DETAIL
#ifdef SIMPLE
// Fields and the city's ground in flat colours, without the noise.
vec3 terrainDetail(vec3 base, vec3 n) {
    float fw = fragTexCoord.x;
    float cw = fragTexCoord.y;
    base = mix(base, fieldColor(fragPosition.xz), fw);
    return mix(base, vec3(0.54, 0.52, 0.44), cw);
}
#else
vec3 terrainDetail(vec3 base, vec3 n) {
    vec2 xz = fragPosition.xz;
    float fw = fragTexCoord.x;
    float cw = fragTexCoord.y;
    if (fw > 0.01) base = mix(base, fieldColor(xz), fw);
    if (cw > 0.01) {
        float u = vn(0.05 * xz) * 0.7 + vn(0.3 * xz) * 0.3;
        base = mix(base, mix(vec3(0.58, 0.55, 0.48), vec3(0.38, 0.45, 0.28), smoothstep(0.4, 0.7, u)), cw);
    }
    float d = vn(0.35 * xz) * 0.5 + vn(0.08 * xz) * 0.35 + vn(1.3 * xz) * 0.15;
    base *= mix(1.0, 0.78 + 0.42 * d, detail);
    float steep = 1.0 - smoothstep(0.55, 0.9, n.y);
    float strata = 0.85 + 0.15 * sin(0.9 * fragPosition.y + 6.0 * vn(0.05 * xz));
    base = mix(base, base * vec3(0.92, 0.88, 0.84) * strata, steep * detail);
    base *= mix(1.0, 0.9 + 0.2 * vn(0.0025 * xz + 17.0), detail);
    return base;
}
#endif
#endif

void main() {
    vec3 n = normalize(fragNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 tex = texture(texture0, fragTexCoord);
    vec3 base = fragColor.rgb * colDiffuse.rgb * tex.rgb;
#ifdef DETAIL
    if (detail > 0.0) base = terrainDetail(base, n);
#endif

    float diff = max(dot(n, sunDir), 0.0);
#ifdef SHADOWS
    float sh = diff > 0.0 ? sunShadow(n) : 1.0;
#else
    const float sh = 1.0;
#endif
    vec3 ambient = mix(groundAmb, skyAmb, n.y * 0.5 + 0.5);
    vec3 col = base * (ambient + sunColor * diff * sh);

    vec3 v = normalize(viewPos - fragPosition);
    vec3 h = normalize(v + sunDir);
#ifdef SIMPLE
    col += sunColor * pow(max(dot(n, h), 0.0), 60.0) * specular;
#else
    float fr = pow(1.0 - max(dot(n, v), 0.0), 5.0);
    col += sunColor * pow(max(dot(n, h), 0.0), 60.0) * specular * (1.0 + 2.0 * fr) * sh;
    if (detail <= 0.0) col += skyAmb * fr * 0.18 * clamp(n.y + 0.6, 0.0, 1.0);
#endif

#ifdef NIGHT
    if (spotI > 0.0) {
        vec3 ls = fragPosition - spotPos;
        float dl = length(ls);
        vec3 ld = ls / max(dl, 0.001);
        float cone = smoothstep(0.86, 0.96, dot(ld, spotDir));
        col += base * vec3(1.0, 0.95, 0.85) * spotI * 3.0 * cone * max(dot(n, -ld), 0.0) / (1.0 + 0.00012 * dl * dl);
    }
#endif

    col = mix(col, base, emissive);

#ifdef NIGHT
    if (nightWin > 0.0 && tex.b - tex.r > 0.08) {
        float lit = step(0.55, hash(floor(fragTexCoord * 4.0) + floor(0.02 * fragPosition.xz)));
        col += vec3(1.0, 0.82, 0.5) * lit * nightWin * 0.9;
    }
#endif

    float dist = length(viewPos - fragPosition);
    float f = clamp((dist - fogNear) / max(fogFar - fogNear, 0.001), 0.0, 1.0);
#ifdef SIMPLE
    vec3 fogLit = fogColor;
#else
    float sv = max(dot(-v, sunDir), 0.0);
    vec3 fogLit = fogColor + sunColor * (pow(sv, 8.0) * 0.22 + pow(sv, 3.0) * 0.06);
#endif
    col = mix(col, fogLit, f * f * (3.0 - 2.0 * f));
    finalColor = vec4(col, fragColor.a * colDiffuse.a * tex.a);
}
)";

// Shared by sky and water, which both work from the world position: the sky turns it into a view
// direction, the water into wave phases and depth-map coordinates. Neither needs a normal or uv
// from the mesh.
const char *const SKY_VS = R"(#version 330
in vec3 vertexPosition;
uniform mat4 mvp;
uniform mat4 matModel;
out vec3 fragPosition;
void main() {
    fragPosition = vec3(matModel * vec4(vertexPosition, 1.0));
    gl_Position = mvp * vec4(vertexPosition, 1.0);
}
)";

// Colour depends only on the direction from the camera, so the dome's radius does not show. The
// square root makes the gradient climb fast near the horizon: at d.y = 0.25 it is already halfway
// to topColor. The 0.01 floor on the sun's size keeps 300 / size finite. Stars come from hashing
// the direction's cell: about 1 cell in 400 passes the 0.9975 step, and since r is fixed per cell,
// time only makes a star twinkle between 0.4 and 1.0 of its strength.
const char *const SKY_FS = R"(#version 330
in vec3 fragPosition;
uniform vec3 viewPos;
uniform vec3 topColor;
uniform vec3 bottomColor;
uniform vec3 groundColor;
uniform vec3 sunDir;
uniform vec3 sunColor;
uniform float sunSize;
uniform float stars;
uniform float time;
out vec4 finalColor;
void main() {
    vec3 d = normalize(fragPosition - viewPos);
    float h = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(bottomColor, topColor, sqrt(h));
    c = mix(c, groundColor, 1.0 - smoothstep(-0.25, 0.0, d.y));
    float s = max(dot(d, sunDir), 0.0);
    float size = max(sunSize, 0.01);
    float disc = smoothstep(1.0 - 0.0007 * size, 1.0 - 0.0004 * size, s);
    c += sunColor * (disc * 3.0 + pow(s, 300.0 / size) * 0.6 + pow(s, 8.0) * 0.22);
    c += sunColor * pow(s, 3.0) * 0.06 * (1.0 - h);
    c = mix(c, c * 1.08 + 0.02, (1.0 - smoothstep(0.0, 0.12, abs(d.y))) * 0.6);
#ifdef STARS
    if (stars > 0.0 && d.y > 0.0) {
        vec3 g = floor(d * 380.0);
        float r = fract(sin(dot(g, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
        float tw = 0.7 + 0.3 * sin(3.0 * time + 50.0 * r);
        c += step(0.9975, r) * stars * tw * smoothstep(0.0, 0.15, d.y);
    }
#endif
    finalColor = vec4(c, 1.0);
}
)";

// The surface mesh is not displaced: wave() returns the slope of a sine wave, and the six slopes
// summed tilt the normal N. The tilt weakens with distance, from 1.6 at the camera to 0.64 at 1000
// for waves = 1, which calms far water. The depth map spans a square world centred on the origin,
// so x = -worldSize / 2 maps to uv 0; its red channel times 60 is the depth, and anything outside
// counts as 60 deep. Depth then drives colour, foam near the shore and opacity, from 0.75 at the
// edge to 0.97 at depth 8.
const char *const WATER_FS = R"(#version 330
in vec3 fragPosition;
uniform vec3 viewPos;
uniform float time;
uniform float waves;
uniform float worldSize;
uniform sampler2D depthMap;
uniform vec3 sunDir;
uniform vec3 sunColor;
uniform vec3 deepColor;
uniform vec3 shallowColor;
uniform vec3 skyColor;
uniform vec3 horizonColor;
uniform vec3 foamColor;
uniform vec3 fogColor;
uniform float fogNear;
uniform float fogFar;
out vec4 finalColor;

vec2 wave(vec2 p, vec2 d, float f, float a, float s) {
    d = normalize(d);
    return d * (a * f * cos(dot(p, d) * f + time * s));
}

void main() {
    vec3 toCam = viewPos - fragPosition;
    float dist = length(toCam);
    vec3 V = toCam / max(dist, 0.0001);
    vec2 p = fragPosition.xz;
#ifdef WAVES
    float fade = waves * 1.6 / (1.0 + 0.0015 * dist);
    vec2 g = wave(p, vec2(1.0, 0.3), 0.06, 0.5, 1.1)
           + wave(p, vec2(-0.6, 1.0), 0.11, 0.25, 1.6)
           + wave(p, vec2(0.2, -1.0), 0.23, 0.12, 2.3)
           + wave(p, vec2(-1.0, -0.4), 0.47, 0.05, 3.1)
           + wave(p, vec2(0.7, 0.7), 0.9, 0.025, 4.2)
           + wave(p, vec2(-0.3, 0.9), 1.7, 0.012, 5.3);
    vec3 N = normalize(vec3(-g.x * fade, 1.0, -g.y * fade));
#else
    const vec3 N = vec3(0.0, 1.0, 0.0);
#endif

    vec2 uv = (p + worldSize / 2.0) / worldSize;
    bool inside = uv.x > 0.0 && uv.x < 1.0 && uv.y > 0.0 && uv.y < 1.0;
    float depth = inside ? textureLod(depthMap, uv, 0.0).r * 60.0 : 60.0;

    float fres = 0.03 + 0.97 * pow(1.0 - clamp(dot(N, V), 0.0, 1.0), 5.0);
    vec3 base = mix(shallowColor, deepColor, smoothstep(0.5, 22.0, depth));
    vec3 R = reflect(-V, N);
    vec3 reflection = mix(horizonColor, skyColor, clamp(2.5 * R.y, 0.0, 1.0));
    vec3 col = mix(base, reflection, 0.85 * fres);

    float sp = max(dot(R, sunDir), 0.0);
    col += sunColor * (pow(sp, 420.0) * 3.0 + pow(sp, 40.0) * 0.12);

#ifdef WAVES
    float fn = sin(0.15 * p.x + 1.3 * time) * sin(0.13 * p.y - 1.1 * time);
    float foam = (1.0 - smoothstep(0.0, 2.4 + 0.9 * fn, depth)) * waves;
    col = mix(col, foamColor, 0.75 * foam);
#endif

    float f = clamp((dist - fogNear) / max(fogFar - fogNear, 0.001), 0.0, 1.0);
    col = mix(col, fogColor, f * f * (3.0 - 2.0 * f));
    finalColor = vec4(col, mix(0.75, 0.97, smoothstep(0.0, 8.0, depth)));
}
)";

// raylib builds mvp from the matrices active at the draw, so the light's view and projection have
// to be set before the shadow casters are drawn.
const char *const DEPTH_VS = R"(#version 330
in vec3 vertexPosition;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(vertexPosition, 1.0); }
)";

// Depth comes from gl_Position without any code here. Nothing is discarded, so a caster's
// transparent texels still write depth and cast a solid shadow.
const char *const DEPTH_FS = R"(#version 330
void main() {}
)";

// Brightness is the largest channel, not luma, so a strong pure blue passes as easily as white.
// The 0.25 ramp avoids a hard cut-off that would flicker: with threshold 0.8, a brightest channel
// of 0.925 keeps half its colour. All channels are scaled alike, which keeps the hue.
const char *const BRIGHT_FS = R"(#version 330
in vec2 fragTexCoord;
uniform sampler2D texture0;
uniform float threshold;
out vec4 finalColor;
void main() {
    vec3 c = texture(texture0, fragTexCoord).rgb;
    float l = max(c.r, max(c.g, c.b));
    finalColor = vec4(c * smoothstep(threshold, threshold + 0.25, l), 1.0);
}
)";

// The centre weight plus twice the other four adds up to 1, so blurring keeps the overall
// brightness; changed weights must keep that sum. dir is a step in uv units along one axis, and
// the samples lie 1.5, 3, 4.5 and 6 steps to each side. Running it once per axis costs 18 reads a
// pixel instead of 81, but the second pass must read the first one's result from another target.
const char *const BLUR_FS = R"(#version 330
in vec2 fragTexCoord;
uniform sampler2D texture0;
uniform vec2 dir;
out vec4 finalColor;
void main() {
    float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 c = texture(texture0, fragTexCoord).rgb * w[0];
    for (int i = 1; i < 5; i++) {
        vec2 o = dir * float(i) * 1.5;
        c += (texture(texture0, fragTexCoord + o).rgb + texture(texture0, fragTexCoord - o).rgb) * w[i];
    }
    finalColor = vec4(c, 1.0);
}
)";

// The effects run in a fixed order: antialiasing, aberration, speed blur, bloom, grade, dither.
// Aberration and speed blur read the unfiltered texture again through at(). antialiased() returns
// its wider average B only while B's luma stays within the neighbours' range, else the narrower A.
// rcpFrame must be one over texture0's size. The grade bends colours above 0.55 towards 1 -
// exp(-2c), so added bloom rolls off instead of clipping, and darkens the corners to 0.725. The
// dither, at most half an 8-bit step either way, comes last because it hides banding from the
// final rounding.
const char *const COMPOSITE_FS = R"(#version 330
in vec2 fragTexCoord;
uniform sampler2D texture0;
uniform sampler2D bloomTex;
uniform vec2 rcpFrame;
uniform float bloom;
uniform float fxaa;
uniform float grade;
uniform float speedBlur;
uniform vec3 tint;
uniform float saturation;
uniform float contrast;
out vec4 finalColor;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 uv) { return texture(texture0, uv).rgb; }

#ifdef FXAA
vec3 antialiased(vec2 uv) {
    float lM = luma(at(uv));
    float lNW = luma(at(uv + vec2(-1.0, -1.0) * rcpFrame));
    float lNE = luma(at(uv + vec2(1.0, -1.0) * rcpFrame));
    float lSW = luma(at(uv + vec2(-1.0, 1.0) * rcpFrame));
    float lSE = luma(at(uv + vec2(1.0, 1.0) * rcpFrame));
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 d = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    d = clamp(d / (min(abs(d.x), abs(d.y)) + reduce), vec2(-8.0), vec2(8.0)) * rcpFrame;
    vec3 A = 0.5 * (at(uv + d * (1.0 / 3.0 - 0.5)) + at(uv + d * (2.0 / 3.0 - 0.5)));
    vec3 B = A * 0.5 + 0.25 * (at(uv - d * 0.5) + at(uv + d * 0.5));
    float lB = luma(B);
    return (lB < lMin || lB > lMax) ? A : B;
}
#endif

void main() {
    vec2 uv = fragTexCoord;
#ifdef FXAA
    vec3 c = fxaa >= 0.5 ? antialiased(uv) : at(uv);
#else
    vec3 c = at(uv);
#endif
#ifdef ABERRATION
    if (grade > 0.5) {
        vec2 off = (uv - 0.5) * dot(uv - 0.5, uv - 0.5) * 0.012;
        c.r = mix(c.r, at(uv + off).r, 0.8);
        c.b = mix(c.b, at(uv - off).b, 0.8);
    }
#endif
#ifdef SPEED_BLUR
    if (speedBlur > 0.001) {
        vec2 toC = uv - 0.5;
        float k = speedBlur * smoothstep(0.15, 0.7, length(toC));
        vec3 sum = c;
        for (int i = 1; i <= 6; i++) sum += at(uv - toC * k * float(i) * 0.012);
        c = sum / 7.0;
    }
#endif
#ifdef BLOOM
    c += texture(bloomTex, uv).rgb * bloom;
#endif
#ifdef GRADE
    if (grade > 0.5) {
        c = mix(vec3(luma(c)), c, saturation);
        c = (c - 0.5) * contrast + 0.5;
        c *= tint;
        c = mix(c, 1.0 - exp(-2.0 * c), smoothstep(0.55, 1.4, max(c.r, max(c.g, c.b))));
        c *= 1.0 - 0.55 * dot(uv - 0.5, uv - 0.5);
    }
#endif
#ifdef FINE_DITHER
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
#else
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
#endif
    c += (noise - 0.5) / 255.0;
    finalColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";
