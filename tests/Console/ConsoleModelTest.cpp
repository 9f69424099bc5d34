// The console's lists, labels and map grid over a real world manager: what a row shows, what a
// refresh changes, and what stays empty without a picked copy.
#include "GameLogic/Console/ConsoleModel.h"
#include "GameLogic/Console/MapGridView.h"
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCAngry.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include <algorithm>

namespace {
// The library figures as a test sets them.
class FakeConsoleLibraries final : public IConsoleLibraries {
public:
    bool Running = true;
    NetFigures Net;
    LogFigures Log;
    std::vector<uint8_t> Masks;
    std::function<void(const ConsoleRows&)> OnThreads;

    bool ThreadsRunning() override { return Running; }
    NetFigures GetNetFigures() override { return Net; }
    LogFigures GetLogFigures() override { return Log; }
    void SetLogLevelMask(uint8_t mask) override { Masks.push_back(mask); }
    bool GetTraceState() override { return false; }
    void BindThreadRows(std::function<void(const ConsoleRows&)> onRows) override {
        OnThreads = std::move(onRows);
    }
    void RefreshThreadRows() override {
        if (OnThreads)
            OnThreads({{"Thread", "State"}, {"Recv", "Running"}, {"Send", "Running"}});
    }
    void BindTimerRows(std::function<void(const ConsoleRows&)>) override {}
    void RefreshTimerRows() override {}
    ConsoleRows PackRecorderRows() override { return {}; }
};

class ConsoleWorld : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        m_Env.Map = &m_Data;
        m_Env.OnDeletePlayer = [this](int index) {
            m_Env.Players.erase(index);
            m_Manager->GetPlayerManager()->DeletePlayerByIndex(index);
        };
        FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
        m_Manager->CreateGameWorlds(2);
        m_Model = std::make_unique<ConsoleModel>(m_Libraries, "MapA_1");
    }
    void TearDown() override {
        m_Model.reset();
        WorldFixture::TearDown();
    }

    Player* LogIn(int id, const std::string& name, int x, int y, int copy = 0) {
        PlayerManager* players = m_Manager->GetPlayerManager();
        Player* player = players->AddPlayer(1000u + static_cast<uint32_t>(id));
        player->SetID(id);
        player->SetPlayerName(name);
        player->SetAccID("acc" + std::to_string(id));
        player->SetCopyMapID(copy);
        player->GetDBPlayer()->PosX = static_cast<uint16_t>(x);
        player->GetDBPlayer()->PosY = static_cast<uint16_t>(y);
        player->GetDBPlayer()->LV = 37;
        player->SetIndexInGameServer(100 + id);
        m_Env.Players[player->GetIndex()] = player;
        players->RegistPlayer(player);
        players->RegistFBPlayer(player);
        player->SetVisible(1);
        return player;
    }

    // An NPC of the copy, standing on (x, y) of its map; the copy's NPC manager owns it.
    GameNPC* AddNPC(int copyIndex, int x, int y, int hp) {
        GameWorld* copy = m_Manager->GetGameWorldByIndex(copyIndex);
        auto* npc = new GameNPC(copy);
        copy->GetNPCManager()->AddNPC(npc);
        npc->ChangePos(x, y);
        npc->SetHP(hp, 0, false);
        if (hp > 0)
            npc->SetVisible(1);
        return npc;
    }

    // Every row of a table with texts, by its cell in the given column.
    static std::vector<std::string> Column(ConsoleTable& table, size_t column) {
        std::vector<std::string> cells;
        for (int r = 0; r < table.RowCount(); ++r) {
            std::vector<std::string> texts = table.RowTexts(r);
            if (!texts.empty())
                cells.push_back(texts.at(column));
        }
        return cells;
    }

    KitEnv m_Env;
    KitMapData m_Data{60, 40};
    FakeConsoleLibraries m_Libraries;
    std::unique_ptr<ConsoleModel> m_Model;
};
} // namespace

TEST_F(ConsoleWorld, PlayerListsShowTheirRowsAndFollowARefresh) {
    Player* ann = LogIn(501, "Ann", 10, 12);
    Player* bob = LogIn(502, "Bob", 11, 12);
    LogIn(503, "Cid", 5, 6, 1);
    ann->SetIsOffline(false);
    bob->SetIsOffline(true);
    m_Model->Choice().CopyIndex = 0;

    // Nothing is read before the refresh: the timer sets the counts.
    EXPECT_EQ(m_Model->AllPlayers.RowCount(), 0);
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    const int pool = m_Manager->GetPlayerManager()->GetPlayerCount();
    EXPECT_EQ(labels.TotalPlayer, "Total : " + std::to_string(pool) + ", Online : 3");

    // The pool list holds every pool slot; the used ones show their player.
    EXPECT_EQ(m_Model->AllPlayers.RowCount(), m_Manager->GetPlayerManager()->GetPlayerCount());
    std::vector<std::string> row = m_Model->AllPlayers.RowTexts(ann->GetIndex());
    ASSERT_EQ(row.size(), m_Model->AllPlayers.Columns().size());
    EXPECT_EQ(row[0], std::to_string(ann->GetIndex()));
    EXPECT_EQ(row[1], "Ann");
    EXPECT_EQ(row[2], "501");
    EXPECT_EQ(row[3], "acc501");
    EXPECT_EQ(row[4], "37");
    EXPECT_EQ(row[8], "Online");
    EXPECT_EQ(row[11], "601");
    EXPECT_EQ(row[13], "(10,12)");
    EXPECT_EQ(row.back(), "");
    EXPECT_EQ(m_Model->AllPlayers.RowTexts(bob->GetIndex())[8], "Offline");

    // The copy list shows the picked copy's players only.
    EXPECT_EQ(m_Model->CopyPlayers.RowCount(), 2);
    std::vector<std::string> names = Column(m_Model->CopyPlayers, 2);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(m_Model->CopyPlayers.RowTexts(0).size(), m_Model->CopyPlayers.Columns().size());

    // Another copy picked, then a logout: the next refresh follows.
    m_Model->Choice().CopyIndex = 1;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(Column(m_Model->CopyPlayers, 2), std::vector<std::string>{"Cid"});
    m_Model->Choice().CopyIndex = 0;
    m_Env.DeletePlayerByIndex(ann->GetIndex());
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(Column(m_Model->CopyPlayers, 2), std::vector<std::string>{"Bob"});
    EXPECT_NE(labels.TotalPlayer.find("Online : 2"), std::string::npos);
}

TEST_F(ConsoleWorld, WithoutAPickedCopyTheCopyViewsStayEmpty) {
    LogIn(501, "Ann", 10, 12);
    Team* team = m_Manager->GetGameWorldByIndex(0)->GetTeamManager()->CreateTeam(77);
    ASSERT_NE(team, nullptr);
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    for (ConsoleTable* table : std::initializer_list<ConsoleTable*>{&m_Model->CopyPlayers, &m_Model->Teams,
                                                                    &m_Model->Npcs, &m_Model->MapItems}) {
        EXPECT_EQ(table->RowCount(), 0);
        EXPECT_TRUE(table->RowTexts(0).empty());
    }
    // The counts that need a copy are left as they were.
    EXPECT_EQ(labels.TotalNPC, "");
    EXPECT_EQ(labels.TeamCount, "");
    EXPECT_EQ(labels.Items, "");
    EXPECT_EQ(MapGridView::CellColour(nullptr, 11, 13), MapGridView::kBlank);
    EXPECT_TRUE(MapGridView::FillCellInfo(nullptr, 10, 12).empty());
    // The pool lists and the copies do not need one.
    EXPECT_EQ(m_Model->Copies.RowCount(), 2);
    EXPECT_EQ(labels.FBMsg.rfind("副本数目: 2, ", 0), 0u) << labels.FBMsg;
}

TEST_F(ConsoleWorld, CopiesAndTeamsRows) {
    Player* ann = LogIn(501, "Ann", 10, 12);
    Player* bob = LogIn(502, "Bob", 11, 12);
    LogIn(503, "Cid", 5, 6, 1);
    Team* team = m_Manager->GetGameWorldByIndex(0)->GetTeamManager()->CreateTeam(77);
    team->AddMember(ann);
    team->AddMember(bob);
    m_Model->Choice().CopyIndex = 0;
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));

    ASSERT_EQ(m_Model->Copies.RowCount(), 2);
    std::vector<std::string> copy1 = m_Model->Copies.RowTexts(1);
    ASSERT_EQ(copy1.size(), m_Model->Copies.Columns().size());
    EXPECT_EQ(copy1[0], "1");
    EXPECT_EQ(copy1[5], "1"); // its player count
    EXPECT_TRUE(m_Model->Copies.RowTexts(2).empty());
    // A copy never asked for its instance shows an empty pairing; one in a family war its two
    // families, its step and how long ago the step began.
    EXPECT_EQ(copy1[2], "(0) VS (0)");
    EXPECT_EQ(copy1[3], "0");
    GameFB* fb = m_Manager->GetGameWorldByIndex(1)->GetGameFB();
    fb->GetFamilyVS()->SetFamilyID(100);
    fb->GetFamilyVS()->SetFamilyName("\xc0\xc7"); // 狼 in the game's code page
    fb->GetFamilyVS()->SetVSFamilyID(200);
    fb->GetFamilyVS()->SetVSFamilyName("Bears");
    fb->SetFBStep(3);
    fb->SetFBStepTick(1000);
    m_Manager->SetTick(1750);
    copy1 = m_Model->Copies.RowTexts(1);
    EXPECT_EQ(copy1[2], "狼(100) VS Bears(200)");
    EXPECT_EQ(copy1[3], "3");
    EXPECT_EQ(copy1[4], "750");

    EXPECT_EQ(labels.TeamCount, "Count = 1");
    ASSERT_EQ(m_Model->Teams.RowCount(), 1);
    std::vector<std::string> row = m_Model->Teams.RowTexts(0);
    EXPECT_EQ(row[0], "77");
    EXPECT_EQ(row[1], "2");
    EXPECT_EQ(row[2], "[501,0],[502,0],");
    EXPECT_EQ(labels.TotalNPC, "总NPC数 : 0");
}

TEST_F(ConsoleWorld, NothingIsRefreshedWhileTheThreadsDoNotRun) {
    LogIn(501, "Ann", 10, 12);
    m_Libraries.Running = false;
    ConsoleLabels labels;
    EXPECT_FALSE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(labels.TotalPlayer, "");
    EXPECT_EQ(m_Model->AllPlayers.RowCount(), 0);
}

// A logout returns the slot to the pool and Stop clears the whole world while the threads are
// down: neither leaves a player drawn as online, and the world's lists follow the cleared world.
TEST_F(ConsoleWorld, ThePagesFollowALogoutAndTheWorldClearedByStop) {
    Player* ann = LogIn(501, "Ann", 10, 12);
    Player* bob = LogIn(502, "Bob", 11, 12);
    ann->SetIsOffline(false);
    bob->SetIsOffline(false);
    const int annSlot = ann->GetIndex();
    const int bobSlot = bob->GetIndex();
    m_Model->Choice().CopyIndex = 0;
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    ASSERT_EQ(m_Model->AllPlayers.RowTexts(bobSlot).at(8), "Online");

    m_Env.DeletePlayerByIndex(annSlot);
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_TRUE(m_Model->AllPlayers.RowTexts(annSlot).empty());
    EXPECT_EQ(Column(m_Model->AllPlayers, 1), std::vector<std::string>{"Bob"});

    // Stop: the threads stop, then the world is cleared.
    m_Libraries.Running = false;
    m_Env.Players.clear();
    m_Manager->Clear();
    EXPECT_FALSE(m_Model->RefreshCounts(labels));
    m_Model->FollowClearedWorld();
    EXPECT_TRUE(m_Model->AllPlayers.RowTexts(bobSlot).empty());
    EXPECT_TRUE(Column(m_Model->AllPlayers, 8).empty());
    EXPECT_EQ(m_Model->CopyPlayers.RowCount(), 0);
    EXPECT_EQ(m_Model->Copies.RowCount(), 0);
    EXPECT_EQ(m_Model->Npcs.RowCount(), 0);
    EXPECT_EQ(m_Model->Teams.RowCount(), 0);
}

// The script lists size the caption ("Harness.py->OnLogin"), the last run text ("3 = PlayerInput")
// and the total time to their texts, which cut short read alike on every row; the other columns keep
// the view's width.
TEST_F(ConsoleWorld, TheScriptListsSizeTheirNameLastRunTextAndTotalTimeToTheirTexts) {
    for (ScriptLoaderTable* table : {&m_Model->ClientScripts, &m_Model->ServerScripts}) {
        const std::vector<std::string> columns = table->Columns();
        std::vector<std::string> sized;
        for (int column : table->ContentSizedColumns())
            sized.push_back(columns.at(static_cast<size_t>(column)));
        EXPECT_EQ(sized, (std::vector<std::string>{columns.front(), "处理信息", "TotalTime"}));
    }
    EXPECT_TRUE(m_Model->AllPlayers.ContentSizedColumns().empty());
    EXPECT_TRUE(m_Model->TrackFiles.ContentSizedColumns().empty());
}

TEST_F(ConsoleWorld, LabelsOfTheLibraries) {
    m_Libraries.Net.RecvQueueCount = 3;
    m_Libraries.Net.RecvTotal = 2048;
    m_Libraries.Net.ServerPacketsPerSec = 9;
    m_Libraries.Net.PacketCount = 40;
    m_Libraries.Net.PacketPeak = 52;
    m_Libraries.Log.FatalErrorCount = 2;
    m_Libraries.Log.LastFatalErrorTime = 45000.75; // 18:00:00
    m_Libraries.Log.LoggedFatalErrorCount = 1;
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(labels.GameServerRecv, "GameServerRecvQueueCount : 3, Total = 2.00Kb");
    EXPECT_EQ(labels.GameServerPacks, "GameServerPackCountPerSec : 9");
    EXPECT_EQ(labels.PackTotal, "封包总量 : 40, 峰值 : 52");
    EXPECT_EQ(labels.FatalErrors, "致命错误数 : 2, 出错时间 : 18:00:00");
    EXPECT_EQ(labels.LogErrCount, "LogFatalError : 1");
    EXPECT_EQ(labels.ScriptPage, "已读脚本");
    EXPECT_NE(labels.Caption.find(" MapA_1 (id:"), std::string::npos) << labels.Caption;
    EXPECT_NE(labels.Caption.find("(FPS: "), std::string::npos) << labels.Caption;
    // The thread list arrives as the library's rows, its first row naming the columns.
    EXPECT_EQ(m_Model->Threads.Columns(), (std::vector<std::string>{"Thread", "State"}));
    EXPECT_EQ(m_Model->Threads.RowCount(), 2);
    EXPECT_EQ(m_Model->Threads.RowTexts(1), (std::vector<std::string>{"Send", "Running"}));

    m_Libraries.Log.LastFatalErrorTime = 0;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(labels.FatalErrors, "致命错误数 : 2");
}

TEST_F(ConsoleWorld, MapGridCellsTakeTheirColourFromObjectsAndTileCodes) {
    Player* ann = LogIn(501, "Ann", 10, 12);
    FakeWorldBindings::Get().Collision[{10, 12}] = 2;
    FakeWorldBindings::Get().Collision[{3, 4}] = 1;
    FakeWorldBindings::Get().Collision[{4, 4}] = 9;
    GameWorld* copy = m_Manager->GetGameWorldByIndex(0);
    ASSERT_EQ(copy->GetGameMap()->GetPosObj(10, 12)->GetObjCount(), 1);

    struct Case {
        int Col, Row;
        int Colour;
        const char* Text;
    } cases[] = {
        {11, 13, 0xFFFF00, "1"},            // a player on code 2: the code's colour wins
        {4, 5, 0xC0DCC0, ""},               // code 1, empty
        {5, 5, 0x000000, ""},               // an unknown code, empty
        {1, 1, 0xFFFFFF, ""},               // code 0, empty
        {0, 7, MapGridView::kBlank, "7"},   // row header
        {7, 0, MapGridView::kBlank, "7"},   // column header
        {61, 1, MapGridView::kBlank, ""},   // outside the map
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapGridView::CellColour(copy, c.Col, c.Row), c.Colour) << c.Col << "," << c.Row;
        EXPECT_EQ(MapGridView::CellText(copy, c.Col, c.Row), c.Text) << c.Col << "," << c.Row;
    }
    // On code 0 the player's own colour shows.
    FakeWorldBindings::Get().Collision[{10, 12}] = 0;
    EXPECT_EQ(MapGridView::CellColour(copy, 11, 13), 0x00FFFF);

    std::vector<std::string> info = MapGridView::FillCellInfo(copy, 10, 12);
    ASSERT_EQ(info.size(), 12u);
    EXPECT_EQ(info[0], "(10, 12)");
    EXPECT_EQ(info[1], "Count = 1");
    EXPECT_EQ(info[2], "ObjName: Ann");
    EXPECT_EQ(info[3], "ObjType: 1");
    EXPECT_EQ(info[4], "ObjID: 501");
    EXPECT_EQ(info[10], "IsEmpty: false");
    EXPECT_EQ(MapGridView::FirstObject(copy, 10, 12), ann);
    EXPECT_EQ(MapGridView::FirstObject(copy, 11, 12), nullptr);
    EXPECT_EQ(MapGridView::FillCellInfo(copy, 11, 12), (std::vector<std::string>{"(11, 12)", "Count = 0"}));

    EXPECT_EQ(MapGridView::ScrollStart(30, 20), 20);
    EXPECT_EQ(MapGridView::ScrollStart(3, 20), 0);
    EXPECT_EQ(MapGridView::MapImageColour(1), 0xFF0000u);
    EXPECT_EQ(MapGridView::MapImageColour(7), 0x000000u);
}

// The item pool's rows: an item in use shows its record's values, an emptied pool entry only its
// index.
TEST_F(ConsoleWorld, GroundItemRowsOfThePickedCopy) {
    KitItemEnv items;
    items.Pool = m_Manager->GetItemFactory();
    MapItemManager* ground = m_Manager->GetGameWorldByIndex(0)->GetMapItemManager();
    ASSERT_NE(ground->AddDropItem(10, 12, items.Pool->CreateItem(5001), 0, nullptr), nullptr);
    ASSERT_NE(ground->AddDropItem(11, 13, items.Pool->CreateItem(5002), 0, nullptr), nullptr);
    ground->DeleteDropItem(1);
    m_Model->Choice().CopyIndex = 0;
    MapItemTable& table = m_Model->MapItems;
    table.Refresh();
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.RowTexts(0), (std::vector<std::string>{"0", "Item5002", "2", "(11, 13)", ""}));
    EXPECT_TRUE(table.RowTexts(1).empty());
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_NE(labels.Items.find("地图物品空间总数 : 200 , 地图物品总数 : 1"), std::string::npos) << labels.Items;
    ground->DeleteDropItem(2);
}

TEST_F(ConsoleWorld, ItemPoolRows) {
    KitItemEnv items;
    items.Pool = m_Manager->GetItemFactory();
    SingleItem* sword = m_Manager->GetItemFactory()->CreateItem(5001);
    SingleItem* bread = m_Manager->GetItemFactory()->CreateItem(5002);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(bread, nullptr);
    sword->SetCount(3);
    sword->SetPlayerID(501);
    m_Manager->GetItemFactory()->ClearItem(bread);

    ItemTable& table = m_Model->Items;
    table.Refresh();
    ASSERT_GE(table.RowCount(), 2);
    int swordRow = -1;
    int breadRow = -1;
    for (int r = 0; r < table.RowCount(); ++r) {
        SingleItem* at = m_Manager->GetItemFactory()->GetAt(r);
        if (at == sword)
            swordRow = r;
        if (at == bread)
            breadRow = r;
    }
    ASSERT_GE(swordRow, 0);
    ASSERT_GE(breadRow, 0);
    const std::vector<std::string> row = table.RowTexts(swordRow);
    ASSERT_EQ(row.size(), table.Columns().size());
    EXPECT_EQ(row[0], std::to_string(swordRow));
    EXPECT_EQ(row[1], sword->GetGUID());
    EXPECT_FALSE(row[1].empty());
    EXPECT_EQ(row[2], sword->GetName());
    EXPECT_EQ(row[3], "3");
    EXPECT_EQ(row[4], "5001");
    EXPECT_EQ(row[5], "501");
    EXPECT_EQ(table.RowTexts(breadRow), std::vector<std::string>{std::to_string(breadRow)});
    EXPECT_TRUE(table.RowTexts(table.RowCount()).empty());
}

// The NPC page lists the picked copy's NPCs by position and follows a refresh; the drawn map marks
// them beside the players, and its NPC kind picks an NPC by position, not by id.
TEST_F(ConsoleWorld, NpcPageRowsAndTheDrawnMapMarks) {
    Player* ann = LogIn(501, "Ann", 10, 12);
    GameNPC* wolf = AddNPC(0, 20, 22, 80);
    GameNPC* dead = AddNPC(0, 30, 5, 0);
    AddNPC(1, 7, 7, 10);
    wolf->GetNPCAngry()->Init(3);
    wolf->GetNPCAngry()->AddAngry(501, 1, 40, 0);
    wolf->GetNPCAngry()->AddAngry(501, 1, 2, 0);
    m_Model->Choice().CopyIndex = 0;
    ConsoleLabels labels;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(labels.TotalNPC, "总NPC数 : 2");

    NpcTable& table = m_Model->Npcs;
    ASSERT_EQ(table.RowCount(), 2);
    struct Row {
        int At;
        std::vector<std::string> Cells; // index(id), position, alive, visible, hatred sum, slots, HP
    } rows[] = {
        {0, {"0(" + std::to_string(wolf->GetID()) + ")", "(20, 22)", "1", "1", "42", "3", "80"}},
        {1, {"1(" + std::to_string(dead->GetID()) + ")", "(30, 5)", "0", "0", "0", "0", "0"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> texts = table.RowTexts(r.At);
        ASSERT_EQ(texts.size(), table.Columns().size());
        const std::vector<std::string> picked{texts[0], texts[3], texts[4], texts[5],
                                              texts[7], texts[8], texts[9]};
        EXPECT_EQ(picked, r.Cells) << r.At;
    }
    EXPECT_TRUE(table.RowTexts(2).empty());

    // A new NPC shows after the next refresh; another copy shows its own.
    GameNPC* late = AddNPC(0, 3, 4, 5);
    EXPECT_EQ(table.RowCount(), 2);
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.RowTexts(2)[3], "(3, 4)");
    m_Model->Choice().CopyIndex = 1;
    ASSERT_TRUE(m_Model->RefreshCounts(labels));
    EXPECT_EQ(Column(table, 3), std::vector<std::string>{"(7, 7)"});
    m_Model->Choice().CopyIndex = 0;

    // The grid colours an NPC's cell with the NPC colour.
    GameWorld* copy = m_Manager->GetGameWorldByIndex(0);
    EXPECT_EQ(MapGridView::CellColour(copy, 21, 23), 0x0000FF);

    using MapGridView::MapMark;
    PlayerManager* players = m_Manager->GetPlayerManager();
    // All: the due players, then every NPC of the copy.
    copy->GetMapCopyPlayerManager()->AddDuePlayer(ann);
    EXPECT_EQ(MapGridView::MapMarks(copy, players, 0, MapGridView::kShowAll),
              (std::vector<MapMark>{
                  {10, 12, 0x00FFFF}, {20, 22, 0x0000FF}, {30, 5, 0x0000FF}, {3, 4, 0x0000FF}}));
    // NPC 1 is the second NPC of the copy (whose id is 2), then the players watching it.
    ann->SetSight(10);
    ann->SetMapLoadOK(true);
    dead->GetWatchers().AddEx(static_cast<uint32_t>(ann->GetID()), ann);
    EXPECT_EQ(MapGridView::MapMarks(copy, players, 1, MapGridView::kShowNPC),
              (std::vector<MapMark>{{30, 5, 0xFFFFFF}, {10, 12, 0x00FFFF}}));
    dead->GetWatchers().Delete(static_cast<uint32_t>(ann->GetID()));
    EXPECT_TRUE(MapGridView::MapMarks(copy, players, 3, MapGridView::kShowNPC).empty());
    // A player: itself in white first, then one mark per object it sees.
    std::vector<MapMark> seen = MapGridView::MapMarks(copy, players, 501, MapGridView::kShowPlayer);
    ASSERT_EQ(seen.size(), static_cast<size_t>(ann->GetInSightObjCount()) + 1);
    EXPECT_EQ(seen.front(), (MapMark{10, 12, 0xFFFFFF}));
    EXPECT_TRUE(MapGridView::MapMarks(copy, players, 999, MapGridView::kShowPlayer).empty());
    EXPECT_TRUE(MapGridView::MapMarks(nullptr, players, 0, MapGridView::kShowAll).empty());

    // The grid follows only objects it can still read: the pool's players and the copy's NPCs.
    EXPECT_TRUE(MapGridView::IsKnownObject(copy, players, ann));
    EXPECT_TRUE(MapGridView::IsKnownObject(copy, players, late));
    EXPECT_FALSE(MapGridView::IsKnownObject(m_Manager->GetGameWorldByIndex(1), players, late));
    EXPECT_FALSE(MapGridView::IsKnownObject(copy, players, nullptr));
}
