// The UDP transport: socket library start-up, addresses and the one socket type.
// The datagrams are net/protocol; the game session is net/session.
#pragma once

namespace net {

//
// net.cpp
//
bool init();        // starts the socket library once (only Windows needs it)
void shutdown();    // stops it if it was started

}  // namespace net
