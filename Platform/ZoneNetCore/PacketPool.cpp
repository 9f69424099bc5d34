#include "Platform/ZoneNetCore/PacketPool.h"

#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>

using MMORPG::MMORPGPacket;

namespace {
// Each thread keeps a few free envelopes of its own, so a packet's alloc and free take no lock; the
// shared list is visited once per Batch envelopes. A thread that ends gives its envelopes back.
constexpr size_t Batch = 32;
// A payload buffer above this goes back to the system when its envelope is freed: a burst of large
// frames must not leave every envelope at its largest size for good.
constexpr size_t KeepPayloadBytes = 64 * 1024;

struct ThreadCache {
    PacketPool* Pool = nullptr;
    std::vector<MMORPGPacket*> Items;
    ~ThreadCache() {
        if (Pool)
            Pool->GiveBack(Items);
        Pool = nullptr;
    }
};
thread_local ThreadCache t_Cache;

std::vector<MMORPGPacket*>& CacheOf(PacketPool* pool) {
    if (t_Cache.Pool != pool) {
        if (t_Cache.Pool)
            t_Cache.Pool->GiveBack(t_Cache.Items);
        t_Cache.Pool = pool;
    }
    return t_Cache.Items;
}
} // namespace

void PacketPool::GiveBack(std::vector<MMORPGPacket*>& items) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Free.insert(m_Free.end(), items.begin(), items.end());
    items.clear();
}

MMORPGPacket* PacketPool::Alloc() {
    std::vector<MMORPGPacket*>& cache = CacheOf(this);
    if (cache.empty()) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const size_t taken = std::min(Batch, m_Free.size());
        cache.insert(cache.end(), m_Free.end() - static_cast<std::ptrdiff_t>(taken), m_Free.end());
        m_Free.resize(m_Free.size() - taken);
    }
    MMORPGPacket* p;
    if (cache.empty()) {
        p = new MMORPGPacket;
    } else {
        p = cache.back();
        cache.pop_back();
        Clean(p);
    }
    p->PoolState() = StateInUse;
    CountOut(1);
    return p;
}

void PacketPool::AllocMany(std::vector<MMORPGPacket*>& out, size_t n) {
    if (n == 0)
        return;
    const size_t first = out.size();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const size_t reused = std::min(n, m_Free.size());
        out.insert(out.end(), m_Free.end() - static_cast<std::ptrdiff_t>(reused), m_Free.end());
        m_Free.resize(m_Free.size() - reused);
    }
    for (size_t i = first; i < out.size(); ++i)
        Clean(out[i]);
    while (out.size() - first < n)
        out.push_back(new MMORPGPacket);
    for (size_t i = first; i < out.size(); ++i)
        out[i]->PoolState() = StateInUse;
    CountOut(static_cast<int>(n));
}

// A reused envelope must not carry the previous packet's routing or payload.
void PacketPool::Clean(MMORPGPacket* p) {
    p->Reset();
    std::memset(&p->Head(), 0, sizeof(MMORPG::tagMMORPGPacketHead));
}

void PacketPool::CountOut(int n) {
    int now = m_Count.fetch_add(n, std::memory_order_relaxed) + n;
    int peak = m_Peak.load(std::memory_order_relaxed);
    while (now > peak && !m_Peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void PacketPool::Free(MMORPGPacket* p) {
    if (!p)
        return;
    if (!p->IsHeapPacket()) {
        LogError("ZoneNetCore: FreePacket refused a local envelope");
        return;
    }
    if (Release(p))
        m_Count.fetch_sub(1, std::memory_order_relaxed);
}

void PacketPool::FreeMany(MMORPGPacket* const* packets, size_t n) {
    int back = 0;
    for (size_t i = 0; i < n; ++i)
        if (packets[i] && packets[i]->IsHeapPacket())
            back += Release(packets[i]);
    // The envelopes are all back before the count says so: it never shows fewer than are out.
    if (back)
        m_Count.fetch_sub(back, std::memory_order_relaxed);
}

bool PacketPool::Release(MMORPGPacket* p) {
    if (p->PoolState() == StateFree) {
        LogError("ZoneNetCore: FreePacket refused an envelope that is already free");
        return false;
    }
    const bool counted = p->PoolState() == StateInUse;
    // Only the first line is touched here: the envelope is cleaned when it is handed out again, by the
    // thread that is about to fill it.
    p->PoolState() = StateFree;
    // The string's capacity sits on the first line too.
    if (p->Payload().capacity() > KeepPayloadBytes)
        std::string().swap(p->Payload());
    // A thread that frees more than it allocates (the frame step frees what the worker made) passes
    // its envelopes on once it holds a batch, so the worker reuses them instead of making new ones.
    std::vector<MMORPGPacket*>& cache = CacheOf(this);
    cache.push_back(p);
    if (cache.size() >= Batch) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Free.insert(m_Free.end(), cache.begin(), cache.end());
        cache.clear();
    }
    return counted;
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
}
