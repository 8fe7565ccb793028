// The join screen.
#include "ui/join.h"

#include <algorithm>

#include "app/main.h"
#include "data/settings.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/focus.h"
#include "ui/toolkit.h"

std::vector<FoundServer> found;
double lastDiscover = 0;
std::string ipInput;
std::vector<net::Interface> ownInterfaces;

static constexpr int ANSWER_BYTES = 512;
static constexpr Color ERROR_INK = {255, 120, 100, 255};

void noteServerAnswer(const net::Addr &from, const unsigned char *d, int n, double now) {
    FoundServer f;
    if (!readServerInfo(d, n, f.name, f.players, f.capacity)) return;
    std::string text = net::toString(from, false);
    for (FoundServer &o : found) {
        const bool thisMachine =
            net::isOwnAddress(o.addr.ip, ownInterfaces) && net::isOwnAddress(from.ip, ownInterfaces);
        if (o.addr == from || net::toString(o.addr, false) == text || thisMachine) {
            o.players = f.players;
            o.lastSeen = now;
            return;
        }
    }
    f.addr = from;
    f.lastSeen = now;
    found.push_back(f);
}

void forgetSilentServers(double now) {
    found.erase(std::remove_if(found.begin(), found.end(),
                               [now](const FoundServer &f) { return now - f.lastSeen > SERVER_FORGET; }),
                found.end());
}

std::string serverLabel(const FoundServer &f) {
    return "Сервер «" + f.name + "»  —  " + net::toString(f.addr, false) + "  ·  игроков " + std::to_string(f.players) +
           "/" + std::to_string(f.capacity);
}

void discover(double now, const DatagramSend &send) {
    if (now - lastDiscover <= DISCOVER_INTERVAL) return;
    lastDiscover = now;
    const Datagram d = msgDiscover();
    ownInterfaces = net::interfaces();
    for (const net::Addr &to : net::discoveryTargets(ownInterfaces, GAME_PORT)) send(to, d);
}

static void sendOnSocket(const net::Addr &to, const Datagram &d) { sock.sendTo(to, d.data(), (int)d.size()); }

static void readAnswers(double now) {
    unsigned char buf[ANSWER_BYTES];
    net::Addr from;
    int n;
    while ((n = sock.recvFrom(from, buf, sizeof buf)) > 0) noteServerAnswer(from, buf, n, now);
}

static void connectTo(const net::Addr &addr, const std::string &lastip) {
    copyName(S.lastip, lastip, sizeof S.lastip);
    saveSettings();
    beginConnect(addr);
}

void connectToServer(const FoundServer &f) { connectTo(f.addr, net::toString(f.addr, false)); }

void connectTyped() {
    net::Addr addr;
    if (net::parseAddr(ipInput, GAME_PORT, addr)) connectTo(addr, ipInput);
    else menuError = "Неверный адрес";
}

// The listed servers; true when one was chosen.
static bool serverList(float L, float T, float pw, double now) {
    if (found.empty()) {
        textC("Поиск игр" + std::string((int)(2 * now) % 4, '.'), L + pw / 2, T + 132, 18, C_DIM);
        return false;
    }
    float y = T + 92;
    for (size_t i = 0; i < found.size() && i < LISTED_SERVERS; i++, y += 48) {
        if (button({L + 24, y, pw - 48, 40}, serverLabel(found[i]))) {
            connectToServer(found[i]);
            return true;
        }
    }
    return false;
}

static void addressEntry(float L, float R, float pw) {
    text("Или введите IP-адрес компьютера с сервером:", L + 24, R, 16, C_LABEL);
    bool confirmed = textField(2, {L + 24, R + 26, pw - 200, 40}, ipInput, LASTIP_BYTES, "например 192.168.1.5", true);
    if (button({L + pw - 164, R + 26, 140, 40}, "Подключить", true)) confirmed = true;
    if (confirmed) connectTyped();
}

static void leaveJoin() {
    sock.close();
    screen = 0;
    menuError.clear();
}

void drawJoin() {
    float W = (float)GetScreenWidth(), H = (float)GetScreenHeight();
    float pw = std::min(W - 32, 620.0f);
    float L = W / 2 - pw / 2, T = H / 2 - 250;
    double now = GetTime();
    DrawRectangle(0, 0, (int)W, (int)H, {3, 10, 22, 200});
    panel({L, T, pw, 500}, 0.92f);
    textC("Подключение к игре", W / 2, T + 16, 30, WHITE, fontBold);
    textC("Игры в вашей Wi‑Fi сети ищутся автоматически", W / 2, T + 56, 16, C_DIM);
    discover(now, sendOnSocket);
    readAnswers(now);
    forgetSilentServers(now);
    if (serverList(L, T, pw, now)) return;
    float R = T + 330;
    addressEntry(L, R, pw);
    if (screen != 1) return;
    if (!menuError.empty()) text(menuError, L + 24, R + 74, 16, ERROR_INK);
    if (button({W / 2 - 90, T + 444, 180, 40}, "Назад") || IsKeyPressed(KEY_ESCAPE) || IsKeyPressed(KEY_BACK) ||
        focusBackPressed())
        leaveJoin();
}
