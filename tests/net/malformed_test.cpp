// Short and random datagrams: each is copied into a buffer of exactly its length, so a read past
// its end is caught by the address sanitizer run, and none of them may change anything.
#include <cstring>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "net_fixture.h"

namespace {

using nt::addrOf;
using nt::drain;

// A full-size example of every type, with fields that would act if they were read.
Datagram example(int type) {
    NetState s;
    // Slot 1 and x = 5 are what observe() looks at, so a state or snapshot that got through would
    // change x1 to 5.
    s.id = 1;
    s.pos = {5, 5, 5};
    s.rot = {0, 0, 0, 1};
    switch (type) {
        case MSG_DISCOVER: return msgDiscover();
        case MSG_SERVER_INFO: return msgServerInfo("s", 1);
        case MSG_JOIN: return msgJoin("new", 1);
        case MSG_ACCEPT: return msgAccept(1);
        case MSG_STATE: return msgState(s);
        case MSG_SNAPSHOT: return msgSnapshot({s, s});
        case MSG_HIT: return msgHit(0, 1, 30);
        case MSG_KILL: return msgKill(2, 0);
        case MSG_LEAVE: return msgLeave(0);
        case MSG_FULL: return msgFull();
        default: return msgFeed("line");
    }
}

// The defaulted comparison covers every field, so one differing value fails the check. Only slots
// 1 and 2 are included; slot 0 is checked separately where it matters.
struct Observed {
    size_t feedLines;
    int health, kills, mode;
    bool slot1, slot2;
    float x1;
    bool operator==(const Observed &) const = default;
};

Observed observe() {
    // The values follow the field order of Observed. health, kills and mode are all int, so
    // swapping them would compile unnoticed.
    return {feed.size(), P.health, P.kills, netMode, remotes[1].active, remotes[2].active, remotes[1].st.pos.x};
}

struct Malformed : nt::Session {
    // Hands d cut to n bytes to the receiver in a buffer of exactly n bytes.
    template <class F> static void deliverCut(const Datagram &d, int n, F receive) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[n > 0 ? n : 1]);
        // n must not exceed d.size(), or this copy itself would read past the datagram.
        if (n > 0) std::memcpy(exact.get(), d.data(), n);
        receive(exact.get(), n);
    }
};

TEST_F(Malformed, HostDropsEveryTruncatedMessage) {
    beHost();
    net::Udp &a = newPeer();
    joinPeer(a, "a");
    // Empties the peer of anything left from the join, so the check at the end sees only answers
    // to the cut messages.
    drain(a, 20);
    for (int type : {MSG_DISCOVER, MSG_JOIN, MSG_STATE, MSG_HIT, MSG_KILL, MSG_LEAVE}) {
        Datagram d = example(type);
        // Stops one byte short of the least accepted length, since that length may be acted on.
        for (int n = 0; n < MSG_MIN_BYTES[type]; n++) {
            SCOPED_TRACE("type " + std::to_string(type) + " length " + std::to_string(n));
            Observed before = observe();
            deliverCut(d, n, [&](const uint8_t *p, int len) { hostReceive(addrOf(a), p, len, 1); });
            EXPECT_TRUE(before == observe());
        }
    }
    EXPECT_TRUE(drain(a, 30).empty()) << "nothing was answered or relayed";
    // Client-bound types are ignored by the host whole.
    for (int type : {MSG_SERVER_INFO, MSG_ACCEPT, MSG_SNAPSHOT, MSG_FULL, MSG_FEED}) {
        Observed before = observe();
        Datagram d = example(type);
        // These messages have their full length, so the host has to drop them by type.
        deliverCut(d, (int)d.size(), [&](const uint8_t *p, int len) { hostReceive(addrOf(a), p, len, 1); });
        EXPECT_TRUE(before == observe()) << type;
    }
}

TEST_F(Malformed, ClientDropsEveryTruncatedMessage) {
    net::Udp &host = newPeer();
    netMode = 2;
    myId = 2;
    hostAddr = addrOf(host);
    P.health = 100;
    for (int type = 1; type < MSG_TYPE_COUNT; type++) {
        Datagram d = example(type);
        // A snapshot's length depends on its count. Two states make 6 + 2 * 102 = 210 bytes, so
        // cuts of 108 to 209 bytes, which hold the first state whole, must be dropped too.
        int least = type == MSG_SNAPSHOT ? (int)d.size() : std::max(MSG_MIN_BYTES[type], MSG_BYTES[type]);
        for (int n = 0; n < least; n++) {
            SCOPED_TRACE("type " + std::to_string(type) + " length " + std::to_string(n));
            Observed before = observe();
            deliverCut(d, n, [&](const uint8_t *p, int len) { clientReceive(hostAddr, p, len, 1); });
            EXPECT_TRUE(before == observe());
        }
    }
    // Observed leaves out slot 0, so a record that landed there is looked for here.
    EXPECT_TRUE(remotes[0].st.pos.x == 0 && !remotes[0].active);
}

TEST_F(Malformed, RandomDatagramsNeverReadPastTheirEnd) {
    // The fixed seed gives the same datagrams on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    net::Udp &a = newPeer(), &b = newPeer();
    for (int round = 0; round < 2; round++) {
        if (round == 0) beHost();
        else {
            netMode = 2;
            myId = 3;
            hostAddr = addrOf(a);
        }
        for (int i = 0; i < 3000; i++) {
            int n = (int)(rng() % 400);
            Datagram d(n);
            for (uint8_t &c : d) c = (uint8_t)rng();
            // Tag and type need five bytes. About three in four of such datagrams get a valid tag
            // and a type from 0 to 12, which includes numbers just outside the real types 1 to 11.
            if (n >= 5 && rng() % 4 != 0) {
                std::memcpy(d.data(), "ORL1", 4);
                d[4] = (uint8_t)(rng() % 13);
            }
            // With a count of 0 to 3, at most 6 + 3 * 102 = 312 bytes are needed, so some
            // snapshots under 400 bytes are complete and get parsed.
            if (n > 5 && d[4] == MSG_SNAPSHOT) d[5] = (uint8_t)(rng() % 4);
            net::Addr from = addrOf(rng() % 2 ? a : b);
            deliverCut(d, n, [&](const uint8_t *p, int len) {
                if (netMode == 1) hostReceive(from, p, len, i * 0.01);
                else clientReceive(from, p, len, i * 0.01);
            });
            if (netMode == 0) break;  // a random leave from the host ended the game
        }
        for (const RemotePlayer &r : remotes) {
            // A length strictly below the field size means the closing zero lies inside the field.
            EXPECT_LT(std::strlen(r.st.name), (size_t)NAME_FIELD);
            EXPECT_LT(std::strlen(r.st.model), (size_t)MODEL_FIELD);
        }
        for (const Feed &f : feed) EXPECT_LT(f.text.size(), (size_t)FEED_FIELD);
        netClose();
        ASSERT_TRUE(sock.open(0, false));
        // Throws away what the peers received in this round, so the client round starts with empty
        // queues.
        drain(a, 10);
        drain(b, 10);
    }
}

}  // namespace
