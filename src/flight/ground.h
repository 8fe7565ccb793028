// Ground contact of the player's aircraft: touchdowns, rolling, landing scores, re-arming, and
// crash, the single way the aircraft is destroyed. Particles, sounds and messages are others'.
#pragma once

#include <string>

//
// ground.cpp
//
// The runway strip along z through the origin.
bool onRunway(float x, float z);
// The tail of a flight step that has brought the aircraft down to its ground clearance.
void groundContact(float dt);
// Ends the flight with `reason` (does nothing once crashed).
void crash(const std::string &reason);
