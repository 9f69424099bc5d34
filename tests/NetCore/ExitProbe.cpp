// A child process for the exit test: takes frames from a loopback GameServer, frees some of them on
// this thread (as the frame step does) and closes as the server closes, with the rest still queued.
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "tests/NetCore/LoopbackPeer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main() {
    constexpr int kFreed = 10;
    constexpr int kLeft = 100;
    LoopbackPeer peer;
    IGameServerProcess* process = GetGameServerProcess();
    IMapServerNetProxy* proxy = process->GetNetProxy();
    GetThreadManagerInterface()->StartThreads();
    if (!process->Connect("127.0.0.1", peer.Port()) || !peer.Accept())
        return 2;
    std::string frames;
    for (int i = 0; i < kFreed + kLeft; ++i)
        frames += Frame(static_cast<uint32_t>(i), 3, 1, 0, 0, 0, "exit");
    if (!peer.Send(frames))
        return 2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (process->GetRecvQueueCount() < kFreed + kLeft) {
        if (std::chrono::steady_clock::now() > until)
            return 3;
        std::this_thread::yield();
    }
    for (int i = 0; i < kFreed; ++i)
        proxy->FreePacket(proxy->PopRecvPacket());
    std::printf("queued at exit: %d\n", process->GetRecvQueueCount());
    process->Stop();
    FreeGameServerProcess();
    GetThreadManagerInterface()->StopThreads();
    return 0;
}
