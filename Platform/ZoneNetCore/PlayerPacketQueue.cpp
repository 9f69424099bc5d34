/*
 * Holds a player's packets as pool envelopes, first in, first out, behind one mutex. Push hands
 * the caller's envelope to the pool's TakeOver and queues what comes back. Pop moves the oldest
 * envelope's content into the caller's envelope and frees the pool one. Both keep the runtime's
 * PlayerQueueTotal in step with the queue's length.
 */
#include "Platform/ZoneNetCore/PlayerPacketQueue.h"

#include "Platform/ZoneNetCore/NetCoreRuntime.h"

using MMORPG::MMORPGPacket;

PlayerPacketQueue::~PlayerPacketQueue() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (MMORPGPacket* p : m_Items)
        m_Rt.Pool.Free(p);
    // Subtracted once for everything still queued.
    m_Rt.PlayerQueueTotal.fetch_sub(static_cast<int>(m_Items.size()));
}

bool PlayerPacketQueue::Pop(MMORPGPacket* packet) {
    if (!packet)
        return false;
    MMORPGPacket* p;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Items.empty())
            return false;
        p = m_Items.front();
        m_Items.pop_front();
    }
    // The shared total is lowered outside the queue's lock.
    m_Rt.PlayerQueueTotal.fetch_sub(1);
    // The content moves into the caller's envelope before the pool envelope goes back to the pool.
    p->MoveContentTo(*packet);
    m_Rt.Pool.Free(p);
    return true;
}

void PlayerPacketQueue::Push(MMORPGPacket* packet) {
    if (!packet)
        return;
    // When TakeOver answers null, nothing is queued or counted.
    MMORPGPacket* p = m_Rt.Pool.TakeOver(packet);
    if (!p)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Items.push_back(p);
    m_Rt.PlayerQueueTotal.fetch_add(1);
}

int PlayerPacketQueue::Count() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<int>(m_Items.size());
}
