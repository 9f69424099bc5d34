/*
 * Chooses the network services a player uses. A link installed with SetPlayerNetLink is used when
 * present; otherwise a built-in link forwards to the game-server process and the packet-queue
 * library and keeps its own traffic counters. SendServerRecord sends through whichever link is
 * current.
 */
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"

#include "GameLogic/GameWorld/World/SendBurst.h"
#include "ShareDefine/Counters.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"

namespace {
class LibraryNetLink final : public IPlayerNetLink {
public:
    IMapServerNetProxy* GetNetProxy() override { return GetGameServerProcess()->GetNetProxy(); }
    IMMORPGPacketQueue* NewPacketQueue() override { return NewMMORPGPacketQueue(); }
    void FreePacketQueue(IMMORPGPacketQueue* queue) override { FreeMMORPGPacketQueue(queue); }
    CNetTraffic* GetNetTraffic() override { return &m_Traffic; }

private:
    CNetTraffic m_Traffic;
};

LibraryNetLink g_LibraryLink;
IPlayerNetLink* g_Link = nullptr;
} // namespace

void SetPlayerNetLink(IPlayerNetLink* link) {
    g_Link = link;
}

IPlayerNetLink& GetPlayerNetLink() {
    return g_Link ? *g_Link : g_LibraryLink;
}

bool SendServerRecord(uint8_t kind, const char* bytes, int length) {
    IMapServerNetProxy* proxy = GetPlayerNetLink().GetNetProxy();
    if (proxy == nullptr)
        return false;
    // 0xFFFF in the player-index slot marks the packet as addressed to no player.
    constexpr uint16_t kNoPlayerIndex = 0xFFFF;
    SendBurst::SendPacket(proxy, 0, 0, 0, kNoPlayerIndex, kind, bytes, length);
    return true;
}
