// The UDP transport.
#include "net/net.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, whose types these use.
#include <iphlpapi.h>
#include <mstcpip.h>
#ifndef SIO_UDP_CONNRESET
// Defined here for SDK headers that lack this control code.
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif
using SockLen = int;
using Fd = SOCKET;
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using SockLen = socklen_t;
using Fd = int;
#endif

namespace net {

bool g_ready = false;

static constexpr int RECV_BUFFER_BYTES = 1 << 20;

bool init() {
#ifdef _WIN32
    // Winsock counts its start-ups, so returning early keeps one WSAStartup for the one WSACleanup
    // in shutdown. A failed start leaves g_ready false and can be tried again.
    if (g_ready) return true;
    WSADATA data;
    g_ready = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#else
    g_ready = true;
#endif
    return g_ready;
}

void shutdown() {
#ifdef _WIN32
    if (g_ready) WSACleanup();
#endif
    g_ready = false;
}

// The address is already in network byte order and is copied as it is; the port is kept in host
// order and must be swapped.
static sockaddr_in toSockaddr(const Addr &a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr.s_addr = a.ip;
    s.sin_port = htons(a.port);
    return s;
}

static void closeHandle(intptr_t h) {
#ifdef _WIN32
    closesocket((SOCKET)h);
#else
    ::close((int)h);
#endif
}

static bool makeNonBlocking(intptr_t h) {
#ifdef _WIN32
    u_long on = 1;
    return ioctlsocket((SOCKET)h, FIONBIO, &on) == 0;
#else
    // The existing flags are read first so that setting O_NONBLOCK does not clear the others.
    int flags = fcntl((int)h, F_GETFL, 0);
    return flags >= 0 && fcntl((int)h, F_SETFL, flags | O_NONBLOCK) == 0;
#endif
}

// Builds the socket in a local handle and stores it in the member last, so a failed open leaves
// the object closed rather than holding a half-configured socket.
bool Udp::open(uint16_t port, bool broadcast) {
    close();
#ifdef _WIN32
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    intptr_t h = (intptr_t)s;
    BOOL off = FALSE;
    DWORD ret = 0;
    // Otherwise Windows reports an unreachable peer of an earlier send as a WSAECONNRESET on a
    // later receive. The result is ignored because recvFrom skips that error as well.
    WSAIoctl(s, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &ret, nullptr, nullptr);
#else
    int s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s < 0) return false;
    intptr_t h = s;
#endif
    if (broadcast) {
        // The system refuses sends to a broadcast address unless this option is set.
        int on = 1;
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, (const char *)&on, sizeof on);
    }
    sockaddr_in any = toSockaddr({htonl(INADDR_ANY), port});
    // Non-blocking mode is required, not optional: recvFrom is called until nothing waits, and a
    // blocking socket would stall the frame there.
    if (bind(s, (const sockaddr *)&any, sizeof any) != 0 || !makeNonBlocking(h)) {
        closeHandle(h);
        return false;
    }
    // A larger queue holds datagrams that arrive between two receive loops. A refusal is ignored
    // and leaves the system's own size in force.
    int size = RECV_BUFFER_BYTES;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, (const char *)&size, sizeof size);
    handle = h;
    return true;
}

// Repeated calls do nothing, which lets open and the destructor call it whatever the state.
void Udp::close() {
    if (handle == -1) return;
    closeHandle(handle);
    handle = -1;
}

// Asks the system rather than remembering the argument of open, since port 0 there means that the
// system picked one.
uint16_t Udp::localPort() const {
    if (handle == -1) return 0;
    sockaddr_in s{};
    SockLen n = sizeof s;
    if (getsockname((Fd)handle, (sockaddr *)&s, &n) != 0) return 0;
    return ntohs(s.sin_port);
}

bool Udp::sendTo(const Addr &to, const void *bytes, int length) const {
    if (handle == -1) return false;
    sockaddr_in s = toSockaddr(to);
    long sent = sendto((Fd)handle, (const char *)bytes, length, 0, (const sockaddr *)&s, sizeof s);
    return sent == length;
}

int Udp::recvFrom(Addr &from, void *buffer, int size) {
    if (handle == -1) return -1;
    // Skipped datagrams must not end the call: a result of 0 or less tells the caller that the
    // queue is empty, and good datagrams may be waiting behind a bad one.
    for (;;) {
        sockaddr_in s{};
        SockLen n = sizeof s;
#ifdef _WIN32
        int got = recvfrom((SOCKET)handle, (char *)buffer, size, 0, (sockaddr *)&s, &n);
        if (got == SOCKET_ERROR) {
            int e = WSAGetLastError();
            // WSAEMSGSIZE is how Windows reports a datagram larger than the buffer. An empty queue
            // gives another error and leaves through the return.
            if (e == WSAECONNRESET || e == WSAEMSGSIZE) continue;
            return got;
        }
#else
        // MSG_TRUNC reports the datagram's real length, so an oversized one is recognised.
        long got = recvfrom((int)handle, buffer, size, MSG_TRUNC, (sockaddr *)&s, &n);
        if (got < 0) {
            // An interrupted call is simply repeated. An empty queue sets a different errno and
            // returns -1.
            if (errno == ECONNREFUSED || errno == EINTR) continue;
            return -1;
        }
        if (got > size) continue;
#endif
        from.ip = s.sin_addr.s_addr;
        from.port = ntohs(s.sin_port);
        return (int)got;
    }
}

Addr broadcastAddr(uint16_t port) { return {htonl(INADDR_BROADCAST), port}; }

Addr loopbackAddr(uint16_t port) { return {htonl(INADDR_LOOPBACK), port}; }

std::string toString(const Addr &a, bool withPort) {
    in_addr in{};
    in.s_addr = a.ip;
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in, buf, sizeof buf);
    std::string s = buf;
    if (withPort) s += ":" + std::to_string(a.port);
    return s;
}

// The first IPv4 address of a name, false when it does not resolve.
static bool resolve(const std::string &host, uint32_t &ip) {
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the sockaddr_in cast below valid. The call
    // blocks until the resolver answers.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    ip = ((const sockaddr_in *)res->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return true;
}

bool parseAddr(const std::string &text, uint16_t defaultPort, Addr &out) {
    size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? text : text.substr(0, colon);
    // Taken modulo 65536 like the 16-bit field it fills; strtoull stays defined for any digit string.
    uint16_t port =
        colon == std::string::npos ? defaultPort : (uint16_t)std::strtoull(text.c_str() + colon + 1, nullptr, 10);
    // Text after the colon that has no leading digits converts to 0, so "host:" and "host:abc" are
    // refused here.
    if (port == 0 || host.empty()) return false;
    in_addr in{};
    uint32_t ip = 0;
    // The dotted form is tried first, so a numeric address needs no name lookup.
    if (inet_pton(AF_INET, host.c_str(), &in) == 1) ip = in.s_addr;
    else if (!resolve(host, ip)) return false;
    out = {ip, port};
    return true;
}

// The range tests below shift from the top octet down, which works only on a host-order value.
static uint32_t hostOrder(uint32_t ip) { return ntohl(ip); }

static bool isLoopback(uint32_t ip) { return hostOrder(ip) >> 24 == 127; }

// Compares the first two octets at once: 169 and 254 joined into 16 bits.
static bool isLinkLocal(uint32_t ip) { return hostOrder(ip) >> 16 == (169u << 8 | 254u); }

static bool isPrivate(uint32_t ip) {
    const uint32_t h = hostOrder(ip);
    // The middle range has a 12-bit prefix: the octet 172 followed by a high nibble of 1, which
    // covers second octets 16 to 31.
    return h >> 24 == 10 || h >> 20 == (172u << 4 | 1u) || h >> 16 == (192u << 8 | 168u);
}

#ifdef _WIN32
// The IPv4 unicast addresses of the adapters that are up, each with the directed broadcast of its
// on-link prefix (none for a /31 or /32).
std::vector<Interface> interfaces() {
    std::vector<Interface> out;
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // On overflow the call writes the needed size into `size`, and the next pass allocates it.
    // Adapters can appear between two calls, hence more than one retry; other errors end the loop.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; attempt++) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_INET, flags, nullptr, (IP_ADAPTER_ADDRESSES *)buffer.data(), &size);
    }
    if (result != NO_ERROR) return out;
    for (auto *a = (IP_ADAPTER_ADDRESSES *)buffer.data(); a; a = a->Next) {
        if (a->OperStatus != IfOperStatusUp) continue;
        for (IP_ADAPTER_UNICAST_ADDRESS *u = a->FirstUnicastAddress; u; u = u->Next) {
            if (u->Address.lpSockaddr->sa_family != AF_INET) continue;
            Interface f;
            f.ip = ((const sockaddr_in *)u->Address.lpSockaddr)->sin_addr.s_addr;
            const unsigned prefix = u->OnLinkPrefixLength;
            // Sets the host bits: a prefix of 24 leaves 0xFF after the shift, so the last octet
            // becomes 255. The mask is built in host order and swapped to match the stored
            // address.
            if (prefix >= 1 && prefix <= 30) f.broadcast = f.ip | htonl(0xFFFFFFFFu >> prefix);
            out.push_back(f);
        }
    }
    return out;
}
#else
std::vector<Interface> interfaces() {
    std::vector<Interface> out;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs *i = list; i; i = i->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before its
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        Interface f;
        f.ip = ((const sockaddr_in *)i->ifa_addr)->sin_addr.s_addr;
        if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr && i->ifa_broadaddr->sa_family == AF_INET)
            f.broadcast = ((const sockaddr_in *)i->ifa_broadaddr)->sin_addr.s_addr;
        out.push_back(f);
    }
    freeifaddrs(list);
    return out;
}
#endif

std::vector<std::string> reachableAddresses(const std::vector<Interface> &list) {
    std::vector<uint32_t> ips;
    for (const Interface &f : list)
        if (!isLoopback(f.ip) && !isLinkLocal(f.ip) && f.ip != 0 &&
            std::find(ips.begin(), ips.end(), f.ip) == ips.end())
            ips.push_back(f.ip);
    // Stable, so within the private and the other group the addresses keep the order of the
    // interface list.
    std::stable_partition(ips.begin(), ips.end(), isPrivate);
    std::vector<std::string> out;
    for (uint32_t ip : ips) out.push_back(toString({ip, 0}, false));
    return out;
}

std::vector<std::string> localIPv4() { return reachableAddresses(interfaces()); }

// The list starts with the limited broadcast, and the duplicate test runs against it too. Two
// interfaces on one subnet share a directed broadcast and add it once. Loopback interfaces are
// passed over because the last line adds that target.
std::vector<Addr> discoveryTargets(const std::vector<Interface> &list, uint16_t port) {
    std::vector<Addr> out = {broadcastAddr(port)};
    for (const Interface &f : list) {
        const Addr a{f.broadcast, port};
        if (f.broadcast != 0 && !isLoopback(f.ip) && std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
    }
    out.push_back(loopbackAddr(port));
    return out;
}

// Loopback is tested by its range, so it is recognised even with an empty interface list.
bool isOwnAddress(uint32_t ip, const std::vector<Interface> &list) {
    if (isLoopback(ip)) return true;
    for (const Interface &f : list)
        if (f.ip == ip) return true;
    return false;
}

}  // namespace net
