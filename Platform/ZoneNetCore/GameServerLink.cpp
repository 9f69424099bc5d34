#include "Platform/ZoneNetCore/GameServerLink.h"

#include "Platform/ZoneNetCore/FrameCodec.h"
#include "Platform/ZoneNetCore/NetCoreRuntime.h"
#include "Platform/ZoneNetCore/Prefetch.h"
#include "Platform/ServerLog.h"

#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <arpa/inet.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif
#include <atomic>
#include <chrono>
#include <netdb.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace NetPrefetch {
bool HasWriteHint() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & (1u << 8)) != 0;
#else
    return false;
#endif
}
const bool WriteHint = HasWriteHint();
} // namespace NetPrefetch

namespace {

struct Endpoint {
    sockaddr_storage Addr{};
    socklen_t Length = 0;
};

// An address literal as it stands; anything else is a host name, resolved to every address it has
// (a name such as "localhost" may answer IPv6 first while the GameServer listens on IPv4). A name
// that does not resolve is said at most once a second, since Start retries every millisecond.
std::vector<Endpoint> ResolveAddress(const std::string& ip, int port) {
    std::vector<Endpoint> out;
    Endpoint e;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&e.Addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&e.Addr);
    if (inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        e.Length = sizeof(*v4);
        out.push_back(e);
        return out;
    }
    if (inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        e.Length = sizeof(*v6);
        out.push_back(e);
        return out;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ip.empty() ? EAI_NONAME : ::getaddrinfo(ip.c_str(), service.c_str(), &hints, &found);
    if (rc != 0 || found == nullptr) {
        static std::atomic<int64_t> lastSaid{-1000000};
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        int64_t last = lastSaid.load();
        if (now - last >= 1000 && lastSaid.compare_exchange_strong(last, now))
            LogWarning("GameServer address \"%s\" does not resolve: %s", ip.c_str(),
                       rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
        return out;
    }
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(e.Addr))
            continue;
        Endpoint each;
        std::memcpy(&each.Addr, a->ai_addr, a->ai_addrlen);
        each.Length = a->ai_addrlen;
        out.push_back(each);
    }
    ::freeaddrinfo(found);
    return out;
}

// A non-blocking connect bounded by a timeout, so a silent address never stalls the caller.
int ConnectOne(const Endpoint& to) {
    int fd = ::socket(to.Addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to.Addr), to.Length) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd pfd{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof(err);
        if (::poll(&pfd, 1, GameServerLink::ConnectTimeoutMs) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// The first address of the name that takes the connection.
int ConnectWithTimeout(const std::string& ip, int port, bool& isV6) {
    for (const Endpoint& to : ResolveAddress(ip, port)) {
        const int fd = ConnectOne(to);
        if (fd >= 0) {
            isV6 = to.Addr.ss_family == AF_INET6;
            return fd;
        }
    }
    return -1;
}
} // namespace

GameServerLink::GameServerLink(NetCoreRuntime& runtime, asio::io_context& io, SpinMutex& stateMutex)
    : m_Runtime(runtime), m_Socket(io), m_Mutex(stateMutex) {}

GameServerLink::~GameServerLink() {
    std::error_code ec;
    m_Socket.close(ec);
    std::vector<MMORPG::MMORPGPacket*> none;
    m_Runtime.Pool.GiveBack(none, m_Spare);
}

bool GameServerLink::Open(const std::string& ip, int port) {
    if (port <= 0 || port > 65535)
        return false;
    bool isV6 = false;
    int fd = ConnectWithTimeout(ip, port, isV6);
    if (fd < 0)
        return false;
    std::lock_guard<std::mutex> socketLock(m_SocketMutex);
    std::error_code ec;
    m_Socket.assign(isV6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), fd, ec);
    if (ec) {
        ::close(fd);
        return false;
    }
    {
        std::lock_guard<SpinMutex> lock(m_Mutex);
        m_Open = true;
    }
    StartRead();
    return true;
}

void GameServerLink::CloseSocket() {
    std::lock_guard<std::mutex> socketLock(m_SocketMutex);
    std::error_code ec;
    m_Socket.close(ec);
}

void GameServerLink::Close() {
    {
        std::lock_guard<SpinMutex> lock(m_Mutex);
        CloseLocked();
    }
    CloseOnWorker();
}

bool GameServerLink::CloseLocked() {
    if (!m_Open)
        return false;
    m_Open = false;
    m_Runtime.SettleLocked(m_WrittenEnd, m_QueuedEnd);
    // Its unwritten frames are lost from here: neither counted nor held until the next link. A write
    // under way keeps its buffer, which asio still reads; OnWrite frees it.
    m_Pending.Release();
    m_PendingFrames = 0;
    m_WritingFrames = 0;
    if (!m_WriteActive)
        m_Writing.Release();
    return true;
}

// A write runs in steps, each a handler on the worker that uses the socket without a lock: closed from
// another thread between two steps, the socket (and its number, which the system hands out again)
// would go from under the write. So the worker closes it; while no worker runs nothing uses it.
void GameServerLink::CloseOnWorker() {
    auto self = shared_from_this();
    m_Runtime.OnWorker([self] { self->CloseSocket(); });
}

// The worker asks after every read: no lock, so it never takes the senders' line away.
bool GameServerLink::IsOpen() const {
    return m_Open.load(std::memory_order_acquire);
}

void GameServerLink::Drop(const std::string& why) {
    {
        std::lock_guard<SpinMutex> lock(m_Mutex);
        if (!CloseLocked())
            return;
    }
    CloseSocket();
    LogWarning("%s", why.c_str());
    m_Runtime.NotifyDisconnect();
}

// Called with m_SocketMutex held.
void GameServerLink::StartRead() {
    char* at = m_Reader.WritePtr();
    auto self = shared_from_this();
    m_Socket.async_read_some(asio::buffer(at, m_Reader.WriteRoom()),
                             [self](const std::error_code& ec, size_t n) { self->OnRead(ec, n); });
}

void GameServerLink::OnRead(const std::error_code& ec, size_t n) {
    m_Runtime.HandledEvents.fetch_add(1, std::memory_order_relaxed);
    if (ec) {
        if (!IsOpen())
            return;
        if (ec == asio::error::eof && m_Reader.Pending() == 0)
            Drop("GameServer link closed by peer");
        else if (ec == asio::error::eof)
            Drop("GameServer link dropped: truncated frame, " + std::to_string(m_Reader.Pending()) +
                 " bytes left unread");
        else
            Drop("GameServer link dropped: read error: " + ec.message());
        return;
    }
    // A link closed by its owner delivers nothing more, though its socket waits for this thread.
    if (!IsOpen())
        return;
    m_Runtime.RecvTotal.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
    m_Reader.Commit(n);
    if (!ParseFrames())
        return;
    std::lock_guard<std::mutex> socketLock(m_SocketMutex);
    if (IsOpen())
        StartRead();
}

bool GameServerLink::ParseFrames() {
    NetDeliverLists& sorted = m_Sorted;
    sorted.Clear();
    PacketPool& pool = m_Runtime.Pool;
    PacketRecorder& recorder = m_Runtime.Recorder;
    const bool recording = recorder.IsRecording();
    uint32_t badLength = 0;
    // One pass over the read: each frame is cut, decoded into an envelope and sorted to its queue as
    // it is reached, while the envelope's line is at hand.
    bool ok = m_Reader.Cut(
        [&](const char* body, uint32_t n) {
            MMORPG::MMORPGPacket* p = pool.TakeRead(m_Spare);
            FrameCodec::Decode(body, n, *p);
            if (recording)
                recorder.Record(false, p->Head(), p->GetSendFlag(), n - FrameCodec::HeadSize);
            sorted.Add(p);
        },
        badLength);
    pool.CountRead(sorted.Total);
    // The frames ahead of a bad one are whole: they are delivered.
    m_Runtime.Deliver(sorted);
    if (!ok)
        Drop("GameServer link dropped: frame length " + std::to_string(badLength) + " out of range");
    return ok;
}

GameServerLink::Queued GameServerLink::OverflowLocked() {
    // The GameServer has stopped taking what is sent: the link goes, and the queue with it.
    CloseLocked();
    return Queued::Overflow;
}

void GameServerLink::AfterQueue(Queued what, size_t unsent) {
    auto self = shared_from_this();
    if (what == Queued::WakeWorker) {
        asio::post(m_Socket.get_executor(), [self] { self->StartWrite(); });
        return;
    }
    if (what != Queued::Overflow)
        return;
    CloseOnWorker();
    LogWarning("GameServer link dropped: %zu bytes unsent with the refused frame, more than %zu", unsent,
               MaxUnsentBytes);
    // The disconnect callback runs on a library thread, as for every other drop.
    asio::post(m_Socket.get_executor(), [self] { self->m_Runtime.NotifyDisconnect(); });
}

void GameServerLink::StartWrite() {
    // A burst of sends leaves in one write rather than in as many pieces as the worker can catch:
    // while frames keep arriving, the worker gives the sender a moment more (a bounded number of turns).
    // Once a write's worth is queued it goes at once, so the peer works on it while the rest is queued.
    for (int turn = 0; turn < CoalesceTurns; ++turn) {
        const uint64_t seen = m_Appended.load(std::memory_order_relaxed);
        if (m_AppendedBytes.load(std::memory_order_relaxed) >= CoalesceBytes)
            break;
        std::this_thread::yield();
        if (m_Appended.load(std::memory_order_relaxed) == seen)
            break;
    }
    {
        std::lock_guard<SpinMutex> lock(m_Mutex);
        m_WritePosted = false;
        if (!m_Open || m_WriteActive || m_PendingFrames == 0 || m_WritesHeld)
            return;
        m_Writing.Clear();
        m_Writing.Swap(m_Pending);
        // A burst leaves a large buffer behind; it is not kept for the quiet times after.
        if (m_Pending.Capacity() > 4 * FrameReader::Chunk)
            m_Pending.Release();
        m_WritingFrames = m_PendingFrames;
        m_PendingFrames = 0;
        m_WritingEnd = m_QueuedEnd;
        m_NotedStep = 0;
        m_AppendedBytes.store(0, std::memory_order_relaxed);
        m_WriteActive = true;
    }
    // Only this thread touches m_Writing until the write completes.
    std::lock_guard<std::mutex> socketLock(m_SocketMutex);
    auto self = shared_from_this();
    // The whole burst in one send where the socket takes it: by default each send is cut at 64 KiB,
    // and on a shared core every cut costs the peer a wake-up of its own.
    asio::async_write(
        m_Socket, asio::buffer(m_Writing.Data(), m_Writing.Size()),
        [](const std::error_code& ec, size_t) -> size_t { return ec ? 0 : MaxUnsentBytes; },
        [self](const std::error_code& ec, size_t n) { self->OnWrite(ec, n); });
}

void GameServerLink::OnWrite(const std::error_code& ec, size_t n) {
    m_Runtime.HandledEvents.fetch_add(1, std::memory_order_relaxed);
    bool open = false;
    {
        std::lock_guard<SpinMutex> lock(m_Mutex);
        m_WriteActive = false;
        m_WritingFrames = 0;
        // The link closed while this write ran: its buffer is free of asio now.
        if (!m_Open)
            m_Writing.Release();
        if (ec && !m_Open)
            return;
        // A link closed meanwhile has settled this write as lost already: its answer stands.
        open = m_Open;
        if (!ec && open)
            m_WrittenEnd = m_WritingEnd;
    }
    if (ec) {
        Drop("GameServer link dropped: write error: " + ec.message());
        return;
    }
    // A write that completes after its link closed (it can wait in the worker's queue across a stop of
    // the threads and a later Init) is not counted, as a read then is not.
    if (open)
        m_Runtime.SendTotal.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
    StartWrite();
}
