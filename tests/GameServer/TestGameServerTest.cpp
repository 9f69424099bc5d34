/*
 * Checks TestGameServer's framing on its own, then a live link to the network library's GameServer
 * process that carries envelopes both ways.
 */
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "tests/GameServer/TestGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(TestGameServerFraming, FramesRoundTripAndCountsOutsideTheLimitsDropTheLink) {
    TestEnvelope e;
    e.SessionID = 0x01020304;
    e.PlayerIndex = 0x0506;
    e.Kind = 1;
    e.RouteA = 7;
    e.RouteB = 8;
    e.SendFlag = 1;
    e.Payload = std::string("\x01\x02\x00z", 4);
    std::string bytes = TestGameServer::Frame(e);
    // The count 0x0E is the 10 header bytes plus the 4 payload bytes; session and player index
    // follow least significant byte first.
    EXPECT_EQ(bytes, std::string("\x0E\0\0\0\x04\x03\x02\x01\x06\x05\x01\x07\x08\x01\x01\x02\x00z", 18));
    // Seven bytes of a second frame are enough to read its count but not the whole frame, so they
    // must stay in the stream.
    std::string stream = bytes + bytes.substr(0, 7);
    std::vector<TestEnvelope> out;
    ASSERT_TRUE(TestGameServer::Unframe(stream, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].SessionID, e.SessionID);
    EXPECT_EQ(out[0].PlayerIndex, e.PlayerIndex);
    EXPECT_EQ(out[0].RouteB, 8);
    EXPECT_EQ(out[0].Payload, e.Payload);
    EXPECT_EQ(stream.size(), 7u);

    // Counts below 10 and above kMaxFrame fail at once on the four count bytes alone, with nothing
    // decoded.
    for (uint32_t count : {0u, 9u, TestGameServer::kMaxFrame + 1}) {
        std::string bad(reinterpret_cast<const char*>(&count), 4);
        std::vector<TestEnvelope> none;
        EXPECT_FALSE(TestGameServer::Unframe(bad, none)) << count;
        EXPECT_TRUE(none.empty());
    }
}

TEST(TestGameServerLink, TheNetworkLibrarysLinkCarriesEnvelopesBothWays) {
    TestGameServer server;
    ASSERT_TRUE(server.Listen());
    IGameServerProcess* process = GetGameServerProcess();
    process->Init();
    // Threads are started before Connect; the server then waits for its own thread to accept the
    // link.
    GetThreadManagerInterface()->StartThreads();
    ASSERT_TRUE(process->Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.WaitForConnection(5s));

    IMapServerNetProxy* proxy = process->GetNetProxy();
    // The arguments arrive as RouteB 6, RouteA 9, session 77 and player index 3, as the checks
    // below show.
    proxy->SendPacket(6, 9, 77, 3, 1, "\x05\x06", 2);
    proxy->SendServerPacket("\x01\x02\x03", 3);
    ASSERT_TRUE(server.WaitForReceived(2, 5s));
    std::vector<TestEnvelope> got = server.Received();
    EXPECT_EQ(got[0].SessionID, 77u);
    EXPECT_EQ(got[0].PlayerIndex, 3);
    EXPECT_EQ(got[0].RouteA, 9);
    EXPECT_EQ(got[0].RouteB, 6);
    EXPECT_EQ(got[0].Payload, "\x05\x06");
    EXPECT_EQ(got[1].PlayerIndex, 0xFFFF);
    EXPECT_EQ(got[1].Kind, 0);
    EXPECT_EQ(got[1].Payload, "\x01\x02\x03");

    ASSERT_TRUE(server.SendServerRecord(std::string("\x01\x09", 2)));
    MMORPG::MMORPGPacket_Stack packet;
    const auto until = std::chrono::steady_clock::now() + 5s;
    // The record reaches the proxy on the library's threads, so the test polls for it for up to
    // five seconds.
    while (!proxy->PopSystemPacket(&packet) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(std::string(packet.Data(), static_cast<size_t>(packet.Length())), std::string("\x01\x09", 2));

    process->Stop();
    GetThreadManagerInterface()->StopThreads();
    FreeGameServerProcess();
}
