// The order of the players table.
#include <gtest/gtest.h>

#include <vector>

#include "ui/scoreboard.h"

namespace {

NetState player(int id, int kills, int score) {
    NetState s;
    s.id = (uint8_t)id;
    s.kills = (uint16_t)kills;
    s.score = score;
    return s;
}

std::vector<int> ids(const std::vector<NetState> &rows) {
    std::vector<int> out;
    for (const NetState &s : rows) out.push_back(s.id);
    return out;
}

TEST(Scoreboard, MostKillsFirstThenTheHigherScore) {
    const struct {
        NetState own;
        std::vector<NetState> others;
        std::vector<int> order;
    } cases[] = {
        {player(0, 0, 0), {}, {0}},
        {player(0, 1, 100), {player(3, 2, 50), player(5, 0, 900)}, {3, 0, 5}},
        {player(2, 3, 400), {player(0, 3, 700), player(1, 3, 100), player(4, 4, 0)}, {4, 0, 2, 1}},
        // A tie on both keeps the own row first, then the slots in their order.
        {player(7, 1, 300), {player(1, 1, 300), player(2, 1, 300)}, {7, 1, 2}},
    };
    for (const auto &c : cases) EXPECT_EQ(ids(scoreboardRows(c.own, c.others)), c.order);
}

}  // namespace
