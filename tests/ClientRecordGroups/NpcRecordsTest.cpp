/*
 * Feeds hand-built packets to the static readers of the group 8 records through RunPacketCases,
 * then checks the returned length, the single warning line if any, and what the IPY_ views report.
 * Every case reads into the same static record, so a Check lambda sees the state left by its own
 * case's read. The cases cover one-byte counted text, a signed and an unsigned 32-bit NPC id, and
 * a fixed-size record at its exact size and one byte either side.
 */
#include "ShareDefine/ClientRecords/ClientGroup08.h"
#include "ShareDefine/ClientRecords/ClientGroup08Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(NpcRecords, PacketsOfTheTable) {
    // Each entry gives the name, the bytes, the expected ReadData result (the full packet length
    // on success, 0 on failure), the record named by a warning line or nullptr, the reader and an
    // optional check.
    RunPacketCases({
        {"answer of three letters", Hex("08 02 03 41 42 43"), 6, nullptr, READ(tagCNPCAnswer),
         [] {
             // "08 02" is the header, 03 the one-byte count, then 41 42 43; the read consumes all
             // 6 bytes.
             EXPECT_EQ(IPY_CNPCAnswer().GetAnswerLen(), 3);
             EXPECT_EQ(IPY_CNPCAnswer().GetAnswer(), "ABC");
         }},
        {"empty answer", Hex("08 02 00"), 3, nullptr, READ(tagCNPCAnswer),
         [] {
             EXPECT_EQ(IPY_CNPCAnswer().GetAnswerLen(), 0);
             EXPECT_EQ(IPY_CNPCAnswer().GetAnswer(), "");
         }},
        {"answer without its count", Hex("08 02"), 0, nullptr, READ(tagCNPCAnswer), nullptr},
        {"answer shorter than its count", Hex("08 02 05 41 42"), 0, nullptr, READ(tagCNPCAnswer),
         [] { EXPECT_EQ(IPY_CNPCAnswer().GetAnswerLen(), 5); }},
        {"answer with a byte left over", Hex("08 02 01 41 42"), 0, "tagCNPCAnswer", READ(tagCNPCAnswer),
         nullptr},
        {"answer with a zero", Hex("08 02 03 41 00 42"), 6, nullptr, READ(tagCNPCAnswer),
         [] {
             // The read consumes all three counted bytes, but the view's string stops at the zero
             // while the record field keeps "A\0B".
             EXPECT_EQ(IPY_CNPCAnswer().GetAnswerLen(), 3);
             EXPECT_EQ(IPY_CNPCAnswer().GetAnswer(), "A");
             EXPECT_EQ(GettagCNPCAnswer()->Answer, std::string("A\0B", 3));
         }},
        {"unsigned NPC id", Hex("08 03 FF FF FF FF 01 00 02 00"), 10, nullptr, READ(tagCBuyItemList),
         [] {
             // FF FF FF FF read unsigned gives 4294967295, and the two 16-bit little-endian fields
             // after it give 1 and 2: 2 + 4 + 2 + 2 = 10.
             EXPECT_EQ(IPY_CBuyItemList().GetNPCID(), 4294967295u);
             EXPECT_EQ(IPY_CBuyItemList().GetBuyItemIndex(), 1);
             EXPECT_EQ(IPY_CBuyItemList().GetBuyCount(), 2);
         }},
        {"signed NPC id", Hex("08 01 FF FF FF FF 01 00 02 00"), 10, nullptr, READ(tagCNPCTalk),
         [] { EXPECT_EQ(IPY_CNPCTalk().GetNPCID(), -1); }},
        {"build equip",
         Hex("08 19 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 09"),
         31, nullptr, READ(tagCBuildEquip),
         [] {
             // Seven 32-bit fields and one byte for BuildMode give 2 + 28 + 1 = 31; the packets
             // with 28 or 30 body bytes are refused with 0 and no warning line.
             EXPECT_EQ(IPY_CBuildEquip().GetBuildID(), 1);
             EXPECT_EQ(IPY_CBuildEquip().GetItem6Count(), 7);
             EXPECT_EQ(IPY_CBuildEquip().GetBuildMode(), 9);
         }},
        {"build equip one short", Hex("08 19") + Repeat(28, '\1'), 0, nullptr, READ(tagCBuildEquip), nullptr},
        {"build equip one long", Hex("08 19") + Repeat(30, '\1'), 0, nullptr, READ(tagCBuildEquip), nullptr},
        {"32-bit item index", Hex("08 1A FE FF FF FF"), 6, nullptr, READ(tagCEquipSuite),
         [] { EXPECT_EQ(IPY_CEquipSuite().GetItemIndex(), -2); }},
    });
}
