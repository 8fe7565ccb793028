// The text-field editing rules over a string, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/textedit.h"

namespace {

// Runs editField on plain strings: each test fills a FieldInput, passes it with a byte limit and
// the address flag, and checks the edited string and the returned FieldEdit. Input arrives in two
// ways, as typed characters or as the queue of the on-screen keyboard, and the two follow
// different rules for filtering. Expected texts are built with utf8Encode, which is why its own
// tests compare with literal bytes.
std::vector<int> codepoints(const std::u32string &s) { return {s.begin(), s.end()}; }

FieldInput typed(const std::u32string &s) {
    FieldInput in;
    in.chars = codepoints(s);
    return in;
}

std::string utf8(const std::u32string &s) {
    std::string out;
    for (char32_t c : s) out += utf8Encode(int(c));
    return out;
}

}  // namespace

// One code point for each length from one to four bytes. For two bytes, 0x41F splits into 10000
// and 011111, which become D0 and 9F.
TEST(Utf8Encode, EncodesEachLength) {
    EXPECT_EQ(utf8Encode('A'), "A");
    EXPECT_EQ(utf8Encode(0x41F), "\xD0\x9F");       // П
    EXPECT_EQ(utf8Encode(0x2116), "\xE2\x84\x96");  // №
    EXPECT_EQ(utf8Encode(0x1F600), "\xF0\x9F\x98\x80");
}

// An empty result means "not a character". The list takes both ends of the surrogate range, the
// first value past Unicode's last code point 0x10FFFF, and a negative number.
TEST(Utf8Encode, RejectsControlsAndNonCharacters) {
    for (int cp : {0, 8, 10, 13, 31, 127, 0xD800, 0xDFFF, 0x110000, -5}) EXPECT_EQ(utf8Encode(cp), "") << cp;
}

TEST(FieldEdit, ByteLimitCountsUtf8Bytes) {
    struct Case {
        std::u32string input;
        std::u32string expected;
    };
    const std::u32string fifteen = U"ПилотПилотПилот";
    const Case cases[] = {
        {fifteen, fifteen},                           // 15 Cyrillic letters fill 30 bytes exactly
        {fifteen + U"Ж", fifteen},                    // the 16th is dropped
        {fifteen + U"a", fifteen},                    // no Latin letter either
        {U"ПилотПилотПилоx", U"ПилотПилотПилоx"},     // one Latin letter after 14 Cyrillic
        {U"ПилотПилотПилоxyz", U"ПилотПилотПилоxy"},  // 28 + 1 + 1 bytes, the third is dropped
        {U"ПилотПилотПилоЖ", U"ПилотПилотПилоЖ"},
    };
    for (const Case &c : cases) {
        std::string s;
        editField(s, 30, false, typed(c.input));
        EXPECT_EQ(s, utf8(c.expected));
        EXPECT_LE(s.size(), 30u);
    }
}

// The limit is tested for each character separately. In the second half the text has 29 bytes: Ж
// would make 31 and is skipped, then b makes exactly 30 and is kept.
TEST(FieldEdit, DroppedCharacterDoesNotStopLaterOnes) {
    std::string s = utf8(U"ПилотПилотПило");  // 28 bytes
    editField(s, 30, false, typed(U"Жab"));   // Ж fits (30), a and b do not
    EXPECT_EQ(s, utf8(U"ПилотПилотПилоЖ"));
    s = utf8(U"ПилотПилотПило") + "a";  // 29 bytes: a Cyrillic letter no longer fits, a Latin one does
    editField(s, 30, false, typed(U"Жb"));
    EXPECT_EQ(s, utf8(U"ПилотПилотПило") + "ab");
}

// Removal goes back over continuation bytes to the byte that starts the character, so № takes
// three bytes with it and the emoji four. An empty string stays empty.
TEST(FieldEdit, BackspaceRemovesWholeCharacter) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {utf8(U"Пилот"), utf8(U"Пило")},
        {"ab", "a"},
        {"a" + utf8(U"№"), "a"},
        {utf8(U"x😀"), "x"},
        {"", ""},
        {"\x80\x80", ""},  // stray continuation bytes never leave a partial character behind
    };
    for (const Case &c : cases) {
        std::string s = c.before;
        FieldInput in;
        in.backspace = true;
        editField(s, 30, false, in);
        EXPECT_EQ(s, c.after) << c.before;
    }
}

// Unwanted characters are left out one by one and the rest closes up, so "host/path" becomes
// "hostpath". The limit of 64 bytes is not reached here.
TEST(FieldEdit, AddressModeFiltersCharacters) {
    struct Case {
        std::u32string input;
        std::string expected;
    };
    const Case cases[] = {
        {U"192.168.1.5:27015", "192.168.1.5:27015"},
        {U"192.168.1.5 :27015", "192.168.1.5:27015"},
        {U"host/path", "hostpath"},
        {U"my-host.lan", "my-host.lan"},
        {U"сервер:1", ":1"},
        {U"a_b,c", "abc"},
    };
    for (const Case &c : cases) {
        std::string s;
        editField(s, 64, true, typed(c.input));
        EXPECT_EQ(s, c.expected);
    }
}

TEST(FieldEdit, AddressFilterAppliesOnlyToTypedKeys) {
    // The on-screen keyboard opens on its digits layout for an address field and is not filtered.
    std::string s = "1";
    FieldInput in;
    in.osk = {'/', ' '};
    editField(s, 64, true, in);
    EXPECT_EQ(s, "1/ ");
}

TEST(FieldEdit, EnterConfirmsWithoutGivingUpFocus) {
    std::string s = "x";
    FieldInput in;
    in.enter = true;
    FieldEdit r = editField(s, 30, false, in);
    EXPECT_TRUE(r.confirmed);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(s, "x");
    // The result describes a single call: the next edit without Enter starts again with confirmed
    // false.
    EXPECT_FALSE(editField(s, 30, false, typed(U"y")).confirmed);
}

// The queue mixes code points with OSK_ commands and is worked through in order: П, a, delete, ё
// leaves "Пё". OSK_DONE sets both flags but does not stop the queue, so a letter after it is still
// added. Deleting alone does not count as typing, and deleting from an empty string does nothing.
TEST(FieldEdit, OnScreenKeyboardQueueCodes) {
    struct Case {
        std::string before;
        std::vector<int> queue;
        std::string after;
        bool confirmed, done, typed;
    };
    const Case cases[] = {
        {utf8(U"Пилот"), {OSK_DELETE}, utf8(U"Пило"), false, false, false},
        {"ab", {OSK_DELETE, OSK_DELETE, OSK_DELETE}, "", false, false, false},
        {"ab", {OSK_DONE}, "ab", true, true, false},
        {"", {0x41F, 'a', OSK_DELETE, 0x451}, utf8(U"Пё"), false, false, true},
        {"", {' '}, " ", false, false, true},
        {"a", {'b', OSK_DONE, 'c'}, "abc", true, true, true},
    };
    for (const Case &c : cases) {
        std::string s = c.before;
        FieldInput in;
        in.osk = c.queue;
        FieldEdit r = editField(s, 30, false, in);
        EXPECT_EQ(s, c.after);
        EXPECT_EQ(r.confirmed, c.confirmed);
        EXPECT_EQ(r.done, c.done);
        EXPECT_EQ(r.oskTyped, c.typed);
    }
}

TEST(FieldEdit, OnScreenKeyboardRespectsByteLimit) {
    std::string s = utf8(U"ПилотПилотПилот");
    FieldInput in;
    in.osk = {0x416, 'a'};
    FieldEdit r = editField(s, 30, false, in);
    EXPECT_EQ(s, utf8(U"ПилотПилотПилот"));
    // The flag reports that a character key was used, even though both characters were dropped at
    // the limit.
    EXPECT_TRUE(r.oskTyped);
}

// The order shows in the result: c gives "abc", backspace returns it to "ab", and the queued d
// makes "abd". With backspace first it would be "acd".
TEST(FieldEdit, KeyboardCharactersComeBeforeBackspaceAndQueue) {
    std::string s = "ab";
    FieldInput in = typed(U"c");
    in.backspace = true;
    in.osk = {'d'};
    editField(s, 30, false, in);
    EXPECT_EQ(s, "abd");
}
