// The host's receive path: an input is a run of datagrams, each from one of four senders, each
// followed by a frame of the game, so joins, states, hits, kills and leaves act on each other.
#include "fuzz_support.h"

static net::Addr senders[4];

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    for (int i = 0; i < 3; i++) senders[i] = net::loopbackAddr((uint16_t)(40001 + i));
    net::parseAddr("192.168.1.7:27015", GAME_PORT, senders[3]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fz::resetNetGame(1, 0);
    fz::Input in{data, size};
    double now = 1;
    while (!in.done()) {
        const net::Addr from = senders[in.byte() % 4];
        now += 0.01 * (1 + in.byte());              // up to 2.56 s: silent slots time out too
        const std::vector<uint8_t> d = in.chunk();  // exactly its length: reading past it is caught
        hostReceive(from, d.data(), (int)d.size(), now);
        fz::frame(now);
        fz::checkRemotes();
        fz::require(netMode == 1, "still hosting");
    }
    fz::resetNetGame(0, 0);
    return 0;
}
