// The join screen: servers found on the network and a typed address.
// It reads the game's globals and draws with the UI toolkit (ui/toolkit).
#pragma once

//
// join.cpp
//
void drawJoin();
