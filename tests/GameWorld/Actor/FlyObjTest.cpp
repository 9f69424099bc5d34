// Flying objects: the straight flight by elapsed time, the blast square by size, the hit set and the
// owner, the class scripts, and the copy's pool with its step.
#include "GameLogic/GameWorld/FlyObj/GameFlyObj.h"
#include "GameLogic/GameWorld/FlyObj/GameFlyObjManager.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameTables.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using ClassScriptCall = IGameObjEnv::ClassScriptCall;

class FlyType final : public IPY_VornFlyObjType {
public:
    FlyType(uint16_t size, uint16_t speed, bool bomb = false, bool vanish = false)
        : m_Size(size), m_Speed(speed), m_Bomb(bomb), m_Vanish(vanish) {}
    uint32_t GetTypeID() override { return 9; }
    uint16_t GetSize() override { return m_Size; }
    uint16_t GetSpeed() override { return m_Speed; }
    bool IsBombOnArrive() override { return m_Bomb; }
    bool IsDisapperaredOnHit() override { return m_Vanish; }

private:
    uint16_t m_Size, m_Speed;
    bool m_Bomb, m_Vanish;
};

struct FlyObjTest : ::testing::Test {
    KitEnv env;
    KitMapData data{60, 60};
    // Sized from the map data at construction: made once the data is installed.
    std::unique_ptr<KitWorld> copy;
    KitWorld* world = nullptr;
    LogCapture log;
    std::vector<std::unique_ptr<KitObj>> targets;

    FlyObjTest() {
        env.Map = &data;
        copy = std::make_unique<KitWorld>();
        world = copy.get();
    }
    ~FlyObjTest() override { ClearClockOverride(); }

    // A flying object of that type at (x, y), alive, not yet moving.
    std::unique_ptr<GameFlyObj> Launch(FlyType& type, int x, int y, int id = 7) {
        auto obj = std::make_unique<GameFlyObj>();
        obj->SetID(id);
        obj->SetBaseInfo(&type);
        obj->SetCurrentGameWorld(world);
        obj->SetPos(x, y);
        obj->SetIsAlive(true);
        return obj;
    }
    KitObj& Target(int x, int y, int id) {
        targets.push_back(std::make_unique<KitObj>(gotNPC));
        targets.back()->SetID(id);
        targets.back()->PlaceAt(world, x, y);
        return *targets.back();
    }
    std::vector<int> Hits(GameFlyObj& obj) {
        std::vector<int> ids;
        for (int i = 0; i < obj.GetAttactListCount(); ++i)
            ids.push_back(obj.GetAttactObjByIndex(i)->GetID());
        return ids;
    }
};
} // namespace

TEST_F(FlyObjTest, FliesTheLineByElapsedTimeAndStopsOnTheDestination) {
    FlyType type(0, 100);
    const struct {
        int DestX, DestY;
        uint32_t Tick;
        int X, Y;
        bool Moving;
    } cases[] = {
        {10, 0, 1050, 0, 0, true},  // under one tile: not placed yet
        {10, 0, 1350, 3, 0, true},
        {10, 0, 1999, 9, 0, true},
        {10, 0, 2000, 10, 0, false}, // the whole distance: placed on the destination, stopped
        {10, 0, 5000, 10, 0, false}, // past it
        {10, 5, 1400, 3, 1, true},   // distance 11, four tiles along
        {0, 0, 1000, 0, 0, false},   // no elapsed time: nothing; stays where it is
    };
    for (const auto& c : cases) {
        SetClockOverride(1000);
        auto obj = Launch(type, 0, 0);
        bool moved = obj->Move(c.DestX, c.DestY);
        EXPECT_TRUE(moved);
        obj->UpdatePos(c.Tick);
        EXPECT_EQ(obj->GetPosX(), c.X) << c.DestX << "," << c.DestY << " at " << c.Tick;
        EXPECT_EQ(obj->GetPosY(), c.Y) << c.DestX << "," << c.DestY << " at " << c.Tick;
        EXPECT_EQ(obj->IsMoving(), c.Moving) << c.Tick;
        EXPECT_EQ(obj->IsAlive(), c.Moving) << c.Tick; // a stop ends the flight
    }
    EXPECT_EQ(Launch(type, 0, 0)->GetGameObjType(), gotFlyObj);
    EXPECT_EQ(Launch(type, 0, 0)->GetSpeed(), 100);
}

TEST_F(FlyObjTest, MoveRefusesWithoutSpeedAndStartsFromTheCurrentTile) {
    FlyType still(0, 0);
    auto obj = Launch(still, 4, 4);
    EXPECT_FALSE(obj->Move(9, 9));
    EXPECT_FALSE(obj->IsMoving());

    FlyType type(0, 100);
    SetClockOverride(500);
    obj = Launch(type, 4, 4);
    ASSERT_TRUE(obj->Move(7, 8));
    EXPECT_EQ(obj->GetStartPosX(), 4);
    EXPECT_EQ(obj->GetStartPosY(), 4);
    EXPECT_EQ(obj->GetDestPosX(), 7);
    EXPECT_EQ(obj->GetDestPosY(), 8);
    EXPECT_EQ(obj->GetFlyDestDist(), 5);
    EXPECT_TRUE(obj->IsMoving());
}

TEST_F(FlyObjTest, BlastCoversTheTilesWithinItsSize) {
    // A target on every tile of the 9 x 9 square around (20, 20).
    int id = 100;
    for (int x = 16; x <= 24; ++x)
        for (int y = 16; y <= 24; ++y)
            Target(x, y, id++);
    const struct {
        uint16_t Size;
        int Hits;
    } cases[] = {{0, 1}, {1, 9}, {2, 25}, {3, 45}};
    for (const auto& c : cases) {
        FlyType type(c.Size, 100);
        auto obj = Launch(type, 0, 0);
        obj->ChangePos(20, 20);
        EXPECT_EQ(obj->GetAttactListCount(), c.Hits) << "size " << c.Size;
    }
}

TEST_F(FlyObjTest, HitsEachTargetOncePerFlightAndNeverItsOwner) {
    KitObj& owner = Target(3, 0, 1);
    Target(3, 1, 2);
    Target(6, 0, 3);
    FlyType type(1, 100);
    env.Tick = 4242;
    SetClockOverride(1000);
    auto obj = Launch(type, 0, 0);
    obj->SetOwner(&owner);
    ASSERT_TRUE(obj->Move(10, 0));

    obj->UpdatePos(1300); // (3, 0): the owner and target 2 in reach
    EXPECT_EQ(Hits(*obj), std::vector<int>{2});
    obj->UpdatePos(1400); // (4, 0): target 2 again, not reported
    EXPECT_TRUE(Hits(*obj).empty());
    obj->UpdatePos(1500); // (5, 0): target 3
    EXPECT_EQ(Hits(*obj), std::vector<int>{3});

    // One "FlyObjAttack" per position that hit something, with the id and the frame's tick.
    const std::vector<KitEnv::QueuedEvent> calls{{7, "FlyObjAttack", 4242}, {7, "FlyObjAttack", 4242}};
    EXPECT_EQ(env.FlyObjCalls, calls);
    EXPECT_TRUE(obj->IsAlive());

    // A hit object or an owner cleared since is no longer handed out.
    EXPECT_EQ(obj->GetOwner(), &owner);
    targets[2]->Clear();
    owner.Clear();
    EXPECT_EQ(obj->GetAttactListCount(), 1);
    EXPECT_EQ(obj->GetAttactObjByIndex(0), nullptr);
    EXPECT_EQ(obj->GetOwner(), nullptr);
}

TEST_F(FlyObjTest, ScriptOutcomesAreLogged) {
    Target(2, 0, 2);
    FlyType type(0, 100);
    const struct {
        ClassScriptCall Answer;
        const char* Line; // null: nothing logged
    } cases[] = {
        {ClassScriptCall::Done, nullptr},
        {ClassScriptCall::Missing, "GameFlyObj::OnCollisionAttack   FlyObjAttack scriptInfo is Null!"},
        {ClassScriptCall::Failed, "GameFlyObj::OnCollisionAttack RunFunc FlyObjAttack Fail!"},
    };
    for (const auto& c : cases) {
        log.Reset();
        env.OnFlyObjScript = [&](const char*, int) { return c.Answer; };
        auto obj = Launch(type, 0, 0);
        obj->ChangePos(2, 0);
        EXPECT_EQ(log.Count("FlyObjAttack"), c.Line ? 1 : 0);
        if (c.Line) {
            EXPECT_TRUE(log.Has(LogLevel::Error, c.Line));
        }
    }
}

TEST_F(FlyObjTest, BombArrivesOnceItsScriptRuns) {
    FlyType bomb(0, 100, true);
    // Moving to its own tile stops it at once, which is its arrival.
    auto obj = Launch(bomb, 5, 5);
    EXPECT_TRUE(obj->Move(5, 5));
    ASSERT_EQ(env.FlyObjCalls.size(), 1u);
    EXPECT_EQ(env.FlyObjCalls[0].Name, "FlyObjBombOnArrive");
    EXPECT_FALSE(obj->IsAlive());
    EXPECT_EQ(obj->GetDestPosX(), 0);

    // Without a registration it stays alive and moving where it is, and arrives again next step.
    env.OnFlyObjScript = [](const char*, int) { return ClassScriptCall::Missing; };
    SetClockOverride(1000);
    obj = Launch(bomb, 0, 0);
    ASSERT_TRUE(obj->Move(2, 0));
    obj->UpdatePos(1300);
    EXPECT_EQ(obj->GetPosX(), 2);
    EXPECT_TRUE(obj->IsAlive());
    EXPECT_TRUE(obj->IsMoving());
    obj->UpdatePos(1400);
    EXPECT_EQ(log.Count("GameFlyObj::OnStopMove   FlyObjBombOnArrive scriptInfo is Null!"), 2);
}

TEST_F(FlyObjTest, VanishingTypeEndsAtItsFirstHit) {
    Target(2, 0, 2);
    FlyType type(0, 100, false, true);
    SetClockOverride(1000);
    auto obj = Launch(type, 0, 0);
    ASSERT_TRUE(obj->Move(9, 0));
    obj->UpdatePos(1100);
    EXPECT_TRUE(obj->IsAlive());
    obj->UpdatePos(1200);
    EXPECT_EQ(obj->GetPosX(), 2);
    EXPECT_FALSE(obj->IsAlive());
    EXPECT_FALSE(obj->IsMoving());
}

// The copy's pool over the fixture data: type 1 (size 1, 50 ms a tile, vanishes on hit), type 2
// (size 3, 120 ms a tile, bomb).
TEST_F(FlyObjTest, ManagerHandsOutNumbersAndTakesBackFinishedObjects) {
    UseFixtureGameData();
    GameFlyObjManager manager;
    manager.SetGameWorld(world);
    EXPECT_EQ(manager.GetPoolCount(), 1);

    GameFlyObj* first = manager.AddGameFlyObj(1, 4, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(first->GetPosX(), 4);
    EXPECT_EQ(first->GetPosY(), 5);
    EXPECT_EQ(first->GetUserData(), 0u);
    EXPECT_EQ(first->GetCurrentGameWorld(), world);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(manager.GetPoolCount(), 1);
    GameFlyObj* second = manager.AddGameFlyObj(2, 1, 1, 77);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(second->GetUserData(), 77u);
    EXPECT_EQ(manager.GetPoolCount(), 101);

    EXPECT_EQ(manager.AddGameFlyObj(3, 0, 0), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "GameFlyObjManager::AddGameFlyObj Type Error = 3"));
    EXPECT_FALSE(first->SetBaseInfoByTypeID(3));
    EXPECT_EQ(first->GetTypeID(), 1u);

    EXPECT_EQ(manager.GetFlyObjCount(), 2);
    EXPECT_EQ(manager.GetFlyObjByIndex(1), second);
    EXPECT_EQ(manager.GetFlyObjByIndex(2), nullptr);
    EXPECT_EQ(manager.GetFlyObjByID(2), second);

    // A stopped object leaves at the next step; a waiting one stays.
    second->StopMove();
    manager.Process(0);
    EXPECT_EQ(manager.GetFlyObjCount(), 1);
    EXPECT_EQ(manager.GetFlyObjByID(2), nullptr);
    EXPECT_EQ(second->GetID(), 0);
    EXPECT_EQ(second->GetPosX(), -1);
    EXPECT_EQ(manager.GetFlyObjByID(1), first);

    // Ids are never reused; the freed object is handed out first.
    GameFlyObj* third = manager.AddGameFlyObj(1, 0, 0);
    EXPECT_EQ(third, second);
    EXPECT_EQ(third->GetID(), 3);
    manager.DeleteGameFlyObj(99);
    manager.DeleteGameFlyObj(1);
    EXPECT_EQ(manager.GetFlyObjCount(), 1);

    manager.Clear();
    EXPECT_EQ(manager.GetFlyObjCount(), 0);
    EXPECT_EQ(manager.GetPoolCount(), 0);
    ASSERT_NE(manager.AddGameFlyObj(1, 0, 0), nullptr);
    EXPECT_EQ(manager.GetPoolCount(), 100);
}

TEST_F(FlyObjTest, ManagerStepFliesAndSurvivesAScriptThatClearsIt) {
    UseFixtureGameData();
    GameFlyObjManager manager;
    manager.SetGameWorld(world);
    Target(2, 0, 2);
    SetClockOverride(1000);
    GameFlyObj* obj = manager.AddGameFlyObj(1, 0, 0);
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(obj->Move(9, 0));
    // The hit's script clears every flying object of the copy while the object is still calling.
    env.OnFlyObjScript = [&](const char*, int) {
        manager.Clear();
        return ClassScriptCall::Done;
    };
    manager.Process(1050);
    EXPECT_EQ(env.FlyObjCalls.size(), 1u);
    EXPECT_EQ(manager.GetFlyObjCount(), 0);
    EXPECT_EQ(manager.GetPoolCount(), 0);
}
