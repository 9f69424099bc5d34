// What the server scripts read of the GameServer's packets through their views, and what a player's
// talk does once the sample talk script answers it: the bytes the clients and the GameServer get.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace e2e;
constexpr uint8_t kKindServer = 6;

// A client's notice record 2/16: value, byte length, text.
std::string NotifyBytes(uint32_t value, const std::string& text) {
    return Bytes({2, 16}) + Le(value, 4) + Le(static_cast<uint32_t>(text.size()), 1) + text;
}

std::string Friend(uint32_t id, uint32_t value, uint32_t level) { return Le(id, 4) + Le(value, 4) + Le(level, 4); }

// The friend list 6/1 of a player: its id, the count it claims, then the elements given.
std::string FriendInfo(uint32_t playerID, uint16_t count, const std::string& elements) {
    return Bytes({6, 1}) + Le(playerID, 4) + Le(count, 2) + elements;
}

// An 80 by 24 map, walled round, so that a player may stand 24 cells on either side of another.
std::string WideMap() {
    std::string map = "80\t24\n" + std::string(80, '1') + "\n";
    for (int y = 1; y < 23; ++y)
        map += "1" + std::string(78, '0') + "1\n";
    return map + std::string(80, '1') + "\n";
}

std::vector<int> KickReasons(ServerHarness& server) {
    std::vector<int> reasons;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
        if (e.Payload.size() == 2 && e.Payload[0] == 1)
            reasons.push_back(static_cast<uint8_t>(e.Payload[1]));
    return reasons;
}

// The nearby talk record as the players around receive it.
std::string TalkQing(uint32_t speaker, const std::string& name, const std::string& content) {
    return Bytes({2, 2}) + Le(speaker, 4) + Le(static_cast<uint32_t>(name.size()), 1) + name +
           Le(static_cast<uint32_t>(content.size()), 2) + content + Le(0, 4) + std::string(256, '\0');
}
} // namespace

TEST(ServerPacketViews, TheScriptsReadTheGameServersPacketsAndAnswerWithNotices) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    const int pool = LogIn(server, 3, 0x33, SavedBody(901, "Hale"));
    ASSERT_GE(pool, 0) << server.Log();

    // The hour fills its 30 bytes: the view reads 29 characters, the last byte being the end.
    const std::string hour = "2026-12-15 10:00:00 +0000 HOUR";
    ASSERT_EQ(hour.size(), 30u);
    ASSERT_TRUE(SendToPlayer(server, pool, 0x33, kKindServer, Bytes({1, 6}) + hour));
    const std::string read = hour.substr(0, 29);
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, 3, 2, 16).empty(); })) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("server hour " + std::to_string(pool) + " " + read + " True"), std::string::npos)
        << server.Output();
    EXPECT_EQ(RecordsTo(server, 3, 2, 16), std::vector<std::string>{NotifyBytes(29, "hour " + read)});

    // The friend list: each element through the list getter, and an index past the list reads a
    // cleared element.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x33, kKindServer,
                             FriendInfo(901, 2, Friend(902, 40, 3) + Friend(903, 0x7FFFFFFF, 9))));
    ASSERT_TRUE(server.WaitUntil([&] { return RecordsTo(server, 3, 2, 16).size() >= 2; })) << server.OutputAndLog();
    EXPECT_EQ(RecordsTo(server, 3, 2, 16).back(),
              NotifyBytes(0x7FFFFFFF, "friends of 901: 902:40:3 903:2147483647:9 0:0:0"));
    EXPECT_TRUE(KickReasons(server).empty());

    // A list shorter than its count is read only when its script is due: the function is not called
    // and the player is kicked with 14.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x33, kKindServer, FriendInfo(901, 2, Friend(902, 40, 3))));
    ASSERT_TRUE(server.WaitUntil([&] { return !KickReasons(server).empty(); })) << server.OutputAndLog();
    EXPECT_EQ(KickReasons(server), std::vector<int>{14});
    EXPECT_TRUE(server.WaitForText("m_ServerPythonPacketParse.OnRecvPacket")) << server.Log();
    EXPECT_EQ(CountText(server.Output(), "server friends"), 1u) << server.Output();
    EXPECT_EQ(RecordsTo(server, 3, 2, 16).size(), 2u);
}

TEST(PlayerTalk, TheSampleTalkScriptAnswersThroughChat) {
    ServerHarness server;
    server.Write("Map/samplemap.col", WideMap());
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    // The speaker stands at (30, 12); nearby talk covers x - 24 .. x + 23.
    struct Listener {
        uint16_t Index;
        uint32_t ID;
        uint16_t X;
        bool Hears;
    };
    const std::vector<Listener> listeners = {
        {11, 911, 30, true},  // the speaker itself
        {12, 912, 6, true},   // 24 to the left
        {13, 913, 53, true},  // 23 to the right
        {14, 914, 54, false}, // 24 to the right
    };
    std::vector<int> pools;
    for (const Listener& l : listeners) {
        pools.push_back(LogIn(server, l.Index, 0x100u + l.Index, SavedBody(l.ID, "P" + std::to_string(l.ID), "", l.X)));
        ASSERT_GE(pools.back(), 0) << server.Log();
    }
    const int speaker = pools[0];
    const uint32_t session = 0x100u + listeners[0].Index;

    const std::string said = "hello there";
    ASSERT_TRUE(SendToPlayer(server, speaker, session, kKindClient,
                             Bytes({2, 2}) + Le(static_cast<uint32_t>(said.size()), 2) + said));
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, 13, 2, 2).empty(); })) << server.OutputAndLog();
    const std::string talk = TalkQing(911, "P911", said);
    for (const Listener& l : listeners) {
        SCOPED_TRACE("listener at x = " + std::to_string(l.X));
        EXPECT_EQ(RecordsTo(server, l.Index, 2, 2),
                  l.Hears ? std::vector<std::string>{talk} : std::vector<std::string>{});
    }

    // A whisper to a name nobody here has goes to the GameServer on the speaker's link alone.
    const size_t clientBefore = ReceivedOfKind(server.GameServer(), kKindClient).size();
    const std::string whisper = "psst";
    ASSERT_TRUE(SendToPlayer(server, speaker, session, kKindClient,
                             Bytes({2, 6, 1, 6}) + "Nobody" + Le(static_cast<uint32_t>(whisper.size()), 2) + whisper));
    ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, kKindServer, Bytes({2, 6})).empty(); }))
        << server.OutputAndLog();
    const std::vector<TestEnvelope> sent = StartingWith(server, kKindServer, Bytes({2, 6}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].PlayerIndex, listeners[0].Index);
    EXPECT_EQ(sent[0].Payload, Bytes({2, 6, 1, 6}) + "Nobody" + Le(4, 2) + whisper + Le(0, 4) + std::string(256, '\0'));
    // The world talk goes the same way; nothing of either reached a client.
    ASSERT_TRUE(SendToPlayer(server, speaker, session, kKindClient, Bytes({2, 1}) + Le(3, 2) + "all"));
    ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, kKindServer, Bytes({2, 1})).empty(); }))
        << server.OutputAndLog();
    EXPECT_EQ(StartingWith(server, kKindServer, Bytes({2, 1}))[0].Payload,
              Bytes({2, 1}) + Le(3, 2) + "all" + Le(0, 4) + std::string(256, '\0'));
    EXPECT_EQ(ReceivedOfKind(server.GameServer(), kKindClient).size(), clientBefore);
}
