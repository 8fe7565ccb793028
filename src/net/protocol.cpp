// The datagrams of the local-network game.
#include "net/protocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "combat/guns.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "ui/toolkit.h"

// Opens each datagram built here; datagramType rejects anything that does not start with it.
static constexpr char MAGIC[4] = {'O', 'R', 'L', '1'};
static constexpr double SEND_INTERVAL = 0.05;     // 20 states or snapshots a second
static constexpr double HOST_SLOT_TIMEOUT = 6;    // s without a state before a client is dropped
static constexpr double CLIENT_SLOT_TIMEOUT = 3;  // s a client keeps a player unseen in snapshots
static constexpr double HOST_TIMEOUT = 6;         // s without the host before the game ends

//------------------------------------------------------------------------------------------
// Little-endian packing
//------------------------------------------------------------------------------------------
static void put16(uint8_t *p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

// The float's bit pattern travels as a 32-bit integer. memcpy is the defined way to reinterpret
// it, where a pointer cast would break aliasing rules.
static void putF(uint8_t *p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(p, v);
}

static uint16_t get16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

static uint32_t get32(const uint8_t *p) {
    // Each byte is widened to unsigned before the shift, since a high byte shifted by 24 as a
    // signed int could reach the sign bit.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static float getF(const uint8_t *p) {
    uint32_t v = get32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Fixed layout shared with readState: four single bytes, the name at 4, eleven floats from 24 to
// 67, the score at 68, two 16-bit counts at 72 and 74, the model name at 76 and the bomb bytes at
// 100 and 101. A change to one function needs the same change in the other.
void writeState(uint8_t *out, const NetState &s) {
    // Clears the record first, so bytes that no field covers go out as 0.
    std::memset(out, 0, STATE_BYTES);
    out[0] = s.id;
    out[1] = s.type;
    out[2] = s.flags;
    out[3] = s.health;
    std::memcpy(out + 4, s.name, NAME_FIELD);
    const float f[11] = {s.pos.x, s.pos.y, s.pos.z, s.rot.x, s.rot.y,   s.rot.z,
                         s.rot.w, s.vel.x, s.vel.y, s.vel.z, s.throttle};
    for (int i = 0; i < 11; i++) putF(out + 24 + 4 * i, f[i]);
    put32(out + 68, (uint32_t)s.score);
    put16(out + 72, s.kills);
    put16(out + 74, s.deaths);
    std::memcpy(out + 76, s.model, MODEL_FIELD);
    out[100] = s.bombs;
    out[101] = s.bombsDropped;
}

// Copies values without judging them, and the caller must have checked that STATE_BYTES are
// present. Floats may arrive as NaN or infinity; mendState deals with those.
NetState readState(const uint8_t *in) {
    NetState s;
    s.id = in[0];
    s.type = in[1];
    s.flags = in[2];
    s.health = in[3];
    std::memcpy(s.name, in + 4, NAME_FIELD);
    float f[11];
    for (int i = 0; i < 11; i++) f[i] = getF(in + 24 + 4 * i);
    s.pos = {f[0], f[1], f[2]};
    s.rot = {f[3], f[4], f[5], f[6]};
    s.vel = {f[7], f[8], f[9]};
    s.throttle = f[10];
    s.score = (int32_t)get32(in + 68);
    s.kills = get16(in + 72);
    s.deaths = get16(in + 74);
    std::memcpy(s.model, in + 76, MODEL_FIELD);
    s.bombs = in[100];
    s.bombsDropped = in[101];
    return s;
}

static float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

bool mendState(NetState &s) {
    // A position that is not finite has no sensible substitute, so the whole state is refused. The
    // fields after it are repaired instead.
    if (!std::isfinite(s.pos.x) || !std::isfinite(s.pos.y) || !std::isfinite(s.pos.z)) return false;
    s.pos = {std::clamp(s.pos.x, -REACH_XZ, REACH_XZ), std::clamp(s.pos.y, REACH_LOW, REACH_HIGH),
             std::clamp(s.pos.z, -REACH_XZ, REACH_XZ)};
    const float q[4] = {s.rot.x, s.rot.y, s.rot.z, s.rot.w};
    double len2 = 0;
    // A component that is not finite makes the sum infinite, which the test below catches. Doubles
    // keep the square of a large but finite float from overflowing.
    for (float c : q) len2 += std::isfinite(c) ? (double)c * c : INFINITY;
    // A near-zero or infinite length cannot be normalised and becomes the identity rotation.
    // Otherwise (0, 0, 0, 2) has a squared length of 4, is scaled by 0.5 and becomes (0, 0, 0, 1).
    if (!(len2 > 1e-12 && len2 < INFINITY)) s.rot = {0, 0, 0, 1};
    else {
        const double inv = 1 / std::sqrt(len2);
        s.rot = {(float)(q[0] * inv), (float)(q[1] * inv), (float)(q[2] * inv), (float)(q[3] * inv)};
    }
    float *v[3] = {&s.vel.x, &s.vel.y, &s.vel.z};
    // NaN has to be replaced before the clamp, because comparisons with it are false and
    // std::clamp would let it through.
    for (float *c : v) *c = std::clamp(finiteOr(*c, 0), -REACH_SPEED, REACH_SPEED);
    s.throttle = std::clamp(finiteOr(s.throttle, 0), 0.0f, 1.0f);
    return true;
}

//------------------------------------------------------------------------------------------
// Messages
//------------------------------------------------------------------------------------------
int datagramType(const uint8_t *d, int n) {
    // 0 stands for too short or foreign. The type byte itself is returned unchecked, so callers
    // must test it against MSG_TYPE_COUNT before indexing a table with it.
    if (n < HEADER_BYTES || std::memcmp(d, MAGIC, 4) != 0) return 0;
    return d[4];
}

// Starts each message at its full size filled with zeros, then the header; builders write their
// payload from byte 5 on.
static Datagram message(MsgType type) {
    Datagram d(MSG_BYTES[type], 0);
    std::memcpy(d.data(), MAGIC, 4);
    d[4] = type;
    return d;
}

static Datagram withByte(MsgType type, int value) {
    Datagram d = message(type);
    d[5] = (uint8_t)value;
    return d;
}

Datagram msgDiscover() { return message(MSG_DISCOVER); }

Datagram msgServerInfo(const std::string &hostName, int players) {
    Datagram d = message(MSG_SERVER_INFO);
    copyName((char *)d.data() + 5, hostName, NAME_FIELD);
    d[25] = (uint8_t)players;
    d[26] = CAPACITY;
    return d;
}

Datagram msgJoin(const std::string &name, int type) {
    Datagram d = message(MSG_JOIN);
    copyName((char *)d.data() + 5, name, NAME_FIELD);
    d[25] = (uint8_t)type;
    return d;
}

Datagram msgAccept(int id) { return withByte(MSG_ACCEPT, id); }

Datagram msgState(const NetState &s) {
    Datagram d = message(MSG_STATE);
    writeState(d.data() + 5, s);
    return d;
}

Datagram msgSnapshot(const std::vector<NetState> &states) {
    Datagram d = message(MSG_SNAPSHOT);
    // The count takes one byte, followed by that many records. clientReceive checks the length
    // with the same 6 + STATE_BYTES * count.
    d[5] = (uint8_t)states.size();
    d.resize(6 + STATE_BYTES * states.size());
    for (size_t i = 0; i < states.size(); i++) writeState(d.data() + 6 + STATE_BYTES * i, states[i]);
    return d;
}

Datagram msgHit(int target, int shooter, int damage) {
    Datagram d = message(MSG_HIT);
    d[5] = (uint8_t)target;
    d[6] = (uint8_t)shooter;
    // Clamped because a plain cast would wrap: 300 is sent as 255 rather than 44, and a negative
    // value as 0.
    d[7] = (uint8_t)std::clamp(damage, 0, 255);
    return d;
}

Datagram msgKill(int victim, int killer) {
    Datagram d = message(MSG_KILL);
    d[5] = (uint8_t)victim;
    d[6] = (uint8_t)killer;
    return d;
}

Datagram msgLeave(int id) { return withByte(MSG_LEAVE, id); }

Datagram msgFull() { return message(MSG_FULL); }

Datagram msgFeed(const std::string &text) {
    Datagram d = message(MSG_FEED);
    copyName((char *)d.data() + 5, text, FEED_FIELD);
    return d;
}

// Bytes a UTF-8 sequence with this lead byte takes.
static size_t sequenceBytes(uint8_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Reads up to the first zero or n bytes, then drops a character that the field's end cut in half,
// so the result does not end in broken UTF-8.
std::string fieldText(const uint8_t *field, int n) {
    size_t end = std::find(field, field + n, 0) - field;
    size_t lead = end;
    while (lead > 0 && end - lead < 3 && (field[lead - 1] & 0xC0) == 0x80) lead--;
    // `lead` now stands just after the last byte that is not a continuation byte. If the field
    // ends in a lone 0xD0, one byte is there where the lead asks for two, so it is dropped; 0xD0
    // 0x9F is complete and stays.
    if (lead > 0 && end - (lead - 1) < sequenceBytes(field[lead - 1])) end = lead - 1;
    return std::string((const char *)field, end);
}

// Longer datagrams are accepted and their extra bytes ignored. The outputs are untouched when it
// returns false.
bool readServerInfo(const uint8_t *d, int n, std::string &name, int &players, int &capacity) {
    if (datagramType(d, n) != MSG_SERVER_INFO || n < MSG_BYTES[MSG_SERVER_INFO]) return false;
    name = fieldText(d + 5, NAME_FIELD);
    players = d[25];
    capacity = d[26];
    return true;
}

//------------------------------------------------------------------------------------------
// The own record and the remote aircraft type
//------------------------------------------------------------------------------------------
int baseType(int type) {
    if (type >= 0 && type < 4) return type;
    // Numbers outside the table are pulled to its nearest row, so the lookup stays in range.
    const AircraftDef &d = DEFS[std::clamp(type, 0, (int)DEFS.size() - 1)];
    // A user row keeps its base row's engine, rotor and gun count.
    if (d.drone) return 3;
    if (d.jet) return 2;
    return d.guns > 0 ? 1 : 0;
}

NetState makeState() {
    NetState s;
    s.id = (uint8_t)myId;
    // The type sent is one of the four built-in rows, which a receiver can show even without the
    // sender's own model. The model name below carries the finer choice.
    s.type = (uint8_t)baseType(P.type);
    s.flags =
        (uint8_t)((P.gearDown ? SF_GEAR_DOWN : 0) | (P.crashed ? SF_CRASHED : 0) |
                  (P.afterburner ? SF_AFTERBURNER : 0) | (P.firing ? SF_FIRING : 0) | (P.onGround ? SF_ON_GROUND : 0));
    s.health = (uint8_t)std::clamp(P.health, 0, 255);
    copyName(s.name, S.name, NAME_FIELD);
    s.pos = P.pos;
    s.rot = P.rot;
    s.vel = P.vel;
    s.throttle = P.throttle;
    s.score = P.score;
    s.kills = (uint16_t)P.kills;
    s.deaths = (uint16_t)P.deaths;
    if (P.type >= 4) copyName(s.model, userPlaneFile(P.type - 4), MODEL_FIELD);
    // The bomb stock stops at 255, while the dropped counter below keeps its low eight bits, so
    // 257 is sent as 1.
    s.bombs = (uint8_t)std::clamp(P.bombs, 0, 255);
    s.bombsDropped = (uint8_t)P.bombsDropped;
    return s;
}

// Finds this machine's row for the sender's user model by file name, since row numbers may differ
// between machines. Without a match the built-in type is used, with anything above 3 taken as 3.
int remoteType(const NetState &s) {
    if (s.model[0]) {
        for (int i = 0; i + 4 < (int)DEFS.size(); i++) {
            char local[MODEL_FIELD];
            // The local name goes through the same copyName and field size as the sent one, so a
            // name too long for the field still compares equal.
            copyName(local, userPlaneFile(i), MODEL_FIELD);
            if (std::memcmp(local, s.model, MODEL_FIELD) == 0) return 4 + i;
        }
    }
    return std::min<int>(s.type, 3);
}

//------------------------------------------------------------------------------------------
// Sending
//------------------------------------------------------------------------------------------
static void sendTo(const net::Addr &to, const Datagram &d) { sock.sendTo(to, d.data(), (int)d.size()); }

// Starts at 1 because slot 0 is the host itself. `except` leaves out the client a message came
// from.
static void sendToClients(const Datagram &d, int except = -1) {
    for (int i = 1; i < MAX_PLAYERS; i++)
        if (remotes[i].active && i != except) sendTo(remotes[i].addr, d);
}

// A client sends its hit to the host, which passes it on; the host reaches the target directly.
void sendHit(int target, int damage) {
    if (netMode == 2) sendTo(hostAddr, msgHit(target, myId, damage));
    else if (netMode == 1 && target > 0 && target < MAX_PLAYERS && remotes[target].active)
        sendTo(remotes[target].addr, msgHit(target, myId, damage));
}

void sendKill(int killer) {
    if (netMode == 2) sendTo(hostAddr, msgKill(myId, killer));
    else if (netMode == 1) sendToClients(msgKill(myId, killer));
}

static void sendPeriodic(double now) {
    if (now - lastSend < SEND_INTERVAL) return;
    // Keeping the phase holds 20 a second whatever the frame times; more than an interval behind
    // (slow frames, a stall) the cadence starts afresh rather than sending a burst.
    lastSend += SEND_INTERVAL;
    // If lastSend was 10.00 and now is 10.07, it becomes 10.05 and the next send is due at 10.10.
    // At 10.20 the step would leave it 0.15 behind, so it is set to 10.20.
    if (now - lastSend >= SEND_INTERVAL) lastSend = now;
    if (netMode == 2) {
        sendTo(hostAddr, msgState(makeState()));
        return;
    }
    // The host has no slot of its own to relay, so its record is made fresh and put first.
    std::vector<NetState> states = {makeState()};
    for (int i = 1; i < MAX_PLAYERS; i++)
        if (heardFrom(remotes[i])) states.push_back(remotes[i].st);
    sendToClients(msgSnapshot(states));
}

//------------------------------------------------------------------------------------------
// Receiving on the host
//------------------------------------------------------------------------------------------
static int slotOf(const net::Addr &from) {
    for (int i = 1; i < MAX_PLAYERS; i++)
        if (remotes[i].active && remotes[i].addr == from) return i;
    return -1;
}

static int occupiedClients() {
    int n = 0;
    for (int i = 1; i < MAX_PLAYERS; i++) n += remotes[i].active;
    return n;
}

static void admit(const net::Addr &from, const uint8_t *d, double now) {
    // A join repeated from an admitted address finds its slot and just gets the accept again, so a
    // lost reply costs neither a second slot nor a second announcement.
    int id = slotOf(from);
    if (id < 0) {
        for (int i = 1; i < MAX_PLAYERS && id < 0; i++)
            if (!remotes[i].active) id = i;
        if (id < 0) {
            sendTo(from, msgFull());
            return;
        }
        RemotePlayer &r = remotes[id];
        // Clears what an earlier player left in the slot before it is marked active.
        resetSlot(r);
        r.active = true;
        r.addr = from;
        // Counts the join as the first sign of life; dropSilentSlots measures silence from here.
        r.lastRecv = now;
        r.st.id = (uint8_t)id;
        r.st.type = d[25];
        // Stand in until the first state arrives: parked with the gear down and a valid identity
        // rotation.
        r.st.flags = SF_GEAR_DOWN | SF_ON_GROUND;
        r.st.rot = {0, 0, 0, 1};
        std::string name = fieldText(d + 5, NAME_FIELD - 1);
        copyName(r.st.name, name.empty() ? "Пилот " + std::to_string(id) : name, NAME_FIELD);
        netFeed(nameOf(id) + " подключился");
    }
    sendTo(from, msgAccept(id));
}

void hostReceive(const net::Addr &from, const uint8_t *d, int n, double now) {
    int type = datagramType(d, n);
    // The range test has to come before the table lookup. Past this point the type is a valid
    // index and the datagram has that type's minimum length.
    if (type <= 0 || type >= MSG_TYPE_COUNT || n < MSG_MIN_BYTES[type]) return;
    // Discover and join are answered for unknown addresses, so they come before the slot check
    // that drops other messages from strangers.
    if (type == MSG_DISCOVER) {
        sendTo(from, msgServerInfo(S.name, 1 + occupiedClients()));
        return;
    }
    if (type == MSG_JOIN) {
        admit(from, d, now);
        return;
    }
    int slot = slotOf(from);
    if (slot < 0) return;
    switch (type) {
        case MSG_STATE: {
            NetState s = readState(d + 5);
            // The slot found from the address replaces the id in the record, so a client can
            // update its own aircraft only. The hit and kill cases overwrite shooter and victim
            // for the same reason.
            s.id = (uint8_t)slot;
            remotes[slot].lastRecv = now;
            updateRemoteFromState(s, now);
            break;
        }
        case MSG_HIT: {
            int target = d[5];
            Datagram fwd(d, d + MSG_BYTES[MSG_HIT]);
            fwd[6] = (uint8_t)slot;
            // Target 0 is the host's own aircraft and takes the damage here; another active slot
            // gets the message forwarded.
            if (target == 0) applyHit(d[7], slot);
            else if (target < MAX_PLAYERS && remotes[target].active) sendTo(remotes[target].addr, fwd);
            break;
        }
        case MSG_KILL: {
            Datagram fwd(d, d + MSG_BYTES[MSG_KILL]);
            fwd[5] = (uint8_t)slot;
            onKill(slot, d[6]);
            // The victim reported its own death, so the relay goes to the other clients only.
            sendToClients(fwd, slot);
            break;
        }
        case MSG_LEAVE:
            // The name must be read before the slot is reset.
            netFeed(nameOf(slot) + " вышел");
            resetSlot(remotes[slot]);
            break;
    }
}

//------------------------------------------------------------------------------------------
// Receiving on a client
//------------------------------------------------------------------------------------------
void clientReceive(const net::Addr &from, const uint8_t *d, int n, double now) {
    int type = datagramType(d, n);
    if (!(from == hostAddr) || type <= 0) return;
    // Set before the length check, so any datagram from the host with the right header proves that
    // it is alive, even one this client cannot use.
    lastHostRecv = now;
    if (type >= MSG_TYPE_COUNT || n < MSG_MIN_BYTES[type]) return;
    switch (type) {
        case MSG_SNAPSHOT: {
            int count = d[5];
            // The count comes from the datagram, so the length is checked against it before any
            // record is read. A snapshot cut short is dropped whole.
            if (n < 6 + STATE_BYTES * count) return;
            for (int i = 0; i < count; i++) updateRemoteFromState(readState(d + 6 + STATE_BYTES * i), now);
            break;
        }
        case MSG_HIT:
            if (d[5] == myId) applyHit(d[7], d[6]);
            break;
        case MSG_KILL:
            // A kill naming this player as the victim is skipped, because sendKill is where a
            // client reports its own death.
            if (d[5] != myId) onKill(d[5], d[6]);
            break;
        case MSG_LEAVE:
            // Only a leave with id 0, the host's, ends the game.
            if (n < MSG_BYTES[MSG_LEAVE] || d[5] != 0) break;
            netClose();
            msgTitle = "Сервер закрыт";
            msgText = "Хост завершил игру.\nEsc — меню";
            break;
        case MSG_FEED: addFeed(fieldText(d + 5, FEED_FIELD - 1)); break;
    }
}

//------------------------------------------------------------------------------------------
// The per-frame step
//------------------------------------------------------------------------------------------
static void dropSilentSlots(double now) {
    for (int i = 0; i < MAX_PLAYERS; i++) {
        RemotePlayer &r = remotes[i];
        if (!r.active || i == myId) continue;
        double age = now - r.lastRecv;
        // The host announces a silent client to the players. A client clears a slot quietly: its
        // player has merely stopped appearing in snapshots.
        if (netMode == 1 && age > HOST_SLOT_TIMEOUT) {
            netFeed(nameOf(i) + " отключился");
            resetSlot(r);
        } else if (netMode == 2 && age > CLIENT_SLOT_TIMEOUT) {
            resetSlot(r);
        }
    }
}

void netUpdate(double now) {
    if (netMode == 0) return;
    uint8_t buf[RECV_BYTES];
    net::Addr from;
    int n;
    // netMode is tested again on each pass because a leave message handled in the loop can close
    // the game, after which the socket must not be read.
    while (netMode != 0 && (n = sock.recvFrom(from, buf, sizeof buf)) > 0) {
        if (netMode == 1) hostReceive(from, buf, n, now);
        else clientReceive(from, buf, n, now);
    }
    if (netMode == 0) return;
    // Runs after the queue is drained, so datagrams that waited through a slow frame count before
    // anyone is judged silent. The host timeout below relies on the same order.
    dropSilentSlots(now);
    if (netMode == 2 && now - lastHostRecv > HOST_TIMEOUT) {
        netClose();
        msgTitle = "Связь потеряна";
        msgText = "Сервер не отвечает.\nEsc — меню";
        return;
    }
    // Sending comes last, so a snapshot carries the states just received and omits the slots just
    // dropped.
    sendPeriodic(now);
}
