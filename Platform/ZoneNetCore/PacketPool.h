#pragma once
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <atomic>
#include <mutex>
#include <vector>

// The library's envelopes. Freed envelopes are kept for reuse (most recently freed first), emptied
// when handed out again, and deleted only with the pool; Count is the number handed out and not yet
// back.
class PacketPool {
public:
    PacketPool() = default;
    ~PacketPool();
    PacketPool(const PacketPool&) = delete;
    PacketPool& operator=(const PacketPool&) = delete;

    MMORPG::MMORPGPacket* Alloc();
    // Appends n envelopes to out, taking the pool's lock once.
    void AllocMany(std::vector<MMORPG::MMORPGPacket*>& out, size_t n);
    // Refuses (with a log line) a local envelope and one that is already free.
    void Free(MMORPG::MMORPGPacket* packet);
    // Free for each heap envelope of the n (null and local ones stay with the caller), counted in
    // one step.
    void FreeMany(MMORPG::MMORPGPacket* const* packets, size_t n);
    // An envelope handed in by the server: a heap one is taken over as it is, a local one is copied
    // into a pool envelope (the local one keeps an empty payload).
    MMORPG::MMORPGPacket* TakeOver(MMORPG::MMORPGPacket* packet);

    // Takes back free envelopes that a thread kept for itself (items is left empty).
    void GiveBack(std::vector<MMORPG::MMORPGPacket*>& items);

    int Count() const { return m_Count.load(std::memory_order_relaxed); }
    int Peak() const { return m_Peak.load(std::memory_order_relaxed); }

    enum : uint8_t { StateForeign = 0, StateInUse = 1, StateFree = 2 };

private:
    void CountOut(int n);
    static void Clean(MMORPG::MMORPGPacket* packet);
    // Resets the envelope into the thread's free list; true when it was handed out (to be counted back).
    bool Release(MMORPG::MMORPGPacket* packet);

    std::mutex m_Mutex;
    std::vector<MMORPG::MMORPGPacket*> m_Free;
    // Counted with every alloc and free: on a line of their own (alignment pads the class to whole lines).
    alignas(64) std::atomic<int> m_Count{0};
    std::atomic<int> m_Peak{0};
};
