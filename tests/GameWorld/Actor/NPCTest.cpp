// NPCs over the fixture game data: the hatred list and its back-links, the NPC's placement, death
// and records, the controller's throttle, the drop tables and the NPC manager's spawn.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCDrop.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameData.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstring>
#include <map>
#include <memory>

namespace {
template <class T> T At(const std::string& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A player watching NPCs, whose client link records what it receives.
class Watcher final : public KitObj, public IPlayerObj {
public:
    explicit Watcher(int id) : KitObj(gotPlayer) { SetID(id); }
    GameObj* GetObj() override { return this; }
    void SendToClient(const uint8_t* data, uint32_t length) override {
        Sent.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void GetAreaInfoData(std::string&) override {}
    void MoveFail() override {}
    bool GetInitOK() override { return true; }
    bool IsMapLoaded() override { return MapLoaded; }
    void PackTeamMemberHPMP(std::string&) override {}
    void PackTeamMemberPos(std::string&) override {}
    uint32_t GetVIPLv() override { return 0; }
    void SetTeam(Team*) override {}

    bool MapLoaded = true;
    std::vector<std::string> Sent;
};

// A copy with a grid whose actors the hatred lists find by (type, id).
class NPCWorld final : public IWorldCopy {
public:
    NPCWorld() { m_Map.Init(); }
    CGameMap* GetGameMap() override { return &m_Map; }
    INPCObj* FindNPCByIndex(int index) override {
        auto it = NPCs.find(index);
        return it == NPCs.end() ? nullptr : it->second;
    }
    ISummonObj* FindSummonNPCByID(int) override { return nullptr; }
    ITruckObj* FindTruckByID(int) override { return nullptr; }
    IPetObj* FindPetByID(int) override { return nullptr; }
    IMapItemObj* FindMapItemByIndex(int) override { return nullptr; }
    Actor* FindActorByID(int type, int id) override {
        auto it = Actors.find({type, id});
        return it == Actors.end() ? nullptr : it->second;
    }
    NPCManager* GetNPCManager() override { return Manager; }
    std::map<std::pair<int, int>, Actor*> Actors;
    std::map<int, GameNPC*> NPCs; // by index
    NPCManager* Manager = nullptr;

private:
    CGameMap m_Map;
};

class NPCTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixtureGameData();
        GetActorGameData()->SetMapID(1001);
        m_Env.Map = &m_MapData;
        m_World = std::make_unique<NPCWorld>();
    }
    void TearDown() override { ClearClockOverride(); }

    // An NPC of the wolf type with the given id, registered where its attackers look NPCs up.
    std::unique_ptr<GameNPC> MakeNPC(int id, int typeID = 5001) {
        auto npc = std::make_unique<GameNPC>(m_World.get());
        EXPECT_TRUE(npc->Init(typeID, nullptr));
        npc->SetID(id);
        npc->SetIndex(id - 1);
        m_World->Actors[{2, id}] = npc.get();
        m_World->NPCs[id - 1] = npc.get();
        return npc;
    }
    TestActor* MakePlayer(int id) {
        m_Players.push_back(std::make_unique<TestActor>(id, 1));
        m_World->Actors[{1, id}] = m_Players.back().get();
        return m_Players.back().get();
    }
    IRefreshPoint* WolfPoint() { return GetActorGameData()->GetRefreshPointAt(0); }

    KitMapData m_MapData{64, 64};
    KitEnv m_Env;
    std::unique_ptr<NPCWorld> m_World;
    std::vector<std::unique_ptr<TestActor>> m_Players;
};

// Values of the slots in list order.
std::vector<int> Values(NPCAngry* list) {
    std::vector<int> out;
    for (int i = 0; i < list->GetAngryCount(); ++i)
        out.push_back(list->GetAngryValueTag(i)->GetAngryValue());
    return out;
}

TEST_F(NPCTest, HatredSlotsFillAccumulateAndSortHighestFirst) {
    auto npc = MakeNPC(1);
    NPCAngry* list = npc->GetNPCAngry();
    EXPECT_EQ(list->GetAngryCount(), 0);
    for (int id : {11, 12, 13, 14})
        MakePlayer(id);
    list->Init(3);
    // Attackers A..D (player ids 11..14): D finds no free slot and is dropped.
    for (int id : {11, 12, 13, 14})
        list->AddAngry(id, 1, (id - 10) * 10, 1);
    list->AddAngry(11, 1, 5, 1);
    EXPECT_EQ(Values(list), (std::vector<int>{15, 20, 30}));
    EXPECT_EQ(list->FindNPCAngry(14, 1), nullptr);
    EXPECT_EQ(list->FindNPCAngry(11, 1)->GetAngryValueEx(), 2);

    struct Case {
        std::vector<int> Before;
        std::vector<int> After;
    };
    // Zero slots sort after positive values and before negative ones.
    const Case cases[] = {{{15, 40, 0, 40}, {40, 40, 15, 0}},
                          {{-5, 0, 7}, {7, 0, -5}},
                          {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
                          {{9}, {9}}};
    for (const Case& c : cases) {
        list->Init(static_cast<int>(c.Before.size()));
        for (size_t i = 0; i < c.Before.size(); ++i) {
            NPCAngrityValue* slot = list->GetAngryValueTag(static_cast<int>(i));
            slot->SetObjID(static_cast<int>(i) + 1);
            slot->SetObjType(1);
            slot->SetAngryValue(c.Before[i], 0);
        }
        list->Resort(777);
        EXPECT_EQ(Values(list), c.After);
        EXPECT_EQ(list->GetLastResortTick(), 777u);
    }
    list->Init(3);
    EXPECT_EQ(list->GetLastResortTick(), 0u);
    EXPECT_EQ(list->GetAngryValueTag(3), nullptr);
    EXPECT_EQ(list->GetAngryValueTag(-1), nullptr);
}

TEST_F(NPCTest, HatredSlotReadingFreeIsTakenButStillFoundByItsAttacker) {
    auto npc = MakeNPC(1);
    MakePlayer(11);
    MakePlayer(12);
    NPCAngry* list = npc->GetNPCAngry();
    list->Init(2);
    // An attacker the copy does not hold is refused.
    LogCapture log;
    list->AddAngry(77, 1, 15, 0);
    list->AddAngry(5, 3, 15, 0);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 0}));
    EXPECT_FALSE(list->IsChanged());
    EXPECT_EQ(log.Count("NPCAngry::AddAngry unknown attacker, type = 1, id = 77"), 1);
    EXPECT_EQ(log.Count("NPCAngry::AddAngry unknown attacker, type = 3, id = 5"), 1);
    list->AddAngry(11, 1, 15, 0);
    list->AddAngry(11, 1, -15, 0);
    EXPECT_EQ(list->GetAngryValueTag(0)->GetAngryValue(), 0);
    ASSERT_NE(list->FindNPCAngry(11, 1), nullptr);
    // A zero-value newcomer fills a slot that still reads free: the next newcomer overwrites it.
    list->AddAngry(12, 1, 9, 0);
    EXPECT_EQ(list->GetAngryValueTag(0)->GetObjID(), 12);
    list->Clear();
    EXPECT_FALSE(list->IsChanged());
    EXPECT_EQ(list->FindNPCAngry(99, 1), nullptr);
    EXPECT_FALSE(list->IsChanged());
    EXPECT_NE(list->FindNPCAngry(0, 0), nullptr); // a free slot matches (0, 0)
    EXPECT_TRUE(list->IsChanged());
}

TEST_F(NPCTest, HatredBackLinksFollowAddDeleteClearAndTheNPCsGoing) {
    auto npc = MakeNPC(1);
    auto other = MakeNPC(2);
    TestActor* player = MakePlayer(50);
    NPCAngry* list = npc->GetNPCAngry();
    list->Init(4);
    list->AddAngry(50, 1, 10, 0);
    list->AddAngry(2, 2, 10, 0);
    EXPECT_EQ(player->GetAngryNPCByIndex(0), npc.get());
    EXPECT_EQ(other->GetAngryNPCByIndex(0), npc.get());
    // Clear unlinks the player but leaves the NPC attacker linked.
    list->Clear();
    EXPECT_EQ(player->GetAngryNPCCount(), 0);
    EXPECT_EQ(other->GetAngryNPCCount(), 1);
    // DeleteAngry unlinks both kinds.
    list->AddAngry(50, 1, 10, 0);
    list->AddAngry(2, 2, 10, 0);
    list->DeleteAngry(2, 2);
    list->DeleteAngry(50, 1);
    EXPECT_EQ(other->GetAngryNPCCount(), 0);
    EXPECT_EQ(player->GetAngryNPCCount(), 0);
    list->AddAngry(2, 2, 10, 0);
    list->Clear();
    // The NPC cleared for reuse (or freed) leaves no attacker holding it, NPC attackers included.
    list->AddAngry(50, 1, 10, 0);
    EXPECT_EQ(player->GetAngryNPCCount(), 1);
    EXPECT_EQ(other->GetAngryNPCCount(), 1);
    npc->Clear();
    EXPECT_EQ(player->GetAngryNPCCount(), 0);
    EXPECT_EQ(other->GetAngryNPCCount(), 0);

    // Init to another size and a slot taken over by a newcomer unlink the attackers they drop.
    auto third = MakeNPC(3);
    NPCAngry* thirdList = third->GetNPCAngry();
    thirdList->Init(1);
    thirdList->AddAngry(50, 1, 5, 0);
    thirdList->AddAngry(50, 1, -5, 0);
    thirdList->AddAngry(2, 2, 5, 0);
    EXPECT_EQ(player->GetAngryNPCCount(), 0);
    EXPECT_EQ(other->GetAngryNPCCount(), 1);
    thirdList->Init(2);
    EXPECT_EQ(other->GetAngryNPCCount(), 0);
    third.reset();
}

TEST_F(NPCTest, PlayersForgetAnNPCThatIsClearedOrFreed) {
    Watcher player(500);
    player.SetIndex(9);
    m_Env.Players[9] = &player;
    player.PlaceAt(m_World.get(), 30, 30);
    auto npc = MakeNPC(1);
    auto other = MakeNPC(2);
    npc->Reborn(31, 31, false);
    other->Reborn(33, 30, false);
    // Two refreshes: both NPCs in the current sight and in the one before it.
    player.RefreshView();
    player.RefreshView();
    ASSERT_EQ(player.GetInSightObjCount(), 2);
    EXPECT_EQ(npc->GetAttentionCount(), 1);
    m_World->NPCs.erase(0);
    npc.reset();
    EXPECT_EQ(player.GetInSightObjCount(), 1);
    other->Clear();
    EXPECT_EQ(player.GetInSightObjCount(), 0);
    // Later refreshes read neither.
    player.RefreshView();
    player.RefreshView();
    EXPECT_EQ(player.GetInSightObjCount(), 0);
    m_Env.Players.erase(9);
}

TEST_F(NPCTest, HatredWithoutCopyKeepsSlotsAndLogs) {
    GameNPC npc(nullptr);
    NPCAngry* list = npc.GetNPCAngry();
    list->Init(2);
    LogCapture log;
    list->AddAngry(5, 1, 10, 0);
    list->DeleteAngry(5, 1);
    list->Clear();
    EXPECT_EQ(Values(list), (std::vector<int>{10, 0}));
    EXPECT_EQ(log.Count("NPCAngry::AddAngry curGameWorld == NULL"), 1);
    EXPECT_EQ(log.Count("NPCAngry::DeleteAngry curGameWorld == NULL"), 1);
    EXPECT_EQ(log.Count("NPCAngry::Clear curGameWorld == NULL"), 1);
}

TEST_F(NPCTest, TypeBindingResetsBattleStateAndRefusesUnknownTypes) {
    auto npc = MakeNPC(1);
    EXPECT_EQ(npc->GetLV(), 12);
    EXPECT_EQ(npc->GetCurLV(), 12);
    EXPECT_EQ(npc->GetMinAtk(), npc->GetBaseMinAtk());
    EXPECT_EQ(npc->GetMiss(), npc->GetBaseMissRate());
    EXPECT_EQ(static_cast<int>(npc->GetMaxHP()), 1200);
    EXPECT_EQ(npc->GetHPRestore(), 10);
    EXPECT_EQ(npc->GetViewKind(), 1);
    LogCapture log;
    EXPECT_FALSE(npc->SetNPCTypeID(424242));
    EXPECT_EQ(log.Count("GameNPC::SetNPCTypeID, 找不到NPCTypeID : 424242"), 1);
    EXPECT_EQ(npc->GetNPCID(), 5001);
    npc->SetCanAttack(false);
    EXPECT_EQ(npc->GetCanAttack(), 0);
    npc->SetCanAttack(true);
    EXPECT_EQ(npc->GetCanAttack(), 1);
    // A trap is seen by its owner only; a type-less NPC answers 0 everywhere.
    auto trap = MakeNPC(2, 5002);
    EXPECT_EQ(trap->GetViewKind(), 4);
    GameNPC bare(m_World.get());
    EXPECT_EQ(bare.GetLV(), 0);
    EXPECT_EQ(bare.GetRefreshID(), 0);
    EXPECT_EQ(bare.GetRefreshPos(), "");
    EXPECT_FALSE(bare.RebornImmediately(true));
}

namespace {
// The skill ids an actor holds, in the list's order.
std::vector<int> SkillIDs(Actor& actor) {
    std::vector<int> out;
    SkillManager* skills = actor.GetSkillManager();
    for (int i = 0; i < skills->GetSkillCount(); ++i)
        out.push_back(skills->GetSkillByIndex(i)->GetSkillID());
    return out;
}
} // namespace

// Binding a type gives the NPC that type's skills and only those (the wolf names 101 and 201, the
// giant none): skills of the type before and skills the scripts added go, an unknown type changes
// nothing, and nothing is sent to anyone.
TEST_F(NPCTest, TypeBindingGivesTheTypesSkillsOnly) {
    Watcher watcher(50);
    auto npc = MakeNPC(1);
    npc->GetWatchers().AddEx(50, &watcher);
    const struct {
        const char* Name;
        std::function<bool(GameNPC&)> Do;
        std::vector<int> Skills;
    } rows[] = {
        {"placed as a wolf", [](GameNPC&) { return true; }, {101, 201}},
        {"a script adds a skill", [](GameNPC& n) { return n.GetSkillManager()->LearnSkillByID(301, true) == 1; },
         {101, 201, 301}},
        {"the wolf type again", [](GameNPC& n) { return n.SetNPCTypeID(5001); }, {101, 201}},
        {"a type without skills", [](GameNPC& n) { return n.SetNPCTypeID(5003); }, {}},
        {"an unknown type", [](GameNPC& n) { return !n.SetNPCTypeID(424242); }, {}},
        {"back to the wolf", [](GameNPC& n) { return n.SetNPCTypeID(5001); }, {101, 201}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(row.Do(*npc));
        EXPECT_EQ(SkillIDs(*npc), row.Skills);
    }
    EXPECT_EQ(npc->GetSkillManager()->FindSkillBySkillTypeID(20)->GetSkillLV(), 1);
    EXPECT_TRUE(watcher.Sent.empty());

    // A summon from the pool takes its type's skills the same way.
    NPCManager manager;
    manager.SetWorldCopy(m_World.get());
    SummonNPC* summon = manager.AddPlayerSummonNPC();
    ASSERT_NE(summon, nullptr);
    ASSERT_TRUE(summon->SetNPCTypeID(5001));
    EXPECT_EQ(SkillIDs(*summon), (std::vector<int>{101, 201}));
}

TEST_F(NPCTest, RebornAtARefreshPositionAnnouncesAndDeathLeavesTheMap) {
    auto npc = std::make_unique<GameNPC>(m_World.get());
    ASSERT_TRUE(npc->Init(5001, WolfPoint()));
    npc->SetID(7);
    EXPECT_EQ(npc->GetRefreshID(), 1);
    EXPECT_EQ(npc->GetRefreshPos(), "10,12|14,16|20,22");
    EXPECT_EQ(npc->GetRefreshTimeType(), 1);
    Watcher seen(100);
    npc->GetWatchers().AddEx(100, &seen);
    ASSERT_TRUE(npc->RebornImmediately(true));
    const int index = npc->GetCurRefreshPointIndex();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    int x = 0, y = 0;
    WolfPoint()->GetPos(index, x, y);
    EXPECT_EQ(npc->GetPosX(), x);
    EXPECT_EQ(npc->GetPosY(), y);
    EXPECT_TRUE(npc->IsAlive());
    EXPECT_EQ(npc->GetHP(), 1200u);
    EXPECT_EQ(npc->GetZone(), m_World->GetGameMap()->GetZoneObjOfPos(x, y));
    // Reset position (4/41) then appear (4/6).
    ASSERT_EQ(seen.Sent.size(), 2u);
    EXPECT_EQ(seen.Sent[0].substr(0, 2), Bytes("04 29"));
    const std::string& appear = seen.Sent[1];
    ASSERT_EQ(appear.size(), 34u);
    EXPECT_EQ(appear.substr(0, 2), Bytes("04 06"));
    EXPECT_EQ(At<uint32_t>(appear, 2), 7u);
    EXPECT_EQ(At<uint32_t>(appear, 6), 5001u);
    EXPECT_EQ(At<uint32_t>(appear, 10), 1200u);
    EXPECT_EQ(At<uint16_t>(appear, 26), 12);
    EXPECT_EQ(At<uint16_t>(appear, 28), x);
    EXPECT_EQ(At<uint16_t>(appear, 32), 400);

    seen.Sent.clear();
    npc->SetDead(5, 1, 900);
    ASSERT_EQ(seen.Sent.size(), 1u);
    const std::string& die = seen.Sent[0];
    ASSERT_EQ(die.size(), 15u);
    EXPECT_EQ(die.substr(0, 2), Bytes("06 08"));
    EXPECT_EQ(At<uint32_t>(die, 2), 7u);
    EXPECT_EQ(At<uint32_t>(die, 6), 5u);
    EXPECT_EQ(At<uint8_t>(die, 10), 1);
    EXPECT_EQ(At<uint32_t>(die, 11), 900u);
    EXPECT_FALSE(npc->IsAlive());
    EXPECT_EQ(npc->GetPosX(), 0xFFFF);
    EXPECT_EQ(npc->GetCurAction(), GameNPC::laNPCDie);
    EXPECT_EQ(npc->GetAttentionCount(), 0);
    EXPECT_EQ(npc->GetVisible(), 0);
    EXPECT_EQ(npc->GetZone(), nullptr);
    // Reborn without notice: on the map again, no appear record.
    npc->Reborn(20, 22, false);
    EXPECT_TRUE(npc->IsAlive());
    EXPECT_EQ(npc->GetCurAction(), GameNPC::laNPCNull);
}

TEST_F(NPCTest, RecordsReachOnlyWatchersThatCanSeeThem) {
    auto npc = MakeNPC(1);
    npc->SetSightLevel(3);
    Watcher same(1), level1(2), other(3), blind(4), loading(5);
    same.SetSightLevel(3);
    level1.SetSightLevel(1);
    other.SetSightLevel(2);
    blind.SetSightLevel(3);
    blind.SetSight(0);
    loading.SetSightLevel(3);
    loading.MapLoaded = false;
    for (Watcher* w : {&same, &level1, &other, &blind, &loading})
        npc->GetWatchers().AddEx(static_cast<uint32_t>(w->GetID()), w);
    npc->Sync_NPCShout(42);
    EXPECT_EQ(same.Sent.size(), 1u);
    EXPECT_EQ(level1.Sent.size(), 1u);
    EXPECT_TRUE(other.Sent.empty());
    EXPECT_TRUE(blind.Sent.empty());
    EXPECT_TRUE(loading.Sent.empty());
    EXPECT_EQ(same.Sent[0], Bytes("04 38 01000000 2a000000"));
    EXPECT_EQ(npc->GetAttentionPlayersCount(), 5);
    EXPECT_EQ(npc->GetAttentionPlayerByIndex(0), &same);
    EXPECT_EQ(npc->GetAttentionPlayerByIndex(2), nullptr);
    // Property refreshes: HP only with the flag, model mark always.
    same.Sent.clear();
    npc->SetHP(100, 0, false);
    EXPECT_TRUE(same.Sent.empty());
    npc->SetHP(100, 0, true);
    npc->SetModelMark(9);
    ASSERT_EQ(same.Sent.size(), 2u);
    EXPECT_EQ(At<uint16_t>(same.Sent[0], 7), 29);
    EXPECT_EQ(At<uint32_t>(same.Sent[0], 9), 100u);
    EXPECT_EQ(At<uint16_t>(same.Sent[1], 7), 119);
    EXPECT_EQ(npc->PackNPCDetail(true), Bytes("04 17 01000000 00"));
    npc->GetWatchers().Clear(); // the watchers go first
}

TEST_F(NPCTest, ControllerThrottleHandsNPCsToScriptsAtMostOncePerInterval) {
    auto npc = MakeNPC(1);
    npc->GetNPCAngry()->Init(2);
    npc->SetHP(static_cast<int>(npc->GetMaxHP()), 0, false);
    // Idle (full HP, nobody watching): never, and a changed hatred list is cleared once.
    npc->GetNPCAngry()->AddAngry(50, 1, 3, 0);
    EXPECT_FALSE(npc->IsNeedProcess(5000));
    EXPECT_FALSE(npc->GetNPCAngry()->IsChanged());
    EXPECT_EQ(npc->GetNPCAngry()->GetAngryValueTag(0)->GetAngryValue(), 0);
    EXPECT_FALSE(npc->IsNeedProcess(90000));

    npc->SetHP(10, 0, false);
    struct Step {
        uint32_t Tick;
        bool Due;
    };
    // Last pass 0, then 1001: 2001 is not past the interval yet, 2002 is.
    const Step steps[] = {{1000, false}, {1001, true}, {2001, false}, {2002, true}, {2500, false}, {3003, true}};
    for (const Step& s : steps)
        EXPECT_EQ(npc->IsNeedProcess(s.Tick), s.Due) << "tick " << s.Tick;
    npc->SetIsNeedProcess(true);
    EXPECT_TRUE(npc->IsNeedProcess(3004));
    EXPECT_EQ(npc->GetLastProcessTick(), 3004u);
    GameNPC lost(nullptr);
    EXPECT_FALSE(lost.IsNeedProcess(1));

    // The action tick comes from the clock.
    SetClockOverride(123456);
    npc->SetCurAction(GameNPC::laNPCMove);
    SetClockOverride(123999);
    npc->ChangeAction(GameNPC::laNPCAttack);
    EXPECT_EQ(npc->GetLastAction(), GameNPC::laNPCMove);
    EXPECT_EQ(npc->GetActionTick(), 123999);
}

TEST_F(NPCTest, DropTableListsEntriesByTypeAndKeepsShowsApart) {
    IGameData* data = GetActorGameData();
    NPCDrop drop(data->GetNPCTypeByID(5001));
    drop.SetItemDropTypeCount(2);
    IPY_VornItem* item = nullptr;
    for (uint32_t id = 1; id < 100000 && item == nullptr; ++id)
        item = data->GetItemByTypeID(id);
    ASSERT_NE(item, nullptr) << "the fixture tables hold an item";
    LogCapture log;
    drop.AddDropItem(2, item); // no list 2
    drop.AddDropItem(0, nullptr);
    drop.AddDropItem(1, item);
    EXPECT_EQ(log.Count("NPCDrop::AddDropItem type = 0, curItem == NULL"), 1);
    EXPECT_EQ(drop.GetDropItemCountByType(0), 0);
    EXPECT_EQ(drop.GetDropItemCountByType(1), 1);
    EXPECT_EQ(drop.GetDropItemCountByType(2), 0);
    EXPECT_EQ(drop.GetDropItemByIndex(1, 0), item);
    EXPECT_EQ(drop.GetDropItemByIndex(1, 1), nullptr);
    drop.SetItemDropTypeCount(2);
    EXPECT_EQ(drop.GetItemDropTypeCount(), 4);
    drop.ReRefreshItemData();
    EXPECT_EQ(drop.GetDropItemByIndex(1, 0), item);
    drop.SetInited(true);
    drop.SetStoneShowTick(5);
    drop.SetIsSuperDrop3Show(1);
    drop.Clear();
    EXPECT_EQ(drop.GetStoneShowTick(), 0);
    EXPECT_EQ(drop.GetIsSuperDrop3Show(), 0);
    EXPECT_TRUE(drop.IsInited());
    EXPECT_EQ(drop.GetDropItemCountByType(1), 1);
    EXPECT_EQ(drop.GetNPCData(), data->GetNPCTypeByID(5001));
}

TEST_F(NPCTest, ManagerSpawnsRefreshPointsAndMakesCustomPoints) {
    NPCManager manager;
    manager.SetWorldCopy(m_World.get());
    LogCapture log;
    manager.Init();
    EXPECT_EQ(log.Count("NPC Init, RefreshPointCount = 2"), 1);
    // Point 1: total 0, count 3 -> three wolves with ids 1..3; point 2 carries the custom mark.
    ASSERT_EQ(manager.GetNPCCount(), 3);
    const int total = GetActorGameData()->GetRefreshPointAt(0)->GetRecord()->RefreshTotal;
    EXPECT_EQ(total, 3);
    for (int i = 0; i < 3; ++i) {
        GameNPC* npc = manager.GetNPCByIndex(i);
        EXPECT_EQ(npc->GetID(), i + 1);
        EXPECT_EQ(npc->GetIndex(), i);
        EXPECT_EQ(manager.FindNPCByID(i + 1), npc);
        EXPECT_TRUE(npc->IsAlive());
        EXPECT_EQ(npc->GetVisible(), 1);
    }
    EXPECT_EQ(manager.GetNormalNPCCount(), 3);
    EXPECT_EQ(manager.GetBossCount(), 0);
    EXPECT_EQ(manager.FindGameNPCByNPCID(5001), manager.GetNPCByIndex(0));
    EXPECT_EQ(manager.FindGameNPCByNPCID(5002), nullptr);
    EXPECT_EQ(manager.FindNPCByID(4), nullptr);
    ASSERT_EQ(manager.GetCustomNPCRefreshCount(), 1);
    CustomNPCRefresh* custom = manager.GetCustomNPCRefreshAt(0);
    EXPECT_EQ(custom->GetRefreshMark(), 9);
    m_Env.Tick = 4321;
    // A total of 1: one trap, a summon of the point with two hatred slots, at its one position.
    custom->Refresh(5002, 2, 0, true);
    EXPECT_EQ(custom->GetRefreshTick(), 4321u);
    ASSERT_EQ(custom->GetNewBornNPCCount(), 1);
    GameNPC* trap = custom->GetNewBornNPCAt(0);
    EXPECT_EQ(trap->GetGameNPCObjType(), gnotSummon);
    EXPECT_EQ(trap->GetID(), 4);
    EXPECT_EQ(trap->GetNPCID(), 5002);
    EXPECT_EQ(trap->GetPosX(), 30);
    EXPECT_EQ(trap->GetNPCAngry()->GetAngryCount(), 2);
    EXPECT_EQ(custom->GetAt(0), trap);
    EXPECT_EQ(manager.FindSummonNPCByID(4), trap);
    // A missing type spawns nothing and leaves no summon registered; the last new-born list goes.
    custom->Refresh(99999, 2, 3, true);
    EXPECT_EQ(custom->GetNewBornNPCCount(), 0);
    EXPECT_EQ(manager.GetSummonNPCCount(), 1);
    EXPECT_EQ(custom->GetCount(), 1);
    // Its death takes it off the point.
    m_Env.Tick = 4400;
    trap->SetDead(0, 0, 0);
    EXPECT_EQ(custom->GetCount(), 0);
    EXPECT_EQ(custom->GetDeleteTick(), 4400u);
    EXPECT_EQ(manager.GetSummonNPCCount(), 0);
    // Live NPCs by id; a second removal logs.
    custom->AddNPC(manager.GetNPCByIndex(1));
    custom->AddNPC(manager.GetNPCByIndex(1));
    EXPECT_EQ(log.Count("CustomNPCRefresh::AddNPC, id = 2, cnt = 1"), 1);
    m_Env.Tick = 5000;
    custom->DeleteNPC(manager.GetNPCByIndex(1));
    custom->DeleteNPC(manager.GetNPCByIndex(1));
    EXPECT_EQ(custom->GetDeleteTick(), 5000u);
    EXPECT_EQ(log.Count("CustomNPCRefresh::DeleteNPC delete npc id = 2 failed!"), 1);
    EXPECT_EQ(manager.GetIdleProcessTick(), 1000);
    manager.SetIdleProcessTick(50);
    EXPECT_EQ(manager.GetIdleProcessTick(), 1000);
}

// The summon keeps its own copy of its type: the scripts' changes stay its own, battle bases also
// change the live value, and a new type overwrites the copy.
TEST_F(NPCTest, SummonReadsAndRewritesItsOwnCopyOfItsType) {
    NPCManager manager;
    manager.SetWorldCopy(m_World.get());
    SummonNPC* summon = manager.AddPlayerSummonNPC();
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->GetGameNPCObjType(), gnotSummon);
    EXPECT_EQ(summon->GetViewKind(), 0);
    EXPECT_FALSE(summon->SetNPCTypeID(99999));
    ASSERT_TRUE(summon->SetNPCTypeID(5001));
    EXPECT_EQ(summon->GetLV(), 12);
    const int typeMinAtk = summon->GetBaseMinAtk();
    EXPECT_EQ(summon->GetMaxHP(), 1200u);

    summon->SetBaseMinAtk(100);
    EXPECT_EQ(summon->GetBaseMinAtk(), 100);
    EXPECT_EQ(summon->GetMinAtk(), 100);
    summon->SetBaseMaxHP(5, 6);
    EXPECT_EQ(summon->GetBaseMaxHP(), 5);
    EXPECT_EQ(summon->GetBaseMaxHPEx(), 6);
    EXPECT_EQ(summon->GetMaxHP(), 1200u); // only the copy
    summon->SetLV(70000);
    EXPECT_EQ(summon->GetLV(), 4464); // 16 bits
    summon->SetSight(300);
    EXPECT_EQ(summon->GetSight(), 44); // 8 bits
    EXPECT_EQ(summon->GetNPCID(), 5001);
    // The shared type is untouched: a map NPC of that type reads its own values.
    auto wolf = MakeNPC(50);
    EXPECT_EQ(wolf->GetBaseMinAtk(), typeMinAtk);
    EXPECT_EQ(wolf->GetLV(), 12);

    ASSERT_TRUE(summon->SetNPCTypeID(5001));
    EXPECT_EQ(summon->GetBaseMinAtk(), typeMinAtk);
    EXPECT_EQ(summon->GetLV(), 12);
    EXPECT_EQ(summon->GetOwnerID(), 0);
}

// Without an owner, or owned by an NPC, a summon appears as an ordinary NPC (4/6); owned by a player
// it appears as that player's summon (4/8).
TEST_F(NPCTest, SummonAppearsAsItsPlayerOwnersSummon) {
    const struct {
        const char* Name;
        int OwnerType; // 0: none
        const char* Cmd;
        size_t Length;
    } rows[] = {
        {"no owner", 0, "04 06", 34},
        {"player owner", 1, "04 08", 40},
        {"NPC owner", 2, "04 06", 34},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        NPCManager manager;
        manager.SetWorldCopy(m_World.get());
        TestActor owner(77, row.OwnerType == 0 ? 1 : row.OwnerType);
        SummonNPC* summon = manager.AddPlayerSummonNPC();
        ASSERT_NE(summon, nullptr);
        ASSERT_TRUE(summon->SetNPCTypeID(5001));
        if (row.OwnerType != 0) {
            summon->SetOwner(&owner);
            owner.AddSummon(summon);
        }
        Watcher seen(100);
        summon->GetWatchers().AddEx(100, &seen);
        summon->Reborn(30, 31, true);
        ASSERT_FALSE(seen.Sent.empty());
        const std::string& appear = seen.Sent.back();
        EXPECT_EQ(appear.substr(0, 2), Bytes(row.Cmd));
        ASSERT_EQ(appear.size(), row.Length);
        if (row.OwnerType == 1) {
            EXPECT_EQ(At<uint32_t>(appear, 2), 77u);        // owner
            EXPECT_EQ(At<uint32_t>(appear, 7), 1u);         // the summon's id
            EXPECT_EQ(At<uint32_t>(appear, 11), 5001u);     // its type
            EXPECT_EQ(At<uint16_t>(appear, 15), 30);
            EXPECT_EQ(At<uint32_t>(appear, 19), 1200u);     // HP
            EXPECT_EQ(At<uint16_t>(appear, 37), 12);        // level of the copy
            EXPECT_EQ(At<uint8_t>(appear, 39), 0);          // the owner's name, empty here
        }
        // Its death unlists it from its owner and from the registry; the pool reuses the object.
        seen.Sent.clear();
        summon->SetDead(1, 2, 3);
        ASSERT_FALSE(seen.Sent.empty());
        EXPECT_EQ(seen.Sent[0].substr(0, 2), Bytes("06 08"));
        EXPECT_EQ(owner.GetSummonCount(), 0);
        EXPECT_EQ(summon->GetOwner(), nullptr);
        EXPECT_TRUE(summon->IsEmpty());
        EXPECT_EQ(summon->GetAttentionCount(), 0);
        EXPECT_EQ(summon->GetZone(), nullptr);
        EXPECT_EQ(manager.GetSummonNPCCount(), 0);
        EXPECT_EQ(manager.FindNPCByID(1), nullptr);
    }
}

// Summons take the first empty object of their pool and are registered under its index + 1; the
// summon count is of registered summons only, the object count of every object.
TEST_F(NPCTest, ManagerHandsOutSummonsFromItsPoolUnderTheirIndex) {
    NPCManager manager;
    manager.SetWorldCopy(m_World.get());
    manager.Init(); // three wolves: ids 1..3
    SummonNPC* first = manager.AddPlayerSummonNPC();
    SummonNPC* second = manager.AddPlayerSummonNPC();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetID(), 4);
    EXPECT_EQ(second->GetID(), 5);
    EXPECT_EQ(manager.GetNPCCount(), 5);
    EXPECT_EQ(manager.GetSummonNPCCount(), 2);
    EXPECT_EQ(manager.GetSummonNPCAt(0), first);
    EXPECT_EQ(manager.FindNPCByID(5), second);
    EXPECT_EQ(manager.GetNormalNPCCount(), 3);
    // Owned summons are left to their owners' scripts; an ownerless one joins the script pass.
    TestActor owner(9, 1);
    second->SetOwner(&owner);
    ASSERT_TRUE(first->SetNPCTypeID(5001));
    first->Reborn(40, 40, false);
    first->SetIsNeedProcess(true);
    second->SetIsNeedProcess(true);
    manager.FilterActiveNPCs(1000000);
    bool firstActive = false;
    for (int i = 0; i < manager.GetActiveNPCCount(); ++i) {
        firstActive = firstActive || manager.GetActiveNPCByIndex(i) == first;
        EXPECT_NE(manager.GetActiveNPCByIndex(i), second);
    }
    EXPECT_TRUE(firstActive);
    manager.ClearActiveNPCs();

    LogCapture log;
    first->Clear();
    EXPECT_EQ(manager.GetSummonNPCCount(), 1);
    manager.DeleteSummon(first); // already gone
    EXPECT_EQ(log.Count("NPCManager::DeleteSummon m_SummonNPC delete npc id = 0 failed!"), 1);
    EXPECT_EQ(manager.AddPlayerSummonNPC(), first);
    EXPECT_EQ(first->GetID(), 4);
    EXPECT_EQ(manager.GetNPCCount(), 5);
    second->SetOwner(nullptr);
}

// A player's truck is its owner's id x 10 in each copy, listed once in the all-copies index; a
// destroyed truck stays where it is and alive; its disappearance empties it and unlists it.
TEST_F(NPCTest, TrucksKeepTheirOwnersIdStayWhenDestroyedAndGoWhenTheyDisappear) {
    AllFbNPCManager all;
    SetAllFbNPCManager(&all);
    NPCManager copyA;
    copyA.SetWorldCopy(m_World.get());
    NPCManager copyB;
    copyB.SetWorldCopy(m_World.get());
    LogCapture log;
    Truck* truck = copyA.AddPlayerTruck(1234);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetID(), 12340);
    EXPECT_EQ(copyA.AddPlayerTruck(1234), truck);
    EXPECT_EQ(copyA.GetTruckCount(), 1);
    EXPECT_EQ(copyA.FindNPCByID(12340), truck);
    EXPECT_EQ(truck->GetGameNPCObjType(), gnotTruck);
    // The same owner's truck in another copy: the index keeps the first and logs the second.
    Truck* other = copyB.AddPlayerTruck(1234);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(all.GetTruckCount(), 1);
    EXPECT_EQ(all.FindTruckByID(12340), truck);
    EXPECT_EQ(log.Count("AllFbNPCManager::AddTruck duplicate truck id = 12340 in m_Trucks"), 1);

    TestActor owner(1234, 1);
    truck->SetOwner(&owner);
    EXPECT_EQ(truck->GetOwnerID(), 1234);
    truck->SetOwnerID(99);
    EXPECT_EQ(truck->GetOwnerID(), 99);
    EXPECT_EQ(truck->GetOwner(), &owner);
    truck->ForgetOwner();
    EXPECT_EQ(truck->GetOwner(), nullptr);
    EXPECT_EQ(truck->GetOwnerID(), 99);
    ASSERT_TRUE(truck->SetNPCTypeID(5001));
    truck->SetName("cart");
    truck->SetMoney(500);
    truck->SetMode(2);
    Watcher seen(100);
    truck->GetWatchers().AddEx(100, &seen);
    truck->Reborn(20, 21, false);
    seen.Sent.clear();

    truck->SetDead(1, 2, 3);
    EXPECT_TRUE(truck->IsAlive());
    EXPECT_EQ(truck->GetHP(), 0u);
    EXPECT_EQ(truck->GetPosX(), 20);
    EXPECT_NE(truck->GetZone(), nullptr);
    EXPECT_EQ(truck->GetAttentionCount(), 1);
    EXPECT_EQ(truck->GetCanAttack(), 0);
    ASSERT_EQ(seen.Sent.size(), 1u);
    EXPECT_EQ(seen.Sent[0].substr(0, 2), Bytes("06 08"));
    EXPECT_EQ(truck->GetName(), "cart");

    seen.Sent.clear();
    truck->LeaveAllSight(); // its disappearance
    ASSERT_FALSE(seen.Sent.empty());
    EXPECT_EQ(seen.Sent[0].substr(0, 2), Bytes("04 07"));
    EXPECT_EQ(truck->GetName(), "");
    EXPECT_EQ(truck->GetMoney(), 0u);
    EXPECT_EQ(truck->GetMode(), 0u);
    EXPECT_EQ(truck->GetOwnerID(), 0);
    EXPECT_EQ(truck->GetZone(), nullptr);
    EXPECT_EQ(truck->GetAttentionCount(), 0);
    EXPECT_EQ(truck->GetID(), 12340); // a truck keeps its id
    EXPECT_EQ(copyA.GetTruckCount(), 0);
    EXPECT_EQ(copyA.FindNPCByID(12340), nullptr);
    EXPECT_EQ(all.GetTruckCount(), 0);
    // Copy B's truck under the same id stays in its own copy.
    EXPECT_EQ(copyB.FindTruckByID(12340), other);
    all.Clear();
    EXPECT_EQ(copyB.GetTruckCount(), 1);
    SetAllFbNPCManager(nullptr);
}
// A truck's id is its owner's id times ten and a pet's that plus its index plus one, each in the 32
// bits its records give it: past 214,748,364 the product no longer fits an int and wraps as the peers
// compute it, never overflowing.
TEST_F(NPCTest, TruckAndPetIdsOfLargeOwnerIdsWrapInTheirThirtyTwoBits) {
    const struct {
        int Owner;
        uint32_t Truck;
        uint32_t Pet; // pet index 2
    } rows[] = {
        {7, 70u, 73u},
        {214748364, 2147483640u, 2147483643u},
        {214748365, 2147483650u, 2147483653u},
        {300000000, 3000000000u, 3000000003u},
        {429496730, 4u, 7u},
        {-1, 4294967286u, 4294967289u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Owner);
        NPCManager copy;
        copy.SetWorldCopy(m_World.get());
        Truck* truck = copy.AddPlayerTruck(row.Owner);
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(truck->GetID()), row.Truck);
        EXPECT_EQ(copy.FindTruckByID(static_cast<int>(row.Truck)), truck);
        RolePet* pet = copy.AddPlayerPet(row.Owner, 2, 5001);
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(pet->GetID()), row.Pet);
        EXPECT_EQ(copy.FindPetByID(static_cast<int>(row.Pet)), pet);
    }
}

// A truck's reports to the GameServer: its id and this server's map, the state and the message cut
// to their low 8 bits; the appearance carries owner, country and name.
TEST_F(NPCTest, TruckReportsCarryItsIdAndMapAndTheLowBitsOfStateAndMessage) {
    m_Env.RealMapID = 1001;
    NPCManager copy;
    copy.SetWorldCopy(m_World.get());
    Truck* truck = copy.AddPlayerTruck(7); // id 70
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->SetNPCTypeID(5001));
    TestActor owner(7, 1);
    truck->SetOwner(&owner);
    truck->SetCountry(3);
    truck->SetName("abcde");
    const struct {
        const char* What;
        std::function<void()> Report;
        std::string Sent;
    } cases[] = {
        {"appearance", [&] { truck->GameServer_Sync_TruckAppear(); },
         Bytes("03 01 07 00 00 00 00 03 46 00 00 00 E9 03 00 00 05 00") + "abcde"},
        {"state 300", [&] { truck->GameServer_Sync_TruckState(300); },
         Bytes("03 02 46 00 00 00 E9 03 00 00 2C")},
        {"state -1", [&] { truck->GameServer_Sync_TruckState(-1); },
         Bytes("03 02 46 00 00 00 E9 03 00 00 FF")},
        {"message 258", [&] { truck->GameServer_TruckMsg(258); }, Bytes("03 03 46 00 00 00 02")},
        {"map", [&] { truck->GameServer_Sync_TruckMapID(); }, Bytes("03 05 46 00 00 00 E9 03 00 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        m_Env.GameServerRecords.clear();
        c.Report();
        ASSERT_EQ(m_Env.GameServerRecords.size(), 1u);
        EXPECT_EQ(m_Env.GameServerRecords[0], c.Sent);
    }
    // The owner gone, the report still names it.
    truck->ForgetOwner();
    m_Env.GameServerRecords.clear();
    truck->GameServer_Sync_TruckAppear();
    ASSERT_EQ(m_Env.GameServerRecords.size(), 1u);
    EXPECT_EQ(m_Env.GameServerRecords[0].substr(2, 4), Bytes("07 00 00 00"));
}

// An NPC summons: every summon is listed by it, owned by it, at its refresh point with the hatred
// size asked; a count below 1, a copy without a manager and an unknown type answer false.
TEST_F(NPCTest, AnNPCSummonsCountSummonsOfAType) {
    NPCManager manager;
    manager.SetWorldCopy(m_World.get());
    m_World->Manager = &manager;
    manager.Init(); // three wolves: ids 1..3
    GameNPC* summoner = manager.FindNPCByID(1);
    ASSERT_NE(summoner, nullptr);
    summoner->SetSightLevel(4);
    const struct {
        const char* What;
        bool Set; // SetSummonCount, else AddSummonCount
        int Count, TypeID, Angry;
        bool Answer;
        int Listed, Registered; // after the call
    } cases[] = {
        {"count 0", false, 0, 5001, 4, false, 0, 0},
        {"two wolves", false, 2, 5001, 4, true, 2, 2},
        {"one more", false, 1, 5001, 3, true, 3, 3},
        // The list is emptied first; the earlier summons stay in the copy.
        {"set to one", true, 1, 5001, 2, true, 1, 4},
        // The first summon is taken and listed, then its type fails.
        {"unknown type", false, 2, 999999, 2, false, 2, 5},
        {"set count 0", true, 0, 5001, 2, false, 0, 5},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const bool answer = c.Set ? summoner->SetSummonCount(c.Count, c.TypeID, c.Angry)
                                  : summoner->AddSummonCount(c.Count, c.TypeID, c.Angry);
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(summoner->GetSummonCount(), c.Listed);
        EXPECT_EQ(manager.GetSummonNPCCount(), c.Registered);
        if (c.Answer) {
            for (int i = 0; i < c.Listed; ++i) {
                auto* summon = dynamic_cast<SummonNPC*>(summoner->GetSummonNPCAt(i));
                ASSERT_NE(summon, nullptr);
                EXPECT_EQ(summon->GetOwner(), summoner);
                EXPECT_EQ(summon->GetNPCID(), 5001);
                EXPECT_EQ(summon->GetRefreshPoint(), summoner->GetRefreshPoint());
                EXPECT_EQ(summon->GetRefreshTimeType(), 0);
                EXPECT_EQ(summon->GetSightLevel(), 4);
            }
            auto* last = dynamic_cast<SummonNPC*>(summoner->GetSummonNPCAt(c.Listed - 1));
            EXPECT_EQ(last->GetNPCAngry()->GetAngryCount(), c.Angry);
        }
    }

    GameNPC alone(nullptr);
    EXPECT_FALSE(alone.AddSummonCount(1, 5001, 1));
    EXPECT_FALSE(alone.SetSummonCount(1, 5001, 1));
    EXPECT_EQ(log.Count("GameNPC::AddSummonCount curGameWorld == NULL"), 1);
    EXPECT_EQ(log.Count("GameNPC::SetSummonCount curGameWorld == NULL"), 1);
    m_World->Manager = nullptr;
}

// The summons an NPC made, listed or dropped from its list, end when it dies or is cleared for reuse:
// none keeps an owner that is gone. Another NPC's summons stay.
TEST_F(NPCTest, AnNPCsSummonsEndWhenItDiesOrIsCleared) {
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "death" : "clear");
        NPCManager manager;
        manager.SetWorldCopy(m_World.get());
        m_World->Manager = &manager;
        manager.Init();
        GameNPC* summoner = manager.FindNPCByID(1);
        GameNPC* other = manager.FindNPCByID(2);
        ASSERT_TRUE(summoner->AddSummonCount(2, 5001, 1));
        ASSERT_TRUE(summoner->SetSummonCount(1, 5001, 1)); // two unlisted, one listed
        ASSERT_TRUE(other->AddSummonCount(1, 5001, 1));
        ASSERT_EQ(manager.GetSummonNPCCount(), 4);
        auto* kept = dynamic_cast<SummonNPC*>(other->GetSummonNPCAt(0));
        // A summon of a summon ends with it.
        auto* first = dynamic_cast<SummonNPC*>(summoner->GetSummonNPCAt(0));
        ASSERT_TRUE(first->AddSummonCount(1, 5001, 1));
        ASSERT_EQ(manager.GetSummonNPCCount(), 5);
        std::vector<SummonNPC*> ending;
        for (int i = 0; i < manager.GetSummonNPCCount(); ++i)
            if (manager.GetSummonNPCAt(i) != kept)
                ending.push_back(manager.GetSummonNPCAt(i));

        if (dies)
            summoner->SetDead(0, 0, 0);
        else
            summoner->Clear();
        EXPECT_EQ(summoner->GetSummonCount(), 0);
        ASSERT_EQ(manager.GetSummonNPCCount(), 1);
        EXPECT_EQ(manager.GetSummonNPCAt(0), kept);
        EXPECT_EQ(kept->GetOwner(), other);
        for (SummonNPC* summon : ending) {
            EXPECT_EQ(summon->GetOwner(), nullptr);
            EXPECT_TRUE(summon->IsEmpty());
        }
        m_World->Manager = nullptr;
    }
}

// Pets come from the copy's pet pool under owner id x 10 + pet index + 1 and carry their index, owner
// and type in their record; an index out of range or a taken id gives none, and a freed pet is the
// next one handed out, without the values or skills it had. The pool counts its empty pets too.
TEST_F(NPCTest, ManagerHandsOutPetsUnderTheirOwnersIdAndIndex) {
    NPCManager manager;
    manager.SetWorldCopy(m_World.get());
    const struct {
        const char* Name;
        int Owner;
        int Index;
        int ID;       // 0: refused
        int PackIndex;
        const char* Line; // nullptr: none
        int Pool;     // pool size afterwards
    } rows[] = {
        {"first index", 1234, 0, 12341, 22, nullptr, 1},
        {"last index", 1234, 4, 12345, 26, nullptr, 2},
        {"index past the last", 1234, 5, 0, 0, "宠物ID爆掉了,啊啊啊!", 3},
        {"negative index", 1234, -1, 0, 0, nullptr, 3},
        {"id taken", 1234, 0, 0, 0, "NPCManager::AddPlayerPet duplicate PetID = 12341 in m_GameNPCIndex", 3},
        // The refused pet keeps the id it was given, so the pool does not hand it out again.
        {"another owner", 88, 2, 883, 24, nullptr, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        LogCapture log;
        RolePet* pet = manager.AddPlayerPet(row.Owner, row.Index, 5001);
        EXPECT_EQ(manager.GetPetCount(), row.Pool);
        EXPECT_EQ(log.Count("AddPlayerPet") + log.Count("宠物ID"), row.Line ? 1 : 0);
        if (row.Line != nullptr) {
            EXPECT_EQ(log.Count(row.Line), 1);
        }
        if (row.ID == 0) {
            EXPECT_EQ(pet, nullptr);
            continue;
        }
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(pet->GetID(), row.ID);
        EXPECT_EQ(pet->GetGameNPCObjType(), gnotPet);
        EXPECT_EQ(pet->GetVisible(), 0);
        EXPECT_EQ(+pet->GetRolePet().PetID, static_cast<uint32_t>(row.ID));
        EXPECT_EQ(+pet->GetRolePet().PlayerID, static_cast<uint32_t>(row.Owner));
        EXPECT_EQ(+pet->GetRolePet().NPCID, 5001u);
        EXPECT_EQ(pet->GetPetIndex(), row.Index);
        EXPECT_EQ(pet->GetRolePetPackIndex(), row.PackIndex);
        EXPECT_EQ(manager.FindPetByID(row.ID), pet);
        EXPECT_EQ(manager.FindNPCByID(row.ID), pet);
    }
    // A known id keeps the index its record already holds.
    RolePet* loaded = manager.AddPlayerPet(7773);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetID(), 7773);
    EXPECT_EQ(manager.GetPetCount(), 5);
    EXPECT_EQ(manager.AddPlayerPet(7773), nullptr);

    // A freed pet leaves both indexes, is empty and comes back first, with a fresh record.
    RolePet* first = manager.FindPetByID(12341);
    first->SetGrade(9, false);
    ASSERT_EQ(first->GetSkillManager()->LearnSkillByID(101, false), 1);
    first->ClearAndFree();
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_EQ(first->GetGrade(), 0);
    EXPECT_EQ(first->GetSkillManager()->GetSkillCount(), 0);
    EXPECT_EQ(manager.FindPetByID(12341), nullptr);
    EXPECT_EQ(manager.FindNPCByID(12341), nullptr);
    EXPECT_EQ(manager.GetPetAt(0), first);
    LogCapture log;
    EXPECT_EQ(manager.AddPlayerPet(1234, 1, 5003), first);
    EXPECT_EQ(first->GetID(), 12342);
    EXPECT_EQ(+first->GetRolePet().NPCID, 5003u);
    EXPECT_EQ(first->GetRolePetPackIndex(), 23);
    EXPECT_EQ(manager.GetPetCount(), 6); // the pet refused for 7773 keeps its place
    // Deleting a pet twice logs both indexes' refusals the second time.
    manager.DeletePet(first);
    manager.DeletePet(first);
    EXPECT_EQ(log.Count("NPCManager::DeletePet m_RolePetIndexList delete pet id = 12342 failed!"), 1);
    EXPECT_EQ(log.Count("NPCManager::DeletePet m_GameNPCIndex delete pet id = 12342 failed!"), 1);
}
} // namespace
