/*
 * Covers the vs-room, general pack, GM command and bourse records of groups 24, 26, 27 and 50
 * (header bytes 18, 1A, 1B and 32). Fixed text fields give up their last byte when no zero ends
 * them, while counted text either stops at a zero or keeps it, depending on the record. A second
 * test dumps room packets straight from raw bytes and requires that no password byte appears.
 */
#include "ShareDefine/ClientRecords/ClientGroup24_26_27_50.h"
#include "ShareDefine/ClientRecords/ClientGroup24_26_27_50Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(RoomRecords, PacketsOfTheTables) {
    // Records without fields accept exactly the two header bytes; one more byte is refused with 0
    // and no warning line.
    RunPacketCases({
        {"begin is the header alone", Hex("1A 07"), 2, nullptr, READ(tagCBeginVs), nullptr},
        {"begin with a byte more", Hex("1A 07 00"), 0, nullptr, READ(tagCBeginVs), nullptr},
        {"room name without a zero", Hex("1A 01") + Repeat(15, 'r') + Hex("01 02 03") + Repeat(7, 'w'), 27,
         nullptr, READ(tagCCreateRoom),
         [] {
             // A 15-byte name, three one-byte fields and a 7-byte password: 2 + 15 + 3 + 7 = 27.
             // Each unterminated text comes back one byte shorter than its field.
             IPY_CCreateRoom view;
             EXPECT_EQ(view.GetRoomName(), Repeat(14, 'r'));
             EXPECT_EQ(view.GetRoomType(), 1);
             EXPECT_EQ(view.GetVSValueMode(), 2);
             EXPECT_EQ(view.GetVSMode(), 3);
             EXPECT_EQ(view.GetPws(), Repeat(6, 'w'));
         }},
        {"signed room id", Hex("1A 02 FF FF FF FF 70 77 00 00 00 00 00"), 13, nullptr, READ(tagCJoinVsRoom),
         [] {
             // Signed room id FF FF FF FF gives -1, then a 7-byte password field holding "pw" and
             // zeros: 2 + 4 + 7 = 13.
             EXPECT_EQ(IPY_CJoinVsRoom().GetdwRoomId(), -1);
             EXPECT_EQ(IPY_CJoinVsRoom().GetPws(), "pw");
         }},
        {"unsigned player id", Hex("1A 09 FF FF FF FF"), 6, nullptr, READ(tagCKickoutVsRoom),
         [] { EXPECT_EQ(IPY_CKickoutVsRoom().GetdwPlayerId(), 4294967295u); }},
        {"empty general pack", Hex("18 01 00 00"), 4, nullptr, READ(tagCGameServerGeneralPack),
         [] { EXPECT_EQ(IPY_CGameServerGeneralPack().GetData(), ""); }},
        {"general pack keeps its zeros", Hex("18 01 03 00 41 00 42"), 7, nullptr,
         READ(tagCGameServerGeneralPack),
         [] {
             // A 16-bit count 3; unlike the chat records, this view keeps the zero and returns all
             // three bytes.
             EXPECT_EQ(IPY_CGameServerGeneralPack().GetDataLen(), 3);
             EXPECT_EQ(IPY_CGameServerGeneralPack().GetData(), std::string("A\0B", 3));
         }},
        {"GM command", Hex("32 0C 03 61 62 63"), 6, nullptr, READ(tagCGMCMD),
         [] {
             // One-byte count; a count of 4 over three bytes fails without a warning, while three
             // bytes plus a spare byte fail with a warning naming tagCGMCMD.
             EXPECT_EQ(IPY_CGMCMD().GetCmdLen(), 3);
             EXPECT_EQ(IPY_CGMCMD().GetCmd(), "abc");
         }},
        {"GM command count past the end", Hex("32 0C 04 61 62 63"), 0, nullptr, READ(tagCGMCMD), nullptr},
        {"GM command with a byte left over", Hex("32 0C 03 61 62 63 64"), 0, "tagCGMCMD", READ(tagCGMCMD),
         nullptr},
        {"room chat with a zero", Hex("1A 06 03 41 00 42"), 6, nullptr, READ(tagCChatVsRoom),
         [] {
             // Len keeps the counted 3 while Content stops at the zero.
             EXPECT_EQ(IPY_CChatVsRoom().GetLen(), 3);
             EXPECT_EQ(IPY_CChatVsRoom().GetContent(), "A");
         }},
        {"room chat with a byte left over", Hex("1A 06 01 41 42"), 0, "tagCChatVsRoom", READ(tagCChatVsRoom),
         nullptr},
        {"price change after a full id", Hex("1B 06") + Repeat(40, 'g') + Hex("02 10 27 00 00"), 47, nullptr,
         READ(tagCGPlayerBourseItemChangePrice),
         [] {
             // A full 40-byte id field comes back as 39 bytes, then the one-byte PriceType 2 and
             // 10 27 00 00, which is 10000: 2 + 40 + 1 + 4 = 47.
             EXPECT_EQ(IPY_CGPlayerBourseItemChangePrice().GetItemGUID(), Repeat(39, 'g'));
             EXPECT_EQ(IPY_CGPlayerBourseItemChangePrice().GetPriceType(), 2);
             EXPECT_EQ(IPY_CGPlayerBourseItemChangePrice().GetPriceCount(), 10000u);
         }},
        {"bourse sale", Hex("1B 02 01 02 00 03 04 00 00 00"), 10, nullptr, READ(tagCMPlayerSellBourseItem),
         [] {
             // One byte, the 16-bit Count 2, one byte, then the 32-bit price 4: 2 + 1 + 2 + 1 + 4
             // = 10.
             EXPECT_EQ(IPY_CMPlayerSellBourseItem().GetCount(), 2);
             EXPECT_EQ(IPY_CMPlayerSellBourseItem().GetPriceCount(), 4u);
         }},
        {"bourse query is the header alone", Hex("1B 01"), 2, nullptr, READ(tagCGQueryPlayerBourseItem),
         nullptr},
    });
}

TEST(RoomRecords, RoomPasswordsAreHiddenInDumps) {
    const std::string create = Hex("1A 01") + Repeat(15, 'r') + Hex("01 02 03") + Repeat(7, 'w');
    const std::string join = Hex("1A 02 01 00 00 00") + Repeat(7, 'w');
    // Dump is static and works on raw bytes, so no ReadData call comes first; create is dumped at
    // 27 bytes, join at 13.
    for (const std::string& dump : {tagCCreateRoom::Dump(create.data(), static_cast<int>(create.size())),
                                    tagCJoinVsRoom::Dump(join.data(), static_cast<int>(join.size()))}) {
        EXPECT_EQ(dump.find("77"), std::string::npos) << dump; // 'w'
        // The header byte must still show, so an empty dump cannot pass.
        EXPECT_NE(dump.find("1A"), std::string::npos) << dump;
    }
}
