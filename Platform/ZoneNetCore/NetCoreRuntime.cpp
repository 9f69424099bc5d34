#include "Platform/ZoneNetCore/NetCoreRuntime.h"

#include "Platform/ZoneNetCore/FrameCodec.h"
#include "Platform/ZoneNetCore/GameServerLink.h"

#include <asio/post.hpp>

#include <algorithm>

NetCoreRuntime& NetCoreRuntime::Instance() {
    static NetCoreRuntime runtime;
    return runtime;
}

NetCoreRuntime::~NetCoreRuntime() {
    StopThreads();
    CloseLink();
    {
        std::lock_guard<SpinMutex> lock(m_LinkMutex);
        m_Link.reset();
    }
    DrainQueues();
}

// At exit this runs after the exiting thread's thread-locals are destroyed, its pool cache among them:
// the envelopes go straight to the shared lists.
void NetCoreRuntime::DrainQueues() {
    for (EnvelopeQueue* q : {&RecvQueue, &SystemQueue, &RelayQueue})
        while (MMORPG::MMORPGPacket* p = q->Pop())
            Pool.FreeShared(&p, 1);
}

bool NetCoreRuntime::Connect(const std::string& ip, int port) {
    auto link = std::make_shared<GameServerLink>(*this, m_Io, m_LinkMutex);
    if (!link->Open(ip, port))
        return false;
    std::shared_ptr<GameServerLink> old;
    {
        std::lock_guard<SpinMutex> lock(m_LinkMutex);
        old.swap(m_Link);
        // The old link is settled before the new one's stream starts past its end, so no position is
        // ever both.
        if (old)
            old->CloseLocked();
        link->StartStreamLocked(m_StreamEnd);
        link->HoldWritesLocked(m_WritesHeld);
        m_Link = link;
    }
    if (old)
        old->CloseOnWorker();
    return true;
}

void NetCoreRuntime::CloseLink() {
    std::shared_ptr<GameServerLink> link;
    {
        std::lock_guard<SpinMutex> lock(m_LinkMutex);
        link = m_Link;
    }
    if (link)
        link->Close();
}

bool NetCoreRuntime::IsConnected() {
    std::lock_guard<SpinMutex> lock(m_LinkMutex);
    return m_Link && m_Link->IsOpenLocked();
}

namespace {
// With the link lock held: records and queues one frame. Of the answers of several frames the drop
// outweighs a wake-up; after it the link takes nothing more.
inline void QueueOneLocked(GameServerLink& link, PacketRecorder& recorder, bool recording,
                           const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, const char* data,
                           uint32_t length, GameServerLink::Queued& what, size_t& unsent) {
    if (recording)
        recorder.Record(true, head, sendFlag, length);
    size_t unsentHere = 0;
    const GameServerLink::Queued one = link.QueueLocked(head, sendFlag, data, length, unsentHere);
    if (one == GameServerLink::Queued::Overflow) {
        what = one;
        unsent = unsentHere;
    } else if (one == GameServerLink::Queued::WakeWorker) {
        what = one;
    }
}

// After the link lock: its locked instruction is the barrier the envelopes' count waited for; then the
// worker is woken or the link dropped, when a frame asked for it.
inline void AfterSend(PacketPool& pool, const std::shared_ptr<GameServerLink>& link, GameServerLink::Queued what,
                      size_t unsent) {
    pool.AfterBarrier();
    if (link)
        link->AfterQueue(what, unsent);
}
} // namespace

bool NetCoreRuntime::Send(const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, const char* data,
                          int length, uint64_t* end) {
    // One lock for the link pointer and its queue; the owner is counted only when the worker must
    // be woken (once a write) or the link dropped.
    std::shared_ptr<GameServerLink> link;
    GameServerLink::Queued what = GameServerLink::Queued::Done;
    size_t unsent = 0;
    bool open = false;
    {
        std::lock_guard<SpinMutex> lock(m_LinkMutex);
        if (m_Link) {
            // A closed link drops the frame; the answer says so.
            open = m_Link->IsOpenLocked();
            QueueOneLocked(*m_Link, Recorder, Recorder.IsRecording(), head, sendFlag, data,
                           static_cast<uint32_t>(length), what, unsent);
            m_Link->NoteQueuedLocked();
            if (end != nullptr && open && what != GameServerLink::Queued::Overflow)
                *end = m_Link->QueuedEndLocked();
            if (what != GameServerLink::Queued::Done)
                link = m_Link;
        }
    }
    AfterSend(Pool, link, what, unsent);
    return open && what != GameServerLink::Queued::Overflow;
}

void NetCoreRuntime::SendMany(MMORPG::MMORPGPacket* const* packets, size_t count) {
    size_t next = 0;
    while (next < count) {
        std::shared_ptr<GameServerLink> link;
        GameServerLink::Queued what = GameServerLink::Queued::Done;
        size_t unsent = 0;
        {
            std::lock_guard<SpinMutex> lock(m_LinkMutex);
            if (!m_Link)
                return;
            const bool recording = Recorder.IsRecording();
            for (size_t bytes = 0; next < count && bytes < SendChunkBytes; ++next) {
                const MMORPG::MMORPGPacket* p = packets[next];
                if (!p || !FrameCodec::PayloadFits(p->Data(), p->Length()))
                    continue;
                const uint32_t length = static_cast<uint32_t>(p->Length());
                QueueOneLocked(*m_Link, Recorder, recording, p->Head(), p->GetSendFlag(), p->Data(), length, what,
                               unsent);
                bytes += FrameCodec::PrefixSize + FrameCodec::HeadSize + length;
            }
            m_Link->NoteQueuedLocked();
            if (what != GameServerLink::Queued::Done)
                link = m_Link;
        }
        AfterSend(Pool, link, what, unsent);
    }
}

void NetCoreRuntime::SettleLocked(uint64_t writtenEnd, uint64_t queuedEnd) {
    if (queuedEnd > writtenEnd) {
        if (m_Lost.size() >= MaxLostStretches) {
            m_LostForgottenEnd = m_Lost.front().second;
            m_Lost.erase(m_Lost.begin());
        }
        m_Lost.emplace_back(writtenEnd, queuedEnd);
    }
    m_StreamEnd = std::max(m_StreamEnd, queuedEnd);
}

NetSendFate NetCoreRuntime::SendFate(uint64_t end) {
    std::lock_guard<SpinMutex> lock(m_LinkMutex);
    // Past the stretches still kept nothing tells a frame written from one lost: the sender keeps its
    // data, as for a lost one.
    if (end <= m_LostForgottenEnd)
        return NetSendFate::Lost;
    // The stretches lie one after the other: the first that ends at or past end is the only one that
    // may hold it.
    const auto at = std::lower_bound(m_Lost.begin(), m_Lost.end(), end,
                                     [](const std::pair<uint64_t, uint64_t>& s, uint64_t e) { return s.second < e; });
    if (at != m_Lost.end() && at->first < end)
        return NetSendFate::Lost;
    // Every link but an open current one is settled, so only its own frames may still wait.
    if (m_Link && m_Link->IsOpenLocked() && end > m_Link->WrittenEndLocked())
        return NetSendFate::Queued;
    return NetSendFate::Written;
}

int NetCoreRuntime::SendQueueCount() {
    std::lock_guard<SpinMutex> lock(m_LinkMutex);
    return m_Link ? m_Link->QueuedFramesLocked() : 0;
}

void NetCoreRuntime::HoldWrites(bool held) {
    std::shared_ptr<GameServerLink> wake;
    {
        std::lock_guard<SpinMutex> lock(m_LinkMutex);
        m_WritesHeld = held;
        if (m_Link && m_Link->HoldWritesLocked(held))
            wake = m_Link;
    }
    if (wake)
        wake->AfterQueue(GameServerLink::Queued::WakeWorker, 0);
}

void NetCoreRuntime::ResetStats() {
    RecvTotal = 0;
    SendTotal = 0;
    ServerRate.Reset();
    ClientRate.Reset();
}

void NetCoreRuntime::SetDisconnectCallback(NetDisconnectFunc func, void* context) {
    std::lock_guard<std::mutex> lock(m_CallbackMutex);
    m_DisconnectFunc = func;
    m_DisconnectContext = context;
}

// The callback's answer (1000 while the server is closing) changes nothing here: the library never
// reconnects by itself; the server connects again at its next Start.
void NetCoreRuntime::NotifyDisconnect() {
    NetDisconnectFunc func;
    void* context;
    {
        std::lock_guard<std::mutex> lock(m_CallbackMutex);
        func = m_DisconnectFunc;
        context = m_DisconnectContext;
    }
    if (func)
        func(context);
}

void NetCoreRuntime::Deliver(NetDeliverLists& sorted) {
    // The whole read arrived at one time: one count per kind, not one per packet.
    if (sorted.Client)
        ClientRate.Add(sorted.Client);
    if (sorted.Total > sorted.Client)
        ServerRate.Add(sorted.Total - sorted.Client);
    RelayQueue.PushAll(sorted.Relay);
    SystemQueue.PushAll(sorted.System);
    RecvQueue.PushAll(sorted.Recv);
}

void NetCoreRuntime::StartThreads() {
    std::lock_guard<std::mutex> lock(m_ThreadMutex);
    if (m_Running)
        return;
    if (m_Io.stopped())
        m_Io.restart();
    m_Work.emplace(asio::make_work_guard(m_Io));
    // The worker keeps the ordinary policy. Under SCHED_BATCH a wake-up never takes the core from the
    // task running there: on one core that spared the sender a switch at a burst's first envelope, but
    // behind any busy process, even one at the lowest priority, every wake of the worker waited for that
    // process's whole time slice (2 to 3 ms a round trip instead of 0.15).
    m_Threads.emplace_back([this] { m_Io.run(); });
    m_Running = true;
}

void NetCoreRuntime::StopThreads() {
    std::lock_guard<std::mutex> lock(m_ThreadMutex);
    if (!m_Running)
        return;
    // Behind what is queued for the worker, so a link's close asked before the stop still runs there
    // (a Stop and the threads' stop come together at the server's Stop and close). The work guard
    // stays until then: without it the context could stop by itself first and leave this stop queued
    // for the next start.
    asio::post(m_Io, [this] { m_Io.stop(); });
    for (std::thread& t : m_Threads)
        t.join();
    m_Work.reset();
    m_Threads.clear();
    m_Running = false;
}

void NetCoreRuntime::OnWorker(std::function<void()> work) {
    // On the worker itself (a disconnect callback that stops the link) without the thread lock, which
    // a StopThreads waiting for this thread holds.
    if (m_Io.get_executor().running_in_this_thread()) {
        work();
        return;
    }
    std::lock_guard<std::mutex> lock(m_ThreadMutex);
    if (m_Running)
        asio::post(m_Io, std::move(work));
    else
        work();
}

NetRows NetCoreRuntime::ThreadRows() {
    NetRows rows{{"Thread", "State", "Events"}};
    rows.push_back({"NetWorker0", m_Running ? "Running" : "Stopped", std::to_string(HandledEvents.load())});
    return rows;
}

void NetCoreRuntime::BindThreadView(NetRowsFunc func, void* context) {
    std::lock_guard<std::mutex> lock(m_CallbackMutex);
    m_ThreadViewFunc = func;
    m_ThreadViewContext = context;
}

void NetCoreRuntime::RefreshThreadView() {
    NetRowsFunc func;
    void* context;
    {
        std::lock_guard<std::mutex> lock(m_CallbackMutex);
        func = m_ThreadViewFunc;
        context = m_ThreadViewContext;
    }
    if (func)
        func(context, ThreadRows());
}
