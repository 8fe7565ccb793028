// Bombs: release, fall, explosions and craters.
// Drawing is the renderer's; the bomb count on board is the player's (flight/dynamics).
#pragma once

//
// bombs.cpp
//
void dropBomb();
void updateBombs(float dt);
