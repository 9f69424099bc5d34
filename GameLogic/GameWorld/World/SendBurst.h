#pragma once
#include <cstdint>

class IMapServerNetProxy;
namespace MMORPG {
class MMORPGPacket;
}

// While one lives on a thread, the envelopes the server sends from that thread wait and go to the
// network library in batches when the outermost one ends, in the order they were sent: a frame's
// records take the link's lock once per batch, not once per record. Records that are not a player's
// envelope (routed records, bare server records) join the same batch through SendPacket and
// SendServerPacket below, so nothing sent while a burst is open overtakes what it holds.
class SendBurst {
public:
    SendBurst();
    ~SendBurst();
    SendBurst(const SendBurst&) = delete;
    SendBurst& operator=(const SendBurst&) = delete;

    // Keeps the envelope for the burst's end; false when no burst is open (the caller sends it now).
    static bool Hold(IMapServerNetProxy* proxy, MMORPG::MMORPGPacket* packet);
    // Sends the envelope now, after whatever the burst holds, and answers whether the link took it:
    // for a record whose loss the caller must know of before it goes on.
    // When taken, end is where the frame ends in the link's send stream (IMapServerNetProxy::GetSendFate).
    static bool SendNow(IMapServerNetProxy* proxy, MMORPG::MMORPGPacket* packet, uint64_t* end = nullptr);
    // The proxy's SendPacket and SendServerPacket, in their place among the burst's envelopes when
    // one is open, at once otherwise.
    static void SendPacket(IMapServerNetProxy* proxy, uint8_t routeB, uint8_t routeA, uint32_t sessionID,
                           uint16_t playerIndex, uint8_t kind, const char* data, int length);
    static void SendServerPacket(IMapServerNetProxy* proxy, const char* data, int length);
};
