/*
 * Builds the shader programs and keeps one variant of the lit, composite, sky and water programs
 * current in global handles, location tables and materials. A use...Program call masks the feature
 * bits, fetches the variant from its table, compiling it on first use, and copies its shader and
 * locations into the globals that later uniform and draw calls go by. Uniform values belong to one
 * program, so they must be set after the variant is chosen and again after a switch to another.
 * loadShaders comes before any of this, with a GL context open.
 */
#include "render/shaders.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "render/shader_src.h"
#include "world/textures.h"

Shader litShader, skyShader, waterShader, brightShader, blurShader, compositeShader;
Shader depthShader;

// The order is part of the contract: setLit writes by index, so a name inserted before "specular"
// would send its values to the wrong uniforms.
const char *const LIT_UNIFORMS[14] = {"sunDir",  "sunColor", "skyAmb",   "groundAmb", "fogColor", "fogNear", "fogFar",
                                      "viewPos", "specular", "emissive", "detail",    "spotPos",  "spotDir", "spotI"};
int L[14];
int locShadowOn, locLightVP, locShadowTexel, locShadowRange, locNightWin;
const char *const SKY_UNIFORMS[9] = {"viewPos",  "topColor", "bottomColor", "groundColor", "sunDir",
                                     "sunColor", "sunSize",  "stars",       "time"};
int skyLoc[9];
const char *const WATER_UNIFORMS[15] = {"viewPos",      "time",      "waves",     "worldSize",    "depthMap",
                                        "sunDir",       "sunColor",  "deepColor", "shallowColor", "skyColor",
                                        "horizonColor", "foamColor", "fogColor",  "fogNear",      "fogFar"};
int waterLoc[15];
int locThreshold;
int locDir;
int locRcp, locBloom, locFxaa, locGrade, locSpeedBlur, locTint, locSat, locContrast, locBloomTex;

Material litMat, cityMat, runwayMat, skyMat, waterMat, depthMat;
Texture2D defaultTex;
Texture2D facadeTex;
Texture2D shadowDepthTex;
Mesh skyMesh;
Mesh runwayMesh;

namespace {

// A name's position is its bit number in the matching enum: "SIMPLE" at index 2 belongs to
// LIT_SIMPLE = 4. Reorder both together.
const char *const LIT_NAMES[] = {"SHADOWS", "NIGHT", "SIMPLE", "DETAIL"};
const char *const COMPOSITE_NAMES[] = {"FXAA", "ABERRATION", "SPEED_BLUR", "BLOOM", "GRADE", "FINE_DITHER"};
const char *const SKY_NAMES[] = {"STARS"};
const char *const WATER_NAMES[] = {"WAVES"};

// A compiled variant and its uniform locations, looked up once when it is compiled.
struct LitVariant {
    Shader shader;
    int L[14];
    int shadowOn, lightVP, shadowTexel, shadowRange, nightWin;
};
// The composite program's uniforms and the globals that hold the current variant's locations.
const struct {
    const char *name;
    int *loc;
} COMPOSITE_UNIFORMS[9] = {{"rcpFrame", &locRcp},   {"bloom", &locBloom},         {"fxaa", &locFxaa},
                           {"grade", &locGrade},    {"speedBlur", &locSpeedBlur}, {"tint", &locTint},
                           {"saturation", &locSat}, {"contrast", &locContrast},   {"bloomTex", &locBloomTex}};
struct CompositeVariant {
    Shader shader;
    int loc[9];  // COMPOSITE_UNIFORMS' locations
};
struct SkyVariant {
    Shader shader;
    int loc[9];
};
struct WaterVariant {
    Shader shader;
    int loc[15];
};

// Compiled variants by feature bits; shader id 0 until first used.
LitVariant litVariants[(LIT_ALL | LIT_SIMPLE) + 1];
// The tables are indexed directly by the bits, with a slot for every combination: 64 here, and 16
// for lit, where LIT_ALL is 11 and LIT_SIMPLE's 4 completes 15.
CompositeVariant compositeVariants[COMP_ALL + 1];
SkyVariant skyVariants[SKY_ALL + 1];
WaterVariant waterVariants[WATER_ALL + 1];

// Turns bits into lines: lit features 5 give #define SHADOWS and #define SIMPLE, and 0 gives an
// empty string.
template <size_t N> std::string definesOf(const char *const (&names)[N], int features) {
    std::string out;
    for (size_t i = 0; i < N; ++i)
        if (features & (1 << i)) out += std::string("#define ") + names[i] + "\n";
    return out;
}

// Copies the litShader current at the call, so a lit variant must be chosen first.
Material litMaterial(Texture2D albedo) {
    Material m = LoadMaterialDefault();
    m.shader = litShader;
    m.maps[MATERIAL_MAP_ALBEDO].texture = albedo;
    return m;
}

void lookUp(Shader s, const char *const *names, int *locs, int count) {
    for (int i = 0; i < count; ++i) locs[i] = GetShaderLocation(s, names[i]);
}

const LitVariant &litVariant(int features) {
    LitVariant &v = litVariants[features];
    // A non-zero id marks a finished slot. The reference points into a static table and stays
    // valid, though forgetVariants clears what it refers to.
    if (v.shader.id) return v;
    Shader &s = v.shader;
    s = loadShaderWith(LIT_VS, LIT_FS, litDefines(features).c_str());
    // DrawMesh fills the matrix slots for every mesh, so no caller sets matModel or matNormal.
    s.locs[SHADER_LOC_MATRIX_MODEL] = GetShaderLocation(s, "matModel");
    s.locs[SHADER_LOC_MATRIX_NORMAL] = GetShaderLocation(s, "matNormal");
    // This ties the sampler to the material's occlusion map, the slot bindShadowTex fills.
    s.locs[SHADER_LOC_MAP_OCCLUSION] = GetShaderLocation(s, "shadowMap");
    lookUp(s, LIT_UNIFORMS, v.L, 14);
    v.shadowOn = GetShaderLocation(s, "shadowOn");
    v.lightVP = GetShaderLocation(s, "lightVP");
    v.shadowTexel = GetShaderLocation(s, "shadowTexel");
    v.shadowRange = GetShaderLocation(s, "shadowRange");
    v.nightWin = GetShaderLocation(s, "nightWin");
    return v;
}

const CompositeVariant &compositeVariant(int features) {
    CompositeVariant &v = compositeVariants[features];
    if (v.shader.id) return v;
    v.shader = loadShaderWith(nullptr, COMPOSITE_FS, compositeDefines(features).c_str());
    for (int i = 0; i < 9; i++) v.loc[i] = GetShaderLocation(v.shader, COMPOSITE_UNIFORMS[i].name);
    return v;
}

void loadPostShaders() {
    brightShader = loadShader(nullptr, BRIGHT_FS);
    locThreshold = GetShaderLocation(brightShader, "threshold");
    blurShader = loadShader(nullptr, BLUR_FS);
    locDir = GetShaderLocation(blurShader, "dir");
}

const SkyVariant &skyVariant(int features) {
    SkyVariant &v = skyVariants[features];
    if (v.shader.id) return v;
    v.shader = loadShaderWith(SKY_VS, SKY_FS, skyDefines(features).c_str());
    v.shader.locs[SHADER_LOC_MATRIX_MODEL] = GetShaderLocation(v.shader, "matModel");
    lookUp(v.shader, SKY_UNIFORMS, v.loc, 9);
    return v;
}

// Clears only the records and makes no GL calls. Without it a second loadShaders would find the
// old ids and take those variants as already compiled.
void forgetVariants() {
    for (LitVariant &v : litVariants) v = {};
    for (CompositeVariant &v : compositeVariants) v = {};
    for (SkyVariant &v : skyVariants) v = {};
    for (WaterVariant &v : waterVariants) v = {};
    litShader = compositeShader = skyShader = waterShader = {};
}

const WaterVariant &waterVariant(int features) {
    WaterVariant &v = waterVariants[features];
    if (v.shader.id) return v;
    Shader &s = v.shader;
    s = loadShaderWith(SKY_VS, WATER_FS, waterDefines(features).c_str());
    s.locs[SHADER_LOC_MATRIX_MODEL] = GetShaderLocation(s, "matModel");
    s.locs[SHADER_LOC_MAP_ALBEDO] = GetShaderLocation(s, "depthMap");  // the material's albedo is the depth map
    lookUp(s, WATER_UNIFORMS, v.loc, 15);
    return v;
}

void loadWaterShader() {
    // The water shader is put in by useWaterProgram; until then the material has raylib's default
    // one. depthTex is copied as a handle, so it must exist by now.
    waterMat = LoadMaterialDefault();
    waterMat.maps[MATERIAL_MAP_ALBEDO].texture = depthTex;
}

void makeFacadeTexture() {
    Image img = facadeImage();
    facadeTex = LoadTextureFromImage(img);
    UnloadImage(img);
    // Mipmaps come before the filter, because raylib falls back to bilinear when a texture has
    // only one level. The call takes a pointer so that it can update the mipmap count.
    GenTextureMipmaps(&facadeTex);
    SetTextureFilter(facadeTex, TEXTURE_FILTER_TRILINEAR);
    SetTextureWrap(facadeTex, TEXTURE_WRAP_REPEAT);
}

}  // namespace

Shader loadShader(const char *vs, const char *fs) { return loadShaderWith(vs, fs, ""); }

Shader loadShaderWith(const char *vs, const char *fs, const char *defines) {
    // The copies let the defines be inserted, while a null source is still passed on as null
    // below, not as empty text.
    std::string vsCode = vs ? vs : "", fsCode = fs ? fs : "";
    const size_t afterVersion = fsCode.find('\n');
    // For "#version 330" the newline is at index 12 and the defines go in at 13. Placed any
    // earlier, they would push #version off its required first place.
    if (afterVersion != std::string::npos) fsCode.insert(afterVersion + 1, defines);
    return LoadShaderFromMemory(vs ? vsCode.c_str() : nullptr, fs ? fsCode.c_str() : nullptr);
}

std::string litDefines(int features) { return definesOf(LIT_NAMES, features); }
std::string compositeDefines(int features) { return definesOf(COMPOSITE_NAMES, features); }
std::string skyDefines(int features) { return definesOf(SKY_NAMES, features); }
std::string waterDefines(int features) { return definesOf(WATER_NAMES, features); }

// Quality 0 at night with a shadow map gives 1 | 2 | 4 = 7.
int litFeatures(int quality, bool shadowMap, bool lights) {
    return (shadowMap ? LIT_SHADOWS : 0) | (lights ? LIT_NIGHT : 0) | (quality <= 0 ? LIT_SIMPLE : 0);
}

// Quality 2 with post and bloom but no speed blur gives 32 + 16 + 1 + 2 + 8 = 59.
int compositeFeatures(int quality, bool post, bool bloom, float speedBlur) {
    const bool fine = quality > 0;
    int f = fine ? COMP_FINE_DITHER : 0;
    if (post) f |= COMP_GRADE | (fine ? COMP_FXAA | COMP_ABERRATION : 0);
    // The same cut-off as the shader's own test, so the variant without the blur looks no
    // different.
    if (speedBlur > 0.001f) f |= COMP_SPEED_BLUR;
    if (bloom) f |= COMP_BLOOM;
    return f;
}

int skyFeatures(float stars) { return stars > 0 ? SKY_STARS : 0; }
int waterFeatures(float waves) { return waves > 0 ? WATER_WAVES : 0; }

void useLitProgram(int features) {
    // The mask keeps the index inside the table; LIT_SIMPLE is named separately because LIT_ALL
    // leaves it out.
    const LitVariant &v = litVariant(features & (LIT_ALL | LIT_SIMPLE));
    litShader = v.shader;
    std::copy(std::begin(v.L), std::end(v.L), L);
    locShadowOn = v.shadowOn;
    locLightVP = v.lightVP;
    locShadowTexel = v.shadowTexel;
    locShadowRange = v.shadowRange;
    locNightWin = v.nightWin;
    // Materials hold their own copy of the shader, so each must be switched too or it would draw
    // with the previous variant.
    for (Material *m : {&litMat, &runwayMat, &cityMat}) m->shader = litShader;
}

void useCompositeProgram(int features) {
    const CompositeVariant &v = compositeVariant(features & COMP_ALL);
    compositeShader = v.shader;
    for (int i = 0; i < 9; i++) *COMPOSITE_UNIFORMS[i].loc = v.loc[i];
}

void useSkyProgram(int features) {
    const SkyVariant &v = skyVariant(features & SKY_ALL);
    skyShader = skyMat.shader = v.shader;
    std::copy(std::begin(v.loc), std::end(v.loc), skyLoc);
}

void useWaterProgram(int features) {
    const WaterVariant &v = waterVariant(features & WATER_ALL);
    waterShader = waterMat.shader = v.shader;
    std::copy(std::begin(v.loc), std::end(v.loc), waterLoc);
}

Image facadeImage() {
    Image img = GenImageColor(128, 128, Color{240, 237, 230, 255});
    for (int y : {30, 62, 94, 126}) {
        ImageDrawRectangle(&img, 0, y, 128, 2, Color{206, 202, 194, 255});
        for (int x : {8, 40, 72, 104}) {
            // LIT_FS finds glass by blue exceeding red by more than 0.08; here it is 34 / 255,
            // about 0.13. A greyer glass would stay dark at night.
            ImageDrawRectangle(&img, x, y - 23, 16, 17, Color{58, 70, 92, 255});
            ImageDrawRectangle(&img, x + 7, y - 23, 2, 17, Color{200, 198, 192, 255});
            ImageDrawRectangle(&img, x - 2, y - 6, 20, 2, Color{236, 234, 228, 255});
        }
    }
    return img;
}

void loadShaders() {
    forgetVariants();
    // A program's variants are compiled when a frame first asks for one (each takes a software
    // renderer 1-2 MB); the lit program the aircraft pictures use is ready at once.
    useLitProgram(PICTURE_LIT);
    litMat = LoadMaterialDefault();
    litMat.shader = litShader;
    // Taken before anything can replace the albedo map, while it is still raylib's default
    // texture.
    defaultTex = litMat.maps[MATERIAL_MAP_ALBEDO].texture;
    makeFacadeTexture();
    cityMat = litMaterial(facadeTex);
    loadPostShaders();
    runwayMat = litMaterial(runwayTex);
    skyMat = LoadMaterialDefault();
    loadWaterShader();
    depthShader = loadShader(DEPTH_VS, DEPTH_FS);
    depthMat = LoadMaterialDefault();
    depthMat.shader = depthShader;
    skyMesh = GenMeshSphere(1, 32, 24);
    runwayMesh = GenMeshPlane(45, 1400, 1, 8);
}

// The values stay in the current lit program until the next call, so a draw that skips this
// inherits the last ones.
void setLit(float specular, float emissive, float detail) {
    SetShaderValue(litShader, L[8], &specular, SHADER_UNIFORM_FLOAT);
    SetShaderValue(litShader, L[9], &emissive, SHADER_UNIFORM_FLOAT);
    SetShaderValue(litShader, L[10], &detail, SHADER_UNIFORM_FLOAT);
}

void drawLit(const Mesh &m, Matrix transform, Color tint, float specular, float emissive) {
    setLit(specular, emissive, 0.0f);
    litMat.maps[MATERIAL_MAP_ALBEDO].color = tint;
    DrawMesh(m, litMat, transform);
    // litMat is shared, so the tint is undone for whoever draws with it next.
    litMat.maps[MATERIAL_MAP_ALBEDO].color = WHITE;
}

void bindShadowTex(bool on) {
    // An empty texture has id 0, which DrawMesh skips when binding maps. The handle is copied, so
    // call this again after shadowDepthTex changes.
    Texture2D tex = {};
    if (on) tex = shadowDepthTex;
    for (Material *m : {&litMat, &runwayMat, &cityMat}) m->maps[MATERIAL_MAP_OCCLUSION].texture = tex;
}
