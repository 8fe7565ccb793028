// One real host process and eleven simulated clients over 127.0.0.1, every datagram both ways
// through a relay that drops 20 %, duplicates 10 % and reorders. Clients join, fly, shoot, drop
// bombs, send hostile records and garbage, leave or fall silent, and come back on new ports.
// The test runs in a private network namespace of its own, so the host's fixed port is free and
// nothing it sends can leave this process's loopback. ORL_SOAK_SECONDS sets the length (60).
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "integration/harness.h"
#include "net/net.h"
#include "net/protocol.h"

namespace {

using clock_type = std::chrono::steady_clock;

bool writeProc(const char *path, const std::string &text) {
    std::ofstream f(path);
    f << text;
    return (bool)f;
}

// A network namespace with only loopback, up. Root enters one directly; anyone else through a
// user namespace of their own.
bool enterPrivateNetwork() {
    if (unshare(CLONE_NEWNET) != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
        writeProc("/proc/self/setgroups", "deny");
        if (!writeProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags |= IFF_UP;
    up = up && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    if (fd >= 0) close(fd);
    return up;
}

long rssKiB(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    while (f >> key) {
        if (key == "VmRSS:") {
            f >> value;
            return value;
        }
        f.ignore(1 << 12, '\n');
    }
    return -1;
}

// The game process under `timeout`, whose pid runUntil writes.
int gamePid(const std::string &dir) {
    std::ifstream p(dir + "/run.pid");
    int wrapper = 0;
    if (!(p >> wrapper)) return 0;
    std::ifstream c("/proc/" + std::to_string(wrapper) + "/task/" + std::to_string(wrapper) + "/children");
    int child = 0;
    return c >> child ? child : 0;
}

struct Pending {
    double at;  // s on the soak clock
    Datagram d;
};

// The lossy relay of one client: both directions drop, duplicate and delay (reorder).
struct Relay {
    std::mt19937 rng;
    std::deque<Pending> up, down;  // to the host, to the client; in arrival order, not due order
    int passed = 0, dropped = 0, doubled = 0;
    void pass(std::deque<Pending> &q, const Datagram &d, double now) {
        std::uniform_real_distribution<double> u(0, 1);
        if (u(rng) < 0.2) {
            dropped++;
            return;
        }
        const int copies = u(rng) < 0.1 ? 2 : 1;
        doubled += copies - 1;
        for (int i = 0; i < copies; i++) q.push_back({now + 0.08 * u(rng), d});
        passed++;
    }
    // The datagrams of q that are due, in due order; the rest wait.
    static std::vector<Datagram> due(std::deque<Pending> &q, double now) {
        std::vector<Pending> ready;
        for (auto it = q.begin(); it != q.end();) {
            if (it->at <= now) {
                ready.push_back(std::move(*it));
                it = q.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(ready.begin(), ready.end(), [](const Pending &a, const Pending &b) { return a.at < b.at; });
        std::vector<Datagram> out;
        for (Pending &p : ready) out.push_back(std::move(p.d));
        return out;
    }
};

enum Phase { AWAY, JOINING, PLAYING };

struct Client {
    int index = 0;
    std::unique_ptr<net::Udp> sock;
    Relay relay;
    Phase phase = AWAY;
    int id = -1;
    double phaseEnd = 0, lastJoin = -1, lastState = 0, lastSnapshot = -1;
    uint8_t bombs = 4, dropped = 0;
    bool observer = false;  // stays from its first join to the end
};

struct Soak : testing::Test {
    std::mt19937 rng{20261221};
    std::vector<Client> clients;
    int owner[MAX_PLAYERS];
    double vacatedAt[MAX_PLAYERS];
    net::Addr host = net::loopbackAddr(GAME_PORT);
    int snapshots = 0, records = 0, staleRecords = 0, brokenRecords = 0, hostile = 0, hostLeft = 0;
    double worstGap = 0;

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    bool chance(double p) { return uniform(0, 1) < p; }

    void send(Client &c, const Datagram &d, double now) { c.relay.pass(c.relay.up, d, now); }

    NetState stateOf(const Client &c, double now) {
        NetState s;
        s.id = (uint8_t)c.id;
        s.type = (uint8_t)(c.index % 4);
        s.flags = chance(0.3) ? SF_FIRING : 0;
        s.health = 100;
        copyName(s.name, "Бот " + std::to_string(c.index), NAME_FIELD);
        const float a = (float)(now * 0.3 + c.index);
        s.pos = {400 * std::cos(a), 150 + 10.0f * c.index, 400 * std::sin(a)};
        s.rot = {0, std::sin(a / 2), 0, std::cos(a / 2)};
        s.vel = {-120 * std::sin(a), 0, 120 * std::cos(a)};
        s.throttle = 0.8f;
        s.bombs = c.bombs;
        s.bombsDropped = c.dropped;
        return s;
    }

    // A record of the kinds that once froze or blanked a game, or plain garbage.
    Datagram hostileDatagram(const Client &c, double now) {
        const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        NetState s = stateOf(c, now);
        switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
            case 0: s.pos.x = nan; break;
            case 1: s.pos = {-1e30f, 100, 1e30f}, s.flags = SF_FIRING; break;
            case 2: s.rot = {0, 0, 0, 0}; break;
            case 3: s.vel = {inf, -inf, nan}, s.throttle = nan; break;
            case 4: s.bombsDropped = (uint8_t)(s.bombsDropped - 3), s.bombs = 4; break;
            case 5: {
                Datagram g(std::uniform_int_distribution<int>(0, 300)(rng));
                for (uint8_t &b : g) b = (uint8_t)rng();
                if (g.size() >= 5 && chance(0.7)) std::memcpy(g.data(), "ORL1", 4);
                return g;
            }
            default: {
                Datagram d = msgState(s);
                d.resize(std::uniform_int_distribution<int>(0, 106)(rng));
                return d;
            }
        }
        return msgState(s);
    }

    void vacate(Client &c, double now) {
        if (c.id > 0 && owner[c.id] == c.index) {
            owner[c.id] = -1;
            vacatedAt[c.id] = now;
        }
        c.id = -1;
    }

    void startJoining(Client &c) {
        c.sock.reset(new net::Udp);
        ASSERT_TRUE(c.sock->open(0, false));
        c.relay.up.clear();
        c.relay.down.clear();
        c.phase = JOINING;
        c.lastJoin = -1;
    }

    void receive(Client &c, const Datagram &d, double now) {
        const int type = datagramType(d.data(), (int)d.size());
        if (type == MSG_ACCEPT && d.size() >= 6 && c.phase == JOINING) {
            c.id = d[5];
            owner[c.id] = c.index;
            c.phase = PLAYING;
            c.lastSnapshot = now;
            c.phaseEnd = c.observer ? 1e9 : now + uniform(4, 14);
        } else if (type == MSG_SNAPSHOT && c.phase == PLAYING && d.size() >= 6) {
            snapshots++;
            c.lastSnapshot = now;
            const int count = d[5];
            if (d.size() < 6 + (size_t)STATE_BYTES * count) return;
            for (int i = 0; i < count; i++) {
                const NetState s = readState(d.data() + 6 + STATE_BYTES * i);
                records++;
                const float f[] = {s.pos.x, s.pos.y, s.pos.z, s.rot.x, s.rot.y, s.rot.z, s.rot.w, s.vel.x, s.throttle};
                bool finite = std::fabs(s.pos.x) <= REACH_XZ && std::fabs(s.pos.z) <= REACH_XZ;
                for (float v : f) finite = finite && std::isfinite(v);
                brokenRecords += !finite;
                // A slot is relayed only while someone holds it, or until the host's 6 s time-out.
                if (s.id > 0 && s.id < MAX_PLAYERS && owner[s.id] < 0 && now - vacatedAt[s.id] > 7.5) staleRecords++;
            }
        } else if (type == MSG_LEAVE && d.size() >= 6 && d[5] == 0) {
            hostLeft++;
        }
    }

    void act(Client &c, double now, bool ending) {
        if (c.phase == AWAY) {
            if (!ending && now >= c.phaseEnd) startJoining(c);
            return;
        }
        if (c.phase == JOINING) {
            if (ending) {
                c.phase = AWAY;
                return;
            }
            if (c.lastJoin < 0 || now - c.lastJoin > 0.4) {
                send(c, msgJoin("Бот " + std::to_string(c.index), c.index % 4), now);
                c.lastJoin = now;
            }
            return;
        }
        if ((ending && !c.observer) || now >= c.phaseEnd) {
            if (chance(0.5)) send(c, msgLeave(c.id), now);  // otherwise it falls silent
            vacate(c, now);
            c.phase = AWAY;
            c.phaseEnd = now + uniform(0.5, 4);
            return;
        }
        worstGap = std::max(worstGap, now - c.lastSnapshot);  // also while none arrives at all
        if (now - c.lastState < 0.05) return;
        c.lastState = now;
        if (chance(0.03)) {
            hostile++;
            send(c, hostileDatagram(c, now), now);
            return;
        }
        if (c.bombs > 0 && chance(0.01)) {
            c.bombs--;
            c.dropped++;
        } else if (c.bombs == 0 && chance(0.02)) {
            c.bombs = 4;  // a restart: full load, counter from zero
            c.dropped = 0;
        }
        send(c, msgState(stateOf(c, now)), now);
        if (chance(0.03)) send(c, msgHit(std::uniform_int_distribution<int>(1, 11)(rng), 9, 5), now);
        if (chance(0.005)) send(c, msgKill(c.id, std::uniform_int_distribution<int>(0, 11)(rng)), now);
    }

    // The relays and clients for `seconds`, the last `quiet` seconds of them with only the
    // observer left. Returns the host's RSS samples (KiB).
    void run(double seconds, double quiet, const std::function<long()> &rss, std::vector<long> &samples) {
        for (int i = 0; i < MAX_PLAYERS; i++) {
            owner[i] = -1;
            vacatedAt[i] = -100;
        }
        clients.resize(11);
        for (int i = 0; i < 11; i++) {
            clients[i].index = i;
            clients[i].relay.rng.seed(100 + i);
            clients[i].observer = i == 0;
            clients[i].phaseEnd = 0.3 * i;
        }
        const auto start = clock_type::now();
        double nextSample = 5;
        uint8_t buf[RECV_BYTES];
        for (;;) {
            const double now = std::chrono::duration<double>(clock_type::now() - start).count();
            if (now > seconds) break;
            const bool ending = now > seconds - quiet;
            for (Client &c : clients) {
                if (!c.sock) {
                    act(c, now, ending);
                    continue;
                }
                net::Addr from;
                int n;
                while ((n = c.sock->recvFrom(from, buf, sizeof buf)) > 0)
                    if (from == host) c.relay.pass(c.relay.down, Datagram(buf, buf + n), now);
                for (const Datagram &d : Relay::due(c.relay.down, now)) receive(c, d, now);
                act(c, now, ending);
                for (const Datagram &d : Relay::due(c.relay.up, now)) c.sock->sendTo(host, d.data(), (int)d.size());
            }
            if (now >= nextSample) {
                samples.push_back(rss());
                nextSample += 5;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Client &observer = clients[0];
        if (observer.sock && observer.id > 0) observer.sock->sendTo(host, msgLeave(observer.id).data(), 6);
    }
};

TEST_F(Soak, HostServesElevenLossyClientsAndFreesEverySlot) {
    if (!enterPrivateNetwork()) GTEST_SKIP() << "no private network namespace on this machine";
    const char *env = std::getenv("ORL_SOAK_SECONDS");
    const double seconds = std::max(30.0, env ? std::atof(env) : 60.0);
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    const std::string log = dir + "/test_host.log";

    std::atomic<bool> done{false};
    int status = -2;
    const int hostTime = (int)seconds + 120;
    std::thread hostThread([&] {
        status = it::runUntil(
            dir, {"--test", "host", "--time", std::to_string(hostTime), "--size", "320x200"},
            [&] { return done.load(); }, hostTime + 60);
    });
    const auto until = clock_type::now() + std::chrono::seconds(120);
    while (it::readFile(log).empty() && clock_type::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int pid = gamePid(dir);
    std::vector<long> rss;
    if (!it::readFile(log).empty() && pid > 0)
        run(
            seconds, 12, [pid] { return rssKiB(pid); }, rss);
    // The observer's leave went out last: the host's log shows every slot free within a few seconds.
    bool allFree = false;
    const auto freeBy = clock_type::now() + std::chrono::seconds(20);
    while (!allFree && clock_type::now() < freeBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::vector<it::Status> h = it::readLog(log);
        allFree = !h.empty() && it::num(h.back(), "others") == 0;
    }
    done = true;
    hostThread.join();

    const std::vector<it::Status> h = it::readLog(log);
    ASSERT_FALSE(h.empty()) << "the host never ran its loop";
    ASSERT_GT(pid, 0);
    int most = 0;
    for (const it::Status &s : h) {
        EXPECT_EQ(it::num(s, "net"), 1) << "the host stayed a host";
        most = std::max(most, (int)it::num(s, "others"));
    }
    int passed = 0, dropped = 0, doubled = 0;
    for (const Client &c : clients) passed += c.relay.passed, dropped += c.relay.dropped, doubled += c.relay.doubled;
    std::printf("soak: %.0f s, %d snapshots (%d records), %d hostile sent, relay passed %d dropped %d doubled %d, "
                "most others %d, worst snapshot gap %.2f s, host RSS KiB:",
                seconds, snapshots, records, hostile, passed, dropped, doubled, most, worstGap);
    for (long r : rss) std::printf(" %ld", r);
    std::printf("\n");

    EXPECT_EQ(status, 0) << "the host ended cleanly when asked";
    EXPECT_TRUE(allFree) << "every slot free after leave or silence";
    EXPECT_GE(most, 6) << "most clients were in at once";
    // One snapshot a frame: a loaded machine's software renderer may hold the host to a few
    // frames a second, but a client gives up after 6 s without a datagram from its host.
    EXPECT_GT(snapshots, 2 * (int)seconds) << "snapshots kept coming";
    EXPECT_LT(worstGap, 5.0) << "no playing client waited near the clients' 6 s time-out";
    EXPECT_EQ(brokenRecords, 0) << "no non-finite or out-of-reach record was relayed";
    EXPECT_EQ(staleRecords, 0) << "no freed slot was relayed after its time-out";
    EXPECT_EQ(hostLeft, 0) << "the host never closed the game";
    ASSERT_GE(rss.size(), 4u);
    // Flat memory: the last third of the run holds no more than the first third plus 16 MiB.
    const size_t third = rss.size() / 3;
    const long early = *std::max_element(rss.begin(), rss.begin() + third + 1);
    const long late = *std::max_element(rss.end() - third, rss.end());
    EXPECT_LT(late - early, 16 * 1024) << "host RSS " << early << " → " << late << " KiB";
}

}  // namespace
