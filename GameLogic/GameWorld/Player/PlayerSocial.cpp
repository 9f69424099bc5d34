// The player's side of friends, the family and the billboards: the GameServer keeps them, this server
// keeps what its scripts need and carries the requests.
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/Player/PlayerRecordText.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/MailFamilyRecords.h"

#include <algorithm>
#include <cstring>

using namespace PlayerDefine;

// A null from Add means the id is already a friend; it is logged and still returned, so callers
// must check for null.
Friend* Player::AddFriend(int friendID) {
    Friend* entry = m_Friends.Add(friendID);
    if (entry == nullptr)
        ObjLogWarning(GetIndex(), GetID(), "Player::AddFriend duplicate id = %d", friendID);
    return entry;
}

// Without a database record the name reads as empty, and the View_ and Notify_ family records then
// carry an empty name.
std::string Player::GetFamilyName() { return m_DBPlayer ? GetRecordText(m_DBPlayer->FamilyName) : std::string(); }

// Without a database record the new name is dropped with no log.
void Player::SetFamilyName(const std::string& name) {
    if (m_DBPlayer)
        SetRecordText(m_DBPlayer->FamilyName, name);
}

uint32_t Player::GetLastWeekFamilyActiveValue() { return m_DBPlayer ? m_DBPlayer->LastWeekFamilyActiveValue : 0; }

// The value is kept as unsigned bits, so -1 is stored and sent as 4294967295; nothing is stored or
// sent when there is no record.
void Player::SetLastWeekFamilyActiveValue(int value) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->LastWeekFamilyActiveValue = static_cast<uint32_t>(value);
    SendPropertyRefresh(CDBPlayerRefresh_LastWeekFamilyActiveValue, static_cast<uint32_t>(value), 0, false, false);
}

// The family level is a field of the player, not of the database record, so it is stored and
// refreshed even without one.
void Player::SetFamilyLV(int familyLV) {
    m_FamilyLV = familyLV;
    SendPropertyRefresh(CDBPlayerRefresh_FamilyLV, static_cast<uint32_t>(familyLV), 0, false, false);
}

uint32_t Player::GetFriendFavor() { return m_DBPlayer ? m_DBPlayer->FriendFavor : 0; }

// Same rules as the family active value: unsigned bits, and no refresh without a record.
void Player::SetFriendFavor(int value) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->FriendFavor = static_cast<uint32_t>(value);
    SendPropertyRefresh(CDBPlayerRefresh_FriendFavor, static_cast<uint32_t>(value), 0, false, false);
}

// The state is kept whole here but sent as one byte, so 300 reaches the GameServer as 44.
void Player::GameServer_SetPlayerViewFamilyState(int state) {
    m_ViewFamilyState = state;
    tagGViewFamilyState record;
    record.State = static_cast<uint8_t>(state);
    SendRecord(*this, record, pskGameServer);
}

// Kept locally as given; the GameServer sees only the low byte, as with the family view state.
void Player::GameServer_SetWatchBillboardState(int state) {
    m_WatchBillboardState = state;
    tagGWatchBillboardState record;
    record.State = static_cast<uint8_t>(state);
    SendRecord(*this, record, pskGameServer);
}

void Player::GameServer_ViewAllFamily() {
    tagGViewAllFamily record;
    SendRecord(*this, record, pskGameServer);
}

void Player::GameServer_WatchBillboard(uint8_t value) {
    tagGWatchBillboard record;
    record.Value = value;
    SendRecord(*this, record, pskGameServer);
}

// Negative values reach the GameServer as their unsigned bits.
void Player::GameServer_AddFamilyDetail(int value1, int value2, int value3) {
    tagGAddFamilyDetail record;
    record.Value1 = static_cast<uint32_t>(value1);
    record.Value2 = static_cast<uint32_t>(value2);
    record.Value3 = static_cast<uint32_t>(value3);
    // A contribution the scripts paid for: the payer is on disk before the GameServer counts it. The
    // record names its payer only by this road, so it is never sent again: not written, it is
    // reported (DataSaveControler, NamesItsPlayerOnlyByItsRoad).
    SendKeptRecord(*this, record, pskGameServer);
}

void Player::GameServer_LVUpFamily() {
    tagGLVUpFamily record;
    // Paid as the contribution is, and like it never sent again.
    SendKeptRecord(*this, record, pskGameServer);
}

void Player::GameServer_AddFriendValue(uint32_t value1, uint32_t value2) {
    tagGAddFriendValue record;
    record.Value1 = value1;
    record.Value2 = value2;
    SendRecord(*this, record, pskGameServer);
}

void Player::GameServer_AddEnemy(uint32_t enemyID, const std::string& enemyName) {
    tagGAddEnemy record;
    record.EnemyID = enemyID;
    // The GameServer reads the whole field: a name that fills it goes without a terminator.
    std::memcpy(record.EnemyName, enemyName.data(), std::min(enemyName.size(), sizeof(record.EnemyName)));
    SendRecord(*this, record, pskGameServer);
}

// This and the next two records carry no fields; the record type alone is sent to the owner's
// client.
void Player::Frm_InputFamilyName() {
    tagInputFamilyName record;
    SendRecord(*this, record, pskClient);
}

void Player::View_InputFamilyContributeFrm() {
    tagInputFamilyContribute record;
    SendRecord(*this, record, pskClient);
}

void Player::View_XiHongMing() {
    tagXiHongMing record;
    SendRecord(*this, record, pskClient);
}

// Goes only to the owner's client, while Notify_FamilyInfoRefresh sends the same fields through
// ShowToSight; the member level is cut to one byte.
void Player::View_FamilyInfoRefresh() {
    tagPlayerInFamilyInfoRefresh record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.SetFamilyName(GetFamilyName());
    record.FamilyMemberLV = static_cast<uint8_t>(m_FamilyMemberLV);
    SendRecord(*this, record, pskClient);
}

void Player::Notify_FamilyInfoRefresh() {
    tagHPlayerInFamilyInfoRefresh record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.SetFamilyName(GetFamilyName());
    record.FamilyMemberLV = static_cast<uint8_t>(m_FamilyMemberLV);
    ShowToSight(*this, record);
}

// Carries the name alone, without the member level, through ShowToSight.
void Player::Notify_FamilyNameRefresh() {
    tagPlayerFamilyNameRefresh record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.SetFamilyName(GetFamilyName());
    ShowToSight(*this, record);
}

// Carries the member level alone, cut to one byte, through ShowToSight.
void Player::Notify_FamilyMemberLVRefresh() {
    tagFamilyMemberLVRefresh record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.FamilyMemberLV = static_cast<uint8_t>(m_FamilyMemberLV);
    ShowToSight(*this, record);
}

// Sent only to the owner's client, unlike the Notify_ family refreshes above, which go through
// ShowToSight.
void Player::Notify_FamilyWarTime(uint32_t value1, const std::string& text, uint8_t value2) {
    tagFamilyWarTime record;
    record.Value1 = value1;
    record.SetText(text);
    record.Value2 = value2;
    SendRecord(*this, record, pskClient);
}
