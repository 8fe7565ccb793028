// The hangar's aircraft pictures and the window icon.
#include "render/avatars.h"

#include <algorithm>
#include <cmath>

#include "raymath.h"
#include "rlgl.h"

#include "data/custom_models.h"
#include "flight/camera.h"
#include "render/aircraft_draw.h"
#include "render/models.h"
#include "render/shaders.h"

// Renders one picture per aircraft into its own texture, draws those pictures in the interface and
// paints the window icon on the processor. buildAvatars sets the light once, then renderAvatar
// borrows the global `cam` and the clip planes for each picture, and both are put back at the end.
// drawAvatar and makeIconImage only read `avatars`, so an icon made before the first build shows
// the landscape alone.
std::vector<Texture2D> avatars;

// Three-quarter view from ahead, left and above (the nose points to -z), in framing radii.
static constexpr Vector3 VIEW_DIR = {-0.5907962f, 0.3249379f, -0.73849523f};
// At a 30 degree field of view the picture spans 2.3 * tan(15°) = 0.62 radii above and below the
// target, and twice that to each side.
static constexpr float VIEW_DISTANCE = 2.3f;
static constexpr float PROP_ANGLE = 0.4f;  // rad, blades caught at a slant

float avatarRadius(int type) {
    // In metres; a type outside 0..3 takes the nearest end's radius.
    static const float R[4] = {6.3f, 5.7f, 8.6f, 0.75f};
    return R[std::clamp(type, 0, 3)];
}

float userAvatarRadius(Vector3 bmin, Vector3 bmax) {
    Vector3 e = Vector3Subtract(bmax, bmin);
    // A 12 x 3 x 9 m box gives 6. The floor keeps the camera distance and the clip planes above
    // zero for an empty box.
    return std::max(0.5f * std::max({e.x, e.y, e.z}), 0.5f);
}

Rectangle avatarRect(Rectangle r) {
    float w = r.width, h = r.width / 2;
    // Too wide for its height, so the height decides: 300 x 100 gives a 200 x 100 picture, 50 px
    // in from the left.
    if (r.width / 2 > r.height) {
        w = r.height * 2;
        h = r.height;
    }
    return {std::round(r.x + (r.width - w) / 2), std::round(r.y + (r.height - h) / 2), w, h};
}

//----------------------------------------------------------------------------------
// Rendering the pictures
//----------------------------------------------------------------------------------
static void setVec3(int loc, Vector3 v) { SetShaderValue(litShader, loc, &v, SHADER_UNIFORM_VEC3); }
static void setFloat(int loc, float f) { SetShaderValue(litShader, loc, &f, SHADER_UNIFORM_FLOAT); }

// Shared by all the pictures, so it runs once before them. The values stay in the shader
// afterwards; buildAvatars restores only the camera and the clip planes.
static void studioLight() {
    useLitProgram(PICTURE_LIT);
    setFloat(locShadowOn, 0);
    bindShadowTex(false);
    setVec3(L[0], Vector3Normalize({-0.45f, 0.8f, -0.4f}));
    setVec3(L[1], {1.05f, 1.0f, 0.95f});
    setVec3(L[2], {0.55f, 0.6f, 0.7f});
    setVec3(L[3], {0.32f, 0.3f, 0.27f});
    setVec3(L[4], {0.5f, 0.5f, 0.5f});
    setFloat(L[5], 100000);
    setFloat(L[6], 200000);
    setFloat(L[13], 0);
    setFloat(locNightWin, 0);
}

// Everything scales with the radius, so a small drone and a large jet fill the same share of their
// pictures.
static Camera3D studioCamera(float radius) {
    Camera3D c = {};
    c.position = Vector3Scale(VIEW_DIR, VIEW_DISTANCE * radius);
    c.target = {0, -0.05f * radius, 0};
    c.up = {0, 1, 0};
    c.fovy = 30;
    c.projection = CAMERA_PERSPECTIVE;
    return c;
}

// The picture alone is kept: the target's framebuffer and depth buffer go once it is drawn.
static Texture2D renderAvatar(int type, float radius, int bombs) {
    cam = studioCamera(radius);
    // Set for each picture, as the camera position changes with the radius.
    setVec3(L[7], cam.position);
    RenderTexture rt = LoadRenderTexture(AVATAR_W, AVATAR_H);
    BeginTextureMode(rt);
    ClearBackground(BLANK);
    // Must come before BeginMode3D, which builds the projection from these planes. It also takes
    // the 2:1 aspect from the target bound above.
    rlSetClipPlanes(0.05 * radius, 20.0 * radius);
    BeginMode3D(cam);
    // Parked pose: no throttle, gear down. Light scale 0 leaves out the lights and the blur discs,
    // so the blades show at PROP_ANGLE.
    drawPlane(type, {0, 0, 0}, {0, 0, 0, 1}, 0, true, false, false, PROP_ANGLE, false, 0, 0, bombs);
    EndMode3D();
    EndTextureMode();
    // The trilinear filter needs the mipmaps to exist first; they keep the picture smooth when
    // drawn small.
    GenTextureMipmaps(&rt.texture);
    SetTextureFilter(rt.texture, TEXTURE_FILTER_TRILINEAR);
    // UnloadRenderTexture would delete the colour texture too, which now belongs to `avatars`.
    rlUnloadFramebuffer(rt.id);
    return rt.texture;
}

void buildAvatars() {
    for (Texture2D &t : avatars) UnloadTexture(t);
    avatars.clear();
    const Camera3D saved = cam;
    const double savedNear = rlGetCullDistanceNear(), savedFar = rlGetCullDistanceFar();
    studioLight();
    for (int type = 0; type < 4; type++)
        avatars.push_back(renderAvatar(type, avatarRadius(type), models[type].bombCount));
    // User planes follow the four built-in ones: customPlanes[0] is type 4, both here and in
    // drawPlane.
    for (size_t i = 0; i < customPlanes.size(); i++) {
        const CustomModel &m = customPlanes[i];
        const int bombs = m.base == 1 || m.base == 2 ? 4 : 0;
        avatars.push_back(renderAvatar(4 + (int)i, userAvatarRadius(m.bmin, m.bmax), bombs));
    }
    cam = saved;
    rlSetClipPlanes(savedNear, savedFar);
}

void drawAvatar(int type, Rectangle r, Color tint) {
    if (type < 0 || type >= (int)avatars.size()) return;
    const Texture2D &t = avatars[type];
    // The negative source height flips the picture upright, since its rows are stored bottom
    // first.
    DrawTexturePro(t, {0, 0, (float)t.width, -(float)t.height}, avatarRect(r), {0, 0}, 0, tint);
}

//----------------------------------------------------------------------------------
// Window icon
//----------------------------------------------------------------------------------
static float ridge(float x) { return 0.7f + 0.05f * sinf(9 * x + 1) + 0.03f * sinf(23 * x) + 0.02f * sinf(51 * x); }

// y runs downwards from 0 to 1. Both gradients meet at y = 0.62 in (0.42, 0.55, 0.85). The glow
// can push a channel past 1, which channel() clamps.
static Vector3 skyColour(float x, float y) {
    Vector3 c;
    if (y < 0.62f) {
        float k = y / 0.62f;
        c = {0.07f + 0.35f * k, 0.16f + 0.39f * k, 0.4f + 0.45f * k};
    } else {
        float k = (y - 0.62f) / 0.12f;
        c = {0.42f + 0.58f * k, 0.55f + 0.13f * k, 0.85f - 0.45f * k};
    }
    float d2 = (x - 0.7f) * (x - 0.7f) + (y - 0.66f) * (y - 0.66f);
    float g = 0.55f * expf(-60 * d2) + (d2 < 0.07f * 0.07f ? 0.6f : 0.0f);
    return {c.x + g, c.y + 0.75f * g, c.z + 0.4f * g};
}

static Vector3 landscapeColour(float x, float y) {
    if (y > 0.86f) {
        float k = (y - 0.86f) / 0.14f;
        return {0.25f - 0.09f * k, 0.38f - 0.12f * k, 0.2f - 0.06f * k};
    }
    // The ridge stays within 0.6..0.8, so it never reaches the foreground that starts at 0.86.
    float top = ridge(x);
    if (y > top) {
        float k = std::min(6 * (y - top), 1.0f);
        return {0.36f - 0.16f * k, 0.27f - 0.11f * k, 0.32f - 0.12f * k};
    }
    return skyColour(x, y);
}

// Coverage of the rounded square (corner radius 0.2 n) at the pixel centre p along one axis pair.
static float cornerCoverage(float px, float py, float n) {
    const float c = 0.2f * n;
    // Zero along the straight edges' inner span. For n = 64 the corner pixel lies 17.4 px from the
    // arc's centre, past the radius of 12.8, and gets coverage 0.
    float dx = std::max({px - (n - c), c - px, 0.0f});
    float dy = std::max({py - (n - c), c - py, 0.0f});
    return Clamp(c - sqrtf(dx * dx + dy * dy) + 0.5f, 0, 1);
}

static unsigned char channel(float v) { return (unsigned char)std::lround(Clamp(v, 0, 1) * 255); }

Image makeIconImage(int n) {
    Image icon = GenImageColor(n, n, BLANK);
    unsigned char *px = (unsigned char *)icon.data;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            float a = cornerCoverage(i + 0.5f, j + 0.5f, (float)n);
            // Pixels outside the rounded square keep the transparent fill.
            if (a <= 0) continue;
            Vector3 c = landscapeColour((i + 0.5f) / n, (j + 0.5f) / n);
            unsigned char *p = px + ((size_t)j * n + i) * 4;
            p[0] = channel(c.x);
            p[1] = channel(c.y);
            p[2] = channel(c.z);
            p[3] = channel(a);
        }
    if (avatars.size() >= 3) {
        // Reads the texture back from the GPU, so this needs the render thread.
        Image jet = LoadImageFromTexture(avatars[2]);
        ImageFlipVertical(&jet);
        // Full width by half height keeps the 2:1 shape, and rows 0.2 n to 0.7 n stay clear of the
        // rounded corners.
        ImageDraw(&icon, jet, {0, 0, (float)jet.width, (float)jet.height}, {0, 0.2f * n, (float)n, 0.5f * n}, WHITE);
        UnloadImage(jet);
    }
    return icon;
}
