/*
 * Tests a pooled Player object. A new object and one emptied by Clear must show the same defaults,
 * Clear must log, take the player off the map grid and expire script bindings, and the object's
 * buff managers, forbidden item types and record-backed answers must read as expected. Tests that
 * need the map, the log or the pool log a player into a PlayerScene; the others use a bare Player.
 */
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// What a pooled player shows before it is filled: freshly made and again after Clear.
void ExpectConstructorDefaults(Player& p) {
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.GetID(), 0);
    EXPECT_EQ(p.GetIndexInGameServer(), -1);
    EXPECT_TRUE(p.GetIsOffline()); // no-save flag
    EXPECT_EQ(p.GetCurMoveType(), 2);
    EXPECT_TRUE(p.GetCanMove());
    EXPECT_EQ(p.GetFightPetExpRate(), 100);
    EXPECT_EQ(p.GetFightExpRate(), 100);
    EXPECT_EQ(p.GetGameEventExpRate(), 100);
    EXPECT_EQ(p.GetMagicWeaponExpRate(), 100);
    EXPECT_EQ(p.GetProficiencyRate(), 100);
    EXPECT_EQ(p.GetEquipAtkDistance(), 3);
    EXPECT_EQ(p.GetIsLoginOff(), 0);
    EXPECT_EQ(p.GetSessionID(), 0u);
    EXPECT_FALSE(p.GetForbiddenSyncClientState());
    EXPECT_EQ(p.GetBattleState(), 0);
    EXPECT_FALSE(p.GetInitOK());
    EXPECT_FALSE(p.GetFBRegistered());
    EXPECT_EQ(p.GetMirrorSourceID(), 0);
    EXPECT_EQ(p.GetPlayerChangeLine(), 0);
    EXPECT_EQ(p.GetPlayerChangeLine2(), 0);
    EXPECT_EQ(p.GetMapTransferUserDataLen(), 0u);
    EXPECT_EQ(p.ForbiddenItemTypeList_Count(), 0);
    EXPECT_EQ(p.GetPlayerName(), "");
    EXPECT_EQ(p.GetLastChatTick(), 0);
    EXPECT_EQ(p.GetSpeed(), 0);
    EXPECT_FALSE(p.IsMoving());
    EXPECT_FALSE(p.IsAlive());
    EXPECT_EQ(p.GetSendCounter().TotalBytes(), 0u);
    EXPECT_EQ(p.GetRecvCounter().TotalBytes(), 0u);
}
} // namespace

// Every value set before Clear differs from its default, so each check in
// ExpectConstructorDefaults proves that Clear reset that value rather than leaving it.
TEST(PlayerObject, ConstructionAndClearShowTheSameDefaults) {
    PlayerScene scene;
    {
        // SCOPED_TRACE labels which object, fresh or cleared, a failing default check came from.
        SCOPED_TRACE("fresh");
        Player fresh;
        EXPECT_EQ(fresh.GetIndex(), -1);
        ExpectConstructorDefaults(fresh);
    }
    SCOPED_TRACE("cleared");
    // This is the first login into the scene, and it takes pool entry 0, which is why the index
    // still reads 0 after Clear.
    Player* p = scene.Login(77, 10, 10, "Ann");
    p->SetForbiddenSyncClientState(true);
    p->SetBattleState(1);
    p->SetInitOK(true);
    p->SetIsOffline(false);
    p->SetIsLoginOff(1);
    p->SetFBRegistered(true);
    p->SetMirrorSourceID(5);
    p->SetPlayerChangeLine(3);
    p->SetPlayerChangeLine2(4);
    p->SetFightExpRate(7);
    p->SetProficiencyRate(1);
    p->SetCanMove(false);
    p->SetSpeed(9);
    p->OnStartMove();
    p->ForbiddenItemTypeList_Append(4);
    p->SetLastChatTick(8);
    p->SetFamilyMoney(600);
    p->SetAttackTargetPos(3, 4);
    p->GetDBPlayer()->HP = 10;
    p->GetSendCounter().Add(5);
    // Family money and the attack target position are not checked by the helper, so they are
    // checked separately below.
    p->Clear();
    ExpectConstructorDefaults(*p);
    // Kept across Clear: only the pool entry's own index.
    EXPECT_EQ(p->GetIndex(), 0);
    EXPECT_EQ(p->GetFamilyMoney(), 0);
    EXPECT_EQ(p->GetAttackTargetPosX(), 0);
    EXPECT_EQ(p->GetAttackTargetPosY(), 0);
}

TEST(PlayerObject, ClearLogsOnlyAPlayerThatHadAnID) {
    PlayerScene scene;
    Player* p = scene.Login(77, 10, 10);
    LogCapture log;
    p->Clear();
    // The warning line carries the player's ID 77 twice. After this Clear the ID is 0, so the
    // second Clear writes no line and the count stays at 1.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "0x0\t77\t77 清空人物"));
    p->Clear();
    EXPECT_EQ(log.Count("清空人物"), 1);
}

TEST(PlayerObject, ClearTakesThePlayerOffTheGrid) {
    PlayerScene scene;
    Player* p = scene.Login(77, 10, 10);
    CGameMapObj* cell = scene.World->GetGameMap()->GetPosObj(10, 10);
    // The occupied cell is asserted first, so the zero count afterwards comes from Clear and not
    // from a player that was never placed.
    ASSERT_EQ(cell->GetObjCount(), 1);
    p->Clear();
    EXPECT_EQ(cell->GetObjCount(), 0);
}

TEST(PlayerObject, ScriptBindingsExpireOnClearAndReuse) {
    PlayerScene scene;
    Player* p = scene.Login(77, 10, 10);
    ScriptRef<Player> before;
    before.Bind(p, p->GetScriptTarget());
    EXPECT_EQ(before.Get(), p);
    // Logout returns the entry to the pool. The next login, player 78, receives the same object,
    // yet the old binding must stay expired while a new Bind to the reused object works.
    scene.Logout(p);
    EXPECT_EQ(before.Get(), nullptr);
    Player* again = scene.Login(78, 10, 10);
    ASSERT_EQ(again, p);
    EXPECT_EQ(before.Get(), nullptr);
    ScriptRef<Player> after;
    after.Bind(again, again->GetScriptTarget());
    EXPECT_EQ(after.Get(), again);
}

TEST(PlayerObject, BuffManagersByType) {
    Player p;
    // There are ten managers, and type values 0 and 11 give nullptr.
    EXPECT_EQ(p.GetBuffManagerCount(), 10);
    EXPECT_EQ(p.GetBuffManager(bfActionBuff), p.GetActionBuffManager());
    EXPECT_EQ(p.GetBuffManager(bfIncBuff), p.GetIncBuff());
    EXPECT_EQ(p.GetBuffManager(btPassiveBuf), p.GetPassiveBuf());
    EXPECT_EQ(p.GetBuffManager(bfEquipBuff), p.GetEquipBuff());
    EXPECT_EQ(p.GetBuffManager(bfMapBuff), p.GetMapBuff());
    EXPECT_EQ(p.GetBuffManager(11), nullptr);
    EXPECT_EQ(p.GetBuffManager(0), nullptr);
}

TEST(PlayerObject, ForbiddenItemTypes) {
    Player p;
    // Append ignores a duplicate and keeps the list in ascending order, so 30, 10, 30 gives [10,
    // 30]. At past the end gives -1, and a second Delete of the same type returns false.
    p.ForbiddenItemTypeList_Append(30);
    p.ForbiddenItemTypeList_Append(10);
    p.ForbiddenItemTypeList_Append(30);
    EXPECT_EQ(p.ForbiddenItemTypeList_Count(), 2);
    EXPECT_EQ(p.ForbiddenItemTypeList_At(0), 10);
    EXPECT_EQ(p.ForbiddenItemTypeList_At(1), 30);
    EXPECT_EQ(p.ForbiddenItemTypeList_At(2), -1);
    EXPECT_EQ(p.ForbiddenItemTypeList_IndexOf(30), 1);
    EXPECT_EQ(p.ForbiddenItemTypeList_IndexOf(20), -1);
    EXPECT_TRUE(p.ForbiddenItemTypeList_Delete(10));
    EXPECT_FALSE(p.ForbiddenItemTypeList_Delete(10));
    EXPECT_EQ(p.ForbiddenItemTypeList_At(0), 30);
}

TEST(PlayerObject, RecordBackedAnswers) {
    Player p;
    // HPEx set to 1, with HP still at its default, is enough for IsAlive to return true.
    p.GetDBPlayer()->HPEx = 1;
    EXPECT_TRUE(p.IsAlive());
    p.SetID(42);
    EXPECT_FALSE(p.IsEmpty());
    EXPECT_EQ(p.GetGameObjType(), 1);
    // Names keep at most the field's width minus one.
    p.SetPlayerName(std::string(40, 'a'));
    EXPECT_EQ(p.GetPlayerName(), std::string(32, 'a'));
    EXPECT_EQ(p.GetName(), std::string(32, 'a'));
    p.SetAccID("acc");
    EXPECT_EQ(p.GetAccID(), "acc");
    p.Clear();
}
