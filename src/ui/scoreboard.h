// The players table of a network game, shown while the scores key is held: the own state and
// every other player's last state, best first. The states themselves are net/protocol's and net/session's.
#pragma once

#include <vector>

#include "net/protocol.h"

//
// scoreboard.cpp
//
// The rows in table order: most kills first, then the higher score; equal rows keep their order.
std::vector<NetState> scoreboardRows(const NetState &own, const std::vector<NetState> &others);
inline constexpr float SCOREBOARD_W = 560;  // px

// The table over the middle of the screen between `top` and `bottom` (px), its rows closer
// together where they would otherwise pass them.
void drawScoreboard(float top, float bottom);
