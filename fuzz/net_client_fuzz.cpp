// A client's receive path: an input is a run of datagrams from the host or from a stranger, each
// followed by a frame of the game. A leave from the host ends the game; the next datagram rejoins.
#include "fuzz_support.h"

static net::Addr host, stranger;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    host = net::loopbackAddr(GAME_PORT);
    stranger = net::loopbackAddr(40009);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fz::Input in{data, size};
    const int id = 1 + in.byte() % 11;
    fz::resetNetGame(2, id);
    hostAddr = host;
    double now = 1;
    while (!in.done()) {
        if (netMode == 0) {
            fz::resetNetGame(2, id);
            hostAddr = host;
            lastHostRecv = now;
        }
        const bool fromHost = in.byte() % 8 != 0;
        now += 0.01 * (1 + in.byte());
        const std::vector<uint8_t> d = in.chunk();  // exactly its length: reading past it is caught
        clientReceive(fromHost ? host : stranger, d.data(), (int)d.size(), now);
        if (netMode == 0) continue;
        fz::frame(now);
        fz::checkRemotes();
        fz::require(std::isfinite(P.pos.x) && P.health <= 100, "own aircraft intact");
    }
    fz::resetNetGame(0, 0);
    return 0;
}
