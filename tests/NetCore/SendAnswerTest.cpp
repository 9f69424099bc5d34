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
