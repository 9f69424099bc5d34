#pragma once
#include "Platform/ZoneNetCore/FrameReader.h"
#include "ShareDefine/Envelope/MMORPGPacket.h"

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

    GameServerLink(NetCoreRuntime& runtime, asio::io_context& io);
    ~GameServerLink();

    bool Open(const std::string& ip, int port);
    // Closes without a disconnect notice.
    void Close();
    bool IsOpen() const;
    // Queues one frame; dropped when the link is closed. The worker thread writes everything queued
    // by then in one go, so the caller never touches the socket.
    void Send(const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, const char* data, uint32_t length);
    int QueuedFrames() const;

private:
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
    asio::ip::tcp::socket m_Socket;
    // Socket operations: the worker starts reads and writes, a closing thread closes. Taken before
    // m_Mutex when both are needed; Send never takes it, so a queued frame never waits for a syscall.
    std::mutex m_SocketMutex;
    // The state and the send buffers.
    mutable std::mutex m_Mutex;
    bool m_Open = false;
    // Only the read chain touches it (one read outstanding at a time).
    FrameReader m_Reader;
    std::string m_Pending;
    std::string m_Writing;
    int m_PendingFrames = 0;
    int m_WritingFrames = 0;
    bool m_WriteActive = false;
    bool m_WritePosted = false;
    std::atomic<uint64_t> m_Appended{0};
    std::atomic<size_t> m_AppendedBytes{0};
    static constexpr int CoalesceTurns = 64;
    static constexpr size_t CoalesceBytes = 16 * 1024;
};
