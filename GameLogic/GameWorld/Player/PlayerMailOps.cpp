// Player: the mailbox on the DataServer as the player sees it. Requests go to the DataServer side,
// shows and notices to the client, finished mails and the speaker to the GameServer.
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/ChatNoticeRecords.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/MailFamilyRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>

namespace {
// GM mails (type 3) are left out of the letter list. Sync_CurrentMail shows each one as a GM
// answer and then deletes it.
constexpr uint8_t kGMMailType = 3;
// Sync_AllMail shows ExistDays as this number minus the mail's exist time.
constexpr int kMailDays = 30;
constexpr uint8_t kGetPlayerMail = 14;      // mgGetPlayerMail
constexpr uint8_t kGetPlayerMailState = 18; // mgGetPlayerMailState
constexpr uint8_t kGMLetterCarrier = 29;
constexpr int kMaxLetterStones = 9;

// A fixed text field: at most its width minus one characters, zero-filled behind them.
template <size_t N> void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    // For example, a 10-byte field given a 15-character id keeps 9 characters and one zero; a
    // 3-character id keeps 3 characters and 7 zeros.
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

// A fixed block: up to its whole width, zero-filled; a source as long as the field leaves no zero.
template <size_t N> void PutBlock(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Every update request starts here with only the type and the mail id; each caller then sets one
// flag and its value.
tagMDUpdateMail UpdateRequest(const std::string& mailID) {
    tagMDUpdateMail request;
    request.Type = tagMDUpdateMail::TYPE;
    PutText(request.MailID, mailID);
    return request;
}

tagLetterItem LetterItem(const MailItem& item) {
    tagLetterItem shown;
    const int itemID = static_cast<int>(item.GetItemID());
    shown.ItemID = item.GetItemID();
    shown.Count = item.GetCount();
    shown.ItemStarLV = item.GetItemStarLV();
    // Both durabilities pass through GetClientDurgValueByItemID with this item's id, so the client
    // gets converted values, not the stored ones.
    const auto shownDurg = [itemID](uint32_t value) {
        return static_cast<uint32_t>(GetClientDurgValueByItemID(itemID, static_cast<int>(value)));
    };
    shown.CurDurg = shownDurg(item.GetCurDurg());
    shown.MaxDurg = shownDurg(item.GetMaxDurg());
    const int stones = item.GetCanPlaceStoneCount();
    for (int i = 0; i < stones; ++i)
        shown.Stones.push_back(i < kMaxLetterStones ? item.GetStone(i) : 0);
    shown.ItemProperty = item.GetItemProperty();
    shown.SoulProperty = item.GetSoulProperty();
    shown.Maker = item.GetMaker();
    // The maker name is set only when there is a maker id.
    if (item.GetMaker() != 0)
        shown.SetMakerName(item.GetMakerName());
    shown.SetUserData(item.GetUserData());
    return shown;
}
} // namespace

PlayerMail* Player::GetCurrentMailFromDataServer() const {
    return m_MailList->GetCurrentMail();
}

void Player::SetCurrentMailFromDataServer(PlayerMail* mail) {
    m_MailList->SetCurrentMail(mail);
}

void Player::DataServer_GetMailListReq() {
    tagMDGetMailList request;
    request.Type = kGetPlayerMail;
    request.PlayerID = static_cast<uint32_t>(GetID());
    SendRecord(*this, request, pskBalanceServer);
    // 1 marks a list request as outstanding; OnMailListArrived sets it back to 0.
    m_WaitingForDBMailType = 1;
}

void Player::DataServer_GetPlayerMailState() {
    tagMDGetMailList request;
    // Same record as the list request, but with type 18, and no waiting flag is set.
    request.Type = kGetPlayerMailState;
    request.PlayerID = static_cast<uint32_t>(GetID());
    SendRecord(*this, request, pskBalanceServer);
}

void Player::DataServer_GetMailDetailReq(const std::string& mailID) {
    tagMDGetMailDetail request;
    request.Type = tagMDGetMailDetail::TYPE;
    PutText(request.MailID, mailID);
    SendRecord(*this, request, pskBalanceServer);
    // 2 marks a detail request as outstanding. OnMailDetailArrived clears it, and so does a GM
    // mail reaching Sync_CurrentMail.
    m_WaitingForDBMailType = 2;
}

void Player::DataServer_DeleteMail(const std::string& mailID) {
    tagMDDeleteMail request;
    request.Type = tagMDDeleteMail::TYPE;
    PutText(request.MailID, mailID);
    SendRecord(*this, request, pskBalanceServer);
}

void Player::DataServer_SetMailType(const std::string& mailID, uint8_t mailType) {
    tagMDUpdateMail request = UpdateRequest(mailID);
    request.SetMailType = 1;
    request.MailType = mailType;
    SendRecord(*this, request, pskBalanceServer);
}

void Player::DataServer_SetMailLetterType(const std::string& mailID, uint8_t letterType) {
    tagMDUpdateMail request = UpdateRequest(mailID);
    request.SetLetterType = 1;
    request.LetterType = letterType;
    SendRecord(*this, request, pskBalanceServer);
}

// The DataServer drops what the mail held once it reads a clear: the player holding it is on disk
// first, and the clear is sent again after a kill until it was written.
void Player::DataServer_ClearMailMoney(const std::string& mailID) {
    tagMDUpdateMail request = UpdateRequest(mailID);
    request.ClearMoney = 1;
    SendKeptRecord(*this, request, pskBalanceServer);
}

void Player::DataServer_ClearMailItem(const std::string& mailID) {
    // The item clear takes the same kept path as the money clear above, for the same reason.
    tagMDUpdateMail request = UpdateRequest(mailID);
    request.ClearItem = 1;
    SendKeptRecord(*this, request, pskBalanceServer);
}

void Player::DataServer_ReturnLetter(const std::string& mailID) {
    tagMDUpdateMail request = UpdateRequest(mailID);
    request.ReturnLetter = 1;
    // Returning a letter uses the plain send, unlike the two clears.
    SendRecord(*this, request, pskBalanceServer);
}

void Player::Interface_SendGMLetter(const std::string& title, const std::string& content) {
    tagISendGMLetter letter;
    letter.SetAccID(GetAccID());
    letter.SetTitle(title);
    letter.SetContent(content);
    const char* bytes = letter.GetBuffer();
    tagBDStringTypeSend carrier;
    carrier.Type = kGMLetterCarrier;
    // The GM letter is packed first, and its bytes go whole inside a type-29 string record to the
    // balance server.
    carrier.SetData(std::string(bytes, static_cast<size_t>(letter.GetLength())));
    SendRecord(*this, carrier, pskBalanceServer);
}

void Player::Sync_AllMail() {
    tagRecvLetter letters;
    // The count travels in one byte: the walk stops where the byte would wrap.
    const int count = std::min(m_MailList->Count(), 255);
    for (int i = 0; i < count; ++i) {
        const PlayerMail* mail = m_MailList->At(i);
        // GM mails are skipped but still count toward the 255 walked, so fewer than 255 letters
        // can go out even when more non-GM mails exist.
        if (mail->GetMailType() == kGMMailType)
            continue;
        tagLetter letter;
        PutText(letter.MailID, mail->GetMailID());
        letter.SetSenderName(mail->GetSenderName());
        letter.MailType = mail->GetMailType();
        letter.LetterType = mail->GetLetterType();
        letter.SetTitle(mail->GetTitle());
        // For example, an exist time of 12 shows 18 days left.
        letter.ExistDays = static_cast<uint8_t>(kMailDays - mail->GetExistTime());
        letter.TitleUseSysMessage = mail->GetTitleUseSysMessage();
        letters.Letters.push_back(std::move(letter));
    }
    // When every mail walked is a GM mail, or the list is empty, nothing is sent rather than an
    // empty list.
    if (letters.Letters.empty())
        return;
    SendRecord(*this, letters, pskClient);
}

void Player::Sync_CurrentMail(const std::string& mailID) {
    PlayerMail* mail = m_MailList->FindMail(mailID);
    if (mail == nullptr) {
        LogWarning("Player::Sync_CurrentMail mailID = %s not found!", mailID.c_str());
        return;
    }
    // A GM mail is shown once. It is answered to the client, deleted here and on the DataServer,
    // and then Sync_GMMail asks for the next GM mail's detail, so they come one at a time until
    // none remain.
    if (mail->GetMailType() == kGMMailType) {
        m_WaitingForDBMailType = 0;
        tagGMAnswerPlayer answer;
        answer.SetTitle(mail->GetTitle());
        answer.SetContent(mail->GetContent());
        SendRecord(*this, answer, pskClient);
        m_MailList->DeleteMail(mailID);
        DataServer_DeleteMail(mailID);
        Sync_GMMail();
        return;
    }
    tagOpenLetter letter;
    PutText(letter.MailID, mail->GetMailID());
    letter.SetSenderName(mail->GetSenderName());
    letter.SetTitle(mail->GetTitle());
    letter.SetContent(mail->GetContent());
    letter.TitleUseSysMessage = mail->GetTitleUseSysMessage();
    letter.ContentUseSysMessage = mail->GetContentUseSysMessage();
    letter.Money = mail->GetMoney();
    letter.LetterType = mail->GetLetterType();
    // Items are capped at 255 for the same one-byte count as the letter list.
    const int items = std::min(mail->GetMailItemCount(), 255);
    for (int i = 0; i < items; ++i)
        letter.Items.push_back(LetterItem(*mail->GetMailItem(i)));
    SendRecord(*this, letter, pskClient);
}

void Player::Sync_GMMail() {
    // Only the first GM mail found gets a detail request. Sync_CurrentMail deletes each one it
    // shows and calls here again.
    for (int i = 0; i < m_MailList->Count(); ++i) {
        const PlayerMail* mail = m_MailList->At(i);
        if (mail->GetMailType() == kGMMailType) {
            DataServer_GetMailDetailReq(mail->GetMailID());
            return;
        }
    }
}

void Player::Sync_RecvMailItem(const std::string& mailID) {
    tagRecvMailItem notice;
    PutText(notice.MailID, mailID);
    SendRecord(*this, notice, pskClient);
}

void Player::Sync_RecvMailMoney(const std::string& mailID) {
    tagRecvMailMoney notice;
    PutText(notice.MailID, mailID);
    SendRecord(*this, notice, pskClient);
}

void Player::Sync_MailTypeChange(const std::string& mailID, uint8_t mailType) {
    tagMailTypeChange notice;
    PutText(notice.MailID, mailID);
    notice.MailType = mailType;
    SendRecord(*this, notice, pskClient);
}

void Player::Sync_MailDisappear(const std::string& mailID) {
    tagMailDisappear notice;
    PutText(notice.MailID, mailID);
    SendRecord(*this, notice, pskClient);
}

void Player::GameServer_CanSendMailReq(const std::string& mailID, const std::string& playerName) {
    tagGCanSendMailReq request;
    PutText(request.MailID, mailID);
    // Both texts are cut to their field widths and zero-filled.
    PutText(request.PlayerName, playerName);
    SendRecord(*this, request, pskGameServer);
}

void Player::GameServer_SendMail(const PlayerMail* mail) {
    if (mail == nullptr) {
        LogWarning("Player::GameServer_SendMail curMail == NULL");
        return;
    }
    // The mail is packed with this player's id as the sender.
    const std::string bytes = mail->PackSendMail(static_cast<uint32_t>(GetID()));
    // The mail takes its items and money out of the sender: the sender without them and the mail
    // stand together beside the backup before the mail can leave, and the mail goes again after a
    // kill until the link wrote it, so they are always with the sender, the mail or the GameServer.
    if (mail->GetMailItemCount() != 0 || mail->GetMoney() != 0)
        PushKeptSend(bytes.data(), static_cast<int>(bytes.size()), pskGameServer);
    else
        PushSend(bytes.data(), static_cast<int>(bytes.size()), pskGameServer, 0);
}

void Player::GameServer_UseSpeaker(uint8_t type, const std::string& text, uint32_t value,
                                   const std::string& extra) {
    tagGSpeaker speaker;
    speaker.Type = type;
    speaker.SetText(text);
    speaker.Value = value;
    // Extra is a raw block, so an extra as wide as the field carries no zero at its end.
    PutBlock(speaker.Extra, extra);
    SendRecord(*this, speaker, pskGameServer);
}

void Player::OnMailListArrived() {
    // Clears the flag set by DataServer_GetMailListReq, then leaves the handling to the queued
    // script event.
    m_WaitingForDBMailType = 0;
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::DataServer_MailList);
}

void Player::OnMailDetailArrived() {
    // Clears the flag set by DataServer_GetMailDetailReq before the detail's script event is
    // queued.
    m_WaitingForDBMailType = 0;
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::DataServer_MailDetail);
}
