#pragma once
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <vector>

// A read's envelopes sorted by the queue they go to, as they are cut; kept by the reader so each
// read reuses them.
struct NetDeliverLists {
    std::vector<MMORPG::MMORPGPacket*> Relay, System, Recv;
    // Of the read's envelopes, those from a client (kind 1) and all of them, for the rates.
    uint32_t Client = 0;
    uint32_t Total = 0;

    // Routes set on an incoming packet mean it is passing through this server: it goes back out as it
    // stands. A login, a heartbeat (kind 7, which the server ignores) or a packet that names no player
    // is a system packet. Everything else is for a player's queue; what names no pooled player comes
    // back through ReturnPacket.
    void Add(MMORPG::MMORPGPacket* p) {
        const MMORPG::tagMMORPGPacketHead& h = p->Head();
        Client += h.Type == 1;
        ++Total;
        if (h.RouteA || h.RouteB)
            Relay.push_back(p);
        else if (h.Type == 4 || h.Type == 7 || h.PlayerIndex == MMORPG::NoPlayerIndex)
            System.push_back(p);
        else
            Recv.push_back(p);
    }
    void Clear() {
        Relay.clear();
        System.clear();
        Recv.clear();
        Client = Total = 0;
    }
};
