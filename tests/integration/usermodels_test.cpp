// User models in the real game: an STL dropped into models/planes is found at start-up, gets its
// settings file and is flown as aircraft 4 by the take-off scenario.
#include <cstdint>
#include <cstring>

#include "integration/harness.h"

namespace {

// Shifting writes the low byte first on any host, the order binary STL needs: 36 becomes 24 00 00
// 00 in hex.
void put32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; i++) out += char((v >> (8 * i)) & 0xff);
}

// Copies the float's bits unchanged, without a numeric conversion: 1.0f is 0x3f800000 and goes out
// as 00 00 80 3f.
void putF(std::string &out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(out, bits);
}

// A binary STL of boxes (x0, y0, z0, x1, y1, z1), as exported with z up.
std::string boxesStl(const std::vector<std::vector<float>> &boxes) {
    // Indices into the corners c below: 0 to 3 go round the bottom at z0, 4 to 7 lie above them at
    // z1. Each pair of triangles makes one side, wound anticlockwise seen from outside; keep that
    // order when editing.
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    // The header must stay exactly 80 bytes, and replace swaps ten characters for ten. Three boxes
    // make 36 triangles of 50 bytes, so 80 + 4 + 1800 = 1884 bytes in all.
    std::string out(80, ' ');
    out.replace(0, 10, "solid kite");
    put32(out, uint32_t(12 * boxes.size()));
    for (const std::vector<float> &b : boxes) {
        const float c[8][3] = {{b[0], b[1], b[2]}, {b[3], b[1], b[2]}, {b[3], b[4], b[2]}, {b[0], b[4], b[2]},
                               {b[0], b[1], b[5]}, {b[3], b[1], b[5]}, {b[3], b[4], b[5]}, {b[0], b[4], b[5]}};
        for (const auto &f : faces) {
            // The normal is left at zero, so only the winding tells which way a face looks.
            for (int k = 0; k < 3; k++) putF(out, 0);
            for (int k = 0; k < 3; k++)
                for (int a = 0; a < 3; a++) putF(out, c[f[k]][a]);
            // The two-byte attribute field closes each 50-byte record; without it the following
            // triangles would be read out of step.
            out += std::string(2, '\0');
        }
    }
    return out;
}

TEST(UserModels, StlPlaneIsFoundAndFlownAsAircraftFour) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    // The model has to be in place before the game starts, since the folder is searched at
    // start-up.
    std::filesystem::create_directories(dir + "/models/planes");
    // Fuselage along x (the nose), wings across y, fin up z.
    it::writeFile(dir + "/models/planes/kite.stl", boxesStl({{-5, -0.6f, -0.6f, 5, 0.6f, 0.6f},
                                                             {0, -5.5f, -0.1f, 1.5f, 5.5f, 0.1f},
                                                             {-5, -0.1f, 0, -4, 0.1f, 2}}));
    ASSERT_EQ(
        it::runGame(dir, {"--test", "sp", "--plane", "4", "--time", "20", "--size", "900x600", "--shot", "kite.png"}),
        0)
        << it::readFile(dir + "/stderr.txt");
    std::vector<it::Status> log = it::readLog(dir + "/test_sp.log");
    ASSERT_GE(log.size(), 3u);
    ASSERT_GT(it::num(log.back(), "t"), 1) << "the simulation clock must run";
    for (const it::Status &s : log) {
        EXPECT_EQ(s.at("type"), "4") << "t=" << s.at("t");
        EXPECT_EQ(s.at("crashed"), "0") << "t=" << s.at("t");
    }
    EXPECT_GT(it::num(log.back(), "kmh"), it::num(log.front(), "kmh") + 5)
        << "the user plane accelerates on its base physics";
    const std::string ini = it::readFile(dir + "/models/planes/kite.ini");
    // rfind with position 0 can match only at the start, so this is a prefix test: whatever
    // follows "base=0 " is left open.
    EXPECT_EQ(ini.rfind("; Настройки модели «kite.stl» для игры «Орлиндар»\nname=kite\nbase=0 ", 0), 0u) << ini;
    EXPECT_TRUE(std::filesystem::exists(dir + "/kite.png"));
}

TEST(UserModels, WithoutTheModelPlaneFourFallsBackToABuiltInAircraft) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "sp", "--plane", "4", "--time", "2", "--size", "900x600"}), 0);
    std::vector<it::Status> log = it::readLog(dir + "/test_sp.log");
    ASSERT_FALSE(log.empty());
    // The same --plane 4 as above, but with no model to fill that place every status line must
    // report type 0.
    for (const it::Status &s : log) EXPECT_EQ(s.at("type"), "0");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/models/planes")) << "the folders are created for the player";
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/models/objects"));
}

}  // namespace
