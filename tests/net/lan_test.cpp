// The machine's LAN addresses and where discovery requests go. The LanNamespace suite runs only in
// the private network namespace of tests/net/lan_namespace.sh (its own ctest entry), where it may
// broadcast: nothing leaves that namespace.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "net_fixture.h"
#include "ui/join.h"

namespace {

using nt::addrOf;

// Port 1 is a filler, since only the address is used. The check is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
uint32_t ip(const char *dotted) {
    net::Addr a;
    EXPECT_TRUE(net::parseAddr(dotted, 1, a)) << dotted;
    return a.ip;
}

// Keeps the port in the text, so comparing lists checks the ports too.
std::vector<std::string> texts(const std::vector<net::Addr> &list) {
    std::vector<std::string> out;
    for (const net::Addr &a : list) out.push_back(net::toString(a, true));
    return out;
}

// Feeds a made-up interface list, so the result does not depend on the machine. Loopback and
// link-local (169.254) addresses are left out, and private ones move ahead of public ones.
TEST(LanAddresses, ReachableOnesPrivateFirstWithoutRepeats) {
    const std::vector<net::Interface> list = {
        {ip("127.0.0.1"), 0},
        {ip("203.0.113.7"), ip("203.0.113.255")},
        {ip("169.254.9.9"), ip("169.254.255.255")},
        {ip("172.20.1.2"), ip("172.20.1.255")},
        {ip("172.32.0.1"), 0},  // just above 172.16/12: not private
        {ip("10.0.0.5"), ip("10.0.0.255")},
        {ip("192.168.1.5"), ip("192.168.1.255")},
        {ip("10.0.0.5"), ip("10.0.0.255")},
        {ip("127.0.1.1"), 0},
    };
    const std::vector<std::string> want = {"172.20.1.2", "10.0.0.5", "192.168.1.5", "203.0.113.7", "172.32.0.1"};
    EXPECT_EQ(net::reachableAddresses(list), want);
    // A machine with nothing but loopback has no address to offer, and the result is empty.
    EXPECT_TRUE(net::reachableAddresses({{ip("127.0.0.1"), 0}}).empty());
}

TEST(LanDiscovery, EveryDirectedBroadcastOnceBetweenLimitedAndLoopback) {
    // A broadcast of 0 means the interface has none and adds no target. Repeats are judged by the
    // broadcast address, so the two 192.168.1 entries give one request.
    const std::vector<net::Interface> list = {
        {ip("127.0.0.1"), 0},
        {ip("192.168.1.5"), ip("192.168.1.255")},
        {ip("192.168.1.6"), ip("192.168.1.255")},  // a second address on the same network
        {ip("10.8.0.2"), 0},                       // a point-to-point VPN: no broadcast
        {ip("172.17.0.1"), ip("172.17.255.255")},
    };
    const std::vector<std::string> want = {"255.255.255.255:4000", "192.168.1.255:4000", "172.17.255.255:4000",
                                           "127.0.0.1:4000"};
    EXPECT_EQ(texts(net::discoveryTargets(list, 4000)), want);
    const std::vector<std::string> bare = {"255.255.255.255:27015", "127.0.0.1:27015"};
    // Even with no interfaces at all, the limited broadcast and loopback remain.
    EXPECT_EQ(texts(net::discoveryTargets({}, GAME_PORT)), bare);
}

TEST(LanDiscovery, OwnAddressesAreLoopbackAndTheInterfaces) {
    const std::vector<net::Interface> list = {{ip("192.168.1.5"), ip("192.168.1.255")}};
    EXPECT_TRUE(net::isOwnAddress(ip("127.0.0.1"), list));
    // The whole 127 block counts as this machine, even with an empty interface list.
    EXPECT_TRUE(net::isOwnAddress(ip("127.0.1.1"), {}));
    EXPECT_TRUE(net::isOwnAddress(ip("192.168.1.5"), list));
    EXPECT_FALSE(net::isOwnAddress(ip("192.168.1.6"), list));
    // Only the interface's own address counts, not the broadcast address stored beside it.
    EXPECT_FALSE(net::isOwnAddress(ip("192.168.1.255"), list));
}

// The interfaces this machine reports are up IPv4 ones, and loopback is among them.
TEST(LanAddresses, ThisMachineListsLoopbackAndNoZeroAddress) {
    std::vector<net::Interface> list = net::interfaces();
    bool loopback = false;
    for (const net::Interface &f : list) {
        EXPECT_NE(f.ip, 0u);
        loopback = loopback || f.ip == ip("127.0.0.1");
    }
    EXPECT_TRUE(loopback);
}

// Runs its tests only when the environment variable is set. A skip returns from SetUp before the
// network is initialised, and gtest still calls TearDown, so the clean-up there cannot rely on
// anything a test has opened.
struct LanNamespace : testing::Test {
    void SetUp() override {
        if (!std::getenv("ORL_LAN_NAMESPACE")) GTEST_SKIP() << "runs in tests/net/lan_namespace.sh";
        net::init();
        found.clear();
    }
    void TearDown() override {
        found.clear();
        ownInterfaces.clear();
        netClose();
    }
};

TEST_F(LanNamespace, AddressesOfTheUpInterfacesPrivateFirst) {
    const std::vector<std::string> want = {"10.7.0.2", "203.0.113.7"};
    EXPECT_EQ(net::localIPv4(), want) << "no loopback, no link-local, nothing from the interface that is down";
    std::vector<std::string> targets = texts(net::discoveryTargets(net::interfaces(), 4000));
    // The link-local network gets a discovery request although its address is not among those
    // offered to players.
    for (const char *t : {"203.0.113.255:4000", "10.7.0.255:4000", "169.254.255.255:4000"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), t), targets.end()) << t;
    EXPECT_EQ(std::find(targets.begin(), targets.end(), "192.168.50.255:4000"), targets.end());
}

// The sender is kept because the host must reply to it and the server list tells servers apart by
// it.
struct Received {
    net::Addr from;
    Datagram d;
};

// Every datagram waiting on u within 200 ms, with its sender.
std::vector<Received> receiveAll(net::Udp &u) {
    std::vector<Received> out;
    uint8_t buf[RECV_BYTES];
    // Counts milliseconds of silence, not total time: each arrival starts the count again, so a
    // slow burst is still collected whole.
    for (int quiet = 0; quiet < 200; quiet++) {
        net::Addr from;
        int n;
        // Empties the queue before sleeping. The loop ends only if recvFrom returns at once when
        // nothing is waiting.
        while ((n = u.recvFrom(from, buf, sizeof buf)) > 0) {
            out.push_back({from, Datagram(buf, buf + n)});
            quiet = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
}

// Without a default route the limited broadcast goes nowhere; the directed ones still find the
// host, which answers every request from the address it came to, and the list shows it once.
TEST_F(LanNamespace, DiscoveryFindsAHostOnThisMachineOnce) {
    // Port 0 lets the system pick a free one, which is why the real port is read back below. Host
    // mode and id 0 are then set by hand.
    ASSERT_TRUE(sock.open(0, true));
    netMode = 1;
    myId = 0;
    copyName(S.name, "Хозяин", sizeof S.name);
    const uint16_t port = sock.localPort();
    net::Udp seeker;
    ASSERT_TRUE(seeker.open(0, true));
    // Must be filled before the answers are noted: it is how replies from the LAN addresses and
    // from loopback are recognised as one machine.
    ownInterfaces = net::interfaces();
    Datagram d = msgDiscover();
    // Results of sendTo are ignored, since the limited broadcast may fail here without spoiling
    // the test.
    for (const net::Addr &to : net::discoveryTargets(ownInterfaces, port)) seeker.sendTo(to, d.data(), (int)d.size());
    // Reads the host's socket directly instead of through netUpdate, so the senders can be
    // examined before the requests are handled.
    std::vector<Received> requests = receiveAll(sock);
    for (const Received &q : requests) hostReceive(q.from, q.d.data(), (int)q.d.size(), 0);
    std::vector<std::string> senders;
    for (const Received &q : requests) senders.push_back(net::toString(q.from, false));
    EXPECT_GE(requests.size(), 3u) << "two directed broadcasts and loopback arrive";
    EXPECT_NE(std::find(senders.begin(), senders.end(), "127.0.0.1"), senders.end());
    EXPECT_NE(std::find_if(senders.begin(), senders.end(), [](const std::string &s) { return s != "127.0.0.1"; }),
              senders.end())
        << "a request came over a LAN interface";
    std::vector<Received> answers = receiveAll(seeker);
    // One answer for each request; duplicates are merged later by the list, not by the host.
    EXPECT_EQ(answers.size(), requests.size());
    for (const Received &a : answers) noteServerAnswer(a.from, a.d.data(), (int)a.d.size(), 1);
    // The answers came from several addresses of this machine, yet they must fold into a single
    // entry.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Хозяин");
    EXPECT_EQ(found[0].addr.port, port);
}

}  // namespace
