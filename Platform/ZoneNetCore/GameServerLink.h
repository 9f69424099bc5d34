#pragma once
#include "Platform/ZoneNetCore/FrameCodec.h"
#include "Platform/ZoneNetCore/FrameReader.h"
#include "Platform/ZoneNetCore/NetDeliverLists.h"
#include "Platform/ZoneNetCore/Prefetch.h"
#include "Platform/ZoneNetCore/SpinMutex.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"

#include <asio/ip/tcp.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NetCoreRuntime;

// One TCP connection to the GameServer. Completion handlers hold the link alive, so the process
// object may be freed while operations are still pending.
class GameServerLink : public std::enable_shared_from_this<GameServerLink> {
public:
    static constexpr int ConnectTimeoutMs = 2000;
    // Bytes queued and not yet taken by the kernel. A GameServer that stops reading would otherwise
    // grow the queue without end; past this the link is dropped. Four of the largest frames fit.
    static constexpr size_t MaxUnsentBytes = 64u * 1024u * 1024u;

    // stateMutex guards the link's state and send queue; it is the runtime's link mutex, so a send
    // takes one lock for the link pointer and the queue together.
    GameServerLink(NetCoreRuntime& runtime, asio::io_context& io, SpinMutex& stateMutex);
    ~GameServerLink();

    bool Open(const std::string& ip, int port);
    // Closes without a disconnect notice.
    void Close();
    // Close in two halves, for a caller that holds the state mutex: the link stops taking frames and
    // settles its stream, what it queued and did not write counted lost and freed (CloseLocked; false
    // when it was closed already), then its socket goes on the worker (CloseOnWorker, unlocked).
    bool CloseLocked();
    // CloseSocket on the worker's thread, or here while no worker runs.
    void CloseOnWorker();
    bool IsOpen() const;
    // With the state mutex held, before the link takes its first frame: its stream starts there.
    void StartStreamLocked(uint64_t at) { m_QueuedEnd = m_WritingEnd = m_WrittenEnd = at; }
    // With the state mutex held: where the last frame queued ends in the send stream.
    uint64_t QueuedEndLocked() const { return m_QueuedEnd; }
    uint64_t WrittenEndLocked() const { return m_WrittenEnd; }

    // What a queued frame asks of its sender once the state mutex is released.
    enum class Queued { Done, WakeWorker, Overflow };
    // With the state mutex held: queues one frame; dropped when the link is closed. The worker thread
    // writes everything queued by then in one go, so the caller never touches the socket. Past the
    // bound the queue is freed and the answer is Overflow with the bytes that were unsent.
    Queued QueueLocked(const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, const char* data,
                       uint32_t length, size_t& unsent);
    // With the state mutex held, after one or more QueueLocked: tells a worker that waits for the rest
    // of a burst that it is still coming.
    void NoteQueuedLocked();
    // Without the mutex, for an answer other than Done: wakes the worker or drops the link.
    void AfterQueue(Queued what, size_t unsent);
    // With the state mutex held.
    bool IsOpenLocked() const { return m_Open.load(std::memory_order_relaxed); }
    int QueuedFramesLocked() const { return m_PendingFrames + m_WritingFrames; }
    // With the state mutex held: while held, frames are queued and the worker starts no write. True
    // when the release leaves frames to write: the caller then wakes the worker (AfterQueue).
    bool HoldWritesLocked(bool held);

private:
    // QueueLocked past the bound: frees the queue and closes the state.
    [[gnu::noinline]] Queued OverflowLocked();
    void StartRead();
    void OnRead(const std::error_code& ec, size_t n);
    // False when the link was dropped.
    bool ParseFrames();
    // On the worker thread: writes what is queued unless a write is under way.
    void StartWrite();
    void OnWrite(const std::error_code& ec, size_t n);
    // Closes with a log line and the disconnect notice.
    void Drop(const std::string& why);

    // Closes the socket (under m_SocketMutex); m_Open is already false.
    void CloseSocket();

    NetCoreRuntime& m_Runtime;
    // The worker's side: only the worker's thread touches these while the link runs.
    asio::ip::tcp::socket m_Socket;
    // Socket operations: the worker starts reads and writes and closes (a connecting thread starts the
    // first read). Taken before
    // m_Mutex when both are needed; Send never takes it, so a queued frame never waits for a syscall.
    std::mutex m_SocketMutex;
    // Only the read chain touches these (one read outstanding at a time).
    FrameReader m_Reader;
    // Free envelopes the reader fills next (PacketPool::TakeRead); back to the pool with the link.
    std::vector<MMORPG::MMORPGPacket*> m_Spare;
    NetDeliverLists m_Sorted;
    FrameCodec::SendBuffer m_Writing;
    // The state and the send buffers (the runtime's link mutex).
    SpinMutex& m_Mutex;

    // The senders' side, on lines of its own: a send writes here for every frame, and the worker's
    // reads must not pull these lines away between two sends.
    // Written under m_Mutex; the worker's reads look at it without the lock.
    alignas(64) std::atomic<bool> m_Open{false};
    FrameCodec::SendBuffer m_Pending;
    int m_PendingFrames = 0;
    int m_WritingFrames = 0;
    // Positions in the send stream: the end of the last frame queued, of the write under way, and of
    // the last write the socket took whole.
    uint64_t m_QueuedEnd = 0;
    uint64_t m_WritingEnd = 0;
    uint64_t m_WrittenEnd = 0;
    bool m_WriteActive = false;
    bool m_WritePosted = false;
    bool m_WritesHeld = false;
    // The part of m_Pending last told to the worker, in NoteStep units.
    size_t m_NotedStep = 0;
    static constexpr size_t NoteStep = 1024;
    static constexpr size_t PrefetchAhead = 512;
    // The worker watches these while a burst is being queued: a line of their own.
    alignas(64) std::atomic<uint64_t> m_Appended{0};
    std::atomic<size_t> m_AppendedBytes{0};
    static constexpr int CoalesceTurns = 64;
    static constexpr size_t CoalesceBytes = 16 * 1024;
};

// Inline: every send runs them under the lock.
inline GameServerLink::Queued GameServerLink::QueueLocked(const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag,
                                                          const char* data, uint32_t length, size_t& unsent) {
    if (!m_Open)
        return Queued::Done;
    unsent = m_Pending.Size() + (m_WriteActive ? m_Writing.Size() : 0) + FrameCodec::PrefixSize +
             FrameCodec::HeadSize + length;
    // The figure said is the total the refused frame would have made, so it stands above the bound.
    if (unsent > MaxUnsentBytes) [[unlikely]]
        return OverflowLocked();
    FrameCodec::Append(m_Pending, head, sendFlag, data, length);
    ++m_PendingFrames;
    m_QueuedEnd += FrameCodec::PrefixSize + FrameCodec::HeadSize + length;
    // The kernel read this buffer on the worker's core at the last write, so each new line the frames
    // fill must first be taken from that core, and the next send's lock waits for it. Asking for the
    // lines a few frames ahead, for writing, lets those fetches run while the sender works.
    if (m_Pending.Size() + PrefetchAhead < m_Pending.Capacity())
        NetPrefetch::ForWrite(m_Pending.End() + PrefetchAhead);
    if (m_WriteActive || m_WritePosted || m_WritesHeld)
        return Queued::Done;
    m_WritePosted = true;
    return Queued::WakeWorker;
}

inline bool GameServerLink::HoldWritesLocked(bool held) {
    m_WritesHeld = held;
    if (held || !m_Open || m_WriteActive || m_WritePosted || m_PendingFrames == 0)
        return false;
    m_WritePosted = true;
    return true;
}

inline void GameServerLink::NoteQueuedLocked() {
    // The worker reads this line while it waits for a burst, so each store costs the sender a cache
    // miss: it is written once per NoteStep bytes queued (a worker's turn sees several), not per frame.
    // Written only under m_Mutex: plain stores, no locked add.
    const size_t step = m_Pending.Size() / NoteStep;
    if (step == m_NotedStep)
        return;
    m_NotedStep = step;
    m_Appended.store(m_Appended.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    m_AppendedBytes.store(m_Pending.Size(), std::memory_order_relaxed);
}
