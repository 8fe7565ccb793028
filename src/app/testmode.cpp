// The automatic test mode: command line, scenario set-up, simulated keys, the status log and the
// time limit.
#include "app/testmode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "raylib.h"

#include "app/main.h"
#include "app/test_bomb.h"
#include "app/test_layout.h"
#include "app/test_pad.h"
#include "app/test_placements.h"
#include "combat/guns.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/collisions.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "render/avatars.h"
#include "render/pass_timing.h"
#include "ui/osk.h"
#include "ui/settings_pad.h"
#include "ui/toolkit.h"

TestArgs AT;
bool g_testMode = false;

static int switched = 0;               // "switch": aircraft changes done so far
static double startTime = 0;           // wall clock at the end of start-up
static bool padHeaderWritten = false;  // "pad": the log's first line is out

//----------------------------------------------------------------------------------
// Command line
//----------------------------------------------------------------------------------
static bool parseFloat(const char *s, float &out) {
    char *end = nullptr;
    float v = strtof(s, &end);
    // Rejects empty text, trailing characters such as "20s", infinities and NaN. out is written on
    // success alone, so a bad value leaves the default in place.
    if (end == s || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

static bool parseInt(const char *s, int &out) {
    char *end = nullptr;
    long v = strtol(s, &end, 10);
    // The range is checked while the value is still a long, so the cast to int below cannot lose
    // digits.
    if (end == s || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = (int)v;
    return true;
}

// "%dx%d" with both parts whole numbers; anything else keeps the default size.
static void parseSize(const char *s) {
    const char *x = strchr(s, 'x');
    if (!x) return;
    std::string w(s, x - s);
    int width = 0, height = 0;
    // Both halves are parsed before AT is touched, so one bad half keeps both defaults.
    // "1280x720x2" splits at the first x and fails on the leftover "x2".
    if (!parseInt(w.c_str(), width) || !parseInt(x + 1, height)) return;
    if (width < 0 || height < 0 || width > 16384 || height > 16384) return;
    AT.width = width;
    AT.height = height;
}

void parseCommandLine(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        const char *opt = argv[i];
        // An option needs a value after it, so one standing last on the line is ignored.
        if (strncmp(opt, "--", 2) != 0 || i + 1 >= argc) continue;
        const char *v = argv[i + 1];
        bool known = true;
        if (!strcmp(opt, "--test")) {
            AT.scenario = v;
            AT.enabled = true;
        } else if (!strcmp(opt, "--time")) parseFloat(v, AT.time);
        else if (!strcmp(opt, "--shot")) AT.shot = v;
        else if (!strcmp(opt, "--name")) copyName(S.name, v, sizeof S.name);
        else if (!strcmp(opt, "--size")) parseSize(v);
        else if (!strcmp(opt, "--ip")) AT.arg = v;
        else if (!strcmp(opt, "--cam")) parseInt(v, AT.startCam);
        else if (!strcmp(opt, "--tod")) parseInt(v, AT.tod);
        else if (!strcmp(opt, "--plane")) parseInt(v, AT.plane);
        else if (!strcmp(opt, "--touch")) parseInt(v, AT.touch);
        else if (!strcmp(opt, "--perf")) AT.perf = v;
        else if (!strcmp(opt, "--passes")) parseInt(v, AT.passes);
        else known = false;
        // A recognised option uses up its value even when that fails to parse. An unknown one is
        // skipped alone, so in "--other --test sp" the --test still counts.
        if (known) i++;
    }
}

void applyTestOverrides() {
    if (!AT.enabled) return;
    g_testMode = true;
    S.fullscreen = false;
    // A user plane (4 and up) leaves built-in type 0 here, and its file is chosen separately in
    // selectTestPlaneFile: --plane 5 asks for userPlaneFile(1). Negative numbers become 0.
    S.plane = AT.plane < 4 ? std::clamp(AT.plane, 0, 3) : 0;
    if (AT.tod >= 0) S.tod = std::min(AT.tod, 3);
    S.touch = std::clamp(AT.touch, 0, 2);  // off without --touch, whatever settings.ini says
    AT.startCam = std::clamp(AT.startCam, 0, 2);
    AT.log = fopen(("test_" + AT.scenario).append(".log").c_str(), "w");
}

void selectTestPlaneFile() { storePlaneFile(AT.plane >= 4 ? userPlaneFile(AT.plane - 4) : ""); }

//----------------------------------------------------------------------------------
// Scenarios
//----------------------------------------------------------------------------------
static bool startsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

static bool isFlightScenario(const std::string &s) {
    return s == "sp" || s == "pad" || s == "view" || s == "switch" || s == "hall" || s == "bomb" ||
           startsWith(s, "obst");
}

// Like the menu's own button, a host whose port is taken stays on the menu and says why; the log
// gets the same line, so a run that could not host is never read as a solo flight.
static void hostScenario() {
    static const char *const PORT_TAKEN = "Не удалось создать сервер: порт 27015 занят?";
    if (testHost()) return;
    menuError = PORT_TAKEN;
    if (!AT.log) return;
    fprintf(AT.log, "host: %s\n", PORT_TAKEN);
    fflush(AT.log);
}

void setupScenario() {
    // The first chain gets a flight or session going, the second adjusts what it set up. The order
    // matters because the placements overwrite the aircraft state of a flight that has already
    // started.
    const std::string &s = AT.scenario;
    if (isFlightScenario(s)) startGame();
    else if (s == "host") hostScenario();
    else if (s == "join") testJoin(AT.arg);
    // The fifth character picks the obstacle: "obst2" passes '2', while plain "obst" passes a zero
    // character and so gets the wind turbine.
    if (startsWith(s, "obst")) placeObstacleApproach(s.size() > 4 ? s[4] : '\0');
    else if (s == "hall") placeHall();
    else if (s == "bomb") placeBombRun();
    else if (s == "pad" || s == "padmenu") attachTestPad();
    else if (s == "settings") settingsOpen = true;
    else if (s == "keys") {
        settingsOpen = true;
        keysOpen = true;
        bindWait = 19;
    } else if (s == "padkeys") {
        settingsOpen = true;
        keysOpen = true;
        openPadPage();
        padWait = fire;
    } else if (s == "osk") {
        setupOskScenario();
    } else if (s == "layout") {
        setupLayoutScenario(AT.touch, AT.shot);
    }
    camMode = AT.startCam;
    if (!AT.perf.empty()) openPassTiming(AT.perf.c_str(), AT.passes != 0);
    // Taken last, so the time spent on set-up does not count against --time.
    startTime = GetTime();
}

static void setKey(int key, bool down) { autoKeys[key] = down; }

static void takeOffAutopilot(float T) {
    if (D().drone) {
        setKey(KEY_R, T < 5);
        setKey(KEY_W, T > 4);
        setKey(KEY_E, T > 9 && T < 10.5f);
        setKey(KEY_LEFT_SHIFT, T > 11);
        return;
    }
    setKey(KEY_R, true);
    setKey(KEY_S, T > 4 && T < 5.5f);
    // Held for one second in three. At T = 8 the remainder is already 2, so the first burst runs
    // from 9 to 10 and the next from 12 to 13.
    setKey(KEY_SPACE, T > 8 && fmodf(T, 3) < 1);
    if (T > 9 && P.gearDown && !P.onGround) P.gearDown = false;
    setKey(KEY_LEFT_SHIFT, T > 11 && T < 16);
    setKey(KEY_D, T > 14 && T < 14.4f);
}

static void switchScript(float T) {
    // switched makes each change happen once although T stays past its mark. The two tests are
    // independent, so a single long frame from before 9 to after 13 makes both changes, in order.
    if (switched == 0 && T > 9) {
        switchAircraft(3);
        switched = 1;
    }
    if (switched == 1 && T > 13) {
        switchAircraft(1);
        switched = 2;
    }
}

// Scenarios that return early replace the take-off autopilot. "switch" adds its aircraft changes
// on top of it, and "sp", "host" and "join" use it unchanged.
static void scriptKeys(float T) {
    const std::string &s = AT.scenario;
    if (s == "hall") {
        hallKeys();
        return;
    }
    if (s == "bomb") {
        bombScript(T);
        return;
    }
    if (s == "view" || startsWith(s, "obst")) {
        setKey(KEY_R, false);
        return;
    }
    if (s == "pad") {
        padScript(T);
        return;
    }
    if (s == "switch") switchScript(T);
    takeOffAutopilot(T);
}

//----------------------------------------------------------------------------------
// Status log and time limit
//----------------------------------------------------------------------------------
static void writeStatus(float T) {
    if (!AT.log) return;
    // Keeps each status record on one log line. Without a line break find gives npos, and substr
    // then takes the whole text.
    std::string first = msgText.substr(0, msgText.find('\n'));
    fprintf(AT.log,
            "type=%d score=%d z=%.0f t=%.1f screen=%d net=%d id=%d kmh=%.0f alt=%.0f gnd=%d crashed=%d "
            "others=%d bullets=%d fps=%d obst=%.0f msg=[%s %s]\n",
            P.type, P.score, P.pos.z, T, screen, netMode, myId, len(P.vel) * 3.6f, P.pos.y, (int)P.onGround,
            (int)P.crashed, countedOthers(), (int)bullets.size(), GetFPS(), nearestObstacle(), msgTitle.c_str(),
            first.c_str());
    // Flushed after every line, so the log can be followed during the run and what is written
    // survives an abrupt end.
    fflush(AT.log);
}

// The pad flight's log opens with the pad's name: status lines wait until the game has it.
static bool logHeaderDone() {
    if ((AT.scenario != "pad" && AT.scenario != "padmenu") || padHeaderWritten) return true;
    const std::string line = testPadLine();
    // False also holds back the next log time in runTestScript, so the name is looked for again on
    // the next frame, not a second later.
    if (line.empty() || !AT.log) return false;
    fprintf(AT.log, "%s\n", line.c_str());
    padHeaderWritten = true;
    return true;
}

void runTestScript(double now, float t, bool &takeShot) {
    // The layout run returns before the time limit, since it ends itself after its last screen.
    if (AT.scenario == "layout") {
        runLayoutScript(takeShot);
        return;
    }
    if (screen == 3) scriptKeys(t);
    if (AT.scenario == "padmenu") padMenuScript((float)(now - startTime));
    if (now >= AT.nextLog && logHeaderDone()) {
        // Counted from now and not from the previous due time, so a long stall gives one late
        // line, not a burst of them.
        AT.nextLog = now + 1;
        writeStatus(t);
    }
    if (now - startTime > AT.time) {
        // With a screenshot wanted, the end takes two stages: the shot is requested on every frame
        // until shotTaken is set, and after that the run quits.
        if (!AT.shot.empty() && !AT.shotTaken) takeShot = true;
        else quitRequested = true;
    }
}

void overrideTestCamera(float t) {
    bool bombView = AT.scenario == "bomb" && !AT.arg.empty() && t > 6.5f;
    if (AT.scenario != "view" && !bombView) return;
    float v[12];
    const int n = sscanf(AT.arg.c_str(), "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4],
                         &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    // sscanf returns how many numbers it read; anything but one full pose or two leaves the game's
    // own camera untouched.
    if (n != 6 && n != 12) return;
    // Two poses make a path: the camera moves from the first to the second over the run's wall time.
    const float f = n == 12 && AT.time > 0 ? std::clamp(float(GetTime() - startTime) / AT.time, 0.0f, 1.0f) : 0.0f;
    for (int i = 0; i < 6 && n == 12; i++) v[i] += f * (v[i + 6] - v[i]);
    cam.position = {v[0], v[1], v[2]};
    cam.target = {v[3], v[4], v[5]};
    cam.up = {0, 1, 0};
    cam.fovy = 60;
}

void exportTestIcons() {
    static const int SIZES[] = {256, 64, 48, 32, 16};
    for (int size : SIZES) {
        Image img = makeIconImage(size);
        ExportImage(img, TextFormat("t_icon_%d.png", size));
        UnloadImage(img);
    }
    quitRequested = true;
}

bool testSkipsScene() { return AT.scenario == "layout" && AT.shot.empty(); }

void closeTestLog() {
    // Names the same two scenarios for which setupScenario attached the pad.
    if (AT.scenario == "pad" || AT.scenario == "padmenu") detachTestPad();
    if (AT.log) fclose(AT.log);
    // Cleared so that a repeated call, or a late status line, finds no log and does not use the
    // closed file.
    AT.log = nullptr;
}
