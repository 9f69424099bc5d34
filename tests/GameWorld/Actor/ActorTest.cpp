/*
 * Tests the actor base through TestActor: buff managers by type, the blank state of a new actor,
 * what ClearBattleEffect and Clear reset, the sorted forbidden skill types, summons and angry NPCs
 * keyed by id, and the HP-change packet that reaches a viewer. Only the test that adds a buff
 * loads the fixture tables, because AddBuff looks up the skill.
 */
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(Actor, BuffManagersByTypeAndTheEnumeratedCount) {
    TestActor actor(7);
    // The bound btBufMax is inclusive, so every type value up to it is checked, and unheld types
    // must give null.
    for (int type = 0; type <= btBufMax; ++type) {
        SCOPED_TRACE(type);
        CBuffStateManager* m = actor.GetBuffManager(type);
        bool held = type == bfBuff || type == bfDeBuff || type == bfAura || type == bfActionBuff ||
                    type == bfProcessBuff || type == bfProcessDeBuff;
        ASSERT_EQ(m != nullptr, held);
        if (m) {
            EXPECT_EQ(m->GetType(), type);
            EXPECT_EQ(m->GetOwner(), &actor);
        }
    }
    // The named getters return the same managers as GetBuffManager does for each type.
    EXPECT_EQ(actor.GetBuffState(), actor.GetBuffManager(bfBuff));
    EXPECT_EQ(actor.GetDeBuffState(), actor.GetBuffManager(bfDeBuff));
    EXPECT_EQ(actor.GetAura(), actor.GetBuffManager(bfAura));
    EXPECT_EQ(actor.GetActionBuffManager(), actor.GetBuffManager(bfActionBuff));
    EXPECT_EQ(actor.GetProcessBuffState(), actor.GetBuffManager(bfProcessBuff));
    EXPECT_EQ(actor.GetProcessDeBuffState(), actor.GetBuffManager(bfProcessDeBuff));
    // Process and action buffs exist but an enumeration of all buffs stops at the aura.
    EXPECT_EQ(actor.GetBuffManagerCount(), 3);
}

TEST(Actor, NewActorIsBlank) {
    TestActor actor(7);
    EXPECT_EQ(actor.GetSummonCount(), 0);
    // A new actor already counts as having cleared its summons (1), although it never had one.
    EXPECT_EQ(actor.GetHaveClearSummon(), 1);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_Count(), 0);
    EXPECT_EQ(actor.GetAngryNPCCount(), 0);
    EXPECT_EQ(actor.GetPlayerHurtList()->GetHurtCount(), 0);
// Expands to one EXPECT per attribute in ACTOR_ACCESSED_ATTRIBUTES, streaming the name so a
// failure shows which getter was non-zero.
#define EXPECT_ZERO(name) EXPECT_EQ(actor.Get##name(), 0) << #name;
    ACTOR_ACCESSED_ATTRIBUTES(EXPECT_ZERO)
#undef EXPECT_ZERO
}

TEST(Actor, ClearBattleEffectKeepsAbsorbMaskAndAbnormalStateUntilClear) {
    TestActor actor(7);
    TestActor npc(40);
    actor.SetMaxHP(1000, 2);
    actor.SetMaxMP(50);
    actor.SetDef(3);
    actor.SetFireAtk(4);
    actor.SetWindDef(5);
    actor.SetSlashPer(6);
    actor.SetMPRestorePer(7);
    actor.SetDamReduce(8);
    actor.SetReboundReducePercent(9);
    actor.SetAbsorbMask(5);
    actor.SetAbnormalState(2);
    actor.AddAngryNPC(&npc);

    // ClearBattleEffect zeroes the stats set above but keeps absorb mask 5, abnormal state 2 and
    // the angry NPC; only Clear drops those three.
    actor.ClearBattleEffect();
    EXPECT_EQ(actor.GetAbsorbMask(), 5);
    EXPECT_EQ(actor.GetAbnormalState(), 2);
    EXPECT_EQ(actor.GetAngryNPCCount(), 1);
    for (int v : {actor.GetMaxHP(), actor.GetMaxHPEx(), actor.GetMaxMP(), actor.GetDef(), actor.GetFireAtk(),
                  actor.GetWindDef(), actor.GetSlashPer(), actor.GetMPRestorePer(), actor.GetDamReduce(),
                  actor.GetReboundReducePercent()})
        EXPECT_EQ(v, 0);

    actor.Clear();
    EXPECT_EQ(actor.GetAbsorbMask(), 0);
    EXPECT_EQ(actor.GetAbnormalState(), 0);
    EXPECT_EQ(actor.GetAngryNPCCount(), 0);
}

// Clear resets the actor part: hurt list, summons and battle state, but not buffs or forbidden types.
TEST(Actor, ClearLeavesBuffsAndForbiddenTypes) {
    UseFixtureGameData();
    TestActor actor(7);
    TestActor summon(8);
    actor.GetBuffState()->AddBuff(101, 0, 1, 0);
    actor.ForbiddenSkillTypeList_Append(12);
    actor.AddSummon(&summon);
    actor.GetPlayerHurtList()->AddHurtValue(5, 1, 100, 0);
    actor.Clear();
    EXPECT_EQ(actor.GetBuffState()->GetBuffCount(), 1);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_Count(), 1);
    EXPECT_EQ(actor.GetSummonCount(), 0);
    // After Clear the summon flag reads as cleared (1), as it does on a new actor.
    EXPECT_EQ(actor.GetHaveClearSummon(), 1);
    EXPECT_EQ(actor.GetPlayerHurtList()->GetHurtCount(), 0);
}

TEST(Actor, ForbiddenSkillTypesInAscendingOrder) {
    TestActor actor(7);
    // 7 is appended twice, and the list comes out sorted as 3, 7, 9 with the duplicate dropped.
    for (int t : {7, 3, 9, 7})
        actor.ForbiddenSkillTypeList_Append(t);
    ASSERT_EQ(actor.ForbiddenSkillTypeList_Count(), 3);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_IndexOf(3), 0);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_IndexOf(7), 1);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_IndexOf(9), 2);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_IndexOf(4), -1);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_At(2), 9);
    // Out-of-range indexes on either side give -1 rather than failing.
    EXPECT_EQ(actor.ForbiddenSkillTypeList_At(3), -1);
    EXPECT_EQ(actor.ForbiddenSkillTypeList_At(-1), -1);
    // Delete reports whether the type was present, so a second delete of 7 returns false, and 9
    // moves down to index 1.
    EXPECT_TRUE(actor.ForbiddenSkillTypeList_Delete(7));
    EXPECT_FALSE(actor.ForbiddenSkillTypeList_Delete(7));
    EXPECT_EQ(actor.ForbiddenSkillTypeList_At(1), 9);
    actor.ForbiddenSkillTypeList_Clear();
    EXPECT_EQ(actor.ForbiddenSkillTypeList_Count(), 0);
}

TEST(Actor, SummonsByIdAndTheDeleteFailureLine) {
    TestActor owner(7);
    // Summons are keyed by id: second shares id 30 with first and is refused, so the count ends at
    // 2, not 3.
    TestActor first(30), second(30), other(31);
    EXPECT_TRUE(owner.AddSummon(&first));
    // Adding a summon sets the cleared flag to 0.
    EXPECT_EQ(owner.GetHaveClearSummon(), 0);
    EXPECT_FALSE(owner.AddSummon(&second));
    EXPECT_TRUE(owner.AddSummon(&other));
    EXPECT_EQ(owner.GetSummonCount(), 2);
    EXPECT_EQ(owner.FindSummonByID(30), &first);
    EXPECT_EQ(owner.GetSummonNPCAt(1), &other);
    EXPECT_EQ(owner.GetSummonNPCAt(2), nullptr);
    EXPECT_EQ(owner.FindSummonByID(32), nullptr);
    owner.DeleteSummon(30);
    EXPECT_EQ(owner.GetSummonCount(), 1);

    // ClearSummon empties the list and sets the flag back to 1. Deleting 31 afterwards fails and
    // logs a warning with the owner id, the count and the flag.
    owner.ClearSummon();
    LogCapture log;
    owner.DeleteSummon(31);
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "DeleteSummon failed, summonID = 31, ownerid = 7, SummonCount = 0, HaveClearSummon = 1"));
}

TEST(Actor, AngryNPCsById) {
    TestActor actor(7);
    // sameID shares id 40 with a, so it is refused even though it is a different object.
    TestActor a(40), b(41), sameID(40);
    EXPECT_TRUE(actor.AddAngryNPC(&a));
    EXPECT_FALSE(actor.AddAngryNPC(&sameID));
    EXPECT_TRUE(actor.AddAngryNPC(&b));
    EXPECT_EQ(actor.GetAngryNPCByIndex(1), &b);
    EXPECT_EQ(actor.GetAngryNPCByIndex(2), nullptr);
    EXPECT_TRUE(actor.DeleteAngryNPC(&a));
    EXPECT_FALSE(actor.DeleteAngryNPC(&a));
    EXPECT_EQ(actor.GetAngryNPCCount(), 1);
}

TEST(Actor, ChangeHPViewReachesTheViewers) {
    // The id 0x01020304 makes the byte order visible in the packet, where it appears as 04030201.
    TestActor actor(0x01020304, 1);
    FakeViewer viewer;
    actor.AddViewer(99, viewer);
    // The values check the field widths: -1 appears as FFFFFFFF, 0x1FF appears as a single byte
    // FF, and 0xA0B0C0D0 appears as D0C0B0A0.
    actor.ChangeHPView(-1, 2, 3, 0x1FF, 0xA0B0C0D0, 6, 7, 8);
    ASSERT_EQ(viewer.Received.size(), 1u);
    EXPECT_EQ(viewer.Received[0], Bytes("04 23 04030201 01 FFFFFFFF 02000000 03000000 FF D0C0B0A0 06 07000000 "
                                        "08000000"));
}
