/*
 * Tests one actor's debuff manager against the fixture skills. It covers the packets that reach a
 * viewer for added, pending, refreshed, deleted and cleared buffs, the lookups of buffs and
 * effects, and the 36-byte saved buff record with its load and its read lengths. The fixture loads
 * the tables once per process and registers one viewer. Sent drains that viewer's packets, so each
 * check sees only what the calls since the previous drain sent. Any clock override a test sets is
 * removed in TearDown.
 */
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameTables.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Fixture skills: 101 (type 10, lasts 30000), 102 (type 10, lasts 60000), 201 (type 20, lasts
// 15000). The actor is NPC 0x01020304 and its debuff manager (type 2) is the one under test.
class BuffTest : public ::testing::Test {
protected:
    // Both steps must come before any buff is added: AddBuff looks up the skill template, and
    // NotifyAll only reaches registered watchers.
    void SetUp() override {
        UseFixtureGameData();
        m_Actor.AddViewer(500, m_Viewer);
    }
    // Removes the fixed tick, so no override leaks into the next test.
    void TearDown() override { ClearClockOverride(); }

    CBuffStateManager& Debuffs() { return *m_Actor.GetDeBuffState(); }
    // What the viewer received since the last call.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // swap takes the packets and leaves the viewer's list empty, so the next call returns only
        // newer packets.
        out.swap(m_Viewer.Received);
        return out;
    }

    TestActor m_Actor{0x01020304};
    FakeViewer m_Viewer;
};

using Packets = std::vector<std::string>;

TEST_F(BuffTest, PacketSequenceToTheViewers) {
    // The buff is shown at once. In the packet, 6500 is skill 101 and 30750000 is its 30000
    // duration, both little-endian, and the start tick is the 1000 passed in.
    CBuff* shown = Debuffs().AddBuff(101, 1000);
    EXPECT_EQ(Sent(), Packets{Bytes("06 05 02 04030201 02 6500 30750000 00000000 00000000 00000000 00 00000000 00")});
    EXPECT_EQ(shown->GetCalcStartTick(), 1000u);

    // AddBuffEx only queues the buff. Nothing is sent until Sync_AddBuffEx, so the values set
    // below go out in the same pack.
    CBuff* pending = Debuffs().AddBuffEx(102, 2000);
    Debuffs().AddBuffEx(201, 2000);
    EXPECT_TRUE(Sent().empty());
    pending->SetValue(7);
    pending->SetValue1(-1);
    pending->SetValue2(0x0A0B0C0D);
    pending->SetLayer(3);
    pending->SetOwnerID(0x11223344);
    pending->SetOwnerType(0x0102);
    // One pack carries both pending buffs, preceded by the count 02000000. The second call finds
    // nothing queued and sends nothing.
    Debuffs().Sync_AddBuffEx();
    EXPECT_EQ(Sent(), Packets{Bytes("06 17 02 04030201 02000000"
                                    " 02 6600 60EA0000 07000000 FFFFFFFF 0D0C0B0A 44332211 02 03"
                                    " 02 C900 983A0000 00000000 00000000 00000000 00000000 00 00")});
    Debuffs().Sync_AddBuffEx();
    EXPECT_TRUE(Sent().empty());

    // Refreshing index 1 (skill 102) sends 5000 as 88130000, while the stored remaining time stays
    // 60000. Index 3 does not exist, so nothing is sent.
    Debuffs().Sync_RefreshBuff(1, 5000);
    EXPECT_EQ(Sent(), Packets{Bytes("06 05 02 04030201 02 6600 88130000 07000000 FFFFFFFF 0D0C0B0A 03 44332211 02")});
    EXPECT_EQ(pending->GetRemainTime(), 60000);
    Debuffs().Sync_RefreshBuff(3, 5000);
    EXPECT_TRUE(Sent().empty());

    // From the last buff to the first.
    Debuffs().DeleteBuffByTypeID(10);
    // Type 10 covers skills 102 (6600) and 101 (6500), so only 201 remains.
    EXPECT_EQ(Sent(), (Packets{Bytes("06 06 02 04030201 02 6600"), Bytes("06 06 02 04030201 02 6500")}));
    ASSERT_EQ(Debuffs().GetBuffCount(), 1);

    // Clear sends one packet for the whole manager, and a second Clear on the now empty manager
    // sends nothing.
    Debuffs().Clear();
    EXPECT_EQ(Sent(), Packets{Bytes("06 12 02 04030201 02")});
    Debuffs().Clear();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BuffTest, UnshownBuffIsSentOnlyWhenAddedWithSend) {
    // Buff 101 is unshown (third argument 0) but is still sent because of the last argument. Buff
    // 201 is shown but is added without sending.
    Debuffs().AddBuff(101, 0, 0, 1);
    EXPECT_EQ(Sent().size(), 1u);
    Debuffs().AddBuff(201, 0, 1, 0);
    EXPECT_TRUE(Sent().empty());
    // The pack lists the shown buff only, with the caster left out.
    Debuffs().GetBuff(1)->SetOwnerID(9);
    Debuffs().Sync_Buff();
    EXPECT_EQ(Sent(), Packets{Bytes("06 17 02 04030201 01000000 02 C900 983A0000 00000000 00000000 00000000 "
                                    "00000000 00 00")});
    // Deleting the unshown 101 at index 0 sends nothing. 201 then moves to index 0, and its
    // deletion is sent.
    Debuffs().DeleteBuffByIndex(0);
    EXPECT_TRUE(Sent().empty());
    Debuffs().DeleteBuffByIndex(0);
    EXPECT_EQ(Sent(), Packets{Bytes("06 06 02 04030201 02 C900")});
}

TEST_F(BuffTest, SyncBuffSendsAnEmptyPackButNothingWithAnUnknownSkill) {
    Debuffs().AddBuff(101, 0, 0, 0);
    // With only an unshown buff, Sync_Buff still sends a pack, with a count of 00000000.
    Debuffs().Sync_Buff();
    EXPECT_EQ(Sent(), Packets{Bytes("06 17 02 04030201 00000000")});

    LogCapture log;
    // An unknown skill still yields a buff, with no skill and no remaining time, after one log
    // line. While that shown buff is present, Sync_Buff sends nothing at all, where the unshown
    // buff alone gave an empty pack.
    CBuff* unknown = Debuffs().AddBuff(999, 0, 1, 0);
    EXPECT_EQ(log.Count("Can't Find Skill ID = 999"), 1);
    EXPECT_EQ(unknown->GetSkill(), nullptr);
    EXPECT_EQ(unknown->GetRemainTime(), 0);
    Debuffs().Sync_Buff();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Debuffs().FindBuff(0), nullptr);
}

TEST_F(BuffTest, ClearOfUnshownBuffsStillTellsTheViewers) {
    // Clear is announced even though no buff was shown.
    Debuffs().AddBuff(101, 0, 0, 0);
    Debuffs().Clear();
    EXPECT_EQ(Sent(), Packets{Bytes("06 12 02 04030201 02")});
    EXPECT_EQ(Debuffs().GetBuffCount(), 0);
}

// A buff deleted or cleared while it waits to be announced is never announced.
TEST_F(BuffTest, DeletedBuffLeavesThePendingList) {
    Debuffs().AddBuffEx(101, 0);
    Debuffs().AddBuffEx(201, 0);
    // Deleting a queued buff is announced at once (6500 is skill 101) and removes it from the
    // pending list, so the sync sends 201 alone.
    Debuffs().DeleteBuffByIndex(0);
    EXPECT_EQ(Sent(), Packets{Bytes("06 06 02 04030201 02 6500")});
    EXPECT_EQ(Debuffs().GetPendingSyncCount(), 1);
    Debuffs().Sync_AddBuffEx();
    EXPECT_EQ(Sent(), Packets{Bytes("06 17 02 04030201 01000000 02 C900 983A0000 00000000 00000000 00000000 "
                                    "00000000 00 00")});

    Debuffs().AddBuffEx(102, 0);
    Debuffs().DeleteBuffByTypeID(10);
    Debuffs().AddBuffEx(101, 0);
    Debuffs().Clear();
    // Drains the clear packet, so the last check sees only what the sync sends.
    Sent();
    EXPECT_EQ(Debuffs().GetPendingSyncCount(), 0);
    Debuffs().Sync_AddBuffEx();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BuffTest, FindByTypeAndById) {
    Debuffs().AddBuff(201, 0, 1, 0);
    Debuffs().AddBuff(101, 0, 1, 0);
    Debuffs().AddBuff(102, 0, 1, 0);
    EXPECT_EQ(Debuffs().FindBuff(10), Debuffs().GetBuff(1));
    EXPECT_EQ(Debuffs().FindBuffEx(102), Debuffs().GetBuff(2));
    EXPECT_EQ(Debuffs().FindBuff(30), nullptr);
    EXPECT_EQ(Debuffs().FindBuffEx(301), nullptr);
    EXPECT_EQ(Debuffs().GetBuff(3), nullptr);
    EXPECT_EQ(Debuffs().GetBuff(-1), nullptr);
}

TEST_F(BuffTest, EffectsByIdAndIndex) {
    // e1 is effect 1001 and e2 is effect 1002, as FindEffect(1002) and the deletion of 1001 show.
    IPY_VornSkill* skill = FindSkillTemplate(102);
    ASSERT_NE(skill, nullptr);
    IPY_VornEffect* e1 = skill->GetEffect(0);
    IPY_VornEffect* e2 = skill->GetEffect(1);
    // A null effect is refused with 0. Each valid add returns 1, even for the same effect again,
    // so copies accumulate.
    EXPECT_EQ(Debuffs().AddEffect(nullptr, 1, 2, 3, 4), 0);
    for (int plus : {10, 20, 30})
        EXPECT_EQ(Debuffs().AddEffect(e1, plus, 102, 7, 1), 1);
    Debuffs().AddEffect(e2, 40, 102, 8, 2);
    EXPECT_EQ(Debuffs().FindEffect(1002), e2);
    EXPECT_EQ(Debuffs().FindEffect(2001), nullptr);

    // Of the three copies of 1001, only the last one added (plus 30) is removed, leaving plus 10
    // and 20 ahead of e2.
    Debuffs().DeleteEffectByEffectID(1001);
    ASSERT_EQ(Debuffs().GetEffectCount(), 3);
    EXPECT_EQ(Debuffs().GetEffectPlusValue(0), 10);
    EXPECT_EQ(Debuffs().GetEffectPlusValue(1), 20);
    EXPECT_EQ(Debuffs().GetEffect(2), e2);
    EXPECT_EQ(Debuffs().GetEffectFromSkillID(2), 102);
    EXPECT_EQ(Debuffs().GetEffectOwnerID(2), 8);
    EXPECT_EQ(Debuffs().GetEffectOwnerType(2), 2);
    // Index 5 is past the count and changes nothing; index 0 then removes plus 10.
    Debuffs().DeleteEffectByIndex(5);
    Debuffs().DeleteEffectByIndex(0);
    EXPECT_EQ(Debuffs().GetEffectPlusValue(0), 20);
    EXPECT_EQ(Debuffs().GetEffect(9), nullptr);
    Debuffs().ClearEffects();
    EXPECT_EQ(Debuffs().GetEffectCount(), 0);
    // Clear takes the effects too and, without buffs, says nothing.
    Debuffs().AddEffect(e1, 1, 0, 0, 0);
    Debuffs().Clear();
    EXPECT_EQ(Debuffs().GetEffectCount(), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BuffTest, SavedRecordLayoutAndLoadRoundTrip) {
    // The setters fill every saved field: 1234 appears as D2040000, -2 as FEFFFFFF, layer 0x1FF is
    // cut to FF, and the reserved byte 0x77 comes last.
    CBuff* buff = Debuffs().AddBuff(102, 0, 1, 0);
    buff->SetRemainTime(1234);
    buff->SetValue(-2);
    buff->SetOwnerID(0x0A0B0C0D);
    buff->SetOwnerType(2);
    buff->SetValue1(5);
    buff->SetValue2(6);
    buff->SetLayer(0x1FF);
    buff->GetRecord().Reserved[3] = 0x77;
    Debuffs().AddBuff(201, 0, 1, 0);
    std::string saved = Debuffs().GetSaveData();
    // Two buffs give 72 bytes, 36 per record, laid end to end in manager order.
    ASSERT_EQ(saved.size(), 72u);
    EXPECT_EQ(saved.substr(0, 36), Bytes("04030201 02 6600 D2040000 FEFFFFFF 0D0C0B0A 02000000 05000000 06000000 FF "
                                         "00000077"));

    TestActor other(0x0BADBEEF);
    // The loaded buff takes its start tick from the clock at load time (777), not from the record.
    SetClockOverride(777);
    tagRoleBuff record;
    // ReadData returns the number of bytes it consumed, which is 36 for a whole record.
    ASSERT_EQ(record.ReadData(saved.data(), 36), 36);
    other.GetDeBuffState()->LoadBuff(record);
    const CBuff* loaded = other.GetDeBuffState()->GetBuff(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSkill(), FindSkillTemplate(102));
    EXPECT_EQ(loaded->GetRemainTime(), 1234);
    EXPECT_EQ(loaded->GetCalcStartTick(), 777u);
    EXPECT_EQ(loaded->GetNeedSync(), 1);
    // The record is taken whole: its holder id stays the saved one.
    EXPECT_EQ(other.GetDeBuffState()->GetSaveData(), saved.substr(0, 36));
}

// tagRoleBuff: short data fails, long data is read with a log line, 0 reads unchecked.
TEST_F(BuffTest, RoleBuffReadLengths) {
    // One 36-byte record followed by 4 extra bytes of 0x55, so every tested length up to 40 is
    // backed by data.
    std::string data = Bytes("04030201 02 6600 D2040000 FEFFFFFF 0D0C0B0A 02000000 05000000 06000000 FF 00000000") +
                       std::string(4, '\x55');
    struct Case {
        int Length;
        int Result;
        int Logged;
    };
    for (const Case& c : {Case{35, 0, 0}, Case{36, 36, 0}, Case{40, 36, 1}, Case{0, 36, 0}}) {
        SCOPED_TRACE(c.Length);
        LogCapture log;
        tagRoleBuff r;
        EXPECT_EQ(r.ReadData(data.data(), c.Length), c.Result);
        EXPECT_EQ(log.Count("Error in tagRoleBuff : "), c.Logged);
        // BuffID reads 0x66 (skill 102) only when the read succeeded; a refused read leaves it 0.
        EXPECT_EQ(static_cast<int>(r.BuffID), c.Result ? 0x66 : 0);
    }
}
