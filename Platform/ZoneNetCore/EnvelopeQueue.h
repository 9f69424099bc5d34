#pragma once
#include "ShareDefine/Envelope/MMORPGPacket.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

// A first-in first-out queue of envelopes shared between the worker threads and the GUI thread.
class EnvelopeQueue {
public:
    void Push(MMORPG::MMORPGPacket* p) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Items.push_back(p);
        m_Count.store(static_cast<int>(m_Items.size()), std::memory_order_release);
    }
    void PushAll(const std::vector<MMORPG::MMORPGPacket*>& items) {
        if (items.empty())
            return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Items.insert(m_Items.end(), items.begin(), items.end());
        m_Count.store(static_cast<int>(m_Items.size()), std::memory_order_release);
    }
    MMORPG::MMORPGPacket* Pop() {
        // The pump asks on every idle turn: an empty queue costs no lock.
        if (m_Count.load(std::memory_order_acquire) == 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Items.empty())
            return nullptr;
        MMORPG::MMORPGPacket* p = m_Items.front();
        m_Items.pop_front();
        m_Count.store(static_cast<int>(m_Items.size()), std::memory_order_relaxed);
        return p;
    }
    // Read without the lock.
    int Count() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::mutex m_Mutex;
    std::deque<MMORPG::MMORPGPacket*> m_Items;
    std::atomic<int> m_Count{0};
};
