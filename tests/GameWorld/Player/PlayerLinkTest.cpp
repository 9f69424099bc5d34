/*
 * Checks how a logged-in pooled Player turns its sends into envelopes that the scene's FakeNet
 * records. It covers the routing fields taken from the pool index, batching inside SendBurst
 * scopes, the rules that drop a send silently or with a warning, byte counting per tracked traffic
 * type, the receive queue's length filter and its reuse across occupants, and Kick. Each test
 * builds its own PlayerScene, so FakeNet's lists and counters start empty and pool indexes follow
 * login order.
 */
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Only this payload's length and its exact bytes are checked, never what it means.
const std::string kPayload("\x04\x18\x07", 3);
} // namespace

TEST(PlayerLink, PooledPlayerSendsItsEnvelope) {
    PlayerScene scene;
    // The first login takes pool index 0, so the second player sits at index 1 and gets GameServer
    // index 501 and session 1001.
    scene.Login(11, 10, 10);
    Player* player = scene.Login(77, 10, 12);
    ASSERT_EQ(player->GetIndex(), 1);

    player->PushSend(kPayload.data(), 3, pskClient, 0);
    // Only the first two bytes are sent, with send flag 1, so the test can tell the second
    // envelope's length and flag from the first's.
    player->PushSend(kPayload.data(), 2, pskGameServer, 1);

    ASSERT_EQ(scene.Net.Sent.size(), 2u);
    const SentEnvelope& first = scene.Net.Sent[0];
    EXPECT_EQ(first.SessionID, 1001u);
    EXPECT_EQ(first.PlayerIndex, 501);
    EXPECT_EQ(first.Kind, 1);
    EXPECT_EQ(first.SendFlag, 0);
    EXPECT_EQ(first.Payload, kPayload);
    const SentEnvelope& second = scene.Net.Sent[1];
    EXPECT_EQ(second.Kind, 6);
    EXPECT_EQ(second.SendFlag, 1);
    EXPECT_EQ(second.Payload, kPayload.substr(0, 2));
    // The send counter adds up both kinds: 3 + 2 = 5 bytes.
    EXPECT_EQ(player->GetSendCounter().TotalBytes(), 5u);
}

// Inside a burst the envelopes wait for the outermost burst's end and leave as batches of at most
// 256, in the order they were sent; outside one each leaves at once.
TEST(PlayerLink, SendsInABurstLeaveTogetherInOrder) {
    PlayerScene scene;
    Player* a = scene.Login(11, 10, 10);
    Player* b = scene.Login(12, 10, 12);
    {
        // The outer burst holds every envelope. Each inner burst ends on each pass of the loop,
        // but nothing leaves then because the outer one is still open.
        SendBurst outer;
        for (int i = 0; i < 150; ++i) {
            SendBurst inner;
            const std::string payload = std::to_string(i);
            (i % 2 ? b : a)->PushSend(payload.data(), static_cast<int>(payload.size()), pskClient, 0);
            (i % 2 ? a : b)->PushSend(payload.data(), static_cast<int>(payload.size()), pskClient, 0);
        }
        // 150 passes make 300 sends. Once pass 127 is done, 256 are queued, and that full batch
        // goes out while the burst is still open.
        EXPECT_EQ(scene.Net.Sent.size(), 256u) << "a full batch leaves before the burst ends";
    }
    // The remaining 300 - 256 = 44 leave when the outer burst ends.
    EXPECT_EQ(scene.Net.Batches, (std::vector<int>{256, 44}));
    ASSERT_EQ(scene.Net.Sent.size(), 300u);
    for (size_t n = 0; n < 300; ++n) {
        const int i = static_cast<int>(n / 2);
        EXPECT_EQ(scene.Net.Sent[n].Payload, std::to_string(i));
        // Even passes send a, then b, and odd passes send b, then a. So the n-th envelope belongs
        // to a (index 500) exactly when n and its pass i are both even or both odd. For example, n
        // = 3 is the second send of pass 1, which is a.
        EXPECT_EQ(scene.Net.Sent[n].PlayerIndex, (n % 2 == 0) == (i % 2 == 0) ? 500 : 501);
    }
    b->PushSend(kPayload.data(), 3, pskClient, 0);
    EXPECT_EQ(scene.Net.Sent.size(), 301u);
    // Outside a burst the send goes through SendPlayerPacket, so Batches gets no new entry.
    EXPECT_EQ(scene.Net.Batches.size(), 2u) << "no burst open: a single send";
}

TEST(PlayerLink, DropRules) {
    const struct {
        const char* Name;
        std::function<void(Player*)> Setup;
        uint8_t Kind;
        bool Sent;
        const char* Log; // the whole line at warning level, or null for a silent drop
    } rows[] = {
        {"linked player", [](Player*) {}, pskClient, true, nullptr},
        {"logged off", [](Player* p) { p->SetIsLoginOff(1); }, pskGameServer, false, nullptr},
        {"empty player", [](Player* p) { p->SetID(0); }, pskClient, false,
         "Player is Null(SessionId = 1000, id = 0, index = 0), can't send pack"},
        {"no GameServer index", [](Player* p) { p->SetIndexInGameServer(-1); }, pskClient, false,
         "Player::PushSend player id = 77 m_IndexInGameServer == -1"},
        {"mirror player",
         [](Player* p) {
             // A mirror id with no GameServer index drops the send without a log line, unlike the
             // plain "no GameServer index" row, which warns.
             p->SetID(MirrorPlayerIDBase);
             p->SetIndexInGameServer(-1);
         },
         pskClient, false, nullptr},
        {"client sync forbidden, client kind", [](Player* p) { p->SetForbiddenSyncClientState(true); },
         pskClient, false, nullptr},
        {"client sync forbidden, GameServer kind", [](Player* p) { p->SetForbiddenSyncClientState(true); },
         pskGameServer, true, nullptr},
        {"client sync forbidden, balance server kind",
         [](Player* p) { p->SetForbiddenSyncClientState(true); }, pskBalanceServer, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Every row gets a fresh scene with player 77 at pool index 0, so the expected count of
        // sent envelopes starts at zero.
        PlayerScene scene;
        Player* player = scene.Login(77, 10, 10);
        row.Setup(player);
        // Capture starts after the row's setup, so only lines written by PushSend are checked.
        LogCapture log;
        player->PushSend(kPayload.data(), 3, row.Kind, 0);
        EXPECT_EQ(scene.Net.Sent.size(), row.Sent ? 1u : 0u);
        if (row.Log)
            EXPECT_TRUE(log.Has(LogLevel::Warning, row.Log));
        else
            EXPECT_EQ(log.Count(""), 0);
    }
}

TEST(PlayerLink, LoggedOffStaysSilentUntilReused) {
    PlayerScene scene;
    Player* player = scene.Login(77, 10, 10);
    // The logged-off flag blocks even the disconnect kind.
    player->SetIsLoginOff(1);
    player->PushSend(kPayload.data(), 3, pskDisconnect, 1);
    EXPECT_TRUE(scene.Net.Sent.empty());
    scene.Logout(player);
    // The pool hands the same object to the next login, and it sends again. So the logged-off flag
    // does not outlast Logout and Login.
    Player* again = scene.Login(78, 10, 10);
    ASSERT_EQ(again, player);
    again->PushSend(kPayload.data(), 3, pskClient, 0);
    EXPECT_EQ(scene.Net.Sent.size(), 1u);
}

TEST(PlayerLink, ClientBytesCountInTheTrackedTrafficType) {
    const struct {
        const char* Name;
        std::vector<int> Tracked;
        uint8_t Kind;
        uint32_t Type1, Type2;
    } rows[] = {
        {"type 1 tracked", {nttType1, nttType2}, pskClient, 3, 0},
        {"only type 2 tracked", {nttType2}, pskClient, 0, 3},
        {"nothing tracked", {}, pskClient, 0, 0},
        {"not a client packet", {nttType1}, pskGameServer, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        // Traffic types are marked as tracked before the player logs in.
        for (int type : row.Tracked)
            scene.Net.Traffic.Begin(type);
        Player* player = scene.Login(77, 10, 10);
        player->PushSend(kPayload.data(), 3, row.Kind, 0);
        // With both types tracked, the 3 client bytes are counted only under type 1. A
        // GameServer-kind send counts under neither type.
        EXPECT_EQ(scene.Net.Traffic.End(nttType1), row.Type1);
        EXPECT_EQ(scene.Net.Traffic.End(nttType2), row.Type2);
    }
}

TEST(PlayerLink, ReceiveQueueDropsClientPacketsUnderTwoBytes) {
    PlayerScene scene;
    Player* player = scene.Login(77, 10, 10);
    // Each packet is built on the heap and handed to PushPacket, which either queues it or frees
    // it through FreePacket, as the Freed count shows.
    auto make = [](uint8_t kind, const std::string& bytes) {
        auto* packet = new MMORPG::MMORPGPacket();
        packet->SetType(kind);
        packet->ReadData(bytes.data(), static_cast<int>(bytes.size()));
        return packet;
    };
    // A client-kind packet of one byte is refused and freed at once.
    player->PushPacket(make(1, "\x05"));
    EXPECT_EQ(player->GetPacketCount(), 0);
    EXPECT_EQ(scene.Net.Freed, 1);
    player->PushPacket(make(1, std::string()));
    EXPECT_EQ(player->GetPacketCount(), 0);
    EXPECT_EQ(scene.Net.Freed, 2);
    EXPECT_EQ(player->GetRecvCounter().TotalBytes(), 0u);

    player->PushPacket(make(1, "\x05\x01"));
    // The two-byte minimum applies only to kind 1: this one-byte kind-6 packet is queued.
    player->PushPacket(make(6, "\x09"));
    EXPECT_EQ(player->GetPacketCount(), 2);
    // Only the two-byte client packet adds to the receive counter; the kind-6 byte does not.
    EXPECT_EQ(player->GetRecvCounter().TotalBytes(), 2u); // only client packets count

    MMORPG::MMORPGPacket out;
    // Packets come out in the order they were pushed.
    ASSERT_TRUE(player->PopPacket(&out));
    EXPECT_EQ(out.Type(), 1);
    EXPECT_EQ(std::string(out.Data(), static_cast<size_t>(out.Length())), "\x05\x01");
    ASSERT_TRUE(player->PopPacket(&out));
    EXPECT_EQ(out.Type(), 6);
    EXPECT_FALSE(player->PopPacket(&out));
}

TEST(PlayerLink, ReceiveQueueSurvivesReuse) {
    PlayerScene scene;
    Player* player = scene.Login(77, 10, 10);
    EXPECT_EQ(player->GetPacketCount(), 0);
    auto* packet = new MMORPG::MMORPGPacket();
    packet->SetType(1);
    packet->ReadData("\x05\x01", 2);
    player->PushPacket(packet);
    scene.Logout(player);
    Player* next = scene.Login(78, 10, 10);
    EXPECT_EQ(next, player);
    // Both occupants used one packet queue, and Logout did not free it.
    EXPECT_EQ(scene.Net.QueuesMade, 1);
    EXPECT_EQ(scene.Net.QueuesFreed, 0);
    // What the last occupant had queued is not read for the next.
    EXPECT_EQ(next->GetPacketCount(), 0);
}

TEST(PlayerLink, KickSendsTheKickRecordAndKeepsTheLink) {
    PlayerScene scene;
    Player* player = scene.Login(77, 10, 10, "Ann");
    LogCapture log;
    // The reason 12 appears as the second payload byte, 0x0C, and in the warning line.
    player->Kick(12);
    ASSERT_EQ(scene.Net.Sent.size(), 1u);
    EXPECT_EQ(scene.Net.Sent[0].Kind, 3);
    EXPECT_EQ(scene.Net.Sent[0].SendFlag, 0);
    EXPECT_EQ(scene.Net.Sent[0].Payload, std::string("\x01\x0C", 2));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "0x0\t77\tMapServer  Player::Kick  ID = 77, name = Ann,  reason = 12"));

    // Kick leaves the logged-off flag at 0, so the next send still goes out.
    EXPECT_EQ(player->GetIsLoginOff(), 0);
    player->PushSend(kPayload.data(), 3, pskClient, 0);
    EXPECT_EQ(scene.Net.Sent.size(), 2u);
}
