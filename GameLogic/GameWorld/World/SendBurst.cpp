#include "GameLogic/GameWorld/World/SendBurst.h"

#include "Platform/Interfaces/INetCore.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <vector>

namespace {
// A long burst leaves in pieces, so the library starts writing early and the list stays small.
constexpr size_t MaxHeld = 256;

struct Held {
    int Depth = 0;
    IMapServerNetProxy* Proxy = nullptr;
    std::vector<MMORPG::MMORPGPacket*> Packets;

    void Flush() {
        if (!Packets.empty())
            Proxy->SendPlayerPackets(Packets.data(), static_cast<int>(Packets.size()));
        Packets.clear();
        Proxy = nullptr;
    }
};
thread_local Held t_Held;
} // namespace

SendBurst::SendBurst() {
    ++t_Held.Depth;
}

SendBurst::~SendBurst() {
    if (--t_Held.Depth == 0)
        t_Held.Flush();
}

bool SendBurst::Hold(IMapServerNetProxy* proxy, MMORPG::MMORPGPacket* packet) {
    if (t_Held.Depth == 0)
        return false;
    // Envelopes of another proxy (a test's stand-in swapped in) must not go through this one.
    if (t_Held.Proxy != proxy)
        t_Held.Flush();
    t_Held.Proxy = proxy;
    t_Held.Packets.push_back(packet);
    if (t_Held.Packets.size() >= MaxHeld)
        t_Held.Flush();
    return true;
}

bool SendBurst::SendNow(IMapServerNetProxy* proxy, MMORPG::MMORPGPacket* packet, uint64_t* end) {
    if (!t_Held.Packets.empty())
        t_Held.Flush();
    return proxy->SendPlayerPacketAt(packet, end);
}

namespace {
// Holds the record, wrapped in an envelope of the proxy's own pool with that routing, when a burst is
// open; false when the caller is to send it directly: no burst, no envelope to be had, or a record
// the proxy refuses (what was held goes first, so the refusal is the proxy's own and in its place).
bool HoldRecord(IMapServerNetProxy* proxy, const MMORPG::tagMMORPGPacketHead& head, const char* data, int length) {
    if (t_Held.Depth == 0)
        return false;
    MMORPG::MMORPGPacket* packet =
        length < 0 || (length > 0 && data == nullptr) ? nullptr : proxy->NewPacket();
    if (packet == nullptr) {
        t_Held.Flush();
        return false;
    }
    packet->Head() = head;
    packet->SetSendFlag(0);
    if (length > 0)
        packet->Payload().assign(data, static_cast<size_t>(length));
    else
        packet->Payload().clear();
    return SendBurst::Hold(proxy, packet);
}
} // namespace

void SendBurst::SendPacket(IMapServerNetProxy* proxy, uint8_t routeB, uint8_t routeA, uint32_t sessionID,
                           uint16_t playerIndex, uint8_t kind, const char* data, int length) {
    if (proxy != nullptr && !HoldRecord(proxy, {sessionID, playerIndex, kind, routeA, routeB}, data, length))
        proxy->SendPacket(routeB, routeA, sessionID, playerIndex, kind, data, length);
}

void SendBurst::SendServerPacket(IMapServerNetProxy* proxy, const char* data, int length) {
    if (proxy != nullptr && !HoldRecord(proxy, {0, MMORPG::NoPlayerIndex, 0, 0, 0}, data, length))
        proxy->SendServerPacket(data, length);
}
