#pragma once
#include "Platform/ZoneNetCore/Prefetch.h"
#include "Platform/ZoneNetCore/SpinMutex.h"
#include "Platform/ZoneNetCore/ThreadMark.h"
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
        MMORPG::MMORPGPacket* p = PopFree(spare);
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
    // FreeMany without the calling thread's cache, straight into the shared lists: for a thread whose
    // cache may be destroyed already (the one that runs the statics' destructors at exit).
    void FreeShared(MMORPG::MMORPGPacket* const* packets, size_t n);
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
    void AfterBarrier() {
        if (m_FastOwner.load(std::memory_order_relaxed) == NetThisThread() && m_FastPeakDue)
            PeakAfterBarrier();
    }

    // The cache of the one thread that finds it by its id (null for every other thread); a thread
    // claims that place when it is free, and gives it up when it ends.
    PacketPoolThreadCache* FastCache() const;
    void ClaimFast(PacketPoolThreadCache* cache);
    // The id of that thread (NetThisThread), 0 when none; only that thread sets it, and clears it when
    // it ends.
    const std::atomic<unsigned long>& FastOwner() const { return m_FastOwner; }
    void DropFast(PacketPoolThreadCache* cache);

    // Whether an envelope is a heap one, without the virtual call where the pool's own mark says so:
    // only the pool marks an envelope as handed out, and it never hands out a local one.
    static bool IsHeap(MMORPG::MMORPGPacket* p) {
        const uint8_t state = p->PoolState();
        return state == StateInUse || state == StateInUseRead || p->IsHeapPacket();
    }

    // StateInUseRead: handed out by TakeRead (the link's reader), so it goes back to the reader's list.
    enum : uint8_t { StateForeign = 0, StateInUse = 1, StateFree = 2, StateInUseRead = 3 };

private:
    // The last of a non-empty free list. The envelope after the next, and the next one's payload buffer
    // (its pointer on a line fetched at the last take), are fetched owned now, so the stores that fill
    // them next do not wait for lines another core holds.
    static MMORPG::MMORPGPacket* PopFree(std::vector<MMORPG::MMORPGPacket*>& list) {
        MMORPG::MMORPGPacket* p = list.back();
        list.pop_back();
        const size_t left = list.size();
        if (left >= 2)
            NetPrefetch::ForWrite(list[left - 2]);
        if (left >= 1)
            NetPrefetch::ForWrite(list[left - 1]->Payload().data());
        return p;
    }
    // Adds n to the calling thread's count (negative when envelopes come back).
    void Counted(PacketPoolThreadCache& mine, int n);
    void CountedOther(PacketPoolThreadCache& mine, int n);
    // The count of every thread but the per-envelope one.
    void AddShared(int n);
    // Alloc without the calling thread's cache.
    MMORPG::MMORPGPacket* AllocShared();
    void RaisePeak(int now);
    // Takes the peak of the thread's last rise after a full barrier.
    void TakePeak();
    void PeakAfterBarrier();
    // A reused envelope must not carry the previous packet's routing or payload.
    static void Clean(MMORPG::MMORPGPacket* packet) {
        packet->Reset();
        packet->Head() = MMORPG::tagMMORPGPacketHead{};
    }
    // Marks the envelope free; answers its state before (StateFree: freed twice, nothing done).
    static uint8_t MarkFree(MMORPG::MMORPGPacket* packet);
    // Resets the envelope into the thread's free list; true when it was handed out (to be counted back).
    bool Release(PacketPoolThreadCache& mine, MMORPG::MMORPGPacket* packet);
    [[gnu::noinline, gnu::cold]] static void RefuseFreeTwice();
    [[gnu::noinline, gnu::cold]] static void DropPayload(MMORPG::MMORPGPacket* packet);
    [[gnu::noinline]] void PassOn(std::vector<MMORPG::MMORPGPacket*>& cache, bool read);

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

    // An alloc and a free each change the count. On one shared line every change was a locked
    // instruction on a line the other threads wrote too. The per-envelope thread (the frame step's)
    // counts on a line of its own with plain stores; the others (the link's reader once a read) share
    // a count with a locked add. When the per-envelope thread ends, the next one goes on with its count.
    alignas(64) std::atomic<int> m_FastOut{0};
    // Only the per-envelope thread reads and writes it: a rise it counted whose peak is still to be
    // taken.
    bool m_FastPeakDue = false;
    alignas(64) std::atomic<unsigned long> m_FastOwner{0};
    PacketPoolThreadCache* m_FastCache = nullptr;
    alignas(64) std::atomic<int> m_Shared{0};
    std::atomic<int> m_Peak{0};
};
