// The font candidate lists and the atlas code points: every code point the atlas asks for
// has a glyph in the font file the game picks on this system.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stb_truetype.h"
#include "ui/toolkit.h"

namespace {

// Checks the atlas code point list, the head of each font list, and that the font found on this
// machine has a glyph for each listed code point. A font list is one string of paths, each ended
// by a zero byte, with an empty path closing it; it is split here, and the first path that yields
// bytes is parsed with stb_truetype. The coverage test therefore depends on the installed fonts.
std::vector<std::string> candidates(const char *files) {
    std::vector<std::string> out;
    for (const char *p = files; *p; p += out.back().size() + 1) out.emplace_back(p);
    return out;
}

// A file that cannot be opened gives an empty vector, which chosenFile treats like an empty file
// and skips.
std::vector<unsigned char> readFile(const std::string &path) {
    std::vector<unsigned char> data;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
        std::fclose(f);
    }
    return data;
}

// The file loadFont would read: the first candidate that exists.
std::string chosenFile(const FontChoice &choice) {
    for (const std::string &path : candidates(choice.files))
        if (!readFile(path).empty()) return path;
    return "";
}

// Expects valid UTF-8, since continuation bytes are read without a check.
std::vector<int> decodeUtf8(const std::string &s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        // Unsigned, because a negative char would pass the < 0x80 test and count as ASCII.
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask strips the length bits: "–" is E2 80 93, so len is 3, the mask 0x0F leaves 2,
        // and two 6-bit shifts give 0x2013.
        int cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; k++) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace

TEST(FontCodepoints, AsciiThenCyrillicThenSymbols) {
    std::vector<int> expected;
    for (int c = 32; c <= 126; c++) expected.push_back(c);
    for (int c = 0x400; c <= 0x45F; c++) expected.push_back(c);
    for (int c : decodeUtf8("°·«»×—–‑…‹›№←↑→↓")) expected.push_back(c);
    EXPECT_EQ(std::vector<int>(FONT_CODEPOINTS.begin(), FONT_CODEPOINTS.end()), expected);
}

TEST(FontChoices, WindowsFontFirstWithBaseSizes) {
    struct Case {
        const FontChoice *choice;
        const char *windowsFile;
        int size;
    };
    const Case cases[] = {
        {&FONT_UI, "C:/Windows/Fonts/segoeui.ttf", 40},
        {&FONT_BOLD, "C:/Windows/Fonts/segoeuib.ttf", 48},
        {&FONT_MONO, "C:/Windows/Fonts/consolab.ttf", 36},
    };
    for (const Case &c : cases) {
        std::vector<std::string> files = candidates(c.choice->files);
        // Needs at least one fallback after the Windows path, for other systems.
        ASSERT_GE(files.size(), 2u);
        EXPECT_EQ(files.front(), c.windowsFile);
        EXPECT_EQ(c.choice->size, c.size);
    }
}

TEST(FontChoices, ChosenFontsCoverEveryAtlasCodepoint) {
    for (const FontChoice *choice : {&FONT_UI, &FONT_BOLD, &FONT_MONO}) {
        std::string path = chosenFile(*choice);
        ASSERT_FALSE(path.empty()) << "no candidate of " << candidates(choice->files).front() << " exists";
        std::vector<unsigned char> data = readFile(path);
        stbtt_fontinfo info;
        // The info keeps pointing into data, so data must outlive the glyph lookups.
        ASSERT_TRUE(stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) << path;
        // Glyph index 0 means the font has no such character; EXPECT keeps going, so one run lists
        // every gap.
        for (int cp : FONT_CODEPOINTS)
            EXPECT_NE(stbtt_FindGlyphIndex(&info, cp), 0) << path << " lacks U+" << std::hex << cp;
    }
}
