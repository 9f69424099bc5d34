#pragma once
#include "Platform/ZoneNetCore/SpinMutex.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A first-in first-out queue of envelopes shared between the worker threads and the GUI thread.
// Producers add to the back list; a consumer takes the whole back list at once when its front list
// runs dry, so popping a batch costs one visit to the producers' lock, not one per envelope. The two
// halves live on their own cache lines: the worker filling the back does not slow the consumer's pops.
class EnvelopeQueue {
public:
    void Push(MMORPG::MMORPGPacket* p) {
        std::lock_guard<SpinMutex> lock(m_BackMutex);
        m_Back.push_back(p);
        m_BackCount.store(static_cast<int>(m_Back.size()), std::memory_order_release);
    }
    void PushAll(const std::vector<MMORPG::MMORPGPacket*>& items) {
        if (items.empty())
            return;
        std::lock_guard<SpinMutex> lock(m_BackMutex);
        m_Back.insert(m_Back.end(), items.begin(), items.end());
        m_BackCount.store(static_cast<int>(m_Back.size()), std::memory_order_release);
    }
    MMORPG::MMORPGPacket* Pop() {
        // The pump asks on every idle turn: an empty queue costs no lock.
        if (Count() == 0)
            return nullptr;
        FrontLock lock(m_FrontBusy);
        if (m_Next == m_Front.size()) {
            m_Front.clear();
            m_Next = 0;
            std::lock_guard<SpinMutex> back(m_BackMutex);
            m_Front.swap(m_Back);
            // Front before back: a reader may count the batch twice for a moment, never miss it.
            m_FrontCount.store(static_cast<int>(m_Front.size()), std::memory_order_release);
            m_BackCount.store(0, std::memory_order_release);
        }
        if (m_Next == m_Front.size())
            return nullptr;
        MMORPG::MMORPGPacket* p = m_Front[m_Next++];
        // Only the holder of the front writes this count: a store, not a locked add.
        m_FrontCount.store(static_cast<int>(m_Front.size() - m_Next), std::memory_order_release);
        return p;
    }
    // Read without a lock.
    int Count() const {
        const int back = m_BackCount.load(std::memory_order_acquire);
        return back + m_FrontCount.load(std::memory_order_acquire);
    }

private:
    // The front is almost always taken by one consumer thread and held for a few instructions: a
    // flag costs one locked instruction where a mutex costs two calls and two.
    class FrontLock {
    public:
        explicit FrontLock(std::atomic<bool>& busy) : m_Busy(busy) {
            while (m_Busy.exchange(true, std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~FrontLock() { m_Busy.store(false, std::memory_order_release); }
        FrontLock(const FrontLock&) = delete;
        FrontLock& operator=(const FrontLock&) = delete;

    private:
        std::atomic<bool>& m_Busy;
    };

    // Taken before m_BackMutex.
    alignas(64) std::atomic<bool> m_FrontBusy{false};
    std::vector<MMORPG::MMORPGPacket*> m_Front;
    size_t m_Next = 0;
    std::atomic<int> m_FrontCount{0};
    alignas(64) SpinMutex m_BackMutex;
    std::vector<MMORPG::MMORPGPacket*> m_Back;
    std::atomic<int> m_BackCount{0};
};
