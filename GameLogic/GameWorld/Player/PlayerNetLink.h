#pragma once
#include <cstdint>

class CNetTraffic;
class IMapServerNetProxy;
class IMMORPGPacketQueue;

// What a player needs of the network library: the net proxy (envelopes and the send queue for
// players) and its per-player receive queues, plus the world's traffic statistics. Without an
// installed link the network library itself serves; tests install their own.
class IPlayerNetLink {
public:
    virtual ~IPlayerNetLink() = default;
    virtual IMapServerNetProxy* GetNetProxy() = 0;
    virtual IMMORPGPacketQueue* NewPacketQueue() = 0;
    virtual void FreePacketQueue(IMMORPGPacketQueue* queue) = 0;
    // The statistics of the bytes sent to clients; null when none are kept.
    virtual CNetTraffic* GetNetTraffic() = 0;
};

// null restores the network library.
void SetPlayerNetLink(IPlayerNetLink* link);
IPlayerNetLink& GetPlayerNetLink();

// A record of the whole map server (no session, no player) on the given kind of link; false, with
// nothing sent, when there is no net proxy.
bool SendServerRecord(uint8_t kind, const char* bytes, int length);
