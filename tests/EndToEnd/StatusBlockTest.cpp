/*
 * Runs the server under a per-process name, then reads its status block through the harness and
 * through ManagerView as a manager would. It checks the state, process ID and running fields
 * before and after start. It then checks that a command written into the block is run once and
 * cleared, and that a close request written there ends the server with exit 0.
 */
#include "tests/Harness/ServerHarness.h"
#include "tests/StatusBlock/ManagerView.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// The block is named after the process: a name of this test's own keeps parallel runs apart.
std::string OwnProcessName() { return "StatusBlock" + std::to_string(getpid()) + "_1"; }

// The field's value text up to its first blank ("1 (started)" reads "1").
std::string Value(const std::map<std::string, std::string>& fields, const std::string& name) {
    const auto at = fields.find(name);
    return at == fields.end() ? std::string("<none>") : at->second.substr(0, at->second.find(' '));
}
} // namespace

TEST(StatusBlock, TheManagerSeesTheServerRunsItsCommandAndClosesItOnRequest) {
    ServerHarness server("harness", OwnProcessName());
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    const std::string pid = std::to_string(server.Pid());

    // Start-up writes the block once: created, this process, alive.
    std::map<std::string, std::string> fields = server.ReadStatus();
    EXPECT_EQ(Value(fields, "ServerState"), "0");
    EXPECT_EQ(Value(fields, "ProcessID"), pid);
    EXPECT_EQ(Value(fields, "Running"), "1");

    ASSERT_TRUE(server.Control("start"));
    ASSERT_TRUE(server.GameServer().WaitForConnection(std::chrono::milliseconds(30000)));
    // The block is polled, not read once. fields keeps the last read so the checks below and the
    // failure message use it.
    EXPECT_TRUE(server.WaitUntil([&] {
        fields = server.ReadStatus();
        return Value(fields, "ServerState") == "1";
    })) << Value(fields, "ServerState") << "\n" << server.OutputAndLog();
    EXPECT_EQ(Value(fields, "ProcessID"), pid);
    EXPECT_EQ(Value(fields, "Running"), "1");
    EXPECT_EQ(Value(fields, "MaxPlayerCount"), "2000");

    ManagerView manager(server.StatusBlockName());
    ASSERT_TRUE(manager.IsOpen());
    // The 30-character command plus two zero bytes makes 32 bytes. The queued-count line below
    // expects 30, the text before the terminator.
    manager.SetBytes(80, std::string("print('admin ran', flush=True)\0", 32));
    EXPECT_TRUE(server.WaitForText("admin ran\n")) << server.OutputAndLog();
    // After running, the command area reads empty, and exactly one queued line shows the command
    // ran once.
    EXPECT_EQ(manager.Text(80, 1024), "");
    EXPECT_EQ(server.Count("Administrator command queued, 30 bytes"), 1u) << server.OutputAndLog();

    // Writing 1 into this word asks for a close. Reading 0 after exit shows the server set it back
    // before leaving.
    manager.SetU32(68, 1);
    EXPECT_EQ(server.WaitExit(), 0) << server.OutputAndLog();
    EXPECT_EQ(manager.U32(68), 0u);
    const std::string log = server.Log();
    for (const char* line : {"Close asked by the map manager", "Server Stop OK!", "Server Closed!"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}
