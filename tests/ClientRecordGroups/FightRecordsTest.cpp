/*
 * Checks the group 6 attack and skill readers: the width and sign of their fields, and rejection
 * of packets one byte off the fixed length.
 */
#include "ShareDefine/ClientRecords/ClientGroup06.h"
#include "ShareDefine/ClientRecords/ClientGroup06Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(FightRecords, PacketsOfTheTable) {
    RunPacketCases({
        {"summon attack", Hex("06 09 01 00 00 00 02 03 00 00 00 0A 00 0B 00"), 15, nullptr,
         READ(tagCSummonAttack),
         [] {
             // The 15 bytes are 2 header, a 4-byte summon id, a 1-byte object type and a 4-byte
             // object id, then two 16-bit positions 0A 00 and 0B 00.
             IPY_CSummonAttack view;
             EXPECT_EQ(view.GetSummonID(), 1);
             EXPECT_EQ(view.GetObjType(), 2);
             EXPECT_EQ(view.GetObjID(), 3);
             EXPECT_EQ(view.GetPosX(), 10);
             EXPECT_EQ(view.GetPosY(), 11);
         }},
        {"signed object, unsigned position", Hex("06 01 01 FF FF FF FF FF FF 02 00"), 11, nullptr,
         READ(tagCPlayerBaseAttack),
         [] {
             // The same FF bytes read as -1 in the signed 32-bit id and as 65535 in the unsigned
             // 16-bit position.
             EXPECT_EQ(IPY_CPlayerBaseAttack().GetObjID(), -1);
             EXPECT_EQ(IPY_CPlayerBaseAttack().GetPosX(), 65535);
             EXPECT_EQ(IPY_CPlayerBaseAttack().GetPosY(), 2);
         }},
        {"base attack one short", Hex("06 01 01 05 00 00 00 01 00 02"), 0, nullptr,
         READ(tagCPlayerBaseAttack),
         [] {
             // The 10-byte packet is one short of 11. The failed read leaves every field zero,
             // including bytes that were present.
             IPY_CPlayerBaseAttack view;
             EXPECT_EQ(view.GetObjType(), 0);
             EXPECT_EQ(view.GetObjID(), 0);
             EXPECT_EQ(view.GetPosX(), 0);
             EXPECT_EQ(view.GetPosY(), 0);
         }},
        {"base attack one long", Hex("06 01 01 05 00 00 00 01 00 02 00 00"), 0, nullptr,
         READ(tagCPlayerBaseAttack), [] { EXPECT_EQ(IPY_CPlayerBaseAttack().GetObjID(), 0); }},
        {"skill without the C", Hex("06 02 05 00 0A 00 0B 00"), 8, nullptr, READ(tagRoleUseSkill),
         [] {
             EXPECT_EQ(IPY_RoleUseSkill().GetSkillID(), 5);
             EXPECT_EQ(IPY_RoleUseSkill().GetPosX(), 10);
             EXPECT_EQ(IPY_RoleUseSkill().GetPosY(), 11);
         }},
        {"skill on a target", Hex("06 03 07 00 01 FE FF FF FF 03 00 04 00"), 13, nullptr,
         READ(tagCUseSkillTag),
         [] {
             // FE FF FF FF gives the signed target id -2, and the skill id before it is 16-bit.
             EXPECT_EQ(IPY_CUseSkillTag().GetTagType(), 1);
             EXPECT_EQ(IPY_CUseSkillTag().GetTagID(), -2);
             EXPECT_EQ(IPY_CUseSkillTag().GetPosY(), 4);
         }},
    });
}
