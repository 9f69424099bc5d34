#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

using Ms = std::chrono::milliseconds;

namespace {
// A started server whose script reads its switches from the script folder.
class Scripts : public ::testing::Test {
protected:
    void Run(const std::string& switches, const std::string& continueOnError = "0") {
        m_Server.Write("Script/harness_switches.txt", switches);
        m_Server.SetSetting("cbScriptContinueRunOnError", continueOnError);
        ASSERT_TRUE(m_Server.Launch());
        ASSERT_TRUE(m_Server.StartAndConnect()) << m_Server.OutputAndLog();
    }
    ServerHarness m_Server;
};
} // namespace

TEST_F(Scripts, TheReloadMessageRunsTheStartFunctionThenEveryReloadClass) {
    Run("");
    for (size_t reloads = 1; reloads <= 2; ++reloads) {
        ASSERT_TRUE(m_Server.Control("reload"));
        ASSERT_TRUE(m_Server.WaitForCount("ReloadQuery ", reloads)) << m_Server.OutputAndLog();
        EXPECT_EQ(m_Server.Count("InitPython 0"), reloads) << m_Server.Output();
    }
    const std::string output = m_Server.Output();
    // The start function first, then the classes in the reload list's order.
    size_t at = output.rfind("InitPython 0");
    for (const char* name : {"ReloadEvent", "ReloadItem", "ReloadSkill", "ReloadNPC", "ReloadGMCmd", "ReloadAttack",
                             "ReloadFBLogic", "ReloadCMDS", "ReloadQuery"}) {
        const size_t next = output.find(std::string(name) + " ", at);
        ASSERT_NE(next, std::string::npos) << name << "\n" << output;
        at = next;
    }
    const std::string log = m_Server.Log();
    EXPECT_NE(log.find(std::string("InitPython file:Script/Harness.py")), std::string::npos) << log;
    EXPECT_NE(log.find("InitPython func:InitPython"), std::string::npos) << log;
}

TEST_F(Scripts, ARaisingScriptLeavesItsTracebackInTheLogFile) {
    Run("raise:ReloadEvent");
    ASSERT_TRUE(m_Server.Control("reload"));
    ASSERT_TRUE(m_Server.WaitForText("harness raised in ReloadEvent")) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.WaitForText("ReloadEvent Failed!"));
    const std::string log = m_Server.Log();
    EXPECT_NE(log.find("ValueError:harness raised in ReloadEvent"), std::string::npos) << log;
    EXPECT_NE(log.find("Harness.py"), std::string::npos) << log;
    // The classes after the failed one still run.
    EXPECT_TRUE(m_Server.WaitForText("ReloadQuery "));
}

TEST_F(Scripts, AFailedFunctionStopsUntilTheNextReloadUnlessTheLoaderContinuesOnErrors) {
    struct Case {
        const char* ContinueOnError;
        bool CalledAgain;
    };
    for (const Case c : {Case{"0", false}, Case{"1", true}}) {
        ServerHarness server;
        server.Write("Script/harness_switches.txt", "raise:GameWorldProcess");
        server.SetSetting("cbScriptContinueRunOnError", c.ContinueOnError);
        server.SetSetting("edtGameWorldProcessTick", "100");
        ASSERT_TRUE(server.Launch());
        ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
        ASSERT_TRUE(server.WaitForText("harness raised in GameWorldProcess")) << server.OutputAndLog();
        // About ten world ticks later.
        std::this_thread::sleep_for(Ms(1000));
        const size_t raised = CountText(server.Log(), "ValueError:harness raised in GameWorldProcess");
        if (c.CalledAgain) {
            EXPECT_GT(raised, 1u) << server.Log();
        } else {
            EXPECT_EQ(raised, 1u) << server.Log();
        }
    }
}

TEST_F(Scripts, AThreadAScriptStartedDoesNotKeepTheClosedServerAlive) {
    Run("thread");
    ASSERT_TRUE(m_Server.Control("reload"));
    ASSERT_TRUE(m_Server.WaitForText("InitPython 0")) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.Control("close"));
    EXPECT_EQ(m_Server.WaitExit(Ms(20000)), 0) << m_Server.OutputAndLog();
}
