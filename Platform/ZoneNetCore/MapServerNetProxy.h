/*
 * Declares the IMapServerNetProxy implementation: a forwarder whose only state is a NetCoreRuntime
 * reference. Every proxy over one runtime therefore shares its queues, pool and link, and the
 * runtime must outlive it. SendPlayerPacketAt pairs with GetSendFate: the end it writes out is
 * later asked about to learn whether that frame was written, is still queued or was lost.
 */
#pragma once
#include "Platform/Interfaces/INetCore.h"

class NetCoreRuntime;

class MapServerNetProxy final : public IMapServerNetProxy {
public:
    explicit MapServerNetProxy(NetCoreRuntime& runtime) : m_Rt(runtime) {}
    ~MapServerNetProxy() = default;

    void SendPacket(uint8_t routeB, uint8_t routeA, uint32_t sessionID, uint16_t playerIndex, uint8_t type,
                    const char* data, int length) override;
    void SendServerPacket(const char* data, int length) override;
    MMORPG::MMORPGPacket* PopRecvPacket() override;
    int GetServerPacketsPerSec() override;
    int GetClientPacketsPerSec() override;
    bool PopSystemPacket(MMORPG::MMORPGPacket* packet) override;
    void ReturnPacket(MMORPG::MMORPGPacket* packet) override;
    bool HasSystemPacket() override;
    void ForwardPlayerPacket(MMORPG::MMORPGPacket* packet) override;
    /* Reads the runtime's PlayerQueueTotal counter, not the length of the receive queue. */
    int GetRecvPacketCount() override;
    bool PopRelayPacket(MMORPG::MMORPGPacket* packet) override;
    bool SendPlayerPacket(MMORPG::MMORPGPacket* packet) override;
    int HasRelayPacket() override;
    MMORPG::MMORPGPacket* NewPacket() override;
    void FreePacket(MMORPG::MMORPGPacket* packet) override;
    int GetPacketCount() override;
    int GetPacketPeak() override;
    void SendPlayerPackets(MMORPG::MMORPGPacket* const* packets, int count) override;
    bool SendPlayerPacketAt(MMORPG::MMORPGPacket* packet, uint64_t* end) override;
    NetSendFate GetSendFate(uint64_t end) override;
    void HoldWrites(bool held) override;

private:
    NetCoreRuntime& m_Rt;
};
