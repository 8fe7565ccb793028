// A client's side of the exchange: only the host is listened to; snapshots, hits, kills, feed,
// the host leaving or falling silent, and the state sent back.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "net_fixture.h"

namespace {

using nt::addrOf;
using nt::drain;
using nt::ofType;

// Puts the session in the state of a joined client with id 2, whose host is a loopback peer
// socket. Most tests hand datagrams straight to clientReceive through fromHost, with a made-up
// time, so they need no delivery wait. What the client sends does travel through its real socket
// and is read back with drain(*host). The tests of leaving, silence and cadence call netUpdate
// with explicit times. Results are checked in the shared globals: remotes, P, feed, netMode and
// the message texts.
struct Client : nt::Session {
    net::Udp *host = nullptr;
    void SetUp() override {
        nt::Session::SetUp();
        host = &newPeer();
        netMode = 2;
        myId = 2;
        hostAddr = addrOf(*host);
        lastHostRecv = 0;
        lastSend = 1e9;  // periodic sends only where a test asks for them
        copyName(S.name, "Гость", sizeof S.name);
    }
    // A negative length passes the whole datagram; a smaller one cuts it short while its bytes
    // stay intact. `now` is the receive time the client stores in lastRecv and lastHostRecv.
    void fromHost(const Datagram &d, double now = 0, int length = -1) {
        clientReceive(hostAddr, d.data(), length < 0 ? (int)d.size() : length, now);
    }
    static NetState player(int id, Vector3 pos) {
        NetState s;
        s.id = (uint8_t)id;
        s.pos = pos;
        s.rot = {0, 0, 0, 1};
        copyName(s.name, "p" + std::to_string(id), NAME_FIELD);
        return s;
    }
};

// The own id 2 is in the snapshot, but its slot stays empty and its name comes from the settings.
// Id 7 is in no record, so nameOf falls back to a numbered name.
TEST_F(Client, SnapshotFillsTheSlotsExceptTheOwn) {
    fromHost(msgSnapshot({player(0, {1, 0, 0}), player(2, {2, 0, 0}), player(5, {5, 0, 0})}), 1.5);
    EXPECT_TRUE(remotes[0].active);
    EXPECT_FALSE(remotes[2].active) << "the own record is skipped";
    EXPECT_TRUE(remotes[5].active);
    EXPECT_EQ(remotes[5].dispPos.x, 5);
    EXPECT_EQ(remotes[0].lastRecv, 1.5);
    EXPECT_EQ(lastHostRecv, 1.5);
    EXPECT_EQ(countedOthers(), 2);
    EXPECT_EQ(nameOf(5), "p5");
    EXPECT_EQ(nameOf(2), "Гость");
    EXPECT_EQ(nameOf(7), "Игрок 7");
}

TEST_F(Client, UnterminatedNamesAreCutToWholeCharacters) {
    NetState s = player(3, {0, 0, 0});
    std::memcpy(s.name, "ЯЯЯЯЯЯЯЯЯЯ", NAME_FIELD);  // 20 bytes, no zero
    std::memset(s.model, 'm', MODEL_FIELD);
    fromHost(msgSnapshot({s}));
    // The last byte of the field has to become the zero, which leaves 19 bytes: nine two-byte
    // letters and half of the tenth. That half must go too, or the name would end in broken UTF-8.
    EXPECT_EQ(nameOf(3), "ЯЯЯЯЯЯЯЯЯ");
    EXPECT_EQ(remotes[3].st.name[NAME_FIELD - 1], 0);
    EXPECT_EQ(remotes[3].st.model[MODEL_FIELD - 1], 0);
}

TEST_F(Client, SnapshotOneByteShortIsIgnoredWhole) {
    Datagram d = msgSnapshot({player(0, {1, 0, 0}), player(4, {4, 0, 0})});
    fromHost(d, 1, (int)d.size() - 1);
    // The first record is complete, yet not even that one may be applied: the length has to match
    // the record count before any slot is touched.
    for (const RemotePlayer &r : remotes) EXPECT_FALSE(r.active);
    Datagram lie = msgSnapshot({player(0, {1, 0, 0})});
    lie[5] = 20;  // claims more records than it carries
    fromHost(lie);
    EXPECT_FALSE(remotes[0].active);
}

// Unlike a wrong length, a bad id costs only its own record. Clients get ids 1 to 11, so 12 is the
// first value past the range.
TEST_F(Client, RecordWithABadIdIsSkipped) {
    fromHost(msgSnapshot({player(12, {1, 0, 0}), player(255, {1, 0, 0}), player(3, {3, 0, 0})}));
    EXPECT_TRUE(remotes[3].active);
    EXPECT_EQ(countedOthers(), 1);
}

TEST_F(Client, DatagramsFromAnyoneButTheHostAreIgnored) {
    net::Udp &other = newPeer();
    Datagram snap = msgSnapshot({player(0, {1, 0, 0})});
    clientReceive(addrOf(other), snap.data(), (int)snap.size(), 3.0);
    // The other peer differs from the host in port only, this address in IP only, so both parts
    // must be compared. Since lastHostRecv stays 0, a stranger cannot keep a silent host looking
    // alive either.
    net::Addr samePortOtherIp = hostAddr;
    samePortOtherIp.ip ^= 0x01000000;  // 127.0.0.0, never sent to
    clientReceive(samePortOtherIp, snap.data(), (int)snap.size(), 3.0);
    Datagram leave = msgLeave(0);
    clientReceive(addrOf(other), leave.data(), (int)leave.size(), 3.0);
    EXPECT_FALSE(remotes[0].active);
    EXPECT_EQ(lastHostRecv, 0);
    EXPECT_EQ(netMode, 2);
}

TEST_F(Client, HitOnlyWhenAimedAtMe) {
    P.health = 100;
    fromHost(msgHit(3, 1, 20));
    EXPECT_EQ(P.health, 100);
    fromHost(msgHit(2, 1, 20));
    EXPECT_EQ(P.health, 80);
    // Target, shooter and damage are bytes 5, 6 and 7, so a length of 7 ends just before the
    // damage.
    fromHost(msgHit(2, 1, 20), 0, 7);
    EXPECT_EQ(P.health, 80) << "a short hit is dropped";
}

TEST_F(Client, FatalHitCrashesReportsAndTellsTheHost) {
    fromHost(msgSnapshot({player(0, {0, 0, 0}), player(5, {0, 0, 0})}));
    copyName(remotes[5].st.name, "Стрелок", NAME_FIELD);
    P.health = 5;
    P.deaths = 1;
    // Damage of 9 on a health of 5 stops at 0 instead of going to -4.
    fromHost(msgHit(2, 5, 9));
    EXPECT_EQ(P.health, 0);
    EXPECT_EQ(P.deaths, 2);
    EXPECT_TRUE(P.crashed);
    EXPECT_EQ(msgText.rfind("Вас сбил Стрелок\n", 0), 0u) << msgText;
    EXPECT_EQ(nt::feedCount("Стрелок сбил Гость"), 1);
    // The victim itself reports the death, as victim then killer, and the shooter's score depends
    // on this message reaching the host.
    std::vector<Datagram> kills = ofType(drain(*host), MSG_KILL);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0][5], 2);
    EXPECT_EQ(kills[0][6], 5);
    EXPECT_EQ(P.kills, 0);

    fromHost(msgHit(2, 5, 9));  // already down: no flash, no second death
    EXPECT_EQ(P.deaths, 2);
    EXPECT_TRUE(ofType(drain(*host, 30), MSG_KILL).empty());
}

TEST_F(Client, OwnHitsGoToTheHost) {
    sendHit(7, 25);
    std::vector<Datagram> got = ofType(drain(*host), MSG_HIT);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][5], 7);
    EXPECT_EQ(got[0][6], 2);
    EXPECT_EQ(got[0][7], 25);
}

TEST_F(Client, HitWhileCrashedDoesNothing) {
    P.crashed = true;
    // Health is left above zero so that only the crashed flag can be what rejects the hit.
    P.health = 50;
    damageFlash = 0;
    fromHost(msgHit(2, 1, 20));
    EXPECT_EQ(P.health, 50);
    EXPECT_EQ(damageFlash, 0);
}

TEST_F(Client, KillsOfOthersAndMine) {
    fromHost(msgSnapshot({player(0, {0, 0, 0}), player(4, {0, 0, 0})}));
    fromHost(msgKill(4, 2));
    EXPECT_EQ(P.kills, 1);
    EXPECT_EQ(P.score, 300);
    EXPECT_EQ(toastMsg.text, "Вы сбили p4! +300");
    EXPECT_EQ(nt::feedCount("Гость сбил p4"), 1);
    fromHost(msgKill(0, 4));
    EXPECT_EQ(P.kills, 1);
    EXPECT_EQ(nt::feedCount("p4 сбил p0"), 1);
    size_t lines = feed.size();
    // A second feed line here would list the same death twice, because the fatal hit already added
    // one.
    fromHost(msgKill(2, 4));  // my own death was handled when it happened
    EXPECT_EQ(feed.size(), lines);
}

TEST_F(Client, FeedLineFromTheHost) {
    fromHost(msgFeed("Боря подключился"));
    EXPECT_EQ(nt::feedCount("Боря подключился"), 1);
    Datagram full = msgFeed("");
    // Fills the 96-byte text to its end with no terminating zero; the last byte is given up for
    // one, so 95 letters remain.
    std::memset(full.data() + 5, 'a', 96);
    fromHost(full);
    ASSERT_FALSE(feed.empty());
    EXPECT_EQ(feed.back().text, std::string(95, 'a'));
}

TEST_F(Client, HostLeavingEndsTheGame) {
    fromHost(msgLeave(3));
    EXPECT_EQ(netMode, 2);
    fromHost(msgLeave(0), 0, 5);
    EXPECT_EQ(netMode, 2) << "without its id byte the leave is not read";
    // Both datagrams are queued before the single netUpdate, so the snapshot is still waiting when
    // the leave closes the socket. Reading must cope with the session ending halfway through the
    // queue.
    Datagram leave = msgLeave(0), snap = msgSnapshot({player(0, {1, 0, 0})});
    ASSERT_TRUE(host->sendTo(net::loopbackAddr(sock.localPort()), leave.data(), (int)leave.size()));
    ASSERT_TRUE(host->sendTo(net::loopbackAddr(sock.localPort()), snap.data(), (int)snap.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    netUpdate(1.0);
    EXPECT_EQ(netMode, 0);
    EXPECT_EQ(myId, 0);
    EXPECT_FALSE(sock.isOpen());
    EXPECT_EQ(msgTitle, "Сервер закрыт");
    EXPECT_EQ(msgText, "Хост завершил игру.\nEsc — меню");
    std::vector<Datagram> back = ofType(drain(*host), MSG_LEAVE);
    ASSERT_EQ(back.size(), 1u);
    // The goodbye still carries id 2 although myId is 0 by now, so it has to be built before the
    // reset.
    EXPECT_EQ(back[0][5], 2);
}

TEST_F(Client, UnseenPlayersLeaveAfterThreeSecondsAndASilentHostEndsTheGame) {
    fromHost(msgSnapshot({player(0, {0, 0, 0}), player(6, {0, 0, 0})}), 0.0);
    fromHost(msgSnapshot({player(0, {0, 0, 0})}), 2.0);
    // Player 6 was last seen at 0.0. Exactly 3 s is still within the limit; 3.01 is past it.
    netUpdate(3.0);
    EXPECT_TRUE(remotes[6].active);
    netUpdate(3.01);
    EXPECT_FALSE(remotes[6].active);
    EXPECT_TRUE(feed.empty()) << "silently";
    EXPECT_TRUE(remotes[0].active);
    lastHostRecv = 2.0;
    // The host's limit is 6 s, also exclusive: 8.0 - 2.0 is kept, 8.01 - 2.0 ends the game.
    netUpdate(8.0);
    EXPECT_EQ(netMode, 2);
    netUpdate(8.01);
    EXPECT_EQ(netMode, 0);
    EXPECT_EQ(msgTitle, "Связь потеряна");
    EXPECT_EQ(msgText, "Сервер не отвечает.\nEsc — меню");
}

TEST_F(Client, StateGoesToTheHostTwentyTimesASecond) {
    lastSend = 0;
    lastHostRecv = 1.0;
    P.pos = {3, 4, 5};
    // The first call is long overdue, 0.02 s later is too soon, and 0.06 s later exceeds the 0.05
    // s interval: two sends from three calls.
    netUpdate(1.0);
    netUpdate(1.02);
    netUpdate(1.06);
    std::vector<Datagram> got = ofType(drain(*host), MSG_STATE);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].size(), 107u);
    NetState s = readState(got[0].data() + 5);
    EXPECT_EQ(s.id, 2);
    EXPECT_EQ(s.pos.z, 5);
    EXPECT_STREQ(s.name, "Гость");
}

struct Cadence {
    double frame;   // s between frames
    double jitter;  // ± s on every frame
    int sent;       // states in 10 s
};

// The send cadence keeps 20 a second at any frame rate above it, and one a frame below it.
TEST_F(Client, StatesKeepTwentyASecondAtAnyFrameRate) {
    // Restarting the interval at each send would fail here: at 30 frames a second, 0.05 s rounds
    // up to two frames, giving 15 sends a second and 150 in all instead of 200. The overshoot has
    // to be carried into the next interval.
    const Cadence cases[] = {
        {1.0 / 60, 0.002, 200}, {1.0 / 144, 0.001, 200}, {1.0 / 30, 0.004, 200},
        {1.0 / 75, 0, 200},     {1.0 / 8, 0.01, 80},     {0.2, 0, 50},
    };
    std::mt19937 rng(7);
    for (const Cadence &c : cases) {
        SCOPED_TRACE(1 / c.frame);
        drain(*host, 5);
        // Makes the first frame due at once, and takes the clock back from about 110, where the
        // previous case left it.
        lastSend = 100 - 0.05;
        std::uniform_real_distribution<double> j(-c.jitter, c.jitter);
        int frames = 0;
        // Jitter is added to each frame's nominal time and does not build up; it is under half a
        // frame, so time never runs backwards. The 1e-9 keeps rounding from adding a frame at 110.
        for (double t = 100; t < 110 - 1e-9; t = 100 + ++frames * c.frame + j(rng)) {
            // Without this the 10 s run would hit the host's 6 s silence limit.
            lastHostRecv = t;
            netUpdate(t);
        }
        int sent = (int)ofType(drain(*host, 100), MSG_STATE).size();
        EXPECT_NEAR(sent, c.sent, 2);
    }
}

}  // namespace
