// The join screen's server list, fed with answers directly: no discovery is sent from here.
#include <gtest/gtest.h>

#include "app/main.h"
#include "app/testmode.h"
#include "data/settings.h"
#include "net_fixture.h"
#include "ui/join.h"

namespace {

void answer(uint16_t port, const std::string &name, int players, double now, int length = -1) {
    Datagram d = msgServerInfo(name, players);
    noteServerAnswer(net::loopbackAddr(port), d.data(), length < 0 ? (int)d.size() : length, now);
}

struct JoinList : testing::Test {
    void SetUp() override { found.clear(); }
    void TearDown() override { found.clear(); }
};

TEST_F(JoinList, AnswersAreListedOnceAndRefreshed) {
    answer(27015, "Аня", 1, 1.0);
    answer(27015, "Аня", 3, 2.0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].players, 3);
    EXPECT_EQ(found[0].lastSeen, 2.0);
    EXPECT_EQ(found[0].name, "Аня");
    EXPECT_EQ(found[0].capacity, 12);
    EXPECT_EQ(found[0].addr.port, 27015);
    // The same machine answering from another port is the same server (one dotted address).
    answer(40000, "Аня", 4, 2.5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].players, 4);
}

// A host on this machine answers the loopback request from 127.0.0.1 and a broadcast from its
// LAN address: one server. Another machine on the LAN is another server.
TEST_F(JoinList, HostOnThisMachineIsListedOnce) {
    net::Addr lan, other;
    ASSERT_TRUE(net::parseAddr("192.168.1.5", 27015, lan));
    ASSERT_TRUE(net::parseAddr("192.168.1.6", 27015, other));
    ownInterfaces = {{lan.ip, 0}};
    Datagram d = msgServerInfo("Аня", 1);
    noteServerAnswer(net::loopbackAddr(27015), d.data(), (int)d.size(), 1.0);
    noteServerAnswer(lan, d.data(), (int)d.size(), 1.1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].lastSeen, 1.1);
    noteServerAnswer(other, d.data(), (int)d.size(), 1.2);
    EXPECT_EQ(found.size(), 2u);
    ownInterfaces.clear();
}

TEST_F(JoinList, OtherDatagramsAreNotAnswers) {
    answer(27015, "Аня", 1, 0, 26);
    Datagram j = msgJoin("x", 0);
    noteServerAnswer(net::loopbackAddr(27015), j.data(), (int)j.size(), 0);
    Datagram foreign = msgServerInfo("x", 1);
    foreign[0] = 'X';
    noteServerAnswer(net::loopbackAddr(27015), foreign.data(), (int)foreign.size(), 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(JoinList, SilentServersAreForgottenInOrder) {
    net::Addr a, b, c;
    ASSERT_TRUE(net::parseAddr("10.0.0.1", 27015, a));
    ASSERT_TRUE(net::parseAddr("10.0.0.2", 27015, b));
    ASSERT_TRUE(net::parseAddr("10.0.0.3", 27015, c));
    Datagram d = msgServerInfo("s", 1);
    noteServerAnswer(a, d.data(), (int)d.size(), 1.0);
    noteServerAnswer(b, d.data(), (int)d.size(), 0.5);
    noteServerAnswer(c, d.data(), (int)d.size(), 1.0);
    forgetSilentServers(4.5);
    EXPECT_EQ(found.size(), 3u);
    forgetSilentServers(4.6);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(net::toString(found[0].addr, false), "10.0.0.1");
    EXPECT_EQ(net::toString(found[1].addr, false), "10.0.0.3");
    forgetSilentServers(5.01);
    EXPECT_TRUE(found.empty());
}

TEST_F(JoinList, ButtonLabel) {
    FoundServer f;
    ASSERT_TRUE(net::parseAddr("192.168.1.5", 27015, f.addr));
    f.name = "Аня";
    f.players = 2;
    f.capacity = 12;
    EXPECT_EQ(serverLabel(f), "Сервер «Аня»  —  192.168.1.5  ·  игроков 2/12");
}

// Connections from the screen; every address here is this machine's.
struct JoinConnect : testing::Test {
    void SetUp() override {
        g_testMode = true;
        netClose();
        screen = 1;
        menuError.clear();
        S.lastip[0] = 0;
    }
    void TearDown() override { netClose(); }
};

struct TypedCase {
    const char *typed;
    uint16_t port;
};

TEST_F(JoinConnect, TypedAddressKeepsItsTextAndPort) {
    for (TypedCase c : {TypedCase{"127.0.0.1", 27015}, TypedCase{"127.0.0.1:4000", 4000}}) {
        SCOPED_TRACE(c.typed);
        screen = 1;
        ipInput = c.typed;
        connectTyped();
        EXPECT_EQ(netMode, 2);
        EXPECT_EQ(screen, 2);
        EXPECT_EQ(net::toString(hostAddr, false), "127.0.0.1");
        EXPECT_EQ(hostAddr.port, c.port);
        EXPECT_STREQ(S.lastip, c.typed);
        netClose();
    }
}

TEST_F(JoinConnect, UnreadableAddressStaysOnTheScreen) {
    copyName(S.lastip, "127.0.0.1", sizeof S.lastip);
    ipInput = "127.0.0.1:abc";
    connectTyped();
    EXPECT_EQ(menuError, "Неверный адрес");
    EXPECT_EQ(screen, 1);
    EXPECT_EQ(netMode, 0);
    EXPECT_STREQ(S.lastip, "127.0.0.1");
}

TEST_F(JoinConnect, AddressesThatDoNotParseNeverConnect) {
    // None of these reaches a name lookup: each fails on a port that reads as 0 or an empty host.
    for (const char *typed : {"", ":27015", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:abc", "127.0.0.1:65536"}) {
        SCOPED_TRACE(typed);
        menuError.clear();
        ipInput = typed;
        connectTyped();
        EXPECT_EQ(menuError, "Неверный адрес");
        EXPECT_EQ(screen, 1);
        EXPECT_EQ(netMode, 0);
        EXPECT_FALSE(sock.isOpen());
        EXPECT_STREQ(S.lastip, "");
    }
}

TEST_F(JoinConnect, ListedServerStoresOnlyItsDottedAddress) {
    FoundServer f;
    f.addr = net::loopbackAddr(27015);
    f.name = "Аня";
    connectToServer(f);
    EXPECT_STREQ(S.lastip, "127.0.0.1");
    EXPECT_TRUE(hostAddr == f.addr);
    EXPECT_EQ(screen, 2);
}

// Every request the join screen would send, recorded instead of sent: nothing leaves the machine.
TEST(Discovery, OnceASecondToEveryBroadcastAndThisMachine) {
    struct Sent {
        double at;
        std::string to;
        int type;
    };
    std::vector<Sent> sent;
    double now = 0;
    const DatagramSend record = [&](const net::Addr &to, const Datagram &d) {
        sent.push_back({now, net::toString(to, true), datagramType(d.data(), (int)d.size())});
    };
    lastDiscover = 0;  // as the menu opens the screen
    for (double t : {0.0, 0.5, 1.0, 1.01, 1.5, 2.0, 2.02, 2.5, 7.0}) {
        now = t;
        discover(t, record);
    }
    // Each request goes to the whole network, to each interface's own broadcast and to this machine.
    std::vector<std::string> targets;
    for (const net::Addr &a : net::discoveryTargets(net::interfaces(), GAME_PORT))
        targets.push_back(net::toString(a, true));
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets.front(), "255.255.255.255:27015");
    EXPECT_EQ(targets.back(), "127.0.0.1:27015");
    const std::vector<double> times = {1.01, 2.02, 7.0};
    ASSERT_EQ(sent.size(), times.size() * targets.size());
    for (size_t i = 0; i < sent.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].at, times[i / targets.size()]);
        EXPECT_EQ(sent[i].to, targets[i % targets.size()]);
        EXPECT_EQ(sent[i].type, MSG_DISCOVER);
    }
    EXPECT_EQ(lastDiscover, 7.0);
}

TEST(Discovery, RequestIsTheHeaderAndThreeZeroBytes) {
    Datagram d = msgDiscover();
    EXPECT_EQ(d, (Datagram{'O', 'R', 'L', '1', 1, 0, 0, 0}));
}

}  // namespace
