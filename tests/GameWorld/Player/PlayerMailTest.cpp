/*
 * Tests mail data and the Player's mail traffic. That covers MailItem's attachment fields and text
 * widths, PlayerMailList ordering, duplicates, counts and current mail, the form of generated mail
 * ids, and PackSendMail's byte layout. It also covers the requests, notices and client records a
 * player sends, each checked byte for byte against a ByteWriter build. The fixture logs in player
 * 77 at (50, 50) and clears the sent list, so each test sees only the envelopes its own calls
 * produce.
 */
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/Records/ByteWriter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {
// The id the fixture logs in with, used inside the expected payloads.
constexpr int kPlayerID = 77;

// One DataServer mail-list entry as the DataServer writes it, read the way the link reads it.
tagDBMailInfo Entry(const std::string& id, int mailType, const std::string& title, int existTime = 0) {
    // The layout is a 40-byte id, the type, letter type 4, a 33-byte sender, a 21-byte title, a
    // title flag of 1 and the exist time. That makes 40 + 1 + 1 + 33 + 21 + 1 + 1 = 98 bytes, all
    // of which ReadData must consume.
    ByteWriter w;
    w.Chars(id, 40).U8(mailType).U8(4).Chars("Sender", 33).Chars(title, 21).U8(1).U8(existTime);
    tagDBMailInfo entry;
    EXPECT_EQ(entry.ReadData(w.Data(), w.Size()), 98);
    return entry;
}

struct Envelope {
    int Kind;
    std::string Payload;
    // The defaulted comparison lets whole lists of envelopes be compared in one check.
    bool operator==(const Envelope&) const = default;
};

// Lets gtest print a mismatched envelope as its kind and a hex dump of its payload.
[[maybe_unused]] void PrintTo(const Envelope& e, std::ostream* os) {
    *os << "kind " << e.Kind << " [" << HexDump(e.Payload.data(), e.Payload.size()) << "]";
}

// A player with id 77 standing in the kit world, its mailbox empty.
class PlayerMailOps : public ::testing::Test {
protected:
    void SetUp() override {
        m_Player = m_Scene.Login(kPlayerID, 50, 50, "Hero");
        m_Player->SetAccID("acc");
        // Starts each test with an empty sent list, whatever the login sent.
        m_Scene.Net.Sent.clear();
    }
    std::vector<Envelope> Sent() const {
        std::vector<Envelope> out;
        for (const SentEnvelope& e : m_Scene.Net.Sent)
            out.push_back({e.Kind, e.Payload});
        return out;
    }
    PlayerMail* AddMail(const std::string& id, int type, int existTime = 0) {
        // Adds the mail to the player's own mailbox. Its title is "T" followed by the id, which is
        // why the expected records show titles like "Tg1".
        PlayerMail* mail = m_Player->GetPlayerMail()->AddMail(id);
        mail->SetMailType(static_cast<uint8_t>(type));
        mail->SetExistTime(static_cast<uint8_t>(existTime));
        mail->SetSenderName("Bob");
        mail->SetTitle("T" + id);
        mail->SetLetterType(2);
        return mail;
    }

    PlayerScene m_Scene;
    Player* m_Player = nullptr;
};

std::string Update(const std::string& id, std::initializer_list<int> flags) {
    ByteWriter w;
    // The update record is kind byte 16 and the 40-byte id, followed by the flag bytes. In the
    // rows below, a 1 marks the part changed, and the byte after it carries the new value where
    // one is sent.
    w.U8(16).Chars(id, 40);
    for (int f : flags)
        w.U8(static_cast<uint32_t>(f));
    return w.Bytes();
}

std::string Letter(const std::string& id, int type, int days) {
    ByteWriter w;
    // One list entry: a 40-byte id, sender "Bob" after its length 3, the type, letter type 2, and
    // the title after its length, the id's length plus one. The days byte and a zero follow.
    w.Chars(id, 40).U8(3).Text("Bob").U8(type).U8(2).U8(1 + id.size()).Text("T" + id).U8(days).U8(0);
    return w.Bytes();
}
} // namespace

TEST(PlayerMail, AttachmentFieldsStonesAndUserData) {
    MailItem item;
    for (int i = 0; i < 9; ++i)
        item.SetStone(i, static_cast<uint16_t>(100 + i));
    const uint16_t byName[] = {item.GetStone1(), item.GetStone2(), item.GetStone3(),
                               item.GetStone4(), item.GetStone5(), item.GetStone6(),
                               item.GetStone7(), item.GetStone8(), item.GetStone9()};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(byName[i], 100 + i) << i;
    item.SetStone(9, 7);
    // Indexes outside 0–8 are ignored by the setter and read back as 0, so stone 9 keeps 108.
    item.SetStone(-1, 7);
    EXPECT_EQ(item.GetStone(9), 0);
    EXPECT_EQ(item.GetStone(-1), 0);
    EXPECT_EQ(item.GetStone9(), 108);
    EXPECT_EQ(MailItem::GetStoneCount(), 9);

    // Texts keep their field's width minus one.
    item.SetMailID(std::string(50, 'm'));
    item.SetItemGUID(std::string(40, 'g'));
    item.SetMakerName(std::string(33, 'n'));
    EXPECT_EQ(item.GetMailID(), std::string(39, 'm'));
    EXPECT_EQ(item.GetItemGUID(), std::string(39, 'g'));
    EXPECT_EQ(item.GetMakerName(), std::string(32, 'n'));

    const std::string data("a\0b\0", 4);
    item.SetUserData(data.data(), 4);
    EXPECT_EQ(item.GetUserDataLen(), 4);
    EXPECT_EQ(item.GetUserData(), data);
    // A null pointer with a nonzero length leaves no user data.
    item.SetUserData(nullptr, 3);
    EXPECT_EQ(item.GetUserDataLen(), 0);
}

TEST(PlayerMail, MailboxOrderDuplicatesCountsAndCurrentMail) {
    PlayerMailList box;
    // Entries are added out of order; the box keeps them sorted by id.
    box.AddMailInfo(Entry("b", 0, "second"));
    box.AddMailInfo(Entry("a", 3, "first"));
    box.AddMailInfo(Entry("c", 3, "third", 31));
    // A second entry with an existing id is dropped, so the first title stays.
    box.AddMailInfo(Entry("a", 0, "duplicate"));
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.At(0)->GetMailID(), "a");
    EXPECT_EQ(box.At(0)->GetTitle(), "first"); // the first of two entries with one id stays
    EXPECT_EQ(box.At(1)->GetMailID(), "b");
    EXPECT_EQ(box.At(2)->GetExistTime(), 31);
    // These fields come from the bytes Entry wrote: letter type 4, sender "Sender" and title flag
    // 1.
    EXPECT_EQ(box.At(2)->GetLetterType(), 4);
    EXPECT_EQ(box.At(2)->GetSenderName(), "Sender");
    EXPECT_EQ(box.At(2)->GetTitleUseSysMessage(), 1);
    EXPECT_FALSE(box.At(2)->GetIsLoaded());
    EXPECT_EQ(box.At(3), nullptr);
    EXPECT_EQ(box.At(-1), nullptr);

    const struct {
        int Type;
        int Count;
    } counts[] = {{3, 2}, {0, 1}, {1, 0}};
    for (const auto& row : counts)
        EXPECT_EQ(box.GetMailCount(row.Type), row.Count) << row.Type;

    // Adding an id already present returns the existing mail instead of a new one.
    EXPECT_EQ(box.AddMail("b"), box.FindMail("b"));
    EXPECT_EQ(box.Count(), 3);
    PlayerMail* added = box.AddMail("d");
    EXPECT_EQ(added->GetMailID(), "d");
    EXPECT_EQ(added->GetTitle(), "");
    // Deleting an unknown id changes nothing.
    box.DeleteMail("zz");
    EXPECT_EQ(box.Count(), 4);

    // The current mail is dropped when its mail leaves the box; a mail of no box is never current.
    box.SetCurrentMail(box.FindMail("b"));
    EXPECT_EQ(box.GetCurrentMail(), box.FindMail("b"));
    box.DeleteMail("a");
    EXPECT_EQ(box.GetCurrentMail(), box.FindMail("b"));
    box.DeleteMail("b");
    EXPECT_EQ(box.GetCurrentMail(), nullptr);
    PlayerMail stranger;
    box.SetCurrentMail(&stranger);
    EXPECT_EQ(box.GetCurrentMail(), nullptr);
    box.SetCurrentMail(box.FindMail("c"));
    box.Clear();
    EXPECT_EQ(box.GetCurrentMail(), nullptr);
    EXPECT_EQ(box.GetMailCount(3), 0);
}

TEST(PlayerMail, MailIDsAreGuidTexts) {
    // 8 + 4 + 4 + 16 hex digits and three hyphens make 35 characters.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}");
    PlayerMailList box;
    PlayerMail mail;
    mail.GenerateMailID();
    // All three ways of making an id give the same form, and separate calls give different ids.
    const std::string ids[] = {NewMailID(), box.GenerateMailID(), mail.GetMailID()};
    for (const std::string& id : ids) {
        EXPECT_EQ(id.size(), 35u) << id;
        EXPECT_TRUE(std::regex_match(id, form)) << id;
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

TEST(PlayerMail, PackSendMailBytes) {
    PlayerMail mail;
    mail.SetSenderID(1234); // never sent: the sender id is the caller's
    mail.SetReceverID(9);
    mail.SetMailID("M1");
    mail.SetMailType(7);
    mail.SetExistTime(4);
    mail.SetSenderName("Hero");
    mail.SetTitle("Hi");
    mail.SetContent("hello");
    mail.SetTitleUseSysMessage(1);
    mail.SetMoney(500);
    mail.SetLetterType(2);
    ByteWriter head;
    // The 77 here is the argument to PackSendMail; the sender id set on the mail is not in the
    // bytes.
    head.U8(7).U8(2).U32(77).U32(9).Chars("M1", 40).Chars("Hero", 33).Chars("Hi", 21).U16(5).Text("hello");
    head.U8(1).U8(0).U32(500).U8(2).U8(0);
    ByteWriter noItems = head;
    noItems.U8(0);
    EXPECT_EQ(mail.PackSendMail(77), noItems.Bytes());
    // The fixed part is 115 bytes, and the 5 is the content's length, so the size grows by exactly
    // the content length.
    EXPECT_EQ(noItems.Size(), 115 + 5);

    MailItem* first = mail.AddMailItem();
    first->SetMailID("OTHER"); // the mail's id travels, not this one
    first->SetItemIndex(3);   // not sent
    first->SetItemID(5001);
    first->SetItemGUID("G-1");
    first->SetCount(2);
    first->SetItemStarLV(3);
    first->SetIdentifyPar(4);
    first->SetCurDurg(1500);
    first->SetMaxDurg(3000);
    first->SetCanPlaceStoneCount(2);
    first->SetItemProperty(5);
    first->SetSoulProperty(600);
    first->SetMaker(88);
    first->SetMakerName("Smith");
    first->SetStone1(11);
    first->SetStone9(99);
    first->SetUserData("ab\0cd", 5);
    mail.AddMailItem()->SetItemID(5002);

    // Each attachment follows the shared header after a count byte of 2.
    ByteWriter two = head;
    two.U8(2);
    // The attachment carries the mail's id "M1", not the item's own mail id, and the item index is
    // not sent.
    two.U8(7).U8(2).Chars("M1", 40).U32(5001).Chars("G-1", 40).U16(2).U8(3).U8(4).U32(1500).U32(3000);
    two.U8(2).U8(5);
    two.U16(600).U32(88).Chars("Smith", 33).U16(11);
    // The seven stones set to nothing go as zeros between stone 1 and stone 9.
    for (int i = 0; i < 7; ++i)
        two.U16(0);
    two.U16(99).U32(5).Text(std::string("ab\0cd", 5));
    two.U8(7).U8(2).Chars("M1", 40).U32(5002).Chars("", 40).U16(0).U8(0).U8(0).U32(0).U32(0).U8(0).U8(0);
    // An empty attachment is 161 bytes: its nine stones take 18 zero bytes and its user data
    // length is 0. The first attachment adds its 5 bytes of user data, for 166.
    two.U16(0).U32(0).Chars("", 33).Fill(18, 0).U32(0);
    EXPECT_EQ(mail.PackSendMail(77), two.Bytes());
    EXPECT_EQ(two.Size(), 115 + 5 + 166 + 161);

    // Clearing keeps nothing of the header or the attachments.
    mail.Clear();
    EXPECT_EQ(mail.GetMailItemCount(), 0);
    // After Clear the content is empty and there are no attachments, leaving only the 115 fixed
    // bytes.
    EXPECT_EQ(mail.PackSendMail(0).size(), 115u);
}

TEST_F(PlayerMailOps, RequestsNoticesAndSends) {
    const std::string id = "M-1";
    const struct {
        const char* Name;
        std::function<void(Player*)> Act;
        std::vector<Envelope> Sends;
        // The mail type the player waits for from the data side after the call: 1 after a list
        // request, 2 after a detail request, and otherwise 0.
        int Waiting;
    } rows[] = {
        {"mail list", [](Player* p) { p->DataServer_GetMailListReq(); },
         {{2, ByteWriter().U8(14).U32(0).U32(kPlayerID).Bytes()}}, 1},
        {"mail state", [](Player* p) { p->DataServer_GetPlayerMailState(); },
         {{2, ByteWriter().U8(18).U32(0).U32(kPlayerID).Bytes()}}, 0},
        {"mail detail", [&](Player* p) { p->DataServer_GetMailDetailReq(id); },
         {{2, ByteWriter().U8(15).Chars(id, 40).Bytes()}}, 2},
        {"delete", [&](Player* p) { p->DataServer_DeleteMail(id); },
         {{2, ByteWriter().U8(17).Chars(id, 40).Bytes()}}, 0},
        {"mail type", [&](Player* p) { p->DataServer_SetMailType(id, 44); },
         {{2, Update(id, {1, 44, 0, 0, 0, 0, 0})}}, 0},
        {"letter type", [&](Player* p) { p->DataServer_SetMailLetterType(id, 2); },
         {{2, Update(id, {0, 0, 1, 2, 0, 0, 0})}}, 0},
        {"clear money", [&](Player* p) { p->DataServer_ClearMailMoney(id); },
         {{2, Update(id, {0, 0, 0, 0, 1, 0, 0})}}, 0},
        {"clear items", [&](Player* p) { p->DataServer_ClearMailItem(id); },
         {{2, Update(id, {0, 0, 0, 0, 0, 1, 0})}}, 0},
        {"return letter", [&](Player* p) { p->DataServer_ReturnLetter(id); },
         {{2, Update(id, {0, 0, 0, 0, 0, 0, 1})}}, 0},
        {"GM letter", [](Player* p) { p->Interface_SendGMLetter("T", "C"); },
         {{2, ByteWriter().U8(29).U16(10).U8(1).U8(19).U8(3).Text("acc").U8(1).Text("T").U8(1).Text("C")
                  .Bytes()}},
         0},
        {"items taken", [&](Player* p) { p->Sync_RecvMailItem(id); },
         {{1, ByteWriter().U8(18).U8(3).Chars(id, 40).Bytes()}}, 0},
        {"money taken", [&](Player* p) { p->Sync_RecvMailMoney(id); },
         {{1, ByteWriter().U8(18).U8(4).Chars(id, 40).Bytes()}}, 0},
        {"type changed", [&](Player* p) { p->Sync_MailTypeChange(id, 6); },
         {{1, ByteWriter().U8(18).U8(5).Chars(id, 40).U8(6).Bytes()}}, 0},
        {"vanished", [&](Player* p) { p->Sync_MailDisappear(id); },
         {{1, ByteWriter().U8(18).U8(6).Chars(id, 40).Bytes()}}, 0},
        {"may I send", [&](Player* p) { p->GameServer_CanSendMailReq(id, "Bob"); },
         {{6, ByteWriter().U8(7).U8(1).Chars(id, 40).Chars("Bob", 33).Bytes()}}, 0},
        {"speaker", [](Player* p) { p->GameServer_UseSpeaker(3, "hello", 9, std::string(300, 'x')); },
         {{6, ByteWriter().U8(2).U8(17).U8(3).U8(5).Text("hello").U32(9).Fill(256, 'x').Bytes()}}, 0},
        {"no mail to send", [](Player* p) { p->GameServer_SendMail(nullptr); }, {}, 0},
        {"the edit mail",
         [](Player* p) {
             p->GetPlayerEditMail()->SetMailID("E");
             p->GameServer_SendMail(p->GetPlayerEditMail());
         },
         {{6, ByteWriter().U8(7).U8(2).U32(kPlayerID).U32(0).Chars("E", 40).Chars("", 33).Chars("", 21)
                  .U16(0).U8(0).U8(0).U32(0).U8(0).U8(0).U8(0).Bytes()}},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        m_Scene.Net.Sent.clear();
        // The waiting type is reset per row so each row's value comes only from its own call.
        m_Player->SetWaitingForDBMailType(0);
        row.Act(m_Player);
        EXPECT_EQ(Sent(), row.Sends);
        EXPECT_EQ(m_Player->GetWaitingForDBMailType(), row.Waiting);
    }
}

TEST_F(PlayerMailOps, ListShowsOrdinaryMailsOnly) {
    AddMail("g1", 3);
    // Mails of type 3 are left out of the list, and a list with nothing to show sends no record at
    // all.
    AddMail("g2", 3);
    m_Player->Sync_AllMail();
    EXPECT_TRUE(Sent().empty());

    AddMail("a", 0, 3);
    AddMail("c", 5, 31);
    AddMail("b", 1, 30);
    m_Player->Sync_AllMail();
    ByteWriter list;
    // The entries go out in id order. The days byte fits 30 minus the exist time here: 3 gives 27
    // and 30 gives 0.
    list.U8(18).U8(1).U8(3).Text(Letter("a", 0, 27)).Text(Letter("b", 1, 0)).Text(Letter("c", 5, 255));
    EXPECT_EQ(Sent(), (std::vector<Envelope>{{1, list.Bytes()}}));
}

TEST_F(PlayerMailOps, OpenedMailShowsItsAttachments) {
    PlayerMail* mail = AddMail("m", 0);
    mail->SetContent("body");
    mail->SetContentUseSysMessage(1);
    mail->SetMoney(70);
    MailItem* item = mail->AddMailItem();
    item->SetItemID(5001);
    item->SetCount(2);
    item->SetItemStarLV(1);
    item->SetCurDurg(1500);
    item->SetMaxDurg(3000);
    item->SetCanPlaceStoneCount(2);
    item->SetStone1(11);
    item->SetStone2(12);
    item->SetStone3(13);
    // The maker name is set, but with maker 0 no name is sent.
    item->SetMakerName("Smith"); // no maker: no name
    item->SetUserData("ud", 2);
    MailItem* unknown = mail->AddMailItem();
    // An id with no known durability sends 0 durability and logs the error once for each
    // durability value, two lines in all.
    unknown->SetItemID(9999);
    unknown->SetCurDurg(1000);
    unknown->SetMaker(5);
    unknown->SetMakerName("Ann");

    LogCapture log;
    m_Player->Sync_CurrentMail("m");
    ByteWriter open;
    open.U8(18).U8(2).Chars("m", 40).U8(3).Text("Bob").U8(2).Text("Tm").U16(4).Text("body");
    open.U8(0).U8(1).U32(70).U8(2);
    open.U8(2);
    open.U32(5001).U16(2).U8(1).U32(2).U32(3).U8(2).U32(11).U32(12);
    open.U8(0).U16(0).U32(0).U8(0).U32(2).Text("ud");
    open.U32(9999).U16(0).U8(0).U32(0).U32(0).U8(0).U8(0).U16(0).U32(5).U8(3).Text("Ann").U32(0);
    EXPECT_EQ(Sent(), (std::vector<Envelope>{{1, open.Bytes()}}));
    EXPECT_EQ(log.Count("GetClientDurgValueByItemID Error itemID = 9999"), 2);
    // Opening an ordinary mail leaves it in the box.
    EXPECT_EQ(m_Player->GetPlayerMail()->Count(), 1);

    m_Scene.Net.Sent.clear();
    m_Player->Sync_CurrentMail("nope");
    EXPECT_TRUE(Sent().empty());
    // An unknown id sends nothing and logs once.
    EXPECT_EQ(log.Count("Player::Sync_CurrentMail mailID = nope not found!"), 1);
}

TEST_F(PlayerMailOps, GMMailsOpenOneAfterAnother) {
    PlayerMail* gm = AddMail("g1", 3);
    gm->SetContent("answer");
    AddMail("g2", 3);
    AddMail("a", 0);
    m_Player->SetWaitingForDBMailType(2);
    // Opening a GM mail sends its title and content to the client, deletes it on the data side,
    // and asks for the next GM mail's details.
    m_Player->Sync_CurrentMail("g1");
    const std::vector<Envelope> expected = {
        {1, ByteWriter().U8(2).U8(24).U8(3).Text("Tg1").U8(6).Text("answer").Bytes()},
        {2, ByteWriter().U8(17).Chars("g1", 40).Bytes()},
        {2, ByteWriter().U8(15).Chars("g2", 40).Bytes()},
    };
    EXPECT_EQ(Sent(), expected);
    // The opened GM mail is removed from the box at once.
    EXPECT_EQ(m_Player->GetPlayerMail()->FindMail("g1"), nullptr);
    EXPECT_EQ(m_Player->GetWaitingForDBMailType(), 2); // the next GM mail's details are asked for

    // The last GM mail: nothing more is asked for.
    m_Scene.Net.Sent.clear();
    m_Player->Sync_CurrentMail("g2");
    // With no GM mail left, only the client record and the delete go out, and the waiting type
    // drops to 0.
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(m_Player->GetWaitingForDBMailType(), 0);

    LogCapture log;
    m_Scene.Net.Sent.clear();
    // The removed GM mail can no longer be opened.
    m_Player->Sync_CurrentMail("g1");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(log.Count("mailID = g1 not found!"), 1);
}

TEST_F(PlayerMailOps, ClearEmptiesTheMailOfThePreviousOccupant) {
    AddMail("a", 0);
    m_Player->GetPlayerMail()->SetCurrentMail(m_Player->GetPlayerMail()->FindMail("a"));
    m_Player->GetPlayerEditMail()->SetTitle("draft");
    m_Player->GetPlayerEditMail()->AddMailItem();
    m_Player->SetHaveSetEventLock(true);
    m_Player->SetWaitingForDBMailType(1);
    // Logout must clear the mailbox, the current mail, the edit mail, the event lock and the
    // waiting type, since the same object serves the next login.
    m_Scene.Logout(m_Player); // the pooled object stays for the next occupant
    EXPECT_EQ(m_Player->GetPlayerMail()->Count(), 0);
    EXPECT_EQ(m_Player->GetCurrentMailFromDataServer(), nullptr);
    EXPECT_EQ(m_Player->GetPlayerEditMail()->GetTitle(), "");
    EXPECT_EQ(m_Player->GetPlayerEditMail()->GetMailItemCount(), 0);
    EXPECT_FALSE(m_Player->GetHaveSetEventLock());
    EXPECT_EQ(m_Player->GetWaitingForDBMailType(), 0);
}
