// The program driver: start-up, the frame loop in its fixed order, the screens drawn over the
// scene and shutdown. The keys and simulation of a flight frame are app/flight_driver.
#include "app/main.h"

#include <algorithm>
#include <cmath>

#include "raylib.h"
#include "raymath.h"
#include "rlgl.h"

#include "app/flight_driver.h"
#include "app/testmode.h"
#include "audio/sound.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "flight/pad.h"
#include "net/net.h"
#include "net/session.h"
#include "render/avatars.h"
#include "render/draw_cells.h"
#include "render/frame.h"
#include "render/models.h"
#include "render/pass_timing.h"
#include "render/renderer_choice.h"
#include "render/shaders.h"
#include "ui/focus.h"
#include "ui/hud.h"
#include "ui/join.h"
#include "ui/layout_check.h"
#include "ui/menu.h"
#include "ui/settings_screen.h"
#include "ui/toolkit.h"
#include "ui/touch.h"
#include "ui/ui_scale.h"
#include "world/environment.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
int screen = 0;
bool settingsOpen = false;
bool keysOpen = false;
bool quitRequested = false;
bool uiBlocked = true;
// Starts set, so the first frame builds the pictures.
bool avatarsDirty = true;
float hitMarker = 0;
float damageFlash = 0;
float shakeT = 0;
float propAngle = 0;
Font fontUI, fontBold, fontMono;

static const Color LOADING_BG = {3, 10, 22, 255};
static const Color LOADING_TITLE = {127, 212, 255, 255};
static const Color GREY_TEXT = {154, 170, 170, 255};

//----------------------------------------------------------------------------------
// Start-up
//----------------------------------------------------------------------------------
static const char *const LOADING_TITLE_TEXT = "Орлиндар";
static const char *const LOADING_LINE_TEXT = "Строим остров…";

void drawLoadingFrame(int w, int h, float scale, Font title, Font line) {
    ClearBackground(LOADING_BG);
    textC(LOADING_TITLE_TEXT, w / 2.0f, h / 2.0f - 40 * scale, 48 * scale, LOADING_TITLE, title);
    textC(LOADING_LINE_TEXT, w / 2.0f, h / 2.0f + 20 * scale, 20 * scale, GREY_TEXT, line);
}

// Drawn with fonts of its own glyphs alone, at the sizes it uses: the full fonts take longer.
static void showLoadingFrame() {
    updateUiScale();
    const float scale = uiScale;
    // Each font is rasterised at the pixel size it is drawn at: a scale of 1.5 gives 72 and 30
    // pixels. That is why the scale is refreshed first.
    const Font title = loadFontGlyphs(FONT_BOLD.files, int(std::lround(48 * scale)), LOADING_TITLE_TEXT);
    const Font line = loadFontGlyphs(FONT_UI.files, int(std::lround(20 * scale)), LOADING_LINE_TEXT);
    BeginDrawing();
    drawLoadingFrame(GetScreenWidth(), GetScreenHeight(), scale, title, line);
    EndDrawing();
    // raylib batches the text until EndDrawing, so the font textures must live until after it.
    UnloadFont(title);
    UnloadFont(line);
}

static void openWindow() {
    SetTraceLogLevel(LOG_WARNING);
    unsigned flags = FLAG_WINDOW_RESIZABLE | FLAG_MSAA_4X_HINT;
    if (!g_testMode) flags |= FLAG_VSYNC_HINT;
    // raylib reads these flags when the window is created, so they must be set before InitWindow.
    SetConfigFlags(flags);
    InitWindow(AT.width > 0 ? AT.width : 1280, AT.height > 0 ? AT.height : 760, "Орлиндар");
    SetWindowMinSize(900, 600);
    if (S.fullscreen) ToggleBorderlessWindowed();
    // By default raylib treats Esc as a request to close the window, but here Esc opens and closes
    // menus.
    SetExitKey(KEY_NULL);
    net::init();
}

// Runs on the main thread after openWindow, because textures, shaders and cell uploads need the GL
// context. The work started earlier by runGame is completed here: finishWorldBuild and
// joinWorldBuild end the world build, and finishAudioStart ends what startAudio began.
static void buildEverything() {
    finishWorldBuild();
    limitVegLayers(vegLayersAt(S.quality));
    keepFullGround(fullGroundDrawn(S.quality, S.shadows));
    parkCellCopies(cellCopiesParked(S.quality));
    uploadDrawCells(true);
    loadFonts();  // after the cells: the cut that runs ahead of their uploads holds their memory
    joinWorldBuild();
    MemReleaseFreed();  // the cut chunk meshes and the build's arrays
    buildTextures();
    loadShaders();
    buildModels();
    loadCustomModels();
    if (g_testMode) selectTestPlaneFile();
    buildClouds();
    computeEnv();
    finishAudioStart();
    resetPlayer(true);
    cam.up = {0, 1, 0};
    cam.fovy = (float)S.fov;
    cam.projection = CAMERA_PERSPECTIVE;
}

//----------------------------------------------------------------------------------
// Frame loop pieces, in the order the loop runs them
//----------------------------------------------------------------------------------
static void inputGate() {
    // Decided once, ahead of everything that reads it this frame. Game actions are open only on
    // the flight screen with neither the pause menu nor the settings showing.
    uiBlocked = (paused || settingsOpen) ? true : (screen != 3);
    clearTouchInput();
    updatePadInput();
    updateMenuFocus();
    if (S.touch >= 1 && screen == 3 && !uiBlocked) updateTouchInput();
    else dropTouchInput();
}

static void updateParticles(float dt) {
    for (size_t i = 0; i < particles.size();) {
        Particle &p = particles[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle takes the dead one's place, which removes it without shifting the
            // rest. The index stays put so that the moved particle is also updated this frame.
            // Order in the list is therefore not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.vel.y -= p.gravity * dt;
        // Drag as a linear factor: a frame at the 0.05 s limit keeps 94% of the speed. A much
        // longer step would turn the factor negative and reverse the motion.
        p.vel = Vector3Scale(p.vel, 1 - 1.2f * dt);
        p.pos = Vector3Add(p.pos, Vector3Scale(p.vel, dt));
        float g = std::max(groundHeight(p.pos.x, p.pos.z), -1000.0f);
        if (p.pos.y < g) {
            p.pos.y = g;
            // Only the vertical speed is lost on the ground; the particle goes on sliding and
            // slows through drag.
            p.vel.y = 0;
        }
        i++;
    }
}

static void bobBalloons(float t) {
    for (Balloon &b : balloons) {
        if (!b.alive) continue;
        // Computed from the fixed pos each time, so the sway never accumulates into drift. It
        // reaches 4 along x with a period of about 31 s and 3 in height with one of about 10 s,
        // shifted by each balloon's phase.
        b.current = {b.pos.x + 4 * sinf(0.2f * t + b.phase), b.pos.y + 3 * sinf(0.6f * t + b.phase), b.pos.z};
    }
}

static void runTimers(float dt) {
    // Turns at 3 rad/s with the throttle closed and 58 rad/s at full throttle.
    if (screen == 3 && !P.crashed && !paused) propAngle += (55 * P.throttle + 3) * dt;
    // These countdowns run past zero, so readers must test for a value above 0. They also go on
    // during a solo pause, unlike the particles.
    flashT -= dt;
    hitMarker -= dt;
    damageFlash -= dt;
    toastMsg.time -= dt;
    shakeT = std::max(shakeT - 1.5f * dt, 0.0f);
    for (Feed &f : feed) f.life -= dt;
    feed.erase(std::remove_if(feed.begin(), feed.end(), [](const Feed &f) { return f.life <= 0; }), feed.end());
}

static void handOffSound() {
    bool on = screen == 3 && !P.crashed && !paused;
    const AircraftDef &d = D();
    // The volume setting is scaled to a peak of 0.7: 70 becomes 0.49. Drone is tested before jet,
    // so it wins if both flags are set. The engine is off in any pause, even when a network game
    // goes on.
    publishSound(S.volume / 100.0f * 0.7f, P.throttle, len(P.vel), d.drone ? 2 : (d.jet ? 1 : 0), on, P.afterburner,
                 P.stallWarn && on);
}

static void refreshAvatars() {
    static bool iconSet = false;
    if (!avatarsDirty) return;
    buildAvatars();
    avatarsDirty = false;
    // The window icon is made once, after the first build; later rebuilds change only the
    // pictures.
    if (iconSet) return;
    iconSet = true;
    Image icon = makeIconImage(64);
    SetWindowIcon(icon);
    // The window system keeps its own copy of the pixels, so the image can be freed at once.
    UnloadImage(icon);
    if (g_testMode && AT.scenario == "icon") exportTestIcons();
}

//----------------------------------------------------------------------------------
// Overlays drawn by the driver itself
//----------------------------------------------------------------------------------
static void drawScreenLayer(float t, double now) {
    switch (screen) {
        case 3:
            drawHUD(t);
            if (S.touch >= 1 && !paused && !settingsOpen) drawTouch();
            // Buttons act as they are drawn, so the pause menu is left out under the settings,
            // where it would take the same clicks.
            if (paused && !settingsOpen) drawPauseMenu();
            break;
        case 0:
            // The settings overlay replaces the menu: its buttons must not act through the panel.
            if (!settingsOpen) drawMenu();
            break;
        case 1: drawJoin(); break;
        case 2: drawConnecting(now); break;
    }
    // Both flags are read again after the switch, since a button drawn there may have changed
    // them. Opening the settings from the pause menu thus shows them in the same frame. On other
    // screens the text field loses its focus.
    if (settingsOpen) drawSettings();
    else if (screen == 0 || screen == 1) drawOsk();
    else focusedField = -1;
    if (screen != 3) drawToast(uiWidth(), 72);  // the flight's is the HUD's
}

static Color clearColor() {
    // Clamped before scaling, because a fog component above 1 would not fit in a byte.
    return {(unsigned char)(Clamp(E.fogColor.x, 0, 1) * 255), (unsigned char)(Clamp(E.fogColor.y, 0, 1) * 255),
            (unsigned char)(Clamp(E.fogColor.z, 0, 1) * 255), 255};
}

static void drawFrame(float t, double now, bool takeShot) {
    BeginDrawing();
    beginFrameTiming();
    if (g_testMode && testSkipsScene()) {
        ClearBackground(clearColor());
    } else {
        // The shadow pass comes first because the scene is lit with its result.
        shadowPass(t, screen != 3);
        endPassTiming(PASS_SHADOW);
        drawScene(t, screen != 3, clearColor());
        endPassTiming(PASS_POST);
    }
    beginUi();
    drawScreenLayer(t, now);
    endUi();
    endPassTiming(PASS_UI);
    if (takeShot) {
        // The batched UI must reach the framebuffer before it is read, and the shot must be taken
        // before EndDrawing swaps the buffers.
        rlDrawRenderBatchActive();
        TakeScreenshot(AT.shot.c_str());
        AT.shotTaken = true;
    }
    EndDrawing();
    endFrameTiming();
}

//----------------------------------------------------------------------------------
// The program
//----------------------------------------------------------------------------------
static void frame(float &t) {
    // A stall slows the game instead of making it jump: a 0.4 s hitch advances it by 0.05 s. now
    // stays real time for the network.
    float dt = Clamp(GetFrameTime(), 0, 0.05f);
    double now = GetTime();
    bool takeShot = false;
    updateUiScale();
    // Runs before inputGate, so a screen or key set by the script counts in this very frame.
    if (g_testMode) runTestScript(now, t, takeShot);
    inputGate();
    flightKeys(readFlightInput());
    if (screen == 3) simulateFlight(dt, t, now);
    else {
        if (screen == 2) connectingFrame(IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK) || focusBackPressed(), now);
        t += dt;
    }
    // The same rule as in simulateFlight: only a solo pause stops the world.
    bool frozen = paused && netMode == 0;
    if (!frozen) {
        updateParticles(dt);
        bobBalloons(t);
    }
    runTimers(dt);
    updateCamera(dt, t, screen != 3);
    // Comes after updateCamera, which would otherwise overwrite the test view.
    if (g_testMode) overrideTestCamera(t);
    handOffSound();
    refreshAvatars();
    drawFrame(t, now, takeShot);
}

// No settings.ini yet: quality and 3-D scale from the renderer, said once on the menu.
static void chooseFirstStartGraphics() {
    const GraphicsChoice c = graphicsFor(rlGetRendererName());
    S.quality = c.quality;
    S.renderScale = c.renderScale;
    if (c.software) toast(firstStartNote(c));
}

int runGame(int argc, char **argv) {
    const bool hadSettings = loadSettings();
    // The command line is read after the settings file and the test overrides come last, so each
    // can replace values set before it.
    parseCommandLine(argc, argv);
    applyTestOverrides();
    chunkMeshesOnGpu = false;  // only the draw cells cut from them are drawn
    // A first start's quality comes from the renderer: the vegetation waits for the window.
    const bool firstStart = !hadSettings && !g_testMode;
    if (firstStart) holdVegLayers();
    else settleVegLayers(vegLayersAt(S.quality));
    // Must precede startWorldBuild, whose callback cuts cells on worker threads.
    beginDrawCellCut();
    MemMapLargeBlocks(true);                      // the build's arrays, freed as the cells are cut, leave no holes
    startWorldBuild([] { cutDrawCells(true); });  // on worker threads while the window opens
    openWindow();
    if (firstStart) {
        chooseFirstStartGraphics();
        settleVegLayers(vegLayersAt(S.quality));
    }
    // Shown before the long build, which draws no frames of its own.
    showLoadingFrame();
    startAudio();
    buildEverything();
    MemMapLargeBlocks(false);
    if (g_testMode) setupScenario();
    float t = 0;
    while (!WindowShouldClose() && !quitRequested) frame(t);
    // A test run's overrides must not end up in the player's settings.
    if (!g_testMode) saveSettings();
    closeTestLog();
    closePassTiming();
    netClose();
    net::shutdown();
    shutdownAudio();
    // Closed last, as this destroys the GL context.
    CloseWindow();
    return 0;
}
