/*
 * Exercises the world manager's pool of map copies: how CreateGameWorlds builds them, how
 * GetEmptyMap hands free ones out, how OnCloseFB takes them back, and which queued copies are
 * passed over. It also checks a copy's first frame in Init, the bounds of its tick array, and the
 * grid and ground effects each copy gets. The last test checks that a refused mirror player leaves
 * the player pool as it was.
 */
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "tests/support/LogCapture.h"

using Copies = WorldFixture;

TEST_F(Copies, FreeQueueHandsOutInIndexOrderAndTheLastClosedFirst) {
    m_Manager->CreateGameWorlds(3);
    ASSERT_EQ(m_Manager->GetGameWorldCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_Manager->GetGameWorldByIndex(i)->GetCopyMapID(), i);
        // Each copy's copy map ID and world index equal its place in the pool.
        EXPECT_EQ(m_Manager->GetGameWorldByIndex(i)->GetCurGameWorldIndex(), i);
    }
    EXPECT_EQ(m_Manager->GetGameWorldByIndex(3), nullptr);

    LogCapture log;
    GameWorld* first = m_Manager->GetEmptyMap();
    // The first hand-out logs the free count it started from, 3 here.
    EXPECT_TRUE(log.Has(LogLevel::Notice, "Create FB, CurEmpty = 3"));
    GameWorld* second = m_Manager->GetEmptyMap();
    EXPECT_EQ(first, m_Manager->GetGameWorldByIndex(0));
    EXPECT_EQ(second, m_Manager->GetGameWorldByIndex(1));

    first->SetPropertyID(77);
    first->SetOpenState(1);
    // Closing resets the open state and property ID and puts copy 0 back ahead of copy 2, which
    // was still queued, so the next hand-outs are 0 and then 2.
    m_Manager->OnCloseFB(0);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "GameWorld fbIndex = 0 index = 0 close"));
    EXPECT_EQ(first->GetOpenState(), 0);
    EXPECT_EQ(first->GetPropertyID(), 0u);
    EXPECT_EQ(m_Manager->GetEmptyMap(), first);
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(2));

    log.Reset();
    // The queue is empty now: the answer is null and nothing is logged.
    EXPECT_EQ(m_Manager->GetEmptyMap(), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    // Index 5 has no copy, so an error is logged and nothing joins the queue.
    m_Manager->OnCloseFB(5);
    EXPECT_TRUE(log.Has(LogLevel::Error, "OnCloseFB!gameWorld is null, index = 5"));
    EXPECT_EQ(m_Manager->GetFreeGameWorldCount(), 0);
}

TEST_F(Copies, ClosingAFreeCopyQueuesItOnce) {
    m_Manager->CreateGameWorlds(3);
    GameWorld* first = m_Manager->GetEmptyMap();
    LogCapture log;
    // Closed twice while out, then once more while free; also a copy never handed out.
    for (int index : {0, 0, 2}) {
        m_Manager->GetGameWorldByIndex(index)->SetOpenState(1);
        m_Manager->OnCloseFB(index);
        EXPECT_EQ(m_Manager->GetGameWorldByIndex(index)->GetOpenState(), 0) << index;
    }
    // After the first hand-out the queue is 1, 2. The first close of 0 puts it back in front,
    // while the second close of 0 and the close of 2 only warn, so the queue stays 0, 1, 2 with 3
    // entries.
    EXPECT_EQ(log.Count("OnCloseFB!gameWorld is already free"), 2);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "OnCloseFB!gameWorld is already free, index = 2"));
    EXPECT_EQ(m_Manager->GetFreeGameWorldCount(), 3);
    EXPECT_EQ(m_Manager->GetEmptyMap(), first);
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(1));
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(2));
    EXPECT_EQ(m_Manager->GetEmptyMap(), nullptr);
}

// A paired copy is never handed out as empty, yet keeps its place in the queue for when its pairing
// ends; with nothing free but held copies the answer is null, without an error line.
TEST_F(Copies, APairedCopyStaysQueuedAndIsPassedOver) {
    m_Manager->CreateGameWorlds(3);
    m_Manager->GetGameWorldByIndex(0)->GetGameFB()->GetFamilyVS()->SetFamilyID(100);
    m_Manager->GetGameWorldByIndex(2)->GetGameFB()->GetFamilyVS()->SetVSFamilyID(
        200); // no family: not paired
    LogCapture log;
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(1));
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(2));
    // Copy 0 is still queued, so one copy counts as free though none can be handed out.
    EXPECT_EQ(m_Manager->GetEmptyMap(), nullptr);
    EXPECT_EQ(m_Manager->GetFreeGameWorldCount(), 1);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_NE(line.Level, LogLevel::Error) << line.Text;
    // Clearing the pairing drops its family ID to 0, and copy 0 is handed out from the place it
    // kept.
    m_Manager->GetGameWorldByIndex(0)->GetGameFB()->GetFamilyVS()->Clear();
    EXPECT_EQ(m_Manager->GetEmptyMap(), m_Manager->GetGameWorldByIndex(0));
}

TEST_F(Copies, StartAgainRebuildsThePoolAndStopEmptiesIt) {
    CGameLogic* logic = GetGameLogic(m_Manager); // the loop that makes a controller per copy
    m_Manager->CreateGameWorlds(2);
    m_Manager->GetEmptyMap();
    // Building again while copy 0 is out replaces the pool: all 3 new copies are free and the game
    // logic has one controller for each.
    m_Manager->CreateGameWorlds(3);
    EXPECT_EQ(m_Manager->GetGameWorldCount(), 3);
    EXPECT_EQ(m_Manager->GetFreeGameWorldCount(), 3);
    EXPECT_EQ(logic->GetGameWorldControlerCount(), 3);
    m_Manager->SetCurGameWorldIndex(1);
    EXPECT_EQ(m_Manager->GetCurrentGameWorld(), m_Manager->GetGameWorldByIndex(1));
    // Clear drops every copy and sets the current index back to -1, so no current world is found.
    m_Manager->Clear();
    EXPECT_EQ(m_Manager->GetGameWorldCount(), 0);
    EXPECT_EQ(m_Manager->GetCurGameWorldIndex(), -1);
    EXPECT_EQ(m_Manager->GetCurrentGameWorld(), nullptr);
}

TEST_F(Copies, MapCopyFullCountsTheKeptFreeCopies) {
    m_Manager->CreateGameWorlds(3);
    m_Manager->SetKeepMapCopyCount(1);
    // With 3 free copies and 1 kept back, 2 more fit but 3 do not; after one hand-out, 2 free less
    // the 1 kept no longer fits 2.
    EXPECT_FALSE(m_Manager->IsMapCopyFull(2));
    EXPECT_TRUE(m_Manager->IsMapCopyFull(3));
    m_Manager->GetEmptyMap();
    EXPECT_TRUE(m_Manager->IsMapCopyFull(2));
}

TEST_F(Copies, FirstFrameOpensOnlyTheOrdinaryLine) {
    struct Case {
        int fbType;
        bool hasInfo;
        uint8_t openAfterInit;
    };
    // Only type 0 with map info ends Init open. Type 3, or no map info at all, stays closed, and
    // missing info logs one error; the four init scripts run in the same order in every case.
    for (const Case& c : {Case{0, true, 1}, Case{3, true, 0}, Case{0, false, 0}}) {
        // The bindings are emptied each round so a round sees only its own map info and script
        // list, and CreateGameWorlds then builds one fresh copy.
        FakeWorldBindings::Get().MapInfos.clear();
        if (c.hasInfo)
            FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{c.fbType, 1};
        FakeWorldBindings::Get().InitScripts.clear();
        m_Manager->CreateGameWorlds(1);
        LogCapture log;
        GameWorld* world = m_Manager->GetGameWorldByIndex(0);
        world->Init(123);
        EXPECT_EQ(world->GetOpenState(), c.openAfterInit) << c.fbType;
        EXPECT_TRUE(log.Has(LogLevel::Notice, "GameWorld::Init, fb 0, npcCount = 0"));
        EXPECT_EQ(log.Count("GetMapID() Error = 0"), c.hasInfo ? 0 : 1);
        EXPECT_EQ(FakeWorldBindings::Get().InitScripts,
                  (std::vector<std::string>{"InitNPC", "InitPlayer", "InitItem", "InitGameWorld"}));
    }
}

TEST_F(Copies, TickArrayIgnoresIndexesOutsideIt) {
    m_Manager->CreateGameWorlds(1);
    GameWorld* world = m_Manager->GetGameWorldByIndex(0);
    // With 2 tick types only 0 and 1 are valid: setting 2 or -1 does nothing, and reading either
    // answers -1.
    world->SetTickTypeCount(2);
    world->SetTickByType(1, 9);
    world->SetTickByType(2, 5);
    world->SetTickByType(-1, 5);
    EXPECT_EQ(world->GetTickByType(1), 9);
    EXPECT_EQ(world->GetTickByType(2), -1);
    EXPECT_EQ(world->GetTickByType(-1), -1);
    // Clearing sets each valid tick back to 0, the 9 included.
    world->ClearAllTick();
    EXPECT_EQ(world->GetTickByType(1), 0);
}

TEST_F(Copies, EveryCopyGetsAGridOfTheMapAndItsGroundEffectsOnTheFirstFrame) {
    KitEnv env;
    KitMapData map(12, 8);
    map.AddEffect(3, 2, 1, 501);
    env.Map = &map;
    m_Manager->CreateGameWorlds(2);
    for (int i = 0; i < 2; ++i) {
        CGameMap* grid = m_Manager->GetGameWorldByIndex(i)->GetGameMap();
        EXPECT_EQ(grid->GetCellColumnCount(), 12);
        EXPECT_EQ(grid->GetCellRowCount(), 8);
        // Each copy gets its own grid, sized from the map, that knows its copy index.
        EXPECT_EQ(grid->GetGameWorldIndex(), i);
    }
    GameWorld* first = m_Manager->GetGameWorldByIndex(0);
    EXPECT_EQ(first->GetGameMap()->GetPosObj(3, 2)->GetEffectCount(), 0);
    // Effects reach a grid only when that copy's Init runs. Copy 0 shows the effect at (3,2) and
    // (4,3) but not at (5,2), and copy 1, never initialised, has none.
    first->Init(1);
    EXPECT_EQ(first->GetGameMap()->GetPosObj(3, 2)->GetEffectCount(), 1);
    EXPECT_EQ(first->GetGameMap()->GetPosObj(4, 3)->GetEffectCount(), 1);
    EXPECT_EQ(first->GetGameMap()->GetPosObj(5, 2)->GetEffectCount(), 0);
    EXPECT_EQ(m_Manager->GetGameWorldByIndex(1)->GetGameMap()->GetPosObj(3, 2)->GetEffectCount(), 0);
}

// A save text the mirror read refuses (not Base64, or a body that does not hold) answers no player and
// leaves no pool slot taken.
TEST_F(Copies, RefusedMirrorGivesItsPoolSlotBack) {
    m_Manager->CreateGameWorlds(1);
    PlayerManager* players = m_Manager->GetPlayerManager();
    for (const char* text : {"", "!!!", "AAAA"}) {
        LogCapture log;
        EXPECT_EQ(m_Manager->GetGameWorldByIndex(0)->CreateMirrorPlayer(text, 3, 4), nullptr) << text;
        EXPECT_TRUE(log.Has(LogLevel::Error, "GameWorld::CreateMirrorPlayer  failed!")) << text;
        // No pool entry stays in use and no player went online.
        EXPECT_EQ(players->GetPlayersInUse(), 0) << text;
        EXPECT_EQ(players->OnlineCount(), 0) << text;
    }
}
