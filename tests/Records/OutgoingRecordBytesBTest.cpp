// Byte examples of the outgoing action, item, quest, mail, pet and instance records: one record of
// each shape, typed field by field (little-endian) from the layouts, written and read back.
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/FBFamilyWarRecords.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "ShareDefine/Records/Outgoing/MailFamilyRecords.h"
#include "ShareDefine/Records/Outgoing/PetTruckRecords.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// Dumps are compared as hex so a mismatch is reported as readable bytes rather than unprintable
// characters.
std::string Hex(const std::string& bytes) {
    return HexDump(bytes.data(), bytes.size());
}

// Copies exactly GetLength() bytes from GetBuffer(), so zero bytes inside the record are kept and
// nothing past the reported length is compared.
template <class R> std::string WireOf(R& record) {
    const char* data = record.GetBuffer();
    return std::string(data, static_cast<size_t>(record.GetLength()));
}

// A record filled in code, the bytes a peer must get for it, and a reader of such bytes.
struct BytesCase {
    // Shown through SCOPED_TRACE, so a failing assertion names its case.
    const char* Name;
    // The record type's own NAME, used to build the "Error in <name> : " prefix counted after the
    // over-long read.
    const char* Record;
    // True only when the record type declares MIN_LENGTH; only such records are expected to log a
    // line when given one byte too many.
    bool Variable;
    // Builds, fills and writes a fresh record on each call, so cases share no record state.
    std::function<std::string()> Write;
    // The bytes the layout demands, typed by hand with ByteWriter in little-endian order.
    std::string Expected;
    // ReadData of the first length bytes into a new record (0: unbounded). After a read that
    // succeeds the fields are checked and, when again is given, the record's bytes written anew.
    std::function<int(const std::string& bytes, int length, std::string* again)> Read;
};

// Binds one record type to its fill and check lambdas, captured by value, so the returned case
// stays usable after Cases() has returned.
template <class R>
BytesCase Case(const char* name, std::function<void(R&)> fill, const ByteWriter& expected,
               std::function<void(const R&)> check) {
    BytesCase c;
    c.Name = name;
    c.Record = R::NAME;
    // A requires-expression on the static member: it is true when R::MIN_LENGTH is a valid
    // expression and false otherwise, without the member having to exist.
    c.Variable = requires { R::MIN_LENGTH; };
    c.Write = [fill] {
        R record;
        fill(record);
        return WireOf(record);
    };
    c.Expected = expected.Bytes();
    // Each call reads into a new record, so a refused read never sees fields left by an earlier
    // read.
    c.Read = [check](const std::string& bytes, int length, std::string* again) {
        R record;
        const int used = record.ReadData(bytes.data(), length);
        // Fields are checked only after a read that succeeds, so the short and over-long reads in
        // the test need no expected field values.
        if (used != 0) {
            check(record);
            if (again)
                *again = WireOf(record);
        }
        return used;
    };
    return c;
}

// On the wire each hit takes 22 bytes (type byte, 32-bit id, attack byte, then four 32-bit
// values), as the counted-list case spells out.
tagSkillPosHurtObj Hurt(uint8_t type, uint32_t id, uint8_t attack, uint32_t hp, uint32_t hpEx, uint32_t cur,
                        uint32_t curEx) {
    tagSkillPosHurtObj h;
    h.ObjType = type;
    h.ObjID = id;
    h.AttackType = attack;
    h.HurtHP = hp;
    h.HurtHPEx = hpEx;
    h.CurHP = cur;
    h.CurHPEx = curEx;
    return h;
}

// The expected bytes show a tagMsgStr as a 16-bit length followed by the text with no terminator.
tagMsgStr Msg(const std::string& text) {
    tagMsgStr m;
    m.SetMsg(text);
    return m;
}

std::vector<BytesCase> Cases() {
    std::vector<BytesCase> cases;

    // Fixed: a fixed text between integers of every width, nothing aligned.
    cases.push_back(Case<tagGUpdatePetBillboard>(
        "fixed",
        [](tagGUpdatePetBillboard& r) {
            // Expected total: 2 leading bytes, 1 + 4 + 4, a 33-byte text, then 1 + 4 + 4, giving
            // 53 bytes with no padding between fields.
            r.Flag = 1;
            r.Value1 = 0x11223344;
            r.Value2 = 7;
            std::strcpy(r.Text, "petking");
            r.Value3 = 0xAB;
            r.Value4 = 0xFFFF;
            r.Value5 = 0x80000001;
        },
        ByteWriter().U8(5).U8(8).U8(1).U32(0x11223344).U32(7).Chars("petking", 33).U8(0xAB).U32(0xFFFF).U32(
            0x80000001),
        [](const tagGUpdatePetBillboard& r) {
            EXPECT_STREQ(r.Text, "petking");
            // Unary plus promotes the fields to integers, so EXPECT_EQ compares and prints numbers
            // rather than characters.
            EXPECT_EQ(+r.Value3, 0xAB);
            EXPECT_EQ(+r.Value5, 0x80000001u);
        }));

    // Counted text: a 32-bit length, the text, then a fixed text behind it.
    cases.push_back(Case<tagRolePackRefresh>(
        "counted text",
        [](tagRolePackRefresh& r) {
            // Expected 69 bytes: 21 of fixed fields (including a byte the fill leaves at zero), a
            // 4-byte length, 4 text bytes and the 40-byte GUID, whose offset therefore moves with
            // the user data's length.
            r.PackType = 2;
            r.ItemPlaceIndex = 17;
            r.ItemTypeID = 50010;
            r.IsLocked = 1;
            r.Count = 99;
            r.GearScore = 1234;
            r.RemainHour = 72;
            r.IsSuite = 1;
            // The expected bytes carry 4, the length of "{ud}", as a 32-bit value ahead of the
            // text.
            r.SetUserData("{ud}");
            std::strcpy(r.GUID, "A1B2-C3");
        },
        ByteWriter()
            .U8(7)
            .U8(4)
            .U8(2)
            .U8(17)
            .U32(50010)
            .U8(1)
            .U16(99)
            .U8(0)
            .U32(1234)
            .U32(72)
            .U8(1)
            .U32(4)
            .Text("{ud}")
            .Chars("A1B2-C3", 40),
        [](const tagRolePackRefresh& r) {
            EXPECT_EQ(r.UserData, "{ud}");
            EXPECT_STREQ(r.GUID, "A1B2-C3");
            EXPECT_EQ(+r.Count, 99);
        }));

    // Counted list of fixed elements, with a field behind the list.
    cases.push_back(Case<tagUseSkillPos>(
        "counted list",
        [](tagUseSkillPos& r) {
            // The part up to the list is 16 bytes, two 22-byte hits bring it to 60, and the
            // trailing 16-bit zero ends it at 62; with no hits the same record is the 18 bytes the
            // size test below expects.
            r.PlayerID = 900001;
            r.ObjType = 1;
            r.Value = 3;
            r.SkillID = 1201;
            r.PosX = 100;
            r.PosY = 200;
            // The second hit has distinct nonzero HurtHPEx and CurHPEx, so a reader that swapped
            // them fails the CurHPEx check.
            r.HurtList.push_back(Hurt(2, 5001, 1, 350, 0, 650, 0));
            r.HurtList.push_back(Hurt(1, 900002, 4, 0x10, 1, 0x20, 2));
        },
        ByteWriter()
            .U8(6)
            .U8(20)
            .U32(900001)
            .U8(1)
            .U8(3)
            .U16(1201)
            .U16(100)
            .U16(200)
            .U16(2)
            .U8(2)
            .U32(5001)
            .U8(1)
            .U32(350)
            .U32(0)
            .U32(650)
            .U32(0)
            .U8(1)
            .U32(900002)
            .U8(4)
            .U32(0x10)
            .U32(1)
            .U32(0x20)
            .U32(2)
            .U16(0),
        [](const tagUseSkillPos& r) {
            ASSERT_EQ(r.HurtList.size(), 2u);
            EXPECT_EQ(+r.HurtList[1].ObjID, 900002u);
            EXPECT_EQ(+r.HurtList[1].CurHPEx, 2u);
            EXPECT_EQ(+r.SkillID, 1201);
        }));

    // Nested elements: letter items with their own stone list and texts, one with no maker.
    cases.push_back(Case<tagOpenLetter>(
        "nested element list",
        [](tagOpenLetter& r) {
            // MailID is a fixed 40 bytes, whereas sender and title carry an 8-bit length and the
            // content a 16-bit one, each followed by the bare text.
            std::strcpy(r.MailID, "M-0001");
            r.SetSenderName("Ann");
            r.SetTitle("Hi");
            r.SetContent("Gift");
            r.ContentUseSysMessage = 1;
            r.Money = 5000;
            r.LetterType = 2;
            // Item with every optional part present: two stones behind a one-byte count, a
            // one-byte maker name length, and a 32-bit user data length.
            tagLetterItem made;
            made.ItemID = 3001;
            made.Count = 2;
            made.ItemStarLV = 3;
            made.CurDurg = 2;
            made.MaxDurg = 5;
            made.Stones = {11, 12};
            made.ItemProperty = 1;
            made.SoulProperty = 0x0102;
            made.Maker = 77;
            made.SetMakerName("Bo");
            made.SetUserData("x");
            // Item left at defaults; its empty stones, maker name and user data still write their
            // count or length fields, 28 bytes in all.
            tagLetterItem plain;
            plain.ItemID = 3002;
            plain.Count = 1;
            r.Items = {made, plain};
        },
        ByteWriter()
            .U8(18)
            .U8(2)
            .Chars("M-0001", 40)
            .U8(3)
            .Text("Ann")
            .U8(2)
            .Text("Hi")
            .U16(4)
            .Text("Gift")
            .U8(0)
            .U8(1)
            .U32(5000)
            .U8(2)
            .U8(2)
            // the first item: two stones, a maker and one byte of user data
            .U32(3001)
            .U16(2)
            .U8(3)
            .U32(2)
            .U32(5)
            .U8(2)
            .U32(11)
            .U32(12)
            .U8(1)
            .U16(0x0102)
            .U32(77)
            .U8(2)
            .Text("Bo")
            .U32(1)
            .Text("x")
            // the second: no stones, no maker, no user data
            .U32(3002)
            .U16(1)
            .U8(0)
            .U32(0)
            .U32(0)
            .U8(0)
            .U8(0)
            .U16(0)
            .U32(0)
            .U8(0)
            .U32(0),
        [](const tagOpenLetter& r) {
            EXPECT_EQ(r.Content, "Gift");
            ASSERT_EQ(r.Items.size(), 2u);
            EXPECT_EQ(r.Items[0].Stones, (std::vector<uint32_t>{11, 12}));
            EXPECT_EQ(r.Items[0].MakerName, "Bo");
            EXPECT_EQ(r.Items[0].UserData, "x");
            // The length field itself is checked, as read from the zero byte written for the empty
            // name.
            EXPECT_EQ(+r.Items[1].MakerNameLen, 0);
            EXPECT_EQ(+r.Items[1].ItemID, 3002u);
        }));

    // A record held in place (the talk message) among lists of variable elements.
    cases.push_back(Case<tagEventTalk>(
        "embedded record and element lists",
        [](tagEventTalk& r) {
            // The talk message sits in place as its 16-bit length and text; Pars follow as an
            // 8-bit count of entries, each a 32-bit value then an 8-bit length with text.
            r.TalkType = 2;
            r.Value = 10;
            r.Msg.SetMsg("Hello");
            tagMsgParStr par;
            par.Value = 7;
            par.SetText("p");
            r.Pars.push_back(par);
            r.NPCID = 3005;
            r.SetText("npc");
            // Answers is an 8-bit count of tagMsgStr entries, each again a 16-bit length then
            // text.
            r.Answers = {Msg("Yes"), Msg("No")};
        },
        ByteWriter()
            .U8(8)
            .U8(1)
            .U8(2)
            .U32(10)
            .U16(5)
            .Text("Hello")
            .U8(1)
            .U32(7)
            .U8(1)
            .Text("p")
            .U32(3005)
            .U8(3)
            .Text("npc")
            .U8(2)
            .U16(3)
            .Text("Yes")
            .U16(2)
            .Text("No"),
        [](const tagEventTalk& r) {
            EXPECT_EQ(r.Msg.Msg, "Hello");
            ASSERT_EQ(r.Pars.size(), 1u);
            EXPECT_EQ(r.Pars[0].Text, "p");
            EXPECT_EQ(+r.NPCID, 3005u);
            EXPECT_EQ(r.Text, "npc");
            ASSERT_EQ(r.Answers.size(), 2u);
            EXPECT_EQ(r.Answers[1].Msg, "No");
        }));
    return cases;
}
} // namespace

// For each case the written bytes must match, an exact read must take every byte and write the
// same bytes again, an unbounded read (length 0) must take the same count, and both off-by-one
// lengths must be refused.
TEST(OutgoingRecordBytesB, WrittenAndReadBackByteForByte) {
    // Collects log lines across the loop; Reset at the end of each case keeps the counts per case.
    LogCapture log;
    for (const BytesCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const int size = static_cast<int>(c.Expected.size());
        EXPECT_EQ(Hex(c.Write()), Hex(c.Expected));
        std::string again;
        // ASSERT returns from the whole test, so a failed exact read also skips every later case.
        ASSERT_EQ(c.Read(c.Expected, size, &again), size);
        EXPECT_EQ(Hex(again), Hex(c.Expected));
        EXPECT_EQ(c.Read(c.Expected, 0, nullptr), size);
        // One byte short fails without a line; one byte over fails too, with the record's line
        // when it is variable.
        EXPECT_EQ(c.Read(c.Expected, size - 1, nullptr), 0);
        EXPECT_TRUE(log.Lines().empty());
        // One extra byte gives a buffer of size + 1, which the record must refuse rather than
        // ignore.
        const std::string longer = c.Expected + '\x01';
        EXPECT_EQ(c.Read(longer, size + 1, nullptr), 0);
        // Only records with MIN_LENGTH log a line here; fixed records refuse silently.
        EXPECT_EQ(log.Count(std::string("Error in ") + c.Record + " : "), c.Variable ? 1 : 0);
        log.Reset();
    }
}

// Least sizes of records whose lists are empty or hold default entries, measured from the written
// bytes alone.
TEST(OutgoingRecordBytesB, EmptyRecordsHaveTheirLeastSize) {
    struct SizeCase {
        const char* Name;
        std::function<std::string()> Write;
        int Size;
    } cases[] = {
        {"skill on a position without hits", [] { tagUseSkillPos r; r.SkillID = 1; return WireOf(r); }, 18},
        {"magic weapon hits, three entries",
         [] {
             tagFaBaoUseSkillAttack r;
             // Three default entries; the expected 14 + 3 * 14 = 56 puts 14 bytes on each entry
             // beside a 14-byte remainder.
             r.HurtList.resize(3);
             return WireOf(r);
         },
         14 + 3 * 14},
        {"pet without skills or name", [] { tagPetListRefresh r; return WireOf(r); }, 208},
        {"bag without filled slots", [] { tagRolePackRefreshEx r; r.PackType = 1; return WireOf(r); }, 5},
        {"instance event list cleared", [] { tagFBEventList r; return WireOf(r); }, 3},
        {"family-war result without players", [] { tagFamilyWarResult r; return WireOf(r); }, 11},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(static_cast<int>(c.Write().size()), c.Size);
    }

    // Exact bytes of a small record: fields as set, then a trailing zero byte the fill never set,
    // 7 bytes in all.
    tagFBBillboard board;
    board.BillboardIndex = 4;
    board.Point = 0x1234;
    EXPECT_EQ(Hex(WireOf(board)), Hex(ByteWriter().U8(3).U8(33).U16(4).U16(0x1234).U8(0).Bytes()));

    // Here 32-, 16-, 32- and 16-bit fields follow the two leading bytes, with a 16-bit zero at the
    // end: 16 bytes.
    tagGRegisterFBInfo reg;
    reg.DataMapID = 101;
    reg.LineID = 2;
    reg.LineNo = 3;
    reg.Value = 9;
    EXPECT_EQ(Hex(WireOf(reg)), Hex(ByteWriter().U8(1).U8(5).U32(101).U16(2).U32(3).U16(9).U16(0).Bytes()));
}

// The pet travels as one record in place; its skill list sits after the name, its index at the end.
TEST(OutgoingRecordBytesB, PetInPlaceKeepsItsOffsets) {
    // Expected size 219: the 208 bytes of an empty pet, 3 for the name text and 8 for one skill
    // entry of two 32-bit values.
    tagPetListRefresh pet;
    pet.PetInfo.PetID = 0x0A0B0C0D;
    pet.PetInfo.SetName("Rex");
    tagPetSkillInfo skill;
    skill.SkillID = 0x01020304;
    skill.RemainTime = 9;
    pet.PetInfo.SkillList.push_back(skill);
    pet.PetInfo.PetIndex = 5;
    const std::string bytes = WireOf(pet);
    ASSERT_EQ(bytes.size(), 208u + 3 + 8);
    // The name's length byte is at 14 and its text at 15 to 17; the skill count sits at 81, which
    // is 78 plus the three name bytes, followed by SkillID and RemainTime; PetIndex is the last
    // byte, 218.
    EXPECT_EQ(bytes.substr(0, 6), ByteWriter().U8(22).U8(1).U32(0x0A0B0C0D).Bytes());
    EXPECT_EQ(bytes.substr(14, 4), ByteWriter().U8(3).Text("Rex").Bytes());
    EXPECT_EQ(bytes.substr(81, 9), ByteWriter().U8(1).U32(0x01020304).U32(9).Bytes());
    EXPECT_EQ(bytes[218], 5);

    tagPetListRefresh read;
    ASSERT_EQ(read.ReadData(bytes.data(), static_cast<int>(bytes.size())), 219);
    EXPECT_EQ(read.PetInfo.Name, "Rex");
    ASSERT_EQ(read.PetInfo.SkillList.size(), 1u);
    EXPECT_EQ(+read.PetInfo.SkillList[0].RemainTime, 9u);
    EXPECT_EQ(+read.PetInfo.PetIndex, 5);

    // A name length that claims more than the packet holds fails the read, without a line.
    LogCapture log;
    // Offset 14 is the name's length byte; 250 claims more text than the 219-byte buffer holds, so
    // the read returns 0.
    std::string lying = bytes;
    lying[14] = static_cast<char>(250);
    EXPECT_EQ(read.ReadData(lying.data(), static_cast<int>(lying.size())), 0);
    EXPECT_TRUE(log.Lines().empty());
}
