/*
 * Keeps a player's mails and their attachments as fixed-width records. It converts between those
 * records and strings, and packs a mail for sending. A PlayerMailList owns PlayerMail objects
 * keyed by mail id, and each PlayerMail owns its MailItem attachments. A mail placed in a list
 * through AddMail or AddMailInfo points back to that list. When its attachments are taken, the
 * mail reports each (mail id, GUID) pair to the list, and the list remembers those pairs until
 * ForgetTaken. The list also tracks one current mail. Every path that removes a mail from the list
 * resets that pointer first, so it never names a mail that has left the list.
 */
#include "GameLogic/GameWorld/Mail/PlayerMail.h"

#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Utility.h"

#include <algorithm>
#include <cstring>

namespace {
// A text field keeps at most its width minus one characters, so its last byte stays 0.
template <size_t N> void PutText(char (&field)[N], const std::string& text) {
    // The whole field is zeroed first, so no bytes from an earlier, longer value remain after the
    // new text. For example, with N = 5, "abcdef" is stored as "abcd" followed by a 0.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

template <size_t N> std::string GetText(const char (&field)[N]) {
    // Reads up to the first 0 byte, or all N bytes if the field has none, so a field that was
    // never terminated does not read past its end.
    return std::string(field, strnlen(field, N));
}

template <size_t N> void CopyText(char (&to)[N], const char (&from)[N]) {
    // Only N - 1 bytes are copied and the last byte is forced to 0, so a source field with no
    // terminator still comes out as a terminated text, one character shorter.
    std::memcpy(to, from, N - 1);
    to[N - 1] = 0;
}

// This is the largest count that fits in the send record's one-byte ItemCount.
constexpr int kMaxSentItems = 255;
} // namespace

std::string NewMailID() {
    return CreateGUIDString();
}

// --- MailItem

std::string MailItem::GetMailID() const {
    return GetText(m_Data.MailID);
}

void MailItem::SetMailID(const std::string& value) {
    PutText(m_Data.MailID, value);
}

std::string MailItem::GetItemGUID() const {
    return GetText(m_Data.ItemGUID);
}

void MailItem::SetItemGUID(const std::string& value) {
    PutText(m_Data.ItemGUID, value);
}

std::string MailItem::GetMakerName() const {
    return GetText(m_Data.MakerName);
}

void MailItem::SetMakerName(const std::string& value) {
    PutText(m_Data.MakerName, value);
}

uint16_t MailItem::GetStone(int index) const {
    const uint16_t stones[] = {m_Data.Stone1, m_Data.Stone2, m_Data.Stone3, m_Data.Stone4, m_Data.Stone5,
                               m_Data.Stone6, m_Data.Stone7, m_Data.Stone8, m_Data.Stone9};
    // The nine stone fields are gathered into a local array so a single range check covers every
    // index. For example, index 9 or -1 returns 0.
    return index >= 0 && index < GetStoneCount() ? stones[index] : 0;
}

void MailItem::SetStone(int index, uint16_t value) {
    // SetStone mirrors GetStone's range. An index outside 0 to 8 falls to the default case and
    // nothing is written.
    switch (index) {
    case 0: m_Data.Stone1 = value; break;
    case 1: m_Data.Stone2 = value; break;
    case 2: m_Data.Stone3 = value; break;
    case 3: m_Data.Stone4 = value; break;
    case 4: m_Data.Stone5 = value; break;
    case 5: m_Data.Stone6 = value; break;
    case 6: m_Data.Stone7 = value; break;
    case 7: m_Data.Stone8 = value; break;
    case 8: m_Data.Stone9 = value; break;
    default: break;
    }
}

void MailItem::SetUserData(const char* data, int length) {
    // A null pointer and a length of zero or less both store empty user data. Otherwise exactly
    // length bytes are taken from data.
    if (data == nullptr || length <= 0)
        m_Data.SetUserData(std::string());
    else
        m_Data.SetUserData(std::string(data, static_cast<size_t>(length)));
}

void MailItem::SetData(const tagDBMailItemList& record) {
    // The text fields go through CopyText, so each stored text ends with a 0 even if the incoming
    // record's field does not.
    CopyText(m_Data.MailID, record.MailID);
    m_Data.ItemIndex = record.ItemIndex;
    CopyText(m_Data.ItemGUID, record.ItemGUID);
    m_Data.ItemID = record.ItemID;
    m_Data.Count = record.Count;
    m_Data.ItemStarLV = record.ItemStarLV;
    m_Data.IdentifyPar = record.IdentifyPar;
    m_Data.CurDurg = record.CurDurg;
    m_Data.MaxDurg = record.MaxDurg;
    m_Data.CanPlaceStoneCount = record.CanPlaceStoneCount;
    m_Data.ItemProperty = record.ItemProperty;
    m_Data.SoulProperty = record.SoulProperty;
    m_Data.Maker = record.Maker;
    CopyText(m_Data.MakerName, record.MakerName);
    m_Data.Stone1 = record.Stone1;
    m_Data.Stone2 = record.Stone2;
    m_Data.Stone3 = record.Stone3;
    m_Data.Stone4 = record.Stone4;
    m_Data.Stone5 = record.Stone5;
    m_Data.Stone6 = record.Stone6;
    m_Data.Stone7 = record.Stone7;
    m_Data.Stone8 = record.Stone8;
    m_Data.Stone9 = record.Stone9;
    m_Data.SetUserData(record.UserData);
}

// --- PlayerMail

PlayerMail::PlayerMail() {
    // The constructor goes through Clear so that a new mail and a reset mail start from the same
    // state.
    Clear();
}

PlayerMail::~PlayerMail() {
    m_Items.Clear();
}

std::string PlayerMail::GetMailID() const {
    return GetText(m_Header.MailID);
}

void PlayerMail::SetMailID(const std::string& value) {
    PutText(m_Header.MailID, value);
}

std::string PlayerMail::GetSenderName() const {
    return GetText(m_Header.SenderName);
}

void PlayerMail::SetSenderName(const std::string& value) {
    PutText(m_Header.SenderName, value);
}

std::string PlayerMail::GetTitle() const {
    return GetText(m_Header.Title);
}

void PlayerMail::SetTitle(const std::string& value) {
    PutText(m_Header.Title, value);
}

void PlayerMail::GenerateMailID() {
    SetMailID(NewMailID());
}

MailItem* PlayerMail::AddMailItem() {
    // The new item is handed to m_Items, which the mail clears in Clear and in its destructor. The
    // pointer returned here is therefore good only while the item stays in the mail.
    auto* item = new MailItem();
    m_Items.Add(item);
    return item;
}

MailItem* PlayerMail::AddDBMailItem(const tagDBMailItemList& record) {
    MailItem* item = AddMailItem();
    item->SetData(record);
    return item;
}

void PlayerMail::ClearMailItem() {
    // The mailbox is told about each attachment before the list is emptied, because the GUIDs can
    // no longer be read once the items are gone. A mail with no mailbox simply drops its items.
    if (m_Mailbox != nullptr) {
        // The id is read once here and used for every attachment in the loop.
        const std::string mailID = GetMailID();
        for (int i = 0; i < m_Items.Count(); ++i)
            m_Mailbox->NoteTaken(mailID, m_Items.GetAt(i)->GetItemGUID());
    }
    m_Items.Clear();
}

void PlayerMail::SetDBMail(const tagDBMailList& record) {
    m_Header.SenderID = record.SenderID;
    m_Header.ReceverID = record.ReceverID;
    // SetDBMail replaces only the header fields. Attachments added earlier stay in place.
    CopyText(m_Header.MailID, record.MailID);
    m_Header.MailType = record.MailType;
    CopyText(m_Header.SenderName, record.SenderName);
    CopyText(m_Header.Title, record.Title);
    m_Header.Money = record.Money;
    m_Header.LetterType = record.LetterType;
    m_Header.ExistTime = record.ExistTime;
    m_Header.SetContent(record.Content);
    m_Header.TitleUseSysMessage = record.TitleUseSysMessage;
    m_Header.ContentUseSysMessage = record.ContentUseSysMessage;
}

void PlayerMail::Clear() {
    m_SendTick = 0;
    // Clear does not reset m_Mailbox, so a cleared mail still reports its takes to the same list.
    m_Header.Clear();
    m_Items.Clear();
    m_TagName.clear();
    m_IsLoaded = false;
}

void PlayerMail::ExpireScriptViews() {
    // The views that scripts hold become stale before the slot is reset. After that, GetInterface
    // starts from an empty slot.
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

std::string PlayerMail::PackSendMail(uint32_t senderID) const {
    // For example, a mail with 300 attachments packs the header with ItemCount 255 and then 255
    // item records, taken from indexes 0 to 254.
    const int sent = std::min(m_Items.Count(), kMaxSentItems);
    tagGSendMail head;
    head.SenderID = senderID;
    // The signed header values are cast back to the unsigned form that the send record uses.
    head.ReceverID = static_cast<uint32_t>(m_Header.ReceverID);
    CopyText(head.MailID, m_Header.MailID);
    CopyText(head.SenderName, m_Header.SenderName);
    CopyText(head.Title, m_Header.Title);
    head.SetContent(m_Header.Content);
    head.TitleUseSysMessage = m_Header.TitleUseSysMessage;
    head.ContentUseSysMessage = m_Header.ContentUseSysMessage;
    head.Money = static_cast<uint32_t>(m_Header.Money);
    head.LetterType = m_Header.LetterType;
    head.ItemCount = static_cast<uint8_t>(sent);
    const char* headBytes = head.GetBuffer();
    // The header bytes come first, and each item record is appended after them in attachment
    // order.
    std::string out(headBytes, static_cast<size_t>(head.GetLength()));
    for (int i = 0; i < sent; ++i) {
        const MailItem& item = *m_Items.GetAt(i);
        tagGMailItem record;
        CopyText(record.MailID, m_Header.MailID); // the mail's id, whatever the attachment says
        record.ItemID = item.GetItemID();
        // Attachment texts are copied through their getters, so each one is cut to the send
        // record's field width.
        PutText(record.ItemGUID, item.GetItemGUID());
        record.Count = item.GetCount();
        record.ItemStarLV = item.GetItemStarLV();
        record.IdentifyPar = item.GetIdentifyPar();
        record.CurDurg = item.GetCurDurg();
        record.MaxDurg = item.GetMaxDurg();
        record.CanPlaceStoneCount = item.GetCanPlaceStoneCount();
        record.ItemProperty = item.GetItemProperty();
        record.SoulProperty = item.GetSoulProperty();
        record.Maker = item.GetMaker();
        PutText(record.MakerName, item.GetMakerName());
        record.Stone1 = item.GetStone(0);
        record.Stone2 = item.GetStone(1);
        record.Stone3 = item.GetStone(2);
        record.Stone4 = item.GetStone(3);
        record.Stone5 = item.GetStone(4);
        record.Stone6 = item.GetStone(5);
        record.Stone7 = item.GetStone(6);
        record.Stone8 = item.GetStone(7);
        record.Stone9 = item.GetStone(8);
        record.SetUserData(item.GetUserData());
        const char* bytes = record.GetBuffer();
        out.append(bytes, static_cast<size_t>(record.GetLength()));
    }
    return out;
}

// --- PlayerMailList

PlayerMailList::PlayerMailList() {
    Clear();
}

PlayerMailList::~PlayerMailList() {
    Clear();
}

PlayerMail* PlayerMailList::AddMail(const std::string& mailID) {
    // The new mail is built before the duplicate check, because the key is the mail's id as its
    // field stores it. A longer id that is cut to the same text as an existing id finds that
    // existing mail.
    auto* mail = new PlayerMail();
    mail->SetMailbox(this);
    mail->SetMailID(mailID);
    // The key is the id as the mail keeps it, cut like the field.
    const std::string key = mail->GetMailID();
    if (PlayerMail* present = m_Mails.Find(key)) {
        // When the id is already present, the new mail is discarded and the mail already in the
        // list is returned, so callers always get the listed mail.
        delete mail;
        return present;
    }
    m_Mails.AddEx(key, mail);
    return mail;
}

void PlayerMailList::AddMailInfo(const tagDBMailInfo& entry) {
    auto* mail = new PlayerMail();
    mail->SetMailbox(this);
    // The id is read from the incoming record bounded by the record's field size, since that field
    // may hold no terminator.
    const std::string id(entry.MailID, strnlen(entry.MailID, sizeof(entry.MailID)));
    mail->SetMailID(id);
    mail->SetMailType(entry.MailType);
    mail->SetLetterType(entry.LetterType);
    mail->SetSenderName(std::string(entry.SenderName, strnlen(entry.SenderName, sizeof(entry.SenderName))));
    mail->SetTitle(std::string(entry.Title, strnlen(entry.Title, sizeof(entry.Title))));
    mail->SetExistTime(entry.ExistTime);
    mail->SetTitleUseSysMessage(entry.TitleUseSysMessage);
    m_Mails.AddEx(id, mail); // a present id: the new mail is deleted, the first one stays
}

void PlayerMailList::DeleteMail(const std::string& mailID) {
    PlayerMail* mail = m_Mails.Find(mailID);
    if (mail == nullptr)
        return;
    // The current pointer is reset before the entry is removed, so it never names a mail that has
    // left the list.
    if (mail == m_Current)
        m_Current = nullptr;
    m_Mails.Delete(mailID);
}

int PlayerMailList::GetMailCount(int mailType) const {
    int count = 0;
    // This is a linear scan over every mail, comparing the given type with each mail's one-byte
    // type.
    for (int i = 0; i < m_Mails.Count(); ++i)
        if (m_Mails.GetAt(i)->GetMailType() == mailType)
            ++count;
    return count;
}

const std::string& PlayerMailList::GenerateMailID() {
    // The id is stored in a member so that the returned reference stays valid until the next call.
    m_LastMailID = NewMailID();
    return m_LastMailID;
}

void PlayerMailList::Clear() {
    // The current pointer is reset before the mails are cleared. The taken pairs are kept, because
    // only ForgetTaken clears them.
    m_Current = nullptr;
    m_Mails.Clear();
}

const PlayerMail* PlayerMailList::FindHolder(const std::string& guid, const PlayerMail* besides) const {
    // The mails are walked in list order, which is key order, and the first mail holding a
    // matching GUID is returned.
    for (int i = 0; i < m_Mails.Count(); ++i) {
        const PlayerMail* mail = m_Mails.GetAt(i);
        if (mail == besides)
            continue;
        for (int j = 0; j < mail->GetMailItemCount(); ++j)
            if (mail->GetMailItem(j)->GetItemGUID() == guid)
                return mail;
    }
    return nullptr;
}

void PlayerMailList::SetCurrentMail(PlayerMail* mail) {
    m_Current = nullptr;
    // The pointer is accepted only if it is found among the listed mails. A null pointer skips the
    // loop, so the current mail becomes none.
    for (int i = 0; mail != nullptr && i < m_Mails.Count(); ++i)
        if (m_Mails.GetAt(i) == mail)
            m_Current = mail;
}

void PlayerMailList::ExpireScriptViews() {
    // This expires the list's own script views and does not touch the views of its mails.
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}
