// The datagrams of the local-network game.
#include "net/protocol.h"

// Receiving and sending arrive with the network game; solo flights have nothing to exchange.
void netUpdate(double) {}
