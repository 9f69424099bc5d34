// The edges of the client notices that the end-to-end table does not reach: the count bytes of the
// instance event list and the screen directions, the bounds of the script's raw packet, and the ping's
// division at the ends of the int range.
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {
std::string ClientBytes(const FakeNet& net) {
    std::string out;
    for (const SentEnvelope& sent : net.Sent)
        if (sent.Kind == pskClient)
            out += sent.Payload + "|";
    return out;
}
} // namespace

// A count byte says at most 255: the 256th entry is refused with its line, and the send carries the
// 255 that were taken, count byte and all.
TEST(PlayerClientNotices, ListsStopAtWhatTheirCountByteCanSay) {
    const struct {
        const char* Name;
        bool (*Add)(Player&, int);
        void (*Send)(Player&);
        const char* Line;
        size_t EntryBytes;
    } rows[] = {
        {"instance events", [](Player& p, int i) { return p.AddFBEventInfo(i, i, i); },
         [](Player& p) { p.Sync_FBEventList(); }, "Player::AddFBEventInfo player id = 7 list full (255 entries)", 12},
        {"screen directions", [](Player& p, int i) { return p.AddScreenDirection(i, i); },
         [](Player& p) { p.Sync_ScreenDirection(); }, "Player::AddScreenDirection player id = 7 list full (255 pairs)",
         4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        Player* player = scene.Login(7, 10, 10);
        LogCapture log;
        for (int i = 0; i < 255; ++i)
            ASSERT_TRUE(row.Add(*player, i));
        EXPECT_FALSE(row.Add(*player, 255));
        EXPECT_EQ(log.Count(row.Line), 1);
        scene.Net.Sent.clear();
        row.Send(*player);
        ASSERT_EQ(scene.Net.Sent.size(), 1u);
        const std::string& sent = scene.Net.Sent[0].Payload;
        EXPECT_EQ(sent.size(), 3 + 255 * row.EntryBytes);
        EXPECT_EQ(static_cast<uint8_t>(sent[2]), 255);
    }
}

// The script's own bytes go to the player's client alone, unchanged, from a client record's two bytes
// to 65535; anything shorter or longer is refused with its line.
TEST(PlayerClientNotices, TheScriptsRawPacketIsBounded) {
    const struct {
        int Length;
        bool Sent;
    } rows[] = {{1, false}, {2, true}, {65535, true}, {65536, false}, {-1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Length);
        PlayerScene scene;
        Player* player = scene.Login(7, 10, 10);
        Player* other = scene.Login(8, 11, 10);
        scene.RefreshSights();
        scene.Net.Sent.clear();
        LogCapture log;
        const std::string data(70000, 'x');
        EXPECT_EQ(player->SendFakePack(data.data(), row.Length), row.Sent);
        if (row.Sent) {
            ASSERT_EQ(scene.Net.Sent.size(), 1u);
            EXPECT_EQ(scene.Net.Sent[0].PlayerIndex, player->GetIndexInGameServer());
            EXPECT_EQ(scene.Net.Sent[0].Kind, pskClient);
            EXPECT_EQ(scene.Net.Sent[0].Payload, data.substr(0, static_cast<size_t>(row.Length)));
        } else {
            EXPECT_TRUE(scene.Net.Sent.empty()) << ClientBytes(scene.Net);
            EXPECT_EQ(log.Count("Player::SendFakePack player id = 7 length = " + std::to_string(row.Length) +
                                " refused"),
                      1);
        }
        EXPECT_TRUE(scene.Net.SentTo(static_cast<uint16_t>(other->GetIndexInGameServer())).empty());
    }
}

// Total over count, truncated toward zero, in a width where no pair of script values traps.
TEST(PlayerClientNotices, ThePingDividesTowardZeroWithoutOverflow) {
    const struct {
        int Total;
        int Count;
        int Ping;
    } rows[] = {{0, 0, 0}, {1000, 0, 0}, {1000, 3, 333}, {7, 2, 3}, {-7, 2, -3}, {INT_MIN, -1, INT_MIN},
                {INT_MAX, 1, INT_MAX}};
    PlayerScene scene;
    Player* player = scene.Login(7, 10, 10);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.Total) + " / " + std::to_string(row.Count));
        player->SetTotalOnlineReplyTick(static_cast<uint32_t>(row.Total));
        player->SetOnlineReplyCount(row.Count);
        EXPECT_EQ(player->GetPing(), row.Ping);
    }
}
