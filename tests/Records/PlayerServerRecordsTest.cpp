/*
 * Checks how server-side records read from and write to little-endian byte buffers: how many bytes
 * each ReadData consumes, when a short, over-long or overstated length is refused with 0 or
 * accepted with a warning, and which log line, if any, appears. ByteWriter builds the input bytes
 * and LogCapture collects the lines the tests count. Compensation records are traced through a
 * list answer and a counted block, and merge results through ToServerPacket into
 * ServerToServerPacketParse and a script poster, with password bytes masked as ** in the dumps
 * shown.
 */
#include "ShareDefine/Records/MergeRecords.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ServerPacketParse.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// A compensation record: the 562 fixed bytes in their order, then the user data.
ByteWriter Expiation(int index, const std::string& accId, const std::string& userData) {
    // Sizes: 77 bytes through the date-time, 29 on the next line, 49 plus 36 for the nine 32-bit
    // values, 46 for the text and small fields, 321 for the 300-byte text and the rest, and a
    // 4-byte length: 562.
    ByteWriter w;
    w.U32(static_cast<uint32_t>(index)).Chars(accId, 65).U32(0).U32(0x40E00000); // 2^15 days as a date-time
    w.U32(1).U32(2).U32(3).U32(4).U32(5000).U16(3).U8(0).U8(2).U16(7).U8(1).U8(4).U8(0);
    w.U32(50).U32(60).U8(2).U8(0).U16(0).U32(0).Chars("maker", 33);
    for (int i = 1; i <= 9; ++i)
        w.U32(static_cast<uint32_t>(i));
    w.U16(24).Chars("2026-12-14 09:00:00", 30).U8(0).U8(0).U8(0).U8(0).U16(0).U32(0).U32(0);
    w.Chars("", 300).U32(0).U32(0).U32(0).U32(0).U8(0).U32(77);
    // User data carries a 32-bit length and no terminator, so an element with "user-data" takes
    // 562 + 9 = 571 bytes.
    w.U32(static_cast<uint32_t>(userData.size())).Text(userData);
    return w;
}
} // namespace

TEST(PlayerServerRecords, LogoutIsTolerant) {
    LogCapture log;
    ByteWriter w;
    // Seven bytes: a leading byte, PlayerID 123456 as 40 E2 01 00, IsSave, and one extra byte
    // 0xAA.
    w.U8(3).U32(123456).U8(1).U8(0xAA);
    tagGMPlayerLogout r;
    // Given 7 bytes, the record takes its 6, ignores the extra byte and logs a warning with a hex
    // dump of all 7, ending in two spaces.
    EXPECT_EQ(r.ReadData(w.Data(), 7), 6);
    EXPECT_EQ(+r.PlayerID, 123456u);
    EXPECT_EQ(+r.IsSave, 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Error in tagGMPlayerLogout : 03 40 E2 01 00 01 AA  "));
    log.Reset();
    // Five bytes are short of the 6-byte record and are refused without a line; exactly 6 are read
    // without one.
    EXPECT_EQ(r.ReadData(w.Data(), 5), 0);
    EXPECT_EQ(r.ReadData(w.Data(), 6), 6);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PlayerServerRecords, ChangeMapAnswerCarriesItsText) {
    ByteWriter w;
    // 18 bytes: two leading, three 32-bit values, three bytes ending with DestCopyMapID 2, and a
    // text length of 0 with no text.
    w.U8(6).U8(3).U32(101).U32(30).U32(40).U8(1).U8(9).U8(2).U8(0);
    tagBMCanChangeMap r;
    EXPECT_EQ(r.ReadData(w.Data(), w.Size()), 18);
    EXPECT_EQ(+r.MapID, 101u);
    EXPECT_EQ(r.DestCopyMapID, 2);
    ByteWriter cut;
    // The text length says 5 but only "full", 4 bytes, follows, so the read is refused.
    cut.U8(6).U8(1).U32(101).U32(30).U32(40).U8(1).U8(9).U8(2).U8(5).Text("full");
    EXPECT_EQ(r.ReadData(cut.Data(), cut.Size()), 0);
}

TEST(PlayerServerRecords, MailListAndCompensationLists) {
    // Three bytes are read whole and leave Mails empty, so an answer without mail is accepted.
    const unsigned char noMail[] = {9, 0, 0};
    tagDBGetPlayerMail mail;
    EXPECT_EQ(mail.ReadData(reinterpret_cast<const char*>(noMail), 3), 3);
    EXPECT_TRUE(mail.Mails.empty());

    ByteWriter w;
    // Two leading bytes, then two compensation elements back to back: 562 bytes for the first with
    // empty user data and 571 for the second.
    w.U8(18).U8(2).Text(Expiation(1, "acc1", "").Bytes()).Text(Expiation(2, "acc2", "user-data").Bytes());
    tagDMGetExpiationExResult r;
    ASSERT_EQ(r.ReadData(w.Data(), w.Size()), 2 + 562 + 571);
    ASSERT_EQ(r.Expiations.size(), 2u);
    EXPECT_EQ(r.Expiations[1].ExpiationIndex, 2);
    EXPECT_STREQ(r.Expiations[1].AccID, "acc2");
    EXPECT_EQ(r.Expiations[1].UserData, "user-data");
    EXPECT_EQ(r.Expiations[0].ItemTypeID, 5000);
    EXPECT_EQ(+r.Expiations[0].Count, 3);
    EXPECT_EQ(r.Expiations[0].FamilyActiveValue, 77);
    EXPECT_EQ(r.Expiations[0].ExpiationTime, 32768.0);

    // One byte short of the second element's user data: the whole answer is refused.
    EXPECT_EQ(r.ReadData(w.Data(), w.Size() - 1), 0);

    // The compensation writes its fields back in the same order.
    ASSERT_EQ(r.ReadData(w.Data(), w.Size()), w.Size());
    // The full reread restores both elements after the refused read; the second element, written
    // alone, must equal the bytes Expiation built for it.
    tagExpiation& e = r.Expiations[1];
    EXPECT_EQ(std::string(e.GetBuffer(), static_cast<size_t>(e.GetLength())), Expiation(2, "acc2", "user-data").Bytes());
}

TEST(PlayerServerRecords, CarriedRecordsAreReadWithinTheirBlock) {
    LogCapture log;
    // A pet compensation in a text one byte short of the record: refused, so it reads as not valid.
    ByteWriter w;
    // A leading byte, a 16-bit length of 404 and 404 one-bytes; the text record consumes 3 + 404 =
    // 407.
    w.U8(111).U16(404).Fill(404, 1);
    tagBDStringTypeSend text;
    ASSERT_EQ(text.ReadData(w.Data(), w.Size()), 3 + 404);
    tagPetExpiation pet;
    // The pet compensation is read from the carried text alone, so it is bounded by those 404
    // bytes, not the outer buffer.
    EXPECT_EQ(pet.ReadData(text.Data.data(), static_cast<int>(text.Data.size())), 0);
    EXPECT_EQ(+pet.IsValid, 0u);

    // Mail items: the count says three, the block holds two.
    ByteWriter items;
    // A count of 3 over two elements: ReadCountedRecords returns false yet keeps the two it read.
    items.U32(3).Text(Expiation(1, "a", "x").Bytes()).Text(Expiation(2, "b", "").Bytes());
    std::vector<tagExpiation> read;
    EXPECT_FALSE(ReadCountedRecords(items.Bytes(), read));
    EXPECT_EQ(read.size(), 2u);
    read.clear();
    ByteWriter huge;
    // A count of 0xFFFFFFFF over 10 zero bytes is refused with nothing appended.
    huge.U32(0xFFFFFFFF).Fill(10, 0);
    EXPECT_FALSE(ReadCountedRecords(huge.Bytes(), read));
    EXPECT_TRUE(read.empty());
    ByteWriter two;
    two.U32(2).Text(Expiation(1, "a", "x").Bytes()).Text(Expiation(2, "b", "").Bytes());
    EXPECT_TRUE(ReadCountedRecords(two.Bytes(), read));
    EXPECT_EQ(read.size(), 2u);
    // None of these refusals writes a log line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PlayerServerRecords, MailContentIsTolerant) {
    LogCapture log;
    ByteWriter w;
    // 118 bytes: 109 of fixed fields through the byte 7, a 16-bit length 5 with "hello", then
    // TitleUseSysMessage 1 and a zero byte.
    w.U32(1).U32(2).Chars("mail-1", 40).U8(0).Chars("sender", 33).Chars("title", 21).U32(100).U8(1).U8(7);
    w.U16(5).Text("hello").U8(1).U8(0);
    tagDBMailList r;
    ASSERT_EQ(r.ReadData(w.Data(), w.Size()), 118);
    EXPECT_EQ(r.Content, "hello");
    EXPECT_EQ(r.TitleUseSysMessage, 1);
    ByteWriter longer = w;
    longer.U8(0);
    // One byte beyond the record: still 118 consumed, and exactly one warning line.
    EXPECT_EQ(r.ReadData(longer.Data(), longer.Size()), 118);
    EXPECT_EQ(log.Count("Error in tagDBMailList : "), 1);
    // 112 bytes hold the 109 fixed, the 2-byte length and only one of the five content bytes, so
    // the read is refused.
    EXPECT_EQ(r.ReadData(w.Data(), 112), 0);
}

// One mail attachment with every text field full to its last byte, so the forced terminators show.
ByteWriter MailAttachment(const std::string& userData, uint32_t declaredLength) {
    ByteWriter w;
    // The fixed part is 160 bytes: 40 + 1 + 40, 20 bytes of numbers, 4 + 33 for the maker, nine
    // 16-bit stones and the 32-bit declared length; the user data follows.
    w.Fill(40, 'm').U8(2).Fill(40, 'g').U32(5001).U16(3).U8(4).U8(5).U32(1500).U32(3000).U8(2).U8(6).U16(700);
    w.U32(88).Fill(33, 'n');
    for (int i = 1; i <= 9; ++i)
        w.U16(static_cast<uint32_t>(i));
    w.U32(declaredLength).Text(userData);
    return w;
}

TEST(PlayerServerRecords, MailAttachmentReadRules) {
    // An embedded zero byte, so the read must take the declared length instead of stopping at the
    // first zero.
    const std::string data("u\0d", 3);
    const ByteWriter whole = MailAttachment(data, 3);
    ByteWriter longer = whole;
    longer.Fill(2, 'x');
    const struct {
        const char* Name;
        std::string Bytes;
        int Length; // 0: the bytes' own length
        int Result;
        bool Logged;
    } rows[] = {
        {"exact", whole.Bytes(), 0, 163, false},
        {"unbounded", whole.Bytes(), -1, 163, false},
        {"longer than the record", longer.Bytes(), 0, 163, true},
        {"below the fixed part", whole.Bytes().substr(0, 159), 0, 0, false},
        {"user data cut short", whole.Bytes().substr(0, 162), 0, 0, false},
        {"user data length past the data", MailAttachment("", 0xFFFFFFF0u).Bytes(), 0, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        LogCapture log;
        tagDBMailItemList r;
        // A row length of 0 means the buffer's own size; any other value, the -1 row included, is
        // passed as 0, which asks for an unbounded read.
        const int length = row.Length == 0 ? static_cast<int>(row.Bytes.size()) : 0;
        EXPECT_EQ(r.ReadData(row.Bytes.data(), length), row.Result);
        EXPECT_EQ(log.Count("Error in tagDBMailItemList : "), row.Logged ? 1 : 0);
        if (row.Result == 0)
            continue;
        // Each 40-byte text reads back as 39 characters and the 33-byte maker name as 32, because
        // the last byte is given to the terminator.
        EXPECT_EQ(std::string(r.MailID), std::string(39, 'm'));
        EXPECT_EQ(std::string(r.ItemGUID), std::string(39, 'g'));
        EXPECT_EQ(std::string(r.MakerName), std::string(32, 'n'));
        EXPECT_EQ(+r.ItemID, 5001u);
        EXPECT_EQ(+r.SoulProperty, 700);
        EXPECT_EQ(+r.Maker, 88u);
        EXPECT_EQ(+r.Stone1, 1);
        EXPECT_EQ(+r.Stone9, 9);
        EXPECT_EQ(r.UserData, data);
    }
    // Read from a block, the record never reaches past it.
    tagDBMailItemList r;
    // From the 165-byte block ReadFrom takes the record's 163 bytes (160 fixed plus 3 of user
    // data); from 162 bytes it refuses, since the user data would run past the block.
    EXPECT_EQ(r.ReadFrom(longer.Data(), longer.Size()), 163);
    EXPECT_EQ(r.ReadFrom(whole.Data(), 162), 0);
}

// A fixed record of the exact rule refuses any other length without a line.
TEST(PlayerServerRecords, MailListEntryIsExact) {
    ByteWriter w;
    // 98 bytes: a 40-byte id, two bytes, a 33-byte sender, a 21-byte title, TitleUseSysMessage 1
    // and ExistTime 9.
    w.Fill(40, 'i').U8(3).U8(4).Fill(33, 's').Fill(21, 't').U8(1).U8(9);
    ByteWriter longer = w;
    longer.U8(0);
    const struct {
        const char* Name;
        const ByteWriter* Bytes;
        int Length;
        int Result;
        bool Logged;
    } rows[] = {
        {"exact", &w, 98, 98, false},
        {"unbounded", &w, 0, 98, false},
        {"one byte more", &longer, 99, 0, false},
        {"one byte less", &w, 97, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        LogCapture log;
        tagDBMailInfo r;
        // Length 0 reads unbounded and takes exactly 98; 99 and 97 are both refused, and no row
        // logs.
        EXPECT_EQ(r.ReadData(row.Bytes->Data(), row.Length), row.Result);
        EXPECT_EQ(log.Count("Error in tagDBMailInfo : "), row.Logged ? 1 : 0);
        if (row.Result == 0)
            continue;
        EXPECT_EQ(std::string(r.MailID), std::string(39, 'i'));
        EXPECT_EQ(std::string(r.SenderName), std::string(32, 's'));
        EXPECT_EQ(std::string(r.Title), std::string(20, 't'));
        EXPECT_EQ(+r.ExistTime, 9);
        EXPECT_EQ(+r.TitleUseSysMessage, 1);
    }
}

TEST(PlayerServerRecords, MergeResultsBecomeServerPacketsWithTheirPasswordsHidden) {
    LogCapture log;
    // Four bytes read whole; ToServerPacket turns them into a 5-byte server packet whose bytes are
    // fixed below.
    const unsigned char empty[] = {118, 1, 0, 0};
    tagMPQueryRegisterResult result;
    ASSERT_EQ(result.ReadData(reinterpret_cast<const char*>(empty), 4), 4);
    tagGMMergeQueryNewAccountResult converted;
    ToServerPacket(result, converted);
    ASSERT_EQ(converted.GetLength(), 5);
    EXPECT_EQ(std::string(converted.GetBuffer(), 5), std::string("\x09\x02\x01\x00\x00", 5));

    ByteWriter w;
    // 16 bytes: two leading, a 32-bit length 2 with "no", a one-byte length with "a", a one-byte
    // length 4 with "pass", and one extra zero byte.
    w.U8(117).U8(0).U32(2).Text("no").U8(1).Text("a").U8(4).Text("pass").U8(0);
    tagMPRegisterPlayerResult reg;
    // Unlike the logout record, this one refuses the extra byte; its warning dump keeps the length
    // byte 04 but masks the four password bytes.
    EXPECT_EQ(reg.ReadData(w.Data(), w.Size()), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Error in tagMPRegisterPlayerResult : 75 00 02 00 00 00 6E 6F 01 61 04 ** ** ** ** 00  "));
    // Dump gives the same masked text with one trailing space; the log line carries one more.
    EXPECT_EQ(tagMPRegisterPlayerResult::Dump(w.Data(), w.Size()), "75 00 02 00 00 00 6E 6F 01 61 04 ** ** ** ** 00 ");
    ASSERT_EQ(reg.ReadData(w.Data(), w.Size() - 1), w.Size() - 1);
    tagGMMergeRegisterPlayerResult out;
    ToServerPacket(reg, out);
    // The converted packet is 16 bytes, starting 9, 1 and a zero byte before the same fields; the
    // password travels in clear, and only the dumps mask it.
    ASSERT_EQ(out.GetLength(), 9 + 2 + 1 + 4);
    ByteWriter expected;
    expected.U8(9).U8(1).U8(0).U32(2).Text("no").U8(1).Text("a").U8(4).Text("pass");
    const std::string wire(out.GetBuffer(), 16);
    EXPECT_EQ(wire, expected.Bytes());

    // Handed to the dispatcher like any server packet; the scripts get it byte for byte.
    struct Loader : IServerScriptPoster {
        std::string Packet;
        // Accepts only the pair 9, 1, the first two bytes of the converted packet, and keeps
        // whatever is posted.
        bool IsPacketRegistered(uint8_t cmd, uint8_t subCmd) override { return cmd == 9 && subCmd == 1; }
        void PostPacketAsk(int, int, uint8_t, uint8_t, std::string_view packet) override { Packet = packet; }
    } loader;
    ServerToServerPacketParse parse;
    parse.SetScriptPoster(&loader);
    // OnRecvPacket returns 1 for the 16-byte packet and hands it to the poster unchanged.
    EXPECT_EQ(parse.OnRecvPacket(2, 0, wire.data(), 16), 1);
    EXPECT_EQ(loader.Packet, wire);
    // ServerPacketDump masks the password in the converted packet as well, keeping its length
    // byte.
    EXPECT_EQ(ServerPacketDump(wire.data(), 16), "09 01 00 02 00 00 00 6E 6F 01 61 04 ** ** ** ** ");
}
