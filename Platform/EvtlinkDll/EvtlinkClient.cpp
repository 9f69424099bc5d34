/*
 * A TCP client that frames events for the event link and keeps the connection alive. Init stores
 * the settings under the mutex, connects, sends the hello frame and starts the heartbeat thread.
 * SendEvent and SendEventEx build their bodies without the lock and send under it. A failed send
 * closes the socket, and the heartbeat thread reconnects and sends a fresh hello on its next beat;
 * Deinit stops and joins that thread before closing.
 */
#include "Platform/EvtlinkDll/EvtlinkClient.h"

#include "Platform/DateTime.h"
#include "Platform/FileSystem.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 3000;

// "C:\\ServerLog" from the server's settings: a drive path lives under the data root.
std::string LocalFolder(const std::string& folder) {
    // Example: "C:\ServerLog" becomes "C:/ServerLog", then the data root joined with "ServerLog";
    // any other path comes back with only its backslashes turned.
    std::string path = ToUnixPath(folder);
    if (path.size() >= 3 && isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '/')
        return PathAppend(GetDataRoot(), path.substr(3));
    return path;
}

// Little-endian: the lowest byte goes first.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
// The length prefix counts the kind byte too, so an 8-byte hello body gets a prefix of 9.
std::string Frame(uint8_t kind, const std::string& body) {
    std::string f;
    PutU32(f, static_cast<uint32_t>(body.size() + 1));
    f.push_back(static_cast<char>(kind));
    return f + body;
}
} // namespace

EvtlinkClient::~EvtlinkClient() { Deinit(); }

void EvtlinkClient::Note(const std::string& text) {
    if (m_LogDir.empty())
        return;
    DateTimeParts p;
    DecodeDateTime(Now(), p);
    std::string path = PathAppend(m_LogDir, "EvtlinkDll.txt");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[512];
    int n = snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d\t%s\n", p.Year, p.Month, p.Day, p.Hour,
                     p.Minute, p.Second, text.c_str());
    // snprintf reports the untruncated length, so the write is capped at the buffer less its
    // terminator; longer notes are cut short.
    if (n > 0 && write(fd, line, static_cast<size_t>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1)) < 0)
        n = 0;
    close(fd);
}

int EvtlinkClient::OpenSocket() const {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_Port));
    if (m_Port <= 0 || m_Port > 65535 || inet_pton(AF_INET, m_Ip.c_str(), &addr.sin_addr) != 1)
        return -1;
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return -1;
    // The socket is non-blocking so the connect can be bounded: poll waits up to kConnectTimeoutMs
    // for writability, and SO_ERROR then tells whether the connect itself succeeded.
    int rc = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd pfd{s, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        rc = (poll(&pfd, 1, kConnectTimeoutMs) == 1 && getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
                 ? 0
                 : -1;
    }
    if (rc != 0) {
        close(s);
        return -1;
    }
    int flags = fcntl(s, F_GETFL);
    // Back to blocking mode, so a send waits until the whole frame is taken.
    fcntl(s, F_SETFL, flags & ~O_NONBLOCK);
    int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

bool EvtlinkClient::AdoptSocketLocked(int s) {
    if (s < 0)
        return false;
    // Any earlier socket is closed first, and the hello is the first frame on each new connection;
    // a failed hello send closes the new socket as well.
    CloseLocked();
    m_Socket = s;
    std::string hello;
    PutU32(hello, m_GroupId);
    PutU32(hello, m_ServerId);
    return SendFrameLocked(Frame(kHello, hello));
}

void EvtlinkClient::CloseLocked() {
    if (m_Socket >= 0)
        close(m_Socket);
    m_Socket = -1;
}

bool EvtlinkClient::SendFrameLocked(const std::string& frame) {
    if (m_Socket < 0)
        return false;
    const char* p = frame.data();
    size_t left = frame.size();
    while (left > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error rather than raise SIGPIPE.
        ssize_t w = send(m_Socket, p, left, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // Closing leaves m_Socket at -1, which the heartbeat loop takes as the cue to
            // reconnect.
            CloseLocked();
            Note("link lost");
            return false;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    return true;
}

bool EvtlinkClient::Init(const std::string& logDir, const std::string& ip, int port, int groupId, int serverId,
                         int heartInterval) {
    // Deinit takes the mutex itself and joins any earlier heartbeat thread, so it must run before
    // the lock here.
    Deinit();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LogDir = LocalFolder(logDir);
    m_Ip = ip;
    m_Port = port;
    m_GroupId = static_cast<uint32_t>(groupId);
    m_ServerId = static_cast<uint32_t>(serverId);
    m_HeartInterval = heartInterval > 0 ? heartInterval : 60000;
    // Without a first connection no heartbeat thread starts, so nothing reconnects until Init is
    // called again.
    if (!AdoptSocketLocked(OpenSocket())) {
        Note("connect to " + ip + ":" + std::to_string(port) + " failed");
        return false;
    }
    Note("connected to " + ip + ":" + std::to_string(port));
    m_Stopping = false;
    m_Heartbeat = std::thread([this] { HeartbeatLoop(); });
    return true;
}

void EvtlinkClient::Deinit() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the mutex so the waiting predicate cannot miss it; the join happens unlocked
        // because the thread needs the mutex to leave its wait.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    if (m_Heartbeat.joinable())
        m_Heartbeat.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    CloseLocked();
}

void EvtlinkClient::HeartbeatLoop() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Stopping) {
        // The wait releases the mutex so sends can proceed meanwhile; it returns true only when
        // stopping was requested.
        if (m_Wake.wait_for(lock, std::chrono::milliseconds(m_HeartInterval), [this] { return m_Stopping; }))
            break;
        if (m_Socket < 0) {
            // Sends from the game thread must not wait for a slow connect.
            lock.unlock();
            int s = OpenSocket();
            lock.lock();
            // Deinit may have run while the mutex was released; a fresh socket is then closed
            // rather than adopted.
            if (m_Stopping) {
                if (s >= 0)
                    close(s);
                break;
            }
            // A failed connect or hello waits a full interval before the next try.
            if (!AdoptSocketLocked(s))
                continue;
            Note("reconnected");
            continue;
        }
        // The result is dropped: a failed beat has already closed the socket, and the next beat
        // reopens it.
        SendFrameLocked(Frame(kHeartbeat, std::string()));
    }
}

bool EvtlinkClient::SendEvent(uint32_t eventId, const char* data, uint32_t length) {
    std::string body;
    PutU32(body, eventId);
    // A null data pointer is sent as length 0 whatever length says.
    PutU32(body, data ? length : 0);
    if (data)
        body.append(data, length);
    std::lock_guard<std::mutex> lock(m_Mutex);
    return SendFrameLocked(Frame(kEvent, body));
}

bool EvtlinkClient::SendEventEx(const std::string& text, uint8_t value, const char* data, uint32_t length, int32_t r1,
                                int32_t r2) {
    if (text.size() > 0xFFFF)
        return false;
    std::string body;
    PutU16(body, static_cast<uint16_t>(text.size()));
    body += text;
    body.push_back(static_cast<char>(value));
    PutU32(body, data ? length : 0);
    if (data)
        body.append(data, length);
    PutU32(body, static_cast<uint32_t>(r1));
    PutU32(body, static_cast<uint32_t>(r2));
    std::lock_guard<std::mutex> lock(m_Mutex);
    return SendFrameLocked(Frame(kEventEx, body));
}
