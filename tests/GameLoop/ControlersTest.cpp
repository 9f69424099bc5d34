/*
 * Tests how the game controller manager lists and drives its controllers. Three server-wide
 * controllers with world index -1 come first, followed by an NPC, player and map-item controller
 * for each copy, in copy order. The tests also cover the loss of registration when the link drops,
 * the stop sequence and its log lines, the errors logged when a copy or its controller is missing,
 * and the tick intervals each copy controller starts with. ListNames renders the list as
 * name@worldIndex, so a single comparison checks both the order and the copy binding.
 */
#include "GameLogic/Logic/CopyControlers.h"
#include "GameLogic/Logic/GameControler.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "tests/GameLoop/LoopFixture.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

using Controlers = LoopFixture;

namespace {
// Builds one name@index string per controller, in manager order. For example, copy 1's player
// controller appears as PlayerControler@1.
std::vector<std::string> ListNames(GameControlerManager* manager) {
    std::vector<std::string> names;
    for (int i = 0; i < manager->GetControlerCount(); ++i) {
        IGameControler* c = manager->GetControlerAt(i);
        names.push_back(c->GetName() + "@" + std::to_string(c->GetWorldIndex()));
    }
    return names;
}
} // namespace

TEST_F(Controlers, ServerControlersFirstThenEachCopysNPCPlayerAndGroundItemControlers) {
    GameControlerManager* manager = Logic()->GetGameControlerManager();
    // The backup path is stored here and read back unchanged, before any copy exists.
    Logic()->InitGameControlers("/backup/MapA_1");
    EXPECT_EQ(Logic()->GetRealTimeBackupPath(), "/backup/MapA_1");
    m_Manager->CreateGameWorlds(2);
    EXPECT_EQ(
        ListNames(manager),
        (std::vector<std::string>{"MapServerLoginControler@-1", "LoginControler@-1", "DataSaveControler@-1",
                                  "NPCControler@0", "PlayerControler@0", "MapItemControler@0",
                                  "NPCControler@1", "PlayerControler@1", "MapItemControler@1"}));
    ASSERT_EQ(Logic()->GetGameWorldControlerCount(), 2);
    GameControler* second = manager->GetGameControler(1);
    EXPECT_EQ(second->GetWorldIndex(), 1);
    // Index 7 follows from the list above. Three server controllers come first and each copy adds
    // three, so copy 1's player controller sits at 3 + 3 + 1 = 7.
    EXPECT_EQ(second->GetPlayerControler(), manager->GetControlerAt(7));
}

TEST_F(Controlers, ALostLinkTakesTheRegistrationWithIt) {
    MapServerLoginControler* login = Logic()->GetGameControlerManager()->GetMapServerLoginControler();
    login->OnMapRegisterOK();
    ASSERT_TRUE(login->GetRegistered());
    m_Manager->OnGameServerDisconnect();
    EXPECT_FALSE(login->GetRegistered());
    EXPECT_EQ(m_Manager->GetMapServerState(), 6);
}

TEST_F(Controlers, StopStopsEveryControlerClearsTheCopiesAndStartMakesFreshCopyControlers) {
    m_Manager->CreateGameWorlds(2);
    GameControlerManager* manager = Logic()->GetGameControlerManager();
    manager->GetMapServerLoginControler()->OnMapRegisterOK();
    ASSERT_TRUE(manager->GetMapServerLoginControler()->GetRegistered());
    LogCapture log;
    Logic()->StopGameControlers();
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        lines.push_back(line.Text);
    // There are nine stop lines, one per controller index from 0 to 8: three server controllers
    // plus three for each of the two copies. They are followed by the world-clearing line and the
    // data-clearing line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Stop GameControlers(0)...", "Stop GameControlers(1)...",
                                               "Stop GameControlers(2)...", "Stop GameControlers(3)...",
                                               "Stop GameControlers(4)...", "Stop GameControlers(5)...",
                                               "Stop GameControlers(6)...", "Stop GameControlers(7)...",
                                               "Stop GameControlers(8)...", "Clear GameWorld...",
                                               "Clear GameData..."}));
    EXPECT_EQ(m_Libs.Events, (std::vector<std::string>{"game data release"}));
    EXPECT_FALSE(manager->GetMapServerLoginControler()->GetRegistered());
    EXPECT_EQ(m_Manager->GetGameWorldCount(), 0);
    // After the stop, only the three server controllers remain.
    EXPECT_EQ(manager->GetControlerCount(), 3);
    EXPECT_EQ(Logic()->GetGameWorldControlerCount(), 0);

    // Started again with another copy count, the list holds only this run's copy controllers.
    m_Manager->CreateGameWorlds(1);
    // One copy adds three controllers to the three server ones, giving 6. Three copies then give 3
    // + 9 = 12, so nothing is left over from the earlier run, and index 11 is copy 2's last
    // controller.
    EXPECT_EQ(manager->GetControlerCount(), 6);
    m_Manager->CreateGameWorlds(3);
    EXPECT_EQ(manager->GetControlerCount(), 12);
    EXPECT_EQ(manager->GetControlerAt(11)->GetWorldIndex(), 2);
}

TEST_F(Controlers, ACopyWithoutItsControlerIsLoggedAndTheFrameGoesOn) {
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(1);
    // After this call the test expects the frame to find no controller for copy 0. The step logs
    // an error, still returns 0, and still runs the copy's script frame with zero counts.
    Logic()->GetGameControlerManager()->CreateGameWorldControlers(0);
    LogCapture log;
    ASSERT_EQ(StepAt(m_Now + 100), 0);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "GameControlerManager::ProcessGameWorld curGameWorldControler == NULL"));
    EXPECT_EQ(m_Libs.Events.back(), "scripts copy=0 value=-1 players=0 npcs=0 items=0");
}

TEST_F(Controlers, CopyControlersTicksKeepTheirConstructionIntervals) {
    PlayerControler player;
    NPCControler npc;
    MapItemControler item;
    struct Case {
        IGameControler* controler;
        std::vector<uint32_t> intervals;
    };
    // Expected intervals are listed in tick order. The player controller has five ticks, the NPC
    // controller has seven, and the item controller has a single 60000 tick.
    for (const Case& c : std::vector<Case>{{&player, {200, 500, 1000, 75, 500}},
                                           {&npc, {1000, 500, 500, 200, 300, 75, 3000}},
                                           {&item, {60000}}}) {
        TickManager* ticks = c.controler->GetTickManager();
        ASSERT_EQ(ticks->Count(), static_cast<int>(c.intervals.size())) << c.controler->GetName();
        for (int i = 0; i < ticks->Count(); ++i)
            EXPECT_EQ(ticks->GetTick(i)->GetInterval(), c.intervals[static_cast<size_t>(i)])
                << c.controler->GetName();
    }
    // For the item controller, SetInterval is expected to change both the controller's own
    // interval and the interval of its only tick.
    item.SetInterval(1234);
    EXPECT_EQ(item.GetInterval(), 1234u);
    EXPECT_EQ(item.GetTickManager()->GetTick(0)->GetInterval(), 1234u);
}

TEST_F(Controlers, ControlersWithoutTheirCopyLogAndDoNothing) {
    PlayerControler player;
    NPCControler npc;
    MapItemControler item;
    for (IGameControler* c : {static_cast<IGameControler*>(&player), static_cast<IGameControler*>(&npc),
                              static_cast<IGameControler*>(&item)})
        c->SetWorldIndex(4);
    LogCapture log;
    player.OnProcess(m_Now + 100000);
    npc.OnProcess(m_Now + 100000);
    item.OnProcess(m_Now + 100000);
    EXPECT_TRUE(log.Has(LogLevel::Error, "PlayerControler::OnProcess curGameWorld == NULL"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "NPCControler::OnProcess curGameWorld == NULL"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "MapItemControler::OnProcess curGameWorld == NULL"));
}
