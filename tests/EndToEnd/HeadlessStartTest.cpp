#include "tests/Harness/ServerHarness.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
// A display nobody serves: high enough that no test machine's X server (often :99 under CI) has it.
constexpr const char* kNoDisplay = ":4719";
constexpr const char* kNoWayland = "mapserver-no-compositor";
} // namespace

// A map server runs on hosts without a display and on hosts whose display is set but out of reach.
// With no platform named, it starts on Qt's offscreen platform by itself; a platform the operator
// named is kept, even one that cannot run, and a -platform without a name, or with an empty one,
// names none.
TEST(HeadlessStart, WithoutAReachableDisplayTheServerStartsOffscreenUnlessAPlatformIsNamed) {
    struct Case {
        const char* Name;
        const char* Environment; // assignments for the child, beside an empty environment of displays
        const char* Arguments;   // before the probe's own
        bool Answers;            // exits 0 with the probe's answer
        const char* After = "";  // after the probe's own
    };
    const std::string noDisplay = std::string("DISPLAY='") + kNoDisplay + "'";
    const std::string noWayland = std::string("WAYLAND_DISPLAY='") + kNoWayland + "'";
    const std::string both = noDisplay + " " + noWayland;
    const std::string xcbOverNoDisplay = noDisplay + " QT_QPA_PLATFORM=xcb";
    const Case cases[] = {
        {"nothing set", "", "", true},
        {"an empty platform names none", "QT_QPA_PLATFORM=''", "", true},
        {"a display out of reach", noDisplay.c_str(), "", true},
        {"a Wayland display out of reach", noWayland.c_str(), "", true},
        {"both out of reach", both.c_str(), "", true},
        {"a named platform is kept", "QT_QPA_PLATFORM=xcb", "", false},
        {"a named platform is kept beside a display out of reach", xcbOverNoDisplay.c_str(), "", false},
        {"a platform argument is kept beside a display out of reach", noDisplay.c_str(), "-platform xcb",
         false},
        {"a platform argument is Qt's: the server reads what follows it", noDisplay.c_str(),
         "-platform offscreen", true},
        {"a platform argument with no name after it names none", noDisplay.c_str(), "", true, "-platform"},
        // A launcher's -platform "$VAR" with the variable empty.
        {"a platform argument with an empty name names none", noDisplay.c_str(), "-platform ''", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ServerHarness server;
        // The test run itself names the offscreen platform; the child starts without it and without a
        // display, then gets the case's own. Its Wayland sockets would be in its run folder.
        const std::string command =
            "cd '" + server.Folder() +
            "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "
            "XDG_RUNTIME_DIR='" +
            server.Folder() + "' " + c.Environment + " MAPSERVER_ROOT='" + server.Folder() +
            "' timeout 60 ./MapServer " + c.Arguments + " -CheckEurekaActive " + c.After + " 2>&1";
        const ChildResult r = RunChild(command);
        if (c.Answers) {
            EXPECT_EQ(r.ExitCode, 0) << r.Output;
        } else {
            EXPECT_NE(r.ExitCode, 0) << r.Output;
            EXPECT_NE(r.Output.find("xcb"), std::string::npos) << r.Output;
        }
    }
}

// The whole server under a display it cannot reach: it says in its log that the window is not shown
// and runs as it does headless.
TEST(HeadlessStart, ADisplayOutOfReachIsLoggedAndTheServerRuns) {
    ServerHarness server;
    server.SetEnvironment("QT_QPA_PLATFORM", std::nullopt);
    server.SetEnvironment("WAYLAND_DISPLAY", std::nullopt);
    server.SetEnvironment("XDG_SESSION_TYPE", std::nullopt);
    server.SetEnvironment("DISPLAY", kNoDisplay);
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    const std::string line = std::string("No display could be reached (DISPLAY=") + kNoDisplay +
                             "): the console window is not shown";
    EXPECT_EQ(CountText(server.Log(), line), 1u) << server.OutputAndLog();
    EXPECT_EQ(server.Stop(), 0) << server.OutputAndLog();
}

// Qt's own options on the command line are Qt's: the map manager's parameters are the ones that remain,
// wherever Qt's stood among them.
TEST(HeadlessStart, APlatformArgumentLeavesTheMapManagersParametersToTheServer) {
    ServerHarness server;
    server.SetEnvironment("QT_QPA_PLATFORM", std::nullopt);
    server.SetEnvironment("DISPLAY", std::nullopt);
    server.SetEnvironment("WAYLAND_DISPLAY", std::nullopt);
    std::vector<std::string> params = ServerHarness::DefaultParams();
    params[0] = server.Process();
    params.insert(params.begin(), {"-platform", "offscreen"});
    ASSERT_TRUE(server.Launch(params));
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    EXPECT_EQ(server.Stop(), 0) << server.OutputAndLog();
}
