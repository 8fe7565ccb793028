// Text helpers without a window: UTF-8 decoding and encoding, code point lists, TextFormat's
// rotating buffers, and the measuring rules of MeasureText / MeasureTextEx.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "raylib.h"

namespace {

// One input with the code point and byte count that decoding its first character must give. The
// loops below run both decoders, GetCodepointNext and GetCodepoint, over each row, and name only
// labels a failure.
struct Decode {
    const char *name;
    const char *bytes;
    int codepoint;
    int size;
};

// Each lead byte holds the top bits and each continuation byte six more: in "\xD0\x96" they are
// 0x10 and 0x16, so 0x10 * 64 + 0x16 = 0x416, read from 2 bytes.
const Decode VALID[] = {
    {"ASCII", "A", 'A', 1},
    {"Cyrillic Ж", "\xD0\x96", 0x416, 2},
    {"Cyrillic ё", "\xD1\x91", 0x451, 2},
    {"euro sign", "\xE2\x82\xAC", 0x20AC, 3},
    {"arrow", "\xE2\x86\x92", 0x2192, 3},
    {"emoji, four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
    {"only the first character is read", "\xD0\x9E\xD1\x80", 0x41E, 2},
};

// The size is 1 even where the lead byte announces more, so a caller stepping by it resumes at the
// very next byte and the "A" after a broken lead is not swallowed. The literals are split before
// "A" because A is a hex digit and would otherwise join the escape.
const Decode INVALID[] = {
    {"lone continuation byte",
     "\x80"
     "A",
     '?', 1},
    {"lead byte followed by ASCII",
     "\xD0"
     "A",
     '?', 1},
    {"three-byte lead cut by the end", "\xE2\x82", '?', 1},
    {"four-byte lead with two continuations",
     "\xF0\x9F\x98"
     "A",
     '?', 1},
    {"byte 0xFF", "\xFF", '?', 1},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", '?', 1},
};

TEST(Utf8, ValidSequencesDecodeToTheirCodepointAndLength) {
    for (const Decode &d : VALID) {
        int size = 0;
        EXPECT_EQ(GetCodepointNext(d.bytes, &size), d.codepoint) << d.name;
        EXPECT_EQ(size, d.size) << d.name;
        // Cleared so that the second decoder has to write the size itself and cannot pass on the
        // first one's result.
        size = 0;
        EXPECT_EQ(GetCodepoint(d.bytes, &size), d.codepoint) << d.name;
        EXPECT_EQ(size, d.size) << d.name;
    }
}

TEST(Utf8, InvalidBytesGiveQuestionMarkAndAdvanceOneByte) {
    for (const Decode &d : INVALID) {
        int size = 0;
        EXPECT_EQ(GetCodepointNext(d.bytes, &size), d.codepoint) << d.name;
        EXPECT_EQ(size, d.size) << d.name;
        size = 0;
        EXPECT_EQ(GetCodepoint(d.bytes, &size), d.codepoint) << d.name;
        EXPECT_EQ(size, d.size) << d.name;
    }
}

TEST(Utf8, StrictDecoderAlsoRejectsOverlongFormsAndSurrogates) {
    // The continuation bytes are well formed here, so only the decoded value can rule these out: 0
    // in two bytes, 0x7F in two, 0x2F in three, the surrogate 0xD800, and 0x110000, one past the
    // last code point.
    for (const char *bytes : {"\xC0\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        int size = 0;
        EXPECT_EQ(GetCodepoint(bytes, &size), '?');
        EXPECT_EQ(size, 1);
    }
}

TEST(Utf8, EncodingRoundTripsThroughTheDecoder) {
    // The values sit on both sides of each change of length: 0x7F | 0x80, 0x7FF | 0x800 and 0xFFFF
    // | 0x10000. Zero would not work in this loop, as its one byte ends the string and bytes would
    // be empty.
    for (int cp : {0x24, 0x7F, 0x80, 0x416, 0x7FF, 0x800, 0x2116, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF}) {
        int size = 0;
        const std::string bytes = CodepointToUTF8(cp, &size);
        EXPECT_EQ((int)bytes.size(), size) << cp;
        int back = 0;
        EXPECT_EQ(GetCodepoint(bytes.c_str(), &back), cp);
        EXPECT_EQ(back, size);
    }
    // Starts at -1 so that the 0 can only come from the call, which must report no bytes for a
    // value above 0x10FFFF.
    int size = -1;
    CodepointToUTF8(0x110000, &size);
    EXPECT_EQ(size, 0);
}

TEST(Utf8, CodepointListsCountCharactersNotBytes) {
    const char *name = "Орлиндар";
    // TextLength counts bytes: eight Cyrillic letters of two bytes each make 16.
    EXPECT_EQ(TextLength(name), 16);
    EXPECT_EQ(GetCodepointCount(name), 8);
    EXPECT_EQ(GetCodepointCount(""), 0);
    int count = 0;
    // Seven bytes give five entries: two letters of two bytes, two ASCII characters, and the stray
    // 0xFF, which takes an entry of its own as '?'. The count is asserted because the loop below
    // reads five entries.
    int *cps = LoadCodepoints("Ош-1\xFF", &count);
    ASSERT_EQ(count, 5);
    const int expected[5] = {0x41E, 0x448, '-', '1', '?'};
    for (int i = 0; i < 5; i++) EXPECT_EQ(cps[i], expected[i]) << i;
    UnloadCodepoints(cps);
    EXPECT_EQ(TextLength(nullptr), 0);
}

TEST(TextFormatBuffers, FourCallsStayValidTheFifthReusesTheFirst) {
    const char *a = TextFormat("%d", 1);
    const char *b = TextFormat("%s", "two");
    const char *c = TextFormat("%.1f", 3.0);
    const char *d = TextFormat("%03d", 4);
    // Compared only after all four calls, so a buffer shared between any two of them would show up
    // as overwritten text.
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "two");
    EXPECT_STREQ(c, "3.0");
    EXPECT_STREQ(d, "004");
    const char *e = TextFormat("five");
    // This compares addresses, not text: the fifth call has come back to the first buffer, so a
    // now reads "five" while b is still intact.
    EXPECT_EQ(e, a);
    EXPECT_STREQ(b, "two");
}

TEST(TextFormatBuffers, OverlongResultIsCutAndMarkedWithDots) {
    const std::string longText(3000, 'x');
    const char *out = TextFormat("%s", longText.c_str());
    const size_t n = std::strlen(out);
    // 1023 characters and the terminator fill 1024 bytes; the dots count towards the 1023, which
    // leaves 1020 for the text.
    EXPECT_EQ(n, 1023u);
    EXPECT_STREQ(out + n - 3, "...");
}

// Measuring needs only the glyph metrics, not a window.
TEST(Measure, WidthAddsAdvancesAndSpacingBetweenCharacters) {
    const Font font = GetFontDefault();
    // The expectations are built from these two widths, so they hold whatever the glyph advances
    // are.
    const float a = MeasureTextEx(font, "A", 10, 0).x, b = MeasureTextEx(font, "B", 10, 0).x;
    ASSERT_GT(a, 0);
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "AB", 10, 0).x, a + b);
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "AB", 10, 3).x, a + b + 3);  // one gap
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "ABA", 10, 3).x, 2 * a + b + 6);
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "AB", 25, 0).x, 2.5f * (a + b));  // scales with size / base size
    // With no characters there is no gap either; a plain "length - 1" gaps would give -3 here.
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "", 10, 3).x, 0);
}

TEST(Measure, LinesTakeTheWidestAndStackFontSizePlusLineSpacing) {
    const Font font = GetFontDefault();
    struct Case {
        const char *text;
        float size;
        int lineSpacing;
        int lines;
    };
    // A trailing newline opens another line, so "AB\n" counts two: 10 * 2 + 1 * 4 = 24 high.
    const Case cases[] = {{"AB", 20, 2, 1}, {"AB\nA", 20, 2, 2}, {"A\nAB\nA", 30, 9, 3}, {"AB\n", 10, 4, 2}};
    // "AB" is the widest line in every case, and without spacing the width grows in proportion to
    // the size, so its width at size 1 serves as the unit.
    const float widest = MeasureTextEx(font, "AB", 1, 0).x;
    for (const Case &c : cases) {
        SetTextLineSpacing(c.lineSpacing);
        const Vector2 size = MeasureTextEx(font, c.text, c.size, 0);
        EXPECT_FLOAT_EQ(size.y, c.size * c.lines + (c.lines - 1) * c.lineSpacing) << c.text;
        EXPECT_FLOAT_EQ(size.x, widest * c.size) << c.text;
    }
    // Line spacing is global to the library; without this the last case's 4 would carry over into
    // later tests.
    SetTextLineSpacing(2);
}

TEST(Measure, MeasureTextUsesTheDefaultFontWithSizeOverTenSpacing) {
    const Font font = GetFontDefault();
    for (int size : {10, 20, 35}) {
        // Integer division, so size 35 gets a spacing of 3, not 3.5.
        const int spacing = size / 10;
        EXPECT_EQ(MeasureText("Hello", size), (int)MeasureTextEx(font, "Hello", (float)size, (float)spacing).x);
    }
    EXPECT_EQ(MeasureText("Hello", 4), MeasureText("Hello", 10));  // below 10 px counts as 10
    EXPECT_EQ(MeasureText("Жук", 20), MeasureText("?"
                                                  "?"
                                                  "?",
                                                  20));  // the built-in font is ASCII only
    EXPECT_EQ(MeasureText("", 20), 0);
}

}  // namespace
