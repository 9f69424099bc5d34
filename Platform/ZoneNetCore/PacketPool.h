#pragma once
#include "Platform/ZoneNetCore/Prefetch.h"
#include "Platform/ZoneNetCore/SpinMutex.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <atomic>
#include <mutex>
#include <vector>

// A thread's own free envelopes and count (PacketPool.cpp).
struct PacketPoolThreadCache;

// The library's envelopes. Freed envelopes are kept for reuse (most recently freed first), emptied
// when handed out again, and deleted only with the pool; Count is the number handed out and not yet
// back.
class PacketPool {
public:
    // Sets the process's allocator so that large payloads are given back to the system when freed.
    PacketPool();
    ~PacketPool();
    PacketPool(const PacketPool&) = delete;
    PacketPool& operator=(const PacketPool&) = delete;

    MMORPG::MMORPGPacket* Alloc();
    // The link's reader fills envelopes frame by frame from free ones of its own (spare), refilled a
    // batch at a time. They are not reset, since decoding a frame writes every field a reset clears,
    // and not counted until the read's frames are cut (CountRead), so the read is one pass.
    MMORPG::MMORPGPacket* TakeRead(std::vector<MMORPG::MMORPGPacket*>& spare) {
        if (spare.empty())
            RefillRead(spare);
        MMORPG::MMORPGPacket* p = spare.back();
        spare.pop_back();
        // As Alloc does: the next one's payload and the one after are fetched owned ahead.
        const size_t left = spare.size();
        if (left >= 2)
            NetPrefetch::ForWrite(spare[left - 2]);
        if (left >= 1)
            NetPrefetch::ForWrite(spare[left - 1]->Payload().data());
        p->PoolState() = StateInUseRead;
        return p;
    }
    // Counts n envelopes the reader took as handed out.
    void CountRead(size_t n);
    // Refuses (with a log line) a local envelope and one that is already free.
    void Free(MMORPG::MMORPGPacket* packet);
    // Free for each heap envelope of the n (null and local ones stay with the caller), counted in
    // one step.
    void FreeMany(MMORPG::MMORPGPacket* const* packets, size_t n);
    // An envelope handed in by the server: a heap one is taken over as it is, a local one is copied
    // into a pool envelope (the local one keeps an empty payload).
    MMORPG::MMORPGPacket* TakeOver(MMORPG::MMORPGPacket* packet);

    // Takes back free envelopes that a thread kept for itself (the lists are left empty).
    void GiveBack(std::vector<MMORPG::MMORPGPacket*>& items, std::vector<MMORPG::MMORPGPacket*>& readItems);

    // Handed out and not yet back: the sum of every thread's own count, so a read from any thread sees
    // every alloc and free that has happened before it.
    int Count() const;
    int Peak();
    // Called by a thread right after a locked instruction of its own (a send's lock): takes the peak
    // of a rise that the thread counted with a plain store.
    void AfterBarrier();

    // A thread's own count: only that thread writes it. The thread's cache takes one when the thread
    // first uses the pool and gives it back when the thread ends (its figure stays in the sum).
    int TakeSlot();
    void GiveSlot(int slot);
    // The cache of the one thread that finds it by its id (null for every other thread); a thread
    // claims that place when it is free, and gives it up when it ends.
    PacketPoolThreadCache* FastCache() const;
    void ClaimFast(PacketPoolThreadCache* cache);
    // The id of that thread (NetThisThread), 0 when none; only that thread sets it, and clears it when
    // it ends.
    const std::atomic<unsigned long>& FastOwner() const { return m_FastOwner; }
    void DropFast(PacketPoolThreadCache* cache);

    // StateInUseRead: handed out by TakeRead (the link's reader), so it goes back to the reader's list.
    enum : uint8_t { StateForeign = 0, StateInUse = 1, StateFree = 2, StateInUseRead = 3 };

private:
    // Adds n to the calling thread's count (negative when envelopes come back).
    void Counted(PacketPoolThreadCache& mine, int n);
    void CountedOther(PacketPoolThreadCache& mine, int n);
    void RaisePeak(int now);
    // Takes the peak of the thread's last rise after a full barrier.
    void TakePeak(PacketPoolThreadCache& mine);
    static void Clean(MMORPG::MMORPGPacket* packet);
    // Resets the envelope into the thread's free list; true when it was handed out (to be counted back).
    bool Release(PacketPoolThreadCache& mine, MMORPG::MMORPGPacket* packet);

    void RefillRead(std::vector<MMORPG::MMORPGPacket*>& spare);
    // Takes up to n from the shared lists (the preferred one first) into out.
    void TakeShared(std::vector<MMORPG::MMORPGPacket*>& out, size_t n, bool forReader);

    // Envelopes are kept apart by the thread that fills them: what a sender frees goes back to the
    // senders, what the reader filled goes back to the reader. An envelope reused on the other side
    // would be written by a core that does not hold its lines (the payload's above all), and a sender's
    // next locked instruction would wait for them.
    SpinMutex m_Mutex;
    std::vector<MMORPG::MMORPGPacket*> m_Free;
    std::vector<MMORPG::MMORPGPacket*> m_ReadFree;
    std::vector<int> m_FreeSlots;

    // An alloc and a free each change the count. On one shared line every change was a locked
    // instruction on a line the other threads wrote too. Each thread counts on a line of its own
    // instead and readers add them up: a free is a plain store there, an alloc a locked add on that
    // line (a rise must see every other rise, or two at once could both miss the peak). Threads
    // beyond the slots share one count.
    static constexpr int Slots = 32;
    struct alignas(64) Slot {
        std::atomic<int> Out{0};
    };
    Slot m_Slots[Slots];
    alignas(64) std::atomic<unsigned long> m_FastOwner{0};
    PacketPoolThreadCache* m_FastCache = nullptr;
    alignas(64) std::atomic<int> m_SlotsUsed{0};
    std::atomic<int> m_Shared{0};
    std::atomic<int> m_Peak{0};
};
