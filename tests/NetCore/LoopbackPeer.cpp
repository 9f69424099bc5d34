/*
 * Plays the GameServer's end of the link over loopback. It holds a listener on a kernel-chosen
 * port and one accepted connection at a time, does blocking sends and reads bounded by poll
 * timeouts, and builds frames in the wire layout.
 */
#include "tests/NetCore/LoopbackPeer.h"

#include <algorithm>
#include <cerrno>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackPeer::LoopbackPeer() {
    m_Listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // The zeroed address leaves port 0, so the kernel picks a free port, and getsockname reads it
    // back into m_Port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(m_Listen, 4);
    socklen_t len = sizeof(a);
    ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_Port = ntohs(a.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
    CloseConnection();
    if (m_Listen >= 0)
        ::close(m_Listen);
}

bool LoopbackPeer::Accept(int timeoutMs) {
    // An earlier connection is closed first, so the peer holds one link at most. poll bounds the
    // wait, and a timeout returns false.
    CloseConnection();
    pollfd p{m_Listen, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    m_Conn = ::accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
    return m_Conn >= 0;
}

bool LoopbackPeer::Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a send to a closed link into an error instead of SIGPIPE. Short sends
        // loop until every byte is out.
        ssize_t n = ::send(m_Conn, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string LoopbackPeer::Read(size_t n, int timeoutMs) {
    std::string out;
    static char buf[1 << 16];
    while (out.size() < n) {
        pollfd p{m_Conn, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            break;
        // Each recv asks only for what is still missing, so bytes beyond n stay in the socket for
        // the next Read.
        ssize_t got = ::recv(m_Conn, buf, std::min(sizeof(buf), n - out.size()), 0);
        if (got <= 0)
            break;
        out.append(buf, static_cast<size_t>(got));
    }
    return out;
}

bool LoopbackPeer::WaitClosed(int timeoutMs) {
    char c;
    pollfd p{m_Conn, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    return ::recv(m_Conn, &c, 1, 0) == 0;
}

bool LoopbackPeer::WaitGone(int timeoutMs) {
    char c;
    pollfd p{m_Conn, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    const ssize_t n = ::recv(m_Conn, &c, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

void LoopbackPeer::CloseConnection() {
    if (m_Conn >= 0)
        ::close(m_Conn);
    m_Conn = -1;
}

std::string Frame(uint32_t session, uint16_t index, uint8_t kind, uint8_t routeA, uint8_t routeB,
                  uint8_t flag, const std::string& payload) {
    // The length prefix counts the 10-byte header plus the payload but not itself. For example,
    // payload "x" gives 11, a 15-byte frame in all.
    uint32_t n = static_cast<uint32_t>(10 + payload.size());
    std::string f;
    // Multi-byte fields go lowest byte first (little-endian).
    for (int i = 0; i < 4; ++i)
        f += static_cast<char>(n >> (8 * i));
    for (int i = 0; i < 4; ++i)
        f += static_cast<char>(session >> (8 * i));
    f += static_cast<char>(index);
    f += static_cast<char>(index >> 8);
    f += static_cast<char>(kind);
    f += static_cast<char>(routeA);
    f += static_cast<char>(routeB);
    f += static_cast<char>(flag);
    return f + payload;
}
