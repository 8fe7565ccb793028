// The program driver: start-up, the frame loop in its fixed order, the flight keys, the
// in-flight menu, the connecting overlay and shutdown.
#include "app/main.h"

#include <algorithm>
#include <cmath>

#include "raylib.h"
#include "raymath.h"
#include "rlgl.h"

#include "app/testmode.h"
#include "audio/sound.h"
#include "combat/bombs.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "render/avatars.h"
#include "render/draw_cells.h"
#include "render/frame.h"
#include "render/models.h"
#include "render/pass_timing.h"
#include "render/renderer_choice.h"
#include "render/shaders.h"
#include "ui/hud.h"
#include "ui/join.h"
#include "ui/menu.h"
#include "ui/settings_screen.h"
#include "ui/toolkit.h"
#include "ui/touch.h"
#include "world/environment.h"
#include "world/people.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/world.h"

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
int screen = 0;
bool paused = false;
bool settingsOpen = false;
bool keysOpen = false;
bool quitRequested = false;
bool uiBlocked = true;
bool showScores = false;
bool lookDragging = false;
bool avatarsDirty = true;
float fireTimer = 0;
float flashT = 0;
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
void drawLoadingFrame(int w, int h) {
    ClearBackground(LOADING_BG);
    textC("Орлиндар", w / 2.0f, h / 2.0f - 40, 48, LOADING_TITLE, fontBold);
    textC("Строим остров…", w / 2.0f, h / 2.0f + 20, 20, GREY_TEXT, fontUI);
}

static void openWindow() {
    SetTraceLogLevel(LOG_WARNING);
    unsigned flags = FLAG_WINDOW_RESIZABLE | FLAG_MSAA_4X_HINT;
    if (!g_testMode) flags |= FLAG_VSYNC_HINT;
    SetConfigFlags(flags);
    InitWindow(AT.width > 0 ? AT.width : 1280, AT.height > 0 ? AT.height : 760, "Орлиндар");
    SetWindowMinSize(900, 600);
    if (S.fullscreen) ToggleBorderlessWindowed();
    loadFonts();
    SetExitKey(KEY_NULL);
    net::init();
}

static void buildEverything() {
    chunkMeshesOnGpu = false;  // only the draw cells cut from them are drawn
    buildWorld();
    buildDrawCells(true);
    MemReleaseFreed();  // the cut chunk meshes and the build's arrays
    buildTextures();
    loadShaders();
    buildModels();
    loadCustomModels();
    if (g_testMode) selectTestPlaneFile();
    buildClouds();
    computeEnv();
    initAudio();
    resetPlayer(true);
    cam.up = {0, 1, 0};
    cam.fovy = (float)S.fov;
    cam.projection = CAMERA_PERSPECTIVE;
}

//----------------------------------------------------------------------------------
// Frame loop pieces, in the order the loop runs them
//----------------------------------------------------------------------------------
static void inputGate() {
    uiBlocked = (paused || settingsOpen) ? true : (screen != 3);
    clearTouchInput();
    if (S.touch >= 1 && screen == 3 && !uiBlocked) updateTouchInput();
    else dropTouchInput();
}

static bool singlePlayer() { return netMode == 0; }

static void actionCoords() { toast(TextFormat("Координаты: x=%.0f  z=%.0f  высота=%.0f", P.pos.x, P.pos.z, P.pos.y)); }

static void actionGear() {
    if (P.crashed) return;
    if (D().drone) toast("У дрона неубирающиеся полозья");
    else if (P.type >= 4) toast("У своей модели нет убирающегося шасси");
    else if (P.onGround) toast("Нельзя убрать шасси на земле");
    else {
        toast(P.gearDown ? "Шасси убрано" : "Шасси выпущено");
        P.gearDown = !P.gearDown;
    }
}

static void actionCamera() {
    static const char *const CAMERA_NAMES[3] = {"Камера: сзади", "Камера: кабина", "Камера: издали"};
    camPitch = camYaw = 0;
    camMode = (camMode + 1) % 3;
    toast(CAMERA_NAMES[camMode]);
}

static void actionRestart() {
    if (!(P.crashed || singlePlayer() || P.onGround)) return;
    resetPlayer(singlePlayer() || (!msgTitle.empty() && P.courseDone));
}

static void actionHelp() {
    S.help = !S.help;
    saveSettings();
}

static void actionBomb() {
    if (P.crashed) return;
    if (P.bombs > 0) dropBomb();
    else if (bombCapacity(P.type) == 0) toast("У этого аппарата нет бомб");
    else toast("Бомбы кончились — сядьте на полосу");
}

static void actionMute() {
    S.volume = S.volume == 0 ? 70 : 0;
    saveSettings();
    toast(S.volume ? "Звук включён" : "Звук выключен");
}

struct GlobalAction {
    Action action;
    void (*run)();
};

static const GlobalAction GLOBAL_ACTIONS[] = {
    {coords, actionCoords}, {gear, actionGear}, {camera, actionCamera}, {restart, actionRestart},
    {help, actionHelp},     {bomb, actionBomb}, {mute, actionMute},
};

static void mouseLook() {
    if (S.touch == 0) {
        lookDragging = IsMouseButtonDown(MOUSE_BUTTON_RIGHT) || IsMouseButtonDown(MOUSE_BUTTON_LEFT);
        if (lookDragging) {
            Vector2 d = GetMouseDelta();
            camYaw -= 0.006f * d.x;
            camPitch = Clamp(camPitch - 0.004f * d.y, -1.2f, 1.2f);
        }
    } else {
        lookDragging = camTouchId >= 0;
    }
}

static void flightKeys() {
    if (screen != 3) {
        lookDragging = false;
        return;
    }
    if ((IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK)) && !keysOpen) {
        if (settingsOpen) settingsOpen = false;
        else paused = !paused;
    }
    if (uiBlocked) {
        lookDragging = false;
        return;
    }
    for (const GlobalAction &g : GLOBAL_ACTIONS)
        if (keyPressed(g.action)) g.run();
    float wheel = GetMouseWheelMove();
    if (wheel != 0 && !P.crashed) P.throttle = Clamp(P.throttle + 0.06f * wheel, 0, 1);
    showScores = keyDown(scores);
    mouseLook();
}

// Gun cadence: at most four salvos a frame, one gun sound each.
static void guns(float dt) {
    const AircraftDef &d = D();
    if (d.guns < 1) return;
    if (!uiBlocked && keyDown(fire) && !P.crashed) {
        P.firing = true;
        fireTimer -= dt;
        for (int n = 0; fireTimer <= 0 && n < 4; n++) {
            fireTimer += 1.0f / d.fireRate;
            spawnShot(P.pos, P.rot, P.vel, d, true);
            flashT = 0.05f;
            playGunShot(d.cannon);
        }
    } else {
        P.firing = false;
        fireTimer = std::max(fireTimer - dt, 0.0f);
    }
}

static void vapourTrails() {
    if (P.onGround || P.crashed) return;
    const AircraftDef &d = D();
    float v = Clamp((P.gLoad - 3.2f) / 3, 0, 1) + (P.afterburner ? 0.15f : 0.0f) * Clamp(len(P.vel) / 250 - 0.6f, 0, 1);
    if (v <= 0.02f) return;
    for (float side : {-1.0f, 1.0f}) {
        if (particles.size() >= MAX_PARTICLES) return;
        Particle p = {};
        p.pos = Vector3Add(P.pos, Vector3RotateByQuaternion({side * d.tipX, d.tipY, d.tipZ}, P.rot));
        p.life = p.maxLife = 1.6f;
        p.size = 1.3f;
        p.color = {255, 255, 255, (unsigned char)(255 * Clamp(0.55f * v, 0, 1))};
        p.additive = true;
        particles.push_back(p);
    }
}

static void simulateFlight(float dt, float &t, double now) {
    if (paused && singlePlayer()) {
        netUpdate(now);
        return;
    }
    netUpdate(now);
    t += dt;
    for (int i = 0; i < 4 && !P.crashed; i++) step(dt / 4, t);
    guns(dt);
    if (P.crashed) P.firing = false;
    updateBullets(dt);
    updateBombs(dt);
    updatePeople(dt);
    updateRemotes(dt);
    vapourTrails();
}

static void updateParticles(float dt) {
    for (size_t i = 0; i < particles.size();) {
        Particle &p = particles[i];
        p.life -= dt;
        if (p.life <= 0) {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.vel.y -= p.gravity * dt;
        p.vel = Vector3Scale(p.vel, 1 - 1.2f * dt);
        p.pos = Vector3Add(p.pos, Vector3Scale(p.vel, dt));
        float g = std::max(groundHeight(p.pos.x, p.pos.z), -1000.0f);
        if (p.pos.y < g) {
            p.pos.y = g;
            p.vel.y = 0;
        }
        i++;
    }
}

static void bobBalloons(float t) {
    for (Balloon &b : balloons) {
        if (!b.alive) continue;
        b.current = {b.pos.x + 4 * sinf(0.2f * t + b.phase), b.pos.y + 3 * sinf(0.6f * t + b.phase), b.pos.z};
    }
}

static void runTimers(float dt) {
    if (screen == 3 && !P.crashed && !paused) propAngle += (55 * P.throttle + 3) * dt;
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
    publishSound(S.volume / 100.0f * 0.7f, P.throttle, len(P.vel), d.drone ? 2 : (d.jet ? 1 : 0), on, P.afterburner,
                 P.stallWarn && on);
}

static void refreshAvatars() {
    static bool iconSet = false;
    if (!avatarsDirty) return;
    buildAvatars();
    avatarsDirty = false;
    if (iconSet) return;
    iconSet = true;
    Image icon = makeIconImage(64);
    SetWindowIcon(icon);
    UnloadImage(icon);
    if (g_testMode && AT.scenario == "icon") exportTestIcons();
}

//----------------------------------------------------------------------------------
// Overlays drawn by the driver itself
//----------------------------------------------------------------------------------
static void drawPauseMenu() {
    float w = (float)GetScreenWidth(), h = (float)GetScreenHeight();
    DrawRectangle(0, 0, (int)w, (int)h, {0, 0, 0, 120});
    Rectangle r = {w / 2 - 170, h / 2 - 170, 340, 340};
    panel(r, 0.9f);
    float cx = w / 2, top = r.y;
    textC(singlePlayer() ? "Пауза" : "Меню (игра идёт)", cx, top + 18, 28, WHITE, fontBold);
    if (button({cx - 140, top + 70, 280, 46}, "Продолжить", true, false)) paused = false;
    if (button({cx - 140, top + 128, 280, 42}, "Настройки", false, false)) settingsOpen = true;
    if (button({cx - 140, top + 180, 280, 42}, "Начать заново", false, false)) {
        paused = false;
        resetPlayer(singlePlayer());
    }
    if (button({cx - 140, top + 232, 280, 42}, singlePlayer() ? "В ангар" : "Выйти из сети", false, false)) {
        netClose();
        paused = false;
        screen = 0;
        settingsOpen = false;
        resetPlayer(true);
        msgTitle.clear();
    }
    textC("Esc — закрыть", cx, top + 296, 15, GREY_TEXT, fontUI);
}

static void leaveConnecting() {
    netClose();
    screen = 0;
}

static void drawConnecting(double now) {
    float w = (float)GetScreenWidth(), h = (float)GetScreenHeight();
    DrawRectangle(0, 0, (int)w, (int)h, {3, 10, 22, 200});
    std::string line = "Подключение к " + connectingAddress() + std::string((int)(2 * now) % 4, '.');
    textShadowC(line, w / 2, h / 2 - 30, 30, WHITE, fontBold);
    if (button({w / 2 - 90, h / 2 + 30, 180, 42}, "Отмена", false, false)) leaveConnecting();
}

static void drawScreenLayer(float t, double now) {
    switch (screen) {
        case 3:
            drawHUD(t);
            if (S.touch >= 1 && !paused && !settingsOpen) drawTouch();
            if (paused && !settingsOpen) drawPauseMenu();
            break;
        case 0:
            // The settings overlay replaces the menu: its buttons must not act through the panel.
            if (!settingsOpen) drawMenu();
            break;
        case 1: drawJoin(); break;
        case 2: drawConnecting(now); break;
    }
    if (settingsOpen) drawSettings();
    else if (screen == 0 || screen == 1) drawOsk();
    else focusedField = -1;
}

static Color clearColor() {
    return {(unsigned char)(Clamp(E.fogColor.x, 0, 1) * 255), (unsigned char)(Clamp(E.fogColor.y, 0, 1) * 255),
            (unsigned char)(Clamp(E.fogColor.z, 0, 1) * 255), 255};
}

static void drawFrame(float t, double now, bool takeShot) {
    BeginDrawing();
    beginFrameTiming();
    shadowPass(t, screen != 3);
    endPassTiming(PASS_SHADOW);
    drawScene(t, screen != 3, clearColor());
    endPassTiming(PASS_POST);
    drawScreenLayer(t, now);
    endPassTiming(PASS_UI);
    if (takeShot) {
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
    float dt = Clamp(GetFrameTime(), 0, 0.05f);
    double now = GetTime();
    bool takeShot = false;
    if (g_testMode) runTestScript(now, t, takeShot);
    inputGate();
    flightKeys();
    if (screen == 3) simulateFlight(dt, t, now);
    else {
        if (screen == 2) {
            if (IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK)) leaveConnecting();
            else connectingStep(now);
        }
        t += dt;
    }
    bool frozen = paused && singlePlayer();
    if (!frozen) {
        updateParticles(dt);
        bobBalloons(t);
    }
    runTimers(dt);
    updateCamera(dt, t, screen != 3);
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
    parseCommandLine(argc, argv);
    applyTestOverrides();
    openWindow();
    if (!hadSettings && !g_testMode) chooseFirstStartGraphics();
    BeginDrawing();
    drawLoadingFrame(GetScreenWidth(), GetScreenHeight());
    EndDrawing();
    buildEverything();
    if (g_testMode) setupScenario();
    float t = 0;
    while (!WindowShouldClose() && !quitRequested) frame(t);
    if (!g_testMode) saveSettings();
    closeTestLog();
    closePassTiming();
    netClose();
    net::shutdown();
    shutdownAudio();
    CloseWindow();
    return 0;
}
