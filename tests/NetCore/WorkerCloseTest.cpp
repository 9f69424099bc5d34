#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "tests/NetCore/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// Holds the worker thread inside the disconnect callback until released.
struct WorkerHold {
    std::atomic<int> Calls{0};
    std::atomic<bool> Released{false};
    static int OnDisconnect(void* context) {
        auto* self = static_cast<WorkerHold*>(context);
        ++self->Calls;
        while (!self->Released)
            std::this_thread::yield();
        return -1;
    }
};

bool WaitForCalls(const WorkerHold& hold, int calls) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (hold.Calls != calls) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

// The worker writes a burst in steps and uses the socket between them without a lock, so a close
// from another thread could pull the socket (and its number) from under a write. Stop, a new Connect
// and the send bound therefore leave the close to the worker: while the worker is busy elsewhere the
// link reads as closed at once and delivers nothing more, and its socket closes when the worker gets
// to it.
TEST(NetCoreClose, ALinkIsClosedOnTheWorkerThread) {
    IGameServerProcess* process = GetGameServerProcess();
    WorkerHold hold;
    process->SetDisconnectCallback(&WorkerHold::OnDisconnect, &hold);
    GetThreadManagerInterface()->StartThreads();
    LoopbackPeer first;
    LoopbackPeer second;
    ASSERT_TRUE(process->Connect("127.0.0.1", first.Port()));
    ASSERT_TRUE(first.Accept());
    // The first link's drop holds the worker in the callback.
    first.CloseConnection();
    ASSERT_TRUE(WaitForCalls(hold, 1));
    struct ReleaseAtEnd {
        WorkerHold& Hold;
        ~ReleaseAtEnd() { Hold.Released = true; }
    } release{hold};

    ASSERT_TRUE(process->Connect("127.0.0.1", second.Port()));
    ASSERT_TRUE(second.Accept());
    process->Stop();
    EXPECT_FALSE(process->IsConnected());
    EXPECT_FALSE(second.WaitGone(200)) << "the socket was closed by the calling thread";
    // What the peer sends while the close waits for the worker is not delivered: the link is closed.
    ASSERT_TRUE(second.Send(Frame(0, 0xFFFF, 9, 0, 0, 0, "after the stop")));
    hold.Released = true;
    EXPECT_TRUE(second.WaitGone());
    EXPECT_EQ(hold.Calls, 1) << "a Stop is not a lost link";

    GetThreadManagerInterface()->StopThreads();
    IMapServerNetProxy* proxy = process->GetNetProxy();
    EXPECT_FALSE(proxy->HasSystemPacket());
    EXPECT_EQ(proxy->GetPacketCount(), 0);
    FreeGameServerProcess();
}

// A Stop just before the threads stop (the server's own Stop and close do both at once) still closes
// the socket: the worker runs the close asked before the threads are stopped.
TEST(NetCoreClose, AStopRightBeforeTheThreadsStopClosesTheSocket) {
    IGameServerProcess* process = GetGameServerProcess();
    GetThreadManagerInterface()->StartThreads();
    LoopbackPeer peer;
    ASSERT_TRUE(process->Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(peer.Accept());
    process->Stop();
    GetThreadManagerInterface()->StopThreads();
    EXPECT_TRUE(peer.WaitGone()) << "the link's socket stayed open after the threads stopped";
    EXPECT_EQ(process->GetNetProxy()->GetPacketCount(), 0);
    FreeGameServerProcess();
}
