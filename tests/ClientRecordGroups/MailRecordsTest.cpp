/*
 * Checks the group 16 to 19 readers, chiefly the mail record. It has fixed name and title fields,
 * a counted content text, and a counted list of one-byte items whose indexes the view checks
 * against what was actually read. Out-of-range item access throws Exception and logs "assert
 * fail".
 */
#include "Platform/Exception.h"
#include "ShareDefine/ClientRecords/ClientGroup16_19.h"
#include "ShareDefine/ClientRecords/ClientGroup16_19Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// A mail to "bob" titled "hi" with the given content, money 9, letter type 1 and items.
std::string Mail(const std::string& content, const std::string& items) {
    // The name field is 33 bytes and the title 21, each padded with zeros.
    std::string name = "bob";
    name.resize(33, '\0');
    std::string title = "hi";
    title.resize(21, '\0');
    // Only the low byte of the 16-bit content length is set, so content must stay under 256 bytes.
    const auto c = static_cast<char>(content.size());
    // A bare mail is 2 + 33 + 21 + 2 + 4 money + 1 type + 1 item count = 64 bytes, and content and
    // items add their own lengths.
    return Hex("12 02") + name + title + std::string{c, 0} + content + Hex("09 00 00 00 01") +
           std::string(1, static_cast<char>(items.size())) + items;
}
} // namespace

TEST(MailRecords, PacketsOfTheTables) {
    // Cutting the last item byte fails the read but leaves ItemCount at the 3 sent. One extra byte
    // also fails, and that case names the record.
    RunPacketCases({
        {"bare mail", Mail("", ""), 64, nullptr, READ(tagCSendMail),
         [] {
             IPY_CSendMail view;
             EXPECT_EQ(view.GetTagName(), "bob");
             EXPECT_EQ(view.GetTitle(), "hi");
             EXPECT_EQ(view.GetContentLen(), 0);
             EXPECT_EQ(view.GetContent(), "");
             EXPECT_EQ(view.GetMoney(), 9);
             EXPECT_EQ(view.GetLetterType(), 1);
             EXPECT_EQ(view.GetItemCount(), 0);
         }},
        {"content and three items", Mail("ABCDE", Hex("07 FF 00")), 72, nullptr, READ(tagCSendMail),
         [] {
             // 72 = 64 + 5 content bytes + 3 item bytes. Each item is a single byte, so FF gives
             // 255.
             IPY_CSendMail view;
             EXPECT_EQ(view.GetContent(), "ABCDE");
             EXPECT_EQ(view.GetItemCount(), 3);
             EXPECT_EQ(view.GetItem(0), 7);
             EXPECT_EQ(view.GetItem(1), 255);
             EXPECT_EQ(view.GetItem(2), 0);
         }},
        {"one item byte missing", Mail("ABCDE", Hex("07 FF 00")).substr(0, 71), 0, nullptr,
         READ(tagCSendMail), [] { EXPECT_EQ(IPY_CSendMail().GetItemCount(), 3); }},
        {"a byte left over", Mail("ABCDE", Hex("07 FF 00")) + Hex("00"), 0, "tagCSendMail",
         READ(tagCSendMail), nullptr},
        {"content with a zero", Mail(Hex("41 00 42"), ""), 67, nullptr, READ(tagCSendMail),
         [] {
             // Content stops at its first zero while its length stays 3.
             EXPECT_EQ(IPY_CSendMail().GetContentLen(), 3);
             EXPECT_EQ(IPY_CSendMail().GetContent(), "A");
         }},
        {"mail id without a zero", Hex("12 01") + Repeat(40, 'i'), 42, nullptr, READ(tagCOpenLetter),
         [] { EXPECT_EQ(IPY_COpenLetter().GetMailID(), Repeat(39, 'i')); }},
        {"saved mail id without a zero", Hex("12 07") + Repeat(40, 'i'), 42, nullptr, READ(tagCSaveMail),
         [] { EXPECT_EQ(IPY_CSaveMail().GetMailID(), Repeat(39, 'i')); }},
        {"friend's full name", Hex("11 01") + Repeat(33, 'f') + Hex("FF FF FF FF"), 39, nullptr,
         READ(tagCAddFriend),
         [] {
             // 33 f's with no zero keep 32 characters, and the signed id after them reads -1.
             EXPECT_EQ(IPY_CAddFriend().GetTagName(), Repeat(32, 'f'));
             EXPECT_EQ(IPY_CAddFriend().GetTagID(), -1);
         }},
        {"group name without a zero", Hex("11 04 01 00 00 00") + Repeat(15, 'g'), 21, nullptr,
         READ(tagCChangeFriendGroupName),
         [] { EXPECT_EQ(IPY_CChangeFriendGroupName().GetGroupName(), Repeat(14, 'g')); }},
        {"question number FF FF", Hex("13 03 01 FF FF 02"), 6, nullptr, READ(tagCActivateExamSpecialFunction),
         [] {
             // FF FF is unsigned here, so it gives 65535.
             EXPECT_EQ(IPY_CActivateExamSpecialFunction().GetQuestionNO(), 65535);
             EXPECT_EQ(IPY_CActivateExamSpecialFunction().GetFunctionNO(), 2);
         }},
        {"delete friend one short", Hex("11 02 01 00 00"), 0, nullptr, READ(tagCDeleteFriend),
         [] { EXPECT_EQ(IPY_CDeleteFriend().GetMemberID(), 0); }},
        {"delete friend one long", Hex("11 02 01 00 00 00 00"), 0, nullptr, READ(tagCDeleteFriend),
         [] { EXPECT_EQ(IPY_CDeleteFriend().GetMemberID(), 0); }},
        {"billboard", Hex("10 02 04"), 3, nullptr, READ(tagCWatchBillboardPrize),
         [] { EXPECT_EQ(IPY_CWatchBillboardPrize().GetType(), 4); }},
    });
}

TEST(MailRecords, MailTitleKeepsTwentyBytes) {
    std::string packet = Mail("", "");
    // Offset 35 is just past the 2 header bytes and the 33-byte name. Filling all 21 title bytes
    // with no zero still reads 64 bytes but keeps 20 characters.
    packet.replace(35, 21, Repeat(21, 't'));
    ASSERT_EQ(GettagCSendMail()->ReadData(packet.data(), static_cast<int>(packet.size())), 64);
    EXPECT_EQ(IPY_CSendMail().GetTitle(), Repeat(20, 't'));
}

// An item index is checked against the items actually read, not against the count the client sent.
TEST(MailRecords, ItemIndexOutsideWhatWasReadIsAScriptError) {
    LogCapture log;
    const std::string full = Mail("", Hex("07 08"));
    // Two items make 66 bytes.
    ASSERT_EQ(GettagCSendMail()->ReadData(full.data(), static_cast<int>(full.size())), 66);
    IPY_CSendMail view;
    EXPECT_EQ(view.GetItem(1), 8);
    // Index 2 equals the count, and -1 is negative. Each throws Exception and logs one "assert
    // fail".
    EXPECT_THROW(view.GetItem(2), Exception);
    EXPECT_THROW(view.GetItem(-1), Exception);
    EXPECT_EQ(log.Count("assert fail"), 2);

    const std::string cut = full.substr(0, 65); // counts two items, holds one byte of them
    // The read fails, yet the count 2 remains. No items count as read, so even index 0 throws.
    ASSERT_EQ(GettagCSendMail()->ReadData(cut.data(), static_cast<int>(cut.size())), 0);
    EXPECT_EQ(view.GetItemCount(), 2);
    EXPECT_THROW(view.GetItem(0), Exception);
}
