// A copy script runs the copy's quiz and its notices through the views of the running server: what
// each client and the GameServer receive, byte for byte.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

// The account record the GameServer sends with the login, with an operator, an area and a client
// version where the client reads them.
std::string AccountWithOrigin(uint32_t id, const std::string& op, uint32_t area, const std::string& version) {
    std::string account = Account(id);
    account.replace(199, op.size(), op);
    for (int i = 0; i < 4; ++i)
        account[219 + static_cast<size_t>(i)] = static_cast<char>((area >> (8 * i)) & 0xFF);
    account.replace(344, version.size(), version);
    return account;
}

int LogInWithAccount(ServerHarness& server, uint32_t index, uint32_t session, const std::string& body,
                     const std::string& account) {
    TestEnvelope login;
    login.SessionID = session;
    login.Kind = kKindLogin;
    login.Payload = LoginPayload(index, session, body, account);
    const size_t before = ReceivedOfKind(server.GameServer(), kKindLogin).size();
    if (!server.GameServer().Send(login))
        return -1;
    if (!server.WaitUntil([&] { return ReceivedOfKind(server.GameServer(), kKindLogin).size() > before; }))
        return -1;
    return static_cast<int>(U32(ReceivedOfKind(server.GameServer(), kKindLogin).back().Payload, 0));
}

// The client records of one player from the given header on.
std::vector<std::string> ClientRecords(ServerHarness& server, uint16_t playerIndex, uint8_t cmd) {
    std::vector<std::string> found;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
        if (e.PlayerIndex == playerIndex && !e.Payload.empty() && static_cast<uint8_t>(e.Payload[0]) == cmd)
            found.push_back(e.Payload);
    return found;
}
} // namespace

TEST(CopyBroadcasts, TheCopysQuizRanksItsPlayersAndItsNoticesReachClientsAndTheGameServer) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "exam"));
    const int first = LogInWithAccount(server, 11, 0x11, SavedBody(801, "Ada"),
                                       AccountWithOrigin(801, "opera", 70123, "1.2.3"));
    const int second = LogInWithAccount(server, 12, 0x12, SavedBody(802, "Bob", std::string(), 11), Account(802));
    ASSERT_GE(first, 0) << server.Log();
    ASSERT_GE(second, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, first, 0x11, kKindBalance, Bytes({5})));
    ASSERT_TRUE(SendToPlayer(server, second, 0x12, kKindBalance, Bytes({5})));

    // The account as the scripts read it; a record without those fields answers empty ones.
    ASSERT_TRUE(server.WaitForText("exam account 801 opera 70123 1.2.3")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("exam account 802  0 ")) << server.OutputAndLog();
    // Marks 80100 and 80200: Bob first, Ada second; the copy sent its question at a frame's tick.
    ASSERT_TRUE(server.WaitForText("exam ranked 801:1 802:0 True")) << server.OutputAndLog();

    const std::string notice = Bytes({2, 18, 5}) + "FbKey" + Bytes({2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 2}) + "ab";
    const std::vector<std::string> expected = {
        Bytes({19, 1, 2, 1}),
        Bytes({19, 2, 3, 4}) + "2+2?" + Bytes({2, 1}) + "4" + Bytes({2}) + "22",
        // Only the first of the ranking, with the low 16 bits of its mark 80200.
        Bytes({19, 4, 1, 3}) + "Bob" + Bytes({80200 & 0xFF, (80200 >> 8) & 0xFF}),
        Bytes({19, 1, 2, 0}),
    };
    for (int pool : {first, second}) {
        std::vector<std::string> quiz, notices;
        ASSERT_TRUE(server.WaitUntil([&] {
            quiz = ClientRecords(server, static_cast<uint16_t>(pool == first ? 11 : 12), 19);
            notices = ClientRecords(server, static_cast<uint16_t>(pool == first ? 11 : 12), 2);
            return quiz.size() >= expected.size() && !notices.empty();
        })) << server.OutputAndLog();
        EXPECT_EQ(quiz, expected) << "player at " << pool;
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], notice);
    }

    // The GameServer: the country notice (255 for the last number left out) and the two query
    // answers, the second with no more data than the script gave.
    std::vector<TestEnvelope> world;
    ASSERT_TRUE(server.WaitUntil([&] {
        world.clear();
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), 6))
            if (e.PlayerIndex == 0xFFFF)
                world.push_back(e);
        return world.size() >= 3;
    })) << server.OutputAndLog();
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(world[0].Payload, Bytes({2, 16, 1, 255, 0, 0x70, 0x11, 0x01, 0, 10}) + "CountryKey" +
                                    Bytes({2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 2}) + "ab");
    EXPECT_EQ(world[1].Payload, Bytes({6, 4, 9, 0, 0, 0, 2, 77, 0, 0, 0, 3}) + "who" + Bytes({4, 0}) + "0123");
    EXPECT_EQ(world[2].Payload, Bytes({6, 4, 9, 0, 0, 0, 2, 77, 0, 0, 0, 3}) + "who" + Bytes({2, 0}) + "xy");
}
