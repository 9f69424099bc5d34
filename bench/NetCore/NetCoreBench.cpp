// Envelopes through the library's loopback link and back, against a plain socket echo of the same
// bytes in the same run: the figure to read is the ratio of the two.
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int PayloadSize = 64;
constexpr int FrameSize = 4 + 10 + PayloadSize;

// Accepts one connection and sends back every byte it reads.
class EchoServer {
public:
    EchoServer() {
        m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(m_Listen, 1);
        socklen_t len = sizeof(a);
        ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_Port = ntohs(a.sin_port);
        m_Thread = std::thread([this] {
            int c = ::accept(m_Listen, nullptr, nullptr);
            int one = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            char buf[1 << 16];
            ssize_t n;
            while ((n = ::recv(c, buf, sizeof(buf), 0)) > 0)
                if (::send(c, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                    break;
            ::close(c);
        });
    }
    ~EchoServer() {
        m_Thread.join();
        ::close(m_Listen);
    }
    int Port() const { return m_Port; }

private:
    int m_Listen;
    int m_Port;
    std::thread m_Thread;
};

// Context switches of every thread of the process (the echo peer's too) so far.
long Switches() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_nvcsw + r.ru_nivcsw;
}

// Switches per iteration since `from`: where one core is shared, each switch costs more than the
// frames a round trip hands over.
void CountSwitches(benchmark::State& state, long from) {
    state.counters["switches"] =
        benchmark::Counter(static_cast<double>(Switches() - from), benchmark::Counter::kAvgIterations);
}

// One SendPlayerPacket per envelope, or SendPlayerPackets in bursts of at most BurstSize as the
// server's sends to many receivers hand them over.
constexpr size_t BurstSize = 256;
template <bool Batched> void RoundTrip(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    EchoServer echo;
    IGameServerProcess* process = GetGameServerProcess();
    IMapServerNetProxy* proxy = process->GetNetProxy();
    GetThreadManagerInterface()->StartThreads();
    if (!process->Connect("127.0.0.1", echo.Port())) {
        state.SkipWithError("connect failed");
        return;
    }
    std::string payload(PayloadSize, 'p');
    std::vector<MMORPG::MMORPGPacket*> held;
    // Where an iteration's time goes: handing the batch over, then waiting for it and popping it.
    std::chrono::steady_clock::duration handOver{}, back{};
    const long switchesBefore = Switches();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            MMORPG::MMORPGPacket* p = AllocNetPacket();
            p->SetSessionID(static_cast<uint32_t>(i));
            p->SetPlayerIndex(3);
            p->SetType(1);
            p->ReadData(payload.data(), PayloadSize);
            if constexpr (Batched) {
                held.push_back(p);
                if (held.size() == BurstSize || i + 1 == batch) {
                    proxy->SendPlayerPackets(held.data(), static_cast<int>(held.size()));
                    held.clear();
                }
            } else {
                proxy->SendPlayerPacket(p);
            }
        }
        const auto sent = std::chrono::steady_clock::now();
        handOver += sent - start;
        for (int got = 0; got < batch;) {
            if (MMORPG::MMORPGPacket* p = proxy->PopRecvPacket()) {
                benchmark::DoNotOptimize(p->Data());
                proxy->FreePacket(p);
                ++got;
            } else {
                std::this_thread::yield(); // the idle pump would sleep here; do not starve the worker
            }
        }
        back += std::chrono::steady_clock::now() - sent;
    }
    const auto us = [&](std::chrono::steady_clock::duration d) {
        return benchmark::Counter(std::chrono::duration<double, std::micro>(d).count(),
                                  benchmark::Counter::kAvgIterations);
    };
    CountSwitches(state, switchesBefore);
    state.counters["handover_us"] = us(handOver);
    state.counters["back_us"] = us(back);
    state.SetBytesProcessed(state.iterations() * batch * FrameSize * 2);
    process->Stop();
    GetThreadManagerInterface()->StopThreads();
    FreeGameServerProcess();
}

void PlainSocketEcho(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    EchoServer echo;
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(echo.Port()));
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::string frames(static_cast<size_t>(batch) * FrameSize, 'p');
    std::string back(frames.size(), '\0');
    const long switchesBefore = Switches();
    for (auto _ : state) {
        // Same bytes as the envelope run; the writer and reader take turns so neither side stalls.
        size_t sent = 0, read = 0;
        while (read < back.size()) {
            if (sent < frames.size()) {
                ssize_t n = ::send(s, frames.data() + sent, std::min<size_t>(frames.size() - sent, 1 << 15),
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    sent += static_cast<size_t>(n);
            }
            ssize_t n =
                ::recv(s, back.data() + read, back.size() - read, sent < frames.size() ? MSG_DONTWAIT : 0);
            if (n > 0)
                read += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(back.data());
    }
    CountSwitches(state, switchesBefore);
    state.SetBytesProcessed(state.iterations() * batch * FrameSize * 2);
    ::close(s);
}

void NetCoreEnvelopesRoundTrip(benchmark::State& state) {
    RoundTrip<false>(state);
}
void NetCoreEnvelopesBatchRoundTrip(benchmark::State& state) {
    RoundTrip<true>(state);
}
} // namespace

BENCHMARK(PlainSocketEcho)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();
BENCHMARK(NetCoreEnvelopesRoundTrip)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();
BENCHMARK(NetCoreEnvelopesBatchRoundTrip)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();
