// Skills: learning, levels and deletion with the notices a player owner's client receives, the
// values the scripts keep, and the saved skill list. The fixture skill table holds type 10 at levels
// 1 and 2 (ids 101, 102), type 20 (201) and type 30 (301), each with its top level.
#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Skill/GameSkill.h"
#include "GameLogic/GameWorld/Actor/Skill/SkillManager.h"
#include "Platform/Clock.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
constexpr int kPlayerType = 1, kNPCType = 2;

// Builds the expected refresh notice: a two-byte header, then oldID, id, remain and proficiency,
// each as four bytes with the low byte first. Remain and proficiency default to zero, which is
// what a newly learned skill carries.
std::string Refresh(uint32_t oldID, uint32_t id, uint32_t remain = 0, uint32_t proficiency = 0) {
    std::string out = Bytes("03 10");
    for (uint32_t v : {oldID, id, remain, proficiency})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}
// Appends one 32-bit id, low byte first, after the given header, so the add and delete notices
// differ only in their header.
std::string WithID(const char* head, uint32_t id) {
    std::string out = Bytes(head);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((id >> (8 * i)) & 0xFF);
    return out;
}
std::string Add(uint32_t id) { return WithID("03 0F", id); }
std::string Delete(uint32_t id) { return WithID("03 11", id); }

// Lists ids in index order so a row checks both which skills are held and where they sit, such as
// a level-up that keeps its slot.
std::vector<int> IDsByIndex(SkillManager& skills) {
    std::vector<int> ids;
    for (int i = 0; i < skills.GetSkillCount(); ++i)
        ids.push_back(skills.GetSkillByIndex(i)->GetSkillID());
    return ids;
}

// Fixture data is loaded before each test so ids 101 to 301 resolve, and the clock override is
// cleared after it so a fixed time never reaches the next test.
class SkillTest : public ::testing::Test {
protected:
    void SetUp() override { UseFixtureGameData(); }
    void TearDown() override { ClearClockOverride(); }
};
} // namespace

TEST_F(SkillTest, LearnLevelAndDeleteWithTheirNotices) {
    // Each row acts on a fresh owner of its type, then checks the held ids by index, the messages
    // that reached the owner's own client, and the ids that went through the non-player deletion
    // path.
    const struct {
        const char* Name;
        int ObjType;
        std::function<void(SkillManager&)> Act;
        std::vector<int> IDs; // by index afterwards
        std::vector<std::string> Sent;
        std::vector<int> Deleted; // the non-player notice
    } rows[] = {
        {"learn a new skill: refresh, then add", kPlayerType, [](SkillManager& s) { EXPECT_EQ(s.LearnSkillByID(201), 1); },
         {201}, {Refresh(0, 201), Add(201)}, {}},
        {"learn without notice", kPlayerType, [](SkillManager& s) { EXPECT_EQ(s.LearnSkillByID(201, false), 1); },
         {201}, {}, {}},
        {"the next level keeps its place", kPlayerType,
         [](SkillManager& s) {
             // Learning 102 while 101 is held replaces it in place: only a refresh from 101 to 102
             // is sent, with no add, and 102 stays at index 0 ahead of 201.
             s.LearnSkillByID(101, false);
             s.LearnSkillByID(201, false);
             EXPECT_EQ(s.LearnSkillByID(102), 1);
         },
         {102, 201}, {Refresh(101, 102)}, {}},
        {"the same id again", kPlayerType,
         [](SkillManager& s) {
             s.LearnSkillByID(201, false);
             // Learning an id already held returns 0 and sends nothing, even with notices on.
             EXPECT_EQ(s.LearnSkillByID(201), 0);
         },
         {201}, {}, {}},
        {"an unknown id", kPlayerType, [](SkillManager& s) { EXPECT_EQ(s.LearnSkillByID(999), 0); }, {}, {}, {}},
        {"level up by type adds level 1", kPlayerType, [](SkillManager& s) { s.LVUpSkillBySkillTypeID(10); },
         {101}, {Refresh(0, 101), Add(101)}, {}},
        {"level up by type to the next level", kPlayerType,
         [](SkillManager& s) {
             s.LVUpSkillBySkillTypeID(10, false);
             s.LVUpSkillBySkillTypeID(10);
         },
         {102}, {Refresh(101, 102)}, {}},
        {"level up at the top level changes nothing", kPlayerType,
         [](SkillManager& s) {
             // At the top level, 102, neither level-up by id nor level-up by type changes the list
             // or sends anything.
             s.LearnSkillByID(102, false);
             s.LVUPSkillByID(102);
             s.LVUpSkillBySkillTypeID(10);
         },
         {102}, {}, {}},
        {"level up of an unknown type", kPlayerType, [](SkillManager& s) { s.LVUpSkillBySkillTypeID(77); }, {}, {}, {}},
        {"level up by an unknown id keeps one skill without template", kPlayerType,
         [](SkillManager& s) {
             // Two unknown ids leave a single skill whose id reads 0, not two skills.
             s.LVUPSkillByID(999);
             s.LVUPSkillByID(998);
         },
         {0}, {}, {}},
        {"delete by id", kPlayerType,
         [](SkillManager& s) {
             s.LearnSkillByID(101, false);
             s.LearnSkillByID(201, false);
             s.DeleteSkillBySkillID(101);
             // The unknown id 555 is ignored silently, so only 101's deletion notice is sent.
             s.DeleteSkillBySkillID(555);
         },
         {201}, {Delete(101)}, {}},
        {"delete by type", kPlayerType,
         [](SkillManager& s) {
             s.LearnSkillByID(102, false);
             s.DeleteSkillBySkillTypeID(10);
             // The second deletion by type finds nothing and sends nothing.
             s.DeleteSkillBySkillTypeID(10);
         },
         {}, {Delete(102)}, {}},
        {"an NPC's deletion goes its own way", kNPCType,
         [](SkillManager& s) {
             // For an NPC, learning with notices on sends nothing to the client, and deletion by
             // type reports 301 once; the later deletion by id finds nothing.
             s.LearnSkillByID(301);
             s.DeleteSkillBySkillTypeID(30);
             s.DeleteSkillBySkillID(301);
         },
         {}, {}, {301}},
        {"reset of a player's skills", kPlayerType,
         [](SkillManager& s) {
             s.LearnSkillByID(301, false);
             s.SetTrigBuffSkillTick(5);
             // A player's reset empties the list, zeroes the trigger-buff tick and sends one reset
             // notice; the NPC row below sends none.
             s.ResetSkill();
             EXPECT_EQ(s.GetTrigBuffSkillTick(), 0u);
         },
         {}, {Bytes("03 08 00")}, {}},
        {"reset of an NPC's skills", kNPCType,
         [](SkillManager& s) {
             s.LearnSkillByID(301, false);
             s.ResetSkill();
         },
         {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new actor per row keeps skills and captured messages from carrying over between rows.
        TestActor owner(4242, row.ObjType);
        SkillManager& skills = *owner.GetSkillManager();
        row.Act(skills);
        EXPECT_EQ(IDsByIndex(skills), row.IDs);
        EXPECT_EQ(owner.OwnClient, row.Sent);
        EXPECT_EQ(owner.DeletedSkills, row.Deleted);
        // Both index bounds are checked: -1 and the count itself each give nullptr.
        EXPECT_EQ(skills.GetSkillByIndex(-1), nullptr);
        EXPECT_EQ(skills.GetSkillByIndex(skills.GetSkillCount()), nullptr);
    }
}

// The server counts no cooldown: the scripts store the last use and what remains, a level change
// forgets the last use and keeps what remains and the proficiency.
TEST_F(SkillTest, CooldownValuesAreTheScriptsAndSurviveALevelChange) {
    TestActor owner(4242, kPlayerType);
    SkillManager& skills = *owner.GetSkillManager();
    ASSERT_EQ(skills.LearnSkillByID(101, false), 1);
    GameSkill* skill = skills.FindSkillBySkillTypeID(10);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetCoolDownTime(), 1000);

    // The fixed clock makes the elapsed time exact: 50600 minus 50000 gives 600.
    SetClockOverride(50000);
    skill->SetLastUseTick(timeGetTime());
    skill->SetRemainTime(static_cast<uint32_t>(skill->GetCoolDownTime()));
    skill->SetProficiency(12);
    SetClockOverride(50600); // time passes; nothing here counts it down
    EXPECT_EQ(skill->GetRemainTime(), 1000u);
    EXPECT_EQ(timeGetTime() - skill->GetLastUseTick(), 600u);

    // The level change keeps the same object and turns it into id 102, so lookups by the new id
    // find it and the old id finds nothing.
    skill->LVUp(false);
    EXPECT_EQ(skill->GetSkillID(), 102);
    EXPECT_EQ(skill->GetSkillLV(), 2);
    EXPECT_EQ(skill->GetLastUseTick(), 0u);
    EXPECT_EQ(skill->GetRemainTime(), 1000u);
    EXPECT_EQ(skill->GetProficiency(), 12u);
    EXPECT_EQ(skills.FindSkillBySkillID(102), skill);
    EXPECT_EQ(skills.FindSkillBySkillID(101), nullptr);

    owner.OwnClient.clear();
    skill->Sync_Skill();
    skill->Sync_SkillProficiency();
    // A refresh sent after the level change carries oldID 0 together with the kept remain of 1000
    // and proficiency of 12.
    EXPECT_EQ(owner.OwnClient, (std::vector<std::string>{Refresh(0, 102, 1000, 12), Bytes("03 3D 66 00 00 00 0C 00 00 00")}));
}

TEST_F(SkillTest, AddOrFindAndTheSkillWithoutTemplate) {
    TestActor owner(4242, kPlayerType);
    SkillManager& skills = *owner.GetSkillManager();
    GameSkill* first = skills.AddOrFindSkill(201, false);
    // A held id returns the existing skill rather than adding another.
    EXPECT_EQ(skills.AddOrFindSkill(201, false), first);
    // A second skill of a held type stays reachable by position only.
    GameSkill* refused = skills.InitAddSkill(201, false);
    // The forced second skill of type 20 raises the count to 2, but lookup by type still returns
    // the first.
    EXPECT_NE(refused, first);
    EXPECT_EQ(skills.GetSkillCount(), 2);
    EXPECT_EQ(skills.GetSkillByIndex(1), refused);
    EXPECT_EQ(skills.FindSkillBySkillTypeID(20), first);

    // With true, an unknown id still yields a skill, but one without a template: its accessors
    // give null or 0, and its refresh carries id 0.
    GameSkill* bare = skills.AddOrFindSkill(999, true);
    EXPECT_EQ(bare->GetSkillData(), nullptr);
    EXPECT_EQ(bare->GetSkillName(), nullptr);
    EXPECT_EQ(bare->GetEffect(0), nullptr);
    EXPECT_EQ(bare->GetCoolDownTime(), 0);
    owner.OwnClient.clear();
    bare->Sync_Skill();
    EXPECT_EQ(owner.OwnClient, std::vector<std::string>{Refresh(0, 0)});
    skills.Clear(); // frees the refused skill too (the sanitizer build checks)
    EXPECT_EQ(skills.GetSkillCount(), 0);
}

TEST_F(SkillTest, SavedListSkipsSkillsWithoutTemplateAndLoadKeepsTheFirstOfAType) {
    TestActor owner(4242, kPlayerType);
    SkillManager& skills = *owner.GetSkillManager();
    // Builds a save row for player 1; the saved rows below carry the owner's id 4242, not this
    // value.
    const auto record = [](uint16_t id, uint32_t remain, uint32_t proficiency) {
        tagRoleSkill r;
        r.PlayerID = 1;
        r.SkillID = id;
        r.RemainTime = remain;
        r.Proficiency = proficiency;
        return r;
    };
    // Log lines are captured so the load error and the save warning can be checked.
    LogCapture log;
    skills.LoadSaveData(record(201, 5, 6));
    skills.LoadSaveData(record(101, 7, 8));
    // A second skill of type 10, or a repeat of id 101, is dropped, so 101 keeps remain 7 and
    // proficiency 8 from its first load.
    skills.LoadSaveData(record(102, 9, 9)); // same type as 101
    skills.LoadSaveData(record(101, 1, 1)); // same id
    skills.LoadSaveData(record(999, 1, 1));
    // The unknown id 999 is not added, and the logged error includes the owner id 4242.
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x0\t4242\tSkillManager::TLoadData找不到技能id = : 999"));
    // Loading saved skills sends no notices to the client.
    EXPECT_TRUE(owner.OwnClient.empty());
    skills.LVUPSkillByID(998, false); // no template: not saved

    const std::string saved = skills.GetSaveData();
    // Count 2, then 101 and 201 in type order, the owner's id in each.
    const std::string expected = Bytes("02 00 00 00") +
                                 Bytes("92 10 00 00 65 00 07 00 00 00 08 00 00 00 00 00 00 00") +
                                 Bytes("92 10 00 00 C9 00 05 00 00 00 06 00 00 00 00 00 00 00");
    // Although 201 was loaded first, it is written after 101, with remain 5 and proficiency 6.
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "SkillManager::GetSaveData skillData == NULL"));

    // Without an owner there is no list at all.
    SkillManager orphan(nullptr);
    // A manager with no owner gives an empty string rather than a count of zero.
    EXPECT_EQ(orphan.GetSaveData(), "");
}
