#pragma once
#include <cstdint>
#include <string>

// The GameServer's end of the link, inside the test: plain blocking sockets with timeouts.
class LoopbackPeer {
public:
    LoopbackPeer();
    ~LoopbackPeer();
    int Port() const { return m_Port; }
    bool Accept(int timeoutMs = 3000);
    bool Send(const std::string& bytes);
    // Exactly n bytes, or what arrived before the timeout.
    std::string Read(size_t n, int timeoutMs = 3000);
    // True when the other side closed (read answers end of file) within the timeout.
    bool WaitClosed(int timeoutMs = 3000);
    // As WaitClosed, a reset counting as well (a side that closes with bytes unread resets).
    bool WaitGone(int timeoutMs = 3000);
    void CloseConnection();

private:
    int m_Listen = -1;
    int m_Conn = -1;
    int m_Port = 0;
};

// Builds a frame as the wire carries it.
std::string Frame(uint32_t session, uint16_t index, uint8_t kind, uint8_t routeA, uint8_t routeB,
                  uint8_t flag, const std::string& payload);
