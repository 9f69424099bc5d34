// The scripts' world-level records reach the GameServer as their layouts say, and a mirror of a
// logged-in player is made from its save text, found by id and removed again.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

constexpr uint8_t kKindServer = 0;
constexpr uint8_t kKindGameServer = 6;
constexpr uint8_t kKindHeartBeat = 7;

// The payload of the one envelope of that kind opening with head, once it is there.
std::string Only(ServerHarness& server, uint8_t kind, const std::string& head) {
    std::vector<TestEnvelope> found;
    EXPECT_TRUE(server.WaitUntil([&] {
        found = StartingWith(server, kind, head);
        return !found.empty();
    })) << "kind " << int(kind) << "\n" << server.OutputAndLog();
    EXPECT_EQ(found.size(), 1u) << "kind " << int(kind);
    if (found.empty())
        return std::string();
    EXPECT_EQ(found[0].SessionID, 0u);
    EXPECT_EQ(found[0].PlayerIndex, 0xFFFF);
    return found[0].Payload;
}
} // namespace

TEST(WorldScriptSends, TheScriptsWorldRecordsAndAMirrorOfALoggedInPlayer) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "worldsends"));
    const int pool = LogIn(server, 4, 0x51, SavedBody(711, "Mira"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x51, kKindBalance, Bytes({5})));

    // The last send reports what the script saw of the mirror and of the player's change-map values.
    std::vector<TestEnvelope> messages;
    ASSERT_TRUE(server.WaitUntil([&] {
        messages = StartingWith(server, kKindGameServer, Bytes({1, 7}));
        return messages.size() >= 2;
    })) << server.OutputAndLog();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Payload, Bytes({1, 7, 5, 0, 'h', 'e', 'l', 'l', 'o'}));
    const std::string text = messages[1].Payload.substr(4);
    EXPECT_EQ(text, "mirror 1 711 0 1 1 kept 1 gone 1 online 0 changemap 0 0 0 0 truck 1 services 0 0 0 0 1 "
                    "overflow in method 'IPY_GameWorld_CreateMirrorPlayer', argument 3 of type 'WORD'")
        << server.OutputAndLog();
    // The event-shell sends log no more of the data than the script's text holds; a switched-off
    // shell is a warning.
    for (const char* line :
         {"WARNING\tPySendEvent But EventShellDLL NotInit ! EventID 7 DataLen5  Data41 42 ",
          "WARNING\tPySendEventEx But EventShellDLL NotInit ! EventStr evt,DataLen=1  Data:43 ",
          "IsValidTrafficType!invalid traffic type = 4"})
        EXPECT_TRUE(server.WaitUntil([&] { return server.Log().find(line) != std::string::npos; })) << line;

    // Only as many bytes of the text as the script's length; the rest of the GameServer's records.
    EXPECT_EQ(Only(server, kKindGameServer, Bytes({1, 22})), Bytes({1, 22, 3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(Only(server, kKindGameServer, Bytes({8, 4})), Bytes({8, 4, 9, 0, 0, 0, 0}));
    EXPECT_EQ(Only(server, kKindGameServer, Bytes({4, 2})), Bytes({4, 2, 0x70, 0x11, 1, 0, 6, 0, 7}));
    EXPECT_EQ(Only(server, kKindHeartBeat, ""), "");

    // The balance and DataServer side.
    EXPECT_EQ(Only(server, kKindBalance, Bytes({13})), Bytes({13, 3, 0, 0, 0, 4, 2, 'o', 'k'}));
    EXPECT_EQ(Only(server, kKindBalance, Bytes({36})), Bytes({36, 10, 0, 2, 0, 0, 0, 'f', 'n', 1, 0, 0, 0}));
    // One talk line: the one without a speaker sends nothing.
    const std::string talk = Only(server, kKindBalance, Bytes({35}));
    ASSERT_EQ(talk.size(), 3u + 223u + 2u);
    EXPECT_EQ(talk.substr(0, 3), Bytes({35, 225, 0}));
    EXPECT_EQ(talk.substr(3 + 12, 5), "world");
    EXPECT_EQ(U32(talk, 3 + 17), 711u);
    EXPECT_EQ(talk.substr(3 + 21, 7), std::string("acc711\0", 7));
    EXPECT_EQ(talk.substr(3 + 86, 5), std::string("Mira\0", 5));
    EXPECT_EQ(talk.substr(3 + 119, 4 + 65 + 33), std::string(102, '\0'));
    EXPECT_EQ(talk.substr(3 + 221), Bytes({2, 0, 'h', 'i'}));
    // One state per copy, each carried in its own typed string record.
    std::vector<TestEnvelope> states;
    ASSERT_TRUE(server.WaitUntil([&] {
        states = StartingWith(server, kKindBalance, Bytes({39, 10, 0, 8, 5, 0}));
        return !states.empty();
    })) << server.OutputAndLog();
    for (const TestEnvelope& state : states) {
        ASSERT_EQ(state.Payload.size(), 13u);
        EXPECT_EQ(state.Payload.substr(6, 2), Bytes({0xE9, 0x03})); // data map 1001
    }

    // The bare server records: the log record with an empty text and the large trade.
    const std::string log = Only(server, kKindServer, Bytes({20, 5, 0}));
    ASSERT_EQ(log.size(), 28u);
    EXPECT_EQ(log.substr(11), Bytes({0xE9, 0x03, 0, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0}));
    const std::string trade = Only(server, kKindServer, Bytes({33, 56, 0}));
    ASSERT_EQ(trade.size(), 59u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(U32(trade, 3 + 12 + 4 * i), i + 1);
}
