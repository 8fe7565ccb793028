// Datagram layouts: every message's length and bytes, the packed state, headers and names.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/settings.h"
#include "flight/aircraft.h"
#include "net_fixture.h"

namespace {

// Builds the value from single bytes, so the result does not depend on the machine's byte order.
// Each byte is widened before the shift, which keeps a top byte of 128 or more out of an int's
// sign bit. The caller must have four bytes from `at` on.
uint32_t le32(const Datagram &d, size_t at) {
    return (uint32_t)d[at] | (uint32_t)d[at + 1] << 8 | (uint32_t)d[at + 2] << 16 | (uint32_t)d[at + 3] << 24;
}

float leF(const uint8_t *p) {
    uint32_t v = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    float f;
    // Copies the bit pattern without converting the number: bytes 00 00 C0 3F give 0x3FC00000,
    // which is 1.5.
    std::memcpy(&f, &v, 4);
    return f;
}

struct MsgCase {
    const char *what;
    Datagram d;
    int type;
    size_t length;
};

TEST(Messages, HeaderTypeAndLengthOfEveryMessage) {
    const MsgCase cases[] = {
        {"discover", msgDiscover(), 1, 8},
        {"server info", msgServerInfo("Host", 3), 2, 27},
        {"join", msgJoin("Pilot", 2), 3, 26},
        {"accept", msgAccept(4), 4, 6},
        {"state", msgState(NetState{}), 5, 107},
        {"snapshot of 0", msgSnapshot({}), 6, 6},
        {"snapshot of 3", msgSnapshot({NetState{}, NetState{}, NetState{}}), 6, 6 + 3 * 102},
        {"hit", msgHit(3, 5, 9), 7, 8},
        {"kill", msgKill(2, 1), 8, 7},
        {"leave", msgLeave(7), 9, 6},
        {"full", msgFull(), 10, 6},
        {"feed", msgFeed("x"), 11, 101},
    };
    for (const MsgCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test on a wrong length, because the lines below index into the header.
        ASSERT_EQ(c.d.size(), c.length);
        EXPECT_EQ(std::string((const char *)c.d.data(), 4), "ORL1");
        EXPECT_EQ(c.d[4], c.type);
        EXPECT_EQ(datagramType(c.d.data(), (int)c.d.size()), c.type);
    }
}

TEST(Messages, FieldBytes) {
    Datagram h = msgHit(3, 5, 9);
    EXPECT_EQ((std::vector<int>{h[5], h[6], h[7]}), (std::vector<int>{3, 5, 9}));
    // 400 is held at 255; plain truncation would give 400 - 256 = 144.
    EXPECT_EQ(msgHit(1, 0, 400)[7], 255) << "damage is one byte, not wrapped";
    Datagram k = msgKill(2, 7);
    EXPECT_EQ(k[5], 2);
    EXPECT_EQ(k[6], 7);
    EXPECT_EQ(msgAccept(11)[5], 11);
    EXPECT_EQ(msgLeave(0)[5], 0);
    EXPECT_EQ(msgFull()[5], 0);
    Datagram disc = msgDiscover();
    EXPECT_EQ((std::vector<int>{disc[5], disc[6], disc[7]}), (std::vector<int>{0, 0, 0}));

    Datagram j = msgJoin("Ира", 3);
    EXPECT_EQ(std::string((const char *)j.data() + 5), "Ира");
    // The type follows the whole 20-byte name field, at 5 + 20 = 25, however short the name is.
    EXPECT_EQ(j[25], 3);

    Datagram s = msgServerInfo("Хост", 4);
    std::string name;
    int players = 0, capacity = 0;
    ASSERT_TRUE(readServerInfo(s.data(), (int)s.size(), name, players, capacity));
    EXPECT_EQ(name, "Хост");
    EXPECT_EQ(players, 4);
    // The capacity is not passed to msgServerInfo; the message supplies 12 itself, matching slot
    // ids 0 to 11.
    EXPECT_EQ(capacity, 12);
    EXPECT_EQ(s[25], 4);
    EXPECT_EQ(s[26], 12);
}

TEST(Messages, ForeignShortAndTruncatedDatagramsAreNotOurs) {
    Datagram bad = msgAccept(1);
    bad[3] = '2';
    EXPECT_EQ(datagramType(bad.data(), (int)bad.size()), 0);
    Datagram ok = msgAccept(1);
    EXPECT_EQ(datagramType(ok.data(), 4), 0);
    // Five bytes are enough to name the type even though an accept has six. datagramType looks at
    // the header only, so a receiver must check the message length on its own.
    EXPECT_EQ(datagramType(ok.data(), 5), MSG_ACCEPT);

    Datagram s = msgServerInfo("Host", 1);
    std::string name = "unchanged";
    int p = -1, c = -1;
    // One byte short of the 27 a server info needs.
    EXPECT_FALSE(readServerInfo(s.data(), 26, name, p, c));
    EXPECT_FALSE(readServerInfo(msgJoin("Host", 1).data(), 26, name, p, c));
    EXPECT_EQ(name, "unchanged");
}

// A name field of `bytes` bytes: cut to fit with a zero at the end, never inside a character.
struct NameCase {
    std::string name;
    std::string arrives;
};

TEST(Messages, NamesAreCutOnCharacterBoundaries) {
    const NameCase cases[] = {
        {"Пилот", "Пилот"},
        {"abcdefghijklmnopqrs", "abcdefghijklmnopqrs"},   // 19 bytes fit
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrs"},  // 20 do not
        {"АБВГДЕЖЗИК", "АБВГДЕЖЗИ"},                      // 20 bytes of Cyrillic: 18 kept
        {"abАБВГДЕЖЗИК", "abАБВГДЕЖЗ"},                   // byte 19 would split a letter
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both messages keep the name in the same 20 bytes after the header, so one set of checks
        // serves both.
        for (const Datagram &d : {msgJoin(c.name, 0), msgServerInfo(c.name, 1)}) {
            std::string field((const char *)d.data() + 5, 20);
            // Comparing through c_str() stops at the first zero, while `field` itself keeps all 20
            // bytes for the padding checks below.
            EXPECT_EQ(field.c_str(), c.arrives);
            EXPECT_EQ(field[19], '\0');
            for (size_t i = c.arrives.size(); i < 20; i++) EXPECT_EQ(field[i], '\0') << "zero-padded";
        }
    }
}

TEST(Messages, FeedTextKeepsAtMost95Bytes) {
    std::string text;
    for (int i = 0; i < 60; i++) text += "ж";  // 120 bytes
    Datagram d = msgFeed(text);
    std::string field((const char *)d.data() + 5, 96);
    // Of 96 bytes, 95 can hold text. At two bytes a letter, 47 letters make 94, and a 48th would
    // need byte 95, which is kept for the zero.
    EXPECT_EQ(std::string(field.c_str()).size(), 94u);
    EXPECT_EQ(field[95], '\0');
}

NetState sample() {
    NetState s;
    s.id = 7;
    s.type = 2;
    s.flags = SF_GEAR_DOWN | SF_FIRING;
    s.health = 55;
    copyName(s.name, "Лётчик", NAME_FIELD);
    s.pos = {1.5f, -2.25f, 3e4f};
    // Not of unit length, so packing that normalised the rotation would show up in the exact
    // comparison.
    s.rot = {0.1f, 0.2f, 0.3f, 0.9f};
    s.vel = {-10, 20.5f, 30};
    s.throttle = 0.75f;
    s.score = -1234567;
    // 513 is 2 * 256 + 1, so its two bytes differ and a swapped order is noticed.
    s.kills = 513;
    s.deaths = 65535;
    copyName(s.model, "my_plane.glb", MODEL_FIELD);
    s.bombs = 3;
    s.bombsDropped = 250;
    return s;
}

TEST(State, PackedLittleEndianLayout) {
    NetState s = sample();
    uint8_t b[STATE_BYTES + 1];
    // A guard byte just past the record: writeState is given no buffer size, so an overrun would
    // change it.
    b[STATE_BYTES] = 0xAB;
    writeState(b, s);
    EXPECT_EQ(b[STATE_BYTES], 0xAB) << "writes exactly 102 bytes";
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(b[2], SF_GEAR_DOWN | SF_FIRING);
    EXPECT_EQ(b[3], 55);
    EXPECT_STREQ((const char *)b + 4, "Лётчик");
    // Position, rotation, velocity and throttle, in wire order. They start at 24, after 4 single
    // bytes and the 20-byte name, and end at 24 + 11 * 4 = 68, where the score begins.
    const float want[11] = {1.5f, -2.25f, 3e4f, 0.1f, 0.2f, 0.3f, 0.9f, -10, 20.5f, 30, 0.75f};
    for (int i = 0; i < 11; i++) EXPECT_EQ(leF(b + 24 + 4 * i), want[i]) << "float " << i;
    Datagram d(b, b + STATE_BYTES);
    EXPECT_EQ(le32(d, 68), (uint32_t)-1234567);
    EXPECT_EQ(b[72] | b[73] << 8, 513);
    EXPECT_EQ(b[74] | b[75] << 8, 65535);
    EXPECT_STREQ((const char *)b + 76, "my_plane.glb");
    EXPECT_EQ(b[100], 3);
    EXPECT_EQ(b[101], 250);
}

TEST(State, RoundTripAndSnapshotOrder) {
    NetState a = sample(), b = sample();
    b.id = 3;
    b.pos.x = -99;
    // Ids 7 and 3 are passed in falling order, so a snapshot that sorted its states by id would
    // fail.
    Datagram snap = msgSnapshot({a, b});
    ASSERT_EQ(snap[5], 2);
    NetState ra = readState(snap.data() + 6), rb = readState(snap.data() + 6 + STATE_BYTES);
    Datagram again = msgSnapshot({ra, rb});
    // Comparing the repacked bytes checks every packed field at once.
    EXPECT_EQ(again, snap);
    EXPECT_EQ(ra.id, 7);
    EXPECT_EQ(rb.id, 3);
    EXPECT_EQ(rb.pos.x, -99);
    EXPECT_EQ(ra.score, -1234567);
    EXPECT_EQ(ra.deaths, 65535);
    Datagram st = msgState(a);
    // The state starts at byte 5 in its own message and at byte 6 in a snapshot, after the count.
    EXPECT_TRUE(std::equal(st.begin() + 5, st.end(), snap.begin() + 6));
}

TEST(State, OwnRecordFromThePlayer) {
    P = PlayerState{};
    P.type = 1;
    P.pos = {10, 20, 30};
    // Stored unchecked in one unsigned byte, -15 would arrive as 241.
    P.health = -15;
    P.gearDown = false;
    P.onGround = true;
    P.crashed = true;
    P.afterburner = true;
    P.firing = false;
    P.bombs = 2;
    P.bombsDropped = 258;
    P.score = 42;
    P.kills = 3;
    copyName(S.name, "Ас", sizeof S.name);
    myId = 4;
    NetState s = makeState();
    // myId is global and this test has no fixture to reset it.
    myId = 0;
    EXPECT_EQ(s.id, 4);
    EXPECT_EQ(s.type, 1);
    // Exact equality also proves that the gear and firing bits are absent.
    EXPECT_EQ(s.flags, SF_CRASHED | SF_AFTERBURNER | SF_ON_GROUND);
    EXPECT_EQ(s.health, 0) << "negative health travels as 0";
    EXPECT_STREQ(s.name, "Ас");
    EXPECT_EQ(s.pos.y, 20);
    EXPECT_EQ(s.bombs, 2);
    EXPECT_EQ(s.bombsDropped, 2) << "modulo 256";
    EXPECT_EQ(s.score, 42);
    EXPECT_EQ(s.kills, 3);
    for (char c : s.model) EXPECT_EQ(c, 0) << "built-in aircraft send no model name";
}

TEST(State, RemoteTypeOfBuiltInAircraft) {
    NetState s;
    for (int t : {0, 1, 2, 3}) {
        s.type = (uint8_t)t;
        EXPECT_EQ(remoteType(s), t);
    }
    s.type = 9;
    EXPECT_EQ(remoteType(s), 3) << "unknown types are clamped";
    s.type = 1;
    copyName(s.model, "nobody_has_this.glb", MODEL_FIELD);
    EXPECT_EQ(remoteType(s), 1) << "an unknown user model flies as its base type";
}

TEST(State, BaseTypeOfUserRowsFollowsTheirEngine) {
    for (int t = 0; t < 4; t++) EXPECT_EQ(baseType(t), t);
    // The loop appends to the global aircraft table, so a copy is kept and put back at the end for
    // the tests that follow.
    std::vector<AircraftDef> keep = DEFS;
    for (int base = 0; base < 4; base++) {
        DEFS.push_back(deriveUserDef(AC[base], "user", "u.obj", {-5, -1, -6}, {5, 2, 6}));
        // The row just added is the last one, so its index is looked up after the push.
        EXPECT_EQ(baseType((int)DEFS.size() - 1), base) << "base " << base;
    }
    DEFS = keep;
}

}  // namespace

namespace {

struct FieldCase {
    std::string bytes;
    int n;
    std::string text;
};

TEST(Messages, FieldTextStopsAtZeroAndDropsAHalfCharacter) {
    // The first case gives its length because a plain literal would end at the embedded zero. In
    // the others n alone makes the cut, and the bytes behind it stay present.
    const FieldCase cases[] = {
        {std::string("ab\0cd", 5), 5, "ab"},
        {"abcdef", 4, "abcd"},
        {"ЖЖ", 4, "ЖЖ"},
        {"ЖЖ", 3, "Ж"},  // the second letter is cut in half
        {"a€", 3, "a"},  // three-byte letter, two bytes present
        {"a€", 4, "a€"},
        {"😀", 3, ""},  // four-byte letter, three present
        {"", 0, ""},
    };
    for (const FieldCase &c : cases)
        EXPECT_EQ(fieldText((const uint8_t *)c.bytes.data(), c.n), c.text) << c.bytes << " / " << c.n;
}

}  // namespace
