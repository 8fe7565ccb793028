// Shared pieces of the fuzz targets: reading an input as a run of records, a scratch folder for
// the file parsers, the game state the receive paths touch put back between inputs, and the
// checks that turn a broken invariant into a crash the fuzzer reports.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/bombs.h"
#include "combat/guns.h"
#include "combat/particles.h"
#include "flight/dynamics.h"
#include "net/protocol.h"
#include "net/session.h"
#include "ui/toolkit.h"

namespace fz {

// Reads an input front to back; past its end every read gives zero bytes.
struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // A datagram: a 16-bit little-endian length (cut to what is left), then that many bytes.
    std::vector<uint8_t> chunk() {
        size_t n = byte();
        n |= (size_t)byte() << 8;
        n = std::min(n, size - std::min(at, size));
        std::vector<uint8_t> out(data + at, data + at + n);
        at += n;
        return out;
    }
};

// Aborts with a message: the fuzzer keeps the input that got here.
inline void require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

inline bool finite3(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Everything a stored remote state reaches, the screen and other peers, is finite and in reach.
inline void checkRemotes() {
    for (const RemotePlayer &r : remotes) {
        if (!r.active) continue;
        require(finite3(r.st.pos) && finite3(r.st.vel) && std::isfinite(r.st.throttle), "finite state");
        require(std::fabs(r.st.pos.x) <= REACH_XZ && std::fabs(r.st.pos.z) <= REACH_XZ, "state within reach");
        require(std::isfinite(r.st.rot.x + r.st.rot.y + r.st.rot.z + r.st.rot.w), "finite orientation");
        require(finite3(r.dispPos) && std::isfinite(r.dispRot.w) && std::isfinite(r.propAngle), "finite drawing");
        require(r.st.name[NAME_FIELD - 1] == 0 && r.st.model[MODEL_FIELD - 1] == 0, "terminated fields");
    }
    for (const Bullet &b : bullets) require(finite3(b.pos), "finite bullet");
    for (const Bomb &b : bombsAir) require(finite3(b.pos), "finite bomb");
    require(feed.size() <= 6, "feed of six lines");
}

// The network game and the combat state back to a fresh start, the socket closed.
inline void resetNetGame(int mode, int id) {
    netClose();
    feed.clear();
    bullets.clear();
    bombsAir.clear();
    craters.clear();
    particles.clear();
    P = PlayerState{};
    P.health = 100;
    P.pos = {0, 300, 0};
    P.rot = {0, 0, 0, 1};
    netMode = mode;
    myId = id;
    lastSend = 0;
    lastHostRecv = 0;
}

// One frame of the game's network-facing simulation at clock time now.
inline void frame(double now) {
    const float dt = 1.0f / 60;
    netUpdate(now);
    updateRemotesAt(dt, now);
    updateBullets(dt);
    updateBombs(dt);
}

// A private scratch folder for the file parsers, made once per process.
inline const std::string &scratch() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/orl-fuzz-XXXXXX";
        const char *made = mkdtemp(tmpl);
        require(made != nullptr, "scratch folder");
        return std::string(made);
    }();
    return dir;
}

inline std::string writeFile(const std::string &name, const uint8_t *data, size_t size) {
    const std::string path = scratch() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    require(f != nullptr, "scratch file");
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace fz
