// What a player's send answers: taken into the queue of a connected link, or nothing, whatever left
// the link (never opened, closed by the peer, stopped by the server) or refused the frame.
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "tests/NetCore/LoopbackPeer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using MMORPG::MMORPGPacket;

namespace {
std::atomic<int> g_Disconnects{0};
int CountDisconnect(void*) {
    ++g_Disconnects;
    return -1;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

MMORPGPacket* Packet(int length) {
    MMORPGPacket* p = AllocNetPacket();
    p->SetSessionID(7);
    p->SetPlayerIndex(5);
    p->SetType(3);
    p->SetSendFlag(1);
    p->ReadData(std::string(static_cast<size_t>(length), 's').data(), length);
    return p;
}
} // namespace

TEST(NetCoreSendAnswer, OnlyAConnectedLinkTakesTheFrame) {
    enum class State { NeverConnected, Connected, PayloadTooLarge, ClosedByPeer, Stopped };
    const struct {
        const char* What;
        State Link;
        bool Taken;
    } rows[] = {
        {"never connected", State::NeverConnected, false},
        {"connected", State::Connected, true},
        {"a payload the peer would refuse", State::PayloadTooLarge, false},
        {"closed by the peer", State::ClosedByPeer, false},
        {"stopped by the server", State::Stopped, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        LogCapture log;
        g_Disconnects = 0;
        IGameServerProcess* process = GetGameServerProcess();
        IMapServerNetProxy* proxy = process->GetNetProxy();
        process->Init();
        process->SetDisconnectCallback(&CountDisconnect, nullptr);
        GetThreadManagerInterface()->StartThreads();
        LoopbackPeer peer;
        if (row.Link != State::NeverConnected) {
            ASSERT_TRUE(process->Connect("127.0.0.1", peer.Port()));
            ASSERT_TRUE(peer.Accept());
        }
        if (row.Link == State::ClosedByPeer) {
            peer.CloseConnection();
            ASSERT_TRUE(WaitFor([] { return g_Disconnects.load() == 1; }));
        }
        if (row.Link == State::Stopped)
            process->Stop();
        const int length = row.Link == State::PayloadTooLarge ? 16 * 1024 * 1024 : 4;
        EXPECT_EQ(proxy->SendPlayerPacket(Packet(length)), row.Taken);
        if (row.Taken) {
            EXPECT_EQ(peer.Read(4 + 10 + 4), Frame(7, 5, 3, 0, 0, 1, "ssss"));
        }
        process->Stop();
        GetThreadManagerInterface()->StopThreads();
        EXPECT_EQ(proxy->GetPacketCount(), 0) << "the envelope was not given back";
        FreeGameServerProcess();
    }
}

// A frame the link took is written once the socket took every byte of it, and lost when its link goes
// first (stopped, replaced, dropped by the peer); frames of one link never share a position with
// another's, so a later link's writes say nothing of an earlier link's lost frames.
TEST(NetCoreSendFate, AFrameIsWrittenOnlyOnceTheSocketTookItAndLostWhenItsLinkWentFirst) {
    LogCapture log;
    IGameServerProcess* process = GetGameServerProcess();
    IMapServerNetProxy* proxy = process->GetNetProxy();
    process->Init();
    LoopbackPeer first;
    const auto sendAt = [&](int length) {
        uint64_t end = 0;
        EXPECT_TRUE(proxy->SendPlayerPacketAt(Packet(length), &end));
        return end;
    };

    // No worker runs: the frames wait in the queue until the server stops the link.
    ASSERT_TRUE(process->Connect("127.0.0.1", first.Port()));
    ASSERT_TRUE(first.Accept());
    const uint64_t a = sendAt(4);
    const uint64_t b = sendAt(4);
    EXPECT_EQ(b - a, 4u + 10u + 4u) << "positions count the bytes of the wire";
    EXPECT_EQ(proxy->GetSendFate(a), NetSendFate::Queued);
    process->Stop();
    EXPECT_EQ(proxy->GetSendFate(a), NetSendFate::Lost);
    EXPECT_EQ(proxy->GetSendFate(b), NetSendFate::Lost);
    uint64_t refused = 1;
    EXPECT_FALSE(proxy->SendPlayerPacketAt(Packet(4), &refused));
    EXPECT_EQ(refused, 1u) << "a frame not taken has no position";

    // A new link writes; the frames of the stopped one stay lost.
    GetThreadManagerInterface()->StartThreads();
    LoopbackPeer second;
    ASSERT_TRUE(process->Connect("127.0.0.1", second.Port()));
    ASSERT_TRUE(second.Accept());
    const uint64_t c = sendAt(4);
    EXPECT_GT(c, b);
    EXPECT_EQ(second.Read(4 + 10 + 4), Frame(7, 5, 3, 0, 0, 1, "ssss"));
    EXPECT_TRUE(WaitFor([&] { return proxy->GetSendFate(c) == NetSendFate::Written; }));
    EXPECT_EQ(proxy->GetSendFate(b), NetSendFate::Lost);

    // The peer stops reading: what its socket cannot hold waits, and goes with the link when the peer
    // closes. The frame written before the stall stays written.
    const uint64_t big = [&] {
        uint64_t last = 0;
        for (int i = 0; i < 24; ++i)
            last = sendAt(1024 * 1024);
        return last;
    }();
    const uint64_t behind = sendAt(4);
    EXPECT_EQ(proxy->GetSendFate(behind), NetSendFate::Queued);
    second.CloseConnection();
    EXPECT_TRUE(WaitFor([&] { return proxy->GetSendFate(behind) == NetSendFate::Lost; }));
    EXPECT_EQ(proxy->GetSendFate(big), NetSendFate::Lost);
    EXPECT_EQ(proxy->GetSendFate(c), NetSendFate::Written);

    // A link replaced while it holds queued frames loses them; the new one starts past their end.
    GetThreadManagerInterface()->StopThreads();
    LoopbackPeer third;
    LoopbackPeer fourth;
    ASSERT_TRUE(process->Connect("127.0.0.1", third.Port()));
    ASSERT_TRUE(third.Accept());
    const uint64_t d = sendAt(4);
    ASSERT_TRUE(process->Connect("127.0.0.1", fourth.Port()));
    ASSERT_TRUE(fourth.Accept());
    EXPECT_EQ(proxy->GetSendFate(d), NetSendFate::Lost);
    const uint64_t e = sendAt(4);
    EXPECT_GT(e, d);
    EXPECT_EQ(proxy->GetSendFate(e), NetSendFate::Queued);
    GetThreadManagerInterface()->StartThreads();
    EXPECT_EQ(fourth.Read(4 + 10 + 4), Frame(7, 5, 3, 0, 0, 1, "ssss"));
    EXPECT_TRUE(WaitFor([&] { return proxy->GetSendFate(e) == NetSendFate::Written; }));
    EXPECT_EQ(proxy->GetSendFate(d), NetSendFate::Lost);

    process->Stop();
    GetThreadManagerInterface()->StopThreads();
    EXPECT_EQ(proxy->GetPacketCount(), 0) << "an envelope was not given back";
    FreeGameServerProcess();
}

// Frames a link queued and will never write, behind a GameServer that does not read, leave the send
// queue's count (and the memory that held them) when the link closes: the server stops it with no
// worker running or while a write waits on the peer, or the peer drops it. Their fate answers lost.
TEST(NetCoreSendFate, AClosedLinksUnwrittenFramesAreNoLongerCounted) {
    enum class Close { StopWithoutWorker, StopDuringAWrite, DroppedByPeer };
    const struct {
        const char* What;
        Close How;
    } rows[] = {
        {"stopped with no worker running", Close::StopWithoutWorker},
        {"stopped while a write waits on the peer", Close::StopDuringAWrite},
        {"dropped by the peer", Close::DroppedByPeer},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        LogCapture log;
        g_Disconnects = 0;
        IGameServerProcess* process = GetGameServerProcess();
        IMapServerNetProxy* proxy = process->GetNetProxy();
        process->Init();
        process->SetDisconnectCallback(&CountDisconnect, nullptr);
        const bool worker = row.How != Close::StopWithoutWorker;
        if (worker)
            GetThreadManagerInterface()->StartThreads();
        LoopbackPeer peer;
        ASSERT_TRUE(process->Connect("127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.Accept());
        // More than the kernel's buffers hold, so the worker's write stalls and the rest waits behind it.
        std::vector<uint64_t> ends;
        constexpr int kFrames = 24;
        for (int i = 0; i < kFrames; ++i) {
            uint64_t end = 0;
            ASSERT_TRUE(proxy->SendPlayerPacketAt(Packet(1024 * 1024), &end));
            ends.push_back(end);
        }
        uint64_t behind = 0;
        ASSERT_TRUE(proxy->SendPlayerPacketAt(Packet(4), &behind));
        EXPECT_EQ(proxy->GetSendFate(behind), NetSendFate::Queued);
        EXPECT_GT(process->GetSendQueueCount(), 0);
        if (!worker) {
            EXPECT_EQ(process->GetSendQueueCount(), kFrames + 1);
        }

        if (row.How == Close::DroppedByPeer) {
            peer.CloseConnection();
            ASSERT_TRUE(WaitFor([] { return g_Disconnects.load() == 1; }));
        } else {
            process->Stop();
        }
        EXPECT_EQ(process->GetSendQueueCount(), 0);
        EXPECT_EQ(proxy->GetSendFate(behind), NetSendFate::Lost);
        // Whatever the socket took whole before the close stays written; nothing is left waiting.
        for (uint64_t end : ends)
            EXPECT_NE(proxy->GetSendFate(end), NetSendFate::Queued);
        EXPECT_EQ(proxy->GetSendFate(ends.back()), NetSendFate::Lost);

        // The worker closes the socket and ends the stalled write; the count stays where it is.
        process->Stop();
        if (worker)
            GetThreadManagerInterface()->StopThreads();
        EXPECT_EQ(process->GetSendQueueCount(), 0);
        EXPECT_EQ(proxy->GetPacketCount(), 0) << "an envelope was not given back";
        FreeGameServerProcess();
    }
}

// While the server holds the link's writes, frames are taken (and given a position) but none reaches
// the socket, also on a link made meanwhile; released, they leave in the order they were taken. A
// link stopped while held loses what it held.
TEST(NetCoreHoldWrites, FramesTakenWhileHeldLeaveInOrderOnlyOnceReleased) {
    LogCapture log;
    IGameServerProcess* process = GetGameServerProcess();
    IMapServerNetProxy* proxy = process->GetNetProxy();
    process->Init();
    GetThreadManagerInterface()->StartThreads();
    const auto sendAt = [&](const std::string& payload) {
        MMORPGPacket* p = Packet(static_cast<int>(payload.size()));
        p->ReadData(payload.data(), static_cast<int>(payload.size()));
        uint64_t end = 0;
        EXPECT_TRUE(proxy->SendPlayerPacketAt(p, &end));
        return end;
    };

    proxy->HoldWrites(true);
    LoopbackPeer peer;
    ASSERT_TRUE(process->Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    const uint64_t a = sendAt("aaaa");
    const uint64_t b = sendAt("bbbb");
    EXPECT_EQ(peer.Read(1, 300), "") << "a held frame reached the socket";
    EXPECT_EQ(proxy->GetSendFate(a), NetSendFate::Queued);
    EXPECT_EQ(proxy->GetSendFate(b), NetSendFate::Queued);
    proxy->HoldWrites(false);
    EXPECT_EQ(peer.Read(2 * (4 + 10 + 4)), Frame(7, 5, 3, 0, 0, 1, "aaaa") + Frame(7, 5, 3, 0, 0, 1, "bbbb"));
    EXPECT_TRUE(WaitFor([&] { return proxy->GetSendFate(b) == NetSendFate::Written; }));
    // Released, a frame goes at once as always.
    const uint64_t c = sendAt("cccc");
    EXPECT_EQ(peer.Read(4 + 10 + 4), Frame(7, 5, 3, 0, 0, 1, "cccc"));
    EXPECT_TRUE(WaitFor([&] { return proxy->GetSendFate(c) == NetSendFate::Written; }));

    proxy->HoldWrites(true);
    const uint64_t d = sendAt("dddd");
    EXPECT_EQ(peer.Read(1, 300), "");
    process->Stop();
    EXPECT_EQ(proxy->GetSendFate(d), NetSendFate::Lost);
    proxy->HoldWrites(false);
    GetThreadManagerInterface()->StopThreads();
    EXPECT_EQ(proxy->GetPacketCount(), 0) << "an envelope was not given back";
    FreeGameServerProcess();
}
