/*
 * Checks the group 7 item readers: the speaker's counted text in each edge case, plus the width
 * and sign of fixed fields.
 */
#include "ShareDefine/ClientRecords/ClientGroup07a.h"
#include "ShareDefine/ClientRecords/ClientGroup07aViews.h"
#include "ShareDefine/ClientRecords/ClientGroup07b.h"
#include "ShareDefine/ClientRecords/ClientGroup07bViews.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(ItemRecords, FirstHalf) {
    // The speaker layout is a UseGold byte, an ItemIndex byte, a one-byte text count, then the
    // text.
    RunPacketCases({
        {"empty speaker text", Hex("07 16 01 02 00"), 5, nullptr, READ(tagCUseSpeaker),
         [] { EXPECT_EQ(IPY_CUseSpeaker().GetText(), ""); }},
        {"speaker text of ten", Hex("07 16 00 03 0A") + Repeat(10, 't'), 15, nullptr, READ(tagCUseSpeaker),
         [] {
             // Count 0A with ten bytes gives 15 bytes in all. Nine text bytes return 0, and eleven
             // return 0 while naming the record and keeping the ten bytes read.
             EXPECT_EQ(IPY_CUseSpeaker().GetItemIndex(), 3);
             EXPECT_EQ(IPY_CUseSpeaker().GetText(), Repeat(10, 't'));
         }},
        {"speaker text one short", Hex("07 16 00 03 0A") + Repeat(9, 't'), 0, nullptr, READ(tagCUseSpeaker),
         nullptr},
        {"speaker text one long", Hex("07 16 00 03 0A") + Repeat(11, 't'), 0, "tagCUseSpeaker",
         READ(tagCUseSpeaker), [] { EXPECT_EQ(IPY_CUseSpeaker().GetText(), Repeat(10, 't')); }},
        {"speaker cut before its count", Hex("07 16 01 02"), 0, nullptr, READ(tagCUseSpeaker),
         [] {
             // Cut before the count, the read fails but keeps the two bytes it reached, leaving
             // the count and text empty.
             IPY_CUseSpeaker view;
             EXPECT_EQ(view.GetUseGold(), 1);
             EXPECT_EQ(view.GetItemIndex(), 2);
             EXPECT_EQ(view.GetTextLen(), 0);
             EXPECT_EQ(view.GetText(), "");
         }},
        {"speaker text with a zero", Hex("07 16 00 00 03 41 00 42"), 8, nullptr, READ(tagCUseSpeaker),
         [] {
             // Unlike the fake pack message, this text stops at its first zero while the count
             // stays 3.
             EXPECT_EQ(IPY_CUseSpeaker().GetText(), "A");
             EXPECT_EQ(IPY_CUseSpeaker().GetTextLen(), 3);
         }},
        {"pick up without the C", Hex("07 01 FF FF FF FF"), 6, nullptr, READ(tagPickUpItem),
         [] { EXPECT_EQ(IPY_PickUpItem().GetMapItemID(), -1); }},
        {"pack reset at odd offsets", Hex("07 0F 01 02 00 03 00"), 7, nullptr, READ(tagCItemPackReset),
         [] {
             // The 16-bit indexes start at offsets 3 and 5, after the single type byte.
             EXPECT_EQ(IPY_CItemPackReset().GetType(), 1);
             EXPECT_EQ(IPY_CItemPackReset().GetItemBeginIndex(), 2);
             EXPECT_EQ(IPY_CItemPackReset().GetItemEndIndex(), 3);
         }},
        {"same layout, own view", Hex("07 18 04 09"), 4, nullptr, READ(tagCTransportByTransportItem),
         [] {
             // This record has a two-byte layout but is read through its own view.
             EXPECT_EQ(IPY_CTransportByTransportItem().GetItemIndex(), 4);
             EXPECT_EQ(IPY_CTransportByTransportItem().GetMemoryIndex(), 9);
         }},
    });
}

TEST(ItemRecords, SecondHalf) {
    RunPacketCases({
        {"buy backpack", Hex("07 3A"), 2, nullptr, READ(tagCBuyBackpack), nullptr},
        {"buy backpack with a byte more", Hex("07 3A 00"), 0, nullptr, READ(tagCBuyBackpack), nullptr},
        {"fabao merge", Hex("07 36 01 02 03 00 04 00 05 00 06"), 11, nullptr, READ(tagCFaBaoMerge),
         [] {
             // The 11 bytes are two index bytes, three 16-bit counts, then the bind byte.
             IPY_CFaBaoMerge view;
             EXPECT_EQ(view.GetFaBao1Index(), 1);
             EXPECT_EQ(view.GetFaBao2Index(), 2);
             EXPECT_EQ(view.GetItem1Cnt(), 3);
             EXPECT_EQ(view.GetItem2Cnt(), 4);
             EXPECT_EQ(view.GetItem3Cnt(), 5);
             EXPECT_EQ(view.GetUseBindItem(), 6);
         }},
        {"16-bit item index, odd equip index", Hex("07 3F 01 02 03 04 05"), 7, nullptr,
         READ(tagCUseIncreaseMaxAddSkill),
         [] {
             // 01 02 reads as 0x0201 = 513, and 04 05 at the odd offset 5 reads as 0x0504.
             EXPECT_EQ(IPY_CUseIncreaseMaxAddSkill().GetItemIndex(), 0x0201);
             EXPECT_EQ(IPY_CUseIncreaseMaxAddSkill().GetPackType(), 3);
             EXPECT_EQ(IPY_CUseIncreaseMaxAddSkill().GetEquipIndex(), 0x0504);
         }},
        {"signed count", Hex("07 39 01 FF FF FF FF"), 7, nullptr, READ(tagCUseItemCount),
         [] { EXPECT_EQ(IPY_CUseItemCount().GetCount(), -1); }},
        {"16-bit count", Hex("07 3C 01 02 03 00 04 00 FF FF"), 10, nullptr, READ(tagCBackpackOperate),
         [] {
             // FF FF as a 16-bit count gives 65535. The 8-bit count in the next case gives 255,
             // and the signed count before this one reads -1.
             EXPECT_EQ(IPY_CBackpackOperate().GetDesBackPack(), 2);
             EXPECT_EQ(IPY_CBackpackOperate().GetCount(), 65535);
         }},
        {"8-bit count", Hex("07 41 02 FF"), 4, nullptr, READ(tagCOpenPackCount),
         [] { EXPECT_EQ(IPY_COpenPackCount().GetCount(), 255); }},
    });
}
