#include "ShareDefine/SanitizerBuild.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A supervisor's signal, Ctrl-C or the hang-up of a closed terminal closes the server by the close
// road: every player saved, Stop, the threads freed, exit 0; it is not a question, so no close query
// stands in the way.
TEST(ProcessLife, TermIntAndHupCloseARunningServerAndExitZero) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ServerHarness server;
        ASSERT_TRUE(server.Launch());
        ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
        server.Signal(signal);
        EXPECT_EQ(server.WaitExit(), 0) << signal << "\n" << server.OutputAndLog();
        const std::string log = server.Log();
        size_t at = 0;
        const std::string saving = "Start Saving Player Data To save/" + server.Process() + "_Save, count = 0";
        for (const std::string& line :
             {saving, std::string("Saving Players OK!"), std::string("Server Stop OK!"),
              std::string("Thread FreeAll..."), std::string("Server Closed!")}) {
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << log;
        }
    }
}

namespace {
// The signals the process ignores, from its /proc status line (bit n-1 for signal n); 0 unreadable.
unsigned long long IgnoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}
} // namespace

// A server started to outlive its terminal (nohup) keeps ignoring the hang-up: only the operator's
// own close ends it.
TEST(ProcessLife, AServerStartedToIgnoreTheHangUpKeepsIgnoringIt) {
    ServerHarness server;
    server.IgnoreHangUp(true);
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    EXPECT_NE(IgnoredSignals(server.Pid()) & (1ull << (SIGHUP - 1)), 0u);
    EXPECT_EQ(server.Stop(), 0) << server.OutputAndLog();
}

TEST(ProcessLife, ASignalBeforeStartJustEndsTheProcess) {
    ServerHarness server;
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitExit(), 0) << server.OutputAndLog();
    EXPECT_EQ(server.Log().find("Server Closed!"), std::string::npos) << server.Log();
}

// A supervisor's signal at any moment of the start-up ends the process with 0 and nothing to save:
// here while Qt is being set up, before the window exists, held there by its logging rules, which it
// reads from a pipe the test keeps open.
TEST(ProcessLife, ASignalDuringTheStartUpEndsTheProcessWithZero) {
    ServerHarness server;
    const std::string rules = server.Folder() + "/qtlogging.ini";
    ASSERT_EQ(mkfifo(rules.c_str(), 0600), 0);
    server.SetEnvironment("QT_LOGGING_CONF", rules);
    ASSERT_TRUE(server.Launch());
    // A writer's open succeeds only once the server opened the pipe to read it.
    int writer = -1;
    server.WaitUntil([&] {
        writer = open(rules.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0 || !server.IsRunning();
    });
    ASSERT_GE(writer, 0) << server.OutputAndLog();
    // The signal is pending before the pipe ends, so the server takes it within its start-up.
    server.Signal(SIGTERM);
    close(writer);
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
