#include "Platform/ZoneNetCore/PacketPool.h"

#include "ShareDefine/ServerLog.h"

#include <cstring>

using MMORPG::MMORPGPacket;

PacketPool::~PacketPool() {
    for (MMORPGPacket* p : m_Free)
        delete p;
}

MMORPGPacket* PacketPool::Alloc() {
    MMORPGPacket* p = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Free.empty()) {
            p = m_Free.back();
            m_Free.pop_back();
        }
    }
    if (!p)
        p = new MMORPGPacket;
    p->PoolState() = StateInUse;
    int now = m_Count.fetch_add(1, std::memory_order_relaxed) + 1;
    int peak = m_Peak.load(std::memory_order_relaxed);
    while (now > peak && !m_Peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void PacketPool::Free(MMORPGPacket* p) {
    if (!p)
        return;
    if (!p->IsHeapPacket()) {
        LogError("ZoneNetCore: FreePacket refused a local envelope");
        return;
    }
    if (p->PoolState() == StateFree) {
        LogError("ZoneNetCore: FreePacket refused an envelope that is already free");
        return;
    }
    if (p->PoolState() == StateInUse)
        m_Count.fetch_sub(1, std::memory_order_relaxed);
    // A reused envelope must not carry the previous packet's routing.
    p->Reset();
    std::memset(&p->Head(), 0, sizeof(MMORPG::tagMMORPGPacketHead));
    p->PoolState() = StateFree;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Free.push_back(p);
}

MMORPGPacket* PacketPool::TakeOver(MMORPGPacket* p) {
    if (p->IsHeapPacket()) {
        if (p->PoolState() == StateFree) {
            LogError("ZoneNetCore: an envelope that is already free was handed in");
            return nullptr;
        }
        return p;
    }
    MMORPGPacket* copy = Alloc();
    p->MoveContentTo(*copy);
    return copy;
}
