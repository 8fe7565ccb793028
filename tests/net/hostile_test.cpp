// Hostile and broken states: every float of a received record is mended or the record is dropped
// before it is stored, relayed or reaches the gun and bomb paths.
#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "combat/bombs.h"
#include "net_fixture.h"

namespace {

using nt::addrOf;
using nt::drain;
using nt::ofType;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// The baseline for every case. Its x of 100 later shows that the last good record was kept, and
// its rotation is the identity, which is also what a useless quaternion is mended to.
NetState good() {
    NetState s;
    s.id = 1;
    s.type = 1;
    s.pos = {100, 50, -20};
    s.rot = {0, 0, 0, 1};
    s.vel = {10, 0, 0};
    s.throttle = 0.5f;
    return s;
}

// Covers the eleven floats of a record: position, rotation, velocity and throttle.
bool finite(const NetState &s) {
    const float f[] = {s.pos.x, s.pos.y, s.pos.z, s.rot.x, s.rot.y,   s.rot.z,
                       s.rot.w, s.vel.x, s.vel.y, s.vel.z, s.throttle};
    for (float v : f)
        if (!std::isfinite(v)) return false;
    return true;
}

// A spoilt record: `spoil` breaks a good state, `want` turns the good state into the mended one.
struct Mend {
    // Names the case in failure messages.
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(NetState &);
    bool kept;  // false: the record cannot be mended and is dropped
    // Applied to the same starting record that was spoilt, so it only has to set the fields that
    // mending changes.
    void (*want)(NetState &);
};

// Leaves the state alone. It serves as the spoiler of the valid case and as the expectation
// wherever mending gives back the good value.
void same(NetState &) {}

// The rules the cases pin down: a position that is not finite drops the whole record, while a
// finite one is clamped to 20000 either way, with y no lower than -1000. Rotation, velocity and
// throttle never cause a drop; each is replaced, scaled or clamped by itself.
const Mend MENDS[] = {
    {"valid", same, true, same},
    {"x NaN", [](NetState &s) { s.pos.x = NaN; }, false, same},
    {"y +Inf", [](NetState &s) { s.pos.y = INF; }, false, same},
    {"z -Inf", [](NetState &s) { s.pos.z = -INF; }, false, same},
    {"x -1e30", [](NetState &s) { s.pos.x = -1e30f; }, true, [](NetState &s) { s.pos.x = -20000; }},
    {"y and z 1e30", [](NetState &s) { s.pos.y = s.pos.z = 1e30f; }, true,
     [](NetState &s) { s.pos.y = s.pos.z = 20000; }},
    {"y below the ground", [](NetState &s) { s.pos.y = -1e9f; }, true, [](NetState &s) { s.pos.y = -1000; }},
    {"zero quaternion",
     [](NetState &s) {
         // A zero length cannot be divided by, so the identity is used. The good state already
         // holds it, hence the expectation of no change.
         s.rot = {0, 0, 0, 0};
     },
     true, same},
    {"NaN quaternion", [](NetState &s) { s.rot.y = NaN; }, true, same},
    {"Inf quaternion", [](NetState &s) { s.rot.x = INF; }, true, same},
    {"huge quaternion",
     [](NetState &s) {
         // Each part fits a float, but its square does not, so a length computed in plain float
         // would be infinite and the division would give zeros. The direction is still usable and
         // must come out as 1/√2 in both parts.
         s.rot = {3e38f, 0, 0, 3e38f};
     },
     true,
     [](NetState &s) {
         s.rot = {0.70710678f, 0, 0, 0.70710678f};
     }},
    {"quaternion of length 2",
     [](NetState &s) {
         // A finite quaternion of the wrong length is scaled, not replaced: 2 / 2 = 1 keeps the
         // rotation.
         s.rot = {0, 2, 0, 0};
     },
     true,
     [](NetState &s) {
         s.rot = {0, 1, 0, 0};
     }},
    {"velocity",
     [](NetState &s) {
         // Each component is mended separately. NaN and -Inf both become 0, so an infinity is not
         // clamped to the limit, while the finite 1e20 is cut to 1000.
         s.vel = {NaN, -INF, 1e20f};
     },
     true,
     [](NetState &s) {
         s.vel = {0, 0, 1000};
     }},
    {"throttle NaN", [](NetState &s) { s.throttle = NaN; }, true, [](NetState &s) { s.throttle = 0; }},
    {"throttle 7", [](NetState &s) { s.throttle = 7; }, true, [](NetState &s) { s.throttle = 1; }},
    {"throttle -Inf", [](NetState &s) { s.throttle = -INF; }, true, [](NetState &s) { s.throttle = 0; }},
};

// Clamped and copied fields must match exactly. Only the rotation gets a tolerance, because
// normalising rounds. A NaN fails either kind of check.
void expectState(const NetState &s, const NetState &w) {
    EXPECT_EQ(s.pos.x, w.pos.x);
    EXPECT_EQ(s.pos.y, w.pos.y);
    EXPECT_EQ(s.pos.z, w.pos.z);
    EXPECT_NEAR(s.rot.x, w.rot.x, 1e-6f);
    EXPECT_NEAR(s.rot.y, w.rot.y, 1e-6f);
    EXPECT_NEAR(s.rot.z, w.rot.z, 1e-6f);
    EXPECT_NEAR(s.rot.w, w.rot.w, 1e-6f);
    EXPECT_EQ(s.vel.x, w.vel.x);
    EXPECT_EQ(s.vel.y, w.vel.y);
    EXPECT_EQ(s.vel.z, w.vel.z);
    EXPECT_EQ(s.throttle, w.throttle);
}

// Adds clearing of the global list of falling bombs around each test, so that bombs from one test
// cannot be simulated in the next.
struct Hostile : nt::Session {
    void SetUp() override {
        nt::Session::SetUp();
        beHost();
        bombsAir.clear();
    }
    void TearDown() override {
        bombsAir.clear();
        nt::Session::TearDown();
    }
};

// The host stores the mended record and relays exactly that; an unmendable one leaves the slot as it was.
TEST_F(Hostile, HostMendsOrDropsEveryReceivedState) {
    net::Udp &a = newPeer(), &b = newPeer();
    ASSERT_EQ(joinPeer(a, "a"), 1);
    ASSERT_EQ(joinPeer(b, "b"), 2);
    // One state from b is enough to put it in every snapshot. The cases advance the clock by 0.8 s
    // in all, far from the six-second time-out.
    Datagram bState = msgState(good());
    hostReceive(addrOf(b), bState.data(), (int)bState.size(), 0);
    double now = 0;
    for (const Mend &m : MENDS) {
        SCOPED_TRACE(m.what);
        // The reset removes what earlier cases left behind, but also the admission, so the slot is
        // made active and tied to a's address again by hand. Without that the host would ignore
        // the states below.
        resetSlot(remotes[1]);
        remotes[1].active = true;
        remotes[1].addr = addrOf(a);
        Datagram valid = msgState(good());
        hostReceive(addrOf(a), valid.data(), (int)valid.size(), now);
        NetState s = good();
        // Moved away from the good position, so x tells the outcomes apart: near 300 or a clamped
        // value when the record is kept, 100 when it is dropped.
        s.pos = {300, 60, 40};
        m.spoil(s);
        Datagram d = msgState(s);
        hostReceive(addrOf(a), d.data(), (int)d.size(), now += 0.05);
        // Clears earlier traffic so that the next drain holds just the snapshot forced below.
        drain(b, 5);
        // A second in the past is well over the send interval, so netUpdate is sure to send.
        lastSend = now - 1;
        netUpdate(now);
        std::vector<Datagram> snaps = ofType(drain(b), MSG_SNAPSHOT);
        ASSERT_EQ(snaps.size(), 1u);
        // The host, a and b. A dropped record must not remove a from the snapshot.
        ASSERT_EQ(snaps[0][5], 3);
        // Skips the six leading bytes and the host's record to reach slot 1.
        NetState relayed = readState(snaps[0].data() + 6 + STATE_BYTES);
        ASSERT_EQ(relayed.id, 1);
        EXPECT_TRUE(finite(remotes[1].st));
        EXPECT_TRUE(finite(relayed));
        if (!m.kept) {
            EXPECT_EQ(remotes[1].st.pos.x, 100) << "the last good record stays";
            EXPECT_EQ(relayed.pos.x, 100);
            continue;
        }
        NetState want = good();
        want.pos = {300, 60, 40};
        m.want(want);
        expectState(remotes[1].st, want);
        expectState(relayed, want);
    }
}

// A client mends the records of a snapshot the same way, and a dropped record does not blank the player.
TEST_F(Hostile, ClientMendsSnapshotRecords) {
    net::Udp &host = newPeer();
    netMode = 2;
    // The client is player 2, so the record with id 1 belongs to someone else and goes into a
    // remote slot.
    myId = 2;
    hostAddr = addrOf(host);
    for (const Mend &m : MENDS) {
        SCOPED_TRACE(m.what);
        resetSlot(remotes[1]);
        NetState host = good();
        host.id = 0;
        // Gives the player a good record first, which has to survive if the next one is dropped.
        Datagram before = msgSnapshot({host, good()});
        clientReceive(hostAddr, before.data(), (int)before.size(), 0);
        NetState s = good();
        m.spoil(s);
        Datagram d = msgSnapshot({host, s});
        clientReceive(hostAddr, d.data(), (int)d.size(), 0.05);
        // The player is listed in the snapshot even when its record is unusable, so it must not be
        // treated as gone.
        ASSERT_TRUE(remotes[1].active);
        NetState want = good();
        m.want(want);
        if (m.kept) expectState(remotes[1].st, want);
        else EXPECT_EQ(remotes[1].st.pos.x, 100) << "the record before it stays";
        // Half a second of frames, so a bad value that slipped into the smoothing or the propeller
        // angle would show up in the displayed state.
        for (int k = 0; k < 30; k++) updateRemotesAt(1.0f / 60, k / 60.0);
        const RemotePlayer &r = remotes[1];
        EXPECT_TRUE(std::isfinite(r.dispPos.x) && std::isfinite(r.dispPos.y) && std::isfinite(r.dispPos.z));
        EXPECT_TRUE(std::isfinite(r.dispRot.x) && std::isfinite(r.dispRot.w));
        EXPECT_TRUE(std::isfinite(r.propAngle));
    }
}

// An absurd coordinate with the firing bit and a bomb drop once froze the host in the city grid.
TEST_F(Hostile, AbsurdFiringBomberIsSimulatedInsideTheReach) {
    net::Udp &a = newPeer();
    ASSERT_EQ(joinPeer(a, "a"), 1);
    for (float x : {-1e30f, 1e30f, 3e11f, -FLT_MAX}) {
        SCOPED_TRACE(x);
        bullets.clear();
        bombsAir.clear();
        resetSlot(remotes[1]);
        remotes[1].active = true;
        remotes[1].addr = addrOf(a);
        NetState s = good();
        // The first record sets the starting bomb load. The second has two fewer and a drop count
        // of 2, which makes it a bomb release as well as gunfire.
        s.bombs = 4;
        Datagram first = msgState(s);
        hostReceive(addrOf(a), first.data(), (int)first.size(), 0);
        s.pos = {x, 100, -x};
        s.flags = SF_FIRING;
        s.bombs = 2;
        s.bombsDropped = 2;
        Datagram d = msgState(s);
        hostReceive(addrOf(a), d.data(), (int)d.size(), 0.05);
        // Runs a third of a second in a fixed order: the remote plane moves and shoots first, then
        // its bullets and bombs fly.
        for (int k = 0; k < 20; k++) {
            updateRemotesAt(1.0f / 60, 0.05 + k / 60.0);
            updateBullets(1.0f / 60);
            updateBombs(1.0f / 60);
        }
        // The plane moves at 10 units a second, so these frames could carry it only about 3 units,
        // inside the tolerance of 10.
        EXPECT_NEAR(std::fabs(remotes[1].dispPos.x), REACH_XZ, 10) << "drawn and firing at the edge of the reach";
        // The margin of 2000 leaves room for flight away from a plane at the edge.
        for (const Bullet &bl : bullets) EXPECT_LE(std::fabs(bl.pos.x), REACH_XZ + 2000);
        for (const Bomb &bm : bombsAir) EXPECT_LE(std::fabs(bm.pos.x), REACH_XZ + 2000);
    }
    // TearDown here clears only the bombs, so the bullets are emptied by hand.
    bullets.clear();
}

}  // namespace
