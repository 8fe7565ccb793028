// rtextures, GPU side: textures and render textures through rlgl, reading them back, drawing
// textured quads and billboards into the render batch, and the colour helpers.
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "raylib.h"
#include "raymath.h"
#include "rlgl.h"

namespace {

// Wraps rlgl's texture and framebuffer ids in structs passed by value, with id 0 standing for
// "nothing loaded" in loaders, state setters and draw calls alike. The simpler 2D draws fill in
// defaults and end in DrawTexturePro, the simpler billboards in DrawBillboardPro, and those two
// alone queue vertices in rlgl's shared batch. Nothing is kept here between calls, so a texture's
// recorded size, format and mipmap count must stay true to the GPU object: filters, updates,
// read-backs and texture coordinates are worked out from them. The colour functions are pure
// arithmetic on bytes and floats.
constexpr int DEPTH_RENDERBUFFER_FORMAT = 19;  // the format number raylib records for a depth attachment

// Colour helpers truncate to bytes, as raylib does.
unsigned char channel(float v) { return (unsigned char)v; }

// The four corners of dest after moving origin to dest's position and rotating about it.
void quadCorners(Rectangle dest, Vector2 origin, float rotation, Vector2 corners[4]) {
    // The unrotated case needs no trigonometry. With dest {100, 50, 40, 20} and origin {20, 10}
    // the corners run from (80, 40) to (120, 60), so the origin point lands on (100, 50).
    if (rotation == 0.0f) {
        const float x = dest.x - origin.x, y = dest.y - origin.y;
        corners[0] = {x, y};
        corners[1] = {x, y + dest.height};
        corners[2] = {x + dest.width, y + dest.height};
        corners[3] = {x + dest.width, y};
        return;
    }
    const float s = sinf(rotation * DEG2RAD), c = cosf(rotation * DEG2RAD);
    // Corners are first measured from the pivot, so the rotation leaves the pivot fixed at dest.x,
    // dest.y. At 90 degrees (s = 1, c = 0) with a zero origin, the top-right corner (width, 0)
    // goes to (dest.x, dest.y + width): clockwise, because y grows downwards.
    const float dx = -origin.x, dy = -origin.y;
    const float xs[4] = {dx, dx, dx + dest.width, dx + dest.width};
    const float ys[4] = {dy, dy + dest.height, dy + dest.height, dy};
    for (int i = 0; i < 4; i++) corners[i] = {dest.x + xs[i] * c - ys[i] * s, dest.y + xs[i] * s + ys[i] * c};
}

}  // namespace

extern "C" {

//----------------------------------------------------------------------------------
// Loading and state
//----------------------------------------------------------------------------------
Texture2D LoadTextureFromImage(Image image) {
    // Starts all zero and takes its size only after the upload succeeds, so every failure returns
    // a texture that IsTextureValid rejects.
    Texture2D texture = {};
    if (!image.data || image.width <= 0 || image.height <= 0) return texture;
    texture.id = rlLoadTexture(image.data, image.width, image.height, image.format, image.mipmaps);
    if (texture.id == 0) return texture;
    texture.width = image.width;
    texture.height = image.height;
    texture.mipmaps = image.mipmaps;
    texture.format = image.format;
    return texture;
}

Texture2D LoadTexture(const char *fileName) {
    // A failed load needs no check here, since LoadTextureFromImage turns an image without data
    // into an empty texture. The CPU pixels are freed once the upload is done.
    Image image = LoadImage(fileName);
    Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

// RGBA8 colour texture plus a depth renderbuffer, both attached to a new framebuffer.
RenderTexture2D LoadRenderTexture(int width, int height) {
    RenderTexture2D target = {};
    if (width <= 0 || height <= 0) return target;
    target.id = rlLoadFramebuffer();
    if (target.id == 0) return target;
    rlEnableFramebuffer(target.id);
    target.texture = {rlLoadTexture(nullptr, width, height, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), width, height, 1,
                      PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    // The true asks for a renderbuffer instead of a depth texture and must agree with
    // RL_ATTACHMENT_RENDERBUFFER in the attach call below. Such a depth buffer can't be sampled by
    // a shader.
    target.depth = {rlLoadTextureDepth(width, height, true), width, height, 1, DEPTH_RENDERBUFFER_FORMAT};
    rlFramebufferAttach(target.id, target.texture.id, RL_ATTACHMENT_COLOR_CHANNEL0, RL_ATTACHMENT_TEXTURE2D, 0);
    rlFramebufferAttach(target.id, target.depth.id, RL_ATTACHMENT_DEPTH, RL_ATTACHMENT_RENDERBUFFER, 0);
    const bool complete = rlFramebufferComplete(target.id);
    // Unbinds on success and failure alike, and before the failure path deletes the framebuffer.
    rlDisableFramebuffer();
    if (!complete) {
        // Frees the colour texture, the depth buffer and the framebuffer together, so an
        // incomplete target leaks none of them.
        UnloadRenderTexture(target);
        return RenderTexture2D{};
    }
    return target;
}

// Looks only at the recorded fields and doesn't ask the GPU, so a copy of an already unloaded
// texture still passes.
bool IsTextureValid(Texture2D texture) {
    return texture.id > 0 && texture.width > 0 && texture.height > 0 && texture.format > 0 && texture.mipmaps > 0;
}

// The struct arrives by value, so the caller's copy keeps its old id and must not be used or
// unloaded again.
void UnloadTexture(Texture2D texture) {
    if (texture.id > 0) rlUnloadTexture(texture.id);
}

bool IsRenderTextureValid(RenderTexture2D target) { return target.id > 0 && IsTextureValid(target.texture); }

// rlUnloadFramebuffer also frees the depth renderbuffer attached to it.
void UnloadRenderTexture(RenderTexture2D target) {
    if (target.id == 0) return;
    // The colour texture needs its own call because unloading the framebuffer takes only the depth
    // attachment with it.
    if (target.texture.id > 0) rlUnloadTexture(target.texture.id);
    rlUnloadFramebuffer(target.id);
}

// Replaces the whole base level. No buffer size is passed, so pixels must hold width * height
// texels in the texture's own format.
void UpdateTexture(Texture2D texture, const void *pixels) {
    if (texture.id > 0 && pixels)
        rlUpdateTexture(texture.id, 0, 0, texture.width, texture.height, texture.format, pixels);
}

// Takes a pointer because rlgl writes the new level count into mipmaps. Call it before
// SetTextureFilter, which picks its filters from that count; other copies of the struct keep the
// old one.
void GenTextureMipmaps(Texture2D *texture) {
    if (texture && texture->id > 0)
        rlGenTextureMipmaps(texture->id, texture->width, texture->height, texture->format, &texture->mipmaps);
}

void SetTextureFilter(Texture2D texture, int filter) {
    if (texture.id == 0) return;
    // A minification filter that reads mipmaps leaves a texture without them incomplete in OpenGL,
    // so each mode falls back to a plain filter when there is only one level.
    const bool mipmapped = texture.mipmaps > 1;
    // Magnification never uses mipmaps, so linear serves both bilinear and trilinear, and only the
    // point mode overrides it.
    int minFilter = RL_TEXTURE_FILTER_LINEAR, magFilter = RL_TEXTURE_FILTER_LINEAR;
    switch (filter) {
    case TEXTURE_FILTER_POINT:
        minFilter = mipmapped ? RL_TEXTURE_FILTER_MIP_NEAREST : RL_TEXTURE_FILTER_NEAREST;
        magFilter = RL_TEXTURE_FILTER_NEAREST;
        break;
    case TEXTURE_FILTER_BILINEAR:
        minFilter = mipmapped ? RL_TEXTURE_FILTER_LINEAR_MIP_NEAREST : RL_TEXTURE_FILTER_LINEAR;
        break;
    case TEXTURE_FILTER_TRILINEAR:
        minFilter = mipmapped ? RL_TEXTURE_FILTER_MIP_LINEAR : RL_TEXTURE_FILTER_LINEAR;
        break;
    case TEXTURE_FILTER_ANISOTROPIC_4X:
    case TEXTURE_FILTER_ANISOTROPIC_8X:
    case TEXTURE_FILTER_ANISOTROPIC_16X: {
        static const int LEVELS[3] = {4, 8, 16};
        // Relies on the three anisotropic enum values being consecutive: 8X gives index 1 and so
        // level 8. It returns early, leaving the min and mag filters as they were set before.
        rlTextureParameters(texture.id, RL_TEXTURE_FILTER_ANISOTROPIC, LEVELS[filter - TEXTURE_FILTER_ANISOTROPIC_4X]);
        return;
    }
    default:
        return;
    }
    rlTextureParameters(texture.id, RL_TEXTURE_MIN_FILTER, minFilter);
    rlTextureParameters(texture.id, RL_TEXTURE_MAG_FILTER, magFilter);
}

void SetTextureWrap(Texture2D texture, int wrap) {
    // Indexed directly by the TextureWrap value, so the order must follow that enum and the range
    // check below must match the table's length.
    static const int MODES[4] = {RL_TEXTURE_WRAP_REPEAT, RL_TEXTURE_WRAP_CLAMP, RL_TEXTURE_WRAP_MIRROR_REPEAT,
                                 RL_TEXTURE_WRAP_MIRROR_CLAMP};
    if (texture.id == 0 || wrap < 0 || wrap > 3) return;
    rlTextureParameters(texture.id, RL_TEXTURE_WRAP_S, MODES[wrap]);
    rlTextureParameters(texture.id, RL_TEXTURE_WRAP_T, MODES[wrap]);
}

// The texture's pixels in its own format. Render textures come back bottom row first.
Image LoadImageFromTexture(Texture2D texture) {
    Image image = {};
    if (texture.id == 0) return image;
    // The buffer is newly allocated and passes to the caller, who releases it with UnloadImage.
    image.data = rlReadTexturePixels(texture.id, texture.width, texture.height, texture.format);
    if (!image.data) return image;
    image.width = texture.width;
    image.height = texture.height;
    image.format = texture.format;
    // Only the base level is read back, so the texture's own mipmap count must not be copied here.
    image.mipmaps = 1;
    return image;
}

Image LoadImageFromScreen(void) {
    Image image = {};
    // Uses the render size, which can exceed the logical window size on high-DPI displays, so the
    // image covers every framebuffer pixel.
    const int width = GetRenderWidth(), height = GetRenderHeight();
    if (width <= 0 || height <= 0) return image;
    image.data = rlReadScreenPixels(width, height);
    if (!image.data) return image;
    image = {image.data, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return image;
}

//----------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------
void DrawTexture(Texture2D texture, int posX, int posY, Color tint) {
    DrawTextureEx(texture, {(float)posX, (float)posY}, 0.0f, 1.0f, tint);
}

void DrawTextureV(Texture2D texture, Vector2 position, Color tint) { DrawTextureEx(texture, position, 0.0f, 1.0f, tint); }

void DrawTextureEx(Texture2D texture, Vector2 position, float rotation, float scale, Color tint) {
    const Rectangle source = {0, 0, (float)texture.width, (float)texture.height};
    const Rectangle dest = {position.x, position.y, texture.width * scale, texture.height * scale};
    // With a zero origin the rotation turns about the top-left corner, which stays at position. A
    // 64x32 texture at scale 2 covers 128x64 units.
    DrawTexturePro(texture, source, dest, {0, 0}, rotation, tint);
}

void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint) {
    // Drawn at one unit per texel. The sign is dropped from dest only; source keeps it, so
    // DrawTexturePro still mirrors the picture.
    const Rectangle dest = {position.x, position.y, fabsf(source.width), fabsf(source.height)};
    DrawTexturePro(texture, source, dest, {0, 0}, 0.0f, tint);
}

// source in texels (a negative width or height mirrors it), dest in screen units; origin is
// relative to dest's corner and is also the centre of rotation (degrees, clockwise on screen).
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint) {
    // Also keeps the divisions by w and h below away from zero.
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) return;
    const float w = (float)texture.width, h = (float)texture.height;
    bool flipX = false;
    // Mirrors by swapping u0 and u1 later. With a 64-texel-wide texture, x = 32 and width = -16
    // give 0.5 and 0.75, which are then used as 0.75 to 0.5.
    if (source.width < 0) {
        flipX = true;
        source.width = -source.width;
    }
    // The height stays negative on purpose. For y = 0, height = -64 on a 64-texel texture, y
    // becomes 64, so v0 = 1 and v1 = 0. This is how a render texture, stored bottom row first, is
    // drawn upright.
    if (source.height < 0) source.y -= source.height;  // the v coordinates then run upwards
    // The sign of dest carries no meaning; mirroring is asked for through source alone.
    dest.width = fabsf(dest.width);
    dest.height = fabsf(dest.height);

    Vector2 corners[4];  // top-left, bottom-left, bottom-right, top-right
    quadCorners(dest, origin, rotation, corners);
    float u0 = source.x / w, u1 = (source.x + source.width) / w;
    if (flipX) std::swap(u0, u1);
    const float v0 = source.y / h, v1 = (source.y + source.height) / h;
    // Paired by index with corners, so both must keep the same order or the picture is twisted
    // across the quad.
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};

    // May flush a full batch, so it has to come before rlBegin; the quad's four vertices then stay
    // in one batch.
    rlCheckRenderBatchLimit(4);
    rlSetTexture(texture.id);
    rlBegin(RL_QUADS);
    rlColor4ub(tint.r, tint.g, tint.b, tint.a);
    rlNormal3f(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 4; i++) {
        // rlVertex2f stores a vertex with the current texture coordinate, colour and normal, so
        // those must be set first.
        rlTexCoord2f(us[i], vs[i]);
        rlVertex2f(corners[i].x, corners[i].y);
    }
    rlEnd();
    rlSetTexture(0);
}

void DrawBillboard(Camera camera, Texture2D texture, Vector3 position, float scale, Color tint) {
    const Rectangle source = {0, 0, (float)texture.width, (float)texture.height};
    // scale is the height in world units and the width follows the aspect ratio: a 128x64 texture
    // at scale 2 becomes 4 by 2. A zero texture height does no harm in this float division, as
    // DrawBillboardPro rejects the texture before using the size.
    DrawBillboardRec(camera, texture, source, position, {scale * fabsf(source.width / source.height), scale}, tint);
}

void DrawBillboardRec(Camera camera, Texture2D texture, Rectangle source, Vector3 position, Vector2 size, Color tint) {
    // The fixed world up keeps the quad upright when the camera pitches, and the half-size origin
    // centres it on position.
    DrawBillboardPro(camera, texture, source, position, {0.0f, 1.0f, 0.0f}, size, {size.x / 2, size.y / 2}, 0.0f,
                     tint);
}

// A quad whose horizontal edge follows the camera's right vector and whose vertical edge is up
// (given, not re-orthogonalised), size in world units. origin (world units from the quad's
// bottom-left corner) is placed at position and is the centre of rotation (degrees).
void DrawBillboardPro(Camera camera, Texture2D texture, Rectangle source, Vector3 position, Vector3 up, Vector2 size,
                      Vector2 origin, float rotation, Color tint) {
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) return;
    const Matrix view = MatrixLookAt(camera.position, camera.target, camera.up);
    // The first row of the view matrix is the camera's right axis in world space, already of unit
    // length, so scaling by size.x gives the whole bottom edge.
    Vector3 right = Vector3Scale({view.m0, view.m4, view.m8}, size.x);
    // up must be of unit length for size.y to be the height in world units.
    up = Vector3Scale(up, size.y);
    // Negative sizes mirror the picture while keeping the corners counter-clockwise.
    if (size.x < 0.0f) {
        source.x += size.x;
        source.width = -source.width;
        right = Vector3Negate(right);
        // DrawBillboardRec passes half the signed size, so a width of -4 arrives with origin.x =
        // -2; negating both keeps the quad centred.
        origin.x = -origin.x;
    }
    if (size.y < 0.0f) {
        source.y += size.y;
        source.height = -source.height;
        up = Vector3Negate(up);
        origin.y = -origin.y;
    }
    // Taken after the sign changes, so the axis points from the quad towards the viewer, and
    // positive angles turn counter-clockwise as seen by the camera, opposite to DrawTexturePro.
    const Vector3 forward = Vector3CrossProduct(right, up);
    // right and up carry the quad's size by now, so they are normalised before the origin, a world
    // distance, is applied. Size {4, 2} with origin {2, 1} puts the corners 2 either side and 1
    // above and below position.
    const Vector3 origin3D =
        Vector3Add(Vector3Scale(Vector3Normalize(right), origin.x), Vector3Scale(Vector3Normalize(up), origin.y));
    Vector3 points[4] = {{0, 0, 0}, right, Vector3Add(up, right), up};  // bottom-left, counter-clockwise
    for (Vector3 &p : points) {
        // The order matters: the pivot moves to zero, the corner turns about it, and only then is
        // it placed in the world.
        p = Vector3Subtract(p, origin3D);
        if (rotation != 0.0f) p = Vector3RotateByAxisAngle(p, forward, rotation * DEG2RAD);
        p = Vector3Add(p, position);
    }
    const float w = (float)texture.width, h = (float)texture.height;
    const float u0 = source.x / w, u1 = (source.x + source.width) / w;
    const float v0 = source.y / h, v1 = (source.y + source.height) / h;
    // The points start at the bottom, where the picture's last row belongs, so v1 comes before v0.
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};

    rlCheckRenderBatchLimit(4);
    rlSetTexture(texture.id);
    rlBegin(RL_QUADS);
    rlColor4ub(tint.r, tint.g, tint.b, tint.a);
    for (int i = 0; i < 4; i++) {
        rlTexCoord2f(us[i], vs[i]);
        rlVertex3f(points[i].x, points[i].y, points[i].z);
    }
    rlEnd();
    rlSetTexture(0);
}

//----------------------------------------------------------------------------------
// Colours
//----------------------------------------------------------------------------------
Color Fade(Color color, float alpha) { return ColorAlpha(color, alpha); }

Color ColorAlpha(Color color, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Truncation makes 0.5 into 127, not 128.
    color.a = channel(255.0f * alpha);
    return color;
}

// Packs red into the highest byte and alpha into the lowest; GetColor undoes it. Opaque red is
// 0xFF0000FF, which is negative as an int. The unsigned casts keep the shift by 24 out of the sign
// bit.
int ColorToInt(Color color) {
    return (int)(((unsigned)color.r << 24) | ((unsigned)color.g << 16) | ((unsigned)color.b << 8) | color.a);
}

Vector4 ColorNormalize(Color color) { return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f}; }

Color ColorFromNormalized(Vector4 normalized) {
    // Nothing is clamped, so components must lie in 0..1; converting a float beyond a byte's range
    // is undefined.
    return {channel(normalized.x * 255.0f), channel(normalized.y * 255.0f), channel(normalized.z * 255.0f),
            channel(normalized.w * 255.0f)};
}

// Hue in degrees 0..360, saturation and value 0..1; grey colours have hue 0.
Vector3 ColorToHSV(Color color) {
    const float r = color.r / 255.0f, g = color.g / 255.0f, b = color.b / 255.0f;
    const float mn = std::min({r, g, b}), mx = std::max({r, g, b}), delta = mx - mn;
    Vector3 hsv = {0.0f, 0.0f, mx};
    // Leaves before either division for greys and black, where delta or mx would be zero.
    if (delta < 0.00001f || mx <= 0.0f) return hsv;
    hsv.y = delta / mx;
    // The largest channel picks the sector: red around 0, green around 120, blue around 240
    // degrees. Ties go to the earlier test, so magenta counts as red: (0 - 1) / 1 * 60 = -60,
    // wrapped to 300 below.
    if (r >= mx) hsv.x = (g - b) / delta;
    else if (g >= mx) hsv.x = 2.0f + (b - r) / delta;
    else hsv.x = 4.0f + (r - g) / delta;
    hsv.x *= 60.0f;
    if (hsv.x < 0.0f) hsv.x += 360.0f;
    return hsv;
}

// Each channel is value·(1 − saturation·k), k from the hue's distance to the channel's sector.
Color ColorFromHSV(float hue, float saturation, float value) {
    auto component = [&](float n) {
        float k = fmodf(n + hue / 60.0f, 6.0f);
        // k = 0 leaves the channel at value and k = 1 takes off the full saturation. For hue 120
        // at full saturation and value, red has k = 1, green 5 clamped from -1 to 0, and blue 3
        // limited to 1, giving (0, 255, 0).
        k = std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
        return channel((value - value * saturation * k) * 255.0f);
    };
    return {component(5.0f), component(3.0f), component(1.0f), 255};
}

Color ColorTint(Color color, Color tint) {
    // Multiplies per channel, alpha included, so a white tint changes nothing: 200 tinted by 128
    // gives 100.
    return {channel(color.r * (tint.r / 255.0f)), channel(color.g * (tint.g / 255.0f)),
            channel(color.b * (tint.b / 255.0f)), channel(color.a * (tint.a / 255.0f))};
}

// factor −1..1: below zero darkens towards black, above zero brightens towards white.
Color ColorBrightness(Color color, float factor) {
    factor = std::clamp(factor, -1.0f, 1.0f);
    float c[3] = {(float)color.r, (float)color.g, (float)color.b};
    // A channel of 200 becomes 100 at -0.5 and 227 at 0.5; alpha is left alone.
    for (float &v : c) v = factor < 0.0f ? v * (1.0f + factor) : (255.0f - v) * factor + v;
    return {channel(c[0]), channel(c[1]), channel(c[2]), color.a};
}

// src (tinted) over dst in 8-bit fixed point: alpha 0 keeps dst, alpha 255 replaces it.
Color ColorAlphaBlend(Color dst, Color src, Color tint) {
    // Adding 1 makes a tint of 255 multiply by exactly 256, so the shift returns the channel
    // unchanged, while a tint of 0 still gives 0.
    src.r = (unsigned char)((src.r * (tint.r + 1u)) >> 8);
    src.g = (unsigned char)((src.g * (tint.g + 1u)) >> 8);
    src.b = (unsigned char)((src.b * (tint.b + 1u)) >> 8);
    src.a = (unsigned char)((src.a * (tint.a + 1u)) >> 8);
    if (src.a == 0) return dst;
    if (src.a == 255) return src;
    const unsigned alpha = src.a + 1u;
    Color out;
    // src.a is at least 1 here, so alpha is at least 2 and out.a can't be zero in the divisions
    // below.
    out.a = (unsigned char)((alpha * 256u + dst.a * (256u - alpha)) >> 8);
    // The weights carry 8 fractional bits, removed by the final shift. With src.a = 127 over an
    // opaque dst they are 32768 and 32640, out.a is 255, and 200 over 100 gives 150.
    const unsigned srcW = alpha * 256u, dstW = dst.a * (256u - alpha);
    out.r = (unsigned char)(((src.r * srcW + dst.r * dstW) / out.a) >> 8);
    out.g = (unsigned char)(((src.g * srcW + dst.g * dstW) / out.a) >> 8);
    out.b = (unsigned char)(((src.b * srcW + dst.b * dstW) / out.a) >> 8);
    return out;
}

Color ColorLerp(Color color1, Color color2, float factor) {
    // Clamping keeps the mix between the two inputs, so it fits a byte; 0 returns color1 and 1
    // returns color2.
    factor = std::clamp(factor, 0.0f, 1.0f);
    auto mix = [factor](unsigned char a, unsigned char b) { return channel((1.0f - factor) * a + factor * b); };
    return {mix(color1.r, color2.r), mix(color1.g, color2.g), mix(color1.b, color2.b), mix(color1.a, color2.a)};
}

Color GetColor(unsigned int hexValue) {
    return {(unsigned char)(hexValue >> 24), (unsigned char)(hexValue >> 16), (unsigned char)(hexValue >> 8),
            (unsigned char)hexValue};
}

int GetPixelDataSize(int width, int height, int format) {
    static const int BITS[] = {0, 8, 16, 16, 24, 16, 16, 32, 32, 96, 128, 16, 48, 64};  // indexed by PixelFormat
    // Keeps the index inside BITS; compressed formats lie above the range and give 0.
    if (format < PIXELFORMAT_UNCOMPRESSED_GRAYSCALE || format > PIXELFORMAT_UNCOMPRESSED_R16G16B16A16) return 0;
    // The product is formed in 64 bits so that counting bits doesn't overflow, but the byte total
    // must still fit an int. A 4x4 image at 16 bits per pixel gives 32.
    return (int)((long long)width * height * BITS[format] / 8);
}

}  // extern "C"
