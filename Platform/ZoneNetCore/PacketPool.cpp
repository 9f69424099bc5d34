#include "Platform/ZoneNetCore/PacketPool.h"

#include "Platform/ZoneNetCore/ThreadMark.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <malloc.h>
#include <pthread.h>
#include <type_traits>

using MMORPG::MMORPGPacket;

namespace {
// Each thread keeps a few free envelopes of its own, so a packet's alloc and free take no lock; the
// shared list is visited once per Batch envelopes. A thread that ends gives its envelopes back.
constexpr size_t Batch = 32;
// A payload buffer above this goes back to the system when its envelope is freed: a burst of large
// frames must not leave every envelope at its largest size for good.
constexpr size_t KeepPayloadBytes = 64 * 1024;

// The allocator's own rule raises its mmap threshold to the largest block freed (up to 32 MiB), so
// after the first large frame every later one comes from the heap, and the heap keeps what a burst
// of them took: hundreds of MB for good after 150 frames of 8 MiB. A fixed threshold keeps each
// block of a MiB or more in a mapping of its own, unmapped on free; the heap's top is trimmed past
// twice that. Such a block then costs a mapping and its page faults, little beside filling a MiB.
constexpr int OwnMappingBytes = 1 << 20;
constexpr int TrimBytes = 2 * OwnMappingBytes;

// Set when the thread's cache is destroyed. exit() runs the exiting thread's thread-local destructors
// before the library's statics, whose queues still give envelopes back; a flag without a destructor
// stays readable until the thread is gone.
thread_local bool t_CacheGone = false;

} // namespace

struct PacketPoolThreadCache {
    PacketPool* Pool = nullptr;
    std::vector<MMORPGPacket*> Items;
    // Freed envelopes that the link's reader filled, on their way back to it.
    std::vector<MMORPGPacket*> ReadItems;
    // The thread that finds this cache by its id; it counts with plain stores (see PacketPool::Counted).
    bool Fast = false;
    void Leave() {
        if (!Pool)
            return;
        Pool->DropFast(this);
        Pool->GiveBack(Items, ReadItems);
        Pool = nullptr;
    }
    ~PacketPoolThreadCache() {
        Leave();
        t_CacheGone = true;
    }
};

namespace {
thread_local PacketPoolThreadCache t_Cache;

// The thread's cache. A thread-local of a loaded library is reached through the loader on every use;
// the thread that allocs and frees envelope by envelope (the first to do so, the frame step's) finds
// its cache through the pool instead, by its thread id. perEnvelope: the caller may claim that. Null
// once the cache is destroyed: the caller goes to the shared lists.
[[gnu::noinline]] PacketPoolThreadCache* CacheOfOther(PacketPool* pool, bool perEnvelope) {
    if (t_CacheGone)
        return nullptr;
    PacketPoolThreadCache& mine = t_Cache;
    if (mine.Pool != pool) {
        mine.Leave();
        mine.Pool = pool;
    }
    if (perEnvelope)
        pool->ClaimFast(&mine);
    return &mine;
}

// The owner's test stays inline in every alloc and free; the rest is out of the way.
inline PacketPoolThreadCache* CacheOf(PacketPool* pool, bool perEnvelope) {
    if (PacketPoolThreadCache* fast = pool->FastCache()) [[likely]]
        return fast;
    return CacheOfOther(pool, perEnvelope);
}
} // namespace

static_assert(std::is_same_v<pthread_t, unsigned long>, "thread ids are kept in an atomic unsigned long");

PacketPoolThreadCache* PacketPool::FastCache() const {
    return m_FastOwner.load(std::memory_order_relaxed) == NetThisThread() ? m_FastCache : nullptr;
}

void PacketPool::ClaimFast(PacketPoolThreadCache* cache) {
    if (m_FastOwner.load(std::memory_order_relaxed) != 0)
        return;
    std::lock_guard<SpinMutex> lock(m_Mutex);
    if (m_FastOwner.load(std::memory_order_relaxed) != 0)
        return;
    // Only the owner reads m_FastCache, after it has seen its own id here.
    m_FastCache = cache;
    cache->Fast = true;
    m_FastOwner.store(NetThisThread(), std::memory_order_relaxed);
    // A pop on another thread that found no owner does not wait for this one, so this thread's first
    // pop must see that pop's request (EnvelopeQueue::Pop).
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void PacketPool::DropFast(PacketPoolThreadCache* cache) {
    std::lock_guard<SpinMutex> lock(m_Mutex);
    if (m_FastCache != cache)
        return;
    // A rise not yet taken into the peak is taken before the figure can fall.
    if (m_FastPeakDue)
        TakePeak();
    cache->Fast = false;
    // Released: a queue's pop that reads no owner goes on without waiting, after every pop this thread
    // made without a lock.
    m_FastOwner.store(0, std::memory_order_release);
    m_FastCache = nullptr;
}

// Sequentially consistent loads (plain loads on x86), so a rise's sum sees every rise before it.
int PacketPool::Count() const {
    return m_Shared.load(std::memory_order_seq_cst) + m_FastOut.load(std::memory_order_seq_cst);
}

// The cases of nearly every alloc and free, inline: the per-envelope thread's plain store.
inline void PacketPool::Counted(PacketPoolThreadCache& mine, int n) {
    if (mine.Fast && !m_FastPeakDue) {
        m_FastOut.store(m_FastOut.load(std::memory_order_relaxed) + n, std::memory_order_release);
        m_FastPeakDue = n > 0;
        return;
    }
    CountedOther(mine, n);
}

void PacketPool::CountedOther(PacketPoolThreadCache& mine, int n) {
    if (mine.Fast) {
        // The thread that takes envelopes one by one would pay a locked instruction for each. It stores
        // a rise plainly and takes the peak after its next full barrier, which a send's lock gives it
        // (AfterBarrier), or before its count next falls: a rise of another thread at the same time
        // still sees this one, or is seen by it.
        if (n < 0 && m_FastPeakDue)
            TakePeak();
        m_FastOut.store(m_FastOut.load(std::memory_order_relaxed) + n, std::memory_order_release);
        m_FastPeakDue = m_FastPeakDue || n > 0;
        return;
    }
    AddShared(n);
}

void PacketPool::AddShared(int n) {
    // A rise may make the peak: the locked add orders it before the sum's loads, so of two rises at
    // once each sees the other's.
    m_Shared.fetch_add(n, std::memory_order_seq_cst);
    if (n > 0)
        RaisePeak(Count());
}

void PacketPool::TakePeak() {
    m_FastPeakDue = false;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    RaisePeak(Count());
}

void PacketPool::PeakAfterBarrier() {
    m_FastPeakDue = false;
#if !defined(__x86_64__) && !defined(__i386__)
    // Elsewhere an acquiring lock does not order earlier stores before later loads.
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
    RaisePeak(Count());
}

int PacketPool::Peak() {
    // What is out now counts too: the thread that takes envelopes one by one may not have taken its
    // latest rise into the peak yet.
    RaisePeak(Count());
    return m_Peak.load(std::memory_order_relaxed);
}

void PacketPool::RaisePeak(int now) {
    int peak = m_Peak.load(std::memory_order_relaxed);
    while (now > peak && !m_Peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

PacketPool::PacketPool() {
    mallopt(M_MMAP_THRESHOLD, OwnMappingBytes);
    mallopt(M_TRIM_THRESHOLD, TrimBytes);
}

void PacketPool::GiveBack(std::vector<MMORPGPacket*>& items, std::vector<MMORPGPacket*>& readItems) {
    std::lock_guard<SpinMutex> lock(m_Mutex);
    m_Free.insert(m_Free.end(), items.begin(), items.end());
    m_ReadFree.insert(m_ReadFree.end(), readItems.begin(), readItems.end());
    items.clear();
    readItems.clear();
}

void PacketPool::TakeShared(std::vector<MMORPGPacket*>& out, size_t n, bool forReader) {
    std::lock_guard<SpinMutex> lock(m_Mutex);
    for (std::vector<MMORPGPacket*>* from : {forReader ? &m_ReadFree : &m_Free, forReader ? &m_Free : &m_ReadFree}) {
        const size_t taken = std::min(n, from->size());
        out.insert(out.end(), from->end() - static_cast<std::ptrdiff_t>(taken), from->end());
        from->resize(from->size() - taken);
        n -= taken;
        if (n == 0)
            return;
    }
}

// The first step of every free: the envelope marked free and a payload grown past what is kept
// dropped. Answers its state before; StateFree (a second free) changes nothing. Only the first line is
// touched: the envelope is cleaned when it is handed out again, by the thread about to fill it.
inline uint8_t PacketPool::MarkFree(MMORPGPacket* p) {
    const uint8_t state = p->PoolState();
    if (state == StateFree) [[unlikely]]
        return state;
    p->PoolState() = StateFree;
    // The string's capacity sits on the first line too.
    if (p->Payload().capacity() > KeepPayloadBytes) [[unlikely]]
        DropPayload(p);
    return state;
}

// Inline in Free and FreeMany: what every free does; the rare cases are out of the way, so the common
// one saves no registers.
inline bool PacketPool::Release(PacketPoolThreadCache& mine, MMORPGPacket* p) {
    const uint8_t state = MarkFree(p);
    if (state == StateFree) [[unlikely]] {
        RefuseFreeTwice();
        return false;
    }
    const bool read = state == StateInUseRead;
    std::vector<MMORPGPacket*>& cache = read ? mine.ReadItems : mine.Items;
    cache.push_back(p);
    if (cache.size() >= Batch) [[unlikely]]
        PassOn(cache, read);
    return read || state == StateInUse;
}

void PacketPool::RefuseFreeTwice() {
    LogError("ZoneNetCore: FreePacket refused an envelope that is already free");
}

void PacketPool::DropPayload(MMORPGPacket* p) {
    std::string().swap(p->Payload());
}

// A thread that frees more than it allocates (the frame step frees what the worker made) passes its
// envelopes on once it holds a batch, so the worker reuses them instead of making new ones.
void PacketPool::PassOn(std::vector<MMORPGPacket*>& cache, bool read) {
    std::lock_guard<SpinMutex> lock(m_Mutex);
    std::vector<MMORPGPacket*>& shared = read ? m_ReadFree : m_Free;
    shared.insert(shared.end(), cache.begin(), cache.end());
    cache.clear();
}

MMORPGPacket* PacketPool::Alloc() {
    PacketPoolThreadCache* const own = CacheOf(this, true);
    if (!own) [[unlikely]]
        return AllocShared();
    PacketPoolThreadCache& mine = *own;
    std::vector<MMORPGPacket*>& cache = mine.Items;
    if (cache.empty())
        TakeShared(cache, Batch, false);
    MMORPGPacket* p;
    if (cache.empty()) {
        p = new MMORPGPacket;
    } else {
        p = PopFree(cache);
        Clean(p);
    }
    p->PoolState() = StateInUse;
    Counted(mine, 1);
    return p;
}

void PacketPool::RefillRead(std::vector<MMORPGPacket*>& spare) {
    TakeShared(spare, 2 * Batch, true);
    if (spare.empty())
        spare.push_back(new MMORPGPacket);
}

void PacketPool::CountRead(size_t n) {
    if (!n)
        return;
    if (PacketPoolThreadCache* mine = CacheOf(this, false))
        Counted(*mine, static_cast<int>(n));
    else
        AddShared(static_cast<int>(n));
}

void PacketPool::Free(MMORPGPacket* p) {
    if (!p)
        return;
    if (!IsHeap(p)) {
        LogError("ZoneNetCore: FreePacket refused a local envelope");
        return;
    }
    PacketPoolThreadCache* const mine = CacheOf(this, true);
    if (!mine) [[unlikely]] {
        FreeShared(&p, 1);
        return;
    }
    if (Release(*mine, p))
        Counted(*mine, -1);
}

void PacketPool::FreeMany(MMORPGPacket* const* packets, size_t n) {
    PacketPoolThreadCache* const own = CacheOf(this, true);
    if (!own) [[unlikely]] {
        FreeShared(packets, n);
        return;
    }
    PacketPoolThreadCache& mine = *own;
    int back = 0;
    for (size_t i = 0; i < n; ++i)
        if (packets[i] && IsHeap(packets[i]))
            back += Release(mine, packets[i]);
    // The envelopes are all back before the count says so: it never shows fewer than are out.
    if (back)
        Counted(mine, -back);
}

// Release's rules, straight into the shared lists under their lock.
void PacketPool::FreeShared(MMORPGPacket* const* packets, size_t n) {
    int back = 0;
    int twice = 0;
    {
        std::lock_guard<SpinMutex> lock(m_Mutex);
        for (size_t i = 0; i < n; ++i) {
            MMORPGPacket* p = packets[i];
            if (!p || !IsHeap(p))
                continue;
            const uint8_t state = MarkFree(p);
            if (state == StateFree) {
                ++twice;
                continue;
            }
            const bool read = state == StateInUseRead;
            (read ? m_ReadFree : m_Free).push_back(p);
            back += read || state == StateInUse;
        }
    }
    for (; twice > 0; --twice)
        RefuseFreeTwice();
    if (back)
        AddShared(-back);
}

MMORPGPacket* PacketPool::AllocShared() {
    std::vector<MMORPGPacket*> one;
    TakeShared(one, 1, false);
    MMORPGPacket* p;
    if (one.empty()) {
        p = new MMORPGPacket;
    } else {
        p = one.back();
        Clean(p);
    }
    p->PoolState() = StateInUse;
    AddShared(1);
    return p;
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

// Threads give their envelopes back when they end, and the process's threads end before its statics.
PacketPool::~PacketPool() {
    for (MMORPGPacket* p : m_Free)
        delete p;
    for (MMORPGPacket* p : m_ReadFree)
        delete p;
}
