#include "ShareDefine/SanitizerBuild.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

// A supervisor's signal closes the server by the close road: every player saved, Stop, the threads
// freed, exit 0; it is not a question, so no close query stands in the way.
TEST(ProcessLife, TermAndIntCloseARunningServerAndExitZero) {
    for (int signal : {SIGTERM, SIGINT}) {
        ServerHarness server;
        ASSERT_TRUE(server.Launch());
        ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
        server.Signal(signal);
        EXPECT_EQ(server.WaitExit(), 0) << signal << "\n" << server.OutputAndLog();
        const std::string log = server.Log();
        size_t at = 0;
        for (const char* line : {"Start Saving Player Data To save/SampleMap_1_Save, count = 0", "Saving Players OK!",
                                 "Server Stop OK!", "Thread FreeAll...", "Server Closed!"}) {
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << log;
        }
    }
}

TEST(ProcessLife, ASignalBeforeStartJustEndsTheProcess) {
    ServerHarness server;
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitExit(), 0) << server.OutputAndLog();
    EXPECT_EQ(server.Log().find("Server Closed!"), std::string::npos) << server.Log();
}

#if defined(MAPSERVER_ASAN)
namespace {
// A script of the server reads a freed block; the checked build reports it and ends the process.
void RunAServerThatReadsFreedMemory() {
    ServerHarness server;
    server.Write("Script/harness_switches.txt", "readfreed:GameWorldProcess");
    ASSERT_TRUE(server.Launch());
    // The world's first tick after Start reads it; the one failure expected is the harness's.
    if (server.WaitForStartedUp() && server.Control("start"))
        server.WaitUntil([&] { return !server.IsRunning(); }, ServerHarness::Ms(60000));
}
} // namespace

// The harness reads the server's own output: a sanitizer report there fails the test that ran it.
TEST(ProcessLife, ASanitizerReportOfTheServerFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(RunAServerThatReadsFreedMemory(), "heap-use-after-free");
}

// Stopped as its operator stops it, the server exits and its leak check runs: the check lists the
// interpreter's blocks it left out, which it does only when it ran.
TEST(ProcessLife, TheLeakCheckRunsWhenTheHarnessStopsTheServer) {
    ServerHarness server;
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    EXPECT_EQ(server.Stop(), 0) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("Suppressions used:"), std::string::npos) << server.Output();
}
#endif
