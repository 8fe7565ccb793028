// The on-screen keyboard's keys: where they lie at different screen sizes, the code each key
// sends per layout and shift state, hit-testing, and the layout and shift codes it keeps to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/osk.h"
#include "ui/textedit.h"

namespace {

// Returns copies in their original order, and an empty vector when no key sends the code, which
// the address field test relies on.
std::vector<OskKey> keysWithCode(const std::vector<OskKey> &keys, int code) {
    std::vector<OskKey> out;
    for (const OskKey &k : keys)
        if (k.code == code) out.push_back(k);
    return out;
}

// Keys of one row: those whose top edge lies at y.
std::vector<OskKey> row(const std::vector<OskKey> &keys, float y) {
    // Exact float comparison works here because the tests use a 760 px high screen: the strip
    // starts at 500, the rows 8 px lower and (260 - 16) / 4 = 61 px apart, so the tops are the
    // whole numbers 508, 569, 630 and 691. A y that is slightly off gives an empty row, so callers
    // check the size before they index it.
    std::vector<OskKey> out;
    for (const OskKey &k : keys)
        if (k.rect.y == y) out.push_back(k);
    return out;
}

TEST(OskStrip, BottomStripAtMost260PixelsTall) {
    // In both cases y plus height is the screen height: 270 + 230 = 500 and 500 + 260 = 760.
    const Rectangle small = oskStrip(800, 500), big = oskStrip(1280, 760);
    EXPECT_FLOAT_EQ(small.height, 230);
    EXPECT_FLOAT_EQ(small.y, 270);
    EXPECT_FLOAT_EQ(small.width, 800);
    EXPECT_FLOAT_EQ(big.height, 260);
    EXPECT_FLOAT_EQ(big.y, 500);
}

// Below 1056 px the 12-key Russian row spans the width less 12 px each side; from 1056 px the
// pitch stays 86 px and the row stays centred.
TEST(OskGeometry, RussianTopRowSpansOrCentres) {
    struct Case {
        int width;
        float left, right, pitch;
    };
    // The two rules meet at 1056, where (1056 - 24) / 12 is exactly 86. At 1280 the row is 12 * 86
    // = 1032 wide, which leaves (1280 - 1032) / 2 = 124 on each side.
    for (const Case &c : {Case{800, 12, 788, 776 / 12.0f}, Case{1055, 12, 1043, 1031 / 12.0f}, Case{1056, 12, 1044, 86},
                          Case{1280, 124, 1156, 86}, Case{1920, 444, 1476, 86}}) {
        SCOPED_TRACE(c.width);
        const auto keys = oskKeys(c.width, 760, OSK_RU, false, false);
        const auto top = row(keys, 500 + 8);
        ASSERT_EQ(top.size(), 12u);
        // A key is drawn 5 px narrower than its pitch and 2.5 px in from the left of its slot, so
        // the inset is taken off here to compare the slot edges with the expected margins.
        EXPECT_NEAR(top.front().rect.x - 2.5f, c.left, 1e-3);
        EXPECT_NEAR(top.back().rect.x + top.back().rect.width + 2.5f, c.right, 1e-3);
        EXPECT_NEAR(top[1].rect.x - top[0].rect.x, c.pitch, 1e-3);
        EXPECT_NEAR(top[0].rect.width, c.pitch - 5, 1e-3);
        EXPECT_FLOAT_EQ(top[0].rect.height, (260 - 16) / 4.0f - 5);
    }
}

// Letter layouts shift their third row left by 3/4 key so the delete key after it fits; digits do not.
TEST(OskGeometry, ThirdRowAndItsDeleteKey) {
    const float k = 86, p = (260 - 16) / 4.0f, y = 500 + 8 + 2 * p;
    struct Case {
        int layout;
        float n, shift;
    };
    for (const Case &c : {Case{OSK_RU, 9, 0.75f * k}, Case{OSK_EN, 7, 0.75f * k}, Case{OSK_NUM, 5, 0}}) {
        SCOPED_TRACE(c.layout);
        const auto third = row(oskKeys(1280, 760, c.layout, false, false), y);
        ASSERT_EQ(third.size(), size_t(c.n) + 1);
        // Slot edge of the first key, worked out for Russian: (1280 - 9 * 86) / 2 = 253, less 64.5
        // is 188.5. The delete key then starts a quarter key after the ninth slot, at 188.5 + 774
        // + 21.5 + 2.5 = 986.5.
        const float x0 = (1280 - c.n * k) / 2 - c.shift;
        EXPECT_FLOAT_EQ(third.front().rect.x, x0 + 2.5f);
        const OskKey &del = third.back();
        EXPECT_EQ(del.code, OSK_DELETE);
        EXPECT_EQ(del.label, "←");
        EXPECT_FLOAT_EQ(del.rect.x, x0 + c.n * k + 0.25f * k + 2.5f);
        EXPECT_FLOAT_EQ(del.rect.width, 1.5f * k - 5);
    }
}

// One key looked up by row from the top and place from the left, both counted from 0. The digits
// flag stands for an address field and overrides the layout.
struct CodeCase {
    const char *name;
    int layout;
    bool digits, shift;
    int rowIndex, keyIndex;
    int code;
};

// Yo needs its own cases: й to Й is a step of 0x20 (0x439 to 0x419), but ё to Ё is 0x50 (0x451 to
// 0x401). The digit cases pass shift as true to show that it changes nothing there.
const CodeCase CODES[] = {
    {"RussianFirstLetter", OSK_RU, false, false, 0, 0, 0x439},           // й
    {"RussianFirstLetterShifted", OSK_RU, false, true, 0, 0, 0x419},     // Й
    {"RussianYoShiftedIsCapitalYo", OSK_RU, false, true, 1, 11, 0x401},  // Ё
    {"RussianYoUnshifted", OSK_RU, false, false, 1, 11, 0x451},          // ё
    {"RussianHardSignShifted", OSK_RU, false, true, 0, 11, 0x42A},       // Ъ
    {"RussianLastOfThirdRow", OSK_RU, false, false, 2, 8, 0x44E},        // ю
    {"LatinQ", OSK_EN, false, false, 0, 0, 'q'},
    {"LatinQShifted", OSK_EN, false, true, 0, 0, 'Q'},
    {"LatinMShifted", OSK_EN, false, true, 2, 6, 'M'},
    {"DigitsAreNeverShifted", OSK_NUM, false, true, 0, 0, '1'},
    {"SymbolsAreNeverShifted", OSK_NUM, false, true, 2, 0, '@'},
    {"SecondSymbolRow", OSK_NUM, false, false, 1, 7, '?'},
    {"AddressFieldForcesDigitsOverRussian", OSK_RU, true, true, 0, 9, '0'},
    {"AddressFieldForcesDigitsOverLatin", OSK_EN, true, false, 1, 2, '.'},
};

class OskCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(OskCodes, KeySendsItsCharacterAndShowsIt) {
    const CodeCase &c = GetParam();
    const float p = (260 - 16) / 4.0f;
    const auto keys = row(oskKeys(1280, 760, c.layout, c.digits, c.shift), 500 + 8 + c.rowIndex * p);
    // Stops the test before the index below could run past a row that is shorter than expected or
    // empty.
    ASSERT_GT(keys.size(), size_t(c.keyIndex));
    EXPECT_EQ(keys[c.keyIndex].code, c.code);
    EXPECT_EQ(keys[c.keyIndex].label, utf8Encode(c.code));
}

// The case name becomes part of the test name, so names have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, OskCodes, testing::ValuesIn(CODES),
                         [](const testing::TestParamInfo<CodeCase> &i) { return std::string(i.param.name); });

// Unlike the rows above, bottom keys start right at their slot edge, without the 2.5 px inset: the
// first is at 12 and the next at 12 + 137.6 = 149.6, with the 5 px gap taken from the right of
// each width.
struct BottomKey {
    int code;
    std::string label;
    float x, width;
    bool active;
};

// The expected row from left to right. The space bar takes what the other keys leave: 424.8 +
// 618.04 + 5 = 1047.84, where "Готово" starts. In an address field the delete key ends at that
// same place but starts at 149.6, and the first slot stays empty.
struct BottomCase {
    const char *name;
    int layout;
    bool digits, shift;
    std::vector<BottomKey> keys;
};

// k = 86 at 1280 px, b = 1.6 k = 137.6; "Готово" is 1.6 b = 220.16 wide at 1280 - 12 - 220.16.
const BottomCase BOTTOMS[] = {
    {"RussianShifted",
     OSK_RU,
     false,
     true,
     {{OSK_TO_DIGITS, "123", 12, 132.6f, false},
      {OSK_TO_LATIN, "EN", 149.6f, 132.6f, false},
      {OSK_SHIFT, "Aa", 287.2f, 132.6f, true},
      {' ', "пробел", 424.8f, 1280 - 24 - 3 * 137.6f - 220.16f - 5, false},
      {OSK_DONE, "Готово", 1047.84f, 220.16f, true}}},
    {"LatinUnshifted",
     OSK_EN,
     false,
     false,
     {{OSK_TO_DIGITS, "123", 12, 132.6f, false},
      {OSK_TO_LATIN, "RU", 149.6f, 132.6f, false},
      {OSK_SHIFT, "Aa", 287.2f, 132.6f, false},
      {' ', "пробел", 424.8f, 1280 - 24 - 3 * 137.6f - 220.16f - 5, false},
      {OSK_DONE, "Готово", 1047.84f, 220.16f, true}}},
    {"Digits",
     OSK_NUM,
     false,
     false,
     {{OSK_TO_DIGITS, "абв", 12, 132.6f, false},
      {OSK_TO_LATIN, "RU", 149.6f, 132.6f, false},
      {OSK_SHIFT, "Aa", 287.2f, 132.6f, false},
      {' ', "пробел", 424.8f, 1280 - 24 - 3 * 137.6f - 220.16f - 5, false},
      {OSK_DONE, "Готово", 1047.84f, 220.16f, true}}},
    {"AddressField",
     OSK_EN,
     true,
     true,
     {{OSK_DELETE, "←", 149.6f, 1280 - 24 - 137.6f - 220.16f - 5, false},
      {OSK_DONE, "Готово", 1047.84f, 220.16f, true}}},
};

class OskBottomRow : public testing::TestWithParam<BottomCase> {};

TEST_P(OskBottomRow, KeysCodesAndPlaces) {
    const BottomCase &c = GetParam();
    const float p = (260 - 16) / 4.0f;
    const auto keys = row(oskKeys(1280, 760, c.layout, c.digits, c.shift), 500 + 8 + 3 * p);
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE(c.keys[i].label);
        EXPECT_EQ(keys[i].code, c.keys[i].code);
        EXPECT_EQ(keys[i].label, c.keys[i].label);
        // Multiples of 137.6 are not exact in float, hence a tolerance instead of equality.
        EXPECT_NEAR(keys[i].rect.x, c.keys[i].x, 1e-3);
        EXPECT_NEAR(keys[i].rect.width, c.keys[i].width, 1e-3);
        EXPECT_FLOAT_EQ(keys[i].rect.height, p - 5);
        EXPECT_EQ(keys[i].active, c.keys[i].active);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OskBottomRow, testing::ValuesIn(BOTTOMS),
                         [](const testing::TestParamInfo<BottomCase> &i) { return std::string(i.param.name); });

// An address field: digits and symbols, two delete keys, "Готово", no space and no layout keys.
TEST(OskAddressField, TwoDeleteKeysAndNoLayoutKeys) {
    // Russian and shift are passed on purpose: the digits flag has to win over both.
    const auto keys = oskKeys(1280, 760, OSK_RU, true, true);
    EXPECT_EQ(keysWithCode(keys, OSK_DELETE).size(), 2u);
    EXPECT_EQ(keysWithCode(keys, OSK_DONE).size(), 1u);
    for (int code : {int(' '), OSK_TO_DIGITS, OSK_TO_LATIN, OSK_SHIFT}) EXPECT_TRUE(keysWithCode(keys, code).empty());
    // Three rows of 10, 8 and 5 characters, the delete key after the third row, then the delete
    // key and "Готово" of the bottom row.
    EXPECT_EQ(keys.size(), 10u + 8u + 5u + 1u + 2u);
}

TEST(OskHitTest, EveryKeyAnswersAtItsCentreAndGapsAnswerNothing) {
    // The two sizes cover both geometries: the fixed 86 px pitch at 1280 and the squeezed one at
    // 800, where the strip is also lower than 260 px.
    for (auto [w, h] : {std::pair{1280, 760}, std::pair{800, 500}})
        for (int layout : {OSK_RU, OSK_EN, OSK_NUM})
            for (bool digits : {false, true}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " layout " << layout << " digits " << digits);
                const auto keys = oskKeys(w, h, layout, digits, false);
                for (size_t i = 0; i < keys.size(); i++) {
                    const Rectangle r = keys[i].rect;
                    EXPECT_EQ(oskKeyAt(keys, {r.x + r.width / 2, r.y + r.height / 2}), int(i)) << keys[i].label;
                    // A point 1 px inside the lower left corner shows that the whole rectangle
                    // answers, not just its middle.
                    EXPECT_EQ(oskKeyAt(keys, {r.x + 1, r.y + r.height - 1}), int(i)) << keys[i].label;
                }
                // Gaps are 5 px wide, so 2.5 px past an edge is the middle of one. The result is
                // an index into keys, with -1 for no key.
                const Rectangle first = keys[0].rect;
                EXPECT_EQ(oskKeyAt(keys, {first.x + first.width + 2.5f, first.y + 5}), -1);   // between two keys
                EXPECT_EQ(oskKeyAt(keys, {first.x + 5, first.y + first.height + 2.5f}), -1);  // between two rows
                EXPECT_EQ(oskKeyAt(keys, {float(w) / 2, oskStrip(w, h).y - 10}), -1);         // above the strip
            }
}

TEST(OskUpper, LettersOnly) {
    struct Case {
        int in, out;
    };
    // Both ends of a-z and of а-я are covered, with ё apart from them. Capitals, digits, symbols
    // and the space come back unchanged.
    for (const Case &c :
         {Case{'a', 'A'}, Case{'z', 'Z'}, Case{'A', 'A'}, Case{'5', '5'}, Case{'@', '@'}, Case{0x430, 0x410},
          Case{0x44F, 0x42F}, Case{0x451, 0x401}, Case{0x401, 0x401}, Case{0x410, 0x410}, Case{' ', ' '}})
        EXPECT_EQ(oskUpper(c.in), c.out) << std::hex << c.in;
}

TEST(OskCodesApplied, LayoutSwitches) {
    struct Case {
        int from, code, to;
    };
    // From digits both switch keys lead to Russian, so the layout used before is not restored:
    // Latin, digits and back ends in Russian.
    for (const Case &c : {Case{OSK_RU, OSK_TO_DIGITS, OSK_NUM}, Case{OSK_EN, OSK_TO_DIGITS, OSK_NUM},
                          Case{OSK_NUM, OSK_TO_DIGITS, OSK_RU}, Case{OSK_RU, OSK_TO_LATIN, OSK_EN},
                          Case{OSK_EN, OSK_TO_LATIN, OSK_RU}, Case{OSK_NUM, OSK_TO_LATIN, OSK_RU}}) {
        int layout = c.from;
        // Shift starts on so that a layout switch that cleared it would show.
        bool shift = true;
        std::vector<int> queue = {c.code};
        applyOskCodes(queue, layout, shift);
        EXPECT_EQ(layout, c.to) << c.from << " " << c.code;
        EXPECT_TRUE(shift);
        EXPECT_TRUE(queue.empty());
    }
}

TEST(OskCodesApplied, OwnCodesLeaveTheQueueTheRestStaysInOrder) {
    int layout = OSK_RU;
    bool shift = false;
    // Codes are applied in queue order, which decides the final layout. Delete, space and done are
    // not the keyboard's own and stay queued with the characters.
    std::vector<int> queue = {'a', OSK_SHIFT, OSK_TO_DIGITS, OSK_DELETE, 0x451, OSK_TO_LATIN, ' ', OSK_DONE};
    applyOskCodes(queue, layout, shift);
    EXPECT_EQ(queue, (std::vector<int>{'a', OSK_DELETE, 0x451, ' ', OSK_DONE}));
    EXPECT_TRUE(shift);
    EXPECT_EQ(layout, OSK_RU);  // to digits, then "RU" from digits

    // Shift is still on from the call above; two presses in one queue cancel out and leave it on.
    std::vector<int> twice = {OSK_SHIFT, OSK_SHIFT};
    applyOskCodes(twice, layout, shift);
    EXPECT_TRUE(shift);
    EXPECT_TRUE(twice.empty());
}

}  // namespace
