#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One envelope as it travels between the GameServer and the map server.
struct TestEnvelope {
    uint32_t SessionID = 0;
    uint16_t PlayerIndex = 0xFFFF;
    uint8_t Kind = 0;
    uint8_t RouteA = 0;
    uint8_t RouteB = 0;
    uint8_t SendFlag = 0;
    std::string Payload;
};

// A GameServer for tests and for running the map server by hand: listens on 127.0.0.1, takes the
// map server's connection (a new one replaces the old), records every envelope it receives and
// sends envelopes in the network library's framing: a u32 little-endian count N, the 9-byte
// routing header, the send-flag byte and N - 10 payload bytes.
class TestGameServer {
public:
    static constexpr uint32_t kMaxFrame = 16u * 1024 * 1024;

    TestGameServer();
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    // Port 0 picks a free port; false when the port cannot be bound.
    bool Listen(uint16_t port = 0);
    uint16_t Port() const { return m_Port; }
    void Stop();

    bool IsConnected() const { return m_Client.load() >= 0; }
    bool WaitForConnection(std::chrono::milliseconds timeout);
    // Closes the map server's link as a GameServer that goes away would.
    void DropConnection();
    // False: stops reading the link without closing it, as a GameServer that hangs; the socket's
    // receive buffer is made small, so what the map server sends next soon waits in its own queue.
    void SetReading(bool reading);

    bool Send(const TestEnvelope& envelope);
    // All of them in one write, as a burst arrives from a fast peer.
    bool SendBurst(const std::vector<TestEnvelope>& envelopes);
    // A bare server record: session 0, no player, kind 0, routes 0, flag 0.
    bool SendServerRecord(const std::string& payload);

    std::vector<TestEnvelope> Received() const;
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout);
    // Called on the server's thread for every envelope received (after it is recorded).
    void SetOnReceive(std::function<void(const TestEnvelope&)> handler);

    static std::string Frame(const TestEnvelope& envelope);
    // Cuts complete frames off the front of buffer; false for a count outside 10..16 MiB.
    static bool Unframe(std::string& buffer, std::vector<TestEnvelope>& out);

private:
    void Run();
    void CloseClient();

    int m_Listen = -1;
    std::atomic<int> m_Client{-1};
    std::atomic<bool> m_Reading{true};
    int m_Wake[2] = {-1, -1};
    uint16_t m_Port = 0;
    std::thread m_Thread;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<TestEnvelope> m_Received;
    std::function<void(const TestEnvelope&)> m_OnReceive;
    std::mutex m_SendMutex;
};
