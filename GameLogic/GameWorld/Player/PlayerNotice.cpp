/*
 * Sends the player's on-screen notices, GM and debug answers, exam subjects and item-use views to
 * the client, and keeps per-channel chat pacing. Each notice method fills one record with its text
 * and sends it on the client link; GameServer_GMCmd and GameServer_QueryPlayerByID go to the game
 * server instead. m_ChatTick holds one tick and one count per talk channel. SetMaxChannelCount
 * sizes that table, and the four accessors refuse any channel outside it with a warning, so the
 * size has to be set before the channels are used.
 */
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "Platform/ServerLog.h"

void Player::Notify(uint32_t value, const std::string& text) {
    tagNotify record;
    record.Value = value;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::BigNotify(const std::string& text) {
    tagBigNotify record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::NotifyMiddle(uint32_t value, const std::string& text) {
    tagNotifyMiddle record;
    record.Value = value;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

// A null params sends the key with an empty parameter list.
void Player::NotifyCode(const std::string& key, const IPY_NotifyCodeList* params) {
    tagNotifyCode record;
    record.SetKey(key);
    if (params != nullptr) {
        params->AssignData(record.Params);
        // The count field says at most 255; the parameters past that are left out.
        if (record.Params.size() > 255)
            record.Params.resize(255);
    }
    SendRecord(*this, record, pskClient);
}

void Player::Sync_FbSystemMessage(uint32_t value, uint8_t arg, const std::string& text) {
    tagFbSystemMessage record;
    // The map ID is cut to 16 bits in the record.
    record.MapID = static_cast<uint16_t>(GetMapID());
    record.Value = value;
    record.Arg = arg;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::Frm_Open(const std::string& text) {
    tagClientOpenFrm record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::OpenBubble(const std::string& text) {
    tagOpenBubble record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::Frm_FBHelp(const std::string& text) {
    tagFBHelp record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::Frm_FBEnd(const std::string& text) {
    tagFBEnd record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::GMAnswer(const std::string& text) {
    tagGMCmdAnswer record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::DebugAnswer(const std::string& text) {
    tagServerResponse record;
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::GameServer_GMCmd(const std::string& text) {
    tagGGMCmd record;
    record.SetText(text);
    SendRecord(*this, record, pskGameServer);
}

// The table has one entry per talk channel; a channel is named in a byte, so a larger table is a
// script's mistake that would take gigabytes, and it is refused.
void Player::SetMaxChannelCount(int count) {
    // A count over the limit leaves the table exactly as it was rather than clamping it; a
    // negative count below empties the table.
    if (count > kMaxChannelCount) {
        LogWarning("Player::SetMaxChannelCount count = %d is past the %d talk channels, the table keeps %d entries",
                   count, kMaxChannelCount, GetMaxChannelCount());
        return;
    }
    if (count < 0)
        count = 0;
    // resize keeps the tick and count of every channel that stays; any channel added is
    // value-initialized.
    m_ChatTick.resize(static_cast<size_t>(count));
}

void Player::SetTalkTick(int channel, int32_t tick) {
    if (channel < 0 || channel >= GetMaxChannelCount()) {
        LogWarning("channel = %d, m_ChatTick.size() = %d", channel, GetMaxChannelCount());
        return;
    }
    m_ChatTick[static_cast<size_t>(channel)].TalkTick = tick;
}

// An out-of-range channel reads as 0 after the warning, so a caller cannot tell it apart from a
// stored 0.
int32_t Player::GetTalkTick(int channel) {
    if (channel < 0 || channel >= GetMaxChannelCount()) {
        LogWarning("channel = %d, m_ChatTick.size() = %d", channel, GetMaxChannelCount());
        return 0;
    }
    return m_ChatTick[static_cast<size_t>(channel)].TalkTick;
}

// A channel outside the table is refused like the tick accessors refuse it.
void Player::SetTalkCount(int channel, int32_t count) {
    if (channel < 0 || channel >= GetMaxChannelCount()) {
        LogWarning("channel = %d, m_ChatTick.size() = %d", channel, GetMaxChannelCount());
        return;
    }
    m_ChatTick[static_cast<size_t>(channel)].TalkCount = count;
}

int32_t Player::GetTalkCount(int channel) {
    if (channel < 0 || channel >= GetMaxChannelCount()) {
        LogWarning("channel = %d, m_ChatTick.size() = %d", channel, GetMaxChannelCount());
        return 0;
    }
    return m_ChatTick[static_cast<size_t>(channel)].TalkCount;
}

void Player::Sync_PlayerSubject() {
    // The world tick is stamped as the subject's send time, and then the exam's packed subject
    // goes to the client as raw bytes.
    m_PlayerExam.SetSendSubjectTick(GetGameObjEnv().GetTick());
    const std::string pack = m_PlayerExam.GetSubjectPack();
    PushSend(pack.data(), static_cast<int>(pack.size()), pskClient, 0);
}

void Player::GameServer_QueryPlayerByID(uint8_t queryType, uint32_t playerID, const std::string& text,
                                        const std::string& data) {
    tagGFindPlayer record;
    record.QueryType = queryType;
    record.PlayerID = playerID;
    record.SetText(text);
    record.SetData(data);
    SendRecord(*this, record, pskGameServer);
}

void Player::Sync_UseItem(uint32_t value, uint8_t flag) {
    tagUseItemView record;
    // The record carries this player's own ID alongside the value and the flag, and only this
    // player receives it.
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Value1 = value;
    record.Value2 = flag;
    SendRecord(*this, record, pskClient);
}
