// The in-flight part of the driver: flight keys and their messages, the pause, a flight frame's
// simulation, the in-flight menu and the connecting overlay.
#include "app/flight_driver.h"

#include <algorithm>
#include <string>

#include "raylib.h"
#include "raymath.h"

#include "app/main.h"
#include "audio/sound.h"
#include "combat/bombs.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "flight/pad.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/focus.h"
#include "ui/layout_check.h"
#include "ui/toolkit.h"
#include "ui/ui_scale.h"
#include "world/people.h"

// Turns a frame's input record into flight actions, then advances the flight. flightKeys acts on
// what readFlightInput gathered, and simulateFlight then runs the network, the physics, the guns
// and the effects. The pause flag ties them to the menu: keys and menu buttons change it, but it
// stops the simulation only in a solo game, because a network game goes on behind the menu.
// Buttons act while they are drawn, so a screen change made there reaches the simulation on the
// next frame.
bool paused = false;
bool showScores = false;
bool lookDragging = false;
float fireTimer = 0;
float flashT = 0;

static const Color GREY_TEXT = {154, 170, 170, 255};

void resetFlightDriver() {
    paused = false;
    showScores = false;
    lookDragging = false;
    fireTimer = 0;
    flashT = 0;
}

static bool singlePlayer() { return netMode == 0; }

//----------------------------------------------------------------------------------
// Flight keys
//----------------------------------------------------------------------------------
static void actionCoords() { toast(TextFormat("Координаты: x=%.0f  z=%.0f  высота=%.0f", P.pos.x, P.pos.z, P.pos.y)); }

static void actionGear() {
    if (P.crashed) return;
    if (D().drone) toast("У дрона неубирающиеся полозья");
    else if (P.type >= 4) toast("У своей модели нет убирающегося шасси");
    else if (P.onGround) toast("Нельзя убрать шасси на земле");
    else {
        // The message is chosen before the flag flips, so it names the new state: gear that is
        // down reports retraction and then goes up.
        toast(P.gearDown ? "Шасси убрано" : "Шасси выпущено");
        P.gearDown = !P.gearDown;
    }
}

static void actionCamera() {
    static const char *const CAMERA_NAMES[3] = {"Камера: сзади", "Камера: кабина", "Камера: издали"};
    camPitch = camYaw = 0;
    // Steps 0, 1, 2 and back to 0, which keeps the index inside CAMERA_NAMES.
    camMode = (camMode + 1) % 3;
    toast(CAMERA_NAMES[camMode]);
}

static void actionRestart() {
    // In a network game an intact aircraft in the air cannot restart; it has to crash or land
    // first.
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
    // The earlier level is not remembered: a volume of 30 goes to 0 and then to 70.
    S.volume = S.volume == 0 ? 70 : 0;
    saveSettings();
    toast(S.volume ? "Звук включён" : "Звук выключен");
}

struct GlobalAction {
    Action action;
    void (*run)();
};

// Actions that fire once per key press. When several are pressed in one frame they run in this
// order. fire and scores are left out because they are read as held keys.
static const GlobalAction GLOBAL_ACTIONS[] = {
    {coords, actionCoords}, {gear, actionGear}, {camera, actionCamera}, {restart, actionRestart},
    {help, actionHelp},     {bomb, actionBomb}, {mute, actionMute},
};

FlightInput readFlightInput() {
    FlightInput in;
    in.back = IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK) || padPausePressed() || (paused && focusBackPressed());
    for (int a = 0; a < ACTION_COUNT; a++) in.pressed[a] = keyPressed((Action)a);
    in.wheel = GetMouseWheelMove();
    return in;
}

static void mouseLook() {
    if (S.touch == 0) {
        lookDragging = IsMouseButtonDown(MOUSE_BUTTON_RIGHT) || IsMouseButtonDown(MOUSE_BUTTON_LEFT);
        if (lookDragging) {
            Vector2 d = GetMouseDelta();
            camYaw -= 0.006f * d.x;
            camPitch = Clamp(camPitch - 0.004f * d.y, -1.2f, 1.2f);
        }
    } else {
        // With touch controls the finger's owner turns the camera; here the flag only mirrors
        // whether a finger is on it.
        lookDragging = camTouchId >= 0;
    }
}

void flightKeys(const FlightInput &in) {
    if (screen != 3) {
        lookDragging = false;
        return;
    }
    // Handled before the uiBlocked test, since the open menu itself blocks the keys below and Esc
    // could then never close it. With settings open over the pause menu, the first press closes
    // the settings and the second resumes the flight.
    if (in.back && !keysOpen) {
        if (settingsOpen) settingsOpen = false;
        else paused = !paused;
    }
    // inputGate set this flag before Esc was handled above. The frame that opens the menu
    // therefore still runs its other keys, and the frame that closes it does not.
    if (uiBlocked) {
        lookDragging = false;
        return;
    }
    for (const GlobalAction &g : GLOBAL_ACTIONS)
        if (in.pressed[g.action]) g.run();
    // One wheel step is 6% of the throttle: two steps from 0.5 give 0.62.
    if (in.wheel != 0 && !P.crashed) P.throttle = Clamp(P.throttle + 0.06f * in.wheel, 0, 1);
    showScores = keyDown(scores);
    mouseLook();
}

//----------------------------------------------------------------------------------
// A flight frame
//----------------------------------------------------------------------------------
// Gun cadence: at most four salvos a frame, one gun sound each.
static void guns(float dt) {
    const AircraftDef &d = D();
    if (d.guns < 1) return;
    if (!uiBlocked && keyDown(fire) && !P.crashed) {
        P.firing = true;
        fireTimer -= dt;
        for (int n = 0; fireTimer <= 0 && n < 4; n++) {
            // Adding the interval instead of setting it keeps the rate independent of frame
            // length. At 50 salvos/s with 0.01 s pending, a 0.04 s frame brings the timer to
            // -0.03, fires, reaches -0.01, fires again and ends at 0.01. Time beyond the fourth
            // salvo stays owed to the next frame.
            fireTimer += 1.0f / d.fireRate;
            spawnShot(P.pos, P.rot, P.vel, d, true);
            flashT = 0.05f;
            playGunShot(d.cannon);
        }
    } else {
        P.firing = false;
        // The wait runs on after release, so tapping the key cannot beat the fire rate, and it
        // stops at 0, so idle time stores no extra salvos.
        fireTimer = std::max(fireTimer - dt, 0.0f);
    }
}

static void vapourTrails() {
    if (P.onGround || P.crashed) return;
    const AircraftDef &d = D();
    // The load part grows from 0 at 3.2 g to 1 at 6.2 g. The afterburner adds up to 0.15, starting
    // at a speed of 150 and full at 400. A 4.7 g turn without afterburner gives 0.5, hence an
    // alpha of about 70.
    float v = Clamp((P.gLoad - 3.2f) / 3, 0, 1) + (P.afterburner ? 0.15f : 0.0f) * Clamp(len(P.vel) / 250 - 0.6f, 0, 1);
    if (v <= 0.02f) return;
    for (float side : {-1.0f, 1.0f}) {
        if (particles.size() >= MAX_PARTICLES) return;
        Particle p = {};
        // The tip offset is in the aircraft's own axes, so it is rotated by the attitude before
        // the position is added.
        p.pos = Vector3Add(P.pos, Vector3RotateByQuaternion({side * d.tipX, d.tipY, d.tipZ}, P.rot));
        p.life = p.maxLife = 1.6f;
        p.size = 1.3f;
        p.color = {255, 255, 255, (unsigned char)(255 * Clamp(0.55f * v, 0, 1))};
        p.additive = true;
        particles.push_back(p);
    }
}

void simulateFlight(float dt, float &t, double now) {
    netUpdate(now);
    if (paused && singlePlayer()) return;
    t += dt;
    // Quarter steps keep the physics finer than the frame: 0.016 s becomes four steps of 0.004 s,
    // all given the same t. A crash ends the loop, so a wreck is not stepped further.
    for (int i = 0; i < 4 && !P.crashed; i++) step(dt / 4, t);
    guns(dt);
    // guns returns early for an aircraft without guns and leaves the flag alone, so a crash clears
    // it here for both kinds.
    if (P.crashed) P.firing = false;
    updateBullets(dt);
    updateBombs(dt);
    updatePeople(dt);
    updateRemotes(dt);
    vapourTrails();
}

//----------------------------------------------------------------------------------
// The in-flight menu and the connecting overlay
//----------------------------------------------------------------------------------
void drawPauseMenu() {
    float w = uiWidth(), h = uiHeight();
    DrawRectangle(0, 0, (int)w, (int)h, {0, 0, 0, 120});
    layoutCover();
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
        // A pause left set would keep the particles and balloons behind the menu frozen in a solo
        // game.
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

void connectingFrame(bool back, double now) {
    if (back) {
        leaveConnecting();
        return;
    }
    connectingStep(now);
    if (screen == 3) netUpdate(now);  // admitted: the first exchange in the accepting frame
}

void drawConnecting(double now) {
    float w = uiWidth(), h = uiHeight();
    DrawRectangle(0, 0, (int)w, (int)h, {3, 10, 22, 200});
    // Adds 0 to 3 dots, one more each half second: at 1.6 s the count is int(3.2) % 4 = 3.
    std::string line = "Подключение к " + connectingAddress() + std::string((int)(2 * now) % 4, '.');
    textShadowC(line, w / 2, h / 2 - 30, 30, WHITE, fontBold);
    if (button({w / 2 - 90, h / 2 + 30, 180, 42}, "Отмена", false, false)) leaveConnecting();
}
