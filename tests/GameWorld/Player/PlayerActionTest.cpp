// The player's actions and what the players around see of them, the notices that end a login, the
// records scripts send to the DataServer side, and the save of a logout.
#include "ShareDefine/Crc32.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {
constexpr int paNull = 0, paDie = 1, paSit = 4, paPreparing = 6, paGameEvent = 7;

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Three players: the actor (id 0x01020304, GameServer index 500) at (10, 10), a watcher beside it
// (501) and one far away (502).
struct Sight {
    Sight() {
        actor = scene.Login(0x01020304, 10, 10);
        watcher = scene.Login(9, 12, 10);
        far = scene.Login(8, 90, 90);
        scene.RefreshSights();
        scene.Net.Sent.clear();
    }
    std::vector<std::string> PayloadsTo(uint16_t index) const {
        std::vector<std::string> out;
        for (const SentEnvelope& e : scene.Net.SentTo(index))
            out.push_back(e.Payload);
        return out;
    }
    size_t ChangeActionEvents() const {
        size_t n = 0;
        for (const auto& e : scene.Env.PlayerEvents)
            n += e.Name == "PlayerChangeAction" && e.PlayerIndex == actor->GetIndex();
        return n;
    }
    PlayerScene scene;
    Player* actor;
    Player* watcher;
    Player* far;
};
} // namespace

TEST(PlayerAction, SightRecordsReachTheSightAndThePlayerWithTheirAction) {
    const struct {
        const char* Name;
        std::function<void(Player*)> Call;
        std::vector<std::string> Sent; // to the watcher and to the player alike
        int Action;
        size_t Events;
    } rows[] = {
        {"sit", [](Player* p) { p->Sit(); }, {Bytes({4, 17, 4, 3, 2, 1, 0})}, paSit, 1},
        {"stand", [](Player* p) { p->Stand(); }, {Bytes({4, 17, 4, 3, 2, 1, 1})}, paNull, 1},
        // The reborn type keeps its low byte (300 -> 44); the position is where the player stands.
        {"reborn", [](Player* p) { p->Reborn(static_cast<uint8_t>(300)); },
         {Bytes({4, 25, 4, 3, 2, 1, 44, 10, 0, 10, 0})}, paNull, 1},
        {"dead", [](Player* p) { p->SetDead(0x0A0B0C0D, static_cast<uint8_t>(300)); },
         {Bytes({6, 9, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 44})}, paDie, 1},
        {"game event", [](Player* p) { p->View_StartGameEvent(3); }, {Bytes({4, 33, 4, 3, 2, 1, 3})}, paNull,
         0},
        {"prepare begin",
         [](Player* p) {
             p->SetPrepareTime(0x11223344);
             p->SetPrepareID(7);
             p->SetPrepareState(300);
             p->Sync_PrepareBegin();
         },
         {Bytes({8, 18, 4, 3, 2, 1, 44, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0})}, paPreparing, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Sight s;
        row.Call(s.actor);
        EXPECT_EQ(s.PayloadsTo(501), row.Sent);
        EXPECT_EQ(s.PayloadsTo(500), row.Sent);
        EXPECT_TRUE(s.PayloadsTo(502).empty());
        EXPECT_EQ(s.actor->GetPlayerAction(), row.Action);
        EXPECT_EQ(s.ChangeActionEvents(), row.Events);
    }
}

TEST(PlayerAction, ChangeActionEndsWhatItLeavesAndAlwaysTellsTheScripts) {
    Sight s;
    s.scene.Env.Tick = 100;
    // The same action again: nothing is sent, but the tick and the event come anyway.
    s.actor->ChangeAction(paNull);
    EXPECT_EQ(s.actor->GetPlayerActionTick(), 100u);
    EXPECT_EQ(s.ChangeActionEvents(), 1u);
    EXPECT_TRUE(s.scene.Net.Sent.empty());

    // Leaving the prepare bar ends it with the state it had, then forgets the state.
    s.scene.Env.Tick = 200;
    s.actor->SetPrepareState(5);
    s.actor->ChangeAction(paSit);
    EXPECT_EQ(s.PayloadsTo(501), std::vector<std::string>{Bytes({8, 19, 4, 3, 2, 1, 5})});
    EXPECT_EQ(s.actor->GetPrepareState(), 0);
    EXPECT_EQ(s.actor->GetPlayerLastAction(), paPreparing);
    EXPECT_EQ(s.actor->GetPlayerActionTick(), 200u);
    EXPECT_EQ(s.ChangeActionEvents(), 3u);

    // Leaving a game event shows game event 0.
    s.scene.Net.Sent.clear();
    s.actor->ChangeAction(paGameEvent);
    s.actor->ChangeAction(paSit);
    EXPECT_EQ(s.PayloadsTo(500), std::vector<std::string>{Bytes({4, 33, 4, 3, 2, 1, 0})});

    // Back to none: the move type is reset and a player held in place may move again.
    s.actor->SetCurMoveType(2);
    s.actor->SetCanMove(false);
    s.actor->ChangeAction(paNull);
    EXPECT_EQ(s.actor->GetCurMoveType(), 0);
    EXPECT_TRUE(s.actor->GetCanMove());
    // Any action is stored as given.
    s.actor->ChangeAction(77);
    EXPECT_EQ(s.actor->GetPlayerAction(), 77);
}

TEST(PlayerAction, DeathEmptiesHPOnlyWithARecord) {
    Sight s;
    s.actor->GetDBPlayer()->HP = 50;
    s.actor->GetDBPlayer()->HPEx = 2;
    s.actor->SetDead(0, 0);
    EXPECT_EQ(s.actor->GetHP(), 0u);
    EXPECT_EQ(s.actor->GetHPEx(), 0u);
    EXPECT_EQ(s.PayloadsTo(500), std::vector<std::string>{Bytes({6, 9, 4, 3, 2, 1, 0, 0, 0, 0, 0})});
}

TEST(PlayerAction, NoticesAndDataServerRecordsGoToTheirOwnRoads) {
    const struct {
        const char* Name;
        std::function<void(Player*)> Call;
        uint8_t Kind;
        std::string Payload;
        const char* Log;
    } rows[] = {
        {"all servers OK", [](Player* p) { p->SendToBServerServerInitOK(); }, pskBalanceServer, Bytes({10}),
         "16909060 给服务器回发, 玩家在所有服务器中初始化成功"},
        {"line state", [](Player* p) { p->GameServer_LineState(); }, pskGameServer, Bytes({8, 6, 0}),
         nullptr},
        {"instance billboard", [](Player* p) { p->Sync_ShowFbBillboard(); }, pskClient, Bytes({3, 35, 0}),
         nullptr},
        // Carrier: type, 16-bit length, then the inner record with its header.
        {"save card",
         [](Player* p) { p->Interface_SaveCard(static_cast<uint8_t>(300), "12", ""); },
         pskBalanceServer, Bytes({26, 11, 0, 1, 5, 44, 3, 'a', 'c', 'c', 2, '1', '2', 0}), nullptr},
        {"gold record", [](Player* p) { p->Interface_GoldRec(1, 2, "x", 3, 0xFFFFFFFF); }, pskBalanceServer,
         Bytes({27, 32, 0, 1, 8, 3, 'a', 'c', 'c', 1, 0, 0, 0, 2, 0, 0, 0, 1, 'x', 3, 0, 0, 0, 0xFF, 0xFF,
                0xFF, 0xFF, 0x40, 0xE2, 1, 0, 9, 0, 0, 0}),
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Sight s;
        s.actor->SetAccID("acc");
        s.actor->GetDBPlayer()->Gold = 123456;
        s.actor->GetDBPlayer()->GoldPaper = 9;
        LogCapture log;
        row.Call(s.actor);
        ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
        EXPECT_EQ(s.scene.Net.Sent[0].PlayerIndex, 500);
        EXPECT_EQ(s.scene.Net.Sent[0].Kind, row.Kind);
        EXPECT_EQ(s.scene.Net.Sent[0].SendFlag, 0);
        EXPECT_EQ(s.scene.Net.Sent[0].Payload, row.Payload);
        if (row.Log) {
            EXPECT_EQ(log.Count(row.Log), 1);
        }
    }
}

TEST(PlayerAction, LoadAndProcessFlags) {
    Sight s;
    s.actor->SetIsNeedProcess(7);
    EXPECT_TRUE(s.actor->GetIsNeedProcess());
    s.actor->SetIsNeedProcess(0);
    EXPECT_FALSE(s.actor->GetIsNeedProcess());
    s.actor->SetMapLoadOK(true);
    EXPECT_TRUE(s.actor->GetMapLoadOK());
    s.actor->SetHaveGameBuff(true);
    EXPECT_TRUE(s.actor->GetHaveGameBuff());
    // The pooled object starts the next player without them.
    s.actor->SetPrepareState(3);
    s.actor->Clear();
    EXPECT_FALSE(s.actor->GetIsNeedProcess());
    EXPECT_FALSE(s.actor->GetMapLoadOK());
    EXPECT_FALSE(s.actor->GetHaveGameBuff());
    EXPECT_EQ(s.actor->GetPrepareState(), 0);
    EXPECT_EQ(s.actor->GetPlayerAction(), paNull);
}

TEST(PlayerDisconnect, SendsTheSaveThenReturnsThePlayerOnce) {
    for (int value : {0, 99}) {
        SCOPED_TRACE(value);
        Sight s;
        const std::string blob = s.actor->GetPackSaveData(1, 80);
        ASSERT_GT(blob.size(), 8u);
        LogCapture log;
        s.actor->DoDisconnect(value);
        ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
        const SentEnvelope& sent = s.scene.Net.Sent[0];
        EXPECT_EQ(sent.Kind, pskDisconnect);
        EXPECT_EQ(sent.SendFlag, 1);
        EXPECT_EQ(sent.PlayerIndex, 500);
        EXPECT_EQ(sent.Payload, std::string(1, '\0') + blob);
        EXPECT_EQ(sent.Payload.substr(1, 3), Bytes({80, 2, 1}));
        uint32_t crc = 0;
        std::memcpy(&crc, sent.Payload.data() + 4, 4);
        const auto body = static_cast<uint32_t>(sent.Payload.size() - 9);
        EXPECT_EQ(crc, Crc32Update(0, sent.Payload.data() + 9, body));
        EXPECT_EQ(log.Count("Player::DoDisconnect, SessionId = 1000, PlayerId = 16909060, PlayerIndex = 0"),
                  1);
        EXPECT_EQ(s.scene.Env.DeletedPlayers, std::vector<int>{0});
        EXPECT_TRUE(s.actor->IsEmpty());
        EXPECT_EQ(s.actor->GetIsLoginOff(), 1);

        // A second disconnect through the same object saves and removes nothing more.
        s.actor->DoDisconnect(value);
        EXPECT_EQ(s.scene.Net.Sent.size(), 1u);
        EXPECT_EQ(s.scene.Env.DeletedPlayers, std::vector<int>{0});
    }
}

TEST(PlayerDisconnect, ASaveTheLinkRefusesKeepsThePlayer) {
    Sight s;
    s.actor->SetIndexInGameServer(-1);
    LogCapture log;
    s.actor->DoDisconnect(0);
    EXPECT_TRUE(s.scene.Net.Sent.empty());
    EXPECT_TRUE(s.scene.Env.DeletedPlayers.empty());
    EXPECT_FALSE(s.actor->IsEmpty());
    EXPECT_EQ(s.actor->GetIsLoginOff(), 0);
    EXPECT_EQ(log.Count("Player::DoDisconnect PlayerId = 16909060: the save was not sent, the player stays"),
              1);

    // Once the link is back the disconnect goes through.
    s.actor->SetIndexInGameServer(500);
    s.actor->DoDisconnect(0);
    EXPECT_EQ(s.scene.Net.Sent.size(), 1u);
    EXPECT_EQ(s.scene.Env.DeletedPlayers, std::vector<int>{0});

    // A mirror has no link and nothing to save: it leaves at once.
    Player* mirror = s.scene.Login(MirrorPlayerIDBase + 5, 20, 20);
    mirror->SetIndexInGameServer(-1);
    s.scene.Env.DeletedPlayers.clear();
    mirror->DoDisconnect(0);
    EXPECT_EQ(s.scene.Env.DeletedPlayers, std::vector<int>{mirror->GetIndex()});
}
