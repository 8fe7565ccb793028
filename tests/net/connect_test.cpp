// Connecting to a server: join requests on their timetable, accept, full, the time-out and
// cancelling; hosting; the test mode's set-ups. The "server" is a loopback socket.
#include <gtest/gtest.h>

#include "app/main.h"
#include "app/testmode.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "net_fixture.h"

namespace {

using nt::addrOf;
using nt::drain;
using nt::ofType;

// Walks the join handshake from the first request to its outcome: flight after an accept, the menu
// after a refusal or silence. SetUp calls beginConnect, which opens the client's socket; each
// connectingStep then gets a made-up time, sends a join if one is due and reads the replies that
// have arrived. Tests that need another connection or role call netClose first, because the
// socket, netMode, myId and screen are globals shared by client and host code.
struct Connect : nt::Session {
    net::Udp *server = nullptr;
    void SetUp() override {
        nt::Session::SetUp();
        g_testMode = true;  // no settings file written by startGame
        sock.close();
        server = &newPeer();
        // Neither the connecting screen (2) nor the menu (0), so a change to either one shows.
        screen = 1;
        copyName(S.name, "Гость", sizeof S.name);
        beginConnect(addrOf(*server));
    }
    // Replies go through real sockets because connectingStep reads them itself. The pause lets
    // loopback deliver them before the next step.
    void reply(const Datagram &d, net::Udp *from = nullptr) {
        (from ? from : server)->sendTo(net::loopbackAddr(sock.localPort()), d.data(), (int)d.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
};

TEST_F(Connect, BeginConnectEntersTheConnectingScreen) {
    EXPECT_EQ(netMode, 2);
    EXPECT_EQ(myId, CONNECTING_ID);
    EXPECT_EQ(screen, 2);
    EXPECT_TRUE(sock.isOpen());
    EXPECT_TRUE(hostAddr == addrOf(*server));
    EXPECT_EQ(connectingAddress(), "127.0.0.1");
}

TEST_F(Connect, JoinAtOnceThenEveryFourTenths) {
    connectingStep(0.0);
    std::vector<Datagram> first = ofType(drain(*server), MSG_JOIN);
    ASSERT_EQ(first.size(), 1u);
    // The name starts after the 5-byte header and fills 20 bytes, which puts the aircraft type at
    // byte 25.
    EXPECT_STREQ((const char *)first[0].data() + 5, "Гость");
    EXPECT_EQ(first[0][25], selectedType());
    connectingStep(0.3);
    // The interval is exclusive: exactly 0.4 s after the last join nothing is sent yet, at 0.41 it
    // is.
    connectingStep(0.4);
    EXPECT_TRUE(drain(*server, 30).empty());
    connectingStep(0.41);
    EXPECT_EQ(ofType(drain(*server), MSG_JOIN).size(), 1u);
}

TEST_F(Connect, AcceptStartsTheFlight) {
    connectingStep(0.0);
    net::Udp &impostor = newPeer();
    reply(msgAccept(4), &impostor);
    connectingStep(0.1);
    EXPECT_EQ(myId, CONNECTING_ID) << "an accept from another address is ignored";
    // Id 0 belongs to the host and 12 is past the last slot; taking either would give the client a
    // wrong identity.
    reply(msgAccept(0));
    reply(msgAccept(12));
    connectingStep(0.2);
    EXPECT_EQ(myId, CONNECTING_ID) << "ids outside 1..11 are not accepted";
    reply(msgAccept(3));
    connectingStep(0.5);
    EXPECT_EQ(myId, 3);
    EXPECT_EQ(netMode, 2);
    EXPECT_EQ(screen, 3);
    // The accept counts as hearing from the host, so the silence limit in flight runs from this
    // moment.
    EXPECT_EQ(lastHostRecv, 0.5);
    EXPECT_EQ(nt::feedCount("Вы подключились к игре"), 1);
}

TEST_F(Connect, FullServerReturnsToTheMenu) {
    connectingStep(0.0);
    reply(msgFull());
    connectingStep(0.1);
    EXPECT_EQ(netMode, 0);
    EXPECT_EQ(screen, 0);
    EXPECT_EQ(menuError, "Сервер заполнен");
    EXPECT_FALSE(sock.isOpen());
}

TEST_F(Connect, SilentServerTimesOutAfterSixSeconds) {
    connectingStep(6.0);
    EXPECT_EQ(netMode, 2);
    drain(*server, 20);
    connectingStep(6.01);
    EXPECT_EQ(netMode, 0);
    EXPECT_EQ(screen, 0);
    EXPECT_EQ(menuError, "Сервер не отвечает. Проверьте IP и брандмауэр Windows.");
    std::vector<Datagram> leave = ofType(drain(*server), MSG_LEAVE);
    ASSERT_EQ(leave.size(), 1u) << "the host may have admitted us with a lost accept";
    // No id was ever assigned, so the leave carries the placeholder.
    EXPECT_EQ(leave[0][5], CONNECTING_ID);
}

TEST_F(Connect, CancelledConnectFreesAnAdmittedSlotOnTheHost) {
    // The host side of a lost accept: it admitted the client, which then cancels.
    net::Udp hostSock;
    ASSERT_TRUE(hostSock.open(0, false));
    netClose();
    beginConnect(addrOf(hostSock));
    connectingStep(0.0);
    std::vector<Datagram> join = ofType(drain(hostSock), MSG_JOIN);
    ASSERT_EQ(join.size(), 1u);
    // The address must be noted before netClose, since the local port is gone once the socket is
    // closed.
    net::Addr client = net::loopbackAddr(sock.localPort());
    netClose();  // cancel: sends leave from the client's socket
    std::vector<Datagram> leave = ofType(drain(hostSock), MSG_LEAVE);
    ASSERT_EQ(leave.size(), 1u);
    // Now play the host receiving both.
    ASSERT_TRUE(sock.open(0, false));
    // One process plays both sides in turn: the globals are switched to the host role and the
    // captured datagrams are handed over by hand.
    netMode = 1;
    myId = 0;
    hostReceive(client, join[0].data(), (int)join[0].size(), 0);
    EXPECT_TRUE(remotes[1].active);
    // The client never learned that it had slot 1, so the host has to find the slot by the
    // sender's address.
    hostReceive(client, leave[0].data(), (int)leave[0].size(), 0);
    EXPECT_FALSE(remotes[1].active);
}

TEST_F(Connect, TestModeJoinParsesItsAddress) {
    netClose();
    testJoin("127.0.0.1:4000");
    EXPECT_EQ(netMode, 2);
    EXPECT_EQ(hostAddr.port, 4000);
    EXPECT_EQ(connectingAddress(), "127.0.0.1");
    netClose();
    testJoin("");
    EXPECT_EQ(hostAddr.port, GAME_PORT);
    EXPECT_EQ(net::toString(hostAddr, false), "127.0.0.1");
    netClose();
    screen = 0;
    // A port that is not a number must leave the game offline and on the menu, with only the error
    // set.
    testJoin("127.0.0.1:abc");
    EXPECT_EQ(netMode, 0);
    EXPECT_EQ(screen, 0);
    EXPECT_EQ(menuError, "Неверный адрес");
}

TEST_F(Connect, HostingTakesTheGamePortOrFails) {
    netClose();
    net::Udp holder;
    // A port held by another program would make the later startHost fail for an unrelated reason,
    // so the test is skipped.
    if (!holder.open(GAME_PORT, false)) GTEST_SKIP() << "port 27015 is held by something else";
    EXPECT_FALSE(startHost()) << "the port is taken";
    EXPECT_EQ(netMode, 0);
    holder.close();
    ASSERT_TRUE(startHost());
    EXPECT_EQ(netMode, 1);
    EXPECT_EQ(myId, 0);
    EXPECT_EQ(sock.localPort(), GAME_PORT);
    // Loopback addresses are of no use to friends on other machines, so the list must not offer
    // them.
    for (const std::string &ip : localIps) EXPECT_NE(ip.rfind("127.", 0), 0u);
    startGame();
    EXPECT_EQ(nt::feedCount("Сервер создан. Друзья могут подключаться!"), 1);
    // Also frees the fixed game port for whatever binds it next.
    netClose();
    EXPECT_FALSE(sock.isOpen());
}

}  // namespace
