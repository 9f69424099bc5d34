#include "ShareDefine/Records/ScriptBuilt.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "ShareDefine/Records/ServerToMapViews.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
std::string ErrorLine(const char* record, const std::string& dump) {
    return std::string("Error in ") + record + " : " + dump + " ";
}

// 2/1: PlayerID 10, TeamID 20, TeamType 3, TeamLV 5.
const unsigned char kTeamRefresh[] = {0x02, 0x01, 0x0A, 0, 0, 0, 0x14, 0, 0, 0, 0x03, 0x05};
} // namespace

TEST(RecordCodec, FixedExactRecordAcceptsOnlyZeroOrItsSize) {
    const char* data = reinterpret_cast<const char*>(kTeamRefresh);
    struct Case {
        int Length;
        int Expected;
    } cases[] = {{0, 12}, {12, 12}, {11, 0}, {13, 0}, {1, 0}};
    LogCapture log;
    for (const Case& c : cases) {
        std::string buf(data, 12);
        buf.resize(20, '\x7F');
        tagMTeamRefresh r;
        EXPECT_EQ(r.ReadData(buf.data(), c.Length), c.Expected) << c.Length;
        if (c.Expected) {
            EXPECT_EQ(+r.PlayerID, 10);
            EXPECT_EQ(+r.TeamID, 20);
            EXPECT_EQ(+r.TeamType, 3);
            EXPECT_EQ(+r.TeamLV, 5);
        } else {
            EXPECT_EQ(+r.PlayerID, 0); // a refused read leaves the cleared record
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RecordCodec, FixedRecordKeepsThePacketsOwnHeaderAndWritesItself) {
    unsigned char bytes[12];
    std::memcpy(bytes, kTeamRefresh, 12);
    bytes[0] = 0x22; // the header is copied as it stands
    tagMTeamRefresh r;
    EXPECT_EQ(+r.Head.Cmd, 2);
    EXPECT_EQ(+r.Head.SubCmd, 1);
    ASSERT_EQ(r.ReadData(reinterpret_cast<const char*>(bytes), 12), 12);
    EXPECT_EQ(+r.Head.Cmd, 0x22);
    EXPECT_EQ(std::memcmp(r.GetBuffer(), bytes, 12), 0);
    r.Clear();
    EXPECT_EQ(+r.Head.Cmd, 2);
    EXPECT_EQ(+r.PlayerID, 0);
}

TEST(RecordCodec, FixedTextIsAlwaysTerminated) {
    ByteWriter w;
    w.U8(1).U8(1).Fill(30, 'A');
    tagMOnDay r;
    ASSERT_EQ(r.ReadData(w.Data(), w.Size()), 32);
    EXPECT_EQ(std::string(r.Time), std::string(29, 'A'));
    EXPECT_EQ(r.Time[29], 0);

    // 8/2 with two elements: each FamilyName and VSFamilyName ends at its byte 32.
    ByteWriter fb;
    fb.U8(8).U8(2).U8(2);
    for (int i = 0; i < 2; ++i)
        fb.U32(100 + i).U8(3).Fill(33, 'N').U32(200 + i).U8(4).Fill(33, 'V');
    ASSERT_EQ(fb.Size(), 3 + 152);
    tagMInitFamilyWarFB war;
    ASSERT_EQ(war.ReadData(fb.Data(), fb.Size()), 155);
    ASSERT_EQ(war.FamilyFB.size(), 2u);
    EXPECT_EQ(+war.FamilyFB[1].FamilyID, 101);
    EXPECT_EQ(+war.FamilyFB[1].VSFamilyID, 201);
    EXPECT_EQ(+war.FamilyFB[1].VSFamilyLV, 4);
    for (const tagMFamilyWarFB& e : war.FamilyFB) {
        EXPECT_EQ(std::string(e.FamilyName), std::string(32, 'N'));
        EXPECT_EQ(std::string(e.VSFamilyName), std::string(32, 'V'));
    }
}

TEST(RecordCodec, VariableExactRecordChecksEveryFieldAndTheEnd) {
    LogCapture log;
    // 1/8 with three maps: 9 + 12 bytes.
    ByteWriter w;
    w.U8(1).U8(8).U32(7).U8(1).U8(0).U8(3).U32(11).U32(12).U32(13);
    tagMActiveEvent r;
    ASSERT_EQ(r.ReadData(w.Data(), w.Size()), 21);
    EXPECT_EQ(r.MapList, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_TRUE(log.Lines().empty());

    // Four bytes too many: logged with the dump of all given bytes, refused.
    ByteWriter longer = w;
    longer.U32(0xDEADBEEF);
    EXPECT_EQ(r.ReadData(longer.Data(), longer.Size()), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, ErrorLine("tagMActiveEvent", HexDump(longer.Data(), 25))));

    // A count that claims more than is left: refused without a line.
    log.Reset();
    EXPECT_EQ(r.ReadData(w.Data(), w.Size() - 1), 0);
    ByteWriter msg;
    msg.U8(1).U8(19).U16(10).Text("hello");
    tagMBroadcastMsg b;
    EXPECT_EQ(b.ReadData(msg.Data(), msg.Size()), 0);
    EXPECT_EQ(b.MsgLen, 10); // the fields before the text keep what was read
    EXPECT_TRUE(b.Msg.empty());
    EXPECT_TRUE(log.Lines().empty());

    // Length 0: the caller vouches, nothing is tested.
    EXPECT_EQ(r.ReadData(longer.Data(), 0), 21);
    EXPECT_EQ(r.ReadData(w.Data(), 1), 0); // below the header
}

TEST(RecordCodec, ListsReadEveryElementOrNothing) {
    LogCapture log;
    const unsigned char empty[] = {8, 2, 0};
    tagMInitFamilyWarFB war;
    EXPECT_EQ(war.ReadData(reinterpret_cast<const char*>(empty), 3), 3);
    EXPECT_TRUE(war.FamilyFB.empty());

    ByteWriter cut;
    cut.U8(8).U8(2).U8(2).Fill(76, 1).Fill(75, 2);
    EXPECT_EQ(war.ReadData(cut.Data(), cut.Size()), 0);

    // 5/2: two five-byte elements.
    ByteWriter tech;
    tech.U8(5).U8(2).U16(2).U32(31).U8(1).U32(32).U8(2);
    tagGMFamilyTechInfo t;
    ASSERT_EQ(t.ReadData(tech.Data(), tech.Size()), 14);
    ASSERT_EQ(t.TechInfoList.size(), 2u);
    EXPECT_EQ(+t.TechInfoList[1].TechID, 32);
    EXPECT_EQ(+t.TechInfoList[1].TechLV, 2);
    EXPECT_EQ(t.ReadData(tech.Data(), tech.Size() - 1), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RecordCodec, GetBufferRebuildsFromTheFieldsAndKeepsZeroBytes) {
    ByteWriter w;
    w.U8(1).U8(22).U32(5).Text(std::string("a\0b\0c", 5));
    tagMGeneralPack r;
    ASSERT_EQ(r.ReadData(w.Data(), w.Size()), 11);
    EXPECT_EQ(r.Data, std::string("a\0b\0c", 5));
    std::string first(r.GetBuffer(), static_cast<size_t>(r.GetLength()));
    std::string second(r.GetBuffer(), static_cast<size_t>(r.GetLength()));
    EXPECT_EQ(first, w.Bytes());
    EXPECT_EQ(second, first);

    r.Data = "xyz";
    r.DataLen = 3;
    EXPECT_EQ(r.GetLength(), 9);
    ByteWriter expected;
    expected.U8(1).U8(22).U32(3).Text("xyz");
    EXPECT_EQ(std::string(r.GetBuffer(), 9), expected.Bytes());

    // The script view hands over every byte, zeros included.
    ASSERT_EQ(GettagMGeneralPack()->ReadData(w.Data(), w.Size()), 11);
    EXPECT_EQ(IPY_MGeneralPack().GetData(), std::string("a\0b\0c", 5));
    EXPECT_EQ(IPY_MGeneralPack().GetDataLen(), 5u);
}

// Texts and lists longer than their length or count field can say are cut, so the written record
// always reads back as it was written.
TEST(RecordCodec, LengthAndCountFieldsNeverWrap) {
    tagMUpdatePlayerName name;
    name.NewName.assign(300, 'n');
    name.NewNameLen = 44; // 300 would wrap to 44 in the 8-bit field
    const int length = name.GetLength();
    EXPECT_EQ(length, 3 + 255);
    std::string wire(name.GetBuffer(), static_cast<size_t>(length));
    EXPECT_EQ(name.NewNameLen, 255);
    tagMUpdatePlayerName back;
    ASSERT_EQ(back.ReadData(wire.data(), length), length);
    EXPECT_EQ(back.NewName, std::string(255, 'n'));

    tagMBroadcastMsg msg;
    msg.SetMsg(std::string(70000, 'm'));
    EXPECT_EQ(msg.MsgLen, 65535);
    EXPECT_EQ(msg.Msg.size(), 65535u);

    tagMInitFamilyWarFB war;
    war.FamilyFB.resize(256);
    war.FamilyFB[255].FamilyID = 9;
    EXPECT_EQ(war.GetLength(), 3 + 255 * 76);
    std::string warWire(war.GetBuffer(), static_cast<size_t>(war.GetLength()));
    EXPECT_EQ(static_cast<unsigned char>(warWire[2]), 255);
    tagMInitFamilyWarFB warBack;
    EXPECT_EQ(warBack.ReadData(warWire.data(), static_cast<int>(warWire.size())), 3 + 255 * 76);
}

TEST(RecordCodec, SecretsAreHiddenInEveryDump) {
    LogCapture log;
    // 9/1: Result 1, error "e", account "acc", password "pw!" and one byte too many.
    ByteWriter w;
    w.U8(9).U8(1).U8(1).U32(1).Text("e").U8(3).Text("acc").U8(3).Text("pw!").U8(0xEE);
    tagGMMergeRegisterPlayerResult r;
    EXPECT_EQ(r.ReadData(w.Data(), w.Size()), 0);
    const std::string masked = "09 01 01 01 00 00 00 65 03 61 63 63 03 ** ** ** EE ";
    EXPECT_TRUE(log.Has(LogLevel::Warning, ErrorLine("tagGMMergeRegisterPlayerResult", masked)));
    EXPECT_EQ(log.Count("70 77 21"), 0);
    EXPECT_EQ(tagGMMergeRegisterPlayerResult::Dump(w.Data(), w.Size()), masked);

    // A password that runs past the packet: everything from its bytes on stays hidden.
    ByteWriter cut;
    cut.U8(9).U8(2).U8(0).U8(1).Text("a").U8(9).Text("secr");
    EXPECT_EQ(tagGMMergeQueryNewAccountResult::Dump(cut.Data(), cut.Size()),
              "09 02 00 01 61 09 ** ** ** ** ");
}

// Script-built pet properties take data of any length: what it holds fills the record's front, the rest
// stays zero, the answer is always 16, and any length but 0 or 16 is logged as an error.
TEST(RecordCodec, ScriptBuiltPetPropertiesArePaddedAndLogAsErrors) {
    ByteWriter w;
    w.U32(10).U32(20).U32(30).U32(static_cast<uint32_t>(-1)).U8(0x55);
    struct Case {
        int Length;
        int STR, PNE, PHY, CON;
        bool Logged;
    };
    const Case cases[] = {
        {16, 10, 20, 30, -1, false},
        {0, 10, 20, 30, -1, false},
        {17, 10, 20, 30, -1, true},
        {15, 10, 20, 30, 0x00FFFFFF, true},
        {5, 10, 20, 0, 0, true}, // the fifth byte is the low byte of PNE
        {1, 10, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Length);
        LogCapture log;
        tagIPY_PetBattleProp prop;
        prop.STR = 99; // a read starts from a cleared record
        prop.CON = 99;
        ASSERT_EQ(prop.ReadData(w.Data(), c.Length, 99), 16);
        EXPECT_EQ(+prop.STR, c.STR);
        EXPECT_EQ(+prop.PNE, c.PNE);
        EXPECT_EQ(+prop.PHY, c.PHY);
        EXPECT_EQ(+prop.CON, c.CON);
        const std::string line = ErrorLine("tagIPY_PetBattleProp", HexDump(w.Data(), c.Length));
        if (c.Logged)
            EXPECT_TRUE(log.Has(LogLevel::Error, line));
        else
            EXPECT_TRUE(log.Lines().empty());
    }
    tagIPY_PetBattleProp prop;
    prop.ReadData(w.Data(), 16);
    EXPECT_EQ(std::string(prop.GetBuffer(), 16), w.Bytes().substr(0, 16));
}
