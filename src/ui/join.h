// The join screen: servers found on the local network by the discovery broadcast and a typed
// address. The socket, the datagrams and the connection itself are the network's (net/*).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/net.h"
#include "net/protocol.h"

// A server that answered the discovery request.
struct FoundServer {
    net::Addr addr{};  // the sender of the answer
    std::string name;  // the host's pilot name, at most 20 bytes
    int players = 0;
    int capacity = 0;
    double lastSeen = 0;  // GetTime of the last answer, s
};

inline constexpr double DISCOVER_INTERVAL = 1;  // s between discovery requests
inline constexpr double SERVER_FORGET = 4;      // s of silence before a server leaves the list
inline constexpr int LISTED_SERVERS = 5;

//
// join.cpp
//
extern std::vector<FoundServer> found;  // servers heard recently, in order of first answer
extern double lastDiscover;             // last discovery request, s
extern std::string ipInput;             // the address field

// Where a datagram goes out: the game's socket on the screen, a recorder in tests.
using DatagramSend = std::function<void(const net::Addr &to, const Datagram &d)>;

// The discovery request, once more than DISCOVER_INTERVAL has passed since lastDiscover: to
// every broadcast address of the local networks and to this machine, on the game port.
void discover(double now, const DatagramSend &send);

// This machine's interfaces, as of the last discovery request.
extern std::vector<net::Interface> ownInterfaces;

// One received datagram: a server-info answer updates or extends `found`; others are ignored.
// A host on this machine answers from loopback and from its interfaces' addresses: one entry.
void noteServerAnswer(const net::Addr &from, const unsigned char *d, int n, double now);
// Drops the servers silent for more than SERVER_FORGET seconds, keeping the order of the rest.
void forgetSilentServers(double now);
// The label of a listed server's button.
std::string serverLabel(const FoundServer &f);
// A listed server chosen: its dotted address becomes S.lastip and the connection begins.
void connectToServer(const FoundServer &f);
// The address field confirmed: parsed with the game port as default and connected to, the text
// kept in S.lastip; "Неверный адрес" when it does not parse.
void connectTyped();
void drawJoin();
