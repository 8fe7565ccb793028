#include "render/shaders.h"

#include <string>

#include "render/shader_src.h"
#include "world/textures.h"

Shader litShader, skyShader, waterShader, brightShader, blurShader, compositeShader;
Shader depthShader;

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

Material litMaterial(Texture2D albedo) {
    Material m = LoadMaterialDefault();
    m.shader = litShader;
    m.maps[MATERIAL_MAP_ALBEDO].texture = albedo;
    return m;
}

void lookUp(Shader s, const char *const *names, int *locs, int count) {
    for (int i = 0; i < count; ++i) locs[i] = GetShaderLocation(s, names[i]);
}

void loadLitShader() {
    litShader = loadShader(LIT_VS, LIT_FS);
    lookUp(litShader, LIT_UNIFORMS, L, 14);
    locShadowOn = GetShaderLocation(litShader, "shadowOn");
    locLightVP = GetShaderLocation(litShader, "lightVP");
    locShadowTexel = GetShaderLocation(litShader, "shadowTexel");
    locShadowRange = GetShaderLocation(litShader, "shadowRange");
    litShader.locs[SHADER_LOC_MATRIX_MODEL] = GetShaderLocation(litShader, "matModel");
    litShader.locs[SHADER_LOC_MATRIX_NORMAL] = GetShaderLocation(litShader, "matNormal");
    litShader.locs[SHADER_LOC_MAP_OCCLUSION] = GetShaderLocation(litShader, "shadowMap");
}

void loadPostShaders() {
    brightShader = loadShader(nullptr, BRIGHT_FS);
    locThreshold = GetShaderLocation(brightShader, "threshold");
    blurShader = loadShader(nullptr, BLUR_FS);
    locDir = GetShaderLocation(blurShader, "dir");
    compositeShader = loadShader(nullptr, COMPOSITE_FS);
    locRcp = GetShaderLocation(compositeShader, "rcpFrame");
    locBloom = GetShaderLocation(compositeShader, "bloom");
    locFxaa = GetShaderLocation(compositeShader, "fxaa");
    locGrade = GetShaderLocation(compositeShader, "grade");
    locSpeedBlur = GetShaderLocation(compositeShader, "speedBlur");
    locTint = GetShaderLocation(compositeShader, "tint");
    locSat = GetShaderLocation(compositeShader, "saturation");
    locContrast = GetShaderLocation(compositeShader, "contrast");
    locBloomTex = GetShaderLocation(compositeShader, "bloomTex");
}

void loadSkyShader() {
    skyShader = loadShader(SKY_VS, SKY_FS);
    lookUp(skyShader, SKY_UNIFORMS, skyLoc, 9);
    skyShader.locs[SHADER_LOC_MATRIX_MODEL] = GetShaderLocation(skyShader, "matModel");
    skyMat = LoadMaterialDefault();
    skyMat.shader = skyShader;
}

void loadWaterShader() {
    waterShader = loadShader(SKY_VS, WATER_FS);
    lookUp(waterShader, WATER_UNIFORMS, waterLoc, 15);
    waterShader.locs[SHADER_LOC_MATRIX_MODEL] = GetShaderLocation(waterShader, "matModel");
    waterShader.locs[SHADER_LOC_MAP_ALBEDO] = waterLoc[4];  // the material's albedo is the depth map
    waterMat = LoadMaterialDefault();
    waterMat.shader = waterShader;
    waterMat.maps[MATERIAL_MAP_ALBEDO].texture = depthTex;
}

void makeFacadeTexture() {
    Image img = facadeImage();
    facadeTex = LoadTextureFromImage(img);
    UnloadImage(img);
    GenTextureMipmaps(&facadeTex);
    SetTextureFilter(facadeTex, TEXTURE_FILTER_TRILINEAR);
    SetTextureWrap(facadeTex, TEXTURE_WRAP_REPEAT);
}

}  // namespace

Shader loadShader(const char *vs, const char *fs) {
    std::string vsCode = vs ? vs : "", fsCode = fs ? fs : "";
    return LoadShaderFromMemory(vs ? vsCode.c_str() : nullptr, fs ? fsCode.c_str() : nullptr);
}

Image facadeImage() {
    Image img = GenImageColor(128, 128, Color{240, 237, 230, 255});
    for (int y : {30, 62, 94, 126}) {
        ImageDrawRectangle(&img, 0, y, 128, 2, Color{206, 202, 194, 255});
        for (int x : {8, 40, 72, 104}) {
            ImageDrawRectangle(&img, x, y - 23, 16, 17, Color{58, 70, 92, 255});
            ImageDrawRectangle(&img, x + 7, y - 23, 2, 17, Color{200, 198, 192, 255});
            ImageDrawRectangle(&img, x - 2, y - 6, 20, 2, Color{236, 234, 228, 255});
        }
    }
    return img;
}

void loadShaders() {
    loadLitShader();
    litMat = LoadMaterialDefault();
    litMat.shader = litShader;
    defaultTex = litMat.maps[MATERIAL_MAP_ALBEDO].texture;
    locNightWin = GetShaderLocation(litShader, "nightWin");
    makeFacadeTexture();
    cityMat = litMaterial(facadeTex);
    loadPostShaders();
    runwayMat = litMaterial(runwayTex);
    loadSkyShader();
    loadWaterShader();
    depthShader = loadShader(DEPTH_VS, DEPTH_FS);
    depthMat = LoadMaterialDefault();
    depthMat.shader = depthShader;
    skyMesh = GenMeshSphere(1, 32, 24);
    runwayMesh = GenMeshPlane(45, 1400, 1, 8);
}

void setLit(float specular, float emissive, float detail) {
    SetShaderValue(litShader, L[8], &specular, SHADER_UNIFORM_FLOAT);
    SetShaderValue(litShader, L[9], &emissive, SHADER_UNIFORM_FLOAT);
    SetShaderValue(litShader, L[10], &detail, SHADER_UNIFORM_FLOAT);
}

void drawLit(const Mesh &m, Matrix transform, Color tint, float specular, float emissive) {
    setLit(specular, emissive, 0.0f);
    litMat.maps[MATERIAL_MAP_ALBEDO].color = tint;
    DrawMesh(m, litMat, transform);
    litMat.maps[MATERIAL_MAP_ALBEDO].color = WHITE;
}

void bindShadowTex(bool on) {
    Texture2D tex = {};
    if (on) tex = shadowDepthTex;
    for (Material *m : {&litMat, &runwayMat, &cityMat}) m->maps[MATERIAL_MAP_OCCLUSION].texture = tex;
}
