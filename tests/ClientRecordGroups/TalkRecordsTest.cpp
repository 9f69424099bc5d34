/*
 * Checks the talk and letter records of group 2, whose counted texts use 16-bit or one-byte
 * counts, and the whisper records, which carry a counted name as well as counted content. The
 * cases show which fields are set when a read fails: the count, if it fit, and text only when all
 * of its bytes arrived.
 */
#include "ShareDefine/ClientRecords/ClientGroup02.h"
#include "ShareDefine/ClientRecords/ClientGroup02Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(TalkRecords, PacketsOfTheTable) {
    // The group letter has a fixed 60-byte field that comes back as 59 letters; 59 or 61 bytes
    // fail without a warning, and the short packet leaves the content empty.
    RunPacketCases({
        {"empty gong talk", Hex("02 01 00 00"), 4, nullptr, READ(tagCTalkGong),
         [] {
             // A 16-bit count of 0 makes a 4-byte packet.
             EXPECT_EQ(IPY_CTalkGong().GetLen(), 0);
             EXPECT_EQ(IPY_CTalkGong().GetContent(), "");
         }},
        {"count does not fit", Hex("02 02 00"), 0, nullptr, READ(tagCTalkQing),
         [] { EXPECT_EQ(IPY_CTalkQing().GetLen(), 0); }},
        {"text longer than the packet", Hex("02 03 05 00 41 42"), 0, nullptr, READ(tagCTalkBang),
         [] {
             // Count 5 is read but only two bytes follow, so the read fails with Len 5 and no
             // text. In the case before, only one count byte arrives and Len reads 0.
             EXPECT_EQ(IPY_CTalkBang().GetLen(), 5);
             EXPECT_EQ(IPY_CTalkBang().GetContent(), "");
         }},
        {"one byte left over", Hex("02 04 02 00 41 42 43"), 0, "tagCTalkYou", READ(tagCTalkYou),
         [] {
             // The text "AB" is stored before the leftover byte makes the read fail with a
             // warning.
             EXPECT_EQ(IPY_CTalkYou().GetLen(), 2);
             EXPECT_EQ(IPY_CTalkYou().GetContent(), "AB");
         }},
        {"content with a zero byte", Hex("02 07 03 00 41 00 42"), 7, nullptr, READ(tagCTalkArea),
         [] {
             EXPECT_EQ(IPY_CTalkArea().GetLen(), 3);
             // Content stops at the zero; the record field still holds all three bytes.
             EXPECT_EQ(IPY_CTalkArea().GetContent(), "A");
             EXPECT_EQ(GettagCTalkArea()->Content, std::string("A\0B", 3));
         }},
        {"whisper without a target name", Hex("02 06 01 00 02 00 48 49"), 8, nullptr, READ(tagCTalkMi),
         [] {
             IPY_CTalkMi view;
             // One-byte TalkType, one-byte name count 0, then a 16-bit content count 2 and "HI": 2
             // + 1 + 1 + 2 + 2 = 8.
             EXPECT_EQ(view.GetTalkType(), 1);
             EXPECT_EQ(view.GetTargetNameLen(), 0);
             EXPECT_EQ(view.GetTargetName(), "");
             EXPECT_EQ(view.GetLen(), 2);
             EXPECT_EQ(view.GetContent(), "HI");
         }},
        {"whisper with name and content", Hex("02 06 05 02 41 42 03 00 43 44 45"), 11, nullptr,
         READ(tagCTalkMi),
         [] {
             IPY_CTalkMi view;
             // Type 5, name count 2 "AB", content count 3 "CDE": 2 + 1 + 1 + 2 + 2 + 3 = 11.
             EXPECT_EQ(view.GetTalkType(), 5);
             EXPECT_EQ(view.GetTargetName(), "AB");
             EXPECT_EQ(view.GetLen(), 3);
             EXPECT_EQ(view.GetContent(), "CDE");
         }},
        {"whisper cut inside the name", Hex("02 06 05 04 41 42"), 0, nullptr, READ(tagCTalkMi),
         [] {
             EXPECT_EQ(IPY_CTalkMi().GetTalkType(), 5);
             EXPECT_EQ(IPY_CTalkMi().GetTargetNameLen(), 4);
             // Name count 4 over two bytes: type and count are set, but the name stays empty.
             EXPECT_EQ(IPY_CTalkMi().GetTargetName(), "");
         }},
        {"whisper by id", Hex("02 09 01 FF FF FF FF 01 00 5A"), 10, nullptr, READ(tagCTalkMiFix),
         [] {
             // After a leading byte come the signed id FF FF FF FF (-1), a 16-bit count 1 and "Z":
             // 2 + 1 + 4 + 2 + 1 = 10.
             EXPECT_EQ(IPY_CTalkMiFix().GetPlayerID(), -1);
             EXPECT_EQ(IPY_CTalkMiFix().GetContent(), "Z");
         }},
        {"letter", Hex("02 0A 07 00 00 00 01 41 02 00 42 43"), 12, nullptr, READ(tagCWriteLetter),
         [] {
             IPY_CWriteLetter view;
             // Id 7, a one-byte title count 1 "A", then a 16-bit content count 2 "BC": 2 + 4 + 1 +
             // 1 + 2 + 2 = 12.
             EXPECT_EQ(view.GetPlayerID(), 7);
             EXPECT_EQ(view.GetTitleLen(), 1);
             EXPECT_EQ(view.GetTitle(), "A");
             EXPECT_EQ(view.GetLen(), 2);
             EXPECT_EQ(view.GetContent(), "BC");
         }},
        {"empty letter with 8-bit counts", Hex("02 0B 00 00"), 4, nullptr, READ(tagCGBLetter),
         [] {
             // Both counts are one byte here, so two zero counts make 4 bytes.
             EXPECT_EQ(IPY_CGBLetter().GetTitle(), "");
             EXPECT_EQ(IPY_CGBLetter().GetContentLen(), 0);
         }},
        {"letter with 8-bit counts", Hex("02 0B 01 54 02 43 44"), 7, nullptr, READ(tagCGBLetter),
         [] {
             // 2 + 1 + 1 ("T") + 1 + 2 ("CD") = 7.
             EXPECT_EQ(IPY_CGBLetter().GetTitle(), "T");
             EXPECT_EQ(IPY_CGBLetter().GetContentLen(), 2);
             EXPECT_EQ(IPY_CGBLetter().GetContent(), "CD");
         }},
        {"group letter full", Hex("02 0C") + Repeat(60, 'x'), 62, nullptr, READ(tagCGroupLetter),
         [] { EXPECT_EQ(IPY_CGroupLetter().GetContent(), Repeat(59, 'x')); }},
        {"group letter one short", Hex("02 0C") + Repeat(59, 'x'), 0, nullptr, READ(tagCGroupLetter),
         [] { EXPECT_EQ(IPY_CGroupLetter().GetContent(), ""); }},
        {"group letter one long", Hex("02 0C") + Repeat(61, 'x'), 0, nullptr, READ(tagCGroupLetter), nullptr},
        {"battlefield talk", Hex("02 0D 01 00 21"), 5, nullptr, READ(tagCTalkBattlefield),
         [] { EXPECT_EQ(IPY_CTalkBattlefield().GetContent(), "!"); }},
    });
}
