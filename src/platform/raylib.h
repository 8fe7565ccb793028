// raylib 5.5 API subset used by the game, implemented by this folder on SDL2 and OpenGL 3.3 core.
// Same names, type layouts, constants and behaviour as raylib's public header; the game code
// builds against raylib 5.5 unchanged. Holds no game logic.
#ifndef RAYLIB_H
#define RAYLIB_H

#include <stdarg.h>
#include <stdbool.h>

// Lets code that must suit several raylib releases test the number with #if at compile time. The
// string form drops the zero patch level, so all four defines have to change together.
#define RAYLIB_VERSION_MAJOR 5
#define RAYLIB_VERSION_MINOR 5
#define RAYLIB_VERSION_PATCH 0
#define RAYLIB_VERSION "5.5"

#define RLAPI

#ifndef PI
// The guards let another header, such as raymath.h, supply the same constant first. The f suffix
// keeps arithmetic in float.
#define PI 3.14159265358979323846f
#endif
#ifndef DEG2RAD
// The outer parentheses matter when the macro is used as a divisor. As a factor it gives 90 *
// DEG2RAD = 90 * 0.0174533, about 1.5708, a quarter turn in radians.
#define DEG2RAD (PI / 180.0f)
#endif
#ifndef RAD2DEG
#define RAD2DEG (180.0f / PI)
#endif

#if defined(__cplusplus)
// Standard C++ has no compound literals, so there the macro gives Color{ ... }, while the C branch
// gives (Color){ ... }. Both build a temporary value of the type, which lets one set of colour
// macros serve both languages.
#define CLITERAL(type) type
#else
#define CLITERAL(type) (type)
#endif

// These are macros, expanded where they are used, which is why they can stand ahead of the Color
// typedef. It also means that a plain word such as RED or BLANK is replaced wherever it appears
// after this header, so an enumerator or variable of the same name will not compile.
#define LIGHTGRAY  CLITERAL(Color){ 200, 200, 200, 255 }
#define GRAY       CLITERAL(Color){ 130, 130, 130, 255 }
#define DARKGRAY   CLITERAL(Color){ 80, 80, 80, 255 }
#define YELLOW     CLITERAL(Color){ 253, 249, 0, 255 }
#define GOLD       CLITERAL(Color){ 255, 203, 0, 255 }
#define ORANGE     CLITERAL(Color){ 255, 161, 0, 255 }
#define PINK       CLITERAL(Color){ 255, 109, 194, 255 }
#define RED        CLITERAL(Color){ 230, 41, 55, 255 }
#define MAROON     CLITERAL(Color){ 190, 33, 55, 255 }
#define GREEN      CLITERAL(Color){ 0, 228, 48, 255 }
#define LIME       CLITERAL(Color){ 0, 158, 47, 255 }
#define DARKGREEN  CLITERAL(Color){ 0, 117, 44, 255 }
#define SKYBLUE    CLITERAL(Color){ 102, 191, 255, 255 }
#define BLUE       CLITERAL(Color){ 0, 121, 241, 255 }
#define DARKBLUE   CLITERAL(Color){ 0, 82, 172, 255 }
#define PURPLE     CLITERAL(Color){ 200, 122, 255, 255 }
#define VIOLET     CLITERAL(Color){ 135, 60, 190, 255 }
#define DARKPURPLE CLITERAL(Color){ 112, 31, 126, 255 }
#define BEIGE      CLITERAL(Color){ 211, 176, 131, 255 }
#define BROWN      CLITERAL(Color){ 127, 106, 79, 255 }
#define DARKBROWN  CLITERAL(Color){ 76, 63, 47, 255 }
#define WHITE      CLITERAL(Color){ 255, 255, 255, 255 }
#define BLACK      CLITERAL(Color){ 0, 0, 0, 255 }
// Differs from BLACK only in its alpha of 0. Clearing a render texture with it leaves the
// untouched parts see-through, whereas BLACK would make them opaque.
#define BLANK      CLITERAL(Color){ 0, 0, 0, 0 }
#define MAGENTA    CLITERAL(Color){ 255, 0, 255, 255 }
#define RAYWHITE   CLITERAL(Color){ 245, 245, 245, 255 }

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
typedef struct Vector2 { float x; float y; } Vector2;
typedef struct Vector3 { float x; float y; float z; } Vector3;
typedef struct Vector4 { float x; float y; float z; float w; } Vector4;
// A plain alias, so the compiler accepts a Vector4 for a Quaternion and the other way round. The
// real part is w, and "no rotation" is { 0, 0, 0, 1 }, not all zeros.
typedef Vector4 Quaternion;

// Column-major storage: m0..m3 is the first column; m12, m13, m14 hold the translation.
typedef struct Matrix {
    // The fields are declared row by row, so m12 is the fourth float in memory, not the
    // thirteenth. Code that hands a matrix to OpenGL as a float array has to reorder it to m0, m1,
    // m2 and so on, or ask for a transpose. A point is transformed as x' = m0*x + m4*y + m8*z +
    // m12.
    float m0, m4, m8, m12;
    float m1, m5, m9, m13;
    float m2, m6, m10, m14;
    float m3, m7, m11, m15;
} Matrix;

// Four bytes in r, g, b, a order, the same layout as PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, so an
// array of Color can serve directly as pixel data in that format. Adding or moving a field would
// break that.
typedef struct Color { unsigned char r; unsigned char g; unsigned char b; unsigned char a; } Color;
// x and y are the top-left corner, with y growing downwards on screen. As a texture source
// rectangle, a negative width or height mirrors the picture on that axis.
typedef struct Rectangle { float x; float y; float width; float height; } Rectangle;

// Passed by value, but a copy duplicates only the pointer: both copies then share one pixel
// buffer, and unloading either leaves the other dangling. Use ImageCopy for an independent buffer.
// Functions that take Image * do so because they may replace data, size or format.
typedef struct Image {
    void *data;      // pixel data in CPU memory
    int width;
    int height;
    int mipmaps;
    int format;      // PixelFormat
} Image;

// A handle, not the pixels. Copies name the same OpenGL object, so it is unloaded once, after its
// last user. An id of 0 stands for no texture, which is what a failed load leaves.
typedef struct Texture {
    unsigned int id; // OpenGL texture id
    int width;
    int height;
    int mipmaps;
    int format;      // PixelFormat
} Texture;
// Aliases of one type: the compiler will not object when a cubemap is passed where a flat texture
// is expected.
typedef Texture Texture2D;
typedef Texture TextureCubemap;

// OpenGL stores the colour attachment bottom row first, so it shows upside down when drawn like a
// loaded picture. Draw it with a negative source height, for example { 0, 0, 320, -180 } for a
// 320x180 target.
typedef struct RenderTexture {
    unsigned int id; // OpenGL framebuffer id
    Texture texture; // colour attachment
    Texture depth;   // depth attachment
} RenderTexture;
typedef RenderTexture RenderTexture2D;

// The metrics are in pixels at the font's baseSize and have to be scaled along with the glyph.
// advanceX is the step to the next character, which may differ from the width of the glyph's
// picture.
typedef struct GlyphInfo {
    int value;       // code point
    int offsetX;
    int offsetY;
    int advanceX;
    Image image;
} GlyphInfo;

// recs and glyphs are parallel arrays of glyphCount entries: the index from GetGlyphIndex is valid
// in both. Drawing scales by fontSize / baseSize, so a font with baseSize 32 drawn at size 16 is
// halved. Copies of a Font share both arrays and the atlas texture.
typedef struct Font {
    int baseSize;
    int glyphCount;
    int glyphPadding;
    Texture2D texture;
    Rectangle *recs;     // glyph rectangles in the atlas
    GlyphInfo *glyphs;
} Font;

// The view is built from the direction position to target and from up. The two points must differ
// and up must not be parallel to that direction, or no sideways axis can be derived and the view
// collapses.
typedef struct Camera3D {
    Vector3 position;
    Vector3 target;
    Vector3 up;
    float fovy;          // degrees (perspective) or view width (orthographic)
    int projection;      // CameraProjection
} Camera3D;
typedef Camera3D Camera;

// A world point has target subtracted, is scaled by zoom and rotated, then has offset added. With
// offset (400, 300), target (100, 50), zoom 2 and no rotation, world (110, 50) lands at (420,
// 300). A zero-initialised camera has zoom 0 and squeezes everything into one point, so set zoom
// to 1 first.
typedef struct Camera2D {
    Vector2 offset;
    Vector2 target;
    float rotation;
    float zoom;
} Camera2D;

// The arrays are per vertex: 3 floats each in vertices and normals, 2 in texcoords, 4 bytes in
// colors. Optional ones may be null. With indices, each triangle takes three entries, so a cube of
// 24 vertices and 12 triangles has 36; without them, triangleCount is vertexCount / 3. The 16-bit
// indices cannot address a vertex beyond 65535, so larger meshes have to be split or left
// unindexed. vaoId and vboId are filled by UploadMesh and must start at zero.
typedef struct Mesh {
    int vertexCount;
    int triangleCount;
    float *vertices;         // xyz
    float *texcoords;        // uv
    float *texcoords2;
    float *normals;          // xyz
    float *tangents;         // xyzw
    unsigned char *colors;   // rgba
    unsigned short *indices;
    float *animVertices;
    float *animNormals;
    unsigned char *boneIds;
    float *boneWeights;
    Matrix *boneMatrices;
    int boneCount;
    unsigned int vaoId;
    unsigned int *vboId;
} Mesh;

// locs is indexed by ShaderLocationIndex and holds uniform or attribute locations, with -1 for a
// name the program does not have. Copies share the array, so changing a location through one copy
// changes it for all of them.
typedef struct Shader {
    unsigned int id;
    int *locs;               // RL_MAX_SHADER_LOCATIONS entries
} Shader;

// One slot of a material. The texture is multiplied by color in the usual shaders, so a slot with
// a zeroed colour draws black even when its texture is good.
typedef struct MaterialMap {
    Texture2D texture;
    Color color;
    float value;
} MaterialMap;

// maps is a heap array shared by copies of the material: setting a texture or colour through a
// copy also changes the original.
typedef struct Material {
    Shader shader;
    MaterialMap *maps;       // MAX_MATERIAL_MAPS entries
    float params[4];
} Material;

typedef struct Transform {
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale;
} Transform;

// parent is an index into the same bone array, with -1 for a root. The name field holds at most 31
// characters and the terminator.
typedef struct BoneInfo {
    char name[32];
    int parent;
} BoneInfo;

// meshMaterial has one entry per mesh: mesh i is drawn with materials[meshMaterial[i]], so several
// meshes can share a material and each entry must stay below materialCount. bones and bindPose run
// in parallel over boneCount. transform is applied before the position, rotation and scale given
// to a draw call.
typedef struct Model {
    Matrix transform;
    int meshCount;
    int materialCount;
    Mesh *meshes;
    Material *materials;
    int *meshMaterial;
    int boneCount;
    BoneInfo *bones;
    Transform *bindPose;
} Model;

typedef struct Ray { Vector3 position; Vector3 direction; } Ray;
// Test hit first: without a hit, the other fields describe no contact.
typedef struct RayCollision { bool hit; float distance; Vector3 point; Vector3 normal; } RayCollision;
// Each component of min must be no greater than that of max. The overlap tests compare the two
// directly, so a box with swapped corners gives wrong answers.
typedef struct BoundingBox { Vector3 min; Vector3 max; } BoundingBox;

// A frame is one sample for each channel. The size of data is frameCount * channels * sampleSize /
// 8 bytes: one second of 16-bit stereo at 44100 Hz is 44100 * 2 * 16 / 8 = 176400 bytes.
typedef struct Wave {
    unsigned int frameCount;
    unsigned int sampleRate;
    unsigned int sampleSize; // bits: 8, 16 or 32 (float)
    unsigned int channels;
    void *data;
} Wave;

// Declared but not defined here, so game code can hold and copy the pointers while the audio side
// stays free to choose the layout.
typedef struct rAudioBuffer rAudioBuffer;
typedef struct rAudioProcessor rAudioProcessor;

typedef struct AudioStream {
    rAudioBuffer *buffer;
    rAudioProcessor *processor;
    unsigned int sampleRate;
    unsigned int sampleSize;
    unsigned int channels;
} AudioStream;

typedef struct Sound {
    AudioStream stream;
    unsigned int frameCount;
} Sound;

// count is the number of valid entries in paths. The strings and the array belong to the list and
// are freed together by UnloadDirectoryFiles, so copy a path that has to outlive it.
typedef struct FilePathList {
    unsigned int capacity;
    unsigned int count;
    char **paths;
} FilePathList;

// Runs on the audio thread while the game is running, so data shared with the main loop needs
// atomics or a lock, and a slow callback is heard as a gap. frames is not a byte count: 512 frames
// of 16-bit stereo fill 2048 bytes.
typedef void (*AudioCallback)(void *bufferData, unsigned int frames);
// The va_list can be walked once only. A callback that both measures and prints the message needs
// va_copy for the second pass.
typedef void (*TraceLogCallback)(int logLevel, const char *text, va_list args);

//----------------------------------------------------------------------------------
// Enumerations
//----------------------------------------------------------------------------------
typedef enum {
    FLAG_VSYNC_HINT               = 0x00000040,
    FLAG_FULLSCREEN_MODE          = 0x00000002,
    FLAG_WINDOW_RESIZABLE         = 0x00000004,
    FLAG_WINDOW_UNDECORATED       = 0x00000008,
    FLAG_WINDOW_HIDDEN            = 0x00000080,
    FLAG_WINDOW_MINIMIZED         = 0x00000200,
    FLAG_WINDOW_MAXIMIZED         = 0x00000400,
    FLAG_WINDOW_UNFOCUSED         = 0x00000800,
    FLAG_WINDOW_TOPMOST           = 0x00001000,
    FLAG_WINDOW_ALWAYS_RUN        = 0x00000100,
    FLAG_WINDOW_TRANSPARENT       = 0x00000010,
    FLAG_WINDOW_HIGHDPI           = 0x00002000,
    FLAG_WINDOW_MOUSE_PASSTHROUGH = 0x00004000,
    FLAG_BORDERLESS_WINDOWED_MODE = 0x00008000,
    FLAG_MSAA_4X_HINT             = 0x00000020,
    FLAG_INTERLACED_HINT          = 0x00010000
} ConfigFlags;

// The order is the filter: a message below the level set with SetTraceLogLevel is dropped. With
// LOG_WARNING (4), LOG_INFO (3) is silent and LOG_ERROR (5) is shown; LOG_NONE, the highest,
// silences the rest.
typedef enum {
    LOG_ALL = 0, LOG_TRACE, LOG_DEBUG, LOG_INFO, LOG_WARNING, LOG_ERROR, LOG_FATAL, LOG_NONE
} TraceLogLevel;

// Printable keys carry the ASCII code of their unshifted US-layout character, letters in upper
// case: KEY_A is 65 whether or not Shift is held. They name key positions, so use GetCharPressed
// for typed text. The other keys start at 256, apart from the small codes on the last line, which
// belong to Android buttons.
typedef enum {
    KEY_NULL = 0,
    KEY_APOSTROPHE = 39, KEY_COMMA = 44, KEY_MINUS = 45, KEY_PERIOD = 46, KEY_SLASH = 47,
    KEY_ZERO = 48, KEY_ONE = 49, KEY_TWO = 50, KEY_THREE = 51, KEY_FOUR = 52,
    KEY_FIVE = 53, KEY_SIX = 54, KEY_SEVEN = 55, KEY_EIGHT = 56, KEY_NINE = 57,
    KEY_SEMICOLON = 59, KEY_EQUAL = 61,
    KEY_A = 65, KEY_B = 66, KEY_C = 67, KEY_D = 68, KEY_E = 69, KEY_F = 70, KEY_G = 71,
    KEY_H = 72, KEY_I = 73, KEY_J = 74, KEY_K = 75, KEY_L = 76, KEY_M = 77, KEY_N = 78,
    KEY_O = 79, KEY_P = 80, KEY_Q = 81, KEY_R = 82, KEY_S = 83, KEY_T = 84, KEY_U = 85,
    KEY_V = 86, KEY_W = 87, KEY_X = 88, KEY_Y = 89, KEY_Z = 90,
    KEY_LEFT_BRACKET = 91, KEY_BACKSLASH = 92, KEY_RIGHT_BRACKET = 93, KEY_GRAVE = 96,
    KEY_SPACE = 32, KEY_ESCAPE = 256, KEY_ENTER = 257, KEY_TAB = 258, KEY_BACKSPACE = 259,
    KEY_INSERT = 260, KEY_DELETE = 261, KEY_RIGHT = 262, KEY_LEFT = 263, KEY_DOWN = 264,
    KEY_UP = 265, KEY_PAGE_UP = 266, KEY_PAGE_DOWN = 267, KEY_HOME = 268, KEY_END = 269,
    KEY_CAPS_LOCK = 280, KEY_SCROLL_LOCK = 281, KEY_NUM_LOCK = 282, KEY_PRINT_SCREEN = 283,
    KEY_PAUSE = 284,
    KEY_F1 = 290, KEY_F2 = 291, KEY_F3 = 292, KEY_F4 = 293, KEY_F5 = 294, KEY_F6 = 295,
    KEY_F7 = 296, KEY_F8 = 297, KEY_F9 = 298, KEY_F10 = 299, KEY_F11 = 300, KEY_F12 = 301,
    KEY_LEFT_SHIFT = 340, KEY_LEFT_CONTROL = 341, KEY_LEFT_ALT = 342, KEY_LEFT_SUPER = 343,
    KEY_RIGHT_SHIFT = 344, KEY_RIGHT_CONTROL = 345, KEY_RIGHT_ALT = 346, KEY_RIGHT_SUPER = 347,
    KEY_KB_MENU = 348,
    KEY_KP_0 = 320, KEY_KP_1 = 321, KEY_KP_2 = 322, KEY_KP_3 = 323, KEY_KP_4 = 324,
    KEY_KP_5 = 325, KEY_KP_6 = 326, KEY_KP_7 = 327, KEY_KP_8 = 328, KEY_KP_9 = 329,
    KEY_KP_DECIMAL = 330, KEY_KP_DIVIDE = 331, KEY_KP_MULTIPLY = 332, KEY_KP_SUBTRACT = 333,
    KEY_KP_ADD = 334, KEY_KP_ENTER = 335, KEY_KP_EQUAL = 336,
    KEY_BACK = 4, KEY_MENU = 5, KEY_VOLUME_UP = 24, KEY_VOLUME_DOWN = 25
} KeyboardKey;

typedef enum {
    MOUSE_BUTTON_LEFT = 0, MOUSE_BUTTON_RIGHT = 1, MOUSE_BUTTON_MIDDLE = 2, MOUSE_BUTTON_SIDE = 3,
    MOUSE_BUTTON_EXTRA = 4, MOUSE_BUTTON_FORWARD = 5, MOUSE_BUTTON_BACK = 6
} MouseButton;
// Older raylib spellings, kept so that code written with either form compiles to the same value.
#define MOUSE_LEFT_BUTTON   MOUSE_BUTTON_LEFT
#define MOUSE_RIGHT_BUTTON  MOUSE_BUTTON_RIGHT
#define MOUSE_MIDDLE_BUTTON MOUSE_BUTTON_MIDDLE

// Names give positions, not labels, so one mapping fits pads with different lettering:
// RIGHT_FACE_DOWN is the lowest button of the right-hand cluster. TRIGGER_1 is the upper shoulder
// button and TRIGGER_2 the lower trigger, which can also be read as an axis.
typedef enum {
    GAMEPAD_BUTTON_UNKNOWN = 0,
    GAMEPAD_BUTTON_LEFT_FACE_UP, GAMEPAD_BUTTON_LEFT_FACE_RIGHT, GAMEPAD_BUTTON_LEFT_FACE_DOWN,
    GAMEPAD_BUTTON_LEFT_FACE_LEFT,
    GAMEPAD_BUTTON_RIGHT_FACE_UP, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, GAMEPAD_BUTTON_RIGHT_FACE_DOWN,
    GAMEPAD_BUTTON_RIGHT_FACE_LEFT,
    GAMEPAD_BUTTON_LEFT_TRIGGER_1, GAMEPAD_BUTTON_LEFT_TRIGGER_2, GAMEPAD_BUTTON_RIGHT_TRIGGER_1,
    GAMEPAD_BUTTON_RIGHT_TRIGGER_2,
    GAMEPAD_BUTTON_MIDDLE_LEFT, GAMEPAD_BUTTON_MIDDLE, GAMEPAD_BUTTON_MIDDLE_RIGHT,
    GAMEPAD_BUTTON_LEFT_THUMB, GAMEPAD_BUTTON_RIGHT_THUMB
} GamepadButton;

// Sticks -1..1 (y grows downwards); triggers -1 released .. 1 fully pressed.
typedef enum {
    GAMEPAD_AXIS_LEFT_X = 0, GAMEPAD_AXIS_LEFT_Y = 1, GAMEPAD_AXIS_RIGHT_X = 2, GAMEPAD_AXIS_RIGHT_Y = 3,
    GAMEPAD_AXIS_LEFT_TRIGGER = 4, GAMEPAD_AXIS_RIGHT_TRIGGER = 5
} GamepadAxis;

// These values index Shader.locs and are not OpenGL locations themselves. The SHADER_LOC_MAP_
// entries run in the same order as MaterialMapIndex, from 15 on, so a map's slot is
// SHADER_LOC_MAP_ALBEDO plus its material index: the normal map is 15 + 2 = 17. Inserting an entry
// in one list without the other breaks that sum.
typedef enum {
    SHADER_LOC_VERTEX_POSITION = 0, SHADER_LOC_VERTEX_TEXCOORD01, SHADER_LOC_VERTEX_TEXCOORD02,
    SHADER_LOC_VERTEX_NORMAL, SHADER_LOC_VERTEX_TANGENT, SHADER_LOC_VERTEX_COLOR,
    SHADER_LOC_MATRIX_MVP, SHADER_LOC_MATRIX_VIEW, SHADER_LOC_MATRIX_PROJECTION,
    SHADER_LOC_MATRIX_MODEL, SHADER_LOC_MATRIX_NORMAL, SHADER_LOC_VECTOR_VIEW,
    SHADER_LOC_COLOR_DIFFUSE, SHADER_LOC_COLOR_SPECULAR, SHADER_LOC_COLOR_AMBIENT,
    SHADER_LOC_MAP_ALBEDO, SHADER_LOC_MAP_METALNESS, SHADER_LOC_MAP_NORMAL,
    SHADER_LOC_MAP_ROUGHNESS, SHADER_LOC_MAP_OCCLUSION, SHADER_LOC_MAP_EMISSION,
    SHADER_LOC_MAP_HEIGHT, SHADER_LOC_MAP_CUBEMAP, SHADER_LOC_MAP_IRRADIANCE,
    SHADER_LOC_MAP_PREFILTER, SHADER_LOC_MAP_BRDF, SHADER_LOC_VERTEX_BONEIDS,
    SHADER_LOC_VERTEX_BONEWEIGHTS, SHADER_LOC_BONE_MATRICES
} ShaderLocationIndex;
// Names from the older diffuse/specular workflow share the slots of albedo and metalness, so a
// material cannot hold both kinds separately.
#define SHADER_LOC_MAP_DIFFUSE  SHADER_LOC_MAP_ALBEDO
#define SHADER_LOC_MAP_SPECULAR SHADER_LOC_MAP_METALNESS

// Tells SetShaderValue how to read its untyped pointer. A wrong type is not caught by the compiler
// and makes it read the wrong number of bytes or treat floats as integers.
typedef enum {
    SHADER_UNIFORM_FLOAT = 0, SHADER_UNIFORM_VEC2, SHADER_UNIFORM_VEC3, SHADER_UNIFORM_VEC4,
    SHADER_UNIFORM_INT, SHADER_UNIFORM_IVEC2, SHADER_UNIFORM_IVEC3, SHADER_UNIFORM_IVEC4,
    SHADER_UNIFORM_SAMPLER2D
} ShaderUniformDataType;

typedef enum {
    SHADER_ATTRIB_FLOAT = 0, SHADER_ATTRIB_VEC2, SHADER_ATTRIB_VEC3, SHADER_ATTRIB_VEC4
} ShaderAttributeDataType;

typedef enum {
    MATERIAL_MAP_ALBEDO = 0, MATERIAL_MAP_METALNESS, MATERIAL_MAP_NORMAL, MATERIAL_MAP_ROUGHNESS,
    MATERIAL_MAP_OCCLUSION, MATERIAL_MAP_EMISSION, MATERIAL_MAP_HEIGHT, MATERIAL_MAP_CUBEMAP,
    MATERIAL_MAP_IRRADIANCE, MATERIAL_MAP_PREFILTER, MATERIAL_MAP_BRDF
} MaterialMapIndex;
#define MATERIAL_MAP_DIFFUSE  MATERIAL_MAP_ALBEDO
#define MATERIAL_MAP_SPECULAR MATERIAL_MAP_METALNESS
// Size of Material.maps. The enumeration above uses indices 0 to 10, so one slot is left spare.
#define MAX_MATERIAL_MAPS 12

// Counting starts at 1, so a zeroed Image or Texture has no valid format. The format fixes the
// bytes per pixel: a 4x4 picture takes 64 bytes as R8G8B8A8 but 32 as R5G6B5.
typedef enum {
    PIXELFORMAT_UNCOMPRESSED_GRAYSCALE = 1, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA,
    PIXELFORMAT_UNCOMPRESSED_R5G6B5, PIXELFORMAT_UNCOMPRESSED_R8G8B8,
    PIXELFORMAT_UNCOMPRESSED_R5G5B5A1, PIXELFORMAT_UNCOMPRESSED_R4G4B4A4,
    PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, PIXELFORMAT_UNCOMPRESSED_R32,
    PIXELFORMAT_UNCOMPRESSED_R32G32B32, PIXELFORMAT_UNCOMPRESSED_R32G32B32A32,
    PIXELFORMAT_UNCOMPRESSED_R16, PIXELFORMAT_UNCOMPRESSED_R16G16B16,
    PIXELFORMAT_UNCOMPRESSED_R16G16B16A16
} PixelFormat;

// Trilinear filtering blends between mipmap levels, so it needs GenTextureMipmaps first; with a
// single level there is nothing to blend.
typedef enum {
    TEXTURE_FILTER_POINT = 0, TEXTURE_FILTER_BILINEAR, TEXTURE_FILTER_TRILINEAR,
    TEXTURE_FILTER_ANISOTROPIC_4X, TEXTURE_FILTER_ANISOTROPIC_8X, TEXTURE_FILTER_ANISOTROPIC_16X
} TextureFilter;

typedef enum {
    TEXTURE_WRAP_REPEAT = 0, TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_MIRROR_REPEAT, TEXTURE_WRAP_MIRROR_CLAMP
} TextureWrap;

typedef enum {
    BLEND_ALPHA = 0, BLEND_ADDITIVE, BLEND_MULTIPLIED, BLEND_ADD_COLORS, BLEND_SUBTRACT_COLORS,
    BLEND_ALPHA_PREMULTIPLY, BLEND_CUSTOM, BLEND_CUSTOM_SEPARATE
} BlendMode;

typedef enum { CAMERA_PERSPECTIVE = 0, CAMERA_ORTHOGRAPHIC } CameraProjection;

typedef enum { FONT_DEFAULT = 0, FONT_BITMAP, FONT_SDF } FontType;

#if defined(__cplusplus)
extern "C" {
#endif

//----------------------------------------------------------------------------------
// rcore: window, frame, timing, input, misc (core.cpp, input.cpp)
//----------------------------------------------------------------------------------
RLAPI void InitWindow(int width, int height, const char *title);
RLAPI void CloseWindow(void);
RLAPI bool WindowShouldClose(void);
RLAPI bool IsWindowReady(void);
RLAPI bool IsWindowResized(void);
RLAPI bool IsWindowState(unsigned int flag);
// Call before InitWindow, since hints such as MSAA and vsync are needed while the window and its
// context are being created.
RLAPI void SetConfigFlags(unsigned int flags);
RLAPI void ToggleBorderlessWindowed(void);
RLAPI void SetWindowIcon(Image image);
RLAPI void SetWindowTitle(const char *title);
RLAPI void SetWindowMinSize(int width, int height);
RLAPI void SetWindowSize(int width, int height);
RLAPI int GetScreenWidth(void);
RLAPI int GetScreenHeight(void);
// The render size is in real framebuffer pixels, the screen size in the units that drawing and the
// mouse use. With FLAG_WINDOW_HIGHDPI on a display scaled by 2, an 800-wide window has a render
// width of 1600.
RLAPI int GetRenderWidth(void);
RLAPI int GetRenderHeight(void);
RLAPI Vector2 GetWindowScaleDPI(void);
// Escape is the exit key until this is called. Passing KEY_NULL leaves no key that closes the
// window, so Escape can serve a menu.
RLAPI void SetExitKey(int key);

RLAPI void ClearBackground(Color color);
RLAPI void BeginDrawing(void);
// Does more than end the picture: it flushes the batched draws, swaps buffers, waits for the
// target frame rate and polls input. The "pressed" and "released" states therefore move on here,
// and a loop that skips this call sees input and frame time stand still.
RLAPI void EndDrawing(void);
// Each Begin call needs its matching End. The modes do not stack: EndMode2D goes back to plain
// screen coordinates, not to an earlier camera.
RLAPI void BeginMode2D(Camera2D camera);
RLAPI void EndMode2D(void);
RLAPI void BeginMode3D(Camera3D camera);
RLAPI void EndMode3D(void);
// Redirects drawing to the target until EndTextureMode, which restores the screen's framebuffer
// and viewport. Do this before opening a camera mode for the screen, because switching targets
// resets the matrices.
RLAPI void BeginTextureMode(RenderTexture2D target);
RLAPI void EndTextureMode(void);
RLAPI void BeginShaderMode(Shader shader);
RLAPI void EndShaderMode(void);
RLAPI void BeginBlendMode(int mode);
// Returns to BLEND_ALPHA, not to whatever mode was active before, so nested blend modes have to be
// set again by hand.
RLAPI void EndBlendMode(void);
// Takes a top-left origin, unlike OpenGL, so y is flipped inside: in a 600-high window, y 100 with
// height 50 becomes 600 - (100 + 50) = 450.
RLAPI void BeginScissorMode(int x, int y, int width, int height);
RLAPI void EndScissorMode(void);

// A null file name for one stage selects the default shader for that stage, so a pure fragment
// effect needs only the second argument.
RLAPI Shader LoadShader(const char *vsFileName, const char *fsFileName);
RLAPI Shader LoadShaderFromMemory(const char *vsCode, const char *fsCode);
RLAPI bool IsShaderValid(Shader shader);
RLAPI int GetShaderLocation(Shader shader, const char *uniformName);
RLAPI int GetShaderLocationAttrib(Shader shader, const char *attribName);
// Despite its name, locIndex is the location returned by GetShaderLocation, not a
// ShaderLocationIndex value. A uniform the GLSL compiler removed as unused has location -1, and
// setting it has no effect.
RLAPI void SetShaderValue(Shader shader, int locIndex, const void *value, int uniformType);
// count is in array elements, not in floats: 4 elements of SHADER_UNIFORM_VEC3 read 12 floats from
// value.
RLAPI void SetShaderValueV(Shader shader, int locIndex, const void *value, int uniformType, int count);
RLAPI void SetShaderValueMatrix(Shader shader, int locIndex, Matrix mat);
// The binding lasts only until the current batch is drawn, so set it after BeginShaderMode in each
// frame, not once at load time.
RLAPI void SetShaderValueTexture(Shader shader, int locIndex, Texture2D texture);
RLAPI void UnloadShader(Shader shader);

RLAPI Ray GetScreenToWorldRay(Vector2 position, Camera camera);
RLAPI Vector2 GetWorldToScreen(Vector3 position, Camera camera);
RLAPI Vector2 GetWorldToScreenEx(Vector3 position, Camera camera, int width, int height);
RLAPI Matrix GetCameraMatrix(Camera camera);

// Sets the shortest frame duration, here 1 / fps: 60 gives about 16.7 ms. A value below 1 removes
// the limit.
RLAPI void SetTargetFPS(int fps);
// Seconds taken by the last frame. Multiplying speeds by it makes movement independent of the
// frame rate: 200 pixels per second over 0.016 s is 3.2 pixels.
RLAPI float GetFrameTime(void);
RLAPI double GetTime(void);
RLAPI int GetFPS(void);

RLAPI void SetRandomSeed(unsigned int seed);
// Both ends are included: (1, 6) can give 6.
RLAPI int GetRandomValue(int min, int max);

RLAPI void TakeScreenshot(const char *fileName);
RLAPI void SetTraceLogLevel(int logLevel);
// The text is a printf format, so pass outside strings as an argument to "%s"; a percent sign in
// them would otherwise be read as a conversion. The desktop opener reports a failed fork through
// this at LOG_WARNING.
RLAPI void TraceLog(int logLevel, const char *text, ...);
RLAPI void SetTraceLogCallback(TraceLogCallback callback);
// The block comes back zeroed, and it is released with MemFree. Arrays placed in a Mesh or Model
// that an Unload call will free should come from here, so that allocator and release match.
RLAPI void *MemAlloc(unsigned int size);
RLAPI void *MemRealloc(void *ptr, unsigned int size);
RLAPI void MemFree(void *ptr);
// Hands memory freed so far back to the system where the C library allows it (glibc's
// malloc_trim), so that a build's freed arrays stop counting as resident. (An addition of this
// platform layer; a no-op elsewhere.)
RLAPI void MemReleaseFreed(void);
// While `mapped`, blocks of 256 KB and more are mapped on their own, so that freeing one hands
// its memory back at once (a build's large arrays); otherwise blocks up to 32 MB come from the
// heap and are reused, as a frame's short-lived driver blocks should be. (An addition of this
// platform layer, for glibc; a no-op elsewhere.)
RLAPI void MemMapLargeBlocks(bool mapped);
// The work is done by openWithDesktop, which reports nothing back, so the caller cannot learn
// whether a browser opened. Away from Windows the target is one argument of xdg-open, and a target
// handed over as a path has its backslashes turned round first: saves\logs becomes saves/logs, and
// a leading "-" gets "./" in front.
RLAPI void OpenURL(const char *url);

// Files (files.cpp)
RLAPI unsigned char *LoadFileData(const char *fileName, int *dataSize);
RLAPI void UnloadFileData(unsigned char *data);
RLAPI bool SaveFileData(const char *fileName, void *data, int dataSize);
RLAPI char *LoadFileText(const char *fileName);
RLAPI void UnloadFileText(char *text);
RLAPI bool SaveFileText(const char *fileName, char *text);
RLAPI bool FileExists(const char *fileName);
RLAPI bool DirectoryExists(const char *dirPath);
// ext includes the dot and may list several choices separated by semicolons, such as ".png;.jpg".
RLAPI bool IsFileExtension(const char *fileName, const char *ext);
// The result includes the dot and points into the string passed in, so it lives only as long as
// that string. It is null when there is no extension, so check before comparing.
RLAPI const char *GetFileExtension(const char *fileName);
RLAPI const char *GetFileName(const char *filePath);
// The result sits in a static buffer that the next call overwrites. Copy it if it has to be kept.
RLAPI const char *GetFileNameWithoutExt(const char *filePath);
RLAPI const char *GetDirectoryPath(const char *filePath);
RLAPI const char *GetWorkingDirectory(void);
RLAPI const char *GetApplicationDirectory(void);
// Returns 0 on success, so the result reads the opposite way to the bool functions around it.
RLAPI int MakeDirectory(const char *dirPath);
RLAPI bool IsPathFile(const char *path);
RLAPI FilePathList LoadDirectoryFiles(const char *dirPath);
RLAPI FilePathList LoadDirectoryFilesEx(const char *basePath, const char *filter, bool scanSubdirs);
RLAPI void UnloadDirectoryFiles(FilePathList files);
RLAPI long GetFileModTime(const char *fileName);

// Text helpers (text.cpp)
RLAPI int GetCodepoint(const char *text, int *codepointSize);
// codepointSize receives the bytes to advance by: the two bytes C3 A9 give code point 233 and size
// 2. Stepping through text by one byte instead would land in the middle of a character.
RLAPI int GetCodepointNext(const char *text, int *codepointSize);
// Use utf8Size to know how many bytes to take; do not rely on a terminator. The buffer is static
// and is reused by the next call.
RLAPI const char *CodepointToUTF8(int codepoint, int *utf8Size);
RLAPI int *LoadCodepoints(const char *text, int *count);
RLAPI void UnloadCodepoints(int *codepoints);
RLAPI int GetCodepointCount(const char *text);
// Returns one of a few static buffers used in turn, so the pointer is good for immediate use, such
// as a draw call, but is overwritten after a few more calls. Do not free it or store it.
RLAPI const char *TextFormat(const char *text, ...);
// Counts bytes, not characters: a text of one two-byte character has length 2. GetCodepointCount
// gives 1 for it.
RLAPI int TextLength(const char *text);

// Input: keyboard, mouse, touch (input.cpp)
RLAPI bool IsKeyPressed(int key);
RLAPI bool IsKeyPressedRepeat(int key);
RLAPI bool IsKeyDown(int key);
RLAPI bool IsKeyReleased(int key);
RLAPI bool IsKeyUp(int key);
// Takes one entry from a queue and returns 0 when it is empty, so call it in a loop to get keys
// pressed within the same frame.
RLAPI int GetKeyPressed(void);
RLAPI int GetCharPressed(void);

RLAPI bool IsMouseButtonPressed(int button);
RLAPI bool IsMouseButtonDown(int button);
RLAPI bool IsMouseButtonReleased(int button);
RLAPI bool IsMouseButtonUp(int button);
RLAPI int GetMouseX(void);
RLAPI int GetMouseY(void);
RLAPI Vector2 GetMousePosition(void);
RLAPI Vector2 GetMouseDelta(void);
RLAPI void SetMousePosition(int x, int y);
RLAPI float GetMouseWheelMove(void);
RLAPI Vector2 GetMouseWheelMoveV(void);

RLAPI int GetTouchX(void);
RLAPI int GetTouchY(void);
RLAPI Vector2 GetTouchPosition(int index);
// The index of a touch can shift when another finger is lifted, while the id stays with the
// finger. Follow a drag by id.
RLAPI int GetTouchPointId(int index);
RLAPI int GetTouchPointCount(void);

// Input: gamepads, hot-plugged, up to four (gamepad.cpp)
RLAPI bool IsGamepadAvailable(int gamepad);
RLAPI const char *GetGamepadName(int gamepad);
RLAPI bool IsGamepadButtonPressed(int gamepad, int button);
RLAPI bool IsGamepadButtonDown(int gamepad, int button);
RLAPI bool IsGamepadButtonReleased(int gamepad, int button);
RLAPI bool IsGamepadButtonUp(int gamepad, int button);
RLAPI int GetGamepadButtonPressed(void);
RLAPI int GetGamepadAxisCount(int gamepad);
// Sticks rarely rest at exactly 0, so apply a dead zone. For a trigger, (value + 1) / 2 gives a
// 0..1 range: half pressed is 0, which becomes 0.5.
RLAPI float GetGamepadAxisMovement(int gamepad, int axis);
RLAPI int SetGamepadMappings(const char *mappings);

//----------------------------------------------------------------------------------
// rshapes (shapes.cpp)
//----------------------------------------------------------------------------------
RLAPI void SetShapesTexture(Texture2D texture, Rectangle source);
RLAPI void DrawPixel(int posX, int posY, Color color);
RLAPI void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color);
RLAPI void DrawLineV(Vector2 startPos, Vector2 endPos, Color color);
RLAPI void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color);
RLAPI void DrawLineStrip(const Vector2 *points, int pointCount, Color color);
RLAPI void DrawCircle(int centerX, int centerY, float radius, Color color);
RLAPI void DrawCircleV(Vector2 center, float radius, Color color);
// Angles are in degrees. Too small a segments value, such as 0, lets the function choose a count
// from the radius.
RLAPI void DrawCircleSector(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color);
RLAPI void DrawCircleSectorLines(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color);
RLAPI void DrawCircleGradient(int centerX, int centerY, float radius, Color inner, Color outer);
RLAPI void DrawCircleLines(int centerX, int centerY, float radius, Color color);
RLAPI void DrawCircleLinesV(Vector2 center, float radius, Color color);
RLAPI void DrawRing(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle, int segments, Color color);
RLAPI void DrawRingLines(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle, int segments, Color color);
RLAPI void DrawRectangle(int posX, int posY, int width, int height, Color color);
RLAPI void DrawRectangleV(Vector2 position, Vector2 size, Color color);
RLAPI void DrawRectangleRec(Rectangle rec, Color color);
// rec.x and rec.y say where origin lands, and origin is also the pivot, measured from the
// rectangle's own corner. { 100, 100, 40, 20 } with origin { 20, 10 } is centred on (100, 100) and
// turns about its middle.
RLAPI void DrawRectanglePro(Rectangle rec, Vector2 origin, float rotation, Color color);
RLAPI void DrawRectangleGradientV(int posX, int posY, int width, int height, Color top, Color bottom);
RLAPI void DrawRectangleGradientH(int posX, int posY, int width, int height, Color left, Color right);
// The colours go down the left side and then down the right, not around the outline. All four have
// one type, so a mix-up compiles.
RLAPI void DrawRectangleGradientEx(Rectangle rec, Color topLeft, Color bottomLeft, Color topRight, Color bottomRight);
RLAPI void DrawRectangleLines(int posX, int posY, int width, int height, Color color);
RLAPI void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color);
// roundness runs from 0 to 1 as a share of half the shorter side: for 100x40, 0.5 gives a corner
// radius of 40 * 0.5 / 2 = 10.
RLAPI void DrawRectangleRounded(Rectangle rec, float roundness, int segments, Color color);
RLAPI void DrawRectangleRoundedLines(Rectangle rec, float roundness, int segments, Color color);
RLAPI void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick, Color color);
// Give the corners counter-clockwise as seen on screen; the other winding is removed by back-face
// culling and nothing appears.
RLAPI void DrawTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Color color);
RLAPI void DrawTriangleLines(Vector2 v1, Vector2 v2, Vector2 v3, Color color);
// The first point is shared by all triangles, so n points make n - 2 of them, and fewer than 3
// draw nothing.
RLAPI void DrawTriangleFan(const Vector2 *points, int pointCount, Color color);
RLAPI void DrawTriangleStrip(const Vector2 *points, int pointCount, Color color);
RLAPI void DrawPoly(Vector2 center, int sides, float radius, float rotation, Color color);
RLAPI void DrawPolyLines(Vector2 center, int sides, float radius, float rotation, Color color);
RLAPI void DrawPolyLinesEx(Vector2 center, int sides, float radius, float rotation, float lineThick, Color color);
RLAPI bool CheckCollisionPointRec(Vector2 point, Rectangle rec);
// Rectangles that only share an edge do not collide, so neighbouring tiles do not report each
// other.
RLAPI bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2);
RLAPI bool CheckCollisionPointCircle(Vector2 point, Vector2 center, float radius);

//----------------------------------------------------------------------------------
// rtextures: images, textures, colours (image.cpp, texture.cpp)
//----------------------------------------------------------------------------------
RLAPI Image LoadImage(const char *fileName);
RLAPI Image LoadImageFromMemory(const char *fileType, const unsigned char *fileData, int dataSize);
// Reads the pixels back from the GPU, which makes the CPU wait for pending drawing; avoid it
// inside the frame loop.
RLAPI Image LoadImageFromTexture(Texture2D texture);
RLAPI Image LoadImageFromScreen(void);
RLAPI bool IsImageValid(Image image);
RLAPI void UnloadImage(Image image);
RLAPI bool ExportImage(Image image, const char *fileName);
RLAPI Image GenImageColor(int width, int height, Color color);
RLAPI Image ImageCopy(Image image);
RLAPI Image ImageFromImage(Image image, Rectangle rec);
RLAPI Image ImageText(const char *text, int fontSize, Color color);
RLAPI Image ImageTextEx(Font font, const char *text, float fontSize, float spacing, Color tint);
RLAPI void ImageFormat(Image *image, int newFormat);
RLAPI void ImageCrop(Image *image, Rectangle crop);
RLAPI void ImageResize(Image *image, int newWidth, int newHeight);
RLAPI void ImageResizeNN(Image *image, int newWidth, int newHeight);
RLAPI void ImageFlipVertical(Image *image);
RLAPI void ImageFlipHorizontal(Image *image);
RLAPI void ImageRotate(Image *image, int degrees);
RLAPI void ImageRotateCW(Image *image);
RLAPI void ImageRotateCCW(Image *image);
RLAPI void ImageColorTint(Image *image, Color color);
// Allocates a separate array of width * height colours in row order, with pixel (x, y) at y *
// width + x. Editing it leaves the image unchanged, and UnloadImageColors frees it.
RLAPI Color *LoadImageColors(Image image);
RLAPI void UnloadImageColors(Color *colors);
RLAPI Color GetImageColor(Image image, int x, int y);
RLAPI void ImageClearBackground(Image *dst, Color color);
RLAPI void ImageDrawPixel(Image *dst, int posX, int posY, Color color);
RLAPI void ImageDrawPixelV(Image *dst, Vector2 position, Color color);
RLAPI void ImageDrawLine(Image *dst, int startPosX, int startPosY, int endPosX, int endPosY, Color color);
RLAPI void ImageDrawLineV(Image *dst, Vector2 start, Vector2 end, Color color);
RLAPI void ImageDrawLineEx(Image *dst, Vector2 start, Vector2 end, int thick, Color color);
RLAPI void ImageDrawCircle(Image *dst, int centerX, int centerY, int radius, Color color);
RLAPI void ImageDrawCircleV(Image *dst, Vector2 center, int radius, Color color);
RLAPI void ImageDrawCircleLines(Image *dst, int centerX, int centerY, int radius, Color color);
RLAPI void ImageDrawRectangle(Image *dst, int posX, int posY, int width, int height, Color color);
RLAPI void ImageDrawRectangleV(Image *dst, Vector2 position, Vector2 size, Color color);
RLAPI void ImageDrawRectangleRec(Image *dst, Rectangle rec, Color color);
RLAPI void ImageDrawRectangleLines(Image *dst, Rectangle rec, int thick, Color color);
RLAPI void ImageDrawTriangle(Image *dst, Vector2 v1, Vector2 v2, Vector2 v3, Color color);
RLAPI void ImageDraw(Image *dst, Image src, Rectangle srcRec, Rectangle dstRec, Color tint);
RLAPI void ImageDrawText(Image *dst, const char *text, int posX, int posY, int fontSize, Color color);
RLAPI void ImageDrawTextEx(Image *dst, Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint);

RLAPI Texture2D LoadTexture(const char *fileName);
// Copies the pixels to the GPU and leaves the image with the caller, who still has to unload it.
// It needs the OpenGL context, so InitWindow must come first.
RLAPI Texture2D LoadTextureFromImage(Image image);
RLAPI RenderTexture2D LoadRenderTexture(int width, int height);
RLAPI bool IsTextureValid(Texture2D texture);
RLAPI void UnloadTexture(Texture2D texture);
RLAPI bool IsRenderTextureValid(RenderTexture2D target);
RLAPI void UnloadRenderTexture(RenderTexture2D target);
// pixels must cover the whole texture in its existing format. No size is passed, so a shorter
// buffer would be read past its end.
RLAPI void UpdateTexture(Texture2D texture, const void *pixels);
RLAPI void GenTextureMipmaps(Texture2D *texture);
RLAPI void SetTextureFilter(Texture2D texture, int filter);
RLAPI void SetTextureWrap(Texture2D texture, int wrap);
RLAPI void DrawTexture(Texture2D texture, int posX, int posY, Color tint);
RLAPI void DrawTextureV(Texture2D texture, Vector2 position, Color tint);
RLAPI void DrawTextureEx(Texture2D texture, Vector2 position, float rotation, float scale, Color tint);
RLAPI void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint);
// Placement follows DrawRectanglePro: origin is in destination pixels, after scaling, not in
// source pixels. Source and destination sizes may differ, and their ratio sets the scale.
RLAPI void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint);
RLAPI void DrawBillboard(Camera camera, Texture2D texture, Vector3 position, float scale, Color tint);
RLAPI void DrawBillboardRec(Camera camera, Texture2D texture, Rectangle source, Vector3 position, Vector2 size, Color tint);
RLAPI void DrawBillboardPro(Camera camera, Texture2D texture, Rectangle source, Vector3 position, Vector3 up, Vector2 size, Vector2 origin, float rotation, Color tint);

RLAPI Color Fade(Color color, float alpha);
// Packs as 0xRRGGBBAA: RED { 230, 41, 55, 255 } becomes 0xE62937FF. The result is an int, so a red
// of 128 or more makes it negative; cast to unsigned before passing it to GetColor.
RLAPI int ColorToInt(Color color);
RLAPI Vector4 ColorNormalize(Color color);
RLAPI Color ColorFromNormalized(Vector4 normalized);
RLAPI Vector3 ColorToHSV(Color color);
RLAPI Color ColorFromHSV(float hue, float saturation, float value);
RLAPI Color ColorTint(Color color, Color tint);
RLAPI Color ColorBrightness(Color color, float factor);
RLAPI Color ColorAlpha(Color color, float alpha);
RLAPI Color ColorAlphaBlend(Color dst, Color src, Color tint);
RLAPI Color ColorLerp(Color color1, Color color2, float factor);
RLAPI Color GetColor(unsigned int hexValue);
RLAPI int GetPixelDataSize(int width, int height, int format);

//----------------------------------------------------------------------------------
// rtext: fonts and text drawing (text.cpp)
//----------------------------------------------------------------------------------
RLAPI Font GetFontDefault(void);
RLAPI Font LoadFont(const char *fileName);
// A null codepoints list loads the 95 printable ASCII characters. Glyphs are rasterised at
// fontSize, so drawing much larger than that looks blurred or blocky.
RLAPI Font LoadFontEx(const char *fileName, int fontSize, int *codepoints, int codepointCount);
RLAPI Font LoadFontFromMemory(const char *fileType, const unsigned char *fileData, int dataSize, int fontSize, int *codepoints, int codepointCount);
RLAPI bool IsFontValid(Font font);
RLAPI void UnloadFont(Font font);
RLAPI void DrawFPS(int posX, int posY);
RLAPI void DrawText(const char *text, int posX, int posY, int fontSize, Color color);
RLAPI void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint);
RLAPI void DrawTextPro(Font font, const char *text, Vector2 position, Vector2 origin, float rotation, float fontSize, float spacing, Color tint);
RLAPI void DrawTextCodepoint(Font font, int codepoint, Vector2 position, float fontSize, Color tint);
// Global state: it affects multi-line text drawn or measured afterwards, until it is changed
// again.
RLAPI void SetTextLineSpacing(int spacing);
RLAPI int MeasureText(const char *text, int fontSize);
RLAPI Vector2 MeasureTextEx(Font font, const char *text, float fontSize, float spacing);
// A code point the font does not hold falls back to the "?" glyph, so a result alone does not
// prove that the character exists.
RLAPI int GetGlyphIndex(Font font, int codepoint);
RLAPI GlyphInfo GetGlyphInfo(Font font, int codepoint);
RLAPI Rectangle GetGlyphAtlasRec(Font font, int codepoint);

//----------------------------------------------------------------------------------
// rmodels: meshes, materials, models (models.cpp, meshgen.cpp)
//----------------------------------------------------------------------------------
RLAPI void DrawLine3D(Vector3 startPos, Vector3 endPos, Color color);
RLAPI void DrawTriangle3D(Vector3 v1, Vector3 v2, Vector3 v3, Color color);
RLAPI void DrawCube(Vector3 position, float width, float height, float length, Color color);
RLAPI void DrawCubeV(Vector3 position, Vector3 size, Color color);
RLAPI void DrawSphere(Vector3 centerPos, float radius, Color color);
RLAPI void DrawPlane(Vector3 centerPos, Vector2 size, Color color);

RLAPI Model LoadModel(const char *fileName);
RLAPI Model LoadModelFromMesh(Mesh mesh);
RLAPI bool IsModelValid(Model model);
RLAPI void UnloadModel(Model model);
RLAPI BoundingBox GetModelBoundingBox(Model model);
RLAPI void DrawModel(Model model, Vector3 position, float scale, Color tint);
RLAPI void DrawModelEx(Model model, Vector3 position, Vector3 rotationAxis, float rotationAngle, Vector3 scale, Color tint);

// Creates the GPU buffers and writes their ids into the mesh, hence the pointer. The GenMesh
// functions already return uploaded meshes, so call this only for hand-built ones. dynamic is a
// usage hint for buffers that will be rewritten often.
RLAPI void UploadMesh(Mesh *mesh, bool dynamic);
// index is a slot in vboId; offset and dataSize are in bytes. Moving vertex 10 in the position
// buffer, slot 0, means offset 10 * 3 * 4 = 120 and size 12. The CPU arrays are not changed along
// with it.
RLAPI void UpdateMeshBuffer(Mesh mesh, int index, const void *data, int dataSize, int offset);
RLAPI void UnloadMesh(Mesh mesh);
RLAPI void DrawMesh(Mesh mesh, Material material, Matrix transform);
RLAPI BoundingBox GetMeshBoundingBox(Mesh mesh);
RLAPI Mesh GenMeshPlane(float width, float length, int resX, int resZ);
RLAPI Mesh GenMeshCube(float width, float height, float length);
RLAPI Mesh GenMeshSphere(float radius, int rings, int slices);

RLAPI Material LoadMaterialDefault(void);
RLAPI bool IsMaterialValid(Material material);
RLAPI void UnloadMaterial(Material material);
RLAPI void SetMaterialTexture(Material *material, int mapType, Texture2D texture);

RLAPI bool CheckCollisionSpheres(Vector3 center1, float radius1, Vector3 center2, float radius2);
RLAPI bool CheckCollisionBoxes(BoundingBox box1, BoundingBox box2);
RLAPI bool CheckCollisionBoxSphere(BoundingBox box, Vector3 center, float radius);

//----------------------------------------------------------------------------------
// raudio (audio.cpp)
//----------------------------------------------------------------------------------
RLAPI void InitAudioDevice(void);
RLAPI void CloseAudioDevice(void);
RLAPI bool IsAudioDeviceReady(void);
RLAPI void SetMasterVolume(float volume);
RLAPI float GetMasterVolume(void);

RLAPI bool IsWaveValid(Wave wave);
RLAPI Sound LoadSoundFromWave(Wave wave);
// Shares the samples of source but has its own playback state, so one effect can overlap itself.
// Release aliases with UnloadSoundAlias before the source: UnloadSound would free samples the
// others still use.
RLAPI Sound LoadSoundAlias(Sound source);
RLAPI bool IsSoundValid(Sound sound);
RLAPI void UnloadWave(Wave wave);
RLAPI void UnloadSound(Sound sound);
RLAPI void UnloadSoundAlias(Sound alias);
// Starts from the beginning, so calling it on a sound that is already playing cuts that playback
// short.
RLAPI void PlaySound(Sound sound);
RLAPI void StopSound(Sound sound);
RLAPI void PauseSound(Sound sound);
RLAPI void ResumeSound(Sound sound);
RLAPI bool IsSoundPlaying(Sound sound);
RLAPI void SetSoundVolume(Sound sound, float volume);
RLAPI void SetSoundPitch(Sound sound, float pitch);
RLAPI void SetSoundPan(Sound sound, float pan);

RLAPI AudioStream LoadAudioStream(unsigned int sampleRate, unsigned int sampleSize, unsigned int channels);
RLAPI bool IsAudioStreamValid(AudioStream stream);
RLAPI void UnloadAudioStream(AudioStream stream);
RLAPI void PlayAudioStream(AudioStream stream);
RLAPI void PauseAudioStream(AudioStream stream);
RLAPI void ResumeAudioStream(AudioStream stream);
RLAPI bool IsAudioStreamPlaying(AudioStream stream);
RLAPI void StopAudioStream(AudioStream stream);
RLAPI void SetAudioStreamVolume(AudioStream stream, float volume);
// size is in frames and applies to streams loaded afterwards. Smaller values lower the delay but
// leave the callback less time: 4096 frames at 44100 Hz last about 93 ms.
RLAPI void SetAudioStreamBufferSizeDefault(int size);
RLAPI void SetAudioStreamCallback(AudioStream stream, AudioCallback callback);

#if defined(__cplusplus)
}
#endif

#endif // RAYLIB_H
