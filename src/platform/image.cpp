// rtextures, CPU side: images in every uncompressed pixel format, loading and exporting through
// stb_image / stb_image_write, format conversion, transforms and drawing onto images (clipped).
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "raylib.h"

namespace {

// Keeps images as plain malloc'd pixel buffers and reaches single pixels through one pair of
// converters, readPixel and writePixel, which meet in normalised RGBA; colorAt and setColorAt wrap
// them with 8-bit colours and shortcuts for common formats. Transforms build a new buffer and hand
// it to replaceData, or swap pixels in place. Drawing functions reduce shapes to plot and
// fillSpan, which clip, while ImageDraw cuts, scales and blends one image onto another. Text is
// assembled from glyph images with ImageDraw and then scaled. Each Image owns its buffer, so
// whoever receives a new one must pass it to UnloadImage.
bool validImage(const Image &image) { return image.data && image.width > 0 && image.height > 0; }

// Measured as the size of a 1 x 1 image, so it is meaningful just for formats whose pixels take
// whole bytes.
int bytesPerPixel(int format) { return GetPixelDataSize(1, 1, format); }

// Widens a 16-bit half to a 32-bit float by rebuilding its bit pattern: the sign moves from bit 15
// to 31, the exponent is rebiased from 15 to 127 and the 10 mantissa bits move to the top of the
// 23. For example, 0x3C00 has exponent 15, which becomes 127, giving 1.0.
float halfToFloat(unsigned short h) {
    const unsigned int sign = (h & 0x8000u) << 16, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
    unsigned int bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {  // subnormal: renormalise
            // A subnormal has no implicit leading 1, so the mantissa is shifted until bit 10 is
            // set and the exponent drops by one for each further shift. Mantissa 0x200 needs one
            // shift, so e is 0 and the exponent field is 112, which is 2^-15; mantissa 1 needs
            // ten, so e is 9 and the value is 2^-24.
            int e = -1;
            unsigned int m = mantissa;
            do {
                e++;
                m <<= 1;
            } while ((m & 0x400) == 0);
            bits = sign | ((unsigned int)(127 - 15 - e) << 23) | ((m & 0x3FF) << 13);
        }
    } else if (exponent == 31) {
        // Exponent 31 means infinity when the mantissa is zero and NaN otherwise; copying the
        // mantissa keeps the two apart.
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    // The bits are copied with memcpy because reading an integer through a float pointer would
    // break the aliasing rules.
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Narrows by dropping the low 13 mantissa bits, without rounding. The loss is below one part in
// 1024, under a quarter of an 8-bit step at full scale, so toByte still recovers the original byte
// after a trip through a half format.
unsigned short floatToHalf(float f) {
    unsigned int bits;
    memcpy(&bits, &f, 4);
    const unsigned short sign = (unsigned short)((bits >> 16) & 0x8000);
    const int exponent = (int)((bits >> 23) & 0xFF) - 127 + 15;
    const unsigned int mantissa = bits & 0x7FFFFF;
    // Exponent 0 or less means a magnitude below 2^-14; half subnormals are not produced here
    // although halfToFloat can read them. The sign is kept, so a tiny negative value becomes -0.
    if (exponent <= 0) return sign;  // too small: zero
    // Magnitudes of 65536 and above become infinity, and so does NaN, because its mantissa is
    // discarded here.
    if (exponent >= 31) return (unsigned short)(sign | 0x7C00);
    return (unsigned short)(sign | (exponent << 10) | (mantissa >> 13));
}

// Rounded, so that 8-bit values survive a trip through the float formats unchanged.
unsigned char toByte(float v) { return (unsigned char)(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The weights add up to 1, so a grey input keeps its level and repeated conversion between grey
// formats does not darken the picture.
float luminance(Vector4 c) { return c.x * 0.299f + c.y * 0.587f + c.z * 0.114f; }

// Pixel i of data in format, as normalised RGBA.
Vector4 readPixel(const void *data, int format, size_t i) {
    // The buffer is viewed as bytes, floats and 16-bit units at once, and the format decides which
    // view is used. The index i counts pixels, so each case multiplies it by its own number of
    // components.
    const unsigned char *b = (const unsigned char *)data;
    const float *f = (const float *)data;
    const unsigned short *s = (const unsigned short *)data;
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: {
        const float g = b[i] / 255.0f;
        return {g, g, g, 1};
    }
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA: {
        const float g = b[2 * i] / 255.0f;
        return {g, g, g, b[2 * i + 1] / 255.0f};
    }
    case PIXELFORMAT_UNCOMPRESSED_R5G6B5:
        // Packed fields are divided by their largest value, 31 or 63, so a full field gives
        // exactly 1.0. Dividing by 32 or 64 would leave white slightly grey.
        return {(s[i] >> 11) / 31.0f, ((s[i] >> 5) & 0x3F) / 63.0f, (s[i] & 0x1F) / 31.0f, 1};
    case PIXELFORMAT_UNCOMPRESSED_R5G5B5A1:
        return {(s[i] >> 11) / 31.0f, ((s[i] >> 6) & 0x1F) / 31.0f, ((s[i] >> 1) & 0x1F) / 31.0f,
                (float)(s[i] & 1)};
    case PIXELFORMAT_UNCOMPRESSED_R4G4B4A4:
        return {(s[i] >> 12) / 15.0f, ((s[i] >> 8) & 0xF) / 15.0f, ((s[i] >> 4) & 0xF) / 15.0f, (s[i] & 0xF) / 15.0f};
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        return {b[3 * i] / 255.0f, b[3 * i + 1] / 255.0f, b[3 * i + 2] / 255.0f, 1};
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        return {b[4 * i] / 255.0f, b[4 * i + 1] / 255.0f, b[4 * i + 2] / 255.0f, b[4 * i + 3] / 255.0f};
    case PIXELFORMAT_UNCOMPRESSED_R32:
        // Float and half values are passed on as stored, not clamped to 0..1; clamping happens
        // only when a caller or writePixel turns them into integers.
        return {f[i], f[i], f[i], 1};
    case PIXELFORMAT_UNCOMPRESSED_R32G32B32:
        return {f[3 * i], f[3 * i + 1], f[3 * i + 2], 1};
    case PIXELFORMAT_UNCOMPRESSED_R32G32B32A32:
        return {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
    case PIXELFORMAT_UNCOMPRESSED_R16: {
        const float v = halfToFloat(s[i]);
        return {v, v, v, 1};
    }
    case PIXELFORMAT_UNCOMPRESSED_R16G16B16:
        return {halfToFloat(s[3 * i]), halfToFloat(s[3 * i + 1]), halfToFloat(s[3 * i + 2]), 1};
    case PIXELFORMAT_UNCOMPRESSED_R16G16B16A16:
        return {halfToFloat(s[4 * i]), halfToFloat(s[4 * i + 1]), halfToFloat(s[4 * i + 2]), halfToFloat(s[4 * i + 3])};
    // A format without a case, such as a compressed one, reads as transparent black.
    default:
        return {0, 0, 0, 0};
    }
}

// The inverse of readPixel. Single-channel and grey formats store the luminance, formats without
// alpha drop c.w, and integer formats clamp while float and half formats keep values outside 0..1.
// A format without a case leaves the buffer untouched.
void writePixel(void *data, int format, size_t i, Vector4 c) {
    unsigned char *b = (unsigned char *)data;
    float *f = (float *)data;
    unsigned short *s = (unsigned short *)data;
    // Rounds to the nearest step, so a packed field survives reading and writing: 17 is read as
    // 17/31, and multiplying by 31 and rounding gives 17 again. Truncating could turn it into 16.
    auto bits = [](float v, int max) { return (unsigned short)roundf(std::clamp(v, 0.0f, 1.0f) * (float)max); };
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        b[i] = toByte(luminance(c));
        break;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        b[2 * i] = toByte(luminance(c));
        b[2 * i + 1] = toByte(c.w);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R5G6B5:
        s[i] = (unsigned short)(bits(c.x, 31) << 11 | bits(c.y, 63) << 5 | bits(c.z, 31));
        break;
    case PIXELFORMAT_UNCOMPRESSED_R5G5B5A1:
        // One alpha bit needs a threshold: 8-bit alpha 128 is about 0.502 and becomes opaque,
        // while 127 is about 0.498 and becomes transparent.
        s[i] = (unsigned short)(bits(c.x, 31) << 11 | bits(c.y, 31) << 6 | bits(c.z, 31) << 1 | (c.w > 0.5f ? 1 : 0));
        break;
    case PIXELFORMAT_UNCOMPRESSED_R4G4B4A4:
        s[i] = (unsigned short)(bits(c.x, 15) << 12 | bits(c.y, 15) << 8 | bits(c.z, 15) << 4 | bits(c.w, 15));
        break;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8:
        b[3 * i] = toByte(c.x);
        b[3 * i + 1] = toByte(c.y);
        b[3 * i + 2] = toByte(c.z);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        b[4 * i] = toByte(c.x);
        b[4 * i + 1] = toByte(c.y);
        b[4 * i + 2] = toByte(c.z);
        b[4 * i + 3] = toByte(c.w);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R32:
        f[i] = luminance(c);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R32G32B32:
        f[3 * i] = c.x;
        f[3 * i + 1] = c.y;
        f[3 * i + 2] = c.z;
        break;
    case PIXELFORMAT_UNCOMPRESSED_R32G32B32A32:
        f[4 * i] = c.x;
        f[4 * i + 1] = c.y;
        f[4 * i + 2] = c.z;
        f[4 * i + 3] = c.w;
        break;
    case PIXELFORMAT_UNCOMPRESSED_R16:
        s[i] = floatToHalf(luminance(c));
        break;
    case PIXELFORMAT_UNCOMPRESSED_R16G16B16:
        s[3 * i] = floatToHalf(c.x);
        s[3 * i + 1] = floatToHalf(c.y);
        s[3 * i + 2] = floatToHalf(c.z);
        break;
    case PIXELFORMAT_UNCOMPRESSED_R16G16B16A16:
        s[4 * i] = floatToHalf(c.x);
        s[4 * i + 1] = floatToHalf(c.y);
        s[4 * i + 2] = floatToHalf(c.z);
        s[4 * i + 3] = floatToHalf(c.w);
        break;
    default:
        break;
    }
}

Vector4 normalise(Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// Index i must already be inside the image, as nothing is checked here. RGBA8 pixels have the same
// layout as Color and are returned directly; other formats are converted, which clamps float data
// to 0..1.
Color colorAt(const Image &image, size_t i) {
    if (image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) return ((const Color *)image.data)[i];
    const Vector4 v = readPixel(image.data, image.format, i);
    return {toByte(v.x), toByte(v.y), toByte(v.z), toByte(v.w)};
}

// Like colorAt, this trusts the index. The RGB shortcut copies the first three bytes of Color,
// which are r, g and b, so alpha is dropped and the next pixel is not touched.
void setColorAt(Image &image, size_t i, Color c) {
    if (image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) ((Color *)image.data)[i] = c;
    else if (image.format == PIXELFORMAT_UNCOMPRESSED_R8G8B8) memcpy((unsigned char *)image.data + 3 * i, &c, 3);
    else writePixel(image.data, image.format, i, normalise(c));
}

// Every pixel write of the drawing functions goes through here: outside the image is ignored.
void plot(Image *dst, int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= dst->width || y >= dst->height) return;
    // The cast comes before the multiplication so that the offset is computed in size_t and cannot
    // overflow int on a very large image.
    setColorAt(*dst, (size_t)y * dst->width + x, c);
}

// Both x0 and x1 are included. Clipping once here saves a bounds test for each pixel, and a span
// wholly outside the image ends up with x0 greater than x1, so the loop does not run.
void fillSpan(Image *dst, int x0, int x1, int y, Color c) {
    if (y < 0 || y >= dst->height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, dst->width - 1);
    for (int x = x0; x <= x1; x++) setColorAt(*dst, (size_t)y * dst->width + x, c);
}

// Replaces the pixel data with data of a new size and the same format.
void replaceData(Image *image, void *data, int width, int height) {
    // The old buffer is freed here, so the caller must have finished reading it and must not free
    // data afterwards: the image now owns it. The format field is left alone, so data must already
    // be in that format.
    free(image->data);
    image->data = data;
    image->width = width;
    image->height = height;
    // The new buffer holds just the base level, so a larger count would make readers expect levels
    // that are not there.
    image->mipmaps = 1;
}

int stbChannelsFormat(int channels) {
    switch (channels) {
    case 1: return PIXELFORMAT_UNCOMPRESSED_GRAYSCALE;
    case 2: return PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA;
    case 3: return PIXELFORMAT_UNCOMPRESSED_R8G8B8;
    default: return PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    }
}

int formatChannels(int format) {
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: return 1;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA: return 2;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8: return 3;
    case PIXELFORMAT_UNCOMPRESSED_R8G8B8A8: return 4;
    // Zero doubles as the signal for ExportImage and ImageResize to convert to RGBA first, because
    // the stb calls they use take 8-bit channels.
    default: return 0;  // not 8 bits per channel
    }
}

// The extension is taken from the last dot, includes that dot and is compared without regard to
// case, so "shot.PNG" matches ".png". A null name or one without a dot matches nothing.
bool isExtension(const char *fileName, const char *ext) {
    const char *dot = fileName ? strrchr(fileName, '.') : nullptr;
    return dot && strcasecmp(dot, ext) == 0;
}

}  // namespace

static constexpr int IMAGE_MAX_SIDE = 16384;                       // px, the largest texture GL promises
// This limit works together with the side limit: 16384 x 4096 is exactly 8192 x 8192 pixels and
// passes, while 16384 x 16384 passes the side test but is refused here.
static constexpr long long IMAGE_MAX_PIXELS = 8192LL * 8192;       // 256 MB as RGBA

extern "C" {

//----------------------------------------------------------------------------------
// Loading, exporting, generation
//----------------------------------------------------------------------------------
Image LoadImageFromMemory(const char *fileType, const unsigned char *fileData, int dataSize) {
    Image image = {};
    (void)fileType;  // stb_image recognises PNG, JPEG, BMP, TGA and GIF by their contents
    if (!fileData || dataSize <= 0) return image;
    int w = 0, h = 0, channels = 0;
    // A few bytes of header can claim gigabytes of pixels: refuse what no texture could hold.
    if (!stbi_info_from_memory(fileData, dataSize, &w, &h, &channels)) return image;
    // The product is formed in long long, since two sides that are each valid int values can
    // overflow an int when multiplied.
    if (w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE || (long long)w * h > IMAGE_MAX_PIXELS) {
        TraceLog(LOG_WARNING, "IMAGE: %d x %d pixels is more than an image may have", w, h);
        return image;
    }
    // The final 0 asks stb_image for as many channels as the file has, and stbChannelsFormat then
    // maps that count to a format.
    unsigned char *pixels = stbi_load_from_memory(fileData, dataSize, &w, &h, &channels, 0);
    if (!pixels) return image;
    image = {pixels, w, h, 1, stbChannelsFormat(channels)};
    return image;
}

// The decoded pixels are a separate buffer, so the file bytes can be released as soon as decoding
// is over. A file that cannot be read or decoded gives an image with null data.
Image LoadImage(const char *fileName) {
    int size = 0;
    unsigned char *data = LoadFileData(fileName, &size);
    if (!data) return Image{};
    Image image = LoadImageFromMemory(GetFileExtension(fileName), data, size);
    UnloadFileData(data);
    return image;
}

// Stricter than validImage, which the other functions use: it also wants an uncompressed format
// and at least one mip level. The range test relies on the uncompressed formats being numbered
// without gaps from grayscale to R16G16B16A16.
bool IsImageValid(Image image) {
    return validImage(image) && image.format >= PIXELFORMAT_UNCOMPRESSED_GRAYSCALE &&
           image.format <= PIXELFORMAT_UNCOMPRESSED_R16G16B16A16 && image.mipmaps > 0;
}

// The image arrives by value, so the caller's copy still holds the old pointer and must not be
// used or unloaded again. An image with null data is fine, as free ignores null.
void UnloadImage(Image image) { free(image.data); }

bool ExportImage(Image image, const char *fileName) {
    if (!IsImageValid(image) || !fileName) return false;
    Image out = image;
    bool converted = false;
    if (formatChannels(image.format) == 0) {
        // The conversion must run on a copy, because ImageFormat frees the buffer it is given and
        // image still shares its pixels with the caller.
        out = ImageCopy(image);
        ImageFormat(&out, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        converted = true;
    }
    const int channels = formatChannels(out.format);
    // Stays 0 when no extension matches, so an unknown file type returns false without writing
    // anything.
    int ok = 0;
    if (isExtension(fileName, ".png"))
        ok = stbi_write_png(fileName, out.width, out.height, channels, out.data, out.width * channels);
    else if (isExtension(fileName, ".bmp"))
        ok = stbi_write_bmp(fileName, out.width, out.height, channels, out.data);
    else if (isExtension(fileName, ".tga"))
        ok = stbi_write_tga(fileName, out.width, out.height, channels, out.data);
    else if (isExtension(fileName, ".jpg") || isExtension(fileName, ".jpeg"))
        ok = stbi_write_jpg(fileName, out.width, out.height, channels, out.data, 90);
    if (converted) UnloadImage(out);
    return ok != 0;
}

Image GenImageColor(int width, int height, Color color) {
    Image image = {};
    if (width <= 0 || height <= 0) return image;
    Color *pixels = (Color *)malloc((size_t)width * height * sizeof(Color));
    std::fill(pixels, pixels + (size_t)width * height, color);
    image = {pixels, width, height, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    return image;
}

// Copies the base level only, which is why the size is computed from width, height and format and
// the mip count is set to 1. The result owns its pixels and must be unloaded separately.
Image ImageCopy(Image image) {
    Image copy = {};
    if (!validImage(image)) return copy;
    const size_t size = (size_t)GetPixelDataSize(image.width, image.height, image.format);
    copy = image;
    copy.data = malloc(size);
    copy.mipmaps = 1;
    memcpy(copy.data, image.data, size);
    return copy;
}

// The part of image inside rec (clipped to the image); an empty part gives an invalid image.
Image ImageFromImage(Image image, Rectangle rec) {
    Image part = {};
    if (!validImage(image)) return part;
    const int x0 = std::max((int)rec.x, 0), y0 = std::max((int)rec.y, 0);
    // The right edge is computed from the requested left edge, not from the clipped x0. With rec.x
    // = -5 and rec.width = 20 the part runs from 0 to 15 and is 15 wide; starting from x0 would
    // wrongly take 20.
    const int x1 = std::min((int)rec.x + (int)rec.width, image.width);
    const int y1 = std::min((int)rec.y + (int)rec.height, image.height);
    if (x1 <= x0 || y1 <= y0) return part;
    // Rows are copied one at a time because the source rows are image.width pixels apart while the
    // part is packed to its own width w.
    const int bpp = bytesPerPixel(image.format), w = x1 - x0, h = y1 - y0;
    unsigned char *data = (unsigned char *)malloc((size_t)w * h * bpp);
    for (int y = 0; y < h; y++)
        memcpy(data + (size_t)y * w * bpp, (const unsigned char *)image.data + ((size_t)(y0 + y) * image.width + x0) * bpp,
               (size_t)w * bpp);
    part = {data, w, h, 1, image.format};
    return part;
}

//----------------------------------------------------------------------------------
// Format and transforms
//----------------------------------------------------------------------------------
void ImageFormat(Image *image, int newFormat) {
    if (!image || !validImage(*image) || image->format == newFormat) return;
    // An unsupported target is refused before anything is allocated, so the image stays as it was.
    if (newFormat < PIXELFORMAT_UNCOMPRESSED_GRAYSCALE || newFormat > PIXELFORMAT_UNCOMPRESSED_R16G16B16A16) return;
    const size_t count = (size_t)image->width * image->height;
    void *data = malloc((size_t)GetPixelDataSize(image->width, image->height, newFormat));
    // Each pixel passes through normalised RGBA, so one reader and one writer serve every pair of
    // formats. The old buffer is read until the loop ends and can be freed only after it.
    for (size_t i = 0; i < count; i++) writePixel(data, newFormat, i, readPixel(image->data, image->format, i));
    free(image->data);
    image->data = data;
    image->format = newFormat;
    image->mipmaps = 1;
}

void ImageCrop(Image *image, Rectangle crop) {
    if (!image || !validImage(*image)) return;
    Image part = ImageFromImage(*image, crop);
    // A crop that misses the image leaves it unchanged instead of making it empty. Otherwise
    // part's buffer passes to image, so part must not be unloaded.
    if (!part.data) return;
    replaceData(image, part.data, part.width, part.height);
}

// Filtered resize by stb_image_resize; formats without 8-bit channels go through RGBA.
void ImageResize(Image *image, int newWidth, int newHeight) {
    if (!image || !validImage(*image) || newWidth <= 0 || newHeight <= 0) return;
    if (newWidth == image->width && newHeight == image->height) return;
    // The format is remembered because the image may become RGBA8 for the resize; the ImageFormat
    // call at the end restores it, and returns at once if nothing was changed. Float images
    // therefore come back limited to 0..1 in 8-bit steps.
    const int format = image->format;
    if (formatChannels(format) == 0) ImageFormat(image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const int channels = formatChannels(image->format);
    unsigned char *out = (unsigned char *)malloc((size_t)newWidth * newHeight * channels);
    // A stride of 0 tells stb_image_resize that the rows are tightly packed, which holds for the
    // buffers built here.
    stbir_resize_uint8((const unsigned char *)image->data, image->width, image->height, 0, out, newWidth, newHeight, 0,
                       channels);
    replaceData(image, out, newWidth, newHeight);
    ImageFormat(image, format);
}

// Copies whole pixels without mixing them, so it works on raw bytes in any format with whole-byte
// pixels and adds no new colours.
void ImageResizeNN(Image *image, int newWidth, int newHeight) {
    if (!image || !validImage(*image) || newWidth <= 0 || newHeight <= 0) return;
    const int bpp = bytesPerPixel(image->format);
    unsigned char *out = (unsigned char *)malloc((size_t)newWidth * newHeight * bpp);
    const unsigned char *src = (const unsigned char *)image->data;
    for (int y = 0; y < newHeight; y++) {
        const int sy = (int)((long long)y * image->height / newHeight);
        for (int x = 0; x < newWidth; x++) {
            // Rounding down keeps sx below the source width: going from 4 to 8 pixels, x = 5 takes
            // source 2 and x = 7 takes source 3. The long long product avoids overflow on big
            // sizes.
            const int sx = (int)((long long)x * image->width / newWidth);
            memcpy(out + ((size_t)y * newWidth + x) * bpp, src + ((size_t)sy * image->width + sx) * bpp, bpp);
        }
    }
    replaceData(image, out, newWidth, newHeight);
}

void ImageFlipVertical(Image *image) {
    if (!image || !validImage(*image)) return;
    const size_t row = (size_t)image->width * bytesPerPixel(image->format);
    unsigned char *data = (unsigned char *)image->data;
    unsigned char *tmp = (unsigned char *)malloc(row);
    // Stops at half the height, because going further would swap the rows back. With 5 rows, 0 and
    // 4 then 1 and 3 change places and row 2 stays.
    for (int y = 0; y < image->height / 2; y++) {
        unsigned char *a = data + y * row, *b = data + (image->height - 1 - y) * row;
        memcpy(tmp, a, row);
        memcpy(a, b, row);
        memcpy(b, tmp, row);
    }
    free(tmp);
}

void ImageFlipHorizontal(Image *image) {
    if (!image || !validImage(*image)) return;
    const int bpp = bytesPerPixel(image->format);
    unsigned char *data = (unsigned char *)image->data;
    // Sixteen bytes hold the largest uncompressed pixel, four 32-bit floats; a wider format would
    // need a bigger buffer.
    unsigned char tmp[16];
    for (int y = 0; y < image->height; y++) {
        unsigned char *row = data + (size_t)y * image->width * bpp;
        for (int x = 0; x < image->width / 2; x++) {
            unsigned char *a = row + x * bpp, *b = row + (image->width - 1 - x) * bpp;
            memcpy(tmp, a, bpp);
            memcpy(a, b, bpp);
            memcpy(b, tmp, bpp);
        }
    }
}

// Rotates by any angle (degrees, clockwise on screen as y runs down). The canvas grows to hold
// the whole rotated image; uncovered pixels are zero (transparent). Nearest-pixel sampling at
// pixel centres, so multiples of 90 degrees move pixels exactly.
void ImageRotate(Image *image, int degrees) {
    if (!image || !validImage(*image)) return;
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    const double s = sin(rad), c = cos(rad);
    const int w = image->width, h = image->height;
    // The small addition absorbs rounding in sin and cos: at 90 degrees the sum may land just
    // under a whole number, and floor alone would then lose a row or column.
    const int nw = (int)floor(fabs(w * c) + fabs(h * s) + 1e-3);
    const int nh = (int)floor(fabs(h * c) + fabs(w * s) + 1e-3);
    const int bpp = bytesPerPixel(image->format);
    // Zeroed memory matters here, as destination pixels that map outside the source are skipped
    // below.
    unsigned char *out = (unsigned char *)calloc((size_t)nw * nh, bpp);
    const unsigned char *src = (const unsigned char *)image->data;
    for (int y = 0; y < nh; y++)
        for (int x = 0; x < nw; x++) {
            // Works backwards, turning each destination centre into a source position, so no holes
            // appear. For a 4 x 2 image at 90 degrees the canvas is 2 x 4; destination (0, 0) has
            // dx = -0.5 and dy = -1.5, giving ox = 0.5 and oy = 1.5, which is source pixel (0, 1).
            const double dx = x + 0.5 - nw / 2.0, dy = y + 0.5 - nh / 2.0;
            const double ox = dx * c + dy * s + w / 2.0, oy = dy * c - dx * s + h / 2.0;
            // The test is made on the doubles, before the casts, because -0.3 cast to int would
            // become 0 and smear the border pixel outwards.
            if (ox < 0 || oy < 0 || ox >= w || oy >= h) continue;
            memcpy(out + ((size_t)y * nw + x) * bpp, src + ((size_t)(int)oy * w + (int)ox) * bpp, bpp);
        }
    replaceData(image, out, nw, nh);
}

// The sides swap, so an output row is h pixels long and the offset multiplies by h. It needs a
// second buffer, since writing in place would overwrite pixels still to be read.
void ImageRotateCW(Image *image) {
    if (!image || !validImage(*image)) return;
    const int w = image->width, h = image->height, bpp = bytesPerPixel(image->format);
    unsigned char *out = (unsigned char *)malloc((size_t)w * h * bpp);
    const unsigned char *src = (const unsigned char *)image->data;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)  // source (x, y) lands at (h - 1 - y, x)
            memcpy(out + ((size_t)x * h + (h - 1 - y)) * bpp, src + ((size_t)y * w + x) * bpp, bpp);
    replaceData(image, out, h, w);
}

void ImageRotateCCW(Image *image) {
    if (!image || !validImage(*image)) return;
    const int w = image->width, h = image->height, bpp = bytesPerPixel(image->format);
    unsigned char *out = (unsigned char *)malloc((size_t)w * h * bpp);
    const unsigned char *src = (const unsigned char *)image->data;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)  // source (x, y) lands at (y, w - 1 - x)
            memcpy(out + ((size_t)(w - 1 - x) * h + y) * bpp, src + ((size_t)y * w + x) * bpp, bpp);
    replaceData(image, out, h, w);
}

// Works in 8-bit colours through colorAt and setColorAt whatever the format, so float images are
// clamped to 0..1 by a tint.
void ImageColorTint(Image *image, Color color) {
    if (!image || !validImage(*image)) return;
    const size_t count = (size_t)image->width * image->height;
    for (size_t i = 0; i < count; i++) setColorAt(*image, i, ColorTint(colorAt(*image, i), color));
}

// Always gives one RGBA Color per pixel, row by row, whatever the image format. The caller owns
// the array and releases it with UnloadImageColors; an invalid image gives null.
Color *LoadImageColors(Image image) {
    if (!validImage(image)) return nullptr;
    const size_t count = (size_t)image.width * image.height;
    Color *colors = (Color *)malloc(count * sizeof(Color));
    for (size_t i = 0; i < count; i++) colors[i] = colorAt(image, i);
    return colors;
}

void UnloadImageColors(Color *colors) { free(colors); }

// A position outside the image reads as transparent black, the same value an actually transparent
// black pixel gives.
Color GetImageColor(Image image, int x, int y) {
    if (!validImage(image) || x < 0 || y < 0 || x >= image.width || y >= image.height) return Color{0, 0, 0, 0};
    return colorAt(image, (size_t)y * image.width + x);
}

//----------------------------------------------------------------------------------
// Drawing onto images: plain writes (no blending) except ImageDraw and the text functions
//----------------------------------------------------------------------------------
void ImageClearBackground(Image *dst, Color color) {
    if (!dst || !validImage(*dst)) return;
    const size_t count = (size_t)dst->width * dst->height;
    for (size_t i = 0; i < count; i++) setColorAt(*dst, i, color);
}

void ImageDrawPixel(Image *dst, int posX, int posY, Color color) {
    if (dst && validImage(*dst)) plot(dst, posX, posY, color);
}

// The casts cut towards zero, so a position of -0.5 lands on column 0 rather than outside the
// image.
void ImageDrawPixelV(Image *dst, Vector2 position, Color color) {
    ImageDrawPixel(dst, (int)position.x, (int)position.y, color);
}

// Bresenham line, both end points included.
void ImageDrawLine(Image *dst, int startPosX, int startPosY, int endPosX, int endPosY, Color color) {
    if (!dst || !validImage(*dst)) return;
    // dy is kept negative so that a single error term serves both axes and every slope.
    const int dx = abs(endPosX - startPosX), dy = -abs(endPosY - startPosY);
    const int sx = startPosX < endPosX ? 1 : -1, sy = startPosY < endPosY ? 1 : -1;
    int err = dx + dy, x = startPosX, y = startPosY;
    for (;;) {
        plot(dst, x, y, color);
        if (x == endPosX && y == endPosY) break;
        // Both tests use e2 from before either step, so one pass can move diagonally. From (0, 0)
        // to (3, 1), err starts at 2 and the points are (0, 0), (1, 0), (2, 1) and (3, 1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Rounds the end points to the nearest pixel, unlike ImageDrawPixelV and ImageDrawCircleV, which
// truncate.
void ImageDrawLineV(Image *dst, Vector2 start, Vector2 end, Color color) {
    ImageDrawLine(dst, (int)roundf(start.x), (int)roundf(start.y), (int)roundf(end.x), (int)roundf(end.y), color);
}

// A thick line is the line plus parallel copies shifted across its minor axis, thick rows wide.
void ImageDrawLineEx(Image *dst, Vector2 start, Vector2 end, int thick, Color color) {
    const int x1 = (int)roundf(start.x), y1 = (int)roundf(start.y);
    const int x2 = (int)roundf(end.x), y2 = (int)roundf(end.y);
    ImageDrawLine(dst, x1, y1, x2, y2, color);
    if (thick <= 1) return;
    const int dx = x2 - x1, dy = y2 - y1;
    const bool mostlyHorizontal = abs(dx) >= abs(dy);
    const double length = sqrt((double)dx * dx + (double)dy * dy);
    const int major = std::max(abs(mostlyHorizontal ? dx : dy), 1);
    // Shift along the minor axis that gives a perpendicular width of thick pixels.
    const int total = std::max((int)lround((thick - 1) * length / major), thick - 1);
    for (int i = 1; i <= total; i++) {
        // Copies alternate around the centre line as -1, +1, -2, +2. At 45 degrees with thick = 3,
        // total is the rounded value of 2 x 1.414, which is 3, so the shifts are -1, +1 and -2.
        const int shift = (i + 1) / 2 * ((i % 2) ? -1 : 1);
        if (mostlyHorizontal) ImageDrawLine(dst, x1, y1 + shift, x2, y2 + shift, color);
        else ImageDrawLine(dst, x1 + shift, y1, x2 + shift, y2, color);
    }
}

// Filled disc: every pixel whose centre lies within radius + 0.5 of the centre pixel's centre.
void ImageDrawCircle(Image *dst, int centerX, int centerY, int radius, Color color) {
    if (!dst || !validImage(*dst) || radius < 0) return;
    // The extra half pixel rounds off the disc: with radius 3 the limit is 12.25, so the top row
    // has half = floor(sqrt(3.25)) = 1 and is 3 pixels wide instead of a single point. Radius 0
    // gives one pixel.
    const double limit = (radius + 0.5) * (radius + 0.5);
    for (int dy = -radius; dy <= radius; dy++) {
        const int half = (int)floor(sqrt(std::max(0.0, limit - (double)dy * dy)));
        fillSpan(dst, centerX - half, centerX + half, centerY + dy, color);
    }
}

void ImageDrawCircleV(Image *dst, Vector2 center, int radius, Color color) {
    ImageDrawCircle(dst, (int)center.x, (int)center.y, radius, color);
}

// Midpoint circle outline, one pixel wide.
void ImageDrawCircleLines(Image *dst, int centerX, int centerY, int radius, Color color) {
    if (!dst || !validImage(*dst) || radius < 0) return;
    int x = 0, y = radius, d = 1 - radius;
    while (x <= y) {
        // One eighth of the circle is computed and mirrored into the other seven. Points on the
        // axes and diagonals repeat, which does no harm because plot overwrites instead of
        // blending.
        const int px[8] = {x, -x, x, -x, y, -y, y, -y}, py[8] = {y, y, -y, -y, x, x, -x, -x};
        for (int k = 0; k < 8; k++) plot(dst, centerX + px[k], centerY + py[k], color);
        x++;
        // d tells whether the midpoint lies inside the circle; if so y stays, otherwise it steps
        // in. With radius 3, d goes -2, 1, 2 and the points are (0, 3), (1, 3) and (2, 2). x must
        // be incremented first, as both updates use its new value.
        if (d < 0) {
            d += 2 * x + 1;
        } else {
            y--;
            d += 2 * (x - y) + 1;
        }
    }
}

void ImageDrawRectangle(Image *dst, int posX, int posY, int width, int height, Color color) {
    if (!dst || !validImage(*dst) || width <= 0 || height <= 0) return;
    // Rows are clipped here and columns in fillSpan, whose right end is inclusive, hence the -1.
    for (int y = std::max(posY, 0); y < std::min(posY + height, dst->height); y++)
        fillSpan(dst, posX, posX + width - 1, y, color);
}

void ImageDrawRectangleV(Image *dst, Vector2 position, Vector2 size, Color color) {
    ImageDrawRectangle(dst, (int)position.x, (int)position.y, (int)size.x, (int)size.y, color);
}

void ImageDrawRectangleRec(Image *dst, Rectangle rec, Color color) {
    ImageDrawRectangle(dst, (int)rec.x, (int)rec.y, (int)rec.width, (int)rec.height, color);
}

// Outline of thick pixels inside rec.
void ImageDrawRectangleLines(Image *dst, Rectangle rec, int thick, Color color) {
    const int x = (int)rec.x, y = (int)rec.y, w = (int)rec.width, h = (int)rec.height;
    ImageDrawRectangle(dst, x, y, w, thick, color);
    ImageDrawRectangle(dst, x, y + h - thick, w, thick, color);
    // The side bars leave out the rows already covered by the top and bottom bars. When these bars
    // meet, the remaining height is zero or less and ImageDrawRectangle draws nothing.
    ImageDrawRectangle(dst, x, y + thick, thick, h - 2 * thick, color);
    ImageDrawRectangle(dst, x + w - thick, y + thick, thick, h - 2 * thick, color);
}

// Fills the pixels whose centres lie inside the triangle (either winding), edges included.
void ImageDrawTriangle(Image *dst, Vector2 v1, Vector2 v2, Vector2 v3, Color color) {
    if (!dst || !validImage(*dst)) return;
    // Twice the signed area: its sign gives the winding, and zero means the corners lie on one
    // line and enclose nothing.
    const float area = (v2.x - v1.x) * (v3.y - v1.y) - (v3.x - v1.x) * (v2.y - v1.y);
    if (area == 0.0f) return;
    auto edge = [](Vector2 a, Vector2 b, float px, float py) { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); };
    const int x0 = std::max((int)floorf(std::min({v1.x, v2.x, v3.x})), 0);
    const int x1 = std::min((int)ceilf(std::max({v1.x, v2.x, v3.x})), dst->width - 1);
    const int y0 = std::max((int)floorf(std::min({v1.y, v2.y, v3.y})), 0);
    const int y1 = std::min((int)ceilf(std::max({v1.y, v2.y, v3.y})), dst->height - 1);
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Multiplying by sign makes the inside positive for both windings. For (0, 0), (4, 0),
            // (0, 4), pixel (3, 0) has its centre exactly on the slanted edge, where the edge
            // value is 0, and is drawn.
            if (sign * edge(v1, v2, px, py) >= 0 && sign * edge(v2, v3, px, py) >= 0 && sign * edge(v3, v1, px, py) >= 0)
                plot(dst, x, y, color);
        }
}

// Draws srcRec of src into dstRec of dst: the part is scaled to dstRec's size (filtered), tinted,
// and alpha-blended over dst with ColorAlphaBlend. Both rectangles are clipped to their images.
void ImageDraw(Image *dst, Image src, Rectangle srcRec, Rectangle dstRec, Color tint) {
    if (!dst || !validImage(*dst) || !validImage(src)) return;
    if (srcRec.width == 0 || srcRec.height == 0 || dstRec.width <= 0 || dstRec.height <= 0) return;
    // The part is a private copy, so the resize below does not touch src, and drawing an image
    // onto itself reads pixels from before the drawing began.
    Image part = ImageFromImage(src, srcRec);
    if (!part.data) return;
    // Scale by the requested ratio, not the clipped one, so a clipped source keeps its size.
    const int outW = std::max(1, (int)lroundf(part.width * dstRec.width / fabsf(srcRec.width)));
    // If a 20-pixel source side is clipped to 15 and drawn to a 40-pixel side, the part becomes 15
    // x 40 / 20 = 30 pixels. At least one pixel is kept, as ImageResize ignores a size of zero.
    const int outH = std::max(1, (int)lroundf(part.height * dstRec.height / fabsf(srcRec.height)));
    ImageResize(&part, outW, outH);
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const int ox = (int)dstRec.x, oy = (int)dstRec.y;
    // Starting at -oy skips the rows above the image: with oy = -3 the first row used is 3. That
    // keeps the index below in range without plot's checks.
    for (int y = std::max(0, -oy); y < part.height && oy + y < dst->height; y++)
        for (int x = std::max(0, -ox); x < part.width && ox + x < dst->width; x++) {
            Color c = colorAt(part, (size_t)y * part.width + x);
            if (tinted) c = ColorTint(c, tint);
            if (c.a == 0) continue;
            const size_t i = (size_t)(oy + y) * dst->width + (ox + x);
            // Opaque pixels replace the old colour without reading it. WHITE is the neutral tint,
            // because c has been tinted already and must not be tinted twice.
            setColorAt(*dst, i, c.a == 255 ? c : ColorAlphaBlend(colorAt(*dst, i), c, WHITE));
        }
    UnloadImage(part);
}

//----------------------------------------------------------------------------------
// Text onto images: glyph images placed at the font's base size, then scaled to fontSize
//----------------------------------------------------------------------------------
Image ImageTextEx(Font font, const char *text, float fontSize, float spacing, Color tint) {
    Image out = {};
    if (!font.glyphs || font.baseSize <= 0 || !text || !text[0] || fontSize <= 0) return out;
    const Vector2 size = MeasureTextEx(font, text, fontSize, spacing);
    const float toBase = (float)font.baseSize / fontSize;
    // The text is laid out at the font's own size, so spacing is converted too: at fontSize 20
    // with baseSize 10, toBase is 0.5 and a spacing of 2 becomes 1. Scaling the result up restores
    // it.
    const Vector2 baseSize = MeasureTextEx(font, text, (float)font.baseSize, spacing * toBase);
    if ((int)baseSize.x <= 0 || (int)baseSize.y <= 0) return out;
    out = GenImageColor((int)ceilf(baseSize.x), (int)ceilf(baseSize.y), BLANK);
    const Vector2 lineStep = MeasureTextEx(font, "\n", (float)font.baseSize, 0);
    float x = 0, y = 0;
    for (const char *p = text; *p;) {
        int bytes = 1;
        const int codepoint = GetCodepointNext(p, &bytes);
        p += bytes;
        if (codepoint == '\n') {
            x = 0;
            // The step between lines is derived from MeasureTextEx, the same function that sized
            // the canvas, so layout and canvas height follow the same line spacing.
            y += lineStep.y - (float)font.baseSize;
            continue;
        }
        const int index = GetGlyphIndex(font, codepoint);
        const GlyphInfo &glyph = font.glyphs[index];
        if (codepoint != ' ' && codepoint != '\t' && validImage(glyph.image)) {
            const Rectangle src = {0, 0, (float)glyph.image.width, (float)glyph.image.height};
            // Glyphs land on whole pixels at their original size, so ImageDraw does not resample
            // them; its blending keeps neighbours that overlap.
            const Rectangle dst = {floorf(x) + (float)glyph.offsetX, floorf(y) + (float)glyph.offsetY,
                                   (float)glyph.image.width, (float)glyph.image.height};
            ImageDraw(&out, glyph.image, src, dst, tint);
        }
        // Spaces and glyphs without an image still move the pen. A glyph with no advance of its
        // own uses the width of its rectangle in the font.
        x += (glyph.advanceX > 0 ? (float)glyph.advanceX : font.recs[index].width) + spacing * toBase;
    }
    // The built-in pixel font keeps its hard edges when scaled; outline fonts are filtered.
    const int w = std::max(1, (int)size.x), h = std::max(1, (int)size.y);
    // Text at the base size is returned as it is, which spares it a pass of filtering.
    if (w == out.width && h == out.height) return out;
    if (font.glyphs == GetFontDefault().glyphs) ImageResizeNN(&out, w, h);
    else ImageResize(&out, w, h);
    return out;
}

// Sizes below 10 are raised to 10. Spacing uses integer division, so a size of 25 gives a spacing
// of 2.
Image ImageText(const char *text, int fontSize, Color color) {
    const int base = 10;
    if (fontSize < base) fontSize = base;
    return ImageTextEx(GetFontDefault(), text, (float)fontSize, (float)(fontSize / base), color);
}

void ImageDrawTextEx(Image *dst, Font font, const char *text, Vector2 position, float fontSize, float spacing,
                     Color tint) {
    Image textImage = ImageTextEx(font, text, fontSize, spacing, tint);
    if (!textImage.data) return;
    const Rectangle src = {0, 0, (float)textImage.width, (float)textImage.height};
    // The colour was applied while the text image was built, so WHITE keeps it from being applied
    // again. Source and destination have equal sizes, so nothing is rescaled here.
    ImageDraw(dst, textImage, src, {position.x, position.y, src.width, src.height}, WHITE);
    UnloadImage(textImage);
}

// Applies the same minimum size and spacing rule as ImageText, so both give the same text for the
// same arguments.
void ImageDrawText(Image *dst, const char *text, int posX, int posY, int fontSize, Color color) {
    const int base = 10;
    if (fontSize < base) fontSize = base;
    ImageDrawTextEx(dst, GetFontDefault(), text, {(float)posX, (float)posY}, (float)fontSize,
                    (float)(fontSize / base), color);
}

}  // extern "C"
