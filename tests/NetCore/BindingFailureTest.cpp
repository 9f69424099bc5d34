#include "Platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {
struct ChildResult {
    std::string Output;
    int ExitCode = -1;
};

// Runs a probe beside this test in its own folder, so it binds whatever library lies there.
ChildResult RunProbe(const std::string& folder, const std::string& probe) {
    std::string cmd = "'" + PathAppend(PathAppend(GetExecutableFolder(), folder), probe) + "' 2>&1";
    ChildResult r;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return r;
    char buf[512];
    while (fgets(buf, sizeof(buf), f))
        r.Output += buf;
    int status = pclose(f);
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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
