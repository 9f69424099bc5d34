// The outgoing records byte for byte: each filled record against bytes typed field by field from its
// layout, then read back from those bytes and written again.
#include "ShareDefine/Records/Outgoing/ChatNoticeRecords.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {
// Copies at most N bytes and adds no terminator. A text as long as the field fills it, and bytes
// past the text keep what the record holds.
template <size_t N> void Put(char (&field)[N], std::string_view text) {
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Takes exactly GetLength bytes from GetBuffer: the bytes the record would send.
template <class R> std::string WireOf(R& record) {
    const char* bytes = record.GetBuffer();
    return std::string(bytes, static_cast<size_t>(record.GetLength()));
}

// Compared as hex dumps so that a mismatch shows which bytes differ.
std::string Hex(const std::string& bytes) {
    return HexDump(bytes.data(), bytes.size());
}

// Writes w's bytes over s from offset on.
void At(std::string& s, size_t offset, const ByteWriter& w) {
    // Replaces as many bytes as w holds, so the string keeps its length as long as w fits.
    s.replace(offset, w.Bytes().size(), w.Bytes());
}

// One record under test: its name, whether its length varies, its written bytes, the bytes
// expected and a way to read them back.
struct Case {
    std::string Name;
    // True when the record type has no static LENGTH. Only such records are expected to log a
    // failure line.
    bool Variable;
    std::string Wire;     // the filled record's GetBuffer, GetLength bytes long
    std::string Expected; // typed from the layout
    // Reads length bytes into a fresh record: what ReadData answered and the record written again.
    std::function<std::pair<int, std::string>(const std::string&, int)> Reread;
};

// Reread builds a new R on each call, so one read leaves nothing behind for the next.
template <class R> Case Make(R& filled, const std::string& expected) {
    return {R::NAME, !requires { R::LENGTH; }, WireOf(filled), expected, [](const std::string& bytes, int length) {
                R record;
                const int used = record.ReadData(bytes.data(), length);
                return std::make_pair(used, WireOf(record));
            }};
}

// The login view: 549 zero bytes with the chosen values at their offsets.
Case ClientPlayerLogin() {
    // Only the fields set below differ from zero in the expected bytes.
    tagClientPlayerLogin r;
    Put(r.AccID, "acc-login");
    r.PlayerID = 0x01020304;
    Put(r.PlayerName, "Hero");
    r.GMLevel = 3;
    r.ReincarnationLv = 2;
    r.LV2 = 0x0506;
    Put(r.FamilyName, "Clan");
    r.FamilyActiveValue = 0xA1A2A3A4;
    r.CountryHornor = 0xB1B2B3B4;
    r.HappyPoint = 9;
    r.LineID = 4;
    r.MapID = 101;
    r.State = 1;
    r.HP = 5000;
    Put(r.Setting, "abc");
    r.PKValue = 7;
    r.LoginViewWord = 0x0A0B;
    r.LuckValue = 11;
    r.ExAttr1 = 21;
    r.ExAttr5 = 25;
    r.Faction = 2;
    r.InfamyValue = 3;
    r.VIPLvForPhone = 6;
    r.ExAttr6 = 26;
    r.ModelMark = 0x66;
    r.ExAttr14 = 34;
    r.OperateInfo = 35;
    Put(r.Operate, "op");
    r.ServerID = 8001;
    r.ExAttr15 = 1001;
    r.ExAttr20 = 1006;
    r.HPEx = 1;
    r.Face = 2;
    r.FacePic = 3;
    r.RoleType = 4;

    std::string e(549, '\0');
    // The two leading bytes come from the record itself; nothing set here produces them.
    At(e, 0, ByteWriter().U8(1).U8(2));
    // AccID is 65 bytes, so PlayerID follows at 2 + 65 = 67.
    At(e, 2, ByteWriter().Chars("acc-login", 65));
    At(e, 67, ByteWriter().U32(0x01020304));
    // PlayerName starts at 67 + 4 = 71 and takes 33 bytes, through byte 103.
    At(e, 71, ByteWriter().Chars("Hero", 33));
    At(e, 105, ByteWriter().U8(3));
    // ReincarnationLv is written as two bytes at 108.
    At(e, 108, ByteWriter().U16(2));
    At(e, 114, ByteWriter().U16(0x0506));
    At(e, 128, ByteWriter().Chars("Clan", 33));
    At(e, 169, ByteWriter().U32(0xA1A2A3A4)); // bytes 173 to 176 stay 0
    At(e, 177, ByteWriter().U32(0xB1B2B3B4));
    At(e, 209, ByteWriter().U32(9));
    At(e, 213, ByteWriter().U8(4));
    At(e, 214, ByteWriter().U16(101));
    At(e, 226, ByteWriter().U8(1));
    At(e, 227, ByteWriter().U32(5000));
    // The 100-byte Setting text runs through byte 378, just before PKValue at 379.
    At(e, 279, ByteWriter().Chars("abc", 100));
    At(e, 379, ByteWriter().U16(7));
    At(e, 381, ByteWriter().U16(0x0A0B));
    At(e, 410, ByteWriter().U32(11));
    At(e, 414, ByteWriter().U32(21));
    At(e, 430, ByteWriter().U32(25));
    At(e, 434, ByteWriter().U8(2));
    At(e, 435, ByteWriter().U32(3));
    At(e, 445, ByteWriter().U8(6));
    At(e, 446, ByteWriter().U32(26));
    // ModelMark is a 4-byte field, though its value fits in one byte.
    At(e, 466, ByteWriter().U32(0x66));
    At(e, 482, ByteWriter().U32(34));
    At(e, 486, ByteWriter().U32(35));
    // Operate takes 15 bytes, 490 to 504, so ServerID follows at 505.
    At(e, 490, ByteWriter().Chars("op", 15));
    At(e, 505, ByteWriter().U32(8001));
    At(e, 509, ByteWriter().U32(1001));
    At(e, 529, ByteWriter().U32(1006));
    // HPEx, Face, FacePic and RoleType are four words at 533 to 548, ending the 549 bytes.
    At(e, 533, ByteWriter().U32(1).U32(2).U32(3).U32(4));
    return Make(r, e);
}

// The appear record's length varies: the family name and the buff and equip lists each carry a
// count before them.
Case AreaPlayerAppear() {
    tagAreaPlayerAppearEx r;
    r.PlayerID = 5001;
    Put(r.PlayerName, "Hero");
    r.IsAlive = 1;
    r.PosX = 10;
    r.PosY = 20;
    r.Speed = 300;
    r.ReincarnationLv = 1;
    r.LV = 60;
    r.Job = 2;
    r.Face = 11;
    r.FacePic = 12;
    r.TeamLV = 1;
    r.TeamID = 77;
    r.HP = 900;
    r.MaxHP = 1000;
    r.Country = 2;
    r.FamilyID = 88;
    r.SetFamilyName("Fam");
    r.Buffs.resize(2);
    r.Buffs[0].BuffType = 1;
    r.Buffs[0].SkillID = 501;
    r.Buffs[0].RemainTime = 30000;
    r.Buffs[0].OwnerID = 5001;
    r.Buffs[0].OwnerType = 1;
    r.Buffs[1].BuffType = 10;
    r.Buffs[1].SkillID = 502;
    r.Buffs[1].OwnerID = 6002;
    r.Buffs[1].OwnerType = 2;
    r.Equips.resize(1);
    r.Equips[0].ItemTypeID = 40001;
    r.Visible = 1;
    r.EquipShowSwitch = 7;
    r.FamilyMemberLV = 2;
    r.Faction = 1;
    r.OfficialRank = 3;
    r.TitleID = 123;
    r.ModelMark = 0x66;
    r.PKValue = 5;
    r.BattleValEx1 = 1;
    r.ExAttr1 = 2;
    r.ExAttr5 = 6;
    r.ServerID = 8001;
    r.State = 1;
    r.ExAttr15 = 15;
    r.ExAttr20 = 20;

    ByteWriter e;
    // Two leading bytes, then PlayerID, the 33-byte name and IsAlive.
    e.U8(4).U8(52).U32(5001).Chars("Hero", 33).U8(1);
    e.U16(10).U16(20).U16(300).U16(1).U16(60).U8(2).U32(11).U32(12).U8(1);
    // The zero words come from fields the test does not set.
    e.U32(77).U32(900).U32(0).U32(1000).U32(0).U8(0).U8(0).U8(2).U32(88);
    // The family name carries a one-byte length, 3 for "Fam", and has no padding.
    e.U8(3).Text("Fam");
    // Two buffs of 12 bytes each: type, skill, remaining time, owner and owner type. The second
    // buff's time was never set, so it is 0.
    e.U8(2).U8(1).U16(501).U32(30000).U32(5001).U8(1).U8(10).U16(502).U32(0).U32(6002).U8(2);
    // One equip entry holding its item type.
    e.U8(1).U32(40001);
    e.U8(1).U32(7).U8(2).U8(1).U8(3).U32(123).U32(0x66).U16(5).U8(0);
    e.U32(1).U32(2).U32(0).U32(0).U32(0).U32(6).U32(8001).U8(1);
    e.U32(15).U32(0).U32(0).U32(0).U32(0).U32(20);
    return Make(r, e.Bytes());
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    {
        tagMDUpdateMail r; // as DataServer_SetMailLetterType fills it
        r.Type = 16;
        // MailID is a 40-byte field, zero-padded after its 15 characters.
        Put(r.MailID, "M-20261214-0001");
        r.SetLetterType = 1;
        r.LetterType = 2;
        cases.push_back(Make(r, ByteWriter().U8(16).Chars("M-20261214-0001", 40).U8(0).U8(0).U8(1).U8(2)
                                    .U8(0).U8(0).U8(0).Bytes()));
    }
    {
        tagGRefreshState r;
        r.RefreshType = 83;
        r.Value = 1234567;
        r.Value2 = 89;
        // Two leading bytes, then the type and the two values.
        cases.push_back(Make(r, ByteWriter().U8(1).U8(2).U8(83).U32(1234567).U32(89).Bytes()));
    }
    {
        tagDBCoinChangeLog r;
        Put(r.AccID, "acc-9");
        r.PlayerID = 77;
        r.Value1 = 100;
        r.Time = 45000.5; // the date-time as a double: 0x40E5F91000000000
        r.Value2 = 200;
        r.Value3 = 300;
        r.Value4 = 400;
        // The double is written low word first: its zero low word, then 0x40E5F910.
        cases.push_back(Make(r, ByteWriter().U32(0).Chars("acc-9", 65).U32(77).U32(100).U32(0).U32(0x40E5F910)
                                    .U32(200).U32(300).U32(400).U32(0).Bytes()));
    }
    cases.push_back(ClientPlayerLogin());
    {
        tagGFindPlayer r;
        r.QueryType = 2;
        r.PlayerID = 4242;
        r.SetText("name");
        // The block holds zero bytes, and its 2-byte length of 4 carries them whole.
        r.SetData(std::string("\0x\0y", 4));
        // Header bytes 6 and 3, QueryType and PlayerID come first. Then the text follows with a
        // one-byte length and the block with a two-byte length.
        cases.push_back(Make(r, ByteWriter().U8(6).U8(3).U8(2).U32(4242).U8(4).Text("name").U16(4)
                                    .Text(std::string("\0x\0y", 4)).Bytes()));
    }
    {
        tagGFindPlayer r; // empty text and block: 10 bytes
        // 1 + 1 + 1 + 4 + 1 + 2, because both lengths are written even when empty.
        cases.push_back(Make(r, ByteWriter().U8(6).U8(3).U8(0).U32(0).U8(0).U16(0).Bytes()));
    }
    {
        tagMBChangeMapRequest r;
        r.Type = 12;
        r.MapID = 30;
        // An all-ones DataMapID is carried as it stands.
        r.DataMapID = 0xFFFFFFFF;
        r.PosX = 100;
        r.PosY = 200;
        r.ChangeMapType = 1;
        r.CopyMapID = 255;
        r.TeamID = 9;
        r.TeamLV = 1;
        r.FamilyID = 7;
        r.Country = 2;
        r.SetMsg("go");
        // The message goes last, with a two-byte length.
        cases.push_back(Make(r, ByteWriter().U8(12).U32(30).U32(0xFFFFFFFF).U32(100).U32(200).U8(1).U8(255)
                                    .U32(9).U8(1).U32(7).U8(2).U16(2).Text("go").Bytes()));
    }
    {
        tagDGetValueByAcc r; // DataServer_GetCoinReq for a 10-character account: 12 bytes
        r.Type = 21;
        r.SetAccID("0123456789");
        // One type byte, one length byte, then the ten characters.
        cases.push_back(Make(r, ByteWriter().U8(21).U8(10).Text("0123456789").Bytes()));
    }
    {
        tagMDFinishRecharge r; // an empty order id: the three bytes 42, 126, 0
        r.Type = 42;
        r.SubType = 126;
        cases.push_back(Make(r, ByteWriter().U8(42).U8(126).U8(0).Bytes()));
    }
    {
        tagLPRegisterPlayer r;
        r.Type = 119;
        // The 846 data bytes are written after a 4-byte length, followed by the map ids and the
        // position.
        r.SetData(std::string(846, '\x11'));
        r.MapID = 1;
        r.DataMapID = 2;
        r.CopyMapID = 3;
        r.PosX = 4;
        r.PosY = 5;
        cases.push_back(Make(r, ByteWriter().U8(119).U32(846).Fill(846, '\x11').U32(1).U32(2).U32(3).U16(4).U16(5)
                                    .Bytes()));
    }
    cases.push_back(AreaPlayerAppear());
    {
        tagGWorldNotifyCode r; // a list of an AddInt(5) and an AddStr("ab") entry
        r.Value1 = 1;
        r.Value2 = 0x12345678;
        r.Value3 = 3;
        r.SetKey("Notice_01");
        r.Params.resize(2);
        r.Params[0].Value = 5;
        r.Params[1].SetText("ab");
        // The key carries a one-byte length, followed by the parameter count 2. Each parameter is
        // a word and a text with a one-byte length. The AddInt(5) entry gives 5 and an empty text;
        // the AddStr entry gives 0 and "ab".
        cases.push_back(Make(r, ByteWriter().U8(2).U8(16).U8(1).U8(3).U8(0).U32(0x12345678).U8(9).Text("Notice_01")
                                    .U8(2).U32(5).U8(0).U32(0).U8(2).Text("ab").Bytes()));
    }
    {
        tagGSpeaker r;
        r.Type = 1;
        r.SetText("hi");
        r.Value = 9;
        Put(r.Extra, "extra");
        // Extra is a fixed 256-byte field, zero-padded after its five characters.
        cases.push_back(Make(r, ByteWriter().U8(2).U8(17).U8(1).U8(2).Text("hi").U32(9).Chars("extra", 256).Bytes()));
    }
    return cases;
}

TEST(OutgoingRecordBytesA, WrittenAsLaidOutAndReadBackExactly) {
    LogCapture log;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // The log is cleared for each case, so the error count below belongs to that case alone.
        log.Reset();
        const int size = static_cast<int>(c.Expected.size());
        // The filled record must write exactly the bytes typed from its layout.
        EXPECT_EQ(Hex(c.Wire), Hex(c.Expected));
        // Reading those bytes back must use all of them and write them again unchanged.
        const auto [used, again] = c.Reread(c.Expected, size);
        EXPECT_EQ(used, size);
        EXPECT_EQ(Hex(again), Hex(c.Expected));
        // Exact rule: a byte short fails silently; a byte more fails, with the failure line for a
        // variable record.
        EXPECT_EQ(c.Reread(c.Expected, size - 1).first, 0);
        // The appended zero byte is the one byte too many.
        EXPECT_EQ(c.Reread(c.Expected + '\0', size + 1).first, 0);
        EXPECT_EQ(log.Count("Error in " + c.Name + " : "), c.Variable ? 1 : 0);
    }
}

TEST(OutgoingRecordBytesA, DumpsHideTheCardPasswordAndTheCarriedWarehousePassword) {
    tagISaveCard card;
    card.CardType = 1;
    card.SetAccID("acc");
    card.SetCardNo("1234");
    card.SetCardPass("pw");
    const std::string wire = WireOf(card);
    // Each text carries a one-byte length: 3 for the account, 4 for the card number and 2 for the
    // password.
    ASSERT_EQ(Hex(wire), Hex(ByteWriter().U8(1).U8(5).U8(1).U8(3).Text("acc").U8(4).Text("1234").U8(2).Text("pw").Bytes()));
    // Only the password's text bytes are masked; its length byte 02 stays visible.
    EXPECT_EQ(tagISaveCard::Dump(wire.data(), static_cast<int>(wire.size())),
              "01 05 01 03 61 63 63 04 31 32 33 34 02 ** ** ");

    // The save body opens with the player's record; its warehouse password sits at body bytes 436 to
    // 450, behind the type byte and the 4-byte length.
    tagLPRegisterPlayer reg;
    reg.Type = 119;
    reg.SetData(std::string(846, '\x11'));
    reg.PosY = 5;
    const std::string regWire = WireOf(reg);
    // Type 119 is 77 in hex, and the length 846 is 03 4E, written low byte first.
    std::string expected = "77 4E 03 00 00 ";
    for (int i = 0; i < 846; ++i)
        expected += i >= 436 && i < 451 ? "** " : "11 ";
    // MapID, DataMapID and CopyMapID were not set, giving 12 zero bytes. PosX adds two more zero
    // bytes, then PosY 5 follows, low byte first.
    expected += "00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00 ";
    EXPECT_EQ(tagLPRegisterPlayer::Dump(regWire.data(), static_cast<int>(regWire.size())), expected);
}
} // namespace
