// Starting and leaving games, hosting, joining and remote players.
#include "net/session.h"

#include "app/main.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "data/settings.h"
#include "core/math.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "ui/toolkit.h"

int netMode = 0;
int myId = 0;

static void takeOffHint() {
    const AircraftDef &d = D();
    std::string key = key1(thrup);
    if (d.drone) toast(d.name + ": " + key + " — взлёт");
    else toast(d.name + ": дайте газ (" + key + ") и разгоняйтесь по полосе");
}

void startGame() {
    if (S.name[0] == '\0') copyName(S.name, "Пилот", sizeof S.name);
    saveSettings();
    paused = false;
    screen = 3;
    settingsOpen = false;
    resetPlayer(true);
    bullets.clear();
    particles.clear();
    feed.clear();
    takeOffHint();
    if (netMode == 1) addFeed("Сервер создан. Друзья могут подключаться!");
    else if (netMode == 2) addFeed("Вы подключились к игре");
}

// The socket arrives with the network game; until then no server can be opened.
bool startHost() { return false; }

void netClose() {
    netMode = 0;
    myId = 0;
}

void connectingStep(double) {}

std::string connectingAddress() { return ""; }

void updateRemotes(float) {}

int countedOthers() { return 0; }

std::string nameOf(int id) {
    if (id == myId) return S.name;
    return "Игрок " + std::to_string(id);
}
