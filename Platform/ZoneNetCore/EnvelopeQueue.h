#pragma once
#include "Platform/ZoneNetCore/Prefetch.h"
#include "Platform/ZoneNetCore/SpinMutex.h"
#include "Platform/ZoneNetCore/ThreadMark.h"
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
        const unsigned long me = NetThisThread();
        if (m_Owner.load(std::memory_order_relaxed) == me) {
            if (NetProcessBarrierLost()) [[unlikely]] {
                // Another thread's barrier failed: from here on this thread takes the flag like the
                // others. The store says so, after every pop it made without the flag.
                m_OwnerLocked.store(true, std::memory_order_release);
                FrontLock lock(m_FrontBusy);
                return PopFront();
            }
            // The thread that pops nearly always: a plain store says it is inside, and it goes on
            // unless another thread asked for the front. That thread's process-wide barrier makes sure
            // one of the two sees the other's store.
            m_OwnerInside.store(true, std::memory_order_relaxed);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (!m_Wanted.load(std::memory_order_acquire)) {
                MMORPG::MMORPGPacket* p = PopFront();
                m_OwnerInside.store(false, std::memory_order_release);
                return p;
            }
            m_OwnerInside.store(false, std::memory_order_release);
            FrontLock lock(m_FrontBusy);
            return PopFront();
        }
        FrontLock lock(m_FrontBusy);
        // Ordered before the owner's id is read: a thread that becomes the owner now passes a full
        // barrier before its first pop (PacketPool::ClaimFast), so it sees the request.
        m_Wanted.store(true, std::memory_order_seq_cst);
        const bool owned = m_Owner.load(std::memory_order_seq_cst) != 0;
        if (owned && !m_OwnerLocked.load(std::memory_order_acquire)) {
            if (NetProcessBarrierLost() || !NetProcessBarrier()) {
                // Without the barrier neither side can tell whether the other saw its store: the front
                // stays the owner's until it says it takes the flag too, at its next pop.
                m_Wanted.store(false, std::memory_order_release);
                return nullptr;
            }
            while (m_OwnerInside.load(std::memory_order_acquire))
                std::this_thread::yield();
        }
        MMORPG::MMORPGPacket* p = PopFront();
        m_Wanted.store(false, std::memory_order_release);
        return p;
    }
    // Read without a lock.
    int Count() const {
        const int back = m_BackCount.load(std::memory_order_acquire);
        return back + m_FrontCount.load(std::memory_order_acquire);
    }

    // owner: the id of the thread that pops without a locked instruction (0: none), which only that
    // thread changes; where the process-wide barrier is missing, nobody.
    explicit EnvelopeQueue(const std::atomic<unsigned long>& owner)
        : m_Owner(NetProcessBarrierReady() ? owner : m_NoOwner) {}

private:
    // With the front held.
    MMORPG::MMORPGPacket* PopFront() {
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
        // The consumer frees what it pops, a store on the envelope's first line, which the reader
        // filled on its core; the next pop would wait for that line. Fetched owned ahead.
        if (m_Next + 1 < m_Front.size())
            NetPrefetch::ForWrite(m_Front[m_Next + 1]);
        // Only the holder of the front writes this count: a store, not a locked add.
        m_FrontCount.store(static_cast<int>(m_Front.size() - m_Next), std::memory_order_release);
        return p;
    }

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

    const std::atomic<unsigned long> m_NoOwner{0};
    const std::atomic<unsigned long>& m_Owner;
    // Pops other than the owner's take this flag, and the owner takes it too when one of them is
    // inside. Taken before m_BackMutex.
    alignas(64) std::atomic<bool> m_FrontBusy{false};
    std::atomic<bool> m_Wanted{false};
    std::atomic<bool> m_OwnerInside{false};
    // Set by the owner once a barrier has failed: it takes the flag for every pop from then on.
    std::atomic<bool> m_OwnerLocked{false};
    std::vector<MMORPG::MMORPGPacket*> m_Front;
    size_t m_Next = 0;
    std::atomic<int> m_FrontCount{0};
    alignas(64) SpinMutex m_BackMutex;
    std::vector<MMORPG::MMORPGPacket*> m_Back;
    std::atomic<int> m_BackCount{0};
};
