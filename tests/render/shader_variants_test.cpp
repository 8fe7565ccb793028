// The program variants: each builds a program of its own, a variant draws exactly what the full
// program draws while the uniforms switch off what it leaves out, and the simple lit form of the
// lowest quality still lights, fogs and paints the fields.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/mesh_builder.h"
#include "raymath.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "world/textures.h"

namespace {

// Renders small scenes through different variants of the lit, composite, sky and water programs
// and compares the pixels read back. A use...Program call replaces the global shader, its
// locations and the shader held by the materials, so it has to come before the draw it is meant
// for. The draw helpers set their uniforms on each call, since a GL program keeps uniform values
// of its own. They share one target but return copies, so an earlier result survives later draws.
constexpr int N = 32;

class ShaderVariants : public ::testing::Test {
protected:
    // Flags go before the window and GL objects after it, as raylib requires. No variant is chosen
    // here; the tests that draw pick their own.
    static void SetUpTestSuite() {
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "shader variants");
        buildTextures();
        loadShaders();
        target = LoadRenderTexture(N, N);
    }
    static void TearDownTestSuite() {
        UnloadRenderTexture(target);
        CloseWindow();
    }
    // The chosen variants are global state and the tests leave reduced ones behind. Going back to
    // the full programs keeps one test's choice from reaching the next.
    void TearDown() override {
        useLitProgram(LIT_ALL);
        useCompositeProgram(COMP_ALL);
        useSkyProgram(SKY_ALL);
        useWaterProgram(WATER_ALL);
    }
    static RenderTexture target;
};
RenderTexture ShaderVariants::target;

using Pixels = std::vector<Color>;

Pixels readTarget(const RenderTexture &rt) {
    Image img = LoadImageFromTexture(rt.texture);
    const Color *px = static_cast<const Color *>(img.data);
    // Copied before UnloadImage frees the memory px points to.
    Pixels out(px, px + img.width * img.height);
    UnloadImage(img);
    return out;
}

// Returns the biggest gap in any single colour channel: (10, 20, 30) against (12, 15, 30) gives 5.
// Alpha is not compared. Images of different size count as 255, the largest gap possible, so they
// can't pass as equal.
int largestDifference(const Pixels &a, const Pixels &b) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
    return a.size() == b.size() ? worst : 255;
}

// Writes to whichever lit variant is current, so loc has to be read after the last useLitProgram
// call.
void litVec3(int loc, Vector3 v) { SetShaderValue(litShader, loc, &v, SHADER_UNIFORM_VEC3); }
void litFloat(int loc, float f) { SetShaderValue(litShader, loc, &f, SHADER_UNIFORM_FLOAT); }

// With these fog distances both clear and fogged ground are in view: the lowest line of sight in
// drawLitGround meets the ground about 11.5 m away, before the fog starts at 15, and the field
// runs on well past 60.
struct Light {
    Vector3 sunDir = Vector3Normalize({0.3f, 0.8f, 0.5f});
    Vector3 sunColor = {0.9f, 0.85f, 0.8f};
    Vector3 fogColor = {0.6f, 0.7f, 0.8f};
    float fogNear = 15, fogFar = 60;
};

// A field of ground 120 m deep seen at a slant, fog over its far part, sun glinting: every pixel
// differs from its neighbours.
Pixels drawLitGround(RenderTexture &rt, const Light &l, float specular, Vector2 weights, float detail) {
    // Both triangles carry the same weights at each vertex, so the mix of ground kinds is constant
    // over the field. The offset places it at x 1020 to 1080 and z 2085 to 2205, with the camera 7
    // m in front of its near edge.
    MeshBuilder b;
    for (Vector3 p : {Vector3{-30, 0, 0}, Vector3{30, 0, -120}, Vector3{-30, 0, -120}, Vector3{-30, 0, 0},
                      Vector3{30, 0, 0}, Vector3{30, 0, -120}})
        b.vert({p.x + 1050, 0, p.z + 2205}, {0, 1, 0}, Color{200, 190, 170, 255}, weights);
    Mesh m = b.build();
    Camera3D cam = {};
    cam.position = {1050, 8, 2212};
    cam.target = {1050, 0, 2180};
    cam.up = {0, 1, 0};
    cam.fovy = 60;
    cam.projection = CAMERA_PERSPECTIVE;
    BeginTextureMode(rt);
    ClearBackground(Color{255, 0, 255, 255});
    BeginMode3D(cam);
    // L follows the order of LIT_UNIFORMS. A uniform that a variant lacks has location -1, which
    // is ignored, so the same calls serve all variants.
    litVec3(L[0], l.sunDir);
    litVec3(L[1], l.sunColor);
    litVec3(L[2], {0.3f, 0.35f, 0.4f});
    litVec3(L[3], {0.2f, 0.18f, 0.15f});
    litVec3(L[4], l.fogColor);
    litFloat(L[5], l.fogNear);
    litFloat(L[6], l.fogFar);
    litVec3(L[7], cam.position);
    litFloat(L[13], 0);
    // Shadows and night windows are off by uniform. That is what lets a variant without them match
    // the full program.
    litFloat(locShadowOn, 0);
    litFloat(locNightWin, 0);
    setLit(specular, 0, detail);
    rlDisableBackfaceCulling();
    DrawMesh(m, litMat, MatrixIdentity());
    rlEnableBackfaceCulling();
    // Puts specular and detail back to zero so that they do not carry over into later draws with
    // this program.
    setLit(0, 0, 0);
    EndMode3D();
    EndTextureMode();
    UnloadMesh(m);
    return readTarget(rt);
}

// Cells 3 wide and 5 high, with every second band shifted: the band at y = 0 starts at x = 0, the
// one at y = 5 at x = 3. The hard edges give FXAA, aberration and speed blur something to change,
// which a flat colour would not. The caller unloads the texture.
Texture2D checker() {
    Image img = GenImageColor(N, N, Color{230, 60, 40, 255});
    for (int y = 0; y < N; y += 5)
        for (int x = (y / 5) % 2 * 3; x < N; x += 6) ImageDrawRectangle(&img, x, y, 3, 5, Color{20, 90, 210, 255});
    Texture2D t = LoadTextureFromImage(img);
    UnloadImage(img);
    SetTextureFilter(t, TEXTURE_FILTER_BILINEAR);
    return t;
}

void compFloat(int loc, float v) { SetShaderValue(compositeShader, loc, &v, SHADER_UNIFORM_FLOAT); }

// Filled by position at the call sites, so the order of the fields matters: {0, 1, 0.55f, 0} means
// grade and bloom without FXAA or speed blur.
struct CompositeUniforms {
    float fxaa, grade, bloom, speedBlur;
};

Pixels composite(RenderTexture &rt, Texture2D scene, Texture2D glow, const CompositeUniforms &u) {
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    BeginShaderMode(compositeShader);
    const float rcp[2] = {1.0f / N, 1.0f / N};
    SetShaderValue(compositeShader, locRcp, rcp, SHADER_UNIFORM_VEC2);
    compFloat(locFxaa, u.fxaa);
    compFloat(locGrade, u.grade);
    compFloat(locBloom, u.bloom);
    compFloat(locSpeedBlur, u.speedBlur);
    const Vector3 tint = {1.06f, 0.98f, 0.92f};
    SetShaderValue(compositeShader, locTint, &tint, SHADER_UNIFORM_VEC3);
    compFloat(locSat, 1.12f);
    compFloat(locContrast, 1.06f);
    // Has to come after BeginShaderMode, whose batch flush would forget the binding, and before
    // EndShaderMode, which flushes the quad with it.
    SetShaderValueTexture(compositeShader, locBloomTex, glow);
    DrawTexture(scene, 0, 0, WHITE);
    EndShaderMode();
    EndTextureMode();
    return readTarget(rt);
}

// The view is tilted up by about 16 degrees with a 90 degree field, so it takes in sky, horizon
// and the part below it, with the sun near the middle. Only the star strength varies between
// calls; the rest is fixed so that two results can be compared.
Pixels drawSkyDome(RenderTexture &rt, float stars) {
    Camera3D cam = {};
    cam.position = {0, 0, 0};
    cam.target = {0.2f, 0.3f, -1};
    cam.up = {0, 1, 0};
    cam.fovy = 90;
    cam.projection = CAMERA_PERSPECTIVE;
    auto v3 = [](int loc, Vector3 v) { SetShaderValue(skyShader, loc, &v, SHADER_UNIFORM_VEC3); };
    auto f1 = [](int loc, float f) { SetShaderValue(skyShader, loc, &f, SHADER_UNIFORM_FLOAT); };
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    BeginMode3D(cam);
    v3(skyLoc[0], cam.position);
    v3(skyLoc[1], {0.2f, 0.4f, 0.8f});
    v3(skyLoc[2], {0.7f, 0.8f, 0.9f});
    v3(skyLoc[3], {0.3f, 0.3f, 0.25f});
    v3(skyLoc[4], Vector3Normalize({0.3f, 0.4f, -1}));
    v3(skyLoc[5], {1, 0.9f, 0.8f});
    f1(skyLoc[6], 1);
    f1(skyLoc[7], stars);
    f1(skyLoc[8], 3);
    // The camera sits inside the dome, so its faces must be drawn whichever way they are wound.
    rlDisableBackfaceCulling();
    DrawMesh(skyMesh, skyMat, MatrixScale(50, 50, 50));
    rlEnableBackfaceCulling();
    EndMode3D();
    EndTextureMode();
    return readTarget(rt);
}

// A stretch of water 200 m wide reaching past the depth map's edge, seen at a slant with the sun ahead.
Pixels drawWater(RenderTexture &rt, float waves) {
    MeshBuilder b;
    // The strip is centred on x = 6000, half of the 12000 passed as waterLoc[3], so the picture
    // holds water on both sides of the map's edge.
    b.triFlat({5900, 0, 0}, {6100, 0, 0}, {6100, 0, -400}, {0, 1, 0}, WHITE);
    b.triFlat({5900, 0, 0}, {6100, 0, -400}, {5900, 0, -400}, {0, 1, 0}, WHITE);
    Mesh m = b.build();
    Camera3D cam = {};
    cam.position = {6000, 30, 20};
    cam.target = {6000, 0, -150};
    cam.up = {0, 1, 0};
    cam.fovy = 60;
    cam.projection = CAMERA_PERSPECTIVE;
    auto v3 = [](int loc, Vector3 v) { SetShaderValue(waterShader, loc, &v, SHADER_UNIFORM_VEC3); };
    auto f1 = [](int loc, float f) { SetShaderValue(waterShader, loc, &f, SHADER_UNIFORM_FLOAT); };
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    BeginMode3D(cam);
    v3(waterLoc[0], cam.position);
    f1(waterLoc[1], 2.5f);
    // The only input that changes between calls; any other difference in the pixels comes from the
    // program.
    f1(waterLoc[2], waves);
    f1(waterLoc[3], 12000);
    v3(waterLoc[5], Vector3Normalize({0, 0.3f, -1}));
    v3(waterLoc[6], {1, 0.95f, 0.9f});
    v3(waterLoc[7], {0.1f, 0.2f, 0.3f});
    v3(waterLoc[8], {0.4f, 0.6f, 0.8f});
    v3(waterLoc[9], {0.3f, 0.5f, 0.9f});
    v3(waterLoc[10], {0.7f, 0.8f, 0.9f});
    v3(waterLoc[11], {1, 1, 1});
    v3(waterLoc[12], {0.6f, 0.7f, 0.8f});
    f1(waterLoc[13], 100);
    f1(waterLoc[14], 600);
    rlDisableBackfaceCulling();
    DrawMesh(m, waterMat, MatrixIdentity());
    rlEnableBackfaceCulling();
    EndMode3D();
    EndTextureMode();
    UnloadMesh(m);
    return readTarget(rt);
}

// Index 16 * 32 + 16 = 528. In drawLitGround this pixel looks at the ground about 33 m away.
Color middle(const Pixels &p) { return p[(N / 2) * N + N / 2]; }

TEST_F(ShaderVariants, EveryVariantIsAProgramOfItsOwn) {
    // A set drops repeated ids, so two flag combinations that shared a program would leave it
    // smaller than count.
    std::set<unsigned> ids;
    int count = 0;
    auto add = [&](Shader s, const char *set, int f) {
        EXPECT_TRUE(IsShaderValid(s)) << set << " " << f;
        // raylib hands back its default program when a shader fails to compile, and that one can
        // count as valid, so validity alone would not reveal the failure.
        EXPECT_NE(s.id, rlGetShaderIdDefault()) << set << " " << f << " fell back to the default program";
        ids.insert(s.id);
        ++count;
    };
    // Counting up to the combined mask visits each combination of flags, provided the flags fill
    // the low bits without a gap. A new flag has to be part of the mask to be covered.
    for (int f = 0; f <= (LIT_ALL | LIT_SIMPLE); ++f) {
        useLitProgram(f);
        add(litShader, "lit", f);
        // A raylib material holds its own Shader value, so switching the global alone would leave
        // the meshes drawing with the previous program.
        EXPECT_EQ(litMat.shader.id, litShader.id);
        EXPECT_EQ(cityMat.shader.id, litShader.id);
        EXPECT_EQ(runwayMat.shader.id, litShader.id);
        // DrawMesh uploads the model matrix only where this location is known; at -1 the shader
        // would never receive it.
        EXPECT_GE(litShader.locs[SHADER_LOC_MATRIX_MODEL], 0) << f;
        EXPECT_GE(L[0], 0) << "sunDir of lit " << f;
    }
    for (int f = 0; f <= COMP_ALL; ++f) {
        useCompositeProgram(f);
        add(compositeShader, "composite", f);
    }
    for (int f = 0; f <= SKY_ALL; ++f) {
        useSkyProgram(f);
        add(skyShader, "sky", f);
        EXPECT_EQ(skyMat.shader.id, skyShader.id);
    }
    for (int f = 0; f <= WATER_ALL; ++f) {
        useWaterProgram(f);
        add(waterShader, "water", f);
        EXPECT_EQ(waterMat.shader.id, waterShader.id);
        EXPECT_GE(waterShader.locs[SHADER_LOC_MAP_ALBEDO], 0) << "the depth map's slot";
    }
    EXPECT_EQ((int)ids.size(), count);
}

// Locations are looked up once per variant: after going back and forth between variants, those
// in use are the current program's own.
TEST_F(ShaderVariants, EachVariantBringsItsOwnUniformLocations) {
    // The names must stand in the same order as the location lists they are compared with below,
    // since the two are matched by index.
    const char *const LIT_EXTRA[] = {"shadowOn", "lightVP", "shadowTexel", "shadowRange", "nightWin"};
    const char *const COMPOSITE[] = {"rcpFrame", "bloom",      "fxaa",     "grade",   "speedBlur",
                                     "tint",     "saturation", "contrast", "bloomTex"};
    // The second round returns to programs already used in the first, so it tests the remembered
    // locations and not just a fresh lookup.
    for (int round = 0; round < 2; ++round) {
        for (int f = LIT_ALL | LIT_SIMPLE; f >= 0; --f) {
            useLitProgram(f);
            // A uniform missing from a variant must give -1 on both sides. A location left over
            // from the previous variant would show up here as a mismatch.
            for (int i = 0; i < 14; ++i) EXPECT_EQ(L[i], GetShaderLocation(litShader, LIT_UNIFORMS[i])) << f;
            const int extra[] = {locShadowOn, locLightVP, locShadowTexel, locShadowRange, locNightWin};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(extra[i], GetShaderLocation(litShader, LIT_EXTRA[i])) << f;
        }
        for (int f = COMP_ALL; f >= 0; --f) {
            useCompositeProgram(f);
            const int locs[] = {locRcp,  locBloom, locFxaa,     locGrade,   locSpeedBlur,
                                locTint, locSat,   locContrast, locBloomTex};
            for (int i = 0; i < 9; ++i) EXPECT_EQ(locs[i], GetShaderLocation(compositeShader, COMPOSITE[i])) << f;
        }
        for (int f = SKY_ALL; f >= 0; --f) {
            useSkyProgram(f);
            for (int i = 0; i < 9; ++i) EXPECT_EQ(skyLoc[i], GetShaderLocation(skyShader, SKY_UNIFORMS[i])) << f;
        }
        for (int f = WATER_ALL; f >= 0; --f) {
            useWaterProgram(f);
            for (int i = 0; i < 15; ++i) EXPECT_EQ(waterLoc[i], GetShaderLocation(waterShader, WATER_UNIFORMS[i])) << f;
        }
    }
}

TEST_F(ShaderVariants, FeaturesOfAFrameFollowQualityPostBloomAndSpeed) {
    struct Case {
        const char *name;
        int quality;
        bool post, bloom;
        float speedBlur;
        int expected;
    };
    const int fineGraded = COMP_FXAA | COMP_ABERRATION | COMP_GRADE | COMP_FINE_DITHER;
    // The rows pin down how the inputs combine: bloom adds its own flag even at quality 0, the
    // fine dither stays at quality 1 with post off, and speed blur is on at 0.3 but off at 0.0005,
    // so its cut-off is above zero.
    const Case cases[] = {
        {"quality 2, all on", 2, true, true, 0, fineGraded | COMP_BLOOM},
        {"quality 2 at speed", 2, true, true, 0.3f, fineGraded | COMP_BLOOM | COMP_SPEED_BLUR},
        {"quality 1, post off", 1, false, false, 0, COMP_FINE_DITHER},
        {"quality 0: the grade and bloom only", 0, true, true, 0, COMP_GRADE | COMP_BLOOM},
        {"quality 0, all off", 0, false, false, 0, 0},
        {"a trace of speed blur stays off", 2, true, false, 0.0005f, fineGraded},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compositeFeatures(c.quality, c.post, c.bloom, c.speedBlur), c.expected) << c.name;
    // Quality 0 adds LIT_SIMPLE to whatever the shadow and night switches give. LIT_DETAIL is in
    // none of these results; the tests that draw ground add it themselves.
    EXPECT_EQ(litFeatures(2, true, false), LIT_SHADOWS);
    EXPECT_EQ(litFeatures(2, false, true), LIT_NIGHT);
    EXPECT_EQ(litFeatures(1, true, true), LIT_SHADOWS | LIT_NIGHT);
    EXPECT_EQ(litFeatures(0, false, true), LIT_SIMPLE | LIT_NIGHT);
    EXPECT_EQ(skyFeatures(0), 0);
    EXPECT_EQ(skyFeatures(0.4f), SKY_STARS);
    EXPECT_EQ(waterFeatures(0), 0);
    EXPECT_EQ(waterFeatures(1), WATER_WAVES);
}

// Compares with a tolerance of zero, so a variant has to reproduce the full program's output
// exactly. The lit part alone makes 18 comparisons: two detail values, three weights and three
// variants.
TEST_F(ShaderVariants, LeavingOutWhatTheUniformsSwitchOffChangesNoPixel) {
    // Ground (detail 1, weights in the uv) and any other lit surface (detail 0).
    const Light day;
    for (float detail : {1.0f, 0.0f})
        for (Vector2 weights : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}}) {
            // Selected anew on each pass, because the loop below leaves a reduced variant in
            // place.
            useLitProgram(LIT_ALL);
            const Pixels full = drawLitGround(target, day, 0.3f, weights, detail);
            // Detail is switched on by uniform for the ground, so there the variant must have it
            // compiled in; for other surfaces it can be left out.
            const int ground = detail > 0 ? LIT_DETAIL : 0;
            for (int f : {ground, LIT_SHADOWS | ground, LIT_NIGHT | ground}) {
                useLitProgram(f);
                EXPECT_EQ(largestDifference(drawLitGround(target, day, 0.3f, weights, detail), full), 0)
                    << "lit " << f << ", detail " << detail << ", weights " << weights.x << "," << weights.y;
            }
        }

    Texture2D scene = checker(), glow = checker();
    struct Frame {
        bool post, bloom;
        float speedBlur;
    };
    for (const Frame &fr : {Frame{true, true, 0}, Frame{true, false, 0}, Frame{false, true, 0}, Frame{true, true, 0.5f},
                            Frame{false, false, 0}}) {
        // The uniforms mirror the flags that compositeFeatures gets below: post drives both FXAA
        // and grade, and bloom is 0.55 or 0. If the two disagreed, the variant would leave out
        // something the full program still draws.
        const CompositeUniforms u = {fr.post ? 1.0f : 0.0f, fr.post ? 1.0f : 0.0f, fr.bloom ? 0.55f : 0.0f,
                                     fr.speedBlur};
        useCompositeProgram(COMP_ALL);
        const Pixels full = composite(target, scene, glow, u);
        useCompositeProgram(compositeFeatures(2, fr.post, fr.bloom, fr.speedBlur));
        EXPECT_EQ(largestDifference(composite(target, scene, glow, u), full), 0)
            << "composite, post " << fr.post << ", bloom " << fr.bloom << ", speed blur " << fr.speedBlur;
    }
    UnloadTexture(scene);
    UnloadTexture(glow);

    // Star strength is 0 in both draws, so the program with stars compiled in must add nothing to
    // the one without.
    useSkyProgram(SKY_ALL);
    const Pixels withStars = drawSkyDome(target, 0);
    useSkyProgram(0);
    EXPECT_EQ(largestDifference(drawSkyDome(target, 0), withStars), 0) << "sky by day";

    useWaterProgram(WATER_ALL);
    const Pixels calm = drawWater(target, 0), wavy = drawWater(target, 1);
    // Guards the comparison that follows: if waves never showed in this view, matching calm water
    // would say nothing about leaving them out.
    EXPECT_GT(largestDifference(calm, wavy), 10) << "the waves show in the full program";
    useWaterProgram(waterFeatures(0));
    EXPECT_EQ(largestDifference(drawWater(target, 0), calm), 0) << "calm water";
}

// The lowest quality's composite: no aberration or FXAA and a cheaper dither, the grade unchanged.
TEST_F(ShaderVariants, LowestQualityCompositeGradesAsTheFullOne) {
    // On a flat scene the aberration has no edges to shift, and FXAA is off by uniform, so the
    // full program can be compared with one that has neither. The checkered glow still makes the
    // picture vary.
    Image img = GenImageColor(N, N, Color{150, 120, 90, 255});
    Texture2D flatScene = LoadTextureFromImage(img);
    UnloadImage(img);
    Texture2D glow = checker();
    const CompositeUniforms u = {0, 1, 0.55f, 0};
    useCompositeProgram(COMP_ALL);
    const Pixels full = composite(target, flatScene, glow, u);
    useCompositeProgram(compositeFeatures(0, true, true, 0));
    // One level of difference is allowed for the two kinds of dither.
    EXPECT_LE(largestDifference(composite(target, flatScene, glow, u), full), 1);
    UnloadTexture(flatScene);
    UnloadTexture(glow);
}

TEST_F(ShaderVariants, SimpleLitFormLightsFogsAndPaintsTheGroundFlat) {
    Light clear;
    // The field ends less than 130 m from the camera, so fog starting at 1000 never touches it.
    // The fogged copy reaches full strength at 1 m, nearer than any ground in view.
    clear.fogNear = 1000;
    clear.fogFar = 2000;
    Light fogged = clear;
    fogged.fogNear = 0;
    fogged.fogFar = 1;
    // One program serves all six draws; only the light, the weights and the detail uniform differ.
    useLitProgram(LIT_SIMPLE | LIT_DETAIL);
    const Pixels plain = drawLitGround(target, clear, 0, {0, 0}, 0);
    const Pixels noGrain = drawLitGround(target, clear, 0, {0, 0}, 1);
    const Pixels field = drawLitGround(target, clear, 0, {1, 0}, 1);
    const Pixels city = drawLitGround(target, clear, 0, {0, 1}, 1);
    const Pixels fog = drawLitGround(target, fogged, 0, {0, 0}, 0);
    Light night = clear;
    // Without sunlight only the ambient terms remain, which separates their share from the sun's.
    night.sunColor = {0, 0, 0};
    const Pixels unlit = drawLitGround(target, night, 0, {0, 0}, 0);

    EXPECT_GT(middle(plain).r, middle(unlit).r + 60) << "the sun lights the ground";
    EXPECT_GT(middle(unlit).r, 20) << "the ambient light";
    // Detail 1 with both weights at zero has to equal detail 0, so the simple form may change the
    // ground only through the field and city weights.
    EXPECT_EQ(largestDifference(noGrain, plain), 0) << "no detail noise";
    const Color f = middle(field), c = middle(city), g = middle(fog), p = middle(plain);
    EXPECT_GT(f.g, f.b + 5) << "a crop colour";
    EXPECT_LT(f.r, p.r);
    EXPECT_GT(c.g, c.b + 5) << "paving between sand and green";
    EXPECT_GE(c.r, c.b);
    // The fog colour in bytes: 0.6 * 255 = 153, 0.7 * 255 = 178.5, 0.8 * 255 = 204.
    EXPECT_NEAR(g.r, 153, 3) << "far fog is the fog colour";
    EXPECT_NEAR(g.g, 179, 3);
    EXPECT_NEAR(g.b, 204, 3);
}

}  // namespace
