/*
 * Paints each picture in main memory, then uploads it and frees the copy. terrainColor chooses a
 * ground colour by testing river, hill, valley floor and snow in turn, and mapImage calls it for
 * each pixel before laying fields, paving, roads and water on top. The depth map and minimap read
 * the height cache, so it must be filled before buildTextures runs, and the roads must exist by
 * then too.
 */
#include "world/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/math.h"
#include "core/portable_math.h"
#include "world/city.h"
#include "world/terrain.h"
#include "world/world.h"

Texture2D glowTex;
Texture2D depthTex;
Texture2D runwayTex;
Texture2D mapTex;

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float k) { return Rgb{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k}; }

float smooth(float u) { return u * u * (3.0f - 2.0f * u); }

// Truncates rather than rounds: 0.5 becomes 127. Negative input gives 0 and anything above 1 gives
// 255.
unsigned char toByte(float v) { return v < 0 ? 0 : (unsigned char)(int)(std::min(v, 1.0f) * 255.0f); }

Color toColor(Rgb c) { return Color{toByte(c.r), toByte(c.g), toByte(c.b), 255}; }

// Valid only for images with four bytes per pixel, which is what GenImageColor produces.
Color *pixels(Image &img) { return static_cast<Color *>(img.data); }

constexpr Rgb FOOT_GRASS = {0.42f, 0.45f, 0.30f};
constexpr Rgb SLOPE_GREEN = {0.44f, 0.47f, 0.29f};
constexpr Rgb BARE_ROCK = {0.45f, 0.41f, 0.37f};
constexpr Color SNOW = {237, 239, 247, 255};

Rgb riverGravel(float n1) {
    float c = 0.5f + 0.08f * n1;
    return Rgb{c + 0.04f, c + 0.02f, c - 0.03f};
}

// Rock of the hill, greener towards its foot (the lowest 25 m).
Rgb sulaimanRock(float s, float n1, float x, float z) {
    float base = 0.47f + 0.1f * n1 + 0.06f * portableSin(0.05f * x + 0.08f * z);
    // The caller passes s above 4, so t starts just over 0 and reaches 1 at 25 m. At s = 14.5, t =
    // 0.5 and a quarter of the grass colour is mixed in.
    float t = std::min(1.0f, (s - 4.0f) / 21.0f);
    float w = 0.5f * (1.0f - smooth(t));
    return mix(Rgb{base + 0.05f, base, base - 0.04f}, FOOT_GRASS, w);
}

Rgb valleyFloor(float n1, float n2) {
    return Rgb{0.36f + 0.08f * n1, 0.47f + 0.08f * n1 - 0.05f * n2, 0.22f + 0.04f * n1};
}

// Greener low on the slopes, dry from 120 m above the floor, bare rock on steep faces.
Rgb hillside(float above, float slope, float n1, float n2) {
    Rgb dry = {0.66f - 0.16f * n2 + 0.05f * n1, 0.56f - 0.15f * n2 + 0.04f * n1, 0.42f - 0.1f * n2 + 0.03f * n1};
    // The caller passes above greater than 18, so c stays positive. At 69 m above the floor c =
    // 0.5 and the green share is 0.275.
    float c = std::min(1.0f, (above - 18.0f) / 102.0f);
    Rgb col = mix(dry, SLOPE_GREEN, 0.55f * (1.0f - smooth(c)));
    // Rock takes over between slopes 0.7 and 1.1; at 0.9 it is an even mix.
    if (slope > 0.7f) col = mix(col, BARE_ROCK, smooth(std::min(1.0f, (slope - 0.7f) / 0.4f)));
    return col;
}

// Field crops by the patch's hash value: green, ripe, ploughed.
struct Crop {
    double below;
    Color color;
};
// The thresholds are cumulative and must rise to 1.0: half of the hash range is the first crop,
// 18% the second and 32% the third.
constexpr Crop CROPS[3] = {{0.5, {96, 137, 56, 255}}, {0.68, {183, 160, 91, 255}}, {1.0, {127, 107, 76, 255}}};

// Crop of the 140 x 90 m field patch under (x, z).
Color fieldPatch(float x, float z) {
    // The cell numbers go through int32_t first because converting a negative float straight to an
    // unsigned type is undefined; after that, unsigned arithmetic wraps in a defined way.
    uint32_t q =
        uint32_t(int32_t(std::floor(z / 90.0f))) * 668265263u + uint32_t(int32_t(std::floor(x / 140.0f))) * 374761393u;
    q ^= q >> 13;
    q *= 1274126177u;
    q ^= q >> 16;
    // Double keeps v below 1 for every q. A float would round the largest values up to 1.0, which
    // no threshold accepts.
    const double v = double(q) / 4294967296.0;
    for (const Crop &crop : CROPS) {
        if (v < crop.below) return crop.color;
    }
    return CROPS[2].color;
}

constexpr int kMapSize = 220;
constexpr float kWorld = 12000.0f, kHalfWorld = 6000.0f;

// One pixel covers about 54.5 m, and world 0 lands on pixel 110. The result isn't clamped to the
// image.
int mapPixel(float worldCoord) { return int((worldCoord + kHalfWorld) / kWorld * float(kMapSize)); }

// A runway number painted on its own image, stretched to its size on the surface.
Image runwayNumber(const char *text) {
    Image img = GenImageColor(120, 60, BLANK);
    ImageDrawText(&img, text, 10, 5, 50, Color{245, 245, 245, 255});
    ImageResize(&img, 120, 110);
    return img;
}

void drawImageAt(Image &dst, const Image &src, int x, int y) {
    Rectangle whole = {0, 0, float(src.width), float(src.height)};
    // ImageDraw blends by alpha, so the transparent background of a number leaves the asphalt
    // visible.
    ImageDraw(&dst, src, whole, Rectangle{float(x), float(y), float(src.width), float(src.height)}, WHITE);
}

}  // namespace

// The order of the tests matters: the river wins over the hill, and the hill over everything after
// it. Snow needs more than 18 m above the valley floor, a height above a noisy line starting at
// 1000 m, and a slope below 1; steeper faces fall through to hillside.
Color terrainColor(float h, float slope, float x, float z) {
    const float n1 = vnoise(0.02f * x, 0.02f * z);
    if (std::fabs(x - riverX(z)) < 35.0f) return toColor(riverGravel(n1));
    const float s = sulaimanH(x, z);
    if (s > 4.0f) return toColor(sulaimanRock(s, n1, x, z));
    const float n2 = vnoise(0.004f * x + 9.0f, 0.004f * z);
    const float above = h - valleyBase(x, z);
    if (above <= 18.0f) return toColor(valleyFloor(n1, n2));
    if (h > 1000.0f + 120.0f * n1 && slope < 1.0f) return SNOW;
    return toColor(hillside(above, slope, n1, n2));
}

Image glowImage() {
    Image img = GenImageColor(64, 64, BLANK);
    Color *px = pixels(img);
    for (int j = 0; j < 64; ++j) {
        for (int i = 0; i < 64; ++i) {
            // The centre 31.5 lies between the middle pixels, which keeps the sprite symmetric.
            // Corners are about 44.5 pixels away, so t is negative there and alpha is 0.
            float t = 1.0f - std::hypot(float(i) - 31.5f, float(j) - 31.5f) / 32.0f;
            unsigned char a = t < 0 ? 0 : (unsigned char)(int)(smooth(std::min(t, 1.0f)) * 255.0f);
            // Colour stays white even where alpha is 0, so filtering between pixels doesn't darken
            // the rim.
            px[j * 64 + i] = Color{255, 255, 255, a};
        }
    }
    return img;
}

Image depthImage() {
    // Has to match HEIGHT_GRID_N, and the 25 m step HEIGHT_GRID_STEP, because the same index is
    // used to read H.
    constexpr int n = 481;
    Image img = GenImageColor(n, n, BLACK);
    Color *px = pixels(img);
    for (int iz = 0; iz < n; ++iz) {
        const float z = -kHalfWorld + 25.0f * float(iz);
        const float w = riverX(z);
        // The water surface is level across a row, 3.5 m below the uncut ground at the centre
        // line. The bed there is cut by 7 m, so the depth is 3.5 m, stored as 3.5 / 60 * 255 = 14.
        const float surface = rawHeightNoRiver(w, z) - 3.5f;
        for (int ix = 0; ix < n; ++ix) {
            const float x = -kHalfWorld + 25.0f * float(ix);
            if (std::fabs(x - w) >= 60.0f) continue;
            // Ground above the surface gives a negative depth, which toByte turns into 0.
            unsigned char g = toByte((surface - H[size_t(iz) * n + size_t(ix)]) / 60.0f);
            px[iz * n + ix] = Color{g, g, g, 255};
        }
    }
    return img;
}

Image runwayImage() {
    Image img = GenImageColor(256, 2048, Color{59, 60, 64, 255});
    Rng rng{3};
    for (int i = 0; i < 12000; ++i) {
        // Separate statements fix the order of the three draws; as arguments of one call their
        // order would be unspecified and the speckles could differ between compilers.
        int grey = int(40.0f + 40.0f * rng());
        float y = rng() * 2048.0f;
        float x = rng() * 256.0f;
        ImageDrawRectangle(&img, int(x), int(y), 2, 2,
                           Color{(unsigned char)grey, (unsigned char)grey, (unsigned char)(grey + 4), 255});
    }
    const Color paint = {245, 245, 245, 255};
    ImageDrawRectangle(&img, 8, 0, 6, 2048, paint);
    ImageDrawRectangle(&img, 242, 0, 6, 2048, paint);
    // Gives 26 dashes, each 35 pixels long with gaps of 30. The last ends at 1870, just short of
    // the number placed at 1880.
    for (int y = 210; y <= 1835; y += 65) ImageDrawRectangle(&img, 124, y, 8, 35, paint);
    for (int x : {24, 51, 78, 105, 142, 169, 196, 223}) {
        ImageDrawRectangle(&img, x, 15, 14, 85, paint);
        ImageDrawRectangle(&img, x, 1948, 14, 85, paint);
    }
    Image far = runwayNumber("36");
    // The number image is 120 wide, so x = 68 centres it on the 256-pixel surface.
    drawImageAt(img, far, 68, 1880);
    UnloadImage(far);
    Image near = runwayNumber("18");
    ImageFlipVertical(&near);  // both flips: a half turn
    ImageFlipHorizontal(&near);
    drawImageAt(img, near, 68, 58);
    UnloadImage(near);
    return img;
}

Image mapImage() {
    Image img = GenImageColor(kMapSize, kMapSize, BLACK);
    Color *px = pixels(img);
    for (int l = 0; l < kMapSize; ++l) {
        // Samples at pixel centres: row 0 is z = -5972.7, not -6000.
        const float z = (float(l) + 0.5f) / float(kMapSize) * kWorld - kHalfWorld;
        for (int m = 0; m < kMapSize; ++m) {
            const float x = (float(m) + 0.5f) / float(kMapSize) * kWorld - kHalfWorld;
            const float h = groundHeight(x, z);
            Color c = terrainColor(h, slopeAt(x, z), x, z);
            // Later layers overwrite earlier ones, so paving covers fields, and the roads and
            // water drawn below cover both.
            if (fieldWeight(x, z, h) > 0.5f) c = fieldPatch(x, z);
            if (cityWeight(x, z) > 0.5f) c = Color{158, 153, 140, 255};
            px[l * kMapSize + m] = c;
        }
    }
    const Color road = {70, 70, 74, 255};
    for (const auto &line : mapRoads) {
        // Starting at 1 makes empty and single-point lines draw nothing. The y of a road point
        // holds world z.
        for (size_t i = 1; i < line.size(); ++i) {
            ImageDrawLine(&img, mapPixel(line[i - 1].x), mapPixel(line[i - 1].y), mapPixel(line[i].x),
                          mapPixel(line[i].y), road);
        }
    }
    const Color water = {40, 110, 170, 255};
    const float south = riverWaterEnd(-1), north = riverWaterEnd(1);
    // 600 steps of 20 m span the whole map. A step is shorter than a pixel, so no row of the river
    // is skipped.
    for (int step = 0; step < 600; ++step) {
        const float z = -kHalfWorld + 20.0f * float(step);
        if (z < south || z > north) continue;  // the dry bed on the slopes at the valley's ends
        ImageDrawRectangle(&img, mapPixel(riverX(z)) - 1, mapPixel(z), 2, 1, water);
    }
    return img;
}

void buildTextures() {
    Image glow = glowImage();
    glowTex = LoadTextureFromImage(glow);
    SetTextureFilter(glowTex, TEXTURE_FILTER_BILINEAR);
    UnloadImage(glow);

    Image depth = depthImage();
    depthTex = LoadTextureFromImage(depth);
    SetTextureFilter(depthTex, TEXTURE_FILTER_BILINEAR);
    // Keeps filtering at the border from blending in the opposite edge of the map.
    SetTextureWrap(depthTex, TEXTURE_WRAP_CLAMP);
    UnloadImage(depth);

    Image runway = runwayImage();
    runwayTex = LoadTextureFromImage(runway);
    // Must come before the trilinear filter, which blends between mip levels.
    GenTextureMipmaps(&runwayTex);
    SetTextureFilter(runwayTex, TEXTURE_FILTER_TRILINEAR);
    UnloadImage(runway);

    Image map = mapImage();
    mapTex = LoadTextureFromImage(map);
    UnloadImage(map);
}
