// The life of a game on this machine: solo and network flights starting and ending, hosting,
// joining and the remote players with their smoothing and effects. The datagrams are net/protocol.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/net.h"
#include "net/protocol.h"
#include "raylib.h"

// One other player of a network game, in the slot of its id.
struct RemotePlayer {
    bool active = false;           // the slot holds a player
    net::Addr addr{};              // the player's address (host only)
    NetState st{};                 // the last state received
    double lastRecv = 0;           // GetTime of st's arrival, s
    Vector3 dispPos{};             // smoothed position for drawing, hits and effects, m
    Vector4 dispRot{0, 0, 0, 1};   // smoothed orientation
    bool wasCrashed = false;       // crashed bit of the previous state
    bool snap = true;              // the next state is taken as it is
    float fireTimer = 0;           // gun cadence accumulator, s
    float propAngle = 0;           // propeller / rotor angle, rad
    uint8_t lastBombsDropped = 0;  // bombsDropped already turned into bombs
    uint8_t lastBombs = 0;         // bombs left in the state lastBombsDropped came with
};

inline constexpr int CONNECTING_ID = 255;
inline constexpr int MAX_REMOTE_BOMBS = 6;  // bombs re-created from one state at most

//
// session.cpp
//
extern int netMode;                                    // 0 no network game, 1 host, 2 client
extern int myId;                                       // own player id: 0 as host or solo, 255 while connecting
extern net::Addr hostAddr;                             // the server, on a client
extern net::Udp sock;                                  // the one socket
extern std::array<RemotePlayer, MAX_PLAYERS> remotes;  // indexed by player id
extern std::vector<std::string> localIps;              // own addresses while hosting
extern double lastSend;                                // last periodic send, s
extern double lastHostRecv;                            // last datagram from the host, s
extern double lastJoinSend;                            // last join request, s
extern double connectStart;                            // start of the connection attempt, s

void startGame();                          // solo flights, after hosting, and when a client is admitted
bool startHost();                          // false when the server socket cannot be opened
void beginConnect(const net::Addr &addr);  // the connecting screen towards addr
void netClose();                           // leaves any network game; safe at any time
void connectingStep(double now);           // the join handshake, each frame on the connecting screen
std::string connectingAddress();           // the server being connected to, without port
void resetSlot(RemotePlayer &r);
void updateRemoteFromState(const NetState &s, double now);
void updateRemotes(float dt);
void updateRemotesAt(float dt, double now);  // updateRemotes at a given clock time
// Bombs to re-create from two states' dropped counters (they wrap at 256) and bombs left, at most 6.
// Every release takes one bomb from those left, so a counter that falls (a restart) or bombs left
// that rise (a restart or rearming) drop nothing.
int newRemoteBombs(uint8_t droppedBefore, uint8_t droppedNow, uint8_t leftBefore, uint8_t leftNow);
int countedOthers();  // other players whose first state has arrived
// The slot's first state has arrived: only then is it a target, drawn, counted and relayed.
inline bool heardFrom(const RemotePlayer &r) { return r.active && !r.snap; }
std::string nameOf(int id);

// The test mode's "host" and "join" set-ups (join: "host[:port]", empty for 127.0.0.1); "host"
// is false when the server socket cannot be opened.
bool testHost();
void testJoin(const std::string &arg);
