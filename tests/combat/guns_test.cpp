// Salvos, bullet flight and what bullets hit.
#include <chrono>
#include <string>
#include <thread>

#include "combat_world.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"

using namespace combattest;

namespace {

// Turned about all three axes at once, so a muzzle offset or firing direction left in body axes
// would not match the rotated expectation.
const Vector4 BANKED = quatFromEuler({0.2f, 0.9f, -0.4f});

// A bullet that crosses `p` sideways at `miss` metres in one frame, from 50 m before to 50 m past it.
Bullet crossing(Vector3 p, float miss, bool local) {
    Bullet b;
    b.pos = {p.x - 50, p.y + miss, p.z};
    // A speed of 100 / FRAME covers 100 m in one `updateBullets(FRAME)`, so the bullet starts 50 m
    // short of `p` and ends 50 m past it. Neither end point is near the target; a hit has to be
    // found along the path between them.
    b.vel = {100 / FRAME, 0, 0};
    b.life = BULLET_LIFE;
    b.local = local;
    b.damage = 9;
    return b;
}

}  // namespace

// One row of the salvo table. `type` indexes DEFS, and `name` becomes part of the test name, so it
// must be unique and made of letters, digits and underscores.
struct SalvoCase {
    int type;
    const char *name;
};

// World is already a test fixture, so the parameter comes in through WithParamInterface instead of
// a second fixture base.
class Salvo : public World, public ::testing::WithParamInterface<SalvoCase> {};

TEST_P(Salvo, OneBulletPerGunWithMuzzleSpeedAndBoundedJitter) {
    const AircraftDef &d = DEFS[GetParam().type];
    // The aircraft's own velocity is not zero, so the test notices if a bullet fails to inherit
    // it.
    const Vector3 pos = {10, 2000, -30}, vel = {5, -3, -70};
    // Jitter is random, so the bounds are tried on 50 salvos. Even salvos are fired as local and
    // odd ones as remote.
    for (int salvo = 0; salvo < 50; salvo++) {
        bullets.clear();
        spawnShot(pos, BANKED, vel, d, salvo % 2 == 0);
        // A gun count below zero is read as no guns. This is an ASSERT because the loop below uses
        // the bullet index as an index into `gunPos`: bullet i must come from gun i.
        ASSERT_EQ((int)bullets.size(), std::max(d.guns, 0));
        for (int i = 0; i < (int)bullets.size(); i++) {
            const Bullet &b = bullets[i];
            const Vector3 muzzle = Vector3Add(pos, Vector3RotateByQuaternion(d.gunPos[i], BANKED));
            EXPECT_LT(Vector3Distance(b.pos, muzzle), 1e-3f);
            // Taking the aircraft's velocity away leaves what the gun added, whose length must be
            // the muzzle speed to within 0.1 %.
            const Vector3 own = Vector3Subtract(b.vel, vel);
            EXPECT_NEAR(len(own), d.muzzleV, 1e-3f * d.muzzleV);
            // Back in the body frame the direction is (jx, jy, -1) normalised, |j| <= spread / 2.
            const Vector3 body = Vector3RotateByQuaternion(own, QuaternionInvert(BANKED));
            // The checks below divide by -z. All three components carry the same muzzle speed and
            // normalising factor, so the quotient cancels both and leaves the bare jitter, which
            // can be compared with half the spread.
            ASSERT_LT(body.z, 0);
            EXPECT_LE(std::fabs(body.x / -body.z), d.spread / 2 + 1e-4f);
            EXPECT_LE(std::fabs(body.y / -body.z), d.spread / 2 + 1e-4f);
            // The life is written as a number here, and the open-air test below also times its two
            // runs around 2.5 s. A new lifetime means changing both.
            EXPECT_FLOAT_EQ(b.life, 2.5f);
            EXPECT_EQ(b.local, salvo % 2 == 0);
            EXPECT_EQ(b.damage, d.damage);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Salvo,
                         ::testing::Values(SalvoCase{TRAINER, "trainer"}, SalvoCase{FIGHTER, "fighter"},
                                           SalvoCase{JET, "jet"}, SalvoCase{DRONE, "drone"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(World, EachGunOfASalvoHasItsOwnJitter) {
    const AircraftDef &d = DEFS[FIGHTER];
    ASSERT_EQ(d.guns, 2);
    // Without spread both guns would fire exactly parallel and the count below would stay at zero.
    ASSERT_GT(d.spread, 0);
    int differing = 0;
    for (int salvo = 0; salvo < 20; salvo++) {
        bullets.clear();
        // With no rotation and no aircraft velocity, the direction of a bullet is the muzzle
        // direction alone.
        spawnShot({0, 2000, 0}, {0, 0, 0, 1}, {0, 0, 0}, d, true);
        const Vector3 a = norm(bullets[0].vel), b = norm(bullets[1].vel);
        if (Vector3Distance(a, b) > 1e-6f) differing++;
    }
    // A jitter shared by the whole salvo would give 0 differing pairs out of 20. At least 16 are
    // asked for, not 20, so a chance near-match does not fail the test.
    EXPECT_GT(differing, 15);
}

TEST_F(World, ABulletInOpenAirDisappearsAfterItsLifeWithoutEffect) {
    spawnShot(P.pos, P.rot, P.vel, DEFS[JET], true);
    ASSERT_EQ(bullets.size(), 1u);
    const int score = P.score;
    // The run ends early if the bullet vanishes, and the message then shows when. 2.45 s stops
    // just short of the 2.5 s life; the further 0.1 s below takes the bullet past it.
    float t = runFrames(2.45f, [] { return bullets.empty(); });
    EXPECT_EQ(bullets.size(), 1u) << "gone early at t=" << t;
    runFrames(0.1f, [] { return bullets.empty(); });
    EXPECT_TRUE(bullets.empty());
    // Running out of life leaves no puff, unlike hitting the ground or a building.
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(P.score, score);
}

TEST_F(World, BulletsFallUnderGravity) {
    Bullet b = {{0, 4000, 0}, {0, 0, -900}, BULLET_LIFE, false, 9};
    bullets.push_back(b);
    // Sixty frames make one second, so the fall should be 9.81 m/s and about 4.9 m. Adding up
    // frame by frame differs from the exact parabola by roughly 0.08 m, which the 0.3 m tolerance
    // covers.
    for (int i = 0; i < 60; i++) updateBullets(FRAME);
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_NEAR(bullets[0].vel.y, -9.81f, 0.05f);
    EXPECT_NEAR(bullets[0].pos.y, 4000 - 0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(bullets[0].pos.z, -900, 1);
}

struct BalloonCase {
    const char *name;
    int type;
    bool local;
    float miss;  // m from the balloon's current position, at the closest point of the frame's path
    bool pops;
};

class BalloonShot : public World, public ::testing::WithParamInterface<BalloonCase> {};

TEST_P(BalloonShot, PathPassingWithinSevenAndAHalfMetres) {
    const BalloonCase &c = GetParam();
    // Sets the own aircraft type. In the drone and trainer rows a local bullet goes straight
    // through the balloon and still must not pop it, because the own type carries no guns.
    freshAirborne(c.type);
    Balloon &target = balloons[4];
    // In the 7.2 m row the path runs 8.5 m from the rest position `pos`, outside the limit, so
    // that row passes only if `current` is used. It must be set before the bullet is aimed at it.
    target.current = Vector3Add(target.pos, {0, 1.3f, 0});  // bobbing: the current position counts
    bullets.push_back(crossing(target.current, c.miss, c.local));
    const int score = P.score;
    updateBullets(FRAME);
    EXPECT_EQ(!target.alive, c.pops);
    // A pop uses up the bullet; a bullet that misses, or that may not score, flies on.
    EXPECT_EQ(bullets.empty(), c.pops);
    EXPECT_EQ(P.score - score, c.pops ? 50 : 0);
    EXPECT_EQ(P.balloonsHit, c.pops ? 1 : 0);
    if (c.pops) {
        EXPECT_EQ(toastMsg.text, "Шар сбит! 1/16 · +50");
        // The burst takes the balloon's own colour, which is how its particles are told from
        // others.
        EXPECT_EQ(countColour(target.color), 140);
    } else {
        EXPECT_TRUE(particles.empty());
    }
}

// The 7.2 m and 8.0 m rows lie on either side of the 7.5 m limit.
INSTANTIATE_TEST_SUITE_P(Cases, BalloonShot,
                         ::testing::Values(BalloonCase{"through", FIGHTER, true, 0, true},
                                           BalloonCase{"seven_metres", FIGHTER, true, 7.2f, true},
                                           BalloonCase{"eight_metres", FIGHTER, true, 8.0f, false},
                                           BalloonCase{"remote_tracer", FIGHTER, false, 0, false},
                                           BalloonCase{"drone_has_no_guns", DRONE, true, 0, false},
                                           BalloonCase{"trainer_has_no_guns", TRAINER, true, 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(World, OnlyTheFirstBalloonOnThePathPops) {
    ASSERT_GE(balloons.size(), 6u);
    // Twenty metres further along the bullet's path, which reaches 50 m past balloon 3, so both
    // balloons are crossed in the same frame. Without a stop after the first hit both would pop
    // and `balloonsHit` would be 2. Balloon 3 comes first both in the list and along the path.
    balloons[5].current = Vector3Add(balloons[3].current, {20, 0, 0});
    bullets.push_back(crossing(balloons[3].current, 0, true));
    updateBullets(FRAME);
    EXPECT_FALSE(balloons[3].alive);
    EXPECT_TRUE(balloons[5].alive);
    EXPECT_EQ(P.balloonsHit, 1);
}

TEST_F(World, TheLastBalloonGivesTheBonusAndOnlyTheBonusMessage) {
    ASSERT_EQ((int)balloons.size(), BALLOON_COUNT);
    for (int i = 2; i < BALLOON_COUNT; i++) balloons[i].alive = false;
    // The counter is set by hand to agree with the balloons switched off above, as both the
    // message and the bonus are checked against it.
    P.balloonsHit = BALLOON_COUNT - 2;
    P.score = 1000;

    bullets.push_back(crossing(balloons[0].current, 0, true));
    updateBullets(FRAME);
    EXPECT_EQ(P.score, 1050);
    EXPECT_EQ(toastMsg.text, "Шар сбит! 15/16 · +50");

    bullets.push_back(crossing(balloons[1].current, 0, true));
    updateBullets(FRAME);
    // 1050 plus 50 for the balloon plus 500 for clearing them all. The toast must then show the
    // bonus text and not "16/16".
    EXPECT_EQ(P.score, 1600);
    EXPECT_EQ(P.balloonsHit, 16);
    EXPECT_EQ(toastMsg.text, "Все шары сбиты! +500");
}

struct GroundCase {
    const char *name;
    bool river;
    // Colour of the puff expected from this surface, which also shows whether the shot was taken
    // as water or as land.
    Color puff;
};

class GroundShot : public World, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundShot, BulletsStopAtTheGroundWithAPuffInOneCaseOfFour) {
    const GroundCase &c = GetParam();
    const float z = 1500;
    const Vector3 g = c.river ? Vector3{riverX(z) + 5, groundHeight(riverX(z) + 5, z), z} : openGround(z);
    const int shots = 400;
    // Each bullet starts 2 m above the surface and falls 5 m in the frame, so all of them cross it
    // in one update.
    for (int i = 0; i < shots; i++) bullets.push_back({{g.x, g.y + 2, g.z}, {0, -300, 0}, BULLET_LIFE, true, 9});
    updateBullets(FRAME);
    EXPECT_TRUE(bullets.empty());
    // One puff is 8 particles, so the total must divide evenly before it can be turned into a
    // number of puffs.
    ASSERT_EQ(particles.size() % 8, 0u);
    const int puffs = (int)particles.size() / 8;
    // One in four of 400 shots is about 100 puffs. The limits of 50 and 150 are more than five
    // standard deviations away, so chance will hardly fail the test.
    EXPECT_GT(puffs, shots / 8);
    EXPECT_LT(puffs, shots * 3 / 8);
    EXPECT_EQ(countColour(c.puff), (int)particles.size());
    // Puffs appear half a metre above the surface, not at the end of the bullet's path 3 m below
    // it.
    for (const Particle &p : particles) EXPECT_NEAR(p.pos.y, std::max(-1000.0f, g.y) + 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GroundShot,
                         ::testing::Values(GroundCase{"river_spray", true, {223, 242, 255, 255}},
                                           GroundCase{"dry_dust", false, {138, 122, 90, 255}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A city box low enough for the building test whose middle lies above the ground.
static const CityBox *lowBuilding() {
    for (const CityBox &b : cityBoxes) {
        const Vector3 mid = Vector3Scale(Vector3Add(b.min, b.max), 0.5f);
        // Sides over 6 m keep the middle more than 3 m from each face, and a middle 2 m clear of
        // the terrain means a bullet there is stopped by the box and not by the ground. The result
        // points into `cityBoxes`, or is null when no box fits, so the caller has to check it.
        if (b.max.y < 120 && b.max.y - b.min.y > 6 && b.max.x - b.min.x > 6 && b.max.z - b.min.z > 6 &&
            mid.y > groundHeight(mid.x, mid.z) + 2)
            return &b;
    }
    return nullptr;
}

TEST_F(World, BulletsStopInBuildingsAndFlyOnAboveThem) {
    const CityBox *box = lowBuilding();
    ASSERT_NE(box, nullptr);
    const Vector3 mid = Vector3Scale(Vector3Add(box->min, box->max), 0.5f);
    const Vector3 above = {mid.x, box->max.y + 3, mid.z};
    // Makes sure no neighbouring box covers the point above the roof, or the last bullet would be
    // stopped too.
    ASSERT_EQ(cityHit(above, 0), nullptr);
    const int shots = 300;
    // At 0.1 m/s the bullets hardly move, so they are still inside the box after the frame. They
    // are not local, which shows that buildings stop other players' tracers as well.
    for (int i = 0; i < shots; i++) bullets.push_back({mid, {0.1f, 0, 0}, BULLET_LIFE, false, 9});
    bullets.push_back({above, {0.1f, 0, 0}, BULLET_LIFE, false, 9});
    updateBullets(FRAME);
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_GT(bullets[0].pos.y, box->max.y);
    ASSERT_EQ(particles.size() % 6, 0u);
    const int puffs = (int)particles.size() / 6;
    // Puffs are random here too: of 300 shots between 45 and 135 may leave one, each made of 6
    // particles.
    EXPECT_GT(puffs, shots * 15 / 100);
    EXPECT_LT(puffs, shots * 45 / 100);
    EXPECT_EQ(countColour({184, 176, 160, 255}), (int)particles.size());
}

// One shot at another player. `netMode` is 0 without a network game, 1 for the host and 2 for a
// client. `miss` is a fraction of the target's hit radius, not metres as in BalloonCase.
struct PlayerCase {
    const char *name;
    int netMode;
    bool crashed;
    bool local;
    float miss;
    bool hits;
};

class PlayerShot : public World, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(PlayerShot, OwnBulletsHitOtherPlayersWithinTheirHitRadius) {
    const PlayerCase &c = GetParam();
    netMode = c.netMode;
    // The own id must differ from the target's slot 3, since the own slot is passed over.
    myId = 1;
    RemotePlayer &r = remotes[3];
    r = RemotePlayer{};
    r.active = true;
    r.snap = false;
    r.st.type = JET;
    r.st.flags = c.crashed ? SF_CRASHED : 0;
    // The test places no other position for the remote player, so the hit is measured against the
    // displayed one.
    r.dispPos = {200, 3000, 200};
    const float R = DEFS[JET].hitR;
    bullets.push_back(crossing(r.dispPos, c.miss * R, c.local));
    updateBullets(FRAME);
    EXPECT_EQ(bullets.empty(), c.hits);
    EXPECT_EQ(hitMarker > 0, c.hits);
    EXPECT_EQ(countColour({255, 208, 112, 255}), c.hits ? 6 : 0);
    // Network mode, id and remote slots are globals, so they are put back by hand. The checks
    // above are EXPECTs, which carry on after a failure, so this reset still runs.
    r = RemotePlayer{};
    netMode = 0;
    myId = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerShot,
                         ::testing::Values(PlayerCase{"client_hit", 2, false, true, 0.9f, true},
                                           PlayerCase{"host_hit", 1, false, true, 0.5f, true},
                                           PlayerCase{"outside_radius", 2, false, true, 1.1f, false},
                                           PlayerCase{"crashed_target", 2, true, true, 0, false},
                                           PlayerCase{"remote_tracer", 2, false, false, 0, false},
                                           PlayerCase{"no_network_game", 0, false, true, 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(World, ABulletNeverHitsTheOwnSlot) {
    netMode = 2;
    // The own id equals the slot of an active player right on the path in a network game, so the
    // matching id is what must prevent the hit.
    myId = 3;
    remotes[3] = RemotePlayer{};
    remotes[3].active = true;
    remotes[3].dispPos = {200, 3000, 200};
    bullets.push_back(crossing(remotes[3].dispPos, 0, true));
    updateBullets(FRAME);
    EXPECT_EQ(bullets.size(), 1u);
    EXPECT_EQ(hitMarker, 0);
    remotes[3] = RemotePlayer{};
    netMode = 0;
    myId = 0;
}

TEST_F(World, TheSeventhFeedLinePushesOutTheFirst) {
    feed.clear();
    for (int i = 1; i <= 7; i++) addFeed("строка " + std::to_string(i));
    ASSERT_EQ(feed.size(), 6u);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(feed[i].text, "строка " + std::to_string(i + 2)) << "oldest first";
        EXPECT_EQ(feed[i].life, 7);
    }
    feed.clear();
}

TEST_F(World, BurstsStopAtSixThousandParticles) {
    struct Case {
        size_t before;
        int count;
        size_t after;
    };
    // A burst is cut short at the limit, not refused: 5995 + 10 adds just 5, and at 6000 nothing
    // more is added.
    for (Case c : {Case{0, 10, 10}, Case{5995, 10, 6000}, Case{5999, 1, 6000}, Case{6000, 40, 6000}}) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.count);
        particles.assign(c.before, Particle{});
        spawnParticles({0, 100, 0}, c.count, WHITE, 1, false, 5, 1, 9, 1);
        EXPECT_EQ(particles.size(), c.after);
    }
    particles.clear();
}

// The datagram a hit sends: a client tells the host, the host tells the target; either way it
// names the target slot, the own id as shooter and the bullet's damage.
TEST_F(World, AHitOnAnotherPlayerSendsTheTargetAndTheBulletsDamage) {
    struct Case {
        const char *name;
        int mode, me;
    };
    for (Case c : {Case{"client", 2, 1}, Case{"host", 1, 0}}) {
        SCOPED_TRACE(c.name);
        net::init();
        // One socket plays both receivers: it is the host in the client case and the target player
        // in the host case, so both addresses below are set to its port.
        net::Udp peer;
        // Port 0 lets the system pick a free port, which `localPort` then reports.
        ASSERT_TRUE(peer.open(0, false));
        ASSERT_TRUE(sock.open(0, false));
        netMode = c.mode;
        myId = c.me;
        hostAddr = net::loopbackAddr(peer.localPort());
        RemotePlayer &r = remotes[4];
        r = RemotePlayer{};
        r.active = true;
        r.snap = false;
        r.st.type = JET;
        r.addr = net::loopbackAddr(peer.localPort());
        r.dispPos = {200, 3000, 200};
        Bullet b = crossing(r.dispPos, 0, true);
        // Differs from the 9 that `crossing` sets, so the datagram must carry the damage of this
        // very bullet.
        b.damage = 13;
        bullets.push_back(b);
        updateBullets(FRAME);
        EXPECT_TRUE(bullets.empty());
        uint8_t buf[64];
        net::Addr from;
        int n = 0;
        // The datagram may not have arrived at the first attempt, so the receive is repeated with
        // 1 ms pauses, up to 200 times.
        for (int tries = 0; tries < 200 && (n = peer.recvFrom(from, buf, sizeof buf)) <= 0; tries++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // If nothing came, n may be negative; taking it as 0 gives an empty datagram and a plain
        // mismatch instead of an invalid range.
        EXPECT_EQ(Datagram(buf, buf + std::max(n, 0)), msgHit(4, c.me, 13));
        r = RemotePlayer{};
        // Closed so that the next case can open it again.
        sock.close();
        netMode = 0;
        myId = 0;
    }
}
