/*
 * Runs a binding probe from three folders beside the test, each giving it a different network
 * library, and compares its combined output and exit code: a missing library, one lacking a
 * function, and a working one.
 */
#include "Platform/FileSystem.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {
// Runs a probe beside this test in its own folder, so it binds whatever library lies there.
ChildResult RunProbe(const std::string& folder, const std::string& probe) {
    // The path is quoted for the shell, and 2>&1 joins standard error to the output that is
    // compared.
    return RunChild("'" + PathAppend(PathAppend(GetExecutableFolder(), folder), probe) + "' 2>&1");
}
} // namespace

TEST(ZoneNetCoreBinding, FailuresEndTheProcessWithTheirBox) {
    struct Case {
        const char* Folder;
        std::string Output;
        int ExitCode;
    };
    const Case cases[] = {
        {"probe-netcore-missing", "[Error report] ZoneNetCore.dll!!!Fail to start server!!!\n", 1},
        {"probe-netcore-partial",
         "[Error report] Can't find PackRecorder_ShowForm function in ZoneNetCore.dll module!!!Fail to start "
         "server!!!\n",
         1},
        {".", "bound\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        ChildResult r = RunProbe(c.Folder, "netcore_binding_probe");
        EXPECT_EQ(r.Output, c.Output);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
}
