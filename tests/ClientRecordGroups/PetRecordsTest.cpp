/*
 * Runs the pet and label records of groups 22 and 25 (header bytes 16 and 19) through a case
 * table, then shows that asking for a label outside what was read throws Exception. A failed read
 * can leave the count set while no entry is readable, and each refused index logs an "assert fail"
 * line.
 */
#include "Platform/Exception.h"
#include "ShareDefine/ClientRecords/ClientGroup22_25.h"
#include "ShareDefine/ClientRecords/ClientGroup22_25Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(PetRecords, PacketsOfTheTables) {
    // Count 2, then the signed 32-bit entries 5 and FF FF FF FF: 2 + 1 + 8 = 11 bytes; the short
    // and long cases cut or extend this by one byte.
    const std::string labels = Hex("19 09 02 05 00 00 00 FF FF FF FF");
    RunPacketCases({
        {"empty pet name", Hex("16 05 01 00 00 00 00"), 7, nullptr, READ(tagCRenamePet),
         [] { EXPECT_EQ(IPY_CRenamePet().GetName(), ""); }},
        {"name of four", Hex("16 05 01 00 00 00 04 41 42 43 44"), 11, nullptr, READ(tagCRenamePet),
         [] {
             // PetID is the 32-bit field after the header, followed by a one-byte length 4 and
             // "ABCD": 2 + 4 + 1 + 4 = 11.
             EXPECT_EQ(IPY_CRenamePet().GetPetID(), 1);
             EXPECT_EQ(IPY_CRenamePet().GetName(), "ABCD");
         }},
        {"name one short", Hex("16 05 01 00 00 00 04 41 42 43"), 0, nullptr, READ(tagCRenamePet), nullptr},
        {"name one long", Hex("16 05 01 00 00 00 04 41 42 43 44 45"), 0, "tagCRenamePet", READ(tagCRenamePet),
         nullptr},
        {"name with a zero", Hex("16 05 01 00 00 00 03 41 00 42"), 10, nullptr, READ(tagCRenamePet),
         [] {
             // Name stops at the zero, but NameLen keeps the counted 3 and the read covers all 10
             // bytes.
             EXPECT_EQ(IPY_CRenamePet().GetName(), "A");
             EXPECT_EQ(IPY_CRenamePet().GetNameLen(), 3);
         }},
        {"two labels", labels, 11, nullptr, READ(tagCFindPlayerByLabel),
         [] {
             EXPECT_EQ(IPY_CFindPlayerByLabel().GetLabelCount(), 2);
             EXPECT_EQ(IPY_CFindPlayerByLabel().GetLabelList(0), 5);
             EXPECT_EQ(IPY_CFindPlayerByLabel().GetLabelList(1), -1);
         }},
        {"labels one short", labels.substr(0, 10), 0, nullptr, READ(tagCFindPlayerByLabel), nullptr},
        {"labels one long", labels + Hex("00"), 0, "tagCFindPlayerByLabel", READ(tagCFindPlayerByLabel),
         nullptr},
        {"no labels", Hex("19 09 00"), 3, nullptr, READ(tagCFindPlayerByLabel),
         [] { EXPECT_TRUE(GettagCFindPlayerByLabel()->LabelList.empty()); }},
        {"pet points without the C", Hex("16 07 01 00 00 00 02 FF FF"), 9, nullptr, READ(tagPetAddPoints),
         [] {
             // Type is one byte and Point a 16-bit unsigned field, so FF FF gives 65535: 2 + 4 + 1
             // + 2 = 9.
             EXPECT_EQ(IPY_PetAddPoints().GetPetID(), 1);
             EXPECT_EQ(IPY_PetAddPoints().GetType(), 2);
             EXPECT_EQ(IPY_PetAddPoints().GetPoint(), 65535);
         }},
        {"label without a zero", Hex("19 02") + Repeat(21, 'l'), 23, nullptr, READ(tagCAddLabelToSelf),
         [] { EXPECT_EQ(IPY_CAddLabelToSelf().GetLabelContent(), Repeat(20, 'l')); }},
        {"friend label without a zero", Hex("19 04 03 00 00 00") + Repeat(21, 'l'), 27, nullptr,
         READ(tagCAddLabelToFriend),
         [] {
             // A 32-bit player id and the same 21-byte label field give 2 + 4 + 21 = 27; with no
             // zero in the field, the view returns 20 letters.
             EXPECT_EQ(IPY_CAddLabelToFriend().GetPlayerID(), 3);
             EXPECT_EQ(IPY_CAddLabelToFriend().GetLabelContent(), Repeat(20, 'l'));
         }},
        {"pet skill", Hex("16 0A 01 00 00 00 02 00 00 00 03 FC FF FF FF"), 15, nullptr, READ(tagCPetUseSkill),
         [] {
             // After a first 32-bit field come SkillID 2, the one-byte TagObjType 3 and the signed
             // TagObjID FC FF FF FF, which is -4: 2 + 4 + 4 + 1 + 4 = 15.
             EXPECT_EQ(IPY_CPetUseSkill().GetSkillID(), 2);
             EXPECT_EQ(IPY_CPetUseSkill().GetTagObjType(), 3);
             EXPECT_EQ(IPY_CPetUseSkill().GetTagObjID(), -4);
         }},
    });
}

TEST(PetRecords, LabelIndexOutsideWhatWasReadIsAScriptError) {
    LogCapture log;
    const std::string empty = Hex("19 09 00");
    // A zero count reads its 3 bytes, which leaves no entry, so index 0 is already outside.
    ASSERT_EQ(GettagCFindPlayerByLabel()->ReadData(empty.data(), 3), 3);
    EXPECT_THROW(IPY_CFindPlayerByLabel().GetLabelList(0), Exception);

    const std::string cut = Hex("19 09 02 05 00 00 00 FF FF FF");
    // One full entry and three bytes of the second: the read fails, the count stays 2, and not
    // even the complete first entry can be fetched.
    ASSERT_EQ(GettagCFindPlayerByLabel()->ReadData(cut.data(), static_cast<int>(cut.size())), 0);
    EXPECT_EQ(IPY_CFindPlayerByLabel().GetLabelCount(), 2);
    EXPECT_THROW(IPY_CFindPlayerByLabel().GetLabelList(0), Exception);
    EXPECT_THROW(IPY_CFindPlayerByLabel().GetLabelList(-1), Exception);
    // Each of the three refused calls logs exactly one "assert fail" line.
    EXPECT_EQ(log.Count("assert fail"), 3);
}
