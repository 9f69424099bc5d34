#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/Records/PlayerServer.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

class IPY_MailItem;
class IPY_PlayerMail;
class IPY_PlayerMailList;
class PlayerMailList;

// One attachment of a mail: the DataServer's attachment record as it was read or as scripts filled
// it. Numbers are stored cut to their field's width; texts keep at most their field's width minus one.
class MailItem {
public:
    MailItem() = default;
    MailItem(const MailItem&) = delete;
    MailItem& operator=(const MailItem&) = delete;

    std::string GetMailID() const;
    void SetMailID(const std::string& value);
    uint8_t GetItemIndex() const { return m_Data.ItemIndex; }
    void SetItemIndex(uint8_t value) { m_Data.ItemIndex = value; }
    std::string GetItemGUID() const;
    void SetItemGUID(const std::string& value);
    uint32_t GetItemID() const { return m_Data.ItemID; }
    void SetItemID(uint32_t value) { m_Data.ItemID = value; }
    uint16_t GetCount() const { return m_Data.Count; }
    void SetCount(uint16_t value) { m_Data.Count = value; }
    uint8_t GetItemStarLV() const { return m_Data.ItemStarLV; }
    void SetItemStarLV(uint8_t value) { m_Data.ItemStarLV = value; }
    uint8_t GetIdentifyPar() const { return m_Data.IdentifyPar; }
    void SetIdentifyPar(uint8_t value) { m_Data.IdentifyPar = value; }
    uint32_t GetCurDurg() const { return m_Data.CurDurg; }
    void SetCurDurg(uint32_t value) { m_Data.CurDurg = value; }
    uint32_t GetMaxDurg() const { return m_Data.MaxDurg; }
    void SetMaxDurg(uint32_t value) { m_Data.MaxDurg = value; }
    uint8_t GetCanPlaceStoneCount() const { return m_Data.CanPlaceStoneCount; }
    void SetCanPlaceStoneCount(uint8_t value) { m_Data.CanPlaceStoneCount = value; }
    uint8_t GetItemProperty() const { return m_Data.ItemProperty; }
    void SetItemProperty(uint8_t value) { m_Data.ItemProperty = value; }
    uint16_t GetSoulProperty() const { return m_Data.SoulProperty; }
    void SetSoulProperty(uint16_t value) { m_Data.SoulProperty = value; }
    uint32_t GetMaker() const { return m_Data.Maker; }
    void SetMaker(uint32_t value) { m_Data.Maker = value; }
    std::string GetMakerName() const;
    void SetMakerName(const std::string& value);
    uint16_t GetStone1() const { return GetStone(0); }
    uint16_t GetStone2() const { return GetStone(1); }
    uint16_t GetStone3() const { return GetStone(2); }
    uint16_t GetStone4() const { return GetStone(3); }
    uint16_t GetStone5() const { return GetStone(4); }
    uint16_t GetStone6() const { return GetStone(5); }
    uint16_t GetStone7() const { return GetStone(6); }
    uint16_t GetStone8() const { return GetStone(7); }
    uint16_t GetStone9() const { return GetStone(8); }
    void SetStone1(uint16_t value) { SetStone(0, value); }
    void SetStone2(uint16_t value) { SetStone(1, value); }
    void SetStone3(uint16_t value) { SetStone(2, value); }
    void SetStone4(uint16_t value) { SetStone(3, value); }
    void SetStone5(uint16_t value) { SetStone(4, value); }
    void SetStone6(uint16_t value) { SetStone(5, value); }
    void SetStone7(uint16_t value) { SetStone(6, value); }
    void SetStone8(uint16_t value) { SetStone(7, value); }
    void SetStone9(uint16_t value) { SetStone(8, value); }
    // Stones 0 to 8; any other index reads 0 and writes nothing.
    uint16_t GetStone(int index) const;
    void SetStone(int index, uint16_t value);
    static constexpr int GetStoneCount() { return 9; }
    const std::string& GetUserData() const { return m_Data.UserData; }
    int GetUserDataLen() const { return static_cast<int>(m_Data.UserData.size()); }
    // Every byte is kept, zero bytes included.
    void SetUserData(const char* data, int length);
    void SetData(const tagDBMailItemList& record);

    IPY_MailItem* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagDBMailItemList m_Data;
};

// One mail: the DataServer's header with the content, its attachments in order, and three values
// kept only for the scripts (send tick, tag name, loaded flag).
class PlayerMail {
public:
    PlayerMail();
    ~PlayerMail();
    PlayerMail(const PlayerMail&) = delete;
    PlayerMail& operator=(const PlayerMail&) = delete;

    uint32_t GetSenderID() const { return static_cast<uint32_t>(m_Header.SenderID); }
    void SetSenderID(uint32_t value) { m_Header.SenderID = static_cast<int32_t>(value); }
    uint32_t GetReceverID() const { return static_cast<uint32_t>(m_Header.ReceverID); }
    void SetReceverID(uint32_t value) { m_Header.ReceverID = static_cast<int32_t>(value); }
    std::string GetMailID() const;
    void SetMailID(const std::string& value);
    uint8_t GetMailType() const { return m_Header.MailType; }
    void SetMailType(uint8_t value) { m_Header.MailType = value; }
    std::string GetSenderName() const;
    void SetSenderName(const std::string& value);
    std::string GetTitle() const;
    void SetTitle(const std::string& value);
    uint32_t GetMoney() const { return static_cast<uint32_t>(m_Header.Money); }
    void SetMoney(uint32_t value) { m_Header.Money = static_cast<int32_t>(value); }
    uint8_t GetLetterType() const { return m_Header.LetterType; }
    void SetLetterType(uint8_t value) { m_Header.LetterType = value; }
    uint8_t GetExistTime() const { return m_Header.ExistTime; }
    void SetExistTime(uint8_t value) { m_Header.ExistTime = value; }
    const std::string& GetContent() const { return m_Header.Content; }
    // Also the content length; a content past what its 16-bit length says is cut there.
    void SetContent(const std::string& value) { m_Header.SetContent(value); }
    uint8_t GetTitleUseSysMessage() const { return m_Header.TitleUseSysMessage; }
    void SetTitleUseSysMessage(uint8_t value) { m_Header.TitleUseSysMessage = value; }
    uint8_t GetContentUseSysMessage() const { return m_Header.ContentUseSysMessage; }
    void SetContentUseSysMessage(uint8_t value) { m_Header.ContentUseSysMessage = value; }
    uint32_t GetSendTick() const { return m_SendTick; }
    void SetSendTick(uint32_t value) { m_SendTick = value; }
    const std::string& GetTagName() const { return m_TagName; }
    void SetTagName(const std::string& value) { m_TagName = value; }
    bool GetIsLoaded() const { return m_IsLoaded; }
    void SetIsLoaded(bool value) { m_IsLoaded = value; }

    void GenerateMailID();
    MailItem* AddMailItem();
    MailItem* AddDBMailItem(const tagDBMailItemList& record);
    int GetMailItemCount() const { return m_Items.Count(); }
    MailItem* GetMailItem(int index) const { return m_Items.GetAt(index); }
    // The scripts' take: a mail of a mailbox tells the mailbox which attachments left it.
    void ClearMailItem();
    // The attachments go without being taken (a detail that replaces them).
    void DropMailItems() { m_Items.Clear(); }
    void SetMailbox(PlayerMailList* mailbox) { m_Mailbox = mailbox; }
    // The header, content and flags; attachments, send tick, tag name and loaded flag stay.
    void SetDBMail(const tagDBMailList& record);
    void Clear();

    // The GameServer's send record with one item record per attachment, with the given sender id in
    // place of the mail's own; at most 255 attachments travel (the count is one byte).
    std::string PackSendMail(uint32_t senderID) const;

    IPY_PlayerMail* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The mail stays but goes to someone else (a pooled player's edit mail): kept views go stale.
    void ExpireScriptViews();

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagDBMailList m_Header;
    AList<MailItem> m_Items{true, 10};
    uint32_t m_SendTick = 0;
    std::string m_TagName;
    bool m_IsLoaded = false;
    PlayerMailList* m_Mailbox = nullptr;
};

// A player's mailbox: its mails keyed by mail id (so in mail-id order), and the mail whose details
// arrived last. That pointer is dropped whenever its mail leaves the list.
class PlayerMailList {
public:
    PlayerMailList();
    ~PlayerMailList();
    PlayerMailList(const PlayerMailList&) = delete;
    PlayerMailList& operator=(const PlayerMailList&) = delete;

    int Count() const { return m_Mails.Count(); }
    PlayerMail* At(int index) const { return m_Mails.GetAt(index); }
    PlayerMail* FindMail(const std::string& mailID) { return m_Mails.Find(mailID); }
    PlayerMail* AddMail(const std::string& mailID);
    // A duplicate id keeps the mail already listed.
    void AddMailInfo(const tagDBMailInfo& entry);
    void DeleteMail(const std::string& mailID);
    int GetMailCount(int mailType) const;
    const std::string& GenerateMailID();
    void Clear();

    // The attachments taken from its mails (mail id, GUID): a detail sent before the DataServer
    // learned of a take must not give them again. Kept across a new list; forgotten with the player.
    void NoteTaken(const std::string& mailID, const std::string& guid) { m_Taken.emplace(mailID, guid); }
    bool WasTaken(const std::string& mailID, const std::string& guid) const {
        return m_Taken.count({mailID, guid}) != 0;
    }
    void ForgetTaken() { m_Taken.clear(); }

    // The mail of the list, other than besides, that holds an attachment of that GUID; null when none.
    const PlayerMail* FindHolder(const std::string& guid, const PlayerMail* besides) const;

    PlayerMail* GetCurrentMail() const { return m_Current; }
    // Only a mail of this list can be current; anything else leaves none.
    void SetCurrentMail(PlayerMail* mail);

    IPY_PlayerMailList* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews();

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    AIndexListPro<std::string, PlayerMail> m_Mails{true};
    PlayerMail* m_Current = nullptr;
    std::string m_LastMailID;
    std::set<std::pair<std::string, std::string>> m_Taken;
};

// A new mail id: the GUID as "%08X-%04X-%04X-" and its last 8 bytes as 16 hex digits (35 characters).
std::string NewMailID();
