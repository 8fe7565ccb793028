// The city as the real game builds it at start-up: one totals line on raylib's log, the same in
// every run (every machine must build the identical city for a network game).
#include <regex>
#include <string>

#include "integration/harness.h"

namespace {

// The OSH lines the run left on stderr.
std::vector<std::string> cityLines(const std::string &dir) {
    std::vector<std::string> out;
    std::istringstream in(it::readFile(dir + "/stderr.txt"));
    std::string line;
    while (std::getline(in, line))
        if (line.find("OSH:") != std::string::npos) out.push_back(line);
    return out;
}

TEST(City, EveryRunLogsTheSameTotalsOnce) {
    static const std::regex TOTALS("WARNING: OSH: houses=([1-9][0-9]*) blocks=([1-9][0-9]*) boxes=([1-9][0-9]*) "
                                   "lights=([1-9][0-9]*)");
    std::vector<std::string> runs[2];
    for (auto &lines : runs) {
        const std::string dir = it::scratchDir();
        it::writeLowQualitySettings(dir);
        ASSERT_EQ(it::runGame(dir, {"--test", "none", "--size", "900x600"}, 120), 0)
            << it::readFile(dir + "/stderr.txt");
        lines = cityLines(dir);
        ASSERT_EQ(lines.size(), 1u) << it::readFile(dir + "/stderr.txt");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, TOTALS)) << lines[0];
        EXPECT_GT(std::stoi(m[3]), std::stoi(m[1]) + std::stoi(m[2])) << "landmark and bridge boxes come on top";
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
