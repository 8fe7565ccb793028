// Start-up, the status log, the time limit with its screenshot, and command lines the game
// must survive without changing anything it should not.
#include <regex>

#include "stb_image.h"

#include "integration/harness.h"

namespace {

// Used with regex_match, so a status line has to fit from end to end: a field added, dropped or
// reordered in the log fails the test. Whole numbers may be negative only where the pattern has
// -?, and t needs exactly one decimal, as in t=2.0.
const std::regex STATUS_LINE(
    R"(type=-?\d+ score=-?\d+ z=-?\d+ t=\d+\.\d screen=\d net=\d id=\d+ kmh=-?\d+ alt=-?\d+ gnd=[01] )"
    R"(crashed=[01] others=\d+ bullets=\d+ fps=\d+ obst=-?\d+ msg=\[.*\])");

struct Png {
    int w = 0, h = 0;
};

// Gives 0 by 0 when the file is absent or cannot be decoded, so a failed screenshot shows up as a
// size mismatch in the caller.
Png pngSize(const std::string &path) {
    Png p;
    int n = 0;
    unsigned char *px = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (!px) return {};
    stbi_image_free(px);
    return p;
}

TEST(Startup, NoneScenarioWritesStatusLinesAndAWindowSizedShot) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "none", "--time", "2", "--shot", "shot.png", "--size", "960x640"}), 0);

    std::string log = it::readFile(dir + "/test_none.log");
    std::istringstream in(log);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, STATUS_LINE)) << line;
        lines++;
    }
    EXPECT_GE(lines, 2) << log;
    std::vector<it::Status> st = it::readLog(dir + "/test_none.log");
    ASSERT_FALSE(st.empty());
    EXPECT_EQ(st.back().at("screen"), "0") << "an unknown scenario stays on the menu";

    // The size differs from the 1280x760 default, so matching it shows that --size was obeyed.
    Png shot = pngSize(dir + "/shot.png");
    EXPECT_EQ(shot.w, 960);
    EXPECT_EQ(shot.h, 640);
}

TEST(Startup, WithoutTimeTheRunEndsAfterItsFirstFrames) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "none", "--size", "900x600"}, 60), 0);
    EXPECT_EQ(it::readLog(dir + "/test_none.log").size(), 1u);
}

TEST(Startup, TestRunsNeverWriteTheSettingsFile) {
    std::string dir = it::scratchDir();
    // The --name below differs from the name stored here, so a run that saved its settings would
    // change the file and fail the whole-text comparison.
    it::writeFile(dir + "/settings.ini", "quality=0\nshadows=0\nname=Ас\n");
    ASSERT_EQ(it::runGame(dir, {"--test", "none", "--time", "0.5", "--name", "Другой"}), 0);
    EXPECT_EQ(it::readFile(dir + "/settings.ini"), "quality=0\nshadows=0\nname=Ас\n");
}

struct BadArgs {
    const char *what;
    std::vector<std::string> args;
};

class BadCommandLine : public testing::TestWithParam<BadArgs> {};

TEST_P(BadCommandLine, RunsAndEndsNormally) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    std::vector<std::string> args = {"--test", "none", "--time", "0.5", "--shot", "s.png"};
    // The case's arguments go last, which leaves --ip in "dangling" as the final word with no
    // value after it.
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    ASSERT_EQ(it::runGame(dir, args, 120), 0) << it::readFile(dir + "/stderr.txt");
    EXPECT_FALSE(it::readLog(dir + "/test_none.log").empty());
    Png shot = pngSize(dir + "/s.png");
    // Holds for the cases without --size too. "800x" must not give a window 800 wide: half a size
    // counts as none.
    EXPECT_EQ(shot.w, 1280) << "a size that does not parse keeps the default";
    EXPECT_EQ(shot.h, 760);
}

// The lambda turns each what into the test's name suffix, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(BadArgs{"unknown", {"--fly", "fast", "-x", "--"}}, BadArgs{"size", {"--size", "big"}},
                    BadArgs{"size_partial", {"--size", "800x"}}, BadArgs{"size_huge", {"--size", "99999999x99999999"}},
                    BadArgs{"size_negative", {"--size", "-5x-5"}},
                    BadArgs{"cam", {"--cam", "9", "--plane", "-3", "--tod", "77"}}, BadArgs{"dangling", {"--ip"}}),
    [](const testing::TestParamInfo<BadArgs> &i) { return std::string(i.param.what); });

TEST(Startup, ATimeThatIsNotANumberMeansNoTime) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    // One status line is the same result as with no --time at all.
    ASSERT_EQ(it::runGame(dir, {"--test", "none", "--time", "soon", "--size", "900x600"}, 60), 0);
    EXPECT_EQ(it::readLog(dir + "/test_none.log").size(), 1u);
}

// Files the game cannot write (here: folders where its files should be) are skipped silently.
TEST(Startup, UnwritableLogAndSettingsDoNotStopTheGame) {
    // A directory cannot be opened as a file for writing, whatever rights the user running the
    // test has.
    std::string dir = it::scratchDir();
    std::filesystem::create_directories(dir + "/test_none.log");
    std::filesystem::create_directories(dir + "/settings.ini");
    ASSERT_EQ(it::runGame(dir, {"--test", "none", "--time", "0.5", "--size", "900x600"}, 120), 0)
        << it::readFile(dir + "/stderr.txt");
    // The folder must still be there, neither removed nor replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/settings.ini"));
}

}  // namespace
