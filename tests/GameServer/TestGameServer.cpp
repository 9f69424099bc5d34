/*
 * Plays the GameServer end of one TCP link on loopback: a background thread accepts connections,
 * reads bytes, cuts them into envelopes with Unframe and records them, while test threads send
 * framed envelopes. m_Mutex guards the received list and the handler and backs the m_Changed
 * waits; m_SendMutex keeps each write whole and keeps the client socket from being closed during a
 * write. Listen must come first; Stop, also run by the destructor, wakes the thread through the
 * pipe and joins it before closing descriptors.
 */
#include "tests/GameServer/TestGameServer.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr size_t kHeadSize = 10; // routing header and send flag

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads the four bytes at at as little-endian, folding from the highest byte down; the caller must
// make sure four bytes are there.
uint32_t GetU32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
    return v;
}

// Loops until every byte is written, retrying a call cut short by a signal; MSG_NOSIGNAL makes a
// write to a closed peer fail instead of raising SIGPIPE.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

TestGameServer::TestGameServer() = default;

TestGameServer::~TestGameServer() {
    Stop();
}

std::string TestGameServer::Frame(const TestEnvelope& e) {
    std::string out;
    // The count covers the header and the payload but not itself: a 4-byte payload gives 14 and an
    // 18-byte frame.
    PutU32(out, static_cast<uint32_t>(kHeadSize + e.Payload.size()));
    PutU32(out, e.SessionID);
    out.push_back(static_cast<char>(e.PlayerIndex & 0xFF));
    out.push_back(static_cast<char>(e.PlayerIndex >> 8));
    out.push_back(static_cast<char>(e.Kind));
    out.push_back(static_cast<char>(e.RouteA));
    out.push_back(static_cast<char>(e.RouteB));
    out.push_back(static_cast<char>(e.SendFlag));
    out += e.Payload;
    return out;
}

// Consumes only whole frames, so a partial one stays in buffer for the next call; on a bad count
// it stops, keeping in out the frames decoded before it.
bool TestGameServer::Unframe(std::string& buffer, std::vector<TestEnvelope>& out) {
    size_t used = 0;
    bool ok = true;
    while (buffer.size() - used >= 4) {
        const uint32_t count = GetU32(buffer, used);
        if (count < kHeadSize || count > kMaxFrame) {
            ok = false;
            break;
        }
        if (buffer.size() - used - 4 < count)
            break;
        const size_t at = used + 4;
        TestEnvelope e;
        e.SessionID = GetU32(buffer, at);
        e.PlayerIndex = static_cast<uint16_t>(static_cast<uint8_t>(buffer[at + 4]) |
                                              (static_cast<uint8_t>(buffer[at + 5]) << 8));
        e.Kind = static_cast<uint8_t>(buffer[at + 6]);
        e.RouteA = static_cast<uint8_t>(buffer[at + 7]);
        e.RouteB = static_cast<uint8_t>(buffer[at + 8]);
        e.SendFlag = static_cast<uint8_t>(buffer[at + 9]);
        e.Payload.assign(buffer, at + kHeadSize, count - kHeadSize);
        out.push_back(std::move(e));
        used += 4 + count;
    }
    buffer.erase(0, used);
    return ok;
}

bool TestGameServer::Listen(uint16_t port) {
    // Stopping first lets Listen be called again on a running server, ending the old thread and
    // closing the old link.
    Stop();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || pipe2(m_Wake, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_Listen = fd;
    m_Port = ntohs(address.sin_port);
    // The thread starts only once the socket and the wake pipe exist, since Run polls both.
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void TestGameServer::Stop() {
    if (m_Listen < 0)
        return;
    // A byte on the wake pipe makes Run's poll return and the thread end; joining before closing
    // keeps it from polling closed descriptors.
    const char wake = 1;
    (void)!write(m_Wake[1], &wake, 1);
    if (m_Thread.joinable())
        m_Thread.join();
    CloseClient();
    close(m_Listen);
    close(m_Wake[0]);
    close(m_Wake[1]);
    m_Listen = -1;
    m_Wake[0] = m_Wake[1] = -1;
    m_Port = 0;
}

void TestGameServer::CloseClient() {
    // Holding m_SendMutex lets a Send in progress finish before its socket is closed; exchange
    // leaves only one caller with the descriptor to close.
    std::lock_guard<std::mutex> lock(m_SendMutex);
    int fd = m_Client.exchange(-1);
    if (fd >= 0)
        close(fd);
}

void TestGameServer::DropConnection() {
    int fd = m_Client.load();
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR); // the server's thread sees the end and closes it
}

void TestGameServer::SetReading(bool reading) {
    if (!reading) {
        const int fd = m_Client.load();
        const int small = 64 * 1024;
        if (fd >= 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    }
    m_Reading.store(reading);
}

bool TestGameServer::WaitForConnection(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, timeout, [this] { return IsConnected(); });
}

bool TestGameServer::Send(const TestEnvelope& envelope) {
    std::lock_guard<std::mutex> lock(m_SendMutex);
    int fd = m_Client.load();
    return fd >= 0 && WriteAll(fd, Frame(envelope));
}

// Frames everything before taking the lock, then writes it with one WriteAll so no other sender's
// frame falls between them.
bool TestGameServer::SendBurst(const std::vector<TestEnvelope>& envelopes) {
    std::string bytes;
    for (const TestEnvelope& envelope : envelopes)
        bytes += Frame(envelope);
    std::lock_guard<std::mutex> lock(m_SendMutex);
    int fd = m_Client.load();
    return fd >= 0 && WriteAll(fd, bytes);
}

bool TestGameServer::SendServerRecord(const std::string& payload) {
    TestEnvelope e;
    e.Payload = payload;
    return Send(e);
}

std::vector<TestEnvelope> TestGameServer::Received() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Received;
}

bool TestGameServer::WaitForReceived(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, timeout, [&] { return m_Received.size() >= count; });
}

void TestGameServer::SetOnReceive(std::function<void(const TestEnvelope&)> handler) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OnReceive = std::move(handler);
}

void TestGameServer::Run() {
    std::string buffer;
    char chunk[65536];
    for (;;) {
        // While reading is stopped the link is not watched; a short wait notices the restart.
        const bool reading = m_Reading.load();
        // With no client the descriptor is -1 and only the first two entries are polled; while not
        // reading, the client is polled for no events and each wait lasts 20 ms.
        pollfd fds[3] = {{m_Wake[0], POLLIN, 0},
                         {m_Listen, POLLIN, 0},
                         {m_Client.load(), static_cast<short>(reading ? POLLIN : 0), 0}};
        const nfds_t count = fds[2].fd >= 0 ? 3 : 2;
        if (poll(fds, count, reading ? -1 : 20) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the wake pipe, the byte from Stop, ends the thread.
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents & POLLIN) {
            int client = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                int yes = 1;
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
                // A new link replaces the old: the old socket is closed and any partial frame left
                // from it is cleared.
                CloseClient();
                buffer.clear();
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Client.store(client);
                }
                m_Changed.notify_all();
            }
            // Polls again, since the client entry of this round may be the old socket just closed.
            continue;
        }
        if (count < 3 || fds[2].revents == 0 || !reading)
            continue;
        const ssize_t got = recv(fds[2].fd, chunk, sizeof(chunk), 0);
        std::vector<TestEnvelope> envelopes;
        // Zero bytes mean the peer closed the link and a negative count an error; either, or a bad
        // frame count, closes the client after what was decoded is recorded.
        bool keep = got > 0;
        if (keep) {
            buffer.append(chunk, static_cast<size_t>(got));
            keep = Unframe(buffer, envelopes);
        }
        {
            // The handler runs with m_Mutex held, so it must not call Received, WaitForReceived or
            // SetOnReceive, which lock it again; Send uses the other mutex.
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const TestEnvelope& e : envelopes) {
                m_Received.push_back(e);
                if (m_OnReceive)
                    m_OnReceive(e);
            }
        }
        if (!keep)
            CloseClient();
        m_Changed.notify_all();
    }
}
