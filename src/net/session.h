// The life of a game on this machine: solo and network flights starting and ending, hosting,
// joining and the remote players. The datagrams themselves are net/protocol.
#pragma once

#include <string>

//
// session.cpp
//
extern int netMode;     // 0 no network game, 1 host, 2 client
extern int myId;        // own player id: 0 as host or solo, 255 while connecting

void startGame();       // solo flights, after hosting, and when a client is admitted
bool startHost();       // false when the server socket cannot be opened
void netClose();        // leaves any network game; safe at any time
void connectingStep(double now);        // the join handshake, each frame on the connecting screen
std::string connectingAddress();        // the server being connected to, without port
void updateRemotes(float dt);
int countedOthers();    // other players whose first state has arrived
std::string nameOf(int id);
