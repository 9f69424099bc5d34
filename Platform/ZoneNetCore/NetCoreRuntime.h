#pragma once
#include "Platform/Interfaces/INetCore.h"
#include "Platform/ZoneNetCore/EnvelopeQueue.h"
#include "Platform/ZoneNetCore/NetDeliverLists.h"
#include "Platform/ZoneNetCore/PacketPool.h"
#include "Platform/ZoneNetCore/PacketRecorder.h"
#include "Platform/ZoneNetCore/RateCounter.h"
#include "Platform/ZoneNetCore/SpinMutex.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class GameServerLink;

// Everything the library holds for the life of the process: the pool, the queues, the worker
// threads and the current GameServer link.
class NetCoreRuntime {
public:
    static NetCoreRuntime& Instance();
    ~NetCoreRuntime();

    // Declared first: destroyed last, after every queue has given its envelopes back.
    PacketPool Pool;
    // The pool's per-envelope thread (the frame step's) pops without a locked instruction.
    EnvelopeQueue RecvQueue{Pool.FastOwner()};
    EnvelopeQueue SystemQueue{Pool.FastOwner()};
    EnvelopeQueue RelayQueue{Pool.FastOwner()};
    PacketRecorder Recorder;
    RateCounter ServerRate;
    RateCounter ClientRate;
    std::atomic<int64_t> RecvTotal{0};
    std::atomic<int64_t> SendTotal{0};
    std::atomic<int> PlayerQueueTotal{0};
    std::atomic<int64_t> HandledEvents{0};

    bool Connect(const std::string& ip, int port);
    void CloseLink();
    bool IsConnected();
    // True when the frame joined the queue of an open link (see IMapServerNetProxy::SendPlayerPacket);
    // then end, when given, is where the frame ends in the send stream.
    bool Send(const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, const char* data, int length,
              uint64_t* end = nullptr);
    // What became of the frame that ends there (IMapServerNetProxy::GetSendFate).
    NetSendFate SendFate(uint64_t end);
    // With the link lock held, as a link stops taking frames (closed, dropped, past its bound): what it
    // queued and did not write is lost, and the next link's stream goes on from its end.
    void SettleLocked(uint64_t writtenEnd, uint64_t queuedEnd);
    // The lost stretches kept for SendFate; a frame older than the oldest still kept counts as lost.
    static constexpr size_t MaxLostStretches = 1024;
    // Send for each envelope in order, taking the link's lock once per SendChunkBytes; null entries and
    // payloads the peer would refuse are skipped. The envelopes stay the caller's.
    void SendMany(MMORPG::MMORPGPacket* const* packets, size_t count);
    // Small enough that the worker starts writing while the rest of a long batch is still framed.
    static constexpr size_t SendChunkBytes = 16 * 1024;
    int SendQueueCount();
    // IMapServerNetProxy::HoldWrites: kept for the links made later too.
    void HoldWrites(bool held);
    void ResetStats();

    void SetDisconnectCallback(NetDisconnectFunc func, void* context);
    // On a worker thread, when the link drops.
    void NotifyDisconnect();
    // A read's envelopes, sorted as they were cut, into the relay, system and receive queues, in
    // arrival order within each.
    void Deliver(NetDeliverLists& sorted);

    void StartThreads();
    void StopThreads();
    // Runs work on the worker thread: here and now when called there, else queued behind the worker's
    // work while it runs, else here and now (the worker cannot start in between).
    void OnWorker(std::function<void()> work);
    bool IsRunning() const { return m_Running.load(); }
    NetRows ThreadRows();
    void BindThreadView(NetRowsFunc func, void* context);
    void RefreshThreadView();

private:
    NetCoreRuntime() = default;
    void DrainQueues();

    asio::io_context m_Io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_Work;
    std::vector<std::thread> m_Threads;
    std::atomic<bool> m_Running{false};
    std::mutex m_ThreadMutex;

    // Guards the link pointer and every link's state and send queue (see GameServerLink).
    SpinMutex m_LinkMutex;
    std::shared_ptr<GameServerLink> m_Link;
    // Under m_LinkMutex. The send stream: the end of what every settled link queued (where the next
    // link starts), and the stretches (after, up to] that links closed with unwritten, oldest first.
    uint64_t m_StreamEnd = 0;
    std::vector<std::pair<uint64_t, uint64_t>> m_Lost;
    bool m_WritesHeld = false;
    // Stretches forgotten past MaxLostStretches end at or below this.
    uint64_t m_LostForgottenEnd = 0;

    std::mutex m_CallbackMutex;
    NetDisconnectFunc m_DisconnectFunc = nullptr;
    void* m_DisconnectContext = nullptr;
    NetRowsFunc m_ThreadViewFunc = nullptr;
    void* m_ThreadViewContext = nullptr;
};
