// The datagrams of the local-network game: their byte layout, building and reading them, and the
// per-frame exchange of a running game. Hosting, joining and the remote slots are net/session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/net.h"
#include "raylib.h"

inline constexpr uint16_t GAME_PORT = 27015;
inline constexpr int MAX_PLAYERS = 12;  // the host (id 0) and 11 clients
inline constexpr int CAPACITY = MAX_PLAYERS;
inline constexpr int HEADER_BYTES = 5;   // "ORL1" and the type byte
inline constexpr int STATE_BYTES = 102;  // one packed NetState
inline constexpr int NAME_FIELD = 20;
inline constexpr int MODEL_FIELD = 24;
inline constexpr int FEED_FIELD = 96;
inline constexpr int RECV_BYTES = 2048;  // receive buffer of the game's loops

enum MsgType : uint8_t {
    MSG_DISCOVER = 1,
    MSG_SERVER_INFO = 2,
    MSG_JOIN = 3,
    MSG_ACCEPT = 4,
    MSG_STATE = 5,
    MSG_SNAPSHOT = 6,
    MSG_HIT = 7,
    MSG_KILL = 8,
    MSG_LEAVE = 9,
    MSG_FULL = 10,
    MSG_FEED = 11,
    MSG_TYPE_COUNT = 12,
};

// Length of each message type as sent, bytes (the snapshot's is that of zero records).
// Indexed by MsgType; 0 for no such type.
inline constexpr int MSG_BYTES[MSG_TYPE_COUNT] = {0, 8, 27, 26, 6, 107, 6, 8, 7, 6, 6, 101};
// The least a receiver reads of each type: discover and leave carry nothing the host needs.
inline constexpr int MSG_MIN_BYTES[MSG_TYPE_COUNT] = {0, 5, 27, 26, 6, 107, 6, 8, 7, 5, 5, 101};

// NetState.flags bits.
enum StateFlag : uint8_t {
    SF_GEAR_DOWN = 1,
    SF_CRASHED = 2,
    SF_AFTERBURNER = 4,
    SF_FIRING = 8,
    SF_ON_GROUND = 16,
};

// One player's state as it travels (STATE_BYTES packed, little-endian).
struct NetState {
    uint8_t id = 0;              // 0 host, 1..11 clients
    uint8_t type = 0;            // base aircraft type 0..3
    uint8_t flags = 0;           // StateFlag bits
    uint8_t health = 0;          // hit points, never negative
    char name[NAME_FIELD] = {};  // pilot name, UTF-8, zero-padded
    Vector3 pos{};               // m
    Vector4 rot{};               // orientation quaternion x, y, z, w
    Vector3 vel{};               // m/s
    float throttle = 0;          // 0..1
    int32_t score = 0;           // points
    uint16_t kills = 0;
    uint16_t deaths = 0;
    char model[MODEL_FIELD] = {};  // user model file name, all zero for built-in aircraft
    uint8_t bombs = 0;             // bombs left
    uint8_t bombsDropped = 0;      // bombs dropped since the start, modulo 256
};

using Datagram = std::vector<uint8_t>;

//
// protocol.cpp
//
void writeState(uint8_t *out, const NetState &s);  // STATE_BYTES bytes
NetState readState(const uint8_t *in);             // STATE_BYTES bytes

// Bounds a received state is held to: the world's reach around the valley.
inline constexpr float REACH_XZ = 20000;    // m, |x| and |z|
inline constexpr float REACH_LOW = -1000;   // m, lowest y (the deepest any ground test looks)
inline constexpr float REACH_HIGH = 20000;  // m, highest y
inline constexpr float REACH_SPEED = 1000;  // m/s, each velocity component
// Mends a received state in place: position clamped to the reach, orientation normalised (the
// identity when degenerate), velocity and throttle clamped, non-finite ones zeroed. False when it
// cannot be mended (a non-finite position): the record is then dropped.
bool mendState(NetState &s);

// The type of a datagram of this game, 0 when it is too short or not ours.
int datagramType(const uint8_t *d, int n);

Datagram msgDiscover();
Datagram msgServerInfo(const std::string &hostName, int players);
Datagram msgJoin(const std::string &name, int type);
Datagram msgAccept(int id);
Datagram msgState(const NetState &s);
Datagram msgSnapshot(const std::vector<NetState> &states);
Datagram msgHit(int target, int shooter, int damage);
Datagram msgKill(int victim, int killer);
Datagram msgLeave(int id);
Datagram msgFull();
Datagram msgFeed(const std::string &text);

// The text of a fixed field of n bytes: up to its first zero, without a character cut off at its end.
std::string fieldText(const uint8_t *field, int n);
// A server-info answer: false when d is not one.
bool readServerInfo(const uint8_t *d, int n, std::string &name, int &players, int &capacity);

NetState makeState();               // the own record, from P and the settings
int remoteType(const NetState &s);  // DEFS index to draw and simulate a remote player with
int baseType(int type);             // the built-in row a DEFS index flies on (0..3)

// One received datagram on the host or a client (netUpdate's receive loop hands them here).
void hostReceive(const net::Addr &from, const uint8_t *d, int n, double now);
void clientReceive(const net::Addr &from, const uint8_t *d, int n, double now);

// The own bullet hit remote player `target`; the victim's machine applies the damage.
void sendHit(int target, int damage);
// The own aircraft was shot down by `killer`.
void sendKill(int killer);

void netUpdate(double now);  // drains every waiting datagram; time-outs and periodic sends
