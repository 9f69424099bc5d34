#include "tests/Harness/ServerHarness.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

// A map server runs on hosts without a display. With none there and no platform named, it starts on
// Qt's offscreen platform by itself; a platform the operator named is kept, even one that cannot run.
TEST(HeadlessStart, WithoutADisplayTheServerStartsOffscreenUnlessAPlatformIsNamed) {
    struct Case {
        const char* Name;
        const char* Platform; // QT_QPA_PLATFORM for the child, null: unset
        bool Answers;          // exits 0 with the probe's answer
    };
    const Case cases[] = {
        {"nothing set", nullptr, true},
        {"an empty platform names none", "", true},
        {"a named platform is kept", "xcb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ServerHarness server;
        // The test run itself names the offscreen platform; the child starts without it and without a
        // display.
        std::string command = "cd '" + server.Folder() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
        if (c.Platform)
            command += std::string(" QT_QPA_PLATFORM='") + c.Platform + "'";
        command += " MAPSERVER_ROOT='" + server.Folder() + "' timeout 60 ./MapServer -CheckEurekaActive 2>&1";
        const ChildResult r = RunChild(command);
        if (c.Answers) {
            EXPECT_EQ(r.ExitCode, 0) << r.Output;
        } else {
            EXPECT_NE(r.ExitCode, 0) << r.Output;
            EXPECT_NE(r.Output.find("xcb"), std::string::npos) << r.Output;
        }
    }
}
