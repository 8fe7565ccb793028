// The UDP transport: socket library start-up, IPv4 addresses and their text, the machine's own
// addresses and the one socket type. The datagrams are net/protocol; the game session is net/session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace net {

// An IPv4 endpoint.
struct Addr {
    uint32_t ip = 0;    // as stored in the socket address (network byte order)
    uint16_t port = 0;  // host byte order
};

inline bool operator==(const Addr &a, const Addr &b) { return a.ip == b.ip && a.port == b.port; }

// One non-blocking datagram socket, or none.
struct Udp {
    intptr_t handle = -1;  // the OS socket, -1 when closed

    Udp() = default;
    Udp(const Udp &) = delete;
    Udp &operator=(const Udp &) = delete;
    ~Udp() { close(); }

    // Any socket held is closed first; port 0 takes any free port. False when bind fails.
    bool open(uint16_t port, bool broadcast);
    void close();
    bool isOpen() const { return handle != -1; }
    uint16_t localPort() const;  // the bound port, 0 when closed
    // True only when the whole datagram went out.
    bool sendTo(const Addr &to, const void *bytes, int length) const;
    // Bytes of the next waiting datagram (sender in `from`); ≤ 0 when none waits, −1 when closed.
    // Datagrams larger than the buffer and connection-reset echoes are skipped.
    int recvFrom(Addr &from, void *buffer, int size);
};

//
// net.cpp
//
extern bool g_ready;  // the socket library has been started

bool init();                        // starts the socket library once (only Windows needs it)
void shutdown();                    // stops it if it was started
Addr broadcastAddr(uint16_t port);  // 255.255.255.255
Addr loopbackAddr(uint16_t port);   // 127.0.0.1
std::string toString(const Addr &a, bool withPort);
// "host" or "host:port" (dotted or a name to resolve); `out` is left unchanged on failure.
bool parseAddr(const std::string &text, uint16_t defaultPort, Addr &out);

// One up IPv4 interface address of this machine.
struct Interface {
    uint32_t ip = 0;         // network byte order
    uint32_t broadcast = 0;  // its directed broadcast address, network byte order; 0 when it has none
};

// The up IPv4 interface addresses of this machine, loopback included. Linux reads them with
// getifaddrs; this is the one function a platform's own interface list goes into.
std::vector<Interface> interfaces();
// The addresses friends can reach the host at: without loopback, link-local and repeats, the
// private ranges (10/8, 172.16/12, 192.168/16) first.
std::vector<std::string> reachableAddresses(const std::vector<Interface> &list);
std::vector<std::string> localIPv4();  // reachableAddresses(interfaces())
// Where a discover request goes: the limited broadcast, every interface's directed broadcast
// once, and 127.0.0.1 for a host on this machine.
std::vector<Addr> discoveryTargets(const std::vector<Interface> &list, uint16_t port);
// The address is this machine's: loopback or one of the interface addresses.
bool isOwnAddress(uint32_t ip, const std::vector<Interface> &list);

}  // namespace net
