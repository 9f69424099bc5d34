/*
 * Tests how a game object moves along a straight line by the clock, refuses or cuts short a move,
 * handles a move with no distance left, keeps its identity, dictionary, tick slots, alliance sight
 * and visibility across Clear, and restarts a move when its speed changes. The fixture installs a
 * kit environment over a 100 x 100 map and builds a kit world copy on it. Each moving test pins
 * the clock with SetClockOverride before Move, so the start tick and every UpdatePos tick are
 * known numbers.
 */
#include "Platform/Clock.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// The map pointer must be set before the world is made, because KitWorld's constructor initialises
// its grid from the environment's current map data.
struct ObjFixture : ::testing::Test {
    KitEnv env;
    KitMapData data{100, 100};
    std::unique_ptr<KitWorld> world;
    void SetUp() override {
        env.Map = &data;
        world = std::make_unique<KitWorld>();
    }
    // Lifts the pinned clock so the next test sees the real one.
    void TearDown() override { ClearClockOverride(); }
};
} // namespace

TEST_F(ObjFixture, StraightLineMoveFollowsTheClock) {
    KitObj npc(gotNPC);
    npc.SetID(5);
    npc.Speed = 200;
    npc.PlaceAt(world.get(), 10, 10);
    SetClockOverride(50000);
    npc.SetCurMoveType(1);
    // The destination is 3 tiles across and 4 down, so the straight-line distance is 5.
    ASSERT_TRUE(npc.Move(13, 14));
    EXPECT_EQ(npc.GetDestDist(), 5);
    EXPECT_EQ(npc.GetStartPosX(), 10);
    EXPECT_EQ(npc.GetStartPosY(), 10);

    npc.UpdatePos(50000 - 1);   // before the start: nothing
    npc.UpdatePos(50000 + 199); // less than one tile
    EXPECT_EQ(npc.GetPosX(), 10);
    EXPECT_EQ(npc.GetPosY(), 10);
    // 600 ticks at speed 200 is 3 of the 5 tiles; 10 + 3*3/5 and 10 + 3*4/5 truncate to (11, 12).
    npc.UpdatePos(50000 + 600);
    EXPECT_EQ(npc.GetPosX(), 11);
    EXPECT_EQ(npc.GetPosY(), 12);
    EXPECT_TRUE(npc.IsMoving());
    // Each step moves the object into its new grid cell as well as changing its position.
    EXPECT_EQ(world->GetGameMap()->GetPosObj(11, 12)->GetObjCount(), 1);
    // 1001 ticks covers all 5 tiles, so it lands on the destination and stops moving.
    npc.UpdatePos(50000 + 1001);
    EXPECT_EQ(npc.GetPosX(), 13);
    EXPECT_EQ(npc.GetPosY(), 14);
    EXPECT_FALSE(npc.IsMoving());
}

TEST_F(ObjFixture, MoveRefusalsAndShortcuts) {
    LogCapture log;
    KitObj npc(gotNPC);
    npc.SetID(5);
    npc.SetIndex(3);
    npc.PlaceAt(world.get(), 10, 10);

    npc.SetCurMoveType(1);
    EXPECT_FALSE(npc.Move(12, 12)); // no speed
    EXPECT_FALSE(npc.IsMoving());
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x3\t5\tGameObj::Move , speed = 0, obj id = 5 type = 2"));

    npc.Speed = 100;
    npc.SetCurMoveType(1);
    // With a width of 100, x = 100 is one past the last column.
    EXPECT_FALSE(npc.Move(100, 12)); // off the map
    EXPECT_FALSE(npc.IsMoving());
    npc.SetCurMoveType(1);
    // A move onto its own tile succeeds but starts no motion.
    EXPECT_TRUE(npc.Move(10, 10)); // where it stands
    EXPECT_FALSE(npc.IsMoving());
    npc.SetCurMoveType(1);
    EXPECT_TRUE(npc.Move(10, 11)); // less than a whole tile away still moves
    EXPECT_TRUE(npc.IsMoving());
    EXPECT_EQ(npc.GetDestDist(), 1);
}

TEST_F(ObjFixture, MoveWithoutDistanceJumpsAndFails) {
    LogCapture log;
    KitPlayer player(env, 4, 900);
    player.Speed = 100;
    player.PlaceAt(world.get(), 10, 10);
    SetClockOverride(1000);
    player.SetCurMoveType(1);
    ASSERT_TRUE(player.Move(12, 10));
    // Moving the destination back onto the start leaves a distance of 0 while the object is still
    // moving.
    player.SetDestPos(10, 10); // back onto the start: no distance left
    // 500 ticks at speed 100 gives a move distance of 5 against a distance of 0, so the update
    // ends in a failure and the player stays where it is.
    player.UpdatePos(1500);
    EXPECT_EQ(player.GetPosX(), 10);
    EXPECT_EQ(player.MoveFails, 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "0x4\t900\tGameObj::UpdatePos, if(m_DestDist <= 0 || moveDist <= 0), "
                        "m_DestDist = 0 moveDist = 5)"));

    // A player missing from the pool is only logged; another object just stops.
    env.Players.erase(4);
    // The cast calls the MoveFail reached through GameObj, which looks the player up in the pool
    // by index.
    static_cast<GameObj&>(player).MoveFail();
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x4\t900\tGameObj::MoveFail : index = 4"));
    // This puts the player back so the pool names it again for the rest of the test.
    env.Players[4] = &player;
    KitObj npc(gotNPC);
    npc.SetCurMoveType(2);
    npc.MoveFail();
    EXPECT_FALSE(npc.IsMoving());
}

TEST(GameObj, IdentityDictionaryTicksAndAllianceSight) {
    KitEnv env;
    KitObj a(gotNPC), b(gotNPC);
    // Each new object gets a larger UID than the one made before it.
    EXPECT_GT(b.GetUID(), a.GetUID());
    int live = GameObjCounters::GetLiveCount();
    {
        KitObj c;
        EXPECT_EQ(GameObjCounters::GetLiveCount(), live + 1);
        EXPECT_GE(GameObjCounters::GetPeakCount(), live + 1);
    }
    EXPECT_EQ(GameObjCounters::GetLiveCount(), live);
    EXPECT_EQ(a.GetSight(), 16);
    EXPECT_EQ(a.GetViewRefreshEnabled(), 1);

    EXPECT_EQ(a.GetDictByKey("never"), 0);
    EXPECT_EQ(a.GetDictCount(), 0);
    a.SetDict("k", 4);
    a.SetDict("k", 9);
    // Keys are case-sensitive, so "K" is a second entry, and a repeated "k" overwrites its value.
    a.SetDict("K", 1);
    EXPECT_EQ(a.GetDictByKey("k"), 9);
    EXPECT_EQ(a.GetDictCount(), 2);

    // Until a count is set, every tick slot reads as -1. After that, slots 0 to count-1 are valid,
    // writes outside that range are ignored and reads outside it give -1.
    EXPECT_EQ(a.GetTickByType(0), -1);
    a.SetTickTypeCount(3);
    EXPECT_EQ(a.GetTickByType(0), 0);
    a.SetTickByType(2, 44);
    a.SetTickByType(3, 55);
    a.SetTickByType(-1, 55);
    EXPECT_EQ(a.GetTickByType(2), 44);
    EXPECT_EQ(a.GetTickByType(3), -1);
    EXPECT_EQ(a.GetTickTypeCount(), 3);

    a.AddAllianceSight(&b);
    // A repeated ally is not added twice. An index past the end reads as null, and deleting at
    // that index changes nothing.
    a.AddAllianceSight(&b);
    EXPECT_EQ(a.GetAllianceSightCount(), 1);
    EXPECT_EQ(a.GetAllianceSightAt(1), nullptr);
    a.DeleteAllianceSightByIndex(5);
    EXPECT_EQ(a.GetAllianceSightAt(0), &b);

    a.SetID(12);
    a.SetIndex(3);
    a.SetVisible(1);
    // Any non-zero value is stored as 1.
    a.SetIsDefVisible(5);
    EXPECT_EQ(a.GetIsDefVisible(), 1);
    uint32_t uid = a.GetUID();
    // Clear keeps the UID, ID, index and tick-slot count, and zeroes the rest. A second Clear is
    // harmless.
    a.Clear();
    a.Clear();
    EXPECT_EQ(a.GetUID(), uid);
    EXPECT_EQ(a.GetID(), 12);
    EXPECT_EQ(a.GetIndex(), 3);
    EXPECT_EQ(a.GetDictByKey("k"), 0);
    EXPECT_EQ(a.GetAllianceSightCount(), 0);
    EXPECT_EQ(a.GetTickByType(2), 0);
    EXPECT_EQ(a.GetTickTypeCount(), 3);
    EXPECT_EQ(a.GetVisible(), 0);
    EXPECT_EQ(a.GetIsDefVisible(), 0);
}

TEST(GameObj, DeadNPCMadeVisibleIsLogged) {
    KitEnv env;
    LogCapture log;
    KitObj npc(gotNPC);
    npc.SetID(31);
    npc.Alive = false;
    npc.SetVisible(1);
    // The dead NPC is still made visible; the call only adds the warning.
    EXPECT_EQ(npc.GetVisible(), 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Dead NPC(31) should not call SetVisible(true)"));
}

TEST_F(ObjFixture, SpeedChangeRestartsTheMoveFromWhereItStands) {
    KitObj npc(gotNPC);
    npc.SetID(5);
    npc.Speed = 100;
    npc.PlaceAt(world.get(), 10, 10);
    SetClockOverride(1000);
    npc.SetCurMoveType(1);
    ASSERT_TRUE(npc.Move(20, 10));
    npc.UpdatePos(1300);
    ASSERT_EQ(npc.GetPosX(), 13);
    SetClockOverride(1300);
    // The kit's GetSpeed answers from this field, so the field is set together with SetSpeed.
    npc.Speed = 50;
    npc.SetSpeed(50);
    EXPECT_EQ(npc.GetStartPosX(), 13);
    EXPECT_EQ(npc.GetDestPosX(), 20);
    // The move restarts from (13, 10), where the object stands, so 20 - 13 = 7 tiles remain, timed
    // from the pinned tick 1300.
    EXPECT_EQ(npc.GetDestDist(), 7);
    EXPECT_EQ(npc.GetMoveStartTick(), 1300u);

    // Not moving: nothing to restart.
    npc.StopMove();
    SetClockOverride(2000);
    npc.SetSpeed(80);
    // No move is running, so the start tick is left unchanged.
    EXPECT_EQ(npc.GetMoveStartTick(), 1300u);
}
