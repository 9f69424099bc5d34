#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

using Ms = std::chrono::milliseconds;

namespace {
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// The envelopes the GameServer received whose payload opens with prefix.
std::vector<TestEnvelope> ReceivedWith(TestGameServer& server, const std::string& prefix) {
    std::vector<TestEnvelope> found;
    for (const TestEnvelope& e : server.Received())
        if (e.Payload.compare(0, prefix.size(), prefix) == 0)
            found.push_back(e);
    return found;
}

bool WaitForPayload(ServerHarness& harness, const std::string& prefix, size_t count = 1) {
    return harness.WaitUntil([&] { return ReceivedWith(harness.GameServer(), prefix).size() >= count; },
                             Ms(20000));
}

const std::string kStatePrefix = Bytes({8, 7, 0, 0xE9, 0x03, 0, 0}); // state report of map 1001

class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Server.Launch());
        ASSERT_TRUE(m_Server.StartAndConnect()) << m_Server.OutputAndLog();
        ASSERT_TRUE(WaitForPayload(m_Server, Bytes({1, 0xE9, 0x03, 0, 0}))) << m_Server.Log();
    }
    // The status block is named after the process: a name of the test's own keeps parallel runs apart.
    ServerHarness m_Server{"harness", "Registration" + std::to_string(getpid()) + "_1"};
};
} // namespace

TEST_F(Registration, TheFirstFrameRegistersTheMapAsABareRecord) {
    const TestEnvelope reg = ReceivedWith(m_Server.GameServer(), Bytes({1, 0xE9, 0x03, 0, 0})).front();
    EXPECT_EQ(reg.SessionID, 0u);
    EXPECT_EQ(reg.PlayerIndex, 0xFFFF);
    EXPECT_EQ(reg.Kind, 0);
    ASSERT_EQ(reg.Payload.size(), 23u);
    // Data map id 1001, nothing in the reserved bytes, map value and flag 0 (sample map list).
    EXPECT_EQ(reg.Payload.substr(5, 4), Bytes({0xE9, 0x03, 0, 0}));
    EXPECT_EQ(reg.Payload.substr(9, 10), std::string(10, '\0'));
    EXPECT_EQ(reg.Payload.substr(19, 2), Bytes({0, 0}));
    EXPECT_LE(static_cast<uint8_t>(reg.Payload[21]), 1); // asks for the shared data when nobody loaded it
    EXPECT_NE(m_Server.Log().find("地图Server注册自己, id = 1001"), std::string::npos) << m_Server.Log();
}

TEST_F(Registration, TheAnswerMakesTheServerRegisteredAndAStateReportFollows) {
    // The registration answer carries the line number.
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({1, 5, 0, 0, 0})));
    ASSERT_TRUE(WaitForPayload(m_Server, kStatePrefix + Bytes({2}))) << m_Server.Log();
    const TestEnvelope report = ReceivedWith(m_Server.GameServer(), kStatePrefix + Bytes({2})).front();
    EXPECT_EQ(report.Kind, 6);
    EXPECT_EQ(report.PlayerIndex, 0xFFFF);
    EXPECT_EQ(report.Payload.size(), 8u);
    // The report leaves while the answer is still being handled: its last lines may follow it.
    for (const char* line : {"Map Register OK!", "Map Register LineNO:5", "Set LineID = 5"})
        EXPECT_TRUE(m_Server.WaitForText(line)) << line << "\n" << m_Server.Log();
}

TEST_F(Registration, AScriptErrorSetsState4ReportsItAndLeavesItsTextInTheStatusBlock) {
    m_Server.Write("Script/harness_switches.txt", "raise:ReloadEvent");
    ASSERT_TRUE(m_Server.Control("reload"));
    ASSERT_TRUE(WaitForPayload(m_Server, kStatePrefix + Bytes({4}))) << m_Server.OutputAndLog();
    // The map manager reads the state, the error and when it happened.
    std::map<std::string, std::string> fields;
    EXPECT_TRUE(m_Server.WaitUntil([&] {
        fields = m_Server.ReadStatus();
        return fields["ServerState"].rfind("4", 0) == 0;
    })) << fields["ServerState"];
    EXPECT_NE(fields["ErrorText"].find("ValueError:harness raised in ReloadEvent"), std::string::npos)
        << fields["ErrorText"];
    EXPECT_EQ(fields["ErrorTime"].size(), 19u) << fields["ErrorTime"];
}

TEST_F(Registration, ASystemPacketOfAnUnknownTypeIsLoggedOnceAndChangesNothing) {
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({0xEE, 1, 2, 3, 4, 5, 6})));
    ASSERT_TRUE(m_Server.WaitForText("system packet type 238 for no player")) << m_Server.Log();
    // The next packet still works: the server registers on the answer.
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({1, 5, 0, 0, 0})));
    ASSERT_TRUE(WaitForPayload(m_Server, kStatePrefix + Bytes({2}))) << m_Server.Log();
    EXPECT_EQ(m_Server.Count("system packet type 238"), 1u);
}

TEST_F(Registration, ALoginIsRefusedUntilTheScriptsDeclareTheServerReady) {
    // Index 3, session 77, an IP, saved data of an empty body behind its CRC (0) and flag, no
    // account bytes.
    std::string login = Bytes({3, 0, 0, 0, 77, 0, 0, 0}) + std::string(16, '\0') + Bytes({5, 0, 0, 0}) +
                        std::string(5, '\0') + std::string(6, '\0');
    TestEnvelope envelope;
    envelope.Kind = 4;
    envelope.SessionID = 77;
    envelope.PlayerIndex = 0xFFFF; // no pool index before the answer
    envelope.Payload = login;
    ASSERT_TRUE(m_Server.GameServer().Send(envelope));
    ASSERT_TRUE(m_Server.WaitForText("玩家登录, 但是服务器没有初始化好 index = 3, id = 0")) << m_Server.Log();
    // The GameServer hears the refusal {1, 7} for that player and session, on kind 3.
    ASSERT_TRUE(WaitForPayload(m_Server, Bytes({1, 7})));
    const TestEnvelope refusal = ReceivedWith(m_Server.GameServer(), Bytes({1, 7})).front();
    EXPECT_EQ(refusal.Kind, 3);
    EXPECT_EQ(refusal.SessionID, 77u);
    EXPECT_EQ(refusal.PlayerIndex, 3);
    EXPECT_EQ(refusal.Payload.size(), 2u);
}

TEST_F(Registration, ANewLinkAfterStopAndStartRegistersAgain) {
    ASSERT_TRUE(m_Server.Control("stop"));
    ASSERT_TRUE(m_Server.WaitForText("Server Stop OK!"));
    ASSERT_TRUE(m_Server.Control("start"));
    ASSERT_TRUE(WaitForPayload(m_Server, Bytes({1, 0xE9, 0x03, 0, 0}), 2)) << m_Server.Log();
}

// The data-requesting server completes its start-up once the GameServer sent the shared and the
// Python system data; the start function then runs without being asked.
TEST_F(Registration, StartUpCompletesOnTheSystemDataAndRunsTheStartFunction) {
    const TestEnvelope reg = ReceivedWith(m_Server.GameServer(), Bytes({1, 0xE9, 0x03, 0, 0})).front();
    if (reg.Payload[21] != 1)
        GTEST_SKIP() << "another map server of this machine requested the shared data";
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({1, 5, 0, 0, 0})));
    // Type, five skipped bytes, the data.
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({96, 0, 0, 0, 0, 0, 'd', 'a', 't', 'a'})));
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({97, 0, 0, 0, 0, 0, 'p', 'y'})));
    ASSERT_TRUE(m_Server.WaitForText("MAP SERVER START OK!")) << m_Server.Log();
    EXPECT_TRUE(m_Server.WaitForText("InitPython 0")) << m_Server.OutputAndLog();
    const std::string log = m_Server.Log();
    for (const char* line : {"have recieved sys game data :len = 4", "had received py sys data: 2"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}
