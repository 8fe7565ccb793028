// The host's side of the exchange: admitting players, their states, relayed hits and kills,
// departures and time-outs. Every peer is a loopback socket.
#include <cstring>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "net_fixture.h"

namespace {

using nt::addrOf;
using nt::drain;
using nt::ofType;

// Drives the host by calling hostReceive directly with a peer's address, so the test picks the
// clock. Answers still travel through the host's real socket and are read back with drain. SetUp
// gives the host a name because feed lines, server info and snapshots carry it.
struct Host : nt::Session {
    void SetUp() override {
        nt::Session::SetUp();
        beHost();
        copyName(S.name, "Хозяин", sizeof S.name);
    }
    // Acts as if the datagram had just arrived from that peer. No socket is read, so handling is
    // finished when the call returns and the slot can be checked at once.
    void deliver(net::Udp &from, const Datagram &d, double now = 0) {
        hostReceive(addrOf(from), d.data(), (int)d.size(), now);
    }
    // The id is only what the sender claims. The host files a state by the sender's address, so
    // most callers leave it at 0.
    NetState stateAt(Vector3 pos, int id = 0) {
        NetState s;
        s.id = (uint8_t)id;
        s.type = 1;
        s.pos = pos;
        s.rot = {0, 0, 0, 1};
        copyName(s.name, "x", NAME_FIELD);
        return s;
    }
};

TEST_F(Host, DiscoverIsAnsweredWithServerInfo) {
    net::Udp &a = newPeer(), &b = newPeer();
    joinPeer(b, "Б");
    Datagram head = msgDiscover();
    // Five bytes stay: the four-byte tag and the type.
    head.resize(HEADER_BYTES);
    deliver(a, head);  // the header alone is enough
    std::vector<Datagram> got = ofType(drain(a), MSG_SERVER_INFO);
    ASSERT_EQ(got.size(), 1u);
    std::string name;
    int players = 0, capacity = 0;
    ASSERT_TRUE(readServerInfo(got[0].data(), (int)got[0].size(), name, players, capacity));
    EXPECT_EQ(name, "Хозяин");
    // The host and Боря make two. The asker has not joined, so it is answered but not counted.
    EXPECT_EQ(players, 2);
    // Slot 0 is the host's and slots 1 to 11 are for clients.
    EXPECT_EQ(capacity, 12);
}

TEST_F(Host, JoinTakesTheLowestFreeSlotAndAnnouncesIt) {
    net::Udp &a = newPeer(), &b = newPeer(), &c = newPeer();
    EXPECT_EQ(joinPeer(a, "Аня", 2, 5.0), 1);
    EXPECT_EQ(joinPeer(b, "Боря"), 2);
    // A reference into the slot array, so it must be read before the leave below frees slot 1.
    const RemotePlayer &r = remotes[1];
    EXPECT_TRUE(r.active);
    EXPECT_TRUE(r.addr == addrOf(a));
    EXPECT_EQ(r.lastRecv, 5.0);
    EXPECT_EQ(r.st.id, 1);
    EXPECT_EQ(r.st.type, 2);
    EXPECT_EQ(r.st.flags, SF_GEAR_DOWN | SF_ON_GROUND);
    EXPECT_EQ(r.st.rot.w, 1) << "a valid orientation until its first state";
    EXPECT_STREQ(r.st.name, "Аня");
    EXPECT_TRUE(r.snap);
    EXPECT_EQ(nt::feedCount("Аня подключился"), 1);
    // The feed line went to the clients already admitted.
    std::vector<Datagram> lines = ofType(drain(a), MSG_FEED);
    ASSERT_EQ(lines.size(), 1u);
    // The text starts at byte 5, right after the header.
    EXPECT_STREQ((const char *)lines[0].data() + 5, "Боря подключился");

    deliver(a, msgLeave(1));
    EXPECT_FALSE(remotes[1].active);
    // Slot 2 is still taken, so the lowest free slot is 1 again.
    EXPECT_EQ(joinPeer(c, "Вика"), 1) << "ids are slot numbers and are reused";
}

TEST_F(Host, NamelessPilotJoinsUnderItsNumber) {
    net::Udp &a = newPeer(), &b = newPeer();
    ASSERT_EQ(joinPeer(a, "Аня"), 1);
    ASSERT_EQ(joinPeer(b, ""), 2);
    EXPECT_EQ(nt::feedCount("Пилот 2 подключился"), 1);
    // feedCount matches whole lines, so this proves that no line with a blank name was written.
    EXPECT_EQ(nt::feedCount(" подключился"), 0);
    EXPECT_STREQ(remotes[2].st.name, "Пилот 2");
    NetState s = stateAt({1, 2, 3});
    // stateAt fills in a name, so it is emptied here to make the state nameless.
    s.name[0] = '\0';
    deliver(b, msgState(s), 0.1);
    EXPECT_STREQ(remotes[2].st.name, "Пилот 2") << "a nameless state keeps the name";
    copyName(s.name, "Боря", NAME_FIELD);
    deliver(b, msgState(s), 0.2);
    EXPECT_EQ(nameOf(2), "Боря");
}

TEST_F(Host, RepeatedJoinGetsTheSameIdAndNoSecondLine) {
    net::Udp &a = newPeer();
    EXPECT_EQ(joinPeer(a, "Аня"), 1);
    EXPECT_EQ(joinPeer(a, "Аня"), 1);
    EXPECT_EQ(nt::feedCount("Аня подключился"), 1);
    // The second join was matched to slot 1 by its address. Had it been treated as a new player,
    // slot 2 would be active.
    EXPECT_FALSE(remotes[2].active);
}

TEST_F(Host, SameAddressDifferentPortsAreDifferentPlayers) {
    net::Udp &a = newPeer(), &b = newPeer();
    // With equal IPs only the port tells the two apart, so comparing the IP alone would hand both
    // of them slot 1.
    ASSERT_EQ(addrOf(a).ip, addrOf(b).ip);
    EXPECT_EQ(joinPeer(a, "a"), 1);
    EXPECT_EQ(joinPeer(b, "b"), 2);
}

TEST_F(Host, TwelfthPlayerIsTurnedAway) {
    // Clients take ids 1 to 11. Together with the host in slot 0 that fills the capacity of 12.
    for (int i = 1; i <= 11; i++) EXPECT_EQ(joinPeer(newPeer(), "p" + std::to_string(i)), i);
    net::Udp &late = newPeer();
    Datagram j = msgJoin("late", 0);
    deliver(late, j);
    std::vector<Datagram> got = drain(late);
    EXPECT_EQ(ofType(got, MSG_FULL).size(), 1u);
    EXPECT_TRUE(ofType(got, MSG_ACCEPT).empty());
    EXPECT_EQ(nt::feedCount("late подключился"), 0);
}

TEST_F(Host, JoinNameOfTwentyBytesIsCut) {
    net::Udp &a = newPeer();
    Datagram j = msgJoin("", 0);
    // Each Ж is two bytes in UTF-8, so ten letters fill the field and leave no terminator. Keeping
    // one byte for it leaves 19, which would split the tenth letter, so nine whole letters (18
    // bytes) are expected.
    std::memcpy(j.data() + 5, "ЖЖЖЖЖЖЖЖЖЖ", 20);  // a sender that filled all 20 bytes
    deliver(a, j);
    EXPECT_STREQ(remotes[1].st.name, "ЖЖЖЖЖЖЖЖЖ");
}

TEST_F(Host, ShortJoinIsIgnored) {
    net::Udp &a = newPeer();
    Datagram j = msgJoin("a", 0);
    // The header (5) and the name (20) make 25 bytes, so the length ends right after the name and
    // whatever follows it is missing.
    hostReceive(addrOf(a), j.data(), 25, 0);
    EXPECT_FALSE(remotes[1].active);
    EXPECT_TRUE(drain(a, 30).empty());
}

TEST_F(Host, StatesAreStoredUnderTheSendersSlotOnly) {
    net::Udp &a = newPeer(), &stranger = newPeer();
    joinPeer(a, "a", 1, 0);
    // The record claims id 1, which is an active slot, but its sender has none. The untouched
    // lastRecv matters too: a stranger must not keep a silent player's slot alive.
    deliver(stranger, msgState(stateAt({1, 2, 3}, 1)), 1.0);
    EXPECT_TRUE(remotes[1].snap) << "a state from an address that never joined is ignored";
    EXPECT_EQ(remotes[1].lastRecv, 0);
    // The claimed id 7 is overwritten with the sender's slot number, so one client cannot move
    // another or wake a free slot.
    deliver(a, msgState(stateAt({100, 50, -20}, 7)), 2.0);
    EXPECT_FALSE(remotes[7].active);
    EXPECT_EQ(remotes[1].st.id, 1);
    EXPECT_EQ(remotes[1].st.pos.x, 100);
    EXPECT_EQ(remotes[1].dispPos.z, -20) << "the first state is taken as it is";
    EXPECT_EQ(remotes[1].lastRecv, 2.0);
    Datagram shortState = msgState(stateAt({5, 5, 5}));
    // The buffer is whole but the length passed is too short for a state, so the length must be
    // checked before the record is read. Position 100 stays.
    hostReceive(addrOf(a), shortState.data(), 106, 3.0);
    EXPECT_EQ(remotes[1].st.pos.x, 100);
}

TEST_F(Host, HitsAreRelayedToTheirTargetWithTheRealShooter) {
    // Indexed by player id. Entry 0 stays null because id 0 is the host, so the loops start at 1.
    std::vector<net::Udp *> c(6);
    for (int i = 1; i <= 5; i++) {
        c[i] = &newPeer();
        joinPeer(*c[i], "p" + std::to_string(i));
    }
    // Drained only after everyone has joined, since each later join sends a feed line to the
    // earlier clients. Leftovers would break the checks for empty queues below.
    for (int i = 1; i <= 5; i++) drain(*c[i], 20);
    deliver(*c[5], msgHit(3, 1, 9));  // the shooter byte lies: it is set from the sender
    std::vector<Datagram> got = ofType(drain(*c[3]), MSG_HIT);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 8u);
    // A hit is the header, then target, shooter and damage at bytes 5, 6 and 7.
    EXPECT_EQ(got[0][5], 3);
    EXPECT_EQ(got[0][6], 5);
    EXPECT_EQ(got[0][7], 9);
    for (int i : {1, 2, 4, 5}) EXPECT_TRUE(ofType(drain(*c[i], 20), MSG_HIT).empty()) << i;

    deliver(*c[5], msgHit(9, 5, 9));    // a free slot: dropped
    // The target is a raw byte up to 255 while slots end at 11, so it has to be range-checked
    // before it is used as an index.
    deliver(*c[5], msgHit(200, 5, 9));  // no such slot
    for (int i = 1; i <= 5; i++) EXPECT_TRUE(drain(*c[i], 20).empty()) << i;
}

TEST_F(Host, HitOnTheHostIsAppliedLocally) {
    net::Udp &a = newPeer(), &stranger = newPeer();
    joinPeer(a, "Аня");
    P.health = 100;
    deliver(stranger, msgHit(0, 1, 30));
    EXPECT_EQ(P.health, 100) << "hits from an address that never joined are ignored";
    // Target 0 is the host itself, so nothing is relayed and 30 comes off its own health: 100 - 30
    // = 70.
    deliver(a, msgHit(0, 7, 30));
    EXPECT_EQ(P.health, 70);
    Datagram h = msgHit(0, 1, 30);
    // Seven bytes end before the damage at byte 7.
    hostReceive(addrOf(a), h.data(), 7, 0);
    EXPECT_EQ(P.health, 70) << "a short hit is dropped";
}

TEST_F(Host, KillsAreRelayedToEveryoneButTheVictim) {
    net::Udp &a = newPeer(), &b = newPeer(), &c = newPeer(), &stranger = newPeer();
    joinPeer(a, "Аня");
    joinPeer(b, "Боря");
    joinPeer(c, "Вика");
    for (net::Udp *u : {&a, &b, &c}) drain(*u, 20);
    // The host is the killer (0), so besides relaying the kill it credits itself with one kill and
    // 300 points. The claimed victim 9 becomes 2, the sender's slot.
    deliver(b, msgKill(9, 0));  // victim byte is set from the sender's slot
    EXPECT_EQ(P.kills, 1);
    EXPECT_EQ(P.score, 300);
    EXPECT_EQ(nt::feedCount("Хозяин сбил Боря"), 1);
    EXPECT_EQ(toastMsg.text, "Вы сбили Боря! +300");
    for (net::Udp *u : {&a, &c}) {
        std::vector<Datagram> got = ofType(drain(*u), MSG_KILL);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0][5], 2);
        EXPECT_EQ(got[0][6], 0);
    }
    EXPECT_TRUE(ofType(drain(b, 30), MSG_KILL).empty());
    deliver(stranger, msgKill(1, 0));
    EXPECT_EQ(P.kills, 1);
}

TEST_F(Host, LeaveFreesTheSlotWithALine) {
    net::Udp &a = newPeer(), &stranger = newPeer();
    joinPeer(a, "Аня");
    // The id in a leave has no say: slot 1 is named here, but the sender does not own it.
    deliver(stranger, msgLeave(1));
    EXPECT_TRUE(remotes[1].active);
    Datagram head = msgLeave(1);
    // The slot is found from the address, so the header alone is enough.
    head.resize(HEADER_BYTES);
    deliver(a, head);
    EXPECT_FALSE(remotes[1].active);
    EXPECT_EQ(nt::feedCount("Аня вышел"), 1);
}

TEST_F(Host, SilentClientIsDroppedAfterSixSeconds) {
    net::Udp &a = newPeer(), &b = newPeer();
    joinPeer(a, "Аня", 1, 0.0);
    joinPeer(b, "Боря", 1, 0.0);
    // This moves Боря's last contact to 4.0, while Аня's stays at her join time, 0.0.
    deliver(b, msgState(stateAt({0, 0, 0})), 4.0);
    lastSend = 1e9;  // no periodic sends in this test
    // Exactly six seconds of silence is still allowed; only more than six drops the player. Аня
    // goes at 6.01 - 0 and Боря at 10.01 - 4.0, both 6.01.
    netUpdate(6.0);
    EXPECT_TRUE(remotes[1].active);
    netUpdate(6.01);
    EXPECT_FALSE(remotes[1].active);
    // A time-out has its own wording, different from the line for a player who leaves.
    EXPECT_EQ(nt::feedCount("Аня отключился"), 1);
    EXPECT_TRUE(remotes[2].active);
    netUpdate(10.01);
    EXPECT_FALSE(remotes[2].active);
}

TEST_F(Host, SnapshotGoesToEveryClientTwentyTimesASecond) {
    net::Udp &a = newPeer(), &b = newPeer();
    joinPeer(a, "Аня", 1, 0.0);
    joinPeer(b, "Боря", 1, 0.0);
    // His first state makes Боря eligible for snapshots. Аня is left without one on purpose, yet
    // she still receives them.
    deliver(b, msgState(stateAt({7, 8, 9})), 0.0);
    drain(a, 20);
    drain(b, 20);
    P.pos = {1, 2, 3};
    lastSend = 0;
    // The interval is 0.05 s counted from lastSend. This call sends, 0.07 is only 0.02 later and
    // does not, and 0.11 further down is 0.06 later and sends again.
    netUpdate(0.05);
    netUpdate(0.07);  // too early for another
    for (net::Udp *u : {&a, &b}) {
        std::vector<Datagram> snaps = ofType(drain(*u), MSG_SNAPSHOT);
        ASSERT_EQ(snaps.size(), 1u);
        const Datagram &s = snaps[0];
        ASSERT_EQ(s[5], 2) << "Аня has sent no state yet: she is not relayed";
        // Five header bytes and the count byte, then the records: the host first, the clients
        // after it.
        ASSERT_EQ(s.size(), 6u + 2 * STATE_BYTES);
        NetState host = readState(s.data() + 6), second = readState(s.data() + 6 + STATE_BYTES);
        EXPECT_EQ(host.id, 0);
        EXPECT_EQ(host.pos.z, 3);
        EXPECT_STREQ(host.name, "Хозяин");
        EXPECT_EQ(second.id, 2);
        EXPECT_EQ(second.pos.x, 7);
    }
    netUpdate(0.11);
    EXPECT_EQ(ofType(drain(a), MSG_SNAPSHOT).size(), 1u);
}

// A player admitted but not yet heard from waits at the origin: no bullet there may hit it.
TEST_F(Host, SilentSlotIsNoTargetUntilItsFirstState) {
    net::Udp &a = newPeer();
    ASSERT_EQ(joinPeer(a, "Аня", 1, 0.0), 1);
    // At 600 units a second one step of 1/60 s covers 10 units, so the bullet goes from x = -5 to
    // x = 5 and passes x = 0 within a single update.
    auto shootThroughOrigin = [] {
        bullets.clear();
        bullets.push_back({{-5, 3, 0}, {600, 0, 0}, BULLET_LIFE, true, 10});
        updateBullets(1.0f / 60);
    };
    shootThroughOrigin();
    EXPECT_TRUE(ofType(drain(a, 50), MSG_HIT).empty());
    // A first state is displayed without smoothing, so the player stands in the bullet's path
    // right away, with no update of the remotes in between.
    deliver(a, msgState(stateAt({0, 3, 0})), 0.1);
    shootThroughOrigin();
    std::vector<Datagram> hits = ofType(drain(a), MSG_HIT);
    ASSERT_EQ(hits.size(), 1u) << "heard from, the same bullet hits";
    EXPECT_EQ(hits[0][5], 1);
    EXPECT_EQ(hits[0][7], 10);
    bullets.clear();
}

TEST_F(Host, DatagramsThroughTheSocketAreDrainedInOneUpdate) {
    net::Udp &a = newPeer();
    Datagram j = msgJoin("Аня", 0);
    ASSERT_TRUE(a.sendTo(net::loopbackAddr(sock.localPort()), j.data(), (int)j.size()));
    // The state is sent before the join has been handled. It counts only if one update reads both
    // datagrams in order, since a state from an unknown address is ignored.
    Datagram st = msgState(stateAt({11, 0, 0}));
    ASSERT_TRUE(a.sendTo(net::loopbackAddr(sock.localPort()), st.data(), (int)st.size()));
    // Gives loopback time to queue both datagrams before the single update.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    netUpdate(0.0);
    EXPECT_TRUE(remotes[1].active);
    EXPECT_EQ(remotes[1].st.pos.x, 11);
    EXPECT_EQ(countedOthers(), 1);
}

TEST_F(Host, OwnHitsGoStraightToTheTarget) {
    net::Udp &a = newPeer(), &b = newPeer();
    joinPeer(a, "a");
    joinPeer(b, "b");
    drain(a, 20);
    drain(b, 20);
    // The host's own hits skip hostReceive. The shooter byte is 0, and only the target gets the
    // message.
    sendHit(2, 12);
    sendHit(5, 12);  // a free slot
    std::vector<Datagram> got = ofType(drain(b), MSG_HIT);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][5], 2);
    EXPECT_EQ(got[0][6], 0);
    EXPECT_EQ(got[0][7], 12);
    EXPECT_TRUE(drain(a, 30).empty());
}

TEST_F(Host, BeingShotDownTellsEveryClient) {
    net::Udp &a = newPeer(), &b = newPeer();
    joinPeer(a, "Аня");
    joinPeer(b, "Боря");
    drain(a, 20);
    drain(b, 20);
    // Ten damage on ten health brings it to zero, which crashes the host and makes it announce its
    // own death: victim 0, killer 2. Unlike a relayed kill, this goes to every client, the shooter
    // included.
    P.health = 10;
    deliver(b, msgHit(0, 2, 10));
    EXPECT_TRUE(P.crashed);
    EXPECT_EQ(nt::feedCount("Боря сбил Хозяин"), 1);
    for (net::Udp *u : {&a, &b}) {
        std::vector<Datagram> got = ofType(drain(*u), MSG_KILL);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0][5], 0);
        EXPECT_EQ(got[0][6], 2);
    }
}

TEST_F(Host, ClosingTellsEveryClient) {
    net::Udp &a = newPeer(), &b = newPeer();
    joinPeer(a, "a");
    joinPeer(b, "b");
    drain(a, 20);
    // The leave messages must go out before the socket closes. They name id 0, the host.
    netClose();
    EXPECT_EQ(netMode, 0);
    EXPECT_FALSE(sock.isOpen());
    for (net::Udp *u : {&a, &b}) {
        std::vector<Datagram> got = ofType(drain(*u), MSG_LEAVE);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0][5], 0);
    }
    for (const RemotePlayer &r : remotes) EXPECT_FALSE(r.active);
}

}  // namespace
