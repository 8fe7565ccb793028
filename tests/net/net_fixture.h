// Loopback peers for the network tests: every socket here is bound on this machine and every
// datagram goes to 127.0.0.1, never to another address.
#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "combat/guns.h"
#include "combat/particles.h"
#include "flight/dynamics.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/toolkit.h"

namespace nt {

inline net::Addr addrOf(const net::Udp &u) { return net::loopbackAddr(u.localPort()); }

// Every datagram that reaches u: waits up to `waitMs` for the first, then until 15 ms pass quietly.
inline std::vector<Datagram> drain(net::Udp &u, int waitMs = 200) {
    using clock = std::chrono::steady_clock;
    std::vector<Datagram> out;
    uint8_t buf[4096];
    net::Addr from;
    auto until = clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int n = u.recvFrom(from, buf, sizeof buf);
        if (n > 0) {
            out.emplace_back(buf, buf + n);
            until = clock::now() + std::chrono::milliseconds(15);
            continue;
        }
        if (clock::now() > until) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Only the datagrams of one type.
inline std::vector<Datagram> ofType(const std::vector<Datagram> &all, int type) {
    std::vector<Datagram> out;
    for (const Datagram &d : all)
        if (datagramType(d.data(), (int)d.size()) == type) out.push_back(d);
    return out;
}

inline int feedCount(const std::string &text) {
    int n = 0;
    for (const Feed &f : feed) n += f.text == text;
    return n;
}

// A game socket bound on a free loopback port with a clean session and player.
struct Session : testing::Test {
    void SetUp() override {
        netClose();
        net::init();
        ASSERT_TRUE(sock.open(0, false));
        feed.clear();
        particles.clear();
        bullets.clear();
        P = PlayerState{};
        msgTitle.clear();
        msgText.clear();
        menuError.clear();
    }
    void TearDown() override {
        netClose();
        sock.close();
    }
    void beHost() {
        netMode = 1;
        myId = 0;
    }
    net::Udp &newPeer() {
        peers.emplace_back(new net::Udp);
        EXPECT_TRUE(peers.back()->open(0, false));
        return *peers.back();
    }
    // A peer admitted to the host with a join; returns its slot id.
    int joinPeer(net::Udp &peer, const std::string &name, int type = 1, double now = 0) {
        Datagram j = msgJoin(name, type);
        hostReceive(addrOf(peer), j.data(), (int)j.size(), now);
        std::vector<Datagram> acc = ofType(drain(peer), MSG_ACCEPT);
        EXPECT_EQ(acc.size(), 1u);
        return acc.empty() ? -1 : acc[0][5];
    }
    std::vector<std::unique_ptr<net::Udp>> peers;
};

}  // namespace nt
