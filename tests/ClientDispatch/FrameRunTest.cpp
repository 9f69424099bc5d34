// The frame run: the ten queues in their order, load shedding and the debug commands.
#include "Platform/Clock.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "tests/ClientDispatch/ClientRoadFixture.h"
#include "tests/Records/ByteWriter.h"

#include <cstdlib>
#include <string>

namespace {
using FrameRun = ClientRoad;

TEST_F(FrameRun, RunsTheQueuesInTheirOrder) {
    // Posted in the reverse of the running order.
    s_Loader->AddDebugCommand("DumpAll", 0);
    s_Loader->RunGameSysScript("GameWorldProcess", 11);
    s_Loader->RunMapItemBackgroundScript("MapItemControler", 10);
    s_Loader->RunBossSummonScript("BossSummonNPCControler", 9);
    s_Loader->RunNPCRefreshBackgroundScript("NPCRefreshControler", 8);
    s_Loader->RunNPCBackgroundScript("NormalNPCControler", 7);
    s_Loader->RunPlayerBackgroundScript("PlayerControler", 6);
    s_Loader->AddPlayerEventAsk("PlayerLogin", 7, 5);
    m_Queue.push_back({7, ByteWriter().U8(5).U8(3).U16(4).Fill(8, 0).Bytes()});
    m_Queue.push_back({8, ByteWriter().U8(5).U8(3).U16(3).Fill(8, 0).Bytes()});
    Pump(2);
    s_Loader->RunInitBackgroundScript("InitGameWorld", 1);
    s_Loader->ProcessFrame(100, 1, 1, 1);
    EXPECT_EQ(TakeCalls(),
              "[('init', 1), ('jump', 7, 4), ('jump', 8, 3), ('event', 7, 5), ('playerstate', 6), "
              "('npc', 7), ('npcrefresh', 8), ('boss', 9), ('mapitem', 10), ('gamesys', 11), "
              "('DumpAll',)]");
    for (int q = 0; q < ScriptLoader::QueueCount; ++q)
        EXPECT_EQ(s_Loader->QueueSize(static_cast<ScriptLoader::QueueIndex>(q)), 0) << q;
}

TEST_F(FrameRun, LoadSheddingSkipsQueuesAndDropsBusyBackgroundWork) {
    s_Loader->RunPlayerBackgroundScript("PlayerControler", 1);
    s_Loader->RunNPCBackgroundScript("NormalNPCControler", 2);
    s_Loader->RunMapItemBackgroundScript("MapItemControler", 3);
    s_Loader->RunNPCRefreshBackgroundScript("NPCRefreshControler", 4);
    // Counts of 0: the player-state, NPC and ground-item queues wait.
    s_Loader->ProcessFrame(100, 0, 0, 0);
    EXPECT_EQ(TakeCalls(), "[('npcrefresh', 4)]");
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::NPCBackgroundQueue), 1);

    // A second posting while one waits clears the queue and is dropped as well.
    RoadLog log;
    s_Loader->RunNPCBackgroundScript("NormalNPCControler", 5);
    EXPECT_TRUE(
        log.Has(LogLevel::Notice, "ScriptLoader::AddStateAsk, m_NPCBackgroundQueue, queue->Count() = 1"));
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::NPCBackgroundQueue), 0);
    s_Loader->RunNPCBackgroundScript("NormalNPCControler", 6);
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::NPCBackgroundQueue), 1);

    s_Loader->ProcessFrame(101, 1, 1, 1);
    EXPECT_EQ(TakeCalls(), "[('playerstate', 1), ('npc', 6), ('mapitem', 3)]");
}

TEST_F(FrameRun, ClassWithoutRegistrationQueuesNothing) {
    RoadLog log;
    s_Loader->RunNPCBackgroundScript("NoSuchControler", 1);
    s_Loader->AddPlayerEventAsk("PlayerDisconnect", 7, 1);
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "ScriptLoader::FindClassScript, curScript Name = NoSuchControler"));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "ScriptLoader::RunNPCBackgroundScript script NoSuchControler not found!"));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "ScriptLoader::FindClassScript, curScript Name = PlayerDisconnect"));
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::NPCBackgroundQueue), 0);
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::PlayerMessageQueue), 0);
}

TEST_F(FrameRun, DebugCommands) {
    s_Loader->AddDebugCommand(
        "Administrator Cmd\r\nimport builtins\r\nbuiltins.client_calls.append(('admin', 1))", 1);
    s_Loader->AddDebugCommand("ignored", 5);
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::DebugQueue), 1);
    s_Loader->ProcessFrame(1, 0, 0, 0);
    EXPECT_EQ(TakeCalls(), "[('admin', 1)]");

    // A command of its first line only runs nothing and ends the debug run for this frame.
    s_Loader->AddDebugCommand("Administrator Cmd\r\n", 1);
    s_Loader->AddDebugCommand("DumpAll", 10); // kind 10: a text command
    s_Loader->ProcessFrame(2, 0, 0, 0);
    EXPECT_EQ(TakeCalls(), "[]");
    EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::DebugQueue), 1);
}
} // namespace

namespace {
TEST_F(FrameRun, ServerLoaderLogsAnUnreadablePacketBeforeTheKick) {
    const char* data = std::getenv("MAPSERVER_TEST_DATA");
    ASSERT_NE(data, nullptr);
    ScriptLoader server(2);
    ASSERT_TRUE(server.LoadScriptConfig("", std::string(data) + "/client/ServerScript.ini",
                                        std::string(data) + "/client/Script/"));
    server.SetLoaded(true);
    m_Guard.Bind(server);
    RoadLog log;
    server.PostPacketAsk(7, 5, 1, 5, std::string("\x01\x05", 2));
    server.PostPacketAsk(8, 6, 1, 5, std::string("\x01\x05\x02", 3));
    server.ProcessFrame(1, 0, 0, 0);
    EXPECT_TRUE(log.Has(LogLevel::Error, "m_ServerPythonPacketParse.OnRecvPacket, 01 05 "));
    EXPECT_EQ(m_Players.Kicks, (std::vector<std::pair<int32_t, int>>{{7, 14}}));
    EXPECT_EQ(TakeCalls(), "[('serverinit', 8, 6)]");

    // An unregistered packet is not queued.
    server.PostPacketAsk(7, 5, 1, 6, std::string("\x01\x06", 2));
    EXPECT_EQ(log.Count("(1, 6) pack UnRegistered. ScriptLoaderAsks.cpp : "), 1);
    EXPECT_EQ(server.QueueSize(ScriptLoader::PlayerInputQueue), 0);
}
} // namespace

namespace {
TEST_F(FrameRun, PendingReloadRunsTheStartFunctionThenTheReloadClassesWithTheClock) {
    TextList classes = {"InitGameWorld"};
    s_Loader->RequestReload(&classes);
    SetClockOverride(4242);
    s_Loader->ProcessFrame(1, 0, 0, 0);
    ClearClockOverride();
    EXPECT_FALSE(s_Loader->IsReloadPending());
    EXPECT_EQ(TakeCalls(), "[('init', 4242)]");
}
} // namespace

namespace {
// An ask whose registration entry is gone stops its queue for the frame; the ask behind it waits.
TEST_F(FrameRun, AskWithoutEntryStopsItsQueueUntilTheNextFrame) {
    const std::string data = std::getenv("MAPSERVER_TEST_DATA");
    ScriptLoader loader(1);
    ASSERT_TRUE(loader.LoadScriptConfig("", data + "/client/Script.ini", data + "/client/Script/"));
    loader.RunInitBackgroundScript("InitGameWorld", 1);
    loader.RunInitBackgroundScript("InitGameWorld", 2);
    ASSERT_TRUE(loader.LoadScriptConfig("", data + "/client/ServerScript.ini", data + "/client/Script/"));
    loader.SetLoaded(true);
    RoadLog log;
    loader.ProcessFrame(1, 0, 0, 0);
    EXPECT_EQ(log.CountScript("Can'tFindFile : " + ScriptPath() + ", InitQueue"), 1);
    EXPECT_EQ(loader.QueueSize(ScriptLoader::InitBackgroundQueue), 1);
    loader.ProcessFrame(2, 0, 0, 0);
    EXPECT_EQ(log.CountScript("Can'tFindFile : "), 2);
    EXPECT_EQ(loader.QueueSize(ScriptLoader::InitBackgroundQueue), 0);
    EXPECT_EQ(TakeCalls(), "[]");
}
} // namespace

namespace {
// While the loader stops on errors, a function that failed is called no more from the world's
// queues (one warning per reload says so), but players' packets and events and the calls that lead
// to saves still run: one player's failure must not cost another player's save.
TEST_F(FrameRun, AFailedFunctionStopsOnlyItsWorldCalls) {
    ASSERT_FALSE(s_Loader->GetContinueRunOnError());
    tagIniScript* event = s_Loader->FindClassScript("PlayerLogin");
    tagIniScript* world = s_Loader->FindClassScript("GameWorldProcess");
    ASSERT_NE(event, nullptr);
    ASSERT_NE(world, nullptr);
    const auto clearFlags = [&] {
        for (tagIniScript* entry : {event, world, s_Loader->FindScriptEntry(ScriptPath(), "OnFails")}) {
            entry->IsError = false;
            entry->IsDropLogged = false;
        }
    };
    clearFlags();
    RoadLog log;
    const std::string dropped = "ScriptLoader::RunPacketAsks, Func : " + ScriptPath() +
                                " , GameSys failed before: its calls are dropped until the next reload";

    // A packet whose function raises, from two players: both calls are made.
    m_Queue.push_back({7, std::string("\x01\x03\x00", 3)});
    m_Queue.push_back({8, std::string("\x01\x03\x00", 3)});
    Pump(1);
    s_Loader->ProcessFrame(1, 1, 0, 0);
    EXPECT_EQ(log.CountScript("Func : " + ScriptPath() + " , OnFails Failed!"), 2);
    EXPECT_TRUE(s_Loader->FindScriptEntry(ScriptPath(), "OnFails")->IsError);

    event->IsError = true;
    world->IsError = true;
    struct Frame {
        bool Save; // the game-system call leads to a save
        const char* Calls;
    };
    const Frame frames[] = {
        {false, "[('event', 7, 2), ('event', 8, 2)]"},
        {true, "[('event', 7, 3), ('event', 8, 3), ('gamesys', 3)]"},
        {false, "[('event', 7, 4), ('event', 8, 4)]"},
    };
    uint32_t tick = 2;
    for (const Frame& f : frames) {
        s_Loader->AddPlayerEventAsk("PlayerLogin", 7, static_cast<int32_t>(tick));
        s_Loader->AddPlayerEventAsk("PlayerLogin", 8, static_cast<int32_t>(tick));
        s_Loader->RunGameSysScript("GameWorldProcess", static_cast<int32_t>(tick), f.Save);
        s_Loader->ProcessFrame(tick, 1, 0, 0);
        EXPECT_EQ(TakeCalls(), f.Calls) << tick;
        EXPECT_EQ(s_Loader->QueueSize(ScriptLoader::GameSysQueue), 0) << tick;
        ++tick;
    }
    // Two world calls were dropped, with one line.
    EXPECT_EQ(log.Count(dropped), 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, dropped));

    // Continuing on errors, the world call runs as well.
    s_Loader->SetContinueRunOnError(true);
    s_Loader->RunGameSysScript("GameWorldProcess", 9);
    s_Loader->ProcessFrame(9, 1, 0, 0);
    s_Loader->SetContinueRunOnError(false);
    EXPECT_EQ(TakeCalls(), "[('gamesys', 9)]");
    clearFlags();
}
} // namespace
