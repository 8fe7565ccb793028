// rcore on SDL2: window and GL context, frame and timing, logging, random values, memory,
// screenshots, drawing modes, shaders and camera projection.
#include <epoxy/gl.h>

#include <SDL.h>

#include "raylib.h"
#include "rlgl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "internal.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include "stb_image_write.h"

namespace plat {
// Null while no window is open; openWindow resets it on failure and CloseWindow after destroying
// the window.
SDL_Window *window = nullptr;
bool closeRequested = false;
// Raised by onWindowSize, so SetWindowSize and ToggleBorderlessWindowed set it as well as real
// resize events.
bool windowResized = false;
int exitKey = KEY_ESCAPE;
}  // namespace plat

namespace {

// Frame clock in seconds. BeginDrawing and EndDrawing each measure the time since `previous` and
// then move `previous` forward, so no interval is counted twice.
struct Timing {
    // Zero also means the clock has not started, in which case GetTime returns 0.
    Uint64 start = 0;          // performance counter at InitWindow
    double current = 0, previous = 0, update = 0, draw = 0, frame = 0;
    double target = 0;         // seconds per frame, 0 for uncapped
    // A ring that EndDrawing overwrites one slot per frame; until 30 frames have passed,
    // frameCounter tells GetFPS how many slots hold real times.
    double history[30] = {};   // recent frame times for GetFPS
    int historyIndex = 0;
    unsigned long long frameCounter = 0;
};

struct Window {
    SDL_GLContext context = nullptr;
    // FLAG_* bits gathered by SetConfigFlags and corrected when a mode is refused or toggled, so
    // IsWindowState reports what is in effect rather than what was asked for.
    unsigned int flags = 0;
    int screenWidth = 0, screenHeight = 0;   // window size
    int renderWidth = 0, renderHeight = 0;   // drawable size
    int minWidth = 0, minHeight = 0;         // requested minimum size, 0 for none
    bool ready = false;
};

constexpr int MAPPED_BLOCK_MIN = 256 * 1024;       // bytes: MemMapLargeBlocks(true) maps blocks from this size on
constexpr int HEAP_BLOCK_MAX = 32 * 1024 * 1024;   // bytes: and otherwise takes blocks up to this size from the heap

Window W;
Timing T;
int logLevel = LOG_INFO;
TraceLogCallback logCallback = nullptr;
// Seeded differently on each run; SetRandomSeed makes the sequence repeatable.
std::mt19937 randomEngine(std::random_device{}());

const char *levelPrefix(int level) {
    switch (level) {
        case LOG_TRACE: return "TRACE: ";
        case LOG_DEBUG: return "DEBUG: ";
        case LOG_INFO: return "INFO: ";
        case LOG_WARNING: return "WARNING: ";
        case LOG_ERROR: return "ERROR: ";
        case LOG_FATAL: return "FATAL: ";
        default: return "";
    }
}

// Viewport and a y-down orthographic projection over the whole target.
void setupViewport(int width, int height) {
    rlViewport(0, 0, width, height);
    rlMatrixMode(RL_PROJECTION);
    rlLoadIdentity();
    // Passing the height as bottom and 0 as top puts the origin in the top left corner: on an 800
    // x 600 target, (800, 600) is the bottom right.
    rlOrtho(0, width, height, 0, 0.0, 1.0);
    // Modelview is left as the current matrix because BeginDrawing and the 2D mode load and
    // multiply without selecting one first.
    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();
}

// BeginMode3D takes its aspect ratio from this size and BeginScissorMode its y flip, so it has to
// change together with the render target.
void useWindowFramebufferSize() {
    rlSetFramebufferWidth(W.renderWidth);
    rlSetFramebufferHeight(W.renderHeight);
}

// The two sizes can differ on a high-DPI display: the window size is in screen coordinates, the
// drawable size in pixels.
void readSizes() {
    SDL_GetWindowSize(plat::window, &W.screenWidth, &W.screenHeight);
    SDL_GL_GetDrawableSize(plat::window, &W.renderWidth, &W.renderHeight);
}

// SDL enforces a minimum size by growing the window, which raylib's desktop build leaves to the
// window manager; a window opened smaller on purpose (a test run's fixed size) keeps its size, and
// the limit applies once the window is at least that big.
void applyMinSize() {
    if (W.minWidth == 0 && W.minHeight == 0) return;
    // onWindowSize comes back here after each size change, so a limit skipped now takes effect
    // once the window has grown enough.
    if (W.screenWidth < W.minWidth || W.screenHeight < W.minHeight) return;
    SDL_SetWindowMinimumSize(plat::window, W.minWidth, W.minHeight);
}

// Has to run before SDL_CreateWindow, since SDL reads these attributes when it creates the window
// and its context. Both multisample values are written in either case, so the retry in openWindow
// undoes the first request.
void setGlAttributes(bool multisample) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

// FLAG_VSYNC_HINT and FLAG_MSAA_4X_HINT have no window flag here; applySwapInterval and
// setGlAttributes deal with them.
Uint32 sdlWindowFlags(unsigned int flags) {
    Uint32 f = SDL_WINDOW_OPENGL;
    if (flags & FLAG_WINDOW_RESIZABLE) f |= SDL_WINDOW_RESIZABLE;
    if (flags & FLAG_WINDOW_HIDDEN) f |= SDL_WINDOW_HIDDEN;
    if (flags & FLAG_WINDOW_UNDECORATED) f |= SDL_WINDOW_BORDERLESS;
    if (flags & FLAG_WINDOW_HIGHDPI) f |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (flags & FLAG_WINDOW_MAXIMIZED) f |= SDL_WINDOW_MAXIMIZED;
    if (flags & FLAG_WINDOW_MINIMIZED) f |= SDL_WINDOW_MINIMIZED;
    if (flags & FLAG_WINDOW_TOPMOST) f |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (flags & FLAG_FULLSCREEN_MODE) f |= SDL_WINDOW_FULLSCREEN;
    // SDL's desktop fullscreen value includes the plain fullscreen bit, so this mode wins when
    // both flags are set.
    if (flags & FLAG_BORDERLESS_WINDOWED_MODE) f |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return f;
}

// Opens the window with a 3.3 core context; a refused multisample request is retried without.
bool openWindow(int width, int height, const char *title) {
    const bool msaa = W.flags & FLAG_MSAA_4X_HINT;
    setGlAttributes(msaa);
    plat::window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    sdlWindowFlags(W.flags));
    if (plat::window) W.context = SDL_GL_CreateContext(plat::window);
    // The context is still null if the window itself could not be created, so this one test covers
    // both kinds of failure.
    if (!W.context && msaa) {
        TraceLog(LOG_WARNING, "WINDOW: 4x multisampling unavailable, opening without it");
        // The pixel format is fixed when the window is created, so dropping multisampling needs a
        // new window and not just a new context.
        if (plat::window) SDL_DestroyWindow(plat::window);
        setGlAttributes(false);
        W.flags &= ~FLAG_MSAA_4X_HINT;
        plat::window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        sdlWindowFlags(W.flags));
        if (plat::window) W.context = SDL_GL_CreateContext(plat::window);
    }
    if (!plat::window || !W.context) {
        TraceLog(LOG_WARNING, "WINDOW: Failed to initialize window and OpenGL context: %s", SDL_GetError());
        if (plat::window) SDL_DestroyWindow(plat::window);
        plat::window = nullptr;
        return false;
    }
    return true;
}

// Needs a current GL context, because SDL sets the interval on that context. If vsync is refused
// the flag is cleared, so IsWindowState does not claim it.
void applySwapInterval() {
    if (!(W.flags & FLAG_VSYNC_HINT)) {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    if (SDL_GL_SetSwapInterval(1) != 0) {
        TraceLog(LOG_WARNING, "WINDOW: VSYNC not available, running uncapped: %s", SDL_GetError());
        W.flags &= ~FLAG_VSYNC_HINT;
    }
}

// Sleeps for all but the last 2 ms and spins through the rest, because SDL_Delay may return late.
// A wait of 0.0125 s sleeps for 10 ms and spins for about 2.5 ms.
void waitSeconds(double seconds) {
    const double end = GetTime() + seconds;
    if (seconds > 0.002) SDL_Delay((Uint32)((seconds - 0.002) * 1000.0));
    while (GetTime() < end) {
    }
}

Matrix cameraProjection(const Camera &camera, double aspect) {
    const double znear = rlGetCullDistanceNear(), zfar = rlGetCullDistanceFar();
    if (camera.projection == CAMERA_ORTHOGRAPHIC) {
        // In orthographic mode fovy is the height of the view in world units, not an angle: fovy
        // 10 at aspect 2 shows 10 units vertically and 20 horizontally.
        const double top = camera.fovy / 2.0, right = top * aspect;
        return plat::ortho(-right, right, -top, top, znear, zfar);
    }
    // Half the height of the near plane, from half the vertical angle in degrees; at fovy 90 the
    // tangent is 1 and top equals znear.
    const double top = znear * std::tan(camera.fovy * 0.5 * DEG2RAD), right = top * aspect;
    return plat::frustum(-right, right, -top, top, znear, zfar);
}

// raylib declares the fields of Matrix in the order m0, m4, m8, m12 and so on, so copying the
// struct whole would give a transposed matrix. Listing them by number yields the column-major
// order GL expects.
void toGlArray(const Matrix &m, float f[16]) {
    const float v[16] = {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7,
                         m.m8, m.m9, m.m10, m.m11, m.m12, m.m13, m.m14, m.m15};
    std::memcpy(f, v, sizeof v);
}

Matrix cameraMatrix2D(Camera2D camera) {
    const float c = std::cos(camera.rotation * DEG2RAD), s = std::sin(camera.rotation * DEG2RAD);
    // offset + R(zoom * (p - target))
    Matrix m = plat::identity();
    // With y pointing down a positive rotation turns clockwise on screen: at 90 degrees and zoom
    // 1, (1, 0) goes to (0, 1), which lies below the origin.
    m.m0 = c * camera.zoom; m.m4 = -s * camera.zoom;
    m.m1 = s * camera.zoom; m.m5 = c * camera.zoom;
    // The translation is chosen so that the target lands exactly on the offset. With no rotation,
    // zoom 2, target x 10 and offset x 400, m12 is 400 - 20 = 380, and x 10 maps to 2 * 10 + 380 =
    // 400.
    m.m12 = camera.offset.x - (m.m0 * camera.target.x + m.m4 * camera.target.y);
    m.m13 = camera.offset.y - (m.m1 * camera.target.x + m.m5 * camera.target.y);
    return m;
}

// On failure `out` is left untouched. An empty file is a success and gives an empty string.
bool readTextFile(const char *fileName, std::string &out) {
    // The name is UTF-8; a path built from it opens with the wide calls on Windows.
    std::ifstream in(std::filesystem::path(reinterpret_cast<const char8_t *>(fileName)), std::ios::binary);
    if (!in) {
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open text file", fileName);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Expects a linked program in shader.id and room for RL_MAX_SHADER_LOCATIONS ints in shader.locs.
// A shader that uses the names below gets its standard inputs found without any lookup by the
// caller.
void fillShaderLocations(Shader &shader) {
    // Location 0 is valid in GL, so the zeroed memory from MemAlloc cannot stand for "not
    // present"; -1 does.
    for (int i = 0; i < RL_MAX_SHADER_LOCATIONS; i++) shader.locs[i] = -1;
    struct Slot { int index; const char *name; bool attrib; };
    static const Slot SLOTS[] = {
        {SHADER_LOC_VERTEX_POSITION, RL_DEFAULT_SHADER_ATTRIB_NAME_POSITION, true},
        {SHADER_LOC_VERTEX_TEXCOORD01, RL_DEFAULT_SHADER_ATTRIB_NAME_TEXCOORD, true},
        {SHADER_LOC_VERTEX_TEXCOORD02, RL_DEFAULT_SHADER_ATTRIB_NAME_TEXCOORD2, true},
        {SHADER_LOC_VERTEX_NORMAL, RL_DEFAULT_SHADER_ATTRIB_NAME_NORMAL, true},
        {SHADER_LOC_VERTEX_TANGENT, RL_DEFAULT_SHADER_ATTRIB_NAME_TANGENT, true},
        {SHADER_LOC_VERTEX_COLOR, RL_DEFAULT_SHADER_ATTRIB_NAME_COLOR, true},
        {SHADER_LOC_VERTEX_BONEIDS, "vertexBoneIds", true},
        {SHADER_LOC_VERTEX_BONEWEIGHTS, "vertexBoneWeights", true},
        {SHADER_LOC_MATRIX_MVP, RL_DEFAULT_SHADER_UNIFORM_NAME_MVP, false},
        {SHADER_LOC_MATRIX_VIEW, RL_DEFAULT_SHADER_UNIFORM_NAME_VIEW, false},
        {SHADER_LOC_MATRIX_PROJECTION, RL_DEFAULT_SHADER_UNIFORM_NAME_PROJECTION, false},
        {SHADER_LOC_MATRIX_MODEL, RL_DEFAULT_SHADER_UNIFORM_NAME_MODEL, false},
        {SHADER_LOC_MATRIX_NORMAL, RL_DEFAULT_SHADER_UNIFORM_NAME_NORMAL, false},
        {SHADER_LOC_BONE_MATRICES, "boneMatrices", false},
        {SHADER_LOC_COLOR_DIFFUSE, RL_DEFAULT_SHADER_UNIFORM_NAME_COLOR, false},
        {SHADER_LOC_MAP_DIFFUSE, RL_DEFAULT_SHADER_SAMPLER2D_NAME_TEXTURE0, false},
        {SHADER_LOC_MAP_SPECULAR, RL_DEFAULT_SHADER_SAMPLER2D_NAME_TEXTURE1, false},
        {SHADER_LOC_MAP_NORMAL, RL_DEFAULT_SHADER_SAMPLER2D_NAME_TEXTURE2, false},
    };
    for (const Slot &s : SLOTS)
        shader.locs[s.index] = s.attrib ? rlGetLocationAttrib(shader.id, s.name) : rlGetLocationUniform(shader.id, s.name);
}

// Uniform changes must not reach geometry that is still waiting in the batch.
void flushBeforeUniform() { rlDrawRenderBatchActive(); }

}  // namespace

// The arguments are ignored and SDL is asked for both sizes instead, which is why
// ToggleBorderlessWindowed can pass zeros.
void plat::onWindowSize(int width, int height) {
    (void)width;
    (void)height;
    readSizes();
    applyMinSize();
    // While a render texture is bound its viewport must stay as it is; EndTextureMode later
    // applies the window size stored here by readSizes.
    if (rlGetActiveFramebuffer() == 0) {
        // Geometry already queued belongs to the old projection, so it is drawn before the
        // viewport changes.
        rlDrawRenderBatchActive();
        setupViewport(W.renderWidth, W.renderHeight);
        useWindowFramebufferSize();
    }
    plat::windowResized = true;
}

//----------------------------------------------------------------------------------
// Window
//----------------------------------------------------------------------------------
void InitWindow(int width, int height, const char *title) {
    // A second call while a window is open changes nothing.
    if (W.ready) return;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        TraceLog(LOG_WARNING, "WINDOW: Failed to initialize SDL video: %s", SDL_GetError());
        return;
    }
    if (!openWindow(width, height, title ? title : "")) {
        // W.ready stays false on this path, so WindowShouldClose returns true and a game loop
        // built on it ends at once.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    // The swap interval, the glGetString calls and rlglInit below all need this context to be
    // current.
    SDL_GL_MakeCurrent(plat::window, W.context);
    applySwapInterval();
    readSizes();
    TraceLog(LOG_INFO, "DISPLAY: Window created: %i x %i (render %i x %i)", W.screenWidth, W.screenHeight,
             W.renderWidth, W.renderHeight);
    TraceLog(LOG_INFO, "GL: OpenGL device information:");
    TraceLog(LOG_INFO, "    > Vendor:   %s", (const char *)glGetString(GL_VENDOR));
    TraceLog(LOG_INFO, "    > Renderer: %s", (const char *)glGetString(GL_RENDERER));
    TraceLog(LOG_INFO, "    > Version:  %s", (const char *)glGetString(GL_VERSION));
    rlglInit(W.renderWidth, W.renderHeight);
    setupViewport(W.renderWidth, W.renderHeight);
    plat::initInput();
    plat::initGamepads();
    plat::closeRequested = false;
    plat::windowResized = false;
    // SetTargetFPS may be called before the window exists, so the target is carried over while the
    // clock and the frame history start afresh.
    const double target = T.target;
    T = Timing{};
    T.target = target;
    T.start = SDL_GetPerformanceCounter();
    W.ready = true;
    // Gives the back buffer defined contents before the first frame is drawn.
    rlClearColor(0, 0, 0, 255);
    rlClearScreenBuffers();
}

void CloseWindow(void) {
    if (!W.ready) return;
    // rlgl releases its GL objects here, so this must come before the context is deleted.
    rlglClose();
    plat::forgetWindowMeshes();
    plat::closeGamepads();
    SDL_StopTextInput();
    SDL_GL_DeleteContext(W.context);
    SDL_DestroyWindow(plat::window);
    // Shuts down just the subsystems InitWindow started; an open audio device holds its own
    // reference to SDL's audio subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    W.context = nullptr;
    plat::window = nullptr;
    W.ready = false;
    W.minWidth = W.minHeight = 0;
    // The other flags stay set and apply again if InitWindow is called later.
    W.flags &= ~(FLAG_BORDERLESS_WINDOWED_MODE | FLAG_FULLSCREEN_MODE);
    TraceLog(LOG_INFO, "Window closed successfully");
}

// Without a window the answer is true, so a loop cannot run on after a failed InitWindow.
bool WindowShouldClose(void) { return W.ready ? plat::closeRequested : true; }
bool IsWindowReady(void) { return W.ready; }
bool IsWindowResized(void) { return plat::windowResized; }
// With several bits in `flag`, all of them must be set.
bool IsWindowState(unsigned int flag) { return (W.flags & flag) == flag; }
// Only adds bits. The window and vsync flags are read while InitWindow runs, so set them before
// that call.
void SetConfigFlags(unsigned int flags) { W.flags |= flags; }

void ToggleBorderlessWindowed(void) {
    if (!W.ready) return;
    const bool on = !(W.flags & FLAG_BORDERLESS_WINDOWED_MODE);
    if (SDL_SetWindowFullscreen(plat::window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        TraceLog(LOG_WARNING, "WINDOW: Failed to toggle borderless windowed mode: %s", SDL_GetError());
        return;
    }
    if (on) W.flags |= FLAG_BORDERLESS_WINDOWED_MODE;
    else W.flags &= ~FLAG_BORDERLESS_WINDOWED_MODE;
    // Refreshes the sizes and viewport right away, so code later in the same frame already sees
    // the new dimensions.
    plat::onWindowSize(0, 0);
}

void SetWindowIcon(Image image) {
    if (!W.ready || image.data == nullptr) return;
    if (image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        TraceLog(LOG_WARNING, "WINDOW: Window icon image must be in R8G8B8A8 pixel format");
        return;
    }
    // The surface borrows the pixels of the image, four bytes each. SDL_SetWindowIcon keeps its
    // own copy, so the surface can be freed at once and the image still belongs to the caller.
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(image.data, image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        TraceLog(LOG_WARNING, "WINDOW: Failed to create window icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(plat::window, surface);
    SDL_FreeSurface(surface);
}

void SetWindowTitle(const char *title) {
    if (W.ready) SDL_SetWindowTitle(plat::window, title ? title : "");
}

// Without a window the limit is only stored, and onWindowSize applies it at a later size change.
// CloseWindow resets it.
void SetWindowMinSize(int width, int height) {
    W.minWidth = width;
    W.minHeight = height;
    if (W.ready) applyMinSize();
}

void SetWindowSize(int width, int height) {
    if (!W.ready) return;
    SDL_SetWindowSize(plat::window, width, height);
    plat::onWindowSize(width, height);
}

int GetScreenWidth(void) { return W.screenWidth; }
int GetScreenHeight(void) { return W.screenHeight; }
int GetRenderWidth(void) { return W.renderWidth; }
int GetRenderHeight(void) { return W.renderHeight; }

// The display's horizontal DPI over 96 as SDL reports it for the window's display; 1 when unknown.
Vector2 GetWindowScaleDPI(void) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (!W.ready) return {1, 1};
    const int display = SDL_GetWindowDisplayIndex(plat::window);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0 || !(hdpi > 0)) return {1, 1};
    // 144 DPI gives 1.5. If the vertical DPI is unknown the horizontal one stands in for it.
    return {hdpi / 96.0f, (vdpi > 0 ? vdpi : hdpi) / 96.0f};
}
void SetExitKey(int key) { plat::exitKey = key; }

//----------------------------------------------------------------------------------
// Frame
//----------------------------------------------------------------------------------
void ClearBackground(Color color) {
    rlClearColor(color.r, color.g, color.b, color.a);
    rlClearScreenBuffers();
}

void BeginDrawing(void) {
    T.current = GetTime();
    // Time from the end of the last EndDrawing to here, which is the game's own update work.
    T.update = T.current - T.previous;
    T.previous = T.current;
    rlLoadIdentity();
}

void EndDrawing(void) {
    // Whatever is still queued must reach the back buffer before it is swapped.
    rlDrawRenderBatchActive();
    if (W.ready) SDL_GL_SwapWindow(plat::window);
    T.current = GetTime();
    T.draw = T.current - T.previous;
    T.previous = T.current;
    T.frame = T.update + T.draw;
    // A target of 0 never passes this test, which is how uncapped running works. At 60 FPS, 4 ms
    // of update plus 6 ms of drawing leaves about 6.7 ms to wait.
    if (T.frame < T.target) {
        waitSeconds(T.target - T.frame);
        T.current = GetTime();
        const double waited = T.current - T.previous;
        // Moves the mark past the wait; otherwise the next BeginDrawing would count the waiting
        // time again as update time.
        T.previous = T.current;
        T.frame += waited;
    }
    T.history[T.historyIndex] = T.frame;
    T.historyIndex = (T.historyIndex + 1) % 30;
    T.frameCounter++;
    // Polled after the wait, so the next update works with input that is as recent as possible.
    plat::pollInputEvents();
}

void SetTargetFPS(int fps) {
    // Any fps below 1 removes the cap.
    T.target = fps < 1 ? 0.0 : 1.0 / fps;
    TraceLog(LOG_INFO, "TIMER: Target time per frame: %02.03f milliseconds", (float)T.target * 1000.0f);
}

float GetFrameTime(void) { return (float)T.frame; }

double GetTime(void) {
    if (T.start == 0) return 0.0;
    return (double)(SDL_GetPerformanceCounter() - T.start) / (double)SDL_GetPerformanceFrequency();
}

// Averages over time and not over per-frame rates: 30 frames that took 0.5 s in total give 60.
// Returns 0 before the first frame has finished.
int GetFPS(void) {
    const int frames = T.frameCounter < 30 ? (int)T.frameCounter : 30;
    double sum = 0;
    for (int i = 0; i < frames; i++) sum += T.history[i];
    if (frames == 0 || sum <= 0) return 0;
    return (int)std::lround(frames / sum);
}

//----------------------------------------------------------------------------------
// Modes
//----------------------------------------------------------------------------------
void BeginMode2D(Camera2D camera) {
    // The batch is drawn with the matrix in force at that moment, so shapes queued earlier must go
    // out before the camera is applied.
    rlDrawRenderBatchActive();
    rlLoadIdentity();
    float f[16];
    toGlArray(cameraMatrix2D(camera), f);
    rlMultMatrixf(f);
}

void EndMode2D(void) {
    rlDrawRenderBatchActive();
    // Resets to identity instead of restoring an earlier matrix, so 2D modes do not nest.
    rlLoadIdentity();
}

void BeginMode3D(Camera3D camera) {
    rlDrawRenderBatchActive();
    rlMatrixMode(RL_PROJECTION);
    // Saves the 2D projection, which EndMode3D pops; the two calls must be paired. Modelview is
    // not saved but simply reset on both sides.
    rlPushMatrix();
    rlLoadIdentity();
    // Uses the size of the active target, so a scene drawn into a render texture gets that
    // texture's proportions and not the window's.
    const double aspect = (double)rlGetFramebufferWidth() / (double)rlGetFramebufferHeight();
    float f[16];
    toGlArray(cameraProjection(camera, aspect), f);
    rlMultMatrixf(f);
    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();
    toGlArray(GetCameraMatrix(camera), f);
    rlMultMatrixf(f);
    rlEnableDepthTest();
}

void EndMode3D(void) {
    // Must run while the 3D matrices and the depth test are still in force, as the queued geometry
    // depends on them.
    rlDrawRenderBatchActive();
    rlMatrixMode(RL_PROJECTION);
    rlPopMatrix();
    rlMatrixMode(RL_MODELVIEW);
    rlLoadIdentity();
    rlDisableDepthTest();
}

void BeginTextureMode(RenderTexture2D target) {
    // Sends what is queued to the previous target before the framebuffer changes.
    rlDrawRenderBatchActive();
    rlEnableFramebuffer(target.id);
    setupViewport(target.texture.width, target.texture.height);
    rlSetFramebufferWidth(target.texture.width);
    rlSetFramebufferHeight(target.texture.height);
}

void EndTextureMode(void) {
    rlDrawRenderBatchActive();
    // Goes back to the window, not to an enclosing render texture, so texture modes do not nest.
    rlDisableFramebuffer();
    setupViewport(W.renderWidth, W.renderHeight);
    useWindowFramebufferSize();
}

void BeginShaderMode(Shader shader) { rlSetShader(shader.id, shader.locs); }
void EndShaderMode(void) { rlSetShader(rlGetShaderIdDefault(), rlGetShaderLocsDefault()); }
void BeginBlendMode(int mode) { rlSetBlendMode(mode); }
void EndBlendMode(void) { rlSetBlendMode(BLEND_ALPHA); }

void BeginScissorMode(int x, int y, int width, int height) {
    rlDrawRenderBatchActive();
    rlEnableScissorTest();
    // GL measures the scissor box from the bottom edge, the caller from the top. In a 600 pixel
    // high target, y 10 with height 100 becomes 600 - 110 = 490.
    rlScissor(x, rlGetFramebufferHeight() - (y + height), width, height);
}

void EndScissorMode(void) {
    rlDrawRenderBatchActive();
    rlDisableScissorTest();
}

//----------------------------------------------------------------------------------
// Shaders
//----------------------------------------------------------------------------------
Shader LoadShaderFromMemory(const char *vsCode, const char *fsCode) {
    Shader shader = {};
    shader.id = rlLoadShaderCode(vsCode, fsCode);
    if (shader.id == 0) return shader;
    // The default shader's location array belongs to rlgl and is handed out as it is; UnloadShader
    // leaves it alone for the same reason.
    if (shader.id == rlGetShaderIdDefault()) {
        shader.locs = rlGetShaderLocsDefault();
        return shader;
    }
    // This array belongs to the returned shader, and UnloadShader frees it.
    shader.locs = (int *)MemAlloc(RL_MAX_SHADER_LOCATIONS * sizeof(int));
    fillShaderLocations(shader);
    return shader;
}

Shader LoadShader(const char *vsFileName, const char *fsFileName) {
    std::string vs, fs;
    // A null name asks for the default stage and is no error, but a named file that cannot be read
    // fails the whole load. Both files are tried first, so both failures are logged.
    const bool vsOk = vsFileName == nullptr || readTextFile(vsFileName, vs);
    const bool fsOk = fsFileName == nullptr || readTextFile(fsFileName, fs);
    if (!vsOk || !fsOk) return Shader{};
    return LoadShaderFromMemory(vsFileName ? vs.c_str() : nullptr, fsFileName ? fs.c_str() : nullptr);
}

bool IsShaderValid(Shader shader) { return shader.id > 0 && shader.locs != nullptr; }

int GetShaderLocation(Shader shader, const char *uniformName) { return rlGetLocationUniform(shader.id, uniformName); }
int GetShaderLocationAttrib(Shader shader, const char *attribName) { return rlGetLocationAttrib(shader.id, attribName); }

void SetShaderValue(Shader shader, int locIndex, const void *value, int uniformType) {
    SetShaderValueV(shader, locIndex, value, uniformType, 1);
}

void SetShaderValueV(Shader shader, int locIndex, const void *value, int uniformType, int count) {
    // GetShaderLocation gives -1 for a name the program does not use, so setting a missing uniform
    // is quietly ignored.
    if (locIndex < 0) return;
    flushBeforeUniform();
    // The uniform is written to the program in use, so the shader has to be bound first; it stays
    // bound afterwards.
    rlEnableShader(shader.id);
    rlSetUniform(locIndex, value, uniformType, count);
}

void SetShaderValueMatrix(Shader shader, int locIndex, Matrix mat) {
    if (locIndex < 0) return;
    flushBeforeUniform();
    rlEnableShader(shader.id);
    rlSetUniformMatrix(locIndex, mat);
}

void SetShaderValueTexture(Shader shader, int locIndex, Texture2D texture) {
    if (locIndex < 0) return;
    flushBeforeUniform();
    rlEnableShader(shader.id);
    rlSetUniformSampler(locIndex, texture.id);
}

void UnloadShader(Shader shader) {
    if (shader.id == 0 || shader.id == rlGetShaderIdDefault()) return;
    rlUnloadShaderProgram(shader.id);
    MemFree(shader.locs);
}

//----------------------------------------------------------------------------------
// Camera projection
//----------------------------------------------------------------------------------
Matrix GetCameraMatrix(Camera camera) { return plat::lookAt(camera.position, camera.target, camera.up); }

Vector2 GetWorldToScreenEx(Vector3 position, Camera camera, int width, int height) {
    const Matrix proj = cameraProjection(camera, (double)width / (double)height);
    const Matrix view = GetCameraMatrix(camera);
    Vector4 p = plat::transform({position.x, position.y, position.z, 1.0f}, view);
    p = plat::transform(p, proj);
    // The division by w gives coordinates from -1 to 1 with y up, so y is negated for the screen.
    // A point straight ahead has 0 in both and lands in the middle: (0 + 1) / 2 * 800 = 400.
    const float ndcX = p.x / p.w, ndcY = -p.y / p.w;
    return {(ndcX + 1.0f) / 2.0f * (float)width, (ndcY + 1.0f) / 2.0f * (float)height};
}

Vector2 GetWorldToScreen(Vector3 position, Camera camera) {
    return GetWorldToScreenEx(position, camera, GetScreenWidth(), GetScreenHeight());
}

Ray GetScreenToWorldRay(Vector2 position, Camera camera) {
    const int width = GetScreenWidth(), height = GetScreenHeight();
    // Reverses the mapping in GetWorldToScreenEx: x 0 becomes -1 and x at full width becomes 1,
    // while y 0 at the top becomes 1.
    const float x = 2.0f * position.x / (float)width - 1.0f;
    const float y = 1.0f - 2.0f * position.y / (float)height;
    const Matrix proj = cameraProjection(camera, (double)width / (double)height);
    // mul puts the view before the projection, the same order in which GetWorldToScreenEx applies
    // them, so the inverse leads from clip space back to the world.
    const Matrix inv = plat::invert(plat::mul(GetCameraMatrix(camera), proj));
    auto unproject = [&](float z) {
        const Vector4 p = plat::transform({x, y, z, 1.0f}, inv);
        return Vector3{p.x / p.w, p.y / p.w, p.z / p.w};
    };
    // Any two depths under the same pixel give the direction of the ray; these are points along
    // it, not its start.
    const Vector3 nearPoint = unproject(0.0f), farPoint = unproject(1.0f);
    Vector3 d = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0) d = {d.x / len, d.y / len, d.z / len};
    Ray ray;
    // Perspective rays all leave from the eye. Orthographic rays are parallel, so each starts at
    // its own point on the near plane, depth -1.
    ray.position = camera.projection == CAMERA_ORTHOGRAPHIC ? unproject(-1.0f) : camera.position;
    ray.direction = d;
    return ray;
}

//----------------------------------------------------------------------------------
// Misc
//----------------------------------------------------------------------------------
void SetRandomSeed(unsigned int seed) { randomEngine.seed(seed); }

int GetRandomValue(int min, int max) {
    // The distribution requires min <= max, so reversed bounds are swapped. Both ends can be
    // returned.
    if (min > max) {
        const int t = min;
        min = max;
        max = t;
    }
    std::uniform_int_distribution<int> dist(min, max);
    return dist(randomEngine);
}

void TakeScreenshot(const char *fileName) {
    if (!W.ready || fileName == nullptr) return;
    // Draws what is still queued, so the picture includes everything submitted so far.
    rlDrawRenderBatchActive();
    const unsigned int active = rlGetActiveFramebuffer();
    // Reads from the window even inside BeginTextureMode. Only the read binding changes, and it is
    // put back right after.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char *pixels = rlReadScreenPixels(W.renderWidth, W.renderHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, active);
    const int ok = stbi_write_png(fileName, W.renderWidth, W.renderHeight, 4, pixels, W.renderWidth * 4);
    std::free(pixels);
    if (ok) TraceLog(LOG_INFO, "SYSTEM: [%s] Screenshot taken successfully", fileName);
    else TraceLog(LOG_WARNING, "SYSTEM: [%s] Failed to write screenshot", fileName);
}

void SetTraceLogLevel(int level) { logLevel = level; }

// The folder of the running executable with a trailing separator (UTF-8), "" when unknown.
const char *GetApplicationDirectory(void) {
    static char dir[4096];
    // The path is looked up once and cached; if SDL cannot supply it the buffer stays empty and
    // the next call tries again.
    if (dir[0] == '\0') {
        if (char *base = SDL_GetBasePath()) {
            std::snprintf(dir, sizeof(dir), "%s", base);
            SDL_free(base);
        }
    }
    return dir;
}

// Null brings back the output to stderr.
void SetTraceLogCallback(TraceLogCallback callback) { logCallback = callback; }

void TraceLog(int level, const char *text, ...) {
    if (level < logLevel) return;
    va_list args;
    va_start(args, text);
    if (logCallback) {
        logCallback(level, text, args);
    } else {
        std::fputs(levelPrefix(level), stderr);
        std::vfprintf(stderr, text, args);
        std::fputc('\n', stderr);
    }
    va_end(args);
    // Ends the program even when a callback took the message, but a fatal message dropped by the
    // level check above does not get this far.
    if (level == LOG_FATAL) std::exit(EXIT_FAILURE);
}

// The memory is zeroed, unlike any bytes that MemRealloc adds to a block.
void *MemAlloc(unsigned int size) { return std::calloc(size, 1); }
void *MemRealloc(void *ptr, unsigned int size) { return std::realloc(ptr, size); }
void MemFree(void *ptr) { std::free(ptr); }
void MemReleaseFreed(void) {
#ifdef __GLIBC__
    // Asks glibc to return free heap pages to the system; on other platforms the function does
    // nothing.
    malloc_trim(0);
#endif
}

void MemMapLargeBlocks(bool mapped) {
#ifdef __GLIBC__
    // A fixed threshold also fixes the heap's trim threshold, which glibc otherwise raises with it:
    // left at its 128 KB, every frame's freed blocks would be handed back and faulted in again.
    mallopt(M_MMAP_THRESHOLD, mapped ? MAPPED_BLOCK_MIN : HEAP_BLOCK_MAX);
    // With mapping off, up to 64 MB of free space at the top of the heap is kept for reuse; with
    // it on, the limit drops to 256 KB.
    mallopt(M_TRIM_THRESHOLD, mapped ? MAPPED_BLOCK_MIN : 2 * HEAP_BLOCK_MAX);
#else
    (void)mapped;
#endif
}
