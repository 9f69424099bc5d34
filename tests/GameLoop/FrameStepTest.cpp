/*
 * Tests one step of the game loop through the fixture's StepAt. The tests cover when frames run
 * before and after the first login, how the frame period follows the frame rate, and where
 * received packets are routed. They also cover how held packets shed script work, the order of a
 * frame's parts across copies, start-up completion, idle copies' own ticks, and how a frame's
 * sends are batched. StepAt returns 0 when a frame ran; the other values it returns are pinned
 * down case by case below.
 */
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/GameLoop/LoopFixture.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

using FrameStep = LoopFixture;

TEST_F(FrameStep, BeforeTheFirstLoginTheStepWorksAtMostOncePerIdlePeriod) {
    const uint32_t t0 = m_Now;
    m_Libs.AddRecv(1, 5);
    m_Libs.AddRelay(9);
    // The clock starts above the idle period, so the first call runs a frame.
    EXPECT_EQ(StepAt(t0), 0);
    EXPECT_EQ(m_Libs.RecvLeft(), 0u);
    m_Libs.AddRecv(1, 5);
    m_Libs.AddRelay(10);
    struct Case {
        uint32_t after;
        int result;
    };
    // Every call within 1000 of the frame at t0 leaves both queues untouched and returns 500. The
    // 1001 case below shows the idle period is 1000 here.
    for (Case c : std::vector<Case>{{1, 500}, {34, 500}, {999, 500}, {1000, 500}}) {
        EXPECT_EQ(StepAt(t0 + c.after), c.result) << c.after;
        EXPECT_EQ(m_Libs.RecvLeft(), 1u) << c.after;
        EXPECT_EQ(m_Libs.RelayLeft(), 1u) << c.after;
    }
    EXPECT_EQ(StepAt(t0 + 1001), 0);
    EXPECT_EQ(m_Libs.RecvLeft(), 0u);
    EXPECT_EQ(m_Libs.RelayLeft(), 0u);
    // With the idle period at 200, the call at 1101 (100 after the last frame) returns 100. In
    // both settings, the observed return is half the idle period.
    Logic()->SetIdleProcessInterval(200);
    EXPECT_EQ(StepAt(t0 + 1101), 100);
}

TEST_F(FrameStep, AfterTheFirstLoginFramesRunEveryPeriodAndTheQueuesDrainOnEveryCall) {
    m_Manager->SetFirstPlayerLogin(true);
    const uint32_t t0 = m_Now;
    ASSERT_EQ(StepAt(t0), 0);
    // GetTick holds the time of the last frame, so it stays at t0 through the drain-only calls
    // below.
    const uint32_t framesTick = m_Manager->GetTick();
    EXPECT_EQ(framesTick, t0);
    // Calls 1, 20 and 33 after t0 fall within the 33 frame period. Each one drains both queues and
    // returns 1 without running a frame.
    for (uint32_t after : {1u, 20u, 33u}) {
        m_Libs.AddRecv(1, 5);
        m_Libs.AddRelay(after);
        EXPECT_EQ(StepAt(t0 + after), 1) << after;
        EXPECT_EQ(m_Libs.RecvLeft(), 0u) << after;
        EXPECT_EQ(m_Libs.RelayLeft(), 0u) << after;
        EXPECT_EQ(m_Manager->GetTick(), t0) << "no frame at " << after;
    }
    // 34 is the first call past the 33 period, so a frame runs and the tick moves to t0 + 34.
    EXPECT_EQ(StepAt(t0 + 34), 0);
    EXPECT_EQ(m_Manager->GetTick(), t0 + 34);
    // Frames do not catch up: the next period starts at the late frame's own time.
    EXPECT_EQ(StepAt(t0 + 134), 0);
    // 160 is only 26 after the late frame at 134, so this call drains without a frame. Each of the
    // three relay packets queued in the loop left one relay line.
    EXPECT_EQ(StepAt(t0 + 160), 1);
    EXPECT_EQ(CountEvents("relay "), 3);
}

TEST_F(FrameStep, FramePeriodFollowsTheFrameRate) {
    struct Case {
        int fps;
        uint32_t period;
    };
    // The cases run in order against the same logic. A rate of 0 keeps the previous period, so the
    // second 0 still gives 142. Otherwise the period is 1000 / rate in integer division: 30 gives
    // 33, 7 gives 142, and 1000 gives 1.
    for (Case c : std::vector<Case>{{0, 33}, {30, 33}, {7, 142}, {0, 142}, {1000, 1}}) {
        Logic()->SetFPS(c.fps);
        EXPECT_EQ(Logic()->GetFramePeriod(), c.period) << c.fps;
    }
}

TEST_F(FrameStep, ReceivedPacketsGoToPooledPlayersOrBackToTheLibrary) {
    m_Manager->SetFirstPlayerLogin(true);
    Player* online = m_Manager->GetPlayerManager()->AddPlayer(1);
    online->SetID(700);
    Player* empty = m_Manager->GetPlayerManager()->AddPlayer(2);
    const auto on = static_cast<uint16_t>(online->GetIndex());
    const auto off = static_cast<uint16_t>(empty->GetIndex());
    m_Libs.AddRecv(1, on);     // client packet of a player
    m_Libs.AddRecv(6, on);     // server packet of a player
    m_Libs.AddRecv(1, off);    // empty slot: dropped
    m_Libs.AddRecv(1, 900);    // client packet of nobody: dropped
    m_Libs.AddRecv(4, 900);    // a login names no pooled player: back to the system packets
    m_Libs.AddRecv(4, 0xFFFF); // likewise
    // Dispatch is called directly, outside StepAt, so Events holds only the dispatch's own lines,
    // in queue order.
    Logic()->DispatchRecvPackets();
    std::vector<std::string> expected{FormatText("push %d", on),
                                      FormatText("push %d", on),
                                      FormatText("free %d", off),
                                      "free 900",
                                      "return 900",
                                      "return 65535"};
    EXPECT_EQ(m_Libs.Events, expected);
}

TEST(ShedFrameCountsTest, NPCScriptsStopFirstThenPlayerStateScripts) {
    struct Case {
        int held;
        int players;
        int npcs;
    };
    // The limits are 500000 and 1000000. At or above the first limit, NPC scripts drop to 0; at or
    // above the second, player scripts drop to 0 as well. A negative count sheds nothing, and
    // items stay at 8 in every row.
    for (Case c : std::vector<Case>{
             {0, 4, 6}, {499999, 4, 6}, {500000, 4, 0}, {999999, 4, 0}, {1000000, 0, 0}, {-1, 4, 6}}) {
        FrameCounts counts = ShedFrameCounts(FrameCounts{4, 6, 8}, c.held, 500000, 1000000);
        EXPECT_EQ(counts.Players, c.players) << c.held;
        EXPECT_EQ(counts.NPCs, c.npcs) << c.held;
        EXPECT_EQ(counts.Items, 8) << c.held;
    }
}

TEST_F(FrameStep, HeldPacketsShedThePlayerStateScriptsOfEveryCopy) {
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(1);
    Player* player = m_Manager->GetPlayerManager()->AddPlayer(1);
    player->SetID(5);
    MapCopyPlayerManager* copyPlayers = m_Manager->GetGameWorldByIndex(0)->GetMapCopyPlayerManager();
    copyPlayers->AddPlayer(player);
    // The player is both active in the copy and due, which gives the script frame a player count
    // of one to shed.
    copyPlayers->AddDuePlayer(player);
    struct Case {
        int held;
        std::string line;
    };
    uint32_t now = m_Now;
    // The line shows players=1 while 999999 packets are held. At 1000000 the player-state scripts
    // are shed and the count becomes 0.
    for (const Case& c : std::vector<Case>{{999999, "scripts copy=0 value=-1 players=1 npcs=0 items=0"},
                                           {1000000, "scripts copy=0 value=-1 players=0 npcs=0 items=0"}}) {
        m_Libs.HeldPackets = c.held;
        m_Libs.Events.clear();
        now += 100;
        ASSERT_EQ(StepAt(now), 0);
        EXPECT_EQ(m_Libs.Events.back(), c.line) << c.held;
    }
    // With the limit raised to 2000000, the 1000000 held packets are under it again, so the next
    // frame runs the player script once more.
    Logic()->SetNoPlayerStatePackCount(2000000);
    now += 100;
    ASSERT_EQ(StepAt(now), 0);
    EXPECT_EQ(m_Libs.Events.back(), "scripts copy=0 value=-1 players=1 npcs=0 items=0");
}

TEST_F(FrameStep, AFrameRunsItsPartsInOrderAndEveryCopyInIndexOrder) {
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(2);
    m_Libs.AddSystem(96);
    std::vector<std::string>& events = m_Libs.Events;
    Logic()->OnSpecialPacket = [&](MMORPG::MMORPGPacket& p) {
        events.push_back(FormatText("system %d", p.Type()));
    };
    Logic()->OnUpdateManagerStatus = [&](uint32_t) { events.push_back("status"); };
    Logic()->GetGameControlerManager()->OnProcessPlayerPackets = [&](uint32_t) {
        events.push_back(FormatText("packets copy=%d", m_Manager->GetCurGameWorldIndex()));
    };
    ASSERT_EQ(StepAt(m_Now + 2000), 0);
    // The manager status comes first, then the system packet, then the timers. Each copy then runs
    // its packets and scripts before the next copy starts, in index order.
    std::vector<std::string> expected{"status",
                                      "system 96",
                                      "timers",
                                      "packets copy=0",
                                      "scripts copy=0 value=-1 players=0 npcs=0 items=0",
                                      "packets copy=1",
                                      "scripts copy=1 value=-1 players=0 npcs=0 items=0"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(CountSys("GameWorldProcess"), 2); // the world second was due
    // Once the frame ends, no copy is left current.
    EXPECT_EQ(m_Manager->GetCurGameWorldIndex(), -1);
}

TEST_F(FrameStep, StartUpCompletesOnceTheSharedDataIsLoadedAndTheNextFrameInitialisesEveryCopy) {
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(2);
    LogCapture log;
    // Without the shared data, the step runs but start-up does not complete, so the notice is
    // absent.
    ASSERT_EQ(StepAt(m_Now + 100), 0);
    EXPECT_EQ(log.Count("MAP SERVER START OK!"), 0);
    m_Libs.SharedDataLoaded = true;
    m_Libs.Events.clear();
    ASSERT_EQ(StepAt(m_Now + 100), 0);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "MAP SERVER START OK!"));
    EXPECT_TRUE(Logic()->IsStarted());
    // Right after Events is cleared, the first three lines are the start-up calls, in this order.
    std::vector<std::string> startUp(m_Libs.Events.begin(), m_Libs.Events.begin() + 3);
    EXPECT_EQ(startUp, (std::vector<std::string>{"game data init", "py data init", "game data start"}));
    auto& init = FakeWorldBindings::Get().InitScripts;
    EXPECT_EQ(std::count(init.begin(), init.end(), "InitGameWorld"), 2);
    EXPECT_FALSE(Logic()->IsFirstFrame());
    // A further step does not repeat start-up. The notice stays at one, and InitGameWorld stays at
    // two, one per copy.
    ASSERT_EQ(StepAt(m_Now + 100), 0);
    EXPECT_EQ(log.Count("MAP SERVER START OK!"), 1);
    EXPECT_EQ(std::count(init.begin(), init.end(), "InitGameWorld"), 2);
}

TEST_F(FrameStep, EveryIdleCopyIsSteppedOnItsOwnIdleTick) {
    m_Manager->SetFirstPlayerLogin(true);
    m_Manager->CreateGameWorlds(3);
    m_Manager->SetInitOK(true);
    m_Manager->GetGameWorldByIndex(1)->SetOpenState(1); // an open copy in between the idle ones
    const uint32_t t0 = m_Now;
    std::vector<int> stepped;
    Logic()->GetGameControlerManager()->OnProcessPlayerPackets = [&](uint32_t) {
        stepped.push_back(m_Manager->GetCurGameWorldIndex());
    };
    Logic()->SetGameWorldProcessTick(1000000); // no world second in this test
    // An idle copy's tick starts with its first idle frame.
    ASSERT_EQ(StepAt(t0 + 100), 0);
    // At 100 only the open copy 1 has its packets processed. The two idle copies start their idle
    // tick here instead.
    EXPECT_EQ(stepped, (std::vector<int>{1}));
    stepped.clear();
    ASSERT_EQ(StepAt(t0 + 1000), 0);
    // At 1000 the idle copies' tick is not yet due, so again only the open copy is stepped.
    EXPECT_EQ(stepped, (std::vector<int>{1}));
    stepped.clear();
    ASSERT_EQ(StepAt(t0 + 2101), 0);
    // At 2101 the idle tick is due as well, so all three copies are stepped in index order, the
    // open one among them.
    EXPECT_EQ(stepped, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(CountSys("GameWorldProcess"), 2);
}

namespace {
// The players' link to the network library is the loop's fake.
class LoopNetLink final : public IPlayerNetLink {
public:
    // The constructor registers this object as the players' net link and the destructor clears it,
    // so the object must outlive every player send in the test.
    explicit LoopNetLink(IMapServerNetProxy* proxy) : m_Proxy(proxy) { SetPlayerNetLink(this); }
    ~LoopNetLink() override { SetPlayerNetLink(nullptr); }
    IMapServerNetProxy* GetNetProxy() override { return m_Proxy; }
    IMMORPGPacketQueue* NewPacketQueue() override { return nullptr; }
    void FreePacketQueue(IMMORPGPacketQueue*) override {}
    CNetTraffic* GetNetTraffic() override { return nullptr; }

private:
    IMapServerNetProxy* m_Proxy;
};
} // namespace

// What a frame sends (a player's records, a routed record, a bare server record) reaches the library
// through its batch send when the frame ends, in the order it was sent, with each record's routing;
// the same sends made outside a frame go out one by one at once. A record with the send flag (a
// logout's save) goes at once, behind what the frame held, so its sender learns whether the link
// took it. A refused record keeps its place:
// what was held before it goes out first.
TEST_F(FrameStep, TheFrameSendsGoOutThroughTheBatchSendInTheirOrder) {
    // The link is created first, so every player send in this test lands in m_Libs.
    LoopNetLink link(&m_Libs);
    m_Manager->SetFirstPlayerLogin(true);
    Player* player = m_Manager->GetPlayerManager()->AddPlayer(1);
    player->SetID(700);
    player->SetSessionID(0x44);
    player->SetIndexInGameServer(9);
    // The literals are split so that each \x escape cannot absorb the hex digits that follow, as
    // the f of first otherwise would.
    const std::string first = "\x03\x01"
                              "first",
                      second = "\x03\x02"
                               "second";
    auto sendAll = [&] {
        player->PushSend(first.data(), static_cast<int>(first.size()), 1, 0);
        SendBurst::SendPacket(&m_Libs, 0, 0, 0x55, 12, 4, "login", 5);
        player->PushSend(second.data(), static_cast<int>(second.size()), 3, 1);
        SendBurst::SendServerPacket(&m_Libs, "server", 6);
    };
    using Sent = FakeLoopLibraries::SentPacket;
    // Sent keeps call order across the mixed kinds of send. SendServerPacket records the server
    // record with session 0 and index 0xFFFF.
    const std::vector<Sent> expected = {
        {0x44, 9, 1, first}, {0x55, 12, 4, "login"}, {0x44, 9, 3, second}, {0, 0xFFFF, 0, "server"}};
    auto same = [&](const std::vector<Sent>& sent) {
        ASSERT_EQ(sent.size(), expected.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sent[i].SessionID, expected[i].SessionID);
            EXPECT_EQ(sent[i].PlayerIndex, expected[i].PlayerIndex);
            EXPECT_EQ(sent[i].Kind, expected[i].Kind);
            EXPECT_EQ(sent[i].Bytes, expected[i].Bytes);
        }
    };

    Logic()->OnSpecialPacket = [&](MMORPG::MMORPGPacket&) {
        sendAll();
        EXPECT_EQ(m_Libs.Sent.size(), 3u) << "the flagged record goes at once with what was held before it";
    };
    m_Libs.AddSystem(1);
    // Inside the frame, the two records held before the flagged one go out as one batch, and the
    // flagged record goes out as a single send. The server record leaves in a second batch at the
    // frame's end, which makes two batches and one single send, with no relay line.
    ASSERT_EQ(StepAt(m_Now), 0);
    EXPECT_EQ(m_Libs.BatchSends, 2);
    EXPECT_EQ(m_Libs.SingleSends, 1);
    EXPECT_EQ(CountEvents("relay "), 0);
    same(m_Libs.Sent);

    m_Libs.Sent.clear();
    // Outside a frame, each send leaves at once. The two player records are single sends (1 + 2 =
    // 3), the routed record goes through SendPacket and logs one relay line, and the server record
    // is recorded directly.
    sendAll();
    EXPECT_EQ(m_Libs.BatchSends, 2);
    EXPECT_EQ(m_Libs.SingleSends, 3);
    EXPECT_EQ(CountEvents("relay "), 1);
    same(m_Libs.Sent);

    // A record the library refuses is handed to it directly, after what the frame held before it.
    m_Libs.Sent.clear();
    Logic()->OnSpecialPacket = [&](MMORPG::MMORPGPacket&) {
        player->PushSend(first.data(), static_cast<int>(first.size()), 1, 0);
        // This routed record has null data and a length of -1. The test expects it to sit between
        // first and second in Sent, with one more batch send than before.
        SendBurst::SendPacket(&m_Libs, 0, 0, 0x55, 12, 4, nullptr, -1);
        player->PushSend(second.data(), static_cast<int>(second.size()), 3, 1);
    };
    m_Libs.AddSystem(1);
    ASSERT_EQ(StepAt(m_Now + 34), 0);
    ASSERT_EQ(m_Libs.Sent.size(), 3u);
    EXPECT_EQ(m_Libs.Sent[0].Bytes, first);
    EXPECT_EQ(m_Libs.Sent[1].SessionID, 0x55u);
    EXPECT_EQ(m_Libs.Sent[2].Bytes, second);
    EXPECT_EQ(m_Libs.BatchSends, 3);
}
