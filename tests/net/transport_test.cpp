// The UDP transport: address text both ways and whole datagrams over loopback.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "net_fixture.h"

namespace {

// The address as it lies in memory in network order, whatever the machine's byte order.
uint32_t ipOf(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    const unsigned char bytes[4] = {a, b, c, d};
    uint32_t ip;
    std::memcpy(&ip, bytes, 4);
    return ip;
}

struct ParseCase {
    const char *text;
    bool ok;
    const char *ip;
    uint16_t port;
};

TEST(ParseAddr, DottedAddressesPortsAndFailures) {
    // A missing port becomes the default 27015, but a colon without digits fails. A port keeps its
    // low 16 bits: 70000 - 65536 = 4464, while 65536 leaves 0 and is refused. Numbers too large
    // for any integer, such as 2^64 here, stop at the largest value, whose low 16 bits are 65535.
    const ParseCase cases[] = {
        {"192.168.1.5", true, "192.168.1.5", 27015},
        {"192.168.1.5:4000", true, "192.168.1.5", 4000},
        {"192.168.1.5:70000", true, "192.168.1.5", 4464},               // truncated to 16 bits
        {"10.0.0.7:65536", false, "", 0},                               // truncates to 0
        {"10.0.0.7:99999999999999999999999", true, "10.0.0.7", 65535},  // beyond every integer: the largest
        {"10.0.0.7:18446744073709551616", true, "10.0.0.7", 65535},
        {"192.168.1.5:", false, "", 0},
        {"192.168.1.5:abc", false, "", 0},
        {"", false, "", 0},
        {":27015", false, "", 0},
        {"localhost", true, "127.0.0.1", 27015},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.text);
        // Set to known values again for each case, so a failed parse that wrote anything is
        // noticed.
        net::Addr a{0x01020304, 9};
        EXPECT_EQ(net::parseAddr(c.text, 27015, a), c.ok);
        if (c.ok) {
            EXPECT_EQ(net::toString(a, false), c.ip);
            EXPECT_EQ(a.port, c.port);
        } else {
            EXPECT_EQ(a.ip, 0x01020304u) << "a failed parse leaves the result alone";
            EXPECT_EQ(a.port, 9);
        }
    }
}

TEST(ParseAddr, IpIsStoredInNetworkOrder) {
    net::Addr a;
    ASSERT_TRUE(net::parseAddr("10.0.0.7", 1, a));
    EXPECT_EQ(a.ip, ipOf(10, 0, 0, 7));
    EXPECT_EQ(net::loopbackAddr(5).ip, ipOf(127, 0, 0, 1));
    // All bits are set, so this literal is the same in either byte order.
    EXPECT_EQ(net::broadcastAddr(27015).ip, 0xFFFFFFFFu);
    EXPECT_EQ(net::broadcastAddr(27015).port, 27015);
}

TEST(AddrText, WithAndWithoutPort) {
    net::Addr a;
    ASSERT_TRUE(net::parseAddr("10.0.0.7", 27015, a));
    EXPECT_EQ(net::toString(a, false), "10.0.0.7");
    EXPECT_EQ(net::toString(a, true), "10.0.0.7:27015");
}

TEST(AddrEquality, AddressAndPortBoth) {
    net::Addr a = net::loopbackAddr(4000);
    EXPECT_TRUE(a == net::loopbackAddr(4000));
    EXPECT_FALSE(a == net::loopbackAddr(4001));
    net::Addr b = a;
    // Flips one address bit and leaves the port alone, so only the address can make the two
    // unequal.
    b.ip ^= 1;
    EXPECT_FALSE(a == b);
}

TEST(LocalAddresses, NeverLoopbackLinkLocalOrRepeated) {
    std::vector<std::string> ips = net::localIPv4();
    // A machine without a network may return an empty list, and the test then passes without
    // checking anything.
    for (size_t i = 0; i < ips.size(); i++) {
        // rfind with position 0 can match only at the start, so this tests the prefix and ignores
        // a later "127.".
        EXPECT_NE(ips[i].rfind("127.", 0), 0u) << ips[i];
        EXPECT_NE(ips[i].rfind("169.254.", 0), 0u) << ips[i];
        net::Addr a;
        EXPECT_TRUE(net::parseAddr(ips[i], 1, a)) << ips[i];
        for (size_t j = 0; j < i; j++) EXPECT_NE(ips[i], ips[j]);
    }
}

// The socket library is started as the game starts it (Windows refuses sockets before that).
struct Udp : testing::Test {
    void SetUp() override { ASSERT_TRUE(net::init()); }
};

TEST_F(Udp, ClosedSocketNeitherSendsNorReceives) {
    net::Udp u;
    char b[8] = {};
    // Known values that a failed receive must leave in place.
    net::Addr from{7, 7};
    EXPECT_FALSE(u.isOpen());
    EXPECT_FALSE(u.sendTo(net::loopbackAddr(9), b, 8));
    EXPECT_EQ(u.recvFrom(from, b, 8), -1);
    EXPECT_EQ(from.ip, 7u);
    EXPECT_EQ(u.localPort(), 0);
}

TEST_F(Udp, LoopbackDatagramArrivesWholeWithItsSender) {
    net::Udp a, b;
    ASSERT_TRUE(a.open(0, false));
    ASSERT_TRUE(b.open(0, true));
    // Port 0 asks the system for a free port. addrOf needs the real number, so it has to be known
    // before anything is sent.
    ASSERT_NE(a.localPort(), 0);
    const char msg[] = "ORL1 hello";
    // sizeof counts the closing zero, so 11 bytes travel and the comparison below includes that
    // zero.
    ASSERT_TRUE(b.sendTo(nt::addrOf(a), msg, sizeof msg));
    std::vector<Datagram> got = nt::drain(a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::string((const char *)got[0].data(), got[0].size()), std::string(msg, sizeof msg));
    // The sender address is the one replies go to.
    ASSERT_TRUE(a.sendTo(nt::addrOf(b), "x", 1));
    EXPECT_EQ(nt::drain(b).size(), 1u);
    char buf[16];
    net::Addr from;
    // A blocking socket would hang here. drain() relies on the same behaviour, as it polls and
    // sleeps between tries.
    EXPECT_LE(a.recvFrom(from, buf, sizeof buf), 0) << "nothing waits: the socket does not block";
}

TEST_F(Udp, OversizedDatagramIsSkippedNotTruncated) {
    net::Udp a, b;
    ASSERT_TRUE(a.open(0, false));
    ASSERT_TRUE(b.open(0, false));
    // Larger than the 2048-byte buffer below but within the 4096 bytes drain() uses, which is why
    // this test calls recvFrom directly.
    std::string big(3000, 'B');
    ASSERT_TRUE(b.sendTo(nt::addrOf(a), big.data(), (int)big.size()));
    ASSERT_TRUE(b.sendTo(nt::addrOf(a), "small", 5));
    // recvFrom does not wait, so both datagrams are given time to arrive first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char buf[2048];
    net::Addr from;
    // A single call has to pass over the big datagram and return the small one behind it.
    int n = a.recvFrom(from, buf, sizeof buf);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::string(buf, 5), "small");
    EXPECT_EQ(from.port, b.localPort());
}

TEST_F(Udp, PortInUseFailsAndReopenReplacesTheSocket) {
    net::Udp a, b;
    ASSERT_TRUE(a.open(0, false));
    uint16_t port = a.localPort();
    EXPECT_FALSE(b.open(port, false));
    EXPECT_FALSE(b.isOpen());
    ASSERT_TRUE(a.open(0, false));  // the first socket is closed by the reopen
    // b can take this port only if reopening a has released it, and the earlier failure must not
    // keep b from opening.
    EXPECT_TRUE(b.open(port, false));
}

TEST_F(Udp, SendToAClosedPortThenReceiveStillWorks) {
    net::Udp a, gone;
    ASSERT_TRUE(a.open(0, false));
    ASSERT_TRUE(gone.open(0, false));
    // Taken while the socket is open, because a closed one reports port 0.
    net::Addr dead = nt::addrOf(gone);
    gone.close();
    a.sendTo(dead, "x", 1);  // may come back as a connection-refused report
    net::Udp c;
    ASSERT_TRUE(c.open(0, false));
    ASSERT_TRUE(c.sendTo(nt::addrOf(a), "ok", 2));
    // A refused report from the dead port may be waiting on a. It must neither hide the next
    // datagram nor count as one.
    std::vector<Datagram> got = nt::drain(a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 2u);
}

}  // namespace
