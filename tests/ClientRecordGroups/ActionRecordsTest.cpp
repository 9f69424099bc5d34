/*
 * Runs packet cases through the group 3 record readers and checks what their views report
 * afterwards. Each case gives a name, the packet bytes, the result the read must return, a record
 * name or null, the reader, and an optional check. Successful cases expect the packet's full
 * length, and rejected ones expect 0. The checks build a fresh view each time and still see the
 * values just read, so views report the record the reader filled rather than values of their own.
 */
#include "ShareDefine/ClientRecords/ClientGroup03a.h"
#include "ShareDefine/ClientRecords/ClientGroup03aViews.h"
#include "ShareDefine/ClientRecords/ClientGroup03b.h"
#include "ShareDefine/ClientRecords/ClientGroup03bViews.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

// A text field that fills its 100 bytes with no zero keeps 99 characters, as the shortcut case
// shows with 100 s's read back as 99.
TEST(ActionRecords, FirstHalf) {
    // A fixed-size record takes exactly its length: one byte too few or one too many makes the
    // read return 0.
    RunPacketCases({
        {"16-bit at an odd offset", Hex("03 01 07 E8 03"), 5, nullptr, READ(tagCAddPoint),
         [] {
             // After the header, 07 is the type, then E8 03 is read little-endian as 0x03E8 =
             // 1000, starting at the odd offset 3.
             EXPECT_EQ(IPY_CAddPoint().GetType(), 7);
             EXPECT_EQ(IPY_CAddPoint().GetPoint(), 1000);
         }},
        {"skill id FF FF", Hex("03 04 FF FF"), 4, nullptr, READ(tagCAddSkillPoint),
         [] { EXPECT_EQ(IPY_CAddSkillPoint().GetSkillID(), 65535); }},
        {"one byte short", Hex("03 01 07 E8"), 0, nullptr, READ(tagCAddPoint),
         [] {
             // A read that fails for lack of bytes leaves every field at zero, even the type byte
             // that was present.
             EXPECT_EQ(IPY_CAddPoint().GetType(), 0);
             EXPECT_EQ(IPY_CAddPoint().GetPoint(), 0);
         }},
        {"one byte long", Hex("03 01 07 E8 03 00"), 0, nullptr, READ(tagCAddPoint),
         [] { EXPECT_EQ(IPY_CAddPoint().GetPoint(), 0); }},
        {"shortcut settings without a zero", Hex("03 03") + Repeat(100, 's'), 102, nullptr,
         READ(tagCSetShutCutData), [] { EXPECT_EQ(IPY_CSetShutCutData().GetSetting(), Repeat(99, 's')); }},
        {"store purchase", Hex("03 18 01 02 03 04 05 10 27"), 9, nullptr, READ(tagCBuyStoreItem),
         [] {
             // Five single-byte indexes follow the header, then 10 27 gives the 16-bit count
             // 0x2710 = 10000, making 9 bytes in all.
             IPY_CBuyStoreItem view;
             EXPECT_EQ(view.GetAreaIndex(), 1);
             EXPECT_EQ(view.GetMenuIndex(), 2);
             EXPECT_EQ(view.GetTypeIndex(), 3);
             EXPECT_EQ(view.GetPageIndex(), 4);
             EXPECT_EQ(view.GetItemInPage(), 5);
             EXPECT_EQ(view.GetCount(), 10000);
         }},
    });
}

TEST(ActionRecords, SecondHalf) {
    // Header-only records accept exactly the two header bytes; one byte more makes the read return
    // 0.
    RunPacketCases({
        {"header alone", Hex("03 2D"), 2, nullptr, READ(tagCQuerySalaryDetail), nullptr},
        {"header alone with a byte more", Hex("03 2D 00"), 0, nullptr, READ(tagCQuerySalaryDetail), nullptr},
        {"player info with a full name",
         Hex("03 3B") + Repeat(15, 'N') + Hex("4D 00 00 12 00") + Repeat(21, 'B') + Hex("31 32 00") +
             Repeat(16, '\0') + Repeat(41, 'm') + Repeat(11, 'p') + Hex("43 00") + Repeat(9, '\0'),
         125, nullptr, READ(tagCSetPlayerInfo),
         [] {
             // The 125 bytes are 2 header + 15 + 5 + 21 + 3 + 16 + 41 + 11 + 2 + 9. Each text
             // given with no zero keeps one byte fewer than its width, so 15 N's read back as 14,
             // 21 B's as 20, 41 m's as 40 and 11 p's as 10.
             IPY_CSetPlayerInfo view;
             EXPECT_EQ(view.GetszName(), Repeat(14, 'N'));
             EXPECT_EQ(view.GetszSex(), "M");
             EXPECT_EQ(view.GetAge(), 18);
             EXPECT_EQ(view.GetBirthday(), Repeat(20, 'B'));
             // Shorter texts stop at their first zero, so 31 32 00 reads back as "12".
             EXPECT_EQ(view.GetQQ(), "12");
             EXPECT_EQ(view.GetMail(), Repeat(40, 'm'));
             EXPECT_EQ(view.GetProvince(), Repeat(10, 'p'));
             EXPECT_EQ(view.GetCity(), "C");
         }},
        {"signature without a zero", Hex("03 3A") + Repeat(101, 'g'), 103, nullptr, READ(tagCSetSignature),
         [] { EXPECT_EQ(IPY_CSetSignature().GetSignature(), Repeat(100, 'g')); }},
        {"unsigned production fields", Hex("03 33 01 00 00 00 80 05 00 00 00 FF 01"), 13, nullptr,
         READ(tagCStartProduce),
         [] {
             IPY_CStartProduce view;
             EXPECT_EQ(view.GetType(), 1);
             // 00 00 00 80 is 0x80000000, which this unsigned 32-bit field reports as 2147483648
             // rather than a negative number.
             EXPECT_EQ(view.GetItemID(), 2147483648u);
             EXPECT_EQ(view.GetCount(), 5u);
             EXPECT_EQ(view.GetUseBind(), 255);
             // The reward mark in the next case is signed, so FF FF FF FF reads as -1 there.
             EXPECT_EQ(view.GetAutoBuy(), 1);
         }},
        {"signed reward mark", Hex("03 34 02 FF FF FF FF"), 7, nullptr, READ(tagCGetPrestigeReward),
         [] { EXPECT_EQ(IPY_CGetPrestigeReward().GetRewardMark(), -1); }},
        {"whole message keeps its zeros", Hex("03 FE 05 00 41 00 42 00 43"), 9, nullptr, READ(tagCFakePack),
         [] {
             // 05 00 is the 16-bit length 5, and this message keeps its embedded zeros, so it is
             // compared against five bytes built with an explicit size.
             EXPECT_EQ(IPY_CFakePack().GetMsgLen(), 5);
             EXPECT_EQ(IPY_CFakePack().GetMsg(), std::string("A\0B\0C", 5));
         }},
        {"empty message", Hex("03 FE 00 00"), 4, nullptr, READ(tagCFakePack),
         [] { EXPECT_EQ(IPY_CFakePack().GetMsg(), ""); }},
        {"message longer than the packet", Hex("03 FE 0A 00 41 42 43"), 0, nullptr, READ(tagCFakePack),
         [] {
             // A length of 10 with only three bytes left fails the read. The length stays as read,
             // and the message stays empty.
             EXPECT_EQ(IPY_CFakePack().GetMsgLen(), 10);
             EXPECT_EQ(IPY_CFakePack().GetMsg(), "");
         }},
        {"empty impeach", Hex("03 24 01 00 00 00 00 00 00"), 9, nullptr, READ(tagCImpeach),
         [] {
             // The layout is a 4-byte player id, a 1-byte message length, the message, a 2-byte
             // talk length and then the talk. Here both lengths are zero, giving 9 bytes.
             EXPECT_EQ(IPY_CImpeach().GetPlayerID(), 1);
             EXPECT_EQ(IPY_CImpeach().GetTalk(), "");
         }},
        {"impeach message longer than the packet", Hex("03 24 01 00 00 00 0A 41 42 43 44 45"), 0, nullptr,
         READ(tagCImpeach),
         [] {
             // The message length 0A asks for ten bytes where only five remain, so the read fails
             // with the id and length kept and no message.
             EXPECT_EQ(IPY_CImpeach().GetPlayerID(), 1);
             EXPECT_EQ(IPY_CImpeach().GetMsgLen(), 10);
             EXPECT_EQ(IPY_CImpeach().GetMsg(), "");
         }},
        {"impeach with a byte left over", Hex("03 24 01 00 00 00 01 41 02 00 42 43 44"), 0, "tagCImpeach",
         READ(tagCImpeach),
         [] {
             // Every counted field fits, yet the trailing 44 makes the read return 0. The case
             // names the record, and the fields read before the leftover byte stay filled.
             EXPECT_EQ(IPY_CImpeach().GetMsg(), "A");
             EXPECT_EQ(IPY_CImpeach().GetTalkLen(), 2);
             EXPECT_EQ(IPY_CImpeach().GetTalk(), "BC");
         }},
        {"fake pack with a byte left over", Hex("03 FE 01 00 41 42"), 0, "tagCFakePack", READ(tagCFakePack),
         nullptr},
    });
}
