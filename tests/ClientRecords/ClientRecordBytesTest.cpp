// Byte examples of the client record rules and of groups 1, 4 and 5, typed from their descriptions.
#include "ShareDefine/ClientRecords/ClientGroup01.h"
#include "ShareDefine/ClientRecords/ClientGroup01Views.h"
#include "ShareDefine/ClientRecords/ClientGroup04_05.h"
#include "ShareDefine/ClientRecords/ClientGroup04_05Views.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "tests/ClientRecordGroups/PacketCase.h"
#include "tests/Records/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The script-side parser over a whole packet: what it answers is whether the script may run.
int Dispatch(const std::string& packet) {
    // A fresh parser for each case, always with player index 3. The whole string is passed as the
    // packet, so the bytes a case builds are exactly the length the parser sees.
    PythonPacketParse parse;
    return parse.OnRecvPacket(3, packet.data(), static_cast<int>(packet.size()));
}

// Each int becomes one byte, so 0xFF gives an FF byte. The list keeps 0 bytes in the middle, which
// a string literal would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// 176 bytes of the account login with the given AccID, password and ExtraLen; extra follows.
std::string Login(const std::string& accID, const std::string& password, uint16_t extraLen,
                  const std::string& extra, uint32_t serverID = 9) {
    // Cmd 1, SubCmd 1 and IDType 2 come first, then the fields in the order of their getters: 3 +
    // 65 + 33 + 4 + 1 + 18 + 20 + 4 + 20 + 1 + 4 + 1 + 2 = 176 bytes before extra, with each Chars
    // field padded to the width given.
    return ByteWriter()
        .U8(1)
        .U8(1)
        .U8(2)
        .Chars(accID, 65)
        .Chars(password, 33)
        .U32(0x01020304)
        .U8(3)
        .Chars("AA-BB", 18)
        .Chars("app", 20)
        .U32(77)
        .Chars("2030", 20)
        .U8(1)
        .U32(serverID)
        .U8(1)
        .U16(extraLen)
        .Text(extra)
        .Bytes();
}

// The move record is 14 bytes: Cmd 5, SubCmd 1, four 16-bit coordinates and a tick of four FF
// bytes. Size 13 cuts the tick's last byte, and size 15 appends one 0x01 byte.
std::string PlayerMove(int size) {
    std::string p = ByteWriter().U8(5).U8(1).U16(10).U16(20).U16(30).U16(40).U32(0xFFFFFFFF).Bytes();
    p.resize(static_cast<size_t>(size), '\x01');
    return p;
}

// Each case gives a name, the packet, the answer expected from Dispatch, a record type name (set
// only where a variable record has a byte left over), the dispatcher and an optional check run
// after it.
const std::vector<PacketCase> kCases = {
    // Rules common to all client records.
    {"fixed record one byte short", PlayerMove(13), 0, nullptr, Dispatch,
     [] {
         // A fixed record of the wrong length answers 0, yet Cmd and SubCmd still read back while
         // every field reads as 0.
         EXPECT_EQ(GettagCPlayerMove()->Head.Cmd, 5);
         EXPECT_EQ(GettagCPlayerMove()->Head.SubCmd, 1);
         EXPECT_EQ(IPY_CPlayerMove().GetStartX(), 0);
         EXPECT_EQ(IPY_CPlayerMove().GetWorldTick(), 0);
     }},
    {"fixed record one byte long", PlayerMove(15), 0, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CPlayerMove().GetDestY(), 0); }},
    {"fixed record exact, signed tick", PlayerMove(14), 1, nullptr, Dispatch,
     [] {
         // With exactly 14 bytes every field is read, and the tick's four FF bytes come back as -1
         // through its signed getter.
         IPY_CPlayerMove v;
         EXPECT_EQ(v.GetStartX(), 10);
         EXPECT_EQ(v.GetStartY(), 20);
         EXPECT_EQ(v.GetDestX(), 30);
         EXPECT_EQ(v.GetDestY(), 40);
         EXPECT_EQ(v.GetWorldTick(), -1);
     }},
    {"char field of N non-zero bytes gives N - 1", ByteWriter().U8(1).U8(10).Fill(15, 'A').Bytes(), 1,
     nullptr, Dispatch, [] { EXPECT_EQ(IPY_CCheckPlayerNameExist().GetName(), std::string(14, 'A')); }},
    {"text of count 0 is empty", Bytes({1, 13, 0}), 1, nullptr, Dispatch,
     [] {
         // Cmd 1, SubCmd 13, then a count byte of 0: a three-byte record that reads completely
         // with an empty version.
         EXPECT_EQ(IPY_CClientVersion().GetVersionLen(), 0);
         EXPECT_EQ(IPY_CClientVersion().GetVersion(), "");
     }},
    {"text holding a 0 byte: plain getter stops there", Bytes({1, 13, 5, '1', '.', 0, 'x', 'y'}), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CClientVersion().GetVersion(), "1."); }},
    {"whole getter returns every byte",
     ByteWriter().U8(1).U8(33).U32(7).U16(5).Text(std::string("ab\0cd", 5)).Bytes(), 1, nullptr, Dispatch,
     [] {
         // Key 7 in 32 bits, a 16-bit count of 5, then five bytes with a 0 in the middle. The
         // count, not the 0 byte, ends the data.
         EXPECT_EQ(IPY_CClientUserNote().GetDataLen(), 5);
         EXPECT_EQ(IPY_CClientUserNote().GetData(), std::string("ab\0cd", 5));
         EXPECT_EQ(IPY_CClientUserNote().GetKey(), 7u);
     }},
    {"count beyond the bytes left fails silently", Bytes({1, 19, 3, 10, 'a', 'b'}), 0, nullptr, Dispatch,
     [] {
         // Card type 3 reads, then a count of 10 with only two bytes after it. The fields before
         // the text keep their values, the text stays empty and the answer is 0.
         EXPECT_EQ(IPY_CSaveCard().GetCardType(), 3);
         EXPECT_EQ(IPY_CSaveCard().GetCardNoLen(), 10);
         EXPECT_EQ(IPY_CSaveCard().GetCardNo(), "");
     }},
    {"variable record with one byte left over", Bytes({1, 20, 1, 'o', 1, 'n', 1, 'l', 0x55}), 0,
     "tagCChangePassword", Dispatch,
     [] {
         // The three one-byte passwords still read in full; only the trailing 0x55 turns the
         // answer to 0.
         EXPECT_EQ(IPY_CChangePassword().GetOldPsw(), "o");
         EXPECT_EQ(IPY_CChangePassword().GetNewPsw(), "n");
         EXPECT_EQ(IPY_CChangePassword().GetPswLV2(), "l");
     }},
    {"32-bit FF bytes: unsigned getter", Login("acc", "pw", 0, "", 0xFFFFFFFF), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CPlayerLogin().GetServerID(), 4294967295u); }},
    {"32-bit FF bytes: signed getter", Bytes({1, 2, 0xFF, 0xFF, 0xFF, 0xFF}), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CChooseRole().GetPlayerID(), -1); }},
    {"coin count FF bytes", Bytes({1, 16, 0xFF, 0xFF, 0xFF, 0xFF}), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CCoinChange().GetCoinCnt(), -1); }},
    // Group 1.
    {"login of 176 bytes", Login("acc", "pw", 0, ""), 1, nullptr, Dispatch,
     [] {
         // Each getter returns its field from Login's layout; AccountID 77 and ServerID 9 are
         // Login's fixed and default values.
         IPY_CPlayerLogin v;
         EXPECT_EQ(v.GetIDType(), 2);
         EXPECT_EQ(v.GetAccID(), "acc");
         EXPECT_EQ(v.GetPassword(), "pw");
         EXPECT_EQ(v.GetVersion(), 0x01020304u);
         EXPECT_EQ(v.GetLineNO(), 3);
         EXPECT_EQ(v.GetMAC(), "AA-BB");
         EXPECT_EQ(v.GetAppID(), "app");
         EXPECT_EQ(v.GetAccountID(), 77u);
         EXPECT_EQ(v.GetTokenExpire(), "2030");
         EXPECT_EQ(v.GetPhone(), 1);
         EXPECT_EQ(v.GetServerID(), 9u);
         EXPECT_EQ(v.GetAdult(), 1);
         EXPECT_EQ(v.GetExtraLen(), 0);
         EXPECT_EQ(v.GetExtra(), "");
     }},
    {"login of 175 bytes", Login("acc", "pw", 0, "").substr(0, 175), 0, nullptr, Dispatch, nullptr},
    {"login of 177 bytes with ExtraLen 0", Login("acc", "pw", 0, "") + "\x01", 0,
     "tagCPlayerLogin", Dispatch, nullptr},
    {"login with extra", Login("acc", "pw", 3, "xyz"), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CPlayerLogin().GetExtra(), "xyz"); }},
    {"login AccID of 65 non-zero bytes", Login(std::string(65, 'q'), "pw", 0, ""), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CPlayerLogin().GetAccID(), std::string(64, 'q')); }},
    {"change password: three empty passwords", Bytes({1, 20, 0, 0, 0}), 1, nullptr, Dispatch,
     [] {
         // Three counts of 0 make a five-byte record with nothing after each count.
         EXPECT_EQ(IPY_CChangePassword().GetOldPswLen(), 0);
         EXPECT_EQ(IPY_CChangePassword().GetNewPsw(), "");
         EXPECT_EQ(IPY_CChangePassword().GetPswLV2(), "");
     }},
    {"change password of 2, 3 and 1 bytes", Bytes({1, 20, 2, 'o', 'p', 3, 'n', 'e', 'w', 1, 'x'}), 1, nullptr, Dispatch,
     [] {
         // The counts 2, 3 and 1 each take that many bytes: (1 + 2) + (1 + 3) + (1 + 1) = 9 bytes
         // after the header.
         EXPECT_EQ(IPY_CChangePassword().GetOldPsw(), "op");
         EXPECT_EQ(IPY_CChangePassword().GetNewPswLen(), 3);
         EXPECT_EQ(IPY_CChangePassword().GetNewPsw(), "new");
         EXPECT_EQ(IPY_CChangePassword().GetPswLV2(), "x");
     }},
    {"save card with its card number and password", Bytes({1, 19, 1, 2, '4', '2', 3, 'p', 'a', 's'}), 1,
     nullptr, Dispatch,
     [] {
         // Card type 1, then count 2 with "42", then count 3 with "pas", and nothing left over.
         EXPECT_EQ(IPY_CSaveCard().GetCardNo(), "42");
         EXPECT_EQ(IPY_CSaveCard().GetCardPassLen(), 3);
         EXPECT_EQ(IPY_CSaveCard().GetCardPass(), "pas");
     }},
    {"machine note of n data bytes", ByteWriter().U8(1).U8(32).U32(0xA1B2C3D4).U16(3).Text("abc").Bytes(), 1,
     nullptr, Dispatch,
     [] {
         // The key's bytes are read as unsigned, so 0xA1B2C3D4 keeps its high bit set instead of
         // turning negative.
         EXPECT_EQ(IPY_CClientMachineNote().GetKey(), 0xA1B2C3D4u);
         EXPECT_EQ(IPY_CClientMachineNote().GetData(), "abc");
     }},
    {"custom refresh with a 16-bit count", ByteWriter().U8(1).U8(21).U16(2).Text("ok").Bytes(), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CCustomRefresh().GetRefresh(), "ok"); }},
    {"security card: the reserved bytes reach no script",
     ByteWriter().U8(1).U8(34).Fill(16, 'R').Fill(7, 'P').Bytes(), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CCheckSecurityCard().GetPosList(), "PPPPPP"); }},
    {"access login with a full token",
     ByteWriter().U8(1).U8(36).Fill(256, 't').Chars("mac", 18).U32(5).U8(2).Bytes(), 1, nullptr, Dispatch,
     [] {
         // The 256-byte token field holds no 0 byte and yields 255 bytes, the same N - 1 rule as
         // the 65-byte AccID.
         EXPECT_EQ(IPY_CAccessLogin().GetAccessToken(), std::string(255, 't'));
         EXPECT_EQ(IPY_CAccessLogin().GetMAC(), "mac");
         EXPECT_EQ(IPY_CAccessLogin().GetVersion(), 5u);
         EXPECT_EQ(IPY_CAccessLogin().GetLineNO(), 2);
     }},
    {"create role",
     ByteWriter()
         .U8(1)
         .U8(5)
         .Chars("hero", 23)
         .U8(1)
         .U32(2)
         .U32(3)
         .U32(0xFFFFFFFF)
         .U32(5)
         .U8(6)
         .U8(7)
         .Bytes(),
     1, nullptr, Dispatch,
     [] {
         // Name (23 bytes), Sex, four 32-bit values and two single bytes. The third 32-bit value,
         // four FF bytes, is Face read as -1, and the last byte 7 is Job.
         IPY_CCreateRole v;
         EXPECT_EQ(v.GetName(), "hero");
         EXPECT_EQ(v.GetSex(), 1);
         EXPECT_EQ(v.GetHair(), 2);
         EXPECT_EQ(v.GetFace(), -1);
         EXPECT_EQ(v.GetJob(), 7);
     }},
    {"init map OK", Bytes({1, 7, 1, 0x34, 0x12}), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_CInitMapOK().GetMapID(), 0x1234); }},
    {"newcomer award without C", Bytes({1, 26, 4}), 1, nullptr, Dispatch,
     [] { EXPECT_EQ(IPY_GetNewGuyCountBackwardsAward().GetType(), 4); }},
    {"group 1 SubCmd 6 is no packet", Bytes({1, 6, 0}), 0, nullptr, Dispatch, nullptr},
    {"group 1 SubCmd 28 is no packet", Bytes({1, 28, 0}), 0, nullptr, Dispatch, nullptr},
    // Groups 4 and 5.
    {"area object: type before id", Bytes({4, 1, 3, 0xFF, 0xFF, 0xFF, 0xFF}), 1, nullptr, Dispatch,
     [] {
         // The type byte 3 comes first, then a 32-bit id of FF bytes that reads as -1.
         EXPECT_EQ(IPY_CAreaObjInfo().GetObjType(), 3);
         EXPECT_EQ(IPY_CAreaObjInfo().GetObjID(), -1);
     }},
    {"clicked object: id before type", Bytes({4, 2, 0x10, 0x20, 0, 0, 9}), 1, nullptr, Dispatch,
     [] {
         // The id bytes 10 20 00 00 read little-endian as 0x2010, and the type is the fifth byte
         // after the header.
         EXPECT_EQ(IPY_CClickObjGetInfo().GetObjID(), 0x2010);
         EXPECT_EQ(IPY_CClickObjGetInfo().GetObjType(), 9);
     }},
    {"mission transport", Bytes({4, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0}), 1, nullptr, Dispatch,
     [] {
         // The 32-bit map id of FF bytes reads signed as -1, while the 16-bit PosX of FF FF reads
         // unsigned as 65535 and PosY 02 00 reads as 2.
         EXPECT_EQ(IPY_CMissionTransport().GetMapID(), -1);
         EXPECT_EQ(IPY_CMissionTransport().GetPosX(), 65535);
         EXPECT_EQ(IPY_CMissionTransport().GetPosY(), 2);
     }},
    {"friend transport", Bytes({4, 4, 0xFF, 0xFF, 0xFF, 0xFF, 8}), 1, nullptr, Dispatch,
     [] {
         EXPECT_EQ(IPY_CFriendTransport().GetFriendID(), -1);
         EXPECT_EQ(IPY_CFriendTransport().GetExtField1(), 8);
     }},
    {"world transfer", Bytes({4, 5, 1, 100, 0, 0, 0, 5, 0, 6, 0, 7}), 1, nullptr, Dispatch,
     [] {
         // Type 1, a 32-bit map id of 100, 16-bit PosX 5 and PosY 6, then a one-byte ExtField1 of
         // 7: 2 + 1 + 4 + 2 + 2 + 1 = 12 bytes.
         IPY_CWorldTransfer v;
         EXPECT_EQ(v.GetType(), 1);
         EXPECT_EQ(v.GetMapID(), 100);
         EXPECT_EQ(v.GetPosX(), 5);
         EXPECT_EQ(v.GetPosY(), 6);
         EXPECT_EQ(v.GetExtField1(), 7);
     }},
    {"stop move: tick at an odd offset", Bytes({5, 2, 1, 0, 2, 0, 6, 0x78, 0x56, 0x34, 0x12}), 1, nullptr, Dispatch,
     [] {
         // Two 16-bit values and Dir 6 fill offsets 2 to 6, so the tick starts at offset 7 and
         // still reads 0x12345678.
         EXPECT_EQ(IPY_CPlayerStopMove().GetDir(), 6);
         EXPECT_EQ(IPY_CPlayerStopMove().GetWorldTick(), 0x12345678);
     }},
    {"jump", Bytes({5, 3, 9, 0, 1, 0, 2, 0, 3, 0, 4, 0}), 1, nullptr, Dispatch,
     [] {
         // Five 16-bit values follow the header in order: SkillID 9, then start X 1, start Y 2,
         // end X 3 and end Y 4.
         EXPECT_EQ(IPY_CJump().GetSkillID(), 9);
         EXPECT_EQ(IPY_CJump().GetStartPosY(), 2);
         EXPECT_EQ(IPY_CJump().GetEndPosY(), 4);
     }},
    {"group 4 SubCmd 6 is no packet", Bytes({4, 6, 0, 0, 0, 0, 0}), 0, nullptr, Dispatch, nullptr},
    {"group 5 SubCmd 0 is no packet", Bytes({5, 0}), 0, nullptr, Dispatch, nullptr},
    {"group 5 SubCmd 4 is no packet", Bytes({5, 4}), 0, nullptr, Dispatch, nullptr},
};

// Every case of kCases runs through its dispatcher, and its answer and check are tested.
TEST(ClientRecordBytes, ReadsAsDescribed) {
    RunPacketCases(kCases);
}

// The instance holds the last packet read for any player; views made at different times agree.
TEST(ClientRecordInstance, HoldsTheLastPacketForEveryView) {
    // One parser and two views, one made before any packet is read and one after two reads.
    PythonPacketParse parse;
    IPY_CJump early;
    const std::string first = Bytes({5, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string second = Bytes({5, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Player indexes 1 and 2 send SkillID 1 and then 2; the second read overwrites the first for
    // both views.
    ASSERT_EQ(parse.OnRecvPacket(1, first.data(), 12), 1);
    ASSERT_EQ(parse.OnRecvPacket(2, second.data(), 12), 1);
    IPY_CJump late;
    EXPECT_EQ(early.GetSkillID(), 2);
    EXPECT_EQ(late.GetSkillID(), 2);
    // The index kept is the one of the last packet read.
    EXPECT_EQ(parse.GetPlayerIndex(), 2);
    // A fixed record with a wrong length leaves the instance cleared but for its header.
    ASSERT_EQ(parse.OnRecvPacket(3, first.data(), 11), 0);
    // The early view too reads the cleared SkillID as 0.
    EXPECT_EQ(late.GetSkillID(), 0);
    EXPECT_EQ(GettagCJump()->Head.Cmd, 5);
    EXPECT_EQ(GettagCJump()->Head.SubCmd, 3);
}
} // namespace
