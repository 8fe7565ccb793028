// Starting and leaving games, hosting, joining and remote players.
#include "net/session.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/main.h"
#include "audio/sound.h"
#include "combat/bombs.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/controls.h"
#include "flight/dynamics.h"
#include "raymath.h"
#include "render/models.h"
#include "ui/toolkit.h"

// Opens and closes the single socket, takes a client through the join handshake and turns received
// states into moving, shooting aircraft. startHost and beginConnect first end whatever ran before
// through netClose, then set netMode and myId, on which much of the rest branches.
// updateRemoteFromState stores a state in the slot of its id; updateRemotes later works from that
// stored state, easing the drawn pose towards it and spawning explosions, bombs and shots. A slot
// takes no part in this until its first state has cleared snap.
int netMode = 0;
int myId = 0;
net::Addr hostAddr;
net::Udp sock;
std::array<RemotePlayer, MAX_PLAYERS> remotes;
std::vector<std::string> localIps;
double lastSend = 0;
double lastHostRecv = 0;
double lastJoinSend = 0;
double connectStart = 0;

static constexpr double JOIN_INTERVAL = 0.4;       // s between join requests
static constexpr double CONNECT_TIMEOUT = 6;       // s before connecting gives up
static constexpr float MAX_EXTRAPOLATION = 0.25f;  // s a silent player keeps flying on
static constexpr float SMOOTHING_RATE = 12;        // 1/s
static constexpr float JUMP_DIST2 = 200 * 200;     // beyond this the drawn aircraft jumps, m²
static constexpr float EXPLOSION_HEARD = 3000;     // m

//------------------------------------------------------------------------------------------
// Starting and leaving
//------------------------------------------------------------------------------------------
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
    // The feed is emptied before the greeting below is added, or the greeting would be lost.
    feed.clear();
    takeOffHint();
    if (netMode == 1) addFeed("Сервер создан. Друзья могут подключаться!");
    else if (netMode == 2) addFeed("Вы подключились к игре");
}

// Assigning a fresh RemotePlayer also puts snap back to true, so the slot's next player starts at
// its own position instead of gliding over from the old one's.
void resetSlot(RemotePlayer &r) { r = RemotePlayer{}; }

static void resetSlots() {
    for (RemotePlayer &r : remotes) resetSlot(r);
}

// An earlier hosted game holds GAME_PORT, so netClose has to run before the open. On failure
// netMode stays 0, as netClose left it.
bool startHost() {
    netClose();
    if (!sock.open(GAME_PORT, true)) return false;
    netMode = 1;
    myId = 0;
    lastSend = 0;
    localIps = net::localIPv4();
    return true;
}

void beginConnect(const net::Addr &addr) {
    netClose();
    if (!sock.open(0, true)) {
        menuError = "Не удалось открыть сетевой порт";
        return;
    }
    netMode = 2;
    // 255 lies outside the slots 0..11, so it matches no player until the accept message brings
    // the real id.
    myId = CONNECTING_ID;
    hostAddr = addr;
    connectStart = GetTime();
    // The test in connectingStep is a strict "greater than". Two intervals back gives at least 0.8
    // s against 0.4, so it passes even when no time has gone by.
    lastJoinSend = connectStart - 2 * JOIN_INTERVAL;  // the first request goes out at once
    lastSend = 0;
    screen = 2;
}

static void send(const net::Addr &to, const Datagram &d) { sock.sendTo(to, d.data(), (int)d.size()); }

// The farewells need the open socket, netMode, myId and the slots' addresses, so they go out
// before any of these is reset. With netMode 0 nothing is sent.
void netClose() {
    if (netMode == 2) {
        send(hostAddr, msgLeave(myId));
    } else if (netMode == 1) {
        for (int i = 1; i < MAX_PLAYERS; i++)
            if (remotes[i].active) send(remotes[i].addr, msgLeave(0));
    }
    sock.close();
    netMode = 0;
    myId = 0;
    resetSlots();
}

static void giveUpConnecting(const char *error) {
    netClose();
    menuError = error;
    screen = 0;
}

// Datagrams can get lost, so the request is repeated until an accept, a refusal or the time-out
// ends the attempt.
void connectingStep(double now) {
    if (netMode != 2) return;
    if (now - lastJoinSend > JOIN_INTERVAL) {
        send(hostAddr, msgJoin(S.name, baseType(selectedType())));
        lastJoinSend = now;
    }
    uint8_t buf[RECV_BYTES];
    net::Addr from;
    int n;
    while ((n = sock.recvFrom(from, buf, sizeof buf)) > 0) {
        if (!(from == hostAddr)) continue;
        int type = datagramType(buf, n);
        // The id is the byte after the 5-byte header; the length test comes first so that it is
        // really there. Only 1..11 are taken: 0 is the host, and 12 would index past remotes.
        if (type == MSG_ACCEPT && n >= MSG_BYTES[MSG_ACCEPT] && buf[5] >= 1 && buf[5] < MAX_PLAYERS) {
            myId = buf[5];
            lastHostRecv = now;
            startGame();
            // Datagrams still waiting stay in the socket for netUpdate.
            return;
        }
        if (type == MSG_FULL) {
            giveUpConnecting("Сервер заполнен");
            return;
        }
    }
    // Tested after the queue is drained, so an accept that is already waiting beats an expired
    // time-out.
    if (now - connectStart > CONNECT_TIMEOUT)
        giveUpConnecting("Сервер не отвечает. Проверьте IP и брандмауэр Windows.");
}

std::string connectingAddress() { return net::toString(hostAddr, false); }

//------------------------------------------------------------------------------------------
// Remote players
//------------------------------------------------------------------------------------------
// A received text field ends with a zero byte and holds no half character.
static void terminateField(char *field, int n) { copyName(field, fieldText((const uint8_t *)field, n), n); }

// The id is checked before it indexes remotes, and mending works on a copy. For a player already
// known only st changes here; the drawn pose is left for glide to move.
void updateRemoteFromState(const NetState &received, double now) {
    NetState s = received;
    if (s.id >= MAX_PLAYERS || s.id == myId || !mendState(s)) return;
    RemotePlayer &r = remotes[s.id];
    bool wasActive = r.active;
    r.active = true;
    if (s.name[0] == '\0') std::memcpy(s.name, r.st.name, NAME_FIELD);  // a nameless record keeps the name
    r.st = s;
    terminateField(r.st.name, NAME_FIELD);
    terminateField(r.st.model, MODEL_FIELD);
    r.lastRecv = now;
    // The first state also seeds the crash bit and bomb counters. Someone met with 40 bombs
    // dropped, or already wrecked, thus sets off no bombs or explosion on arrival.
    if (!wasActive || r.snap) {
        r.dispPos = s.pos;
        r.dispRot = s.rot;
        r.snap = false;
        r.wasCrashed = (s.flags & SF_CRASHED) != 0;
        r.lastBombsDropped = s.bombsDropped;
        r.lastBombs = s.bombs;
    }
}

// The signed 8-bit difference handles the wrap: 254 to 1 gives 3, and with 5 to 2 bombs left the
// result is 3. A restart from 4 to 0 gives -4, clamped to 0.
int newRemoteBombs(uint8_t droppedBefore, uint8_t droppedNow, uint8_t leftBefore, uint8_t leftNow) {
    const int counted = (int8_t)(uint8_t)(droppedNow - droppedBefore);
    const int released = leftBefore - leftNow;
    return std::clamp(std::min(counted, released), 0, MAX_REMOTE_BOMBS);
}

static void glide(RemotePlayer &r, float dt, double now) {
    float a = std::min((float)(now - r.lastRecv), MAX_EXTRAPOLATION);
    Vector3 target = r.st.pos + r.st.vel * a;
    // The exponential makes the easing independent of frame rate: at dt 1/60 s, k is about 0.18,
    // and two half steps cover as much as one whole step.
    float k = 1 - std::exp(-SMOOTHING_RATE * dt);
    if (Vector3DistanceSqr(r.dispPos, target) > JUMP_DIST2) r.dispPos = target;
    else r.dispPos = r.dispPos + (target - r.dispPos) * k;
    r.dispRot = QuaternionSlerp(r.dispRot, r.st.rot, k);  // st.rot is mended to unit length
}

static void explodeOnCrash(RemotePlayer &r) {
    bool crashed = (r.st.flags & SF_CRASHED) != 0;
    // Only the change from flying to crashed explodes, since the same state is seen again on later
    // updates.
    if (crashed && !r.wasCrashed) {
        spawnParticles(r.dispPos, 300, {255, 160, 51, 255}, 4.5f, true, 35, 10, 6, 2.2f);
        spawnParticles(r.dispPos, 150, {51, 51, 51, 255}, 12, false, 8, 18, -3, 8);
        float d = Vector3Distance(P.pos, r.dispPos);
        // Loudness falls linearly, 0.5 at 1500 m, and holds at 0.1 from 2700 m until it cuts off
        // at 3000 m.
        if (d < EXPLOSION_HEARD) playSfx(sndExplosion, Clamp(1 - d / EXPLOSION_HEARD, 0.1f, 1));
    }
    r.wasCrashed = crashed;
}

// Bombs the player released since its last state fall here too, from its hardpoints.
static void dropRemoteBombs(RemotePlayer &r) {
    int n = newRemoteBombs(r.lastBombsDropped, r.st.bombsDropped, r.lastBombs, r.st.bombs);
    int type = remoteType(r.st);
    for (int j = 0; j < n; j++) {
        Bomb b;
        // Counts up from the bombs still hanging: going from 6 to 4 left, the two bombs use
        // indices 4 and 5.
        b.pos = bombDropPoint(type, r.st.bombs + j, r.dispPos, r.dispRot);
        b.vel = {r.st.vel.x, r.st.vel.y - 2, r.st.vel.z};
        b.life = BOMB_LIFE;
        b.own = false;
        b.scale = type < 4 ? models[type].bombScale : 1.0f;
        bombsAir.push_back(b);
    }
    // Both counters move on together, so a repeated update from the same state drops nothing more.
    r.lastBombsDropped = r.st.bombsDropped;
    r.lastBombs = r.st.bombs;
}

static void fireGuns(RemotePlayer &r, float dt) {
    const AircraftDef &def = DEFS[std::clamp(remoteType(r.st), 0, (int)DEFS.size() - 1)];
    bool firing = (r.st.flags & SF_FIRING) && !(r.st.flags & SF_CRASHED) && def.guns > 0;
    if (!firing) {
        // At zero, the first shot leaves on the very update firing begins.
        r.fireTimer = 0;
        return;
    }
    r.fireTimer -= dt;
    // A long frame catches up: at 10 shots/s and dt 0.25 s the timer goes from -0.25 through -0.15
    // and -0.05 to 0.05, three shots.
    while (r.fireTimer <= 0) {
        r.fireTimer += 1 / def.fireRate;
        spawnShot(r.dispPos, r.dispRot, r.st.vel, def, false);
    }
}

void updateRemotesAt(float dt, double now) {
    for (int i = 0; i < MAX_PLAYERS; i++) {
        RemotePlayer &r = remotes[i];
        if (!r.active || i == myId || r.snap) continue;
        // Runs first because the effects below start from the drawn pose it sets.
        glide(r, dt, now);
        explodeOnCrash(r);
        r.propAngle += (55 * r.st.throttle + 3) * dt;
        dropRemoteBombs(r);
        fireGuns(r, dt);
    }
}

void updateRemotes(float dt) { updateRemotesAt(dt, GetTime()); }

int countedOthers() {
    int n = 0;
    for (int i = 0; i < MAX_PLAYERS; i++) n += remotes[i].active && !remotes[i].snap && i != myId;
    return n;
}

std::string nameOf(int id) {
    if (id == myId) return S.name;
    if (id >= 0 && id < MAX_PLAYERS && remotes[id].active) {
        const char *name = remotes[id].st.name;
        // strnlen keeps the read inside the field even if no zero byte ends it.
        return std::string(name, strnlen(name, NAME_FIELD));
    }
    return "Игрок " + std::to_string(id);
}

//------------------------------------------------------------------------------------------
// Test mode set-ups
//------------------------------------------------------------------------------------------
bool testHost() {
    if (!startHost()) return false;
    startGame();
    return true;
}

void testJoin(const std::string &arg) {
    net::Addr addr;
    if (net::parseAddr(arg.empty() ? "127.0.0.1" : arg, GAME_PORT, addr)) beginConnect(addr);
    else menuError = "Неверный адрес";
}
