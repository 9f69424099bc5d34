/*
 * Checks the login-side records against packets built byte by byte. The records are the map
 * server's login with its length-prefixed data block, the 846-byte player record read from that
 * block or alone, the remap arrival with its summon, NPC and pet lists, and the fixed records sent
 * back. Reads are tried at, below and above their lengths. Every logged hex dump must hide the
 * warehouse password.
 */
#include "ShareDefine/Records/LoginRecords.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// An 846-byte player record with a few fields set at their offsets, the warehouse password included.
std::string PlayerBytes() {
    // Zero-filled, so every field not set below reads as 0.
    std::string p(846, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[at + i] = static_cast<char>(v >> (8 * i));
    };
    put32(0, 900001);               // PlayerID
    p.replace(4, 4, "acc1");        // AccID
    // The 33 bytes fill the whole name field, so the reader must force the last one to zero,
    // leaving the 32 checked later.
    p.replace(69, 33, std::string(33, 'P')); // PlayerName, no terminator
    put32(236, 501);                // MapID
    p[248] = 12;                    // PosX
    p.replace(436, 6, "secret");    // WarehousePsw
    put32(798, 7);                  // ServerID
    return p;
}

ByteWriter Login(const std::string& body, const std::string& acc) {
    ByteWriter w;
    // Index, session and a 16-byte address come first, then the data length: 4 for the CRC, 1 for
    // the flag, plus the body. The 851-byte body used below gives 856.
    w.U32(3).U32(0x5000).Chars("10.0.0.1", 16).U32(static_cast<uint32_t>(5 + body.size()));
    // The account follows the data block with a 2-byte length, and a trailing zero word ends the
    // packet.
    w.U32(0xCAFEBABE).U8(0).Text(body).U16(static_cast<uint32_t>(acc.size())).Text(acc).U32(0);
    return w;
}
} // namespace

TEST(LoginRecords, LoginReadsWithItsRealLength) {
    LogCapture log;
    const std::string body = PlayerBytes() + "lists";
    ByteWriter w = Login(body, "account");
    tagMapServerPlayerLogin login;
    // The whole packet is consumed, including the body's 5 bytes past the player record.
    ASSERT_EQ(login.ReadData(w.Data(), w.Size()), w.Size());
    EXPECT_EQ(+login.Index, 3u);
    EXPECT_EQ(+login.SessionID, 0x5000u);
    EXPECT_STREQ(login.IP, "10.0.0.1");
    EXPECT_EQ(login.Acc, "account");
    uint32_t crc = 0;
    uint8_t flag = 9;
    // Reads the CRC and flag from the front of the data block. The flag starts at 9, so the 0
    // afterwards can only have come from the packet.
    ASSERT_TRUE(ReadLoginDataHead(login, crc, flag));
    EXPECT_EQ(crc, 0xCAFEBABEu);
    EXPECT_EQ(flag, 0);
    tagDBPlayer player;
    ASSERT_TRUE(ReadLoginPlayer(login, player));
    EXPECT_EQ(+player.PlayerID, 900001u);
    EXPECT_STREQ(player.AccID, "acc1");
    EXPECT_EQ(std::string(player.PlayerName), std::string(32, 'P'));
    EXPECT_EQ(+player.MapID, 501u);
    EXPECT_EQ(+player.PosX, 12);
    EXPECT_EQ(+player.ServerID, 7u);
    EXPECT_TRUE(log.Lines().empty()); // the saved lists behind the record are not an error

    // One byte more than the fields: refused with the record's line, the password hidden.
    ByteWriter longer = w;
    longer.U8(1);
    // One byte past the last field makes the read fail and return 0.
    EXPECT_EQ(login.ReadData(longer.Data(), longer.Size()), 0);
    ASSERT_EQ(log.Count("Error in tagMapServerPlayerLogin : "), 1);
    EXPECT_EQ(log.Count("73 65 63 72 65 74"), 0); // "secret"
    // The 15 bytes of the warehouse password, body bytes 436 to 450, show as ** in the dumped
    // line.
    EXPECT_EQ(log.Count("** ** ** ** ** ** ** ** ** ** ** ** ** ** **"), 1);

    // A body one byte short of the player record.
    ByteWriter shortBody = Login(PlayerBytes().substr(0, 845), "");
    // The login itself still reads; only the player record inside it is too short.
    ASSERT_EQ(login.ReadData(shortBody.Data(), shortBody.Size()), shortBody.Size());
    EXPECT_FALSE(ReadLoginPlayer(login, player));
    // A failed player read leaves PlayerID at 0.
    EXPECT_EQ(+player.PlayerID, 0u);
    // A login whose data length claims more than the packet holds.
    EXPECT_EQ(login.ReadData(w.Data(), w.Size() - 10), 0);
}

TEST(LoginRecords, LoginAddressIsTerminated) {
    ByteWriter w;
    w.U32(1).U32(2).Fill(16, '9').U32(0).U16(0).U32(0);
    tagMapServerPlayerLogin login;
    // 4 + 4 + 16 + 4 + 2 + 4 = 34 bytes, with an empty data block and an empty account.
    ASSERT_EQ(login.ReadData(w.Data(), w.Size()), 34);
    // All 16 address bytes are '9'; the record keeps 15 of them and ends the text with a zero.
    EXPECT_EQ(std::string(login.IP), std::string(15, '9'));
    tagDBPlayer player;
    // With no data block there is no player record to read.
    EXPECT_FALSE(ReadLoginPlayer(login, player));
}

TEST(LoginRecords, PlayerRecordIsTolerant) {
    LogCapture log;
    std::string bytes = PlayerBytes();
    tagDBPlayer player;
    // One byte short returns 0 and logs nothing.
    EXPECT_EQ(player.ReadData(bytes.data(), 845), 0);
    EXPECT_TRUE(log.Lines().empty());
    bytes.resize(900, '\x11');
    // Bytes past the 846 are accepted: the read reports 846 and logs a warning that dumps the
    // whole input.
    ASSERT_EQ(player.ReadData(bytes.data(), 900), 846);
    EXPECT_EQ(std::string(player.PlayerName), std::string(32, 'P'));
    EXPECT_STREQ(player.WarehousePsw, "secret");
    std::string dump = HexDump(bytes.data(), 900);
    // Each byte takes three characters in the dump: two hex digits and a space. Byte i is
    // therefore masked at i*3 and i*3+1, and 436 to 450 is the warehouse password.
    for (size_t i = 436; i < 451; ++i)
        dump[i * 3] = dump[i * 3 + 1] = '*';
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Error in tagDBPlayer : " + dump + " "));
    // Every text ends in a zero byte, whatever the sender put there.
    std::string full(846, 'z');
    ASSERT_EQ(player.ReadData(full.data(), 846), 846);
    // The record's memory is read at wire offsets here, so it must be laid out byte for byte as
    // the wire. 68, 101 and 450 are the last bytes of AccID, PlayerName and WarehousePsw.
    for (size_t at : {68, 101, 179, 423, 450, 510, 535, 565, 720, 770, 797})
        EXPECT_EQ(reinterpret_cast<const char*>(&player)[at], 0) << at;
    // The warehouse password reads its first 14 bytes, as the client's password records do.
    EXPECT_EQ(std::string(player.WarehousePsw, 15), std::string(14, 'z') + std::string(1, '\0'));
    // The record's last byte ends no text and keeps what was sent.
    EXPECT_EQ(reinterpret_cast<const char*>(&player)[845], 'z');
}

namespace {
// Seven summon fields of 26 bytes, the buff count, then 16 bytes per buff, then buffBytes zero
// bytes.
ByteWriter SummonBytes(int buffs, int buffBytes) {
    ByteWriter s;
    s.U32(1).U32(2).U16(3).U32(4).U32(5).U32(6).U32(7).U8(static_cast<uint32_t>(buffs));
    for (int i = 0; i < buffs; ++i)
        s.U8(1).U16(2).U32(3).U32(4).U32(5).U8(6);
    s.Fill(static_cast<size_t>(buffBytes), 0);
    return s;
}

ByteWriter Remap(const ByteWriter& summon) {
    ByteWriter w;
    // These fields plus FromLineID's 2 bytes below come to 35. The body's 4-byte length brings the
    // header to the 39 used in the offset later.
    w.U8(8).U32(900001).U32(0x5000).U32(3).U16(101).U16(10).U16(20).U16(1).U16(100).U32(55).U16(0).U16(5).U16(6);
    w.U16(2);
    const std::string body = PlayerBytes();
    w.U32(static_cast<uint32_t>(body.size())).Text(body).U16(3).Text("acc");
    // A zero byte, a summon count of 1 and that summon, then two more bytes.
    w.U8(0).U8(1).Text(summon.Bytes()).U8(1).U8(0);
    // One NPC entry: NPCID 7001 with count 4.
    w.U8(1).U32(7001).U16(4);
    w.U32(0x12345678).U8(0).U8(0);
    // One pet, whose ten words start with PetID 11.
    w.U8(1).U32(11).U32(12).U32(13).U32(14).U32(15).U32(16).U32(17).U32(18).U32(19).U32(20).U8(1).U8(1);
    w.U8(9).U16(8).U32(7).U32(6).U32(5).U8(4);
    // The transfer data, with a 4-byte length, must end the packet exactly.
    w.U32(4).Text("tran");
    return w;
}
} // namespace

TEST(LoginRecords, RemapReadsItsListsAndWritesThemBack) {
    ByteWriter w = Remap(SummonBytes(2, 0));
    tagMGPlayerRemap remap;
    ASSERT_EQ(remap.ReadData(w.Data(), w.Size()), w.Size());
    EXPECT_EQ(remap.DestMapID, 101);
    EXPECT_EQ(remap.FromMapValue, 55u);
    EXPECT_EQ(remap.FromLineID, 2);
    ASSERT_EQ(remap.Summons.size(), 1u);
    EXPECT_EQ(remap.Summons[0].Buffs.size(), 2u);
    ASSERT_EQ(remap.NPCs.size(), 1u);
    EXPECT_EQ(+remap.NPCs[0].NPCID, 7001u);
    EXPECT_EQ(+remap.NPCs[0].Count, 4);
    EXPECT_EQ(remap.CRC, 0x12345678u);
    ASSERT_EQ(remap.Pets.size(), 1u);
    EXPECT_EQ(remap.Pets[0].PetID, 11u);
    EXPECT_EQ(+remap.Pets[0].Buffs[0].BuffType, 9);
    EXPECT_EQ(remap.TransferData, "tran");
    tagDBPlayer player;
    ASSERT_TRUE(ReadRemapPlayer(remap, player));
    EXPECT_EQ(+player.PlayerID, 900001u);
    // Written back, the remap gives the input bytes exactly, its lists included.
    ASSERT_EQ(remap.GetLength(), w.Size());
    EXPECT_EQ(std::string(remap.GetBuffer(), static_cast<size_t>(w.Size())), w.Bytes());

    // A summon whose buff list does not fit in the packet fails the whole arrival.
    std::string tooMany = w.Bytes();
    const size_t buffCount = 39 + 846 + 2 + 3 + 1 + 1 + 26; // after the body, the account and two counts
    // 39 + 846 + 2 + 3 + 1 + 1 + 26 = 918, the summon's buff count, which must still hold 2.
    ASSERT_EQ(tooMany[buffCount], 2);
    // 60 buffs at 16 bytes each need 960 bytes, more than remain in the packet.
    tooMany[buffCount] = 60;
    tagMGPlayerRemap other;
    EXPECT_EQ(other.ReadData(tooMany.data(), static_cast<int>(tooMany.size())), 0);
    // A byte short of the full packet also fails.
    EXPECT_EQ(other.ReadData(w.Data(), w.Size() - 1), 0);
}

TEST(LoginRecords, SendBackRecordCountsItsBlocks) {
    tagMGPlayerChangeMapLogin back;
    back.Type = 19;
    back.MapID = 101;
    back.SetBuff(std::string(900, 'b'));
    back.SetAcc(std::string(20, 'a'));
    // 1 type byte, 4 for MapID, 4 for the buff length, 900 buff bytes, 4 for the account length
    // and 20 account bytes make 933.
    EXPECT_EQ(back.GetLength(), 933);
    std::string wire(back.GetBuffer(), 933);
    // Type 19, MapID 101, then the buff length 900, low byte first.
    EXPECT_EQ(wire.substr(0, 9), std::string("\x13\x65\x00\x00\x00\x84\x03\x00\x00", 9));
    // At 9 + 900 = 909 sits the account length 20.
    EXPECT_EQ(wire.substr(909, 4), std::string("\x14\x00\x00\x00", 4));

    tagMapServerPlayerLoginAnswer answer;
    answer.PlayerIndex = 4;
    answer.MapID = 101;
    answer.DataMapID = 100;
    // Three 4-byte fields in order: PlayerIndex, MapID and DataMapID.
    EXPECT_EQ(std::string(answer.GetBuffer(), 12), std::string("\x04\0\0\0\x65\0\0\0\x64\0\0\0", 12));
    tagMapKickPlayer kick;
    kick.Type = 1;
    kick.Reason = 99;
    EXPECT_EQ(std::string(kick.GetBuffer(), 2), "\x01\x63");
    tagObjPropertyRefresh refresh;
    // Nothing here sets the header, so the record sets it when built.
    EXPECT_EQ(+refresh.Head.Cmd, 4);
    EXPECT_EQ(+refresh.Head.SubCmd, 24);
}
