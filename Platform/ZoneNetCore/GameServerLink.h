#pragma once
#include "Platform/ZoneNetCore/FrameReader.h"
#include "ShareDefine/Envelope/MMORPGPacket.h"

#include <asio/ip/tcp.hpp>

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

    GameServerLink(NetCoreRuntime& runtime, asio::io_context& io);
    ~GameServerLink();

    bool Open(const std::string& ip, int port);
    // Closes without a disconnect notice.
    void Close();
    bool IsOpen() const;
    // Queues one frame; dropped when the link is closed.
    void Send(const MMORPG::tagMMORPGPacketHead& head, uint8_t sendFlag, const char* data, uint32_t length);
    int QueuedFrames() const;

private:
    void StartRead();
    void OnRead(const std::error_code& ec, size_t n);
    // False when the link was dropped.
    bool ParseFrames();
    void StartWrite();
    void OnWrite(const std::error_code& ec, size_t n);
    // Closes with a log line and the disconnect notice.
    void Drop(const std::string& why);

    NetCoreRuntime& m_Runtime;
    asio::ip::tcp::socket m_Socket;
    mutable std::mutex m_Mutex;
    bool m_Open = false;
    // Only the read chain touches it (one read outstanding at a time).
    FrameReader m_Reader;
    std::string m_Pending;
    std::string m_Writing;
    int m_PendingFrames = 0;
    int m_WritingFrames = 0;
    bool m_WriteActive = false;
};
