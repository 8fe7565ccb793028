// The post-processing chain: its render targets, bright pass, blur and composite.
#include "render/post.h"

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/dynamics.h"
#include "render/shaders.h"
#include "world/environment.h"

// Turns the scene already drawn in sceneRT into the final picture. With bloom on, postProcess
// first extracts the bright parts and blurs them between blurA and blurB; composite then joins
// blurB with the scene and applies grading and speed blur. ensurePostTargets has to run
// beforehand, because composite takes its size from postW and postH.
RenderTexture sceneRT = {}, brightRT = {}, blurA = {}, blurB = {}, gradedRT = {};
int postW = 0, postH = 0;
const Vector3 TINT[4] = {{1.04f, 1.0f, 0.95f}, {1.0f, 1.0f, 1.0f}, {1.06f, 0.98f, 0.92f}, {0.92f, 0.97f, 1.08f}};

namespace {

constexpr int BLUR_ITERATIONS[3] = {1, 3, 3};  // per quality
constexpr float SATURATION = 1.12f, CONTRAST = 1.06f;

void setFloat(Shader s, int loc, float f) { SetShaderValue(s, loc, &f, SHADER_UNIFORM_FLOAT); }
void setVec2(Shader s, int loc, Vector2 v) { SetShaderValue(s, loc, &v, SHADER_UNIFORM_VEC2); }

RenderTexture makeTarget(int w, int h) {
    RenderTexture rt = LoadRenderTexture(w, h);
    SetTextureFilter(rt.texture, TEXTURE_FILTER_BILINEAR);
    // Clamping keeps blur reads beyond an edge from wrapping round to the opposite side.
    SetTextureWrap(rt.texture, TEXTURE_WRAP_CLAMP);
    return rt;
}

void release(RenderTexture &rt) {
    if (rt.id) UnloadRenderTexture(rt);
    // An id of 0 marks a target as absent; postProcess relies on this to make gradedRT again after
    // a size change.
    rt = {};
}

// Draws src into dst through shader, dst cleared black first.
void pass(const RenderTexture &src, const RenderTexture &dst, Shader shader) {
    BeginTextureMode(dst);
    ClearBackground(BLACK);
    BeginShaderMode(shader);
    blitRT(src, (float)dst.texture.width, (float)dst.texture.height);
    EndShaderMode();
    EndTextureMode();
}

// The lowest quality takes its bright picture at the blur's quarter size and blurs it once.
void bloomPasses() {
    const int q = std::clamp(S.quality, 0, 2);
    const bool quarterBright = q == 0;
    setFloat(brightShader, locThreshold, lightsOn() ? 0.74f : 0.86f);
    pass(sceneRT, quarterBright ? blurB : brightRT, brightShader);
    for (int i = 0; i < BLUR_ITERATIONS[q]; i++) {
        setVec2(blurShader, locDir, {1.0f / (float)blurA.texture.width, 0});
        // Each round blurs sideways into blurA, then vertically into blurB, so no target is read
        // while it is written and the result ends where composite reads it. Only the first round
        // takes the half-size brightRT; at quality 0 the bright picture is already in blurB.
        pass(i == 0 && !quarterBright ? brightRT : blurB, blurA, blurShader);
        setVec2(blurShader, locDir, {0, 1.0f / (float)blurA.texture.height});
        pass(blurA, blurB, blurShader);
    }
}

void composite(bool flight, float bloom) {
    const float w = (float)postW, h = (float)postH, graded = S.post ? 1.0f : 0.0f;
    const float speedBlur = speedBlurAmount(flight);
    useCompositeProgram(compositeFeatures(S.quality, S.post, bloom > 0, speedBlur));
    ClearBackground(BLACK);
    BeginShaderMode(compositeShader);
    setVec2(compositeShader, locRcp, {1 / w, 1 / h});
    setFloat(compositeShader, locBloom, bloom);
    setFloat(compositeShader, locFxaa, S.quality > 0 ? graded : 0.0f);  // the lowest quality spares its 9 reads a pixel
    setFloat(compositeShader, locGrade, graded);
    setFloat(compositeShader, locSpeedBlur, speedBlur);
    const Vector3 tint = TINT[std::clamp(S.tod, 0, 3)];
    SetShaderValue(compositeShader, locTint, &tint, SHADER_UNIFORM_VEC3);
    setFloat(compositeShader, locSat, SATURATION);
    setFloat(compositeShader, locContrast, CONTRAST);
    // Set after BeginShaderMode, because raylib flushes its batch on a shader change and a flush
    // drops extra texture bindings.
    SetShaderValueTexture(compositeShader, locBloomTex, blurB.texture);
    blitRT(sceneRT, w, h);
    EndShaderMode();
}

}  // namespace

void blitRT(const RenderTexture &rt, float w, float h) {
    // The negative height flips the picture upright, since OpenGL keeps the bottom row of a render
    // texture first.
    const Rectangle src = {0, 0, (float)rt.texture.width, -(float)rt.texture.height};
    DrawTexturePro(rt.texture, src, {0, 0, w, h}, {0, 0}, 0, WHITE);
}

int halfSize(int v) { return std::max(v / 2, 1); }
int quarterSize(int v) { return v < 8 ? 1 : v / 4; }
int scaledSize(int v, float scale) { return std::max((int)std::lround((float)v * scale), 1); }

void ensurePostTargets(int w, int h) {
    if (w == postW && h == postH) return;
    for (RenderTexture *rt : {&sceneRT, &brightRT, &blurA, &blurB, &gradedRT}) release(*rt);
    sceneRT = makeTarget(w, h);
    brightRT = makeTarget(halfSize(w), halfSize(h));
    blurA = makeTarget(quarterSize(w), quarterSize(h));
    blurB = makeTarget(quarterSize(w), quarterSize(h));
    postW = w;
    postH = h;
}

float speedBlurAmount(bool flight) {
    if (!flight || !S.post || P.crashed || paused) return 0;
    const float kmh = len(P.vel) * 3.6f;
    // At 630 km/h the ramp gives (630 - 380) / 500 = 0.5, and it levels off at 0.8 from 780 km/h.
    // The afterburner share is added after the clamp, so it counts below 380 km/h too and the sum
    // can reach 1.15.
    return std::clamp((kmh - 380) / 500, 0.0f, 0.8f) + (P.afterburner ? 0.35f : 0.0f);
}

void postProcess(bool flight) {
    const bool bloom = S.bloom;
    if (bloom) bloomPasses();
    const float amount = bloom ? (lightsOn() ? 1.1f : 0.55f) : 0.0f;
    const int w = GetScreenWidth(), h = GetScreenHeight();
    if (postW >= w && postH >= h) {
        composite(flight, amount);
        return;
    }
    // Reached when the scene is smaller than the screen in either direction, such as 1440x810 on
    // 1920x1080. The effects run at scene size, where the texel step in locRcp fits, and only the
    // finished picture is stretched.
    if (!gradedRT.id) gradedRT = makeTarget(postW, postH);
    BeginTextureMode(gradedRT);
    composite(flight, amount);
    EndTextureMode();
    ClearBackground(BLACK);
    blitRT(gradedRT, (float)w, (float)h);
}
