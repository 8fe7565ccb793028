// The in-flight driver's rules: the flight keys and their messages, Esc and the pause, the
// wheel's throttle step, the restart rules, the pause clock and the connecting overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/flight_driver.h"
#include "app/main.h"
#include "combat/bombs.h"
#include "flight/camera.h"
#include "flight/flight_state.h"
#include "net/net.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/toolkit.h"

namespace {

// A solo flight of the trainer on the runway, nothing held, the driver's own state reset.
class FlightDriver : public testing::Test {
protected:
    // Each test starts from a closed network and a fresh flight of type 0. The page flags, camera
    // mode and falling bombs are globals that outlive a test, so they are put back here by hand.
    void SetUp() override {
        netClose();
        net::init();
        flightstate::freshFlight(0);
        resetFlightDriver();
        settingsOpen = keysOpen = false;
        camMode = 0;
        bombsAir.clear();
    }
    // Leaves the interface blocked on screen 0 with the network closed, so the next test in the
    // process does not inherit a running flight or an open socket.
    void TearDown() override {
        netClose();
        resetFlightDriver();
        settingsOpen = keysOpen = false;
        uiBlocked = true;
        screen = 0;
    }
    // Every call builds a new FlightInput with just this key set, so a press lasts one flightKeys
    // call and nothing is held over to the next.
    static void press(Action a) {
        FlightInput in;
        in.pressed[a] = true;
        flightKeys(in);
    }
    static void back() {
        FlightInput in;
        in.back = true;
        flightKeys(in);
    }
    static void wheel(float steps) {
        FlightInput in;
        in.wheel = steps;
        flightKeys(in);
    }
};

void airborne() {
    P.onGround = false;
    P.pos = {40, 300, -1200};
}

// One row of the key table. `before` runs after the fresh flight, so it overrides the starting
// state, and `after` runs once the toast has been compared. An empty message is compared too, so a
// toast left over from the previous row would fail the case.
struct KeyCase {
    const char *name;
    int type;                      // aircraft
    std::function<void()> before;  // the situation
    Action action;
    const char *message;          // expected toast, "" for none
    std::function<void()> after;  // further checks
};

TEST_F(FlightDriver, FlightKeysActAndSayWhatTheyDid) {
    const std::vector<KeyCase> cases = {
        {"coordinates", 0,
         [] {
             // The fractions tell rounding from truncation: -45.6 must print as -46, where cutting
             // off the decimals would give -45. The message gives z before the height, unlike the
             // order of the fields in P.pos.
             P.pos = {12.4f, 300.2f, -45.6f};
         },
         coords, "Координаты: x=12  z=-46  высота=300", [] {}},
        {"gear up in the air", 0,
         [] {
             airborne();
             P.gearDown = true;
         },
         gear, "Шасси убрано", [] { EXPECT_FALSE(P.gearDown); }},
        {"gear down in the air", 2,
         [] {
             airborne();
             P.gearDown = false;
         },
         gear, "Шасси выпущено", [] { EXPECT_TRUE(P.gearDown); }},
        {"gear on the ground", 1, [] { P.gearDown = true; }, gear, "Нельзя убрать шасси на земле",
         [] { EXPECT_TRUE(P.gearDown); }},
        {"drone skids", 3,
         [] {
             airborne();
             P.gearDown = true;
         },
         gear, "У дрона неубирающиеся полозья", [] { EXPECT_TRUE(P.gearDown); }},
        {"gear after a crash", 0,
         [] {
             airborne();
             P.gearDown = true;
             P.crashed = true;
         },
         gear, "", [] { EXPECT_TRUE(P.gearDown); }},
        {"camera to the cockpit", 0,
         [] {
             // Yaw and pitch start away from zero, so the checks below prove that changing the
             // camera also recentres the view.
             camMode = 0;
             camYaw = 0.7f;
             camPitch = -0.3f;
         },
         camera, "Камера: кабина",
         [] {
             EXPECT_EQ(camMode, 1);
             EXPECT_EQ(camYaw, 0);
             EXPECT_EQ(camPitch, 0);
         }},
        {"camera wraps to behind", 0, [] { camMode = 2; }, camera, "Камера: сзади", [] { EXPECT_EQ(camMode, 0); }},
        {"camera from afar", 0, [] { camMode = 1; }, camera, "Камера: издали", [] { EXPECT_EQ(camMode, 2); }},
        {"bomb dropped", 1, [] { airborne(); }, bomb, "",
         [] {
             // One of four bombs has gone from the aircraft and one is in the air; the crash case
             // further down expects the count to stay at 4.
             EXPECT_EQ(P.bombs, 3);
             EXPECT_EQ(bombsAir.size(), 1u);
         }},
        {"no bombs on the trainer", 0, [] { airborne(); }, bomb, "У этого аппарата нет бомб",
         [] { EXPECT_TRUE(bombsAir.empty()); }},
        {"bombs used up", 2,
         [] {
             // Type 2 is an aircraft that can carry bombs, so an empty rack must give its own
             // message and not the one for an aircraft without bombs.
             airborne();
             P.bombs = 0;
         },
         bomb, "Бомбы кончились — сядьте на полосу", [] { EXPECT_TRUE(bombsAir.empty()); }},
        {"bomb after a crash", 1,
         [] {
             airborne();
             P.crashed = true;
         },
         bomb, "",
         [] {
             EXPECT_EQ(P.bombs, 4);
             EXPECT_TRUE(bombsAir.empty());
         }},
        {"mute", 0, [] { S.volume = 55; }, mute, "Звук выключен", [] { EXPECT_EQ(S.volume, 0); }},
        {"sound back at 70", 0, [] { S.volume = 0; }, mute, "Звук включён", [] { EXPECT_EQ(S.volume, 70); }},
        {"help off", 0, [] { S.help = true; }, help, "", [] { EXPECT_FALSE(S.help); }},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The flight is renewed for every row, but settings such as S.volume and S.help are not
        // part of P, so rows that depend on them set them in `before`.
        flightstate::freshFlight(c.type);
        bombsAir.clear();
        c.before();
        press(c.action);
        EXPECT_EQ(toastMsg.text, c.message);
        c.after();
    }
}

TEST_F(FlightDriver, KeysDoNothingWhileBlockedOrOffTheFlightScreen) {
    for (bool blocked : {true, false}) {
        flightstate::freshFlight(0);
        uiBlocked = blocked;
        // Each pass breaks just one condition: first blocked on the flight screen 3, then
        // unblocked on screen 0. Either one alone must stop the keys.
        screen = blocked ? 3 : 0;
        S.volume = 55;
        press(mute);
        // At 0.06 a step, three steps would raise the throttle from 0 to 0.18 if the wheel got
        // through.
        wheel(3);
        EXPECT_EQ(S.volume, 55);
        EXPECT_EQ(P.throttle, 0);
        EXPECT_EQ(toastMsg.text, "");
    }
}

TEST_F(FlightDriver, EscClosesTheSettingsOrTogglesThePause) {
    struct Case {
        bool keysPage, settings, pausedBefore;
        bool settingsAfter, pausedAfter;
    };
    const Case cases[] = {
        {false, false, false, false, true},  // pauses
        {false, false, true, false, false},  // resumes
        {false, true, true, false, true},    // closes the settings, the pause stays
        {true, true, true, true, true},      // the key page waits for a key: nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.keysPage << c.settings << c.pausedBefore);
        keysOpen = c.keysPage;
        settingsOpen = c.settings;
        paused = c.pausedBefore;
        back();
        EXPECT_EQ(settingsOpen, c.settingsAfter);
        EXPECT_EQ(paused, c.pausedAfter);
    }
    // With both pages closed and the pause off, Esc would pause on the flight screen, so only the
    // change to screen 1 can account for the pause staying off.
    keysOpen = settingsOpen = paused = false;
    screen = 1;
    back();
    EXPECT_FALSE(paused) << "Esc off the flight screen pauses nothing";
}

TEST_F(FlightDriver, WheelStepsTheThrottleWithinItsRange) {
    struct Case {
        float before, steps, after;
        bool crashed;
    };
    // A step is worth 0.06: 0.5 goes to 0.56, and two steps down give 0.38. 0.98 + 0.06 = 1.04 is
    // held at 1 and 0.03 - 0.06 at 0, while a crashed aircraft keeps its 0.5.
    const Case cases[] = {
        {0.5f, 1, 0.56f, false}, {0.5f, -2, 0.38f, false}, {0.98f, 1, 1, false},
        {0.03f, -1, 0, false},   {0.5f, 1, 0.5f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.steps << (c.crashed ? " crashed" : ""));
        P.throttle = c.before;
        P.crashed = c.crashed;
        wheel(c.steps);
        EXPECT_NEAR(P.throttle, c.after, 1e-6f);
    }
}

TEST_F(FlightDriver, RestartFollowsTheGameAndTheSituation) {
    struct Case {
        const char *name;
        int mode;  // netMode
        bool crashed, onGround, resultShown, courseDone;
        bool restarts, keepsScore;
    };
    // Solo always restarts and clears the score. A network game restarts only on the ground or
    // after a crash, and keeps score and kills unless the course is done and its result is on
    // show; the last two rows differ in courseDone alone.
    const Case cases[] = {
        {"solo in the air", 0, false, false, false, false, true, false},
        {"solo after a crash", 0, true, false, false, false, true, false},
        {"network in the air", 1, false, false, false, false, false, true},
        {"network on the ground", 1, false, true, false, false, true, true},
        {"network after a crash", 2, true, false, false, false, true, true},
        {"network, course done, result shown", 1, true, false, true, true, true, false},
        {"network, result shown, course open", 1, true, false, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        flightstate::freshFlight(1);
        netMode = c.mode;
        myId = c.mode == 2 ? 3 : 0;
        // The aircraft is moved well away from the start, to z = -2000, so finding z between 500
        // and 700 after the key press shows that a restart took place.
        P.pos = {500, c.onGround ? 20.0f : 300.0f, -2000};
        P.onGround = c.onGround;
        P.crashed = c.crashed;
        P.courseDone = c.courseDone;
        P.score = 7;
        P.kills = 2;
        // A non-empty title is what counts as a result on show. It is set in both directions so
        // that no row sees the title of the one before.
        msgTitle = c.resultShown ? "Трасса пройдена" : "";
        press(restart);
        EXPECT_EQ(P.pos.z < 700 && P.pos.z > 500, c.restarts) << "z=" << P.pos.z;
        if (!c.restarts) continue;
        EXPECT_FALSE(P.crashed);
        EXPECT_EQ(P.score, c.keepsScore ? 7 : 0);
        EXPECT_EQ(P.kills, c.keepsScore ? 2 : 0);
    }
    // The loop changed the mode and id without opening a socket, so they are put back here before
    // TearDown closes the network.
    netMode = 0;
    myId = 0;
}

// Salvos a frame: one per 1/fireRate of the frame, at most four; the timer winds down to 0
// while the trigger is off and is never spent while blocked or crashed.
TEST_F(FlightDriver, GunCadenceFollowsTheFireRateUpToFourSalvosAFrame) {
    struct Case {
        const char *name;
        int type;
        bool held, blocked, crashed;
        float timerBefore, dt;
        int salvos;
        float timerAfter;
    };
    const float F = 1.0f / 14, J = 1.0f / 22;  // fighter, jet salvo intervals
    // The timer first loses dt, then each salvo adds one interval while it is still due. Jet: 0 -
    // 0.05 = -0.05, +0.0455 = -0.0045, still due, +0.0455 = 0.041, so two salvos. From -1 the
    // fourth salvo leaves about -0.87, and the rest of the debt waits for later frames.
    const Case cases[] = {
        {"fighter, first frame", 1, true, false, false, 0, 0.05f, 1, F - 0.05f},
        {"jet, two due", 2, true, false, false, 0, 0.05f, 2, 2 * J - 0.05f},
        {"not yet due", 1, true, false, false, 0.06f, 0.05f, 0, 0.01f},
        {"four at most", 2, true, false, false, -1, 0.05f, 4, -1.05f + 4 * J},
        {"trigger off winds down", 1, false, false, false, 0.03f, 0.05f, 0, 0},
        {"blocked", 1, true, true, false, 0.03f, 0.02f, 0, 0.01f},
        {"crashed", 2, true, false, true, 0.03f, 0.02f, 0, 0.01f},
        {"trainer has no guns", 0, true, false, false, 0, 0.05f, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        flightstate::freshFlight(c.type);
        airborne();
        P.vel = {0, 0, -80};
        // The driver is reset before the timer is set, so that the row's timerBefore is what the
        // frame starts from.
        resetFlightDriver();
        fireTimer = c.timerBefore;
        // The trigger is a held key and reaches simulateFlight through autoKeys, not through a
        // FlightInput as the single key presses do.
        autoKeys[KEY_SPACE] = c.held;
        uiBlocked = c.blocked;
        P.crashed = c.crashed;
        float t = 0;
        simulateFlight(c.dt, t, 0);
        EXPECT_EQ((int)bullets.size(), c.salvos * AC[c.type].guns);
        EXPECT_NEAR(fireTimer, c.timerAfter, 1e-5f);
        // Firing follows the held trigger, not the shots: in the "not yet due" row it is true with
        // no salvo, while the muzzle flash on the next line needs a real one.
        EXPECT_EQ(P.firing, c.held && !c.blocked && !c.crashed && AC[c.type].guns > 0);
        EXPECT_EQ(flashT > 0, c.salvos > 0);
    }
}

// A loopback peer standing in for the host of a network game.
struct Peer {
    net::Udp u;
    // Port 0 lets the system pick a free port, which addr() then reads back. EXPECT is used
    // because googletest's fatal assertions cannot stand in a constructor.
    Peer() { EXPECT_TRUE(u.open(0, false)); }
    net::Addr addr() const { return net::loopbackAddr(u.localPort()); }
    // The types of every datagram waiting, after a short wait for the first.
    std::vector<int> types() {
        std::vector<int> out;
        uint8_t buf[RECV_BYTES];
        net::Addr from;
        // Waits up to about 200 ms in 1 ms sleeps and returns an empty list if nothing comes.
        // Reading removes the datagrams, so a later call reports only what arrived since.
        for (int tries = 0; tries < 200 && out.empty(); tries++) {
            for (int n; (n = u.recvFrom(from, buf, sizeof buf)) > 0;) out.push_back(datagramType(buf, n));
            if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }
};

const double NOW = 100;  // s, a clock time well past every send interval

bool has(const std::vector<int> &types, int type) { return std::find(types.begin(), types.end(), type) != types.end(); }

TEST_F(FlightDriver, PauseFreezesTheSoloClockButNotANetworkGame) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "solo");
        flightstate::freshFlight(0);
        airborne();
        P.vel = {0, 0, -60};
        Peer host;
        if (network) {
            ASSERT_TRUE(sock.open(0, false));
            netMode = 2;
            myId = 1;
            hostAddr = host.addr();
            // A last send at 0 makes the next state overdue at NOW, and a last receipt at NOW
            // means the host has not been silent at all.
            lastSend = 0;
            lastHostRecv = NOW;
        }
        paused = true;
        float t = 10;
        Vector3 before = P.pos;
        simulateFlight(0.02f, t, NOW);
        EXPECT_FLOAT_EQ(t, network ? 10.02f : 10.0f);
        EXPECT_EQ(P.pos.z != before.z, network) << "the aircraft moves only while the game runs";
        if (network) { EXPECT_TRUE(has(host.types(), MSG_STATE)) << "the network game keeps sending"; }
        // The game is closed before the second step, so in both passes the unpaused step runs
        // without a network.
        netClose();
        paused = false;
        simulateFlight(0.02f, t, NOW);
        // The solo clock stood still at 10, so one step must bring it to 10.02; the small margin
        // takes up float rounding.
        EXPECT_GT(t, 10.02f - 1e-4f) << "unpaused, the clock runs";
    }
}

TEST_F(FlightDriver, ConnectingOverlayCancelLeavesAndTellsTheHost) {
    Peer host;
    beginConnect(host.addr());
    ASSERT_EQ(screen, 2);
    // Frame times are given relative to connectStart, which makes the test independent of the real
    // clock.
    connectingFrame(false, connectStart + 0.5);
    EXPECT_TRUE(has(host.types(), MSG_JOIN));
    connectingFrame(true, connectStart + 1);
    EXPECT_EQ(screen, 0);
    EXPECT_EQ(netMode, 0);
    EXPECT_FALSE(sock.isOpen());
    // The host's own socket still holds the farewell after the client's has closed, but it can
    // only be there if it was sent before the close.
    EXPECT_TRUE(has(host.types(), MSG_LEAVE));
}

TEST_F(FlightDriver, AcceptedClientSendsItsFirstStateInTheAcceptingFrame) {
    Peer host;
    beginConnect(host.addr());
    connectingFrame(false, connectStart + 0.5);
    ASSERT_TRUE(has(host.types(), MSG_JOIN));
    net::Addr client = net::loopbackAddr(sock.localPort());
    Datagram accept = msgAccept(4);
    host.u.sendTo(client, accept.data(), (int)accept.size());
    // Only one more frame is run, so the acceptance must already be waiting in the client's
    // socket; the pause gives the loopback time to deliver it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    connectingFrame(false, connectStart + 1);
    EXPECT_EQ(screen, 3);
    EXPECT_EQ(myId, 4);
    EXPECT_TRUE(has(host.types(), MSG_STATE)) << "the first state goes out before the next frame";
}

}  // namespace
