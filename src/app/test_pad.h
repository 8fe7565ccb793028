// The test mode's pad flight: a virtual controller attached at start-up that flies the take-off
// of "sp" through its sticks, triggers and buttons. Choosing the scenario and the log are the test mode's.
#pragma once

#include <string>

inline constexpr const char *TEST_PAD_NAME = "Orlindar Virtual Pad";

//
// test_pad.cpp
//
void attachTestPad();  // before the first frame; the pad arrives with the first poll
void detachTestPad();
// The first log line, "gamepad: NAME", once the game has picked the pad up; empty before.
std::string testPadLine();
// Once a frame on the flight screen, T the simulation clock: the take-off's timetable on the pad.
void padScript(float T);
// Once a frame of "padmenu", T s since start-up: D-pad down at T = 1 puts the focus on the main
// menu's first widget, the name field; A at T = 2 opens its on-screen keyboard (one-frame presses).
void padMenuScript(float T);
