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
// The table over the middle of the screen.
void drawScoreboard();
