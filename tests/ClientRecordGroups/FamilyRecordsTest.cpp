/*
 * Checks the group 15 readers, above all the counted search and name texts. Each is a one-byte
 * count followed by that many bytes. A read fails when the count overruns the packet or leaves
 * bytes over, and the text stops at its first zero.
 */
#include "ShareDefine/ClientRecords/ClientGroup15.h"
#include "ShareDefine/ClientRecords/ClientGroup15Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(FamilyRecords, PacketsOfTheTable) {
    // Fixed texts behave differently. The 200-byte broadcast needs exactly 200 bytes and keeps 199
    // when no zero ends it, while 199 or 201 bytes return 0.
    RunPacketCases({
        {"empty search", Hex("0F 0D 00"), 3, nullptr, READ(tagCSearchFamily),
         [] {
             // A zero count still makes a valid 3-byte packet with an empty text.
             EXPECT_EQ(IPY_CSearchFamily().GetMsgLen(), 0);
             EXPECT_EQ(IPY_CSearchFamily().GetMsg(), "");
         }},
        {"search of five", Hex("0F 0D 05 41 42 43 44 45"), 8, nullptr, READ(tagCSearchFamily),
         [] { EXPECT_EQ(IPY_CSearchFamily().GetMsg(), "ABCDE"); }},
        {"search count past the end", Hex("0F 0D 06 41 42 43 44 45"), 0, nullptr, READ(tagCSearchFamily),
         nullptr},
        {"search with a byte left over", Hex("0F 0D 04 41 42 43 44 45"), 0, "tagCSearchFamily",
         READ(tagCSearchFamily), nullptr},
        {"search without its count", Hex("0F 0D"), 0, nullptr, READ(tagCSearchFamily), nullptr},
        {"search with a zero", Hex("0F 0D 03 41 00 42"), 6, nullptr, READ(tagCSearchFamily),
         [] {
             // MsgLen keeps the 3 that was sent, although the text reads back only up to the zero
             // in its second byte.
             EXPECT_EQ(IPY_CSearchFamily().GetMsgLen(), 3);
             EXPECT_EQ(IPY_CSearchFamily().GetMsg(), "A");
         }},
        {"king's name with a zero", Hex("0F 11 03 41 00 42"), 6, nullptr, READ(tagCKingXiHongMing),
         [] {
             // The king's name follows the same rule: count 3 gives the text "A". With count 1 and
             // two bytes, the read returns 0 and names the record.
             EXPECT_EQ(IPY_CKingXiHongMing().GetNameLen(), 3);
             EXPECT_EQ(IPY_CKingXiHongMing().GetName(), "A");
         }},
        {"king's name with a byte left over", Hex("0F 11 01 41 42"), 0, "tagCKingXiHongMing",
         READ(tagCKingXiHongMing), nullptr},
        {"broadcast without a zero", Hex("0F 04") + Repeat(200, 'b'), 202, nullptr,
         READ(tagCFamilyChangeBroadcast),
         [] { EXPECT_EQ(IPY_CFamilyChangeBroadcast().GetMsg(), Repeat(199, 'b')); }},
        {"broadcast one short", Hex("0F 04") + Repeat(199, 'b'), 0, nullptr, READ(tagCFamilyChangeBroadcast),
         nullptr},
        {"broadcast one long", Hex("0F 04") + Repeat(201, 'b'), 0, nullptr, READ(tagCFamilyChangeBroadcast),
         nullptr},
        {"full name, id after it", Hex("0F 05") + Repeat(33, 'n') + Hex("07 00 00 00"), 39, nullptr,
         READ(tagCAddFamilyPlayer),
         [] {
             // 33 n's with no zero keep 32, and the id right after the name field still reads as 7
             // from 07 00 00 00.
             EXPECT_EQ(IPY_CAddFamilyPlayer().GetTagName(), Repeat(32, 'n'));
             EXPECT_EQ(IPY_CAddFamilyPlayer().GetTagID(), 7);
         }},
        {"technology level", Hex("0F 16 FF FF FF FF 01"), 7, nullptr, READ(tagCFamilyTecLvUP),
         [] {
             // FF FF FF FF reads as -1 because this id is signed.
             EXPECT_EQ(IPY_CFamilyTecLvUP().GetTecID(), -1);
             EXPECT_EQ(IPY_CFamilyTecLvUP().GetIsUseKey(), 1);
         }},
        {"enrol is the header alone", Hex("0F 14"), 2, nullptr, READ(tagCEnrollFamilyVS), nullptr},
        {"enrol with a byte more", Hex("0F 14 00"), 0, nullptr, READ(tagCEnrollFamilyVS), nullptr},
        {"join reply without the C", Hex("0F 08 02 00 00 00 01"), 7, nullptr, READ(tagAskJoinFamilyReply),
         [] {
             // Records named without the C prefix are read the same way, so 02 00 00 00 gives 2.
             EXPECT_EQ(IPY_AskJoinFamilyReply().GetTagPlayerID(), 2);
             EXPECT_EQ(IPY_AskJoinFamilyReply().GetIsOK(), 1);
         }},
    });
}
