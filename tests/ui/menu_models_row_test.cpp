// The user-model buttons of the hangar: labels shortened with "…", the row cut before x = 636,
// and the word wrap of the card descriptions. Widths come from stand-in measures, not a font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menu.h"

namespace {

// Counts the bytes that are not continuation bytes (10xxxxxx), so a character counts once, by its
// lead byte: "Ан-2" is 6 bytes but 4 characters.
int codepoints(const std::string &s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool validUtf8(const std::string &s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The lead byte gives the sequence length: "…" starts with 0xE2, and 0xE2 >> 4 is 14, so n
        // is 3. A continuation byte in lead position matches no pattern and gives 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Rejecting a sequence that runs past the end keeps s[i + k] in bounds below. A zero
        // length has to stop here too, or i would not advance.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// 10 px per character, whatever its byte length.
const TextWidth PER_CHAR = [](const std::string &s) { return 10.0f * codepoints(s); };
// 1 px per byte.
const TextWidth PER_BYTE = [](const std::string &s) { return (float)s.size(); };

// The limit is inclusive: 14 characters measure exactly 140 and stay whole.
TEST(MenuModelLabel, NamesThatFitStayWhole) {
    for (const std::string &name : std::vector<std::string>{"", "Ан-2", "ЯК-52 учебный", std::string(14, 'x')})
        EXPECT_EQ(fitLabel(name, 140, PER_CHAR), name);
}

TEST(MenuModelLabel, WideNamesLoseWholeCharactersAndEndInEllipsis) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // The ellipsis is measured as part of the label: 13 characters and "…" fill the 140 px, so 15
    // letters lose two. "Кукурузник Ан" is 13 characters as well.
    for (const Case &c : {Case{std::string(15, 'x'), std::string(13, 'x') + "…"},
                          Case{"Кукурузник Ан-2 модернизированный", "Кукурузник Ан…"},
                          Case{"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "ЖЖЖЖЖЖЖЖЖЖЖЖЖ…"}}) {
        const std::string label = fitLabel(c.name, 140, PER_CHAR);
        EXPECT_EQ(label, c.expected);
        EXPECT_LE(PER_CHAR(label), 140);
        EXPECT_TRUE(validUtf8(label)) << label;
    }
}

// Measured by bytes a two-byte letter may straddle the limit: it goes whole, never half of it.
TEST(MenuModelLabel, ByteMeasureNeverSplitsACharacter) {
    // The ellipsis takes 3 of the 140 bytes and leaves 137. After 120 a's there is room for 8
    // two-byte letters, 139 bytes in all; after 121 the same 8 give exactly 140; after 122 only 7
    // fit, 139 again.
    const std::string name(130, 'a');
    for (int extra = 0; extra < 3; extra++) {
        const std::string label = fitLabel(name.substr(0, 120 + extra) + "ЖЖЖЖЖЖЖЖЖЖЖЖ", 140, PER_BYTE);
        EXPECT_TRUE(validUtf8(label)) << label;
        EXPECT_LE(PER_BYTE(label), 140);
        EXPECT_GE(PER_BYTE(label), 139) << "the next two-byte letter would not have fitted";
    }
}

TEST(MenuModelRow, TenModelsStopBefore636AndEndInEllipsis) {
    // These labels measure 90 px, so the buttons are 116 wide and start 122 apart. Four end at 148
    // + 4 * 122 - 6 = 630; a fifth would start at 636.
    std::vector<std::string> names;
    for (int i = 0; i < 10; i++) names.push_back("Самолёт " + std::to_string(i + 1));
    const ModelRow row = modelRow(names, 400, PER_CHAR);
    ASSERT_FALSE(row.buttons.empty());
    // At least one name must be left out, because names[row.buttons.size()] is read below.
    ASSERT_LT(row.buttons.size(), names.size());
    EXPECT_TRUE(row.more);
    EXPECT_FLOAT_EQ(row.buttons[0].rect.x, 148);
    for (size_t i = 0; i < row.buttons.size(); i++) {
        const ModelButton &b = row.buttons[i];
        EXPECT_EQ(b.model, (int)i);
        EXPECT_EQ(b.label, names[i]);
        EXPECT_FLOAT_EQ(b.rect.width, PER_CHAR(b.label) + 26);
        EXPECT_FLOAT_EQ(b.rect.y, 400);
        EXPECT_FLOAT_EQ(b.rect.height, 34);
        EXPECT_LE(b.rect.x + b.rect.width, 636);
        if (i > 0) { EXPECT_FLOAT_EQ(b.rect.x, row.buttons[i - 1].rect.x + row.buttons[i - 1].rect.width + 6); }
    }
    const Rectangle last = row.buttons.back().rect;
    EXPECT_FLOAT_EQ(row.moreX, last.x + last.width + 6);
    const std::string next = names[row.buttons.size()];
    EXPECT_GT(row.moreX + PER_CHAR(next) + 26, 636) << "the first button left out would not have fitted";
}

TEST(MenuModelRow, AButtonEndingExactlyAt636IsDrawn) {
    // 148 + (140 + 26) + 6 + (140 + 26) + 6 + (118 + 26) = 636
    const std::vector<std::string> names = {std::string(140, 'a'), std::string(140, 'b'), std::string(118, 'c')};
    ModelRow row = modelRow(names, 0, PER_BYTE);
    EXPECT_EQ(row.buttons.size(), 3u);
    EXPECT_FALSE(row.more);
    EXPECT_FLOAT_EQ(row.buttons[2].rect.x + row.buttons[2].rect.width, 636);

    // The 636 limit holds for buttons only: moreX still lies one 6 px gap after the last button,
    // here past the limit at 636 + 6 = 642.
    std::vector<std::string> more = names;
    more.push_back("d");
    row = modelRow(more, 0, PER_BYTE);
    EXPECT_EQ(row.buttons.size(), 3u);
    EXPECT_TRUE(row.more);
    EXPECT_FLOAT_EQ(row.moreX, 642);
}

TEST(MenuModelRow, LongNamesAreShortenedInTheRow) {
    // The button is sized from the shortened label: 13 characters and "…" measure 140, plus 26
    // around the text.
    const ModelRow row = modelRow({"Очень длинное имя модели самолёта", "Ан-2"}, 0, PER_CHAR);
    ASSERT_EQ(row.buttons.size(), 2u);
    EXPECT_EQ(row.buttons[0].label, "Очень длинное…");
    EXPECT_FLOAT_EQ(row.buttons[0].rect.width, 140 + 26);
    EXPECT_EQ(row.buttons[1].label, "Ан-2");
}

TEST(MenuModelRow, NoModelsNoButtons) {
    const ModelRow row = modelRow({}, 0, PER_CHAR);
    EXPECT_TRUE(row.buttons.empty());
    EXPECT_FALSE(row.more);
}

TEST(MenuDescription, WordsWrapWithinTheWidth) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    for (const Case &c : {
             // The 19 characters of the second text measure 190, so it stays on one line at 190
             // and breaks at 189. A word wider than the limit gets a line of its own, unsplit, and
             // runs of spaces shrink to one, with none left at the ends.
             Case{"", 162, {}},
             Case{"Лёгкий и послушный.", 200, {"Лёгкий и послушный."}},
             Case{"Лёгкий и послушный.", 190, {"Лёгкий и послушный."}},
             Case{"Лёгкий и послушный.", 189, {"Лёгкий и", "послушный."}},
             Case{"aa bb cc dd", 50, {"aa bb", "cc dd"}},
             Case{"слишкомдлинноеслово и", 50, {"слишкомдлинноеслово", "и"}},
             Case{"  двойные  пробелы ", 1000, {"двойные пробелы"}},
         }) {
        EXPECT_EQ(wrapWords(c.text, c.width, PER_CHAR), c.lines) << c.text << " at " << c.width;
    }
}

}  // namespace
