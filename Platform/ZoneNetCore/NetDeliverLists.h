#pragma once
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <vector>

// A read's envelopes sorted by the queue they go to; kept by the reader so each read reuses them.
struct NetDeliverLists {
    std::vector<MMORPG::MMORPGPacket*> Relay, System, Recv;
};
