/*
 * A per-player packet queue behind IMMORPGPacketQueue that keeps pool envelopes in arrival order
 * and reaches the pool and the queue total through the runtime reference it holds.
 */
#pragma once
#include "Platform/Interfaces/INetCore.h"

#include <deque>
#include <mutex>

class NetCoreRuntime;

class PlayerPacketQueue final : public IMMORPGPacketQueue {
public:
    explicit PlayerPacketQueue(NetCoreRuntime& runtime) : m_Rt(runtime) {}
    // Envelopes still queued go back to the pool.
    ~PlayerPacketQueue();

    bool Pop(MMORPG::MMORPGPacket* packet) override;
    void Push(MMORPG::MMORPGPacket* packet) override;
    int Count() override;

private:
    NetCoreRuntime& m_Rt;
    std::mutex m_Mutex;
    std::deque<MMORPG::MMORPGPacket*> m_Items;
};
