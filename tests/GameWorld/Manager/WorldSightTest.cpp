// Players on the copies of a real world manager: placed where they were saved when they enter
// their copy, seen by and seeing the players around them, moved on the copy's grid, and taken off
// it when they leave, when the copies go and across Stop and Start.
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "tests/support/LogCapture.h"

#include <cstring>

namespace {
uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}
uint16_t U16(const std::string& bytes, size_t at) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

class WorldSight : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        m_Env.Map = &m_Data;
        // The player manager's part of a removal, as the program's environment does it.
        m_Env.OnDeletePlayer = [this](int index) {
            m_Env.Players.erase(index);
            Players()->DeletePlayerByIndex(index);
        };
        FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
        m_Manager->CreateGameWorlds(2);
    }

    PlayerManager* Players() { return m_Manager->GetPlayerManager(); }
    CGameMap* Grid(int copy = 0) { return m_Manager->GetGameWorldByIndex(copy)->GetGameMap(); }

    // A player logged in with its saved position, made visible as its login scripts do.
    Player* LogIn(int id, int x, int y, int copy = 0) {
        Player* player = Players()->AddPlayer(1000u + static_cast<uint32_t>(id));
        player->SetID(id);
        player->SetPlayerName("P" + std::to_string(id));
        player->SetAccID("acc" + std::to_string(id));
        player->SetCopyMapID(copy);
        player->GetDBPlayer()->PosX = static_cast<uint16_t>(x);
        player->GetDBPlayer()->PosY = static_cast<uint16_t>(y);
        player->GetDBPlayer()->HP = 100;
        player->SetIndexInGameServer(100 + id);
        m_Env.Players[player->GetIndex()] = player;
        Players()->RegistPlayer(player);
        Players()->RegistFBPlayer(player);
        player->SetVisible(1);
        return player;
    }
    void LogOut(Player* player) { m_Env.DeletePlayerByIndex(player->GetIndex()); }

    std::vector<SentEnvelope> SentTo(Player* player) {
        return m_Net.SentTo(static_cast<uint16_t>(player->GetIndexInGameServer()));
    }
    // The records of that command the player's client received since the last Mark.
    std::vector<std::string> Got(Player* player, uint8_t cmd, uint8_t subCmd) {
        std::vector<std::string> out;
        std::vector<SentEnvelope> sent = SentTo(player);
        for (size_t i = m_Seen[player->GetIndexInGameServer()]; i < sent.size(); ++i) {
            const std::string& p = sent[i].Payload;
            EXPECT_GE(p.size(), 2u) << "an empty record went out";
            if (sent[i].Kind == 1 && p.size() >= 2 && static_cast<uint8_t>(p[0]) == cmd &&
                static_cast<uint8_t>(p[1]) == subCmd)
                out.push_back(p);
        }
        return out;
    }
    void Mark(Player* player) { m_Seen[player->GetIndexInGameServer()] = SentTo(player).size(); }
    // Listed on the tile (x, y) of the copy's grid and in that tile's zone.
    bool Standing(Player* player, int x, int y, int copy = 0) {
        CGameMapObj* cell = Grid(copy)->GetPosObj(x, y);
        CGameMapObj* zone = Grid(copy)->GetZoneObjOfPos(x, y);
        return cell && cell->GetObjList()->Find(player->GetUID()) == player && player->GetZone() == zone &&
               zone->GetObjList()->Find(player->GetUID()) == player;
    }
    // The player ids one disappearance record names.
    static std::vector<uint32_t> Gone(const std::string& record) {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < static_cast<uint8_t>(record.at(2)); ++i)
            ids.push_back(U32(record, 3 + 4 * i));
        return ids;
    }

    KitEnv m_Env;
    KitMapData m_Data{60, 40};
    FakeNet m_Net;
    std::map<int, size_t> m_Seen;
};
} // namespace

TEST_F(WorldSight, PlayersStandWhereSavedSeeEachOtherAndLeaveTheGrid) {
    Player* a = LogIn(1, 10, 10);
    Player* b = LogIn(2, 12, 10);
    EXPECT_TRUE(Standing(a, 10, 10));
    EXPECT_TRUE(Standing(b, 12, 10));
    EXPECT_EQ(a->GameObj::GetCurrentGameWorld(), m_Manager->GetGameWorldByIndex(0));

    // Each client is shown the other, with the other's identity and place.
    a->RefreshView();
    b->RefreshView();
    std::vector<std::string> shown = Got(a, 4, 52);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(U32(shown[0], 2), 2u);
    EXPECT_STREQ(shown[0].c_str() + 6, "P2");
    EXPECT_EQ(static_cast<uint8_t>(shown[0][39]), 1); // alive
    EXPECT_EQ(U16(shown[0], 40), 12);
    EXPECT_EQ(U16(shown[0], 42), 10);
    EXPECT_EQ(shown[0].size(), 162u);
    shown = Got(b, 4, 52);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(U32(shown[0], 2), 1u);

    // A player walking in from afar is shown with its move, from where it stands to where it goes.
    Player* c = LogIn(3, 50, 10);
    c->SetSpeed(100);
    ASSERT_TRUE(c->Move(12, 12));
    c->UpdatePos(c->GetMoveStartTick() + 2000); // 20 of 38 tiles: (30, 11), beyond a's zones
    EXPECT_TRUE(Standing(c, 30, 11));
    Mark(a);
    a->RefreshView();
    EXPECT_TRUE(Got(a, 4, 52).empty());
    c->UpdatePos(c->GetMoveStartTick() + 2500); // (25, 11)
    EXPECT_TRUE(Standing(c, 25, 11));
    EXPECT_FALSE(Standing(c, 30, 11));
    a->RefreshView();
    ASSERT_EQ(Got(a, 4, 52).size(), 1u);
    std::vector<std::string> moves = Got(a, 5, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(U32(moves[0], 2), 3u);
    EXPECT_EQ(static_cast<uint8_t>(moves[0][6]), 1); // a player
    EXPECT_EQ(U16(moves[0], 10), 25);                // from where it stands
    EXPECT_EQ(U16(moves[0], 12), 11);
    EXPECT_EQ(U16(moves[0], 14), 12); // to where it goes
    EXPECT_EQ(U16(moves[0], 16), 12);

    // Walking out of sight, it disappears; so does a player that logs out.
    ASSERT_TRUE(c->Move(55, 35));
    c->UpdatePos(c->GetMoveStartTick() + 100000);
    EXPECT_TRUE(Standing(c, 55, 35));
    EXPECT_FALSE(c->IsMoving());
    Mark(a);
    a->RefreshView();
    std::vector<std::string> gone = Got(a, 4, 5);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(Gone(gone[0]), std::vector<uint32_t>{3});

    LogOut(b);
    EXPECT_EQ(b->GetZone(), nullptr);
    EXPECT_EQ(Grid()->GetPosObj(12, 10)->GetObjCount(), 0);
    Mark(a);
    a->RefreshView();
    gone = Got(a, 4, 5);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(Gone(gone[0]), std::vector<uint32_t>{2});
    Mark(a);
    a->RefreshView();
    EXPECT_TRUE(Got(a, 4, 5).empty()) << "told once";
}

TEST_F(WorldSight, StopAndStartLeaveNoObjectOnAFreedGrid) {
    Player* a = LogIn(1, 10, 10);
    Player* b = LogIn(2, 30, 20, 1);
    // Start again without Stop: the old copies go with players still on them.
    m_Manager->CreateGameWorlds(2);
    for (Player* p : {a, b}) {
        EXPECT_EQ(p->GetZone(), nullptr);
        EXPECT_EQ(p->GameObj::GetCurrentGameWorld(), nullptr);
        EXPECT_EQ(p->GetGameWorld(), nullptr);
    }
    LogOut(a);
    LogOut(b);

    // Stop lowers the start-up flag before it clears the players; they leave the grid all the same.
    Player* c = LogIn(3, 10, 10);
    m_Env.InitOK = false;
    m_Manager->Clear();
    EXPECT_EQ(c->GetZone(), nullptr);
    m_Manager->CreateGameWorlds(2);
    m_Env.InitOK = true;

    // The pooled players placed again stand on the new grid, alone on their tiles.
    Player* d = LogIn(4, 10, 10);
    Player* e = LogIn(5, 11, 10);
    EXPECT_TRUE(Standing(d, 10, 10));
    EXPECT_TRUE(Standing(e, 11, 10));
    EXPECT_EQ(Grid()->GetZoneObj(2, 2)->GetObjCount(), 2);
    d->RefreshView();
    std::vector<std::string> shown = Got(d, 4, 52);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(U32(shown[0], 2), 5u);
}
