// The close of a server whose GameServer is still sending: what arrives after the last frame step is
// still queued when the process exits, and goes back to the network library's pool after exit() has
// destroyed the closing thread's own envelope cache.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace e2e;

TEST(ServerClose, FramesStillQueuedWhenTheServerExitsGoBackCleanly) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    TestEnvelope heartbeat;
    heartbeat.Kind = 7; // ignored by the server: it only passes through the system queue
    heartbeat.Payload = "beat";
    const std::vector<TestEnvelope> burst(500, heartbeat);
    std::atomic<bool> done{false};
    std::atomic<int> bursts{0};
    // Heartbeats until the server's link goes with its close, so the worker keeps queueing them
    // while the close runs and the frame step no longer takes them.
    std::thread flood([&] {
        while (!done && server.GameServer().SendBurst(burst))
            ++bursts;
    });
    // The frame step has taken and freed envelopes of the flood on the closing thread.
    EXPECT_TRUE(server.WaitUntil([&] { return bursts >= 20; }));
    EXPECT_EQ(server.Stop(), 0) << server.OutputAndLog();
    done = true;
    flood.join();
}
