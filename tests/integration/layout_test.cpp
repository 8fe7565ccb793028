// Every screen fits at the window sizes players use: the "layout" scenario goes through all of
// them (touch off, sticks and tilt) and must find no overlap, no clipped label and nothing outside.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <regex>

#include "integration/harness.h"

namespace {

// A binary STL box with a long file name: the hangar shortens it on its button and in its lines.
std::string boxStl() {
    std::string out(80, ' ');
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) out += char((v >> (8 * i)) & 0xff);
    };
    auto putF = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(bits);
    };
    const float c[8][3] = {{-5, -4, -1}, {5, -4, -1}, {5, 4, -1}, {-5, 4, -1},
                           {-5, -4, 1},  {5, -4, 1},  {5, 4, 1},  {-5, 4, 1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    put32(12);
    for (const auto &f : faces) {
        for (int k = 0; k < 3; k++) putF(0);
        for (int k = 0; k < 3; k++)
            for (int a = 0; a < 3; a++) putF(c[f[k]][a]);
        out += std::string(2, '\0');
    }
    return out;
}

// The layout log: its first line's window size and scale, the summary's five numbers.
struct LayoutLog {
    int width = 0, height = 0;
    float scale = 0;
    int screens = -1, widgets = -1, overlaps = -1, clipped = -1, outside = -1;
    long lines = 0;
};

LayoutLog readLayoutLog(const std::string &path) {
    const std::string log = it::readFile(path);
    LayoutLog l;
    l.lines = std::count(log.begin(), log.end(), '\n');
    std::smatch m;
    if (std::regex_search(log, m, std::regex("^window (\\d+)x(\\d+), UI scale ([0-9.]+)\n"))) {
        l.width = std::stoi(m[1]);
        l.height = std::stoi(m[2]);
        l.scale = std::stof(m[3]);
    }
    const std::regex summary(
        "layout: (\\d+) screens, (\\d+) widgets, overlaps=(\\d+) clipped=(\\d+) outside=(\\d+)\n$");
    if (std::regex_search(log, m, summary)) {
        l.screens = std::stoi(m[1]);
        l.widgets = std::stoi(m[2]);
        l.overlaps = std::stoi(m[3]);
        l.clipped = std::stoi(m[4]);
        l.outside = std::stoi(m[5]);
    }
    return l;
}

struct Size {
    int width, height;
};

void PrintTo(const Size &s, std::ostream *os) { *os << s.width << " x " << s.height; }

class LayoutAt : public testing::TestWithParam<Size> {};

TEST_P(LayoutAt, EveryScreenFits) {
    const Size s = GetParam();
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    std::filesystem::create_directories(dir + "/models/planes");
    it::writeFile(dir + "/models/planes/Воздушный_змей_конструкции_Ивана_Петровича.stl", boxStl());
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    ASSERT_EQ(it::runGame(dir, {"--test", "layout", "--size", size}), 0) << it::readFile(dir + "/stderr.txt");

    const LayoutLog l = readLayoutLog(dir + "/test_layout.log");
    EXPECT_EQ(l.width, s.width);
    EXPECT_EQ(l.height, s.height);
    EXPECT_GE(l.screens, 3 * 23) << "every screen in every touch mode";
    EXPECT_GT(l.widgets, 30 * l.screens) << "the screens noted their widgets";
    EXPECT_EQ(l.overlaps, 0);
    EXPECT_EQ(l.clipped, 0);
    EXPECT_EQ(l.outside, 0);
    // Nothing but the first and the last line: each problem has a line of its own.
    EXPECT_EQ(l.lines, 2) << it::readFile(dir + "/test_layout.log");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutAt,
                         testing::Values(Size{640, 480}, Size{900, 600}, Size{1280, 700}, Size{1280, 760},
                                         Size{1920, 1080}, Size{3840, 2160}),
                         [](const testing::TestParamInfo<Size> &i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

// A scale chosen in settings.ini applies, held back to what still leaves the smallest layout room.
TEST(Layout, ChosenScaleAppliesAndStillFits) {
    const std::string dir = it::scratchDir();
    it::writeFile(dir + "/settings.ini", "quality=0\nshadows=0\nbloom=0\npost=1\nuiscale=200\n");
    ASSERT_EQ(it::runGame(dir, {"--test", "layout", "--touch", "1", "--size", "1920x1080"}), 0);
    const LayoutLog l = readLayoutLog(dir + "/test_layout.log");
    EXPECT_NEAR(l.scale, 1.8f, 0.005f) << "200 % held to 1080 / 600";
    EXPECT_GE(l.screens, 23);
    EXPECT_EQ(l.overlaps + l.clipped + l.outside, 0) << it::readFile(dir + "/test_layout.log");
}

}  // namespace
