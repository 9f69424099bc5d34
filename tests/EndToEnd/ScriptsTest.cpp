#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

using Ms = std::chrono::milliseconds;

namespace {
// The warning of a world call dropped after its function failed.
const std::string kWorldCallsDropped =
    "WARNING\tScriptLoader::RunPacketAsks, Func : Script/Harness.py , "
    "GameWorldProcess failed before: its calls are dropped until the next reload";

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
        const auto raised = [&] {
            return CountText(server.Log(), "ValueError:harness raised in GameWorldProcess");
        };
        if (c.CalledAgain) {
            EXPECT_TRUE(server.WaitUntil([&] { return raised() > 1; })) << server.Log();
            EXPECT_EQ(server.Count(kWorldCallsDropped), 0u);
        } else {
            // The next world tick is dropped, and says so.
            ASSERT_TRUE(server.WaitForText(kWorldCallsDropped)) << server.OutputAndLog();
            EXPECT_EQ(raised(), 1u) << server.Log();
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

namespace {
using namespace e2e;

constexpr uint8_t kKindGameServer = 6;
const std::string kStateReport = Bytes({8, 7, 0, 0xE9, 0x03, 0, 0}); // the state of map 1001

// The logout saves the GameServer received from that session.
std::vector<TestEnvelope> LogoutSaves(ServerHarness& server, uint32_t session) {
    std::vector<TestEnvelope> saves;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
        if (e.SessionID == session && e.SendFlag == 1 && e.Payload.compare(0, 2, Bytes({0, 80})) == 0)
            saves.push_back(e);
    return saves;
}
} // namespace

// While the loader stops on errors (the default), one player's failing event stops neither the next
// player's event nor its logout save, even with a world tick stopped by its own failure; that tick
// stays stopped until the next reload, said once per reload.
TEST(ScriptErrors, AFailedPlayerEventStopsNoOtherPlayersEventOrSave) {
    ServerHarness server;
    server.SetSetting("cbScriptContinueRunOnError", "0");
    server.SetSetting("edtGameWorldProcessTick", "100");
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "firstfails"));
    // The start-up's own reload is over: from here on only the test reloads.
    ASSERT_TRUE(server.WaitForText("InitPython 0")) << server.OutputAndLog();
    server.Write("Script/harness_switches.txt", "initok firstfails raise:GameWorldProcess");
    ASSERT_TRUE(server.WaitForText("harness raised in GameWorldProcess")) << server.OutputAndLog();

    struct Guest {
        uint32_t Index;
        uint32_t Session;
        int Pool;
    };
    Guest guests[] = {{4, 0x41, -1}, {5, 0x42, -1}};
    for (Guest& g : guests) {
        g.Pool =
            LogIn(server, g.Index, g.Session, SavedBody(800 + g.Index, "Guest" + std::to_string(g.Index)));
        ASSERT_GE(g.Pool, 0) << server.Log();
    }
    // Each event: the first player's call raises, the second player's call is still made.
    struct Event {
        const char* Name;
        uint8_t Kind;
        std::string Payload;
    };
    const Event events[] = {
        {"PlayerLogin", kKindBalance, Bytes({5})},
        {"PlayerDisconnect", kKindDisconnect, Bytes({3, 0, 0, 0, 0, 1})}, // a logout with save
    };
    for (const Event& e : events) {
        ASSERT_TRUE(SendToPlayer(server, guests[0].Pool, guests[0].Session, e.Kind, e.Payload));
        ASSERT_TRUE(server.WaitForText(std::string("harness raised in the first ") + e.Name))
            << server.OutputAndLog();
        ASSERT_TRUE(server.WaitForText(std::string("Script/Harness.py , ") + e.Name + " Failed!"))
            << server.Log();
        ASSERT_TRUE(SendToPlayer(server, guests[1].Pool, guests[1].Session, e.Kind, e.Payload));
        EXPECT_TRUE(server.WaitForText(std::string(e.Name) + " " + std::to_string(guests[1].Pool) + " "))
            << e.Name << "\n"
            << server.OutputAndLog();
    }
    // Both logout saves reach the GameServer, once each.
    for (const Guest& g : guests) {
        EXPECT_TRUE(server.WaitUntil([&] { return !LogoutSaves(server, g.Session).empty(); }))
            << "session " << g.Session << "\n"
            << server.OutputAndLog();
        EXPECT_EQ(LogoutSaves(server, g.Session).size(), 1u);
    }

    // All the while the world tick was not called again, and its drop was said once.
    ASSERT_TRUE(server.WaitForText(kWorldCallsDropped)) << server.OutputAndLog();
    EXPECT_EQ(CountText(server.Log(), "ValueError:harness raised in GameWorldProcess"), 1u);
    EXPECT_EQ(CountText(server.Log(), kWorldCallsDropped), 1u);
    // A reload calls it again; failing again, it is dropped again and said again.
    ASSERT_TRUE(server.Control("reload"));
    ASSERT_TRUE(server.WaitUntil([&] { return CountText(server.Log(), kWorldCallsDropped) == 2; }))
        << server.OutputAndLog();
    EXPECT_EQ(CountText(server.Log(), "ValueError:harness raised in GameWorldProcess"), 2u);
}

// A send to the switched-off event shell is a warning: the server does not go to its error state for
// it, nor report that state to the GameServer.
TEST(ScriptErrors, ASendToTheSwitchedOffEventShellIsAWarning) {
    ServerHarness server;
    server.Write("Script/harness_switches.txt", "eventshell");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.Control("reload"));
    std::vector<TestEnvelope> messages;
    ASSERT_TRUE(server.WaitUntil([&] {
        messages = StartingWith(server, kKindGameServer, Bytes({1, 7}));
        return !messages.empty();
    })) << server.OutputAndLog();
    EXPECT_EQ(messages[0].Payload.substr(4), "event shell 0 0");
    const std::string log = server.Log();
    for (const char* line :
         {"WARNING\tPySendEvent But EventShellDLL NotInit ! EventID 9 DataLen1  Data5A ",
          "WARNING\tPySendEventEx But EventShellDLL NotInit ! EventStr off,DataLen=1  Data:59 "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // A state report would have left before the message that followed the sends.
    EXPECT_TRUE(StartingWith(server, kKindGameServer, kStateReport + Bytes({5})).empty()) << log;
}
