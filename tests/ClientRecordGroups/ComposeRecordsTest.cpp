/*
 * Checks the group 13 and 14 record readers on exact-length, short and long packets, and on the
 * width and sign of their integer fields.
 */
#include "ShareDefine/ClientRecords/ClientGroup13_14.h"
#include "ShareDefine/ClientRecords/ClientGroup13_14Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(ComposeRecords, PacketsOfTheTables) {
    // The fine soul cases pin that record to exactly 9 bytes, since one fewer or one more returns
    // 0. The shop identify header alone fails, leaving TYPE at 0.
    RunPacketCases({
        {"16-bit at an odd offset", Hex("0D 09 01 34 12"), 5, nullptr, READ(tagCEquipAddSkill),
         [] {
             // 0D 09 is group 13, SubCmd 9. After the type byte, 34 12 reads little-endian as
             // 0x1234 = 4660 from the odd offset 3.
             EXPECT_EQ(IPY_CEquipAddSkill().GetType(), 1);
             EXPECT_EQ(IPY_CEquipAddSkill().GetEquipIndex(), 4660);
         }},
        {"stone compound", Hex("0D 0E 03 E8 03 01"), 6, nullptr, READ(tagCStoneCompound),
         [] {
             // E8 03 between two byte fields gives 1000.
             EXPECT_EQ(IPY_CStoneCompound().GetCompoundCount(), 3);
             EXPECT_EQ(IPY_CStoneCompound().GetCompoundTimes(), 1000);
             EXPECT_EQ(IPY_CStoneCompound().GetIsAutoBuy(), 1);
         }},
        {"never negative", Hex("0D 0F FF FF FF 00 00"), 7, nullptr, READ(tagCEquipEnhance),
         [] {
             // These fields are unsigned, so all-ones bytes give 65535 and 255, not -1.
             EXPECT_EQ(IPY_CEquipEnhance().GetEquipIndex(), 65535);
             EXPECT_EQ(IPY_CEquipEnhance().GetEnhanceType(), 255);
         }},
        {"8-bit indexes", Hex("0D 11 02 07 09"), 5, nullptr, READ(tagCPrestigeEquipMerge),
         [] {
             EXPECT_EQ(IPY_CPrestigeEquipMerge().GetType(), 2);
             EXPECT_EQ(IPY_CPrestigeEquipMerge().GetEquipIndex(), 7);
             EXPECT_EQ(IPY_CPrestigeEquipMerge().GetMaterialIndex(), 9);
         }},
        {"fine soul one short", Hex("0D 10 01 00 02 00 01 01"), 0, nullptr, READ(tagCComposeFineSoul),
         nullptr},
        {"fine soul one long", Hex("0D 10 01 00 02 00 01 01 01 00"), 0, nullptr, READ(tagCComposeFineSoul),
         nullptr},
        {"element attribute without the C", Hex("0D 0D 01 00 02 00"), 6, nullptr, READ(tagEquipElementAttr),
         [] { EXPECT_EQ(IPY_EquipElementAttr().GetMaterialIndex(), 2); }},
        {"shop identify in capitals", Hex("0E 04 05"), 3, nullptr, READ(tagCShopIdentifyItem),
         [] { EXPECT_EQ(IPY_CShopIdentifyItem().GetTYPE(), 5); }},
        {"shop identify header alone", Hex("0E 04"), 0, nullptr, READ(tagCShopIdentifyItem),
         [] { EXPECT_EQ(IPY_CShopIdentifyItem().GetTYPE(), 0); }},
    });
}
