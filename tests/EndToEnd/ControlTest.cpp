/*
 * End-to-end tests launch the server and drive it through its control messages (start, stop,
 * close) against a fake GameServer that the harness owns. Each test reads the outcome only from
 * the server's output and log. Each test builds its own ServerHarness and changes settings before
 * Launch. It waits for startup before sending any control message, then waits on log text or line
 * counts. On failure a test prints the output and log, so a stalled step shows where the server
 * stopped.
 */
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using Ms = std::chrono::milliseconds;

TEST(Control, StartWaitsForTheGameServerThenFramesRunAndTheCloseMessageStopsTheServer) {
    ServerHarness server;
    // With the fake GameServer stopped before Launch, the first Start finds no listener, so the
    // test can see Start keep waiting rather than fail.
    server.GameServer().Stop(); // nobody listens yet
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    ASSERT_TRUE(server.Control("start")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("Connecting Game Server...")) << server.OutputAndLog();
    // The half-second pause gives a Start that wrongly went ahead time to log the "OK!" line,
    // which must not appear while nobody listens.
    std::this_thread::sleep_for(Ms(500));
    EXPECT_EQ(server.Log().find("Connecting Game Server...OK!"), std::string::npos) << server.Log();
    ASSERT_TRUE(server.GameServer().Listen(server.GameServerPort()))
        << "port " << server.GameServerPort() << ": " << std::strerror(errno);
    ASSERT_TRUE(server.GameServer().WaitForConnection(Ms(30000))) << server.OutputAndLog();
    // Two GameWorldProcess lines show that frames kept running after the connection, not just one.
    ASSERT_TRUE(server.WaitForCount("GameWorldProcess", 2)) << server.OutputAndLog();

    ASSERT_TRUE(server.Control("close")) << server.OutputAndLog();
    EXPECT_EQ(server.WaitExit(), 0) << server.OutputAndLog();
    const std::string log = server.Log();
    // The save line names this process's save folder and a count of zero, since no player logged
    // in.
    const std::string saving = "Start Saving Player Data To save/" + server.Process() + "_Save, count = 0";
    for (const std::string& line :
         {std::string("Connecting Game Server...OK!"), std::string("Starting Threads...OK"),
          std::string("Refreshing GUI...OK"), saving, std::string("Saving Players OK!"), std::string("Server Stop OK!"),
          std::string("Thread FreeAll..."), std::string("Server Closed!")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(Control, ASettingsErrorEndsStartWithNothingStartedAndStartStaysEnabled) {
    ServerHarness server;
    // "noport" is not a number, so reading the settings fails at each Start.
    server.SetSetting("edt_port", "noport");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp());
    for (size_t pressed = 1; pressed <= 2; ++pressed) {
        // A Start left disabled after the first failure would ignore the second press.
        ASSERT_TRUE(server.Control("start"));
        // Waiting for the count to reach the press number shows that each press logged its own
        // config error.
        ASSERT_TRUE(server.WaitForCount("Config error:", pressed)) << server.Log();
    }
    EXPECT_TRUE(server.IsRunning());
    const std::string log = server.OutputAndLog();
    for (const char* line : {"Connecting Game Server...OK!", "Starting Threads...", "GameWorldProcess"})
        EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(Control, ALinkLostAfterStopAndStartAgainIsStillSeen) {
    ServerHarness server;
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.Control("stop"));
    ASSERT_TRUE(server.WaitForText("Server Stop OK!"));
    ASSERT_TRUE(server.Control("start"));
    // A count of 2 tells the second Start's line apart from the first one's, which is still in the
    // log.
    ASSERT_TRUE(server.WaitForCount("Starting Threads...OK", 2)) << server.Log();
    ASSERT_TRUE(server.GameServer().WaitForConnection(Ms(20000)));
    // The link is dropped from the GameServer side after the restart.
    server.GameServer().DropConnection();
    EXPECT_TRUE(server.WaitForText("Disconnect From GameServer!")) << server.Log();
}

TEST(Control, TheGameServerAddressMayBeAHostName) {
    ServerHarness server;
    server.SetSetting("edt_ip", "localhost");
    ASSERT_TRUE(server.Launch());
    EXPECT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
}

TEST(Control, AnAddressThatDoesNotResolveIsSaidAtMostOnceASecond) {
    ServerHarness server;
    // The .invalid top-level domain is reserved and never resolves.
    server.SetSetting("edt_ip", "no-such-host.invalid");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp());
    ASSERT_TRUE(server.Control("start"));
    ASSERT_TRUE(server.WaitForText("does not resolve")) << server.Log();
    const auto first = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(Ms(1500));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    // Start retries every millisecond; the line must not follow it.
    EXPECT_LE(static_cast<double>(server.Count("does not resolve")), seconds + 2) << server.Log();
}
