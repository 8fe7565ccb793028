// The datagrams of the local-network game: states, hits, kills, feed, discovery.
// Hosting, joining and remote players are net/session.
#pragma once

//
// protocol.cpp
//
void netUpdate(double now);     // drains every waiting datagram; periodic sends and time-outs
