// The UDP transport.
#include "net/net.h"

#ifdef _WIN32
#include <winsock2.h>
#endif

namespace net {

static bool started = false;

bool init() {
#ifdef _WIN32
    if (started) return true;
    WSADATA data;
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    return started;
#else
    started = true;
    return true;
#endif
}

void shutdown() {
#ifdef _WIN32
    if (started) WSACleanup();
#endif
    started = false;
}

}  // namespace net
