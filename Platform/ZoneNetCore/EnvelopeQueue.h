#pragma once
#include "ShareDefine/Envelope/MMORPGPacket.h"

#include <atomic>
#include <mutex>
#include <vector>

// A first-in first-out queue of envelopes shared between the worker threads and the GUI thread.
// Producers add to the back list; a consumer takes the whole back list at once when its front list
// runs dry, so popping a batch costs one visit to the producers' lock, not one per envelope.
class EnvelopeQueue {
public:
    void Push(MMORPG::MMORPGPacket* p) {
        std::lock_guard<std::mutex> lock(m_BackMutex);
        m_Back.push_back(p);
        m_Count.fetch_add(1, std::memory_order_release);
    }
    void PushAll(const std::vector<MMORPG::MMORPGPacket*>& items) {
        if (items.empty())
            return;
        std::lock_guard<std::mutex> lock(m_BackMutex);
        m_Back.insert(m_Back.end(), items.begin(), items.end());
        m_Count.fetch_add(static_cast<int>(items.size()), std::memory_order_release);
    }
    MMORPG::MMORPGPacket* Pop() {
        // The pump asks on every idle turn: an empty queue costs no lock.
        if (m_Count.load(std::memory_order_acquire) == 0)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_FrontMutex);
        if (m_Next == m_Front.size()) {
            m_Front.clear();
            m_Next = 0;
            std::lock_guard<std::mutex> back(m_BackMutex);
            m_Front.swap(m_Back);
        }
        if (m_Next == m_Front.size())
            return nullptr;
        MMORPG::MMORPGPacket* p = m_Front[m_Next++];
        m_Count.fetch_sub(1, std::memory_order_relaxed);
        return p;
    }
    // Read without the lock.
    int Count() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::mutex m_FrontMutex; // taken before m_BackMutex
    std::vector<MMORPG::MMORPGPacket*> m_Front;
    size_t m_Next = 0;
    std::mutex m_BackMutex;
    std::vector<MMORPG::MMORPGPacket*> m_Back;
    std::atomic<int> m_Count{0};
};
