// Remote players on screen: the first state snaps, later ones glide or jump, silence is bridged
// by a quarter second of extrapolation, crashes explode once, bombs are counted, guns keep time.
#include <cmath>

#include <gtest/gtest.h>

#include "combat/bombs.h"
#include "flight/aircraft.h"
#include "net_fixture.h"
#include "raymath.h"

namespace {

constexpr float DT = 1.0f / 60;

struct Remotes : nt::Session {
    void SetUp() override {
        nt::Session::SetUp();
        netMode = 2;
        myId = 1;
        P.pos = {0, 0, 0};
    }
    static NetState at(Vector3 pos, Vector3 vel = {0, 0, 0}, uint8_t flags = 0, int id = 4) {
        NetState s;
        s.id = (uint8_t)id;
        s.type = 1;
        s.flags = flags;
        s.pos = pos;
        s.vel = vel;
        s.rot = {0, 0, 0, 1};
        return s;
    }
    // s with these bomb counters arrives at `now` and one frame runs.
    static void arrive(NetState &s, int dropped, int left, double now) {
        s.bombsDropped = (uint8_t)dropped;
        s.bombs = (uint8_t)left;
        updateRemoteFromState(s, now);
        updateRemotesAt(DT, now);
    }
};

TEST_F(Remotes, FirstStateIsDrawnWhereItIs) {
    updateRemoteFromState(at({500, 120, -800}), 0);
    const RemotePlayer &r = remotes[4];
    EXPECT_TRUE(r.active);
    EXPECT_FALSE(r.snap);
    EXPECT_EQ(r.dispPos.x, 500);
    EXPECT_EQ(r.dispPos.z, -800);
    updateRemotesAt(DT, 0);
    EXPECT_NEAR(r.dispPos.x, 500, 1e-3) << "no glide in from the origin";
}

TEST_F(Remotes, OwnIdAndIdsAboveElevenAreNotStored) {
    updateRemoteFromState(at({1, 1, 1}, {}, 0, 1), 0);
    updateRemoteFromState(at({1, 1, 1}, {}, 0, 12), 0);
    for (const RemotePlayer &r : remotes) EXPECT_FALSE(r.active);
}

struct MoveCase {
    float distance;
    bool jumps;
};

TEST_F(Remotes, FarStatesJumpNearOnesGlide) {
    const MoveCase cases[] = {{250, true}, {201, true}, {199, false}, {150, false}, {5, false}};
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.distance);
        resetSlot(remotes[4]);
        updateRemoteFromState(at({0, 100, 0}), 0);
        updateRemoteFromState(at({c.distance, 100, 0}), 1);
        updateRemotesAt(DT, 1);
        float k = 1 - std::exp(-12 * DT);
        float want = c.jumps ? c.distance : c.distance * k;
        EXPECT_NEAR(remotes[4].dispPos.x, want, 1e-3f);
    }
}

TEST_F(Remotes, GlideConvergesOnTheReportedPoint) {
    updateRemoteFromState(at({0, 100, 0}), 0);
    updateRemoteFromState(at({150, 100, 0}), 1);
    for (int i = 0; i < 60; i++) updateRemotesAt(DT, 1);
    EXPECT_NEAR(remotes[4].dispPos.x, 150, 0.1f);
}

TEST_F(Remotes, SilenceIsBridgedForAQuarterSecondOnly) {
    updateRemoteFromState(at({0, 100, 0}, {100, 0, 0}), 0);
    double now = 0;
    for (int i = 0; i < 30; i++) updateRemotesAt(DT, now += DT);  // 0.5 s without a state
    for (int i = 0; i < 120; i++) updateRemotesAt(DT, now);       // and settling
    EXPECT_NEAR(remotes[4].dispPos.x, 25, 0.05f) << "100 m/s for 0.25 s, then it stays";
    EXPECT_NEAR(remotes[4].dispPos.y, 100, 1e-3f);

    resetSlot(remotes[4]);
    updateRemoteFromState(at({0, 100, 0}, {100, 0, 0}), 0);
    for (int i = 0; i < 200; i++) updateRemotesAt(DT, 0.1);
    EXPECT_NEAR(remotes[4].dispPos.x, 10, 0.05f) << "within the quarter second it follows the velocity";
}

TEST_F(Remotes, OrientationIsNormalisedAndSlerped) {
    updateRemoteFromState(at({0, 0, 0}), 0);
    NetState s = at({0, 0, 0});
    Vector4 q = QuaternionFromAxisAngle({0, 1, 0}, 1.0f);
    s.rot = {q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    updateRemoteFromState(s, 0);
    updateRemotesAt(DT, 0);
    Vector4 d = remotes[4].dispRot;
    EXPECT_NEAR(Vector4Length(d), 1, 1e-4f);
    float angle = 2 * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    EXPECT_NEAR(angle, 1.0f * (1 - std::exp(-12 * DT)), 1e-3f);
    for (int i = 0; i < 120; i++) updateRemotesAt(DT, 0);
    EXPECT_NEAR(remotes[4].dispRot.y, q.y, 1e-3f);

    s.rot = {0, 0, 0, 0};  // degenerate: taken as level, never as a zero rotation
    updateRemoteFromState(s, 0);
    for (int i = 0; i < 120; i++) updateRemotesAt(DT, 0);
    EXPECT_NEAR(remotes[4].dispRot.y, 0, 1e-3f);
    EXPECT_NEAR(remotes[4].dispRot.w, 1, 1e-3f);
}

TEST_F(Remotes, CrashExplodesOnceWhenSeen) {
    updateRemoteFromState(at({10, 50, 10}), 0);
    updateRemotesAt(DT, 0);
    EXPECT_TRUE(particles.empty());
    updateRemoteFromState(at({10, 50, 10}, {}, SF_CRASHED), 0.05);
    updateRemotesAt(DT, 0.05);
    EXPECT_EQ(particles.size(), 450u);
    int additive = 0;
    for (const Particle &p : particles) additive += p.additive;
    EXPECT_EQ(additive, 300);
    updateRemoteFromState(at({10, 50, 10}, {}, SF_CRASHED), 0.1);
    updateRemotesAt(DT, 0.1);
    EXPECT_EQ(particles.size(), 450u) << "a wreck explodes once";
}

TEST_F(Remotes, CrashNeverSeenOrSeenFirstDoesNotExplode) {
    updateRemoteFromState(at({10, 50, 10}), 0);
    updateRemotesAt(DT, 0);
    // Crashed and restarted between two snapshots: the crashed bit never arrives.
    updateRemoteFromState(at({0, 2, 0}), 0.05);
    updateRemotesAt(DT, 0.05);
    EXPECT_TRUE(particles.empty());
    // A player first seen as a wreck.
    updateRemoteFromState(at({0, 2, 0}, {}, SF_CRASHED, 6), 0.1);
    updateRemotesAt(DT, 0.1);
    EXPECT_TRUE(particles.empty());
}

struct BombCase {
    int droppedBefore, droppedAfter, leftBefore, leftAfter, bombs;
};

TEST(RemoteBombs, OnlyReleasesDrop) {
    const BombCase cases[] = {
        {0, 0, 4, 4, 0},      // nothing happened
        {0, 2, 4, 2, 2},      // two released
        {3, 4, 1, 0, 1},      // the last one
        {254, 1, 4, 1, 3},    // the counter wraps
        {0, 10, 12, 2, 6},    // capped
        {250, 4, 200, 0, 6},  // wraps and capped
        {1, 0, 3, 4, 0},      // restart: the counter falls
        {3, 0, 1, 4, 0},      // restart after three
        {200, 0, 4, 4, 0},    // restart of a player who dropped 200 (counter jumps +56)
        {200, 0, 2, 4, 0},    // the same, bombs left rise
        {5, 7, 0, 4, 0},      // rearmed while states were lost
        {5, 7, 3, 2, 1},      // two counted, one taken from those left: a rearm in between
    };
    for (const BombCase &c : cases)
        EXPECT_EQ(newRemoteBombs((uint8_t)c.droppedBefore, (uint8_t)c.droppedAfter, (uint8_t)c.leftBefore,
                                 (uint8_t)c.leftAfter),
                  c.bombs)
            << c.droppedBefore << "→" << c.droppedAfter << ", left " << c.leftBefore << "→" << c.leftAfter;
}

TEST_F(Remotes, DroppedBombsFallHereTooAndOnlyOnce) {
    bombsAir.clear();
    NetState s = at({0, 300, 0}, {50, 4, -10});
    arrive(s, 17, 14, 0);  // bombs dropped before this player was seen are not re-created
    EXPECT_TRUE(bombsAir.empty());
    arrive(s, 19, 12, 0);
    ASSERT_EQ(bombsAir.size(), 2u);
    for (const Bomb &b : bombsAir) {
        EXPECT_FALSE(b.own);
        EXPECT_EQ(b.life, 60);
        EXPECT_EQ(b.vel.x, 50);
        EXPECT_EQ(b.vel.y, 2);
        EXPECT_EQ(b.vel.z, -10);
        EXPECT_NEAR(b.pos.y, 300, 3) << "released at the drawn aircraft";
    }
    updateRemotesAt(DT, 0);
    EXPECT_EQ(bombsAir.size(), 2u);
    arrive(s, 29, 2, 0);
    EXPECT_EQ(bombsAir.size(), 8u) << "a jump of 10 gives 6";
    bombsAir.clear();
}

// A player who dropped bombs and restarts on the spawn points next to ours drops nothing there.
TEST_F(Remotes, RestartDropsNoBombs) {
    bombsAir.clear();
    NetState s = at({0, 300, 0});
    arrive(s, 0, 4, 0);
    for (int k = 1; k <= 3; k++) arrive(s, k, 4 - k, 0.05 * k);
    ASSERT_EQ(bombsAir.size(), 3u);
    s = at({11, 2, 0});
    arrive(s, 0, 4, 0.2);  // resetPlayer: full load, counter back to zero
    EXPECT_EQ(bombsAir.size(), 3u);
    arrive(s, 1, 3, 0.25);
    EXPECT_EQ(bombsAir.size(), 4u) << "the counter counts on from the restart";
    bombsAir.clear();
}

TEST_F(Remotes, PropellerTurnsWithThrottle) {
    NetState s = at({0, 0, 0});
    s.throttle = 1;
    updateRemoteFromState(s, 0);
    updateRemotesAt(0.5f, 0);
    EXPECT_NEAR(remotes[4].propAngle, 29, 1e-3f);
}

TEST_F(Remotes, GunCadenceRunsOnlyWhileFiringArmedAndFlying) {
    const float rate = AC[1].fireRate;
    updateRemoteFromState(at({0, 100, 0}, {}, SF_FIRING), 0);
    updateRemotesAt(DT, 0);
    // The first volley is due at once; the timer then holds the wait for the next.
    EXPECT_GT(remotes[4].fireTimer, 0);
    EXPECT_LE(remotes[4].fireTimer, 1 / rate + 1e-6f);
    EXPECT_EQ(bullets.size(), (size_t)AC[1].guns) << "one volley";
    for (const Bullet &b : bullets) EXPECT_FALSE(b.local) << "remote gunfire is tracers only";
    float before = remotes[4].fireTimer;
    updateRemotesAt(0.01f, 0);
    EXPECT_NEAR(remotes[4].fireTimer, before - 0.01f, 1e-5f);

    struct Stop {
        uint8_t flags;
        int type;
    };
    for (Stop s : {Stop{0, 1}, Stop{SF_FIRING | SF_CRASHED, 1}, Stop{SF_FIRING, 0}, Stop{SF_FIRING, 3}}) {
        NetState st = at({0, 100, 0}, {}, s.flags);
        st.type = (uint8_t)s.type;
        updateRemoteFromState(st, 0);
        remotes[4].fireTimer = 0.3f;
        updateRemotesAt(DT, 0);
        EXPECT_EQ(remotes[4].fireTimer, 0) << "flags " << (int)s.flags << " type " << s.type;
    }
}

TEST_F(Remotes, SlotsWaitingForTheirFirstStateAreNotCountedOrMoved) {
    remotes[3].active = true;  // admitted on the host, no state yet
    remotes[3].st.pos = {90, 0, 0};
    updateRemotesAt(DT, 0);
    EXPECT_EQ(remotes[3].dispPos.x, 0);
    EXPECT_EQ(countedOthers(), 0);
    updateRemoteFromState(at({90, 0, 0}, {}, 0, 3), 0);
    EXPECT_EQ(countedOthers(), 1);
}

}  // namespace
