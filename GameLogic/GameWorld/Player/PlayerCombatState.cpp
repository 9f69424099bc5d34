// The movement, combat and team values the scripts keep in the player, and the few records that
// tell the client or the GameServer of them.
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"

using namespace PlayerDefine;

// Each setter this macro makes stores the int in m_<name> and sends the CDBPlayerRefresh_<name>
// property to this player only, its bits read as unsigned, so -1 goes out as 4294967295; the sight
// variant below differs only in passing toSight for both sight flags.
#define PLAYER_DEFINE_COMBAT_SETTER(name)                                                                    \
    void Player::Set##name(int value) {                                                                      \
        m_##name = value;                                                                                    \
        SendPropertyRefresh(CDBPlayerRefresh_##name, static_cast<uint32_t>(value), 0, false, false);         \
    }
// Expands the macro once for each name the list holds; a name there needs a matching m_ member and
// CDBPlayerRefresh_ constant for this to compile.
PLAYER_COMBAT_SETTERS(PLAYER_DEFINE_COMBAT_SETTER)
#undef PLAYER_DEFINE_COMBAT_SETTER

#define PLAYER_DEFINE_COMBAT_SIGHT_SETTER(name)                                                              \
    void Player::Set##name(int value, bool toSight) {                                                        \
        m_##name = value;                                                                                    \
        SendPropertyRefresh(CDBPlayerRefresh_##name, static_cast<uint32_t>(value), 0, toSight, toSight);     \
    }
PLAYER_COMBAT_SIGHT_SETTERS(PLAYER_DEFINE_COMBAT_SIGHT_SETTER)
#undef PLAYER_DEFINE_COMBAT_SIGHT_SETTER

void Player::Sync_MoveFail(int x, int y) {
    // The record carries where the player stands, read before GameObj::StopMove runs, and the x, y
    // the caller passed; all four are cut to 16 bits.
    tagMoveFail record;
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    record.Value1 = static_cast<uint16_t>(x);
    record.Value2 = static_cast<uint16_t>(y);
    SendRecord(*this, record, pskClient);
    GameObj::StopMove();
}

// One start tick per item type; setting a type again overwrites its tick.
void Player::SetItemCD(int itemTypeID, uint32_t tick) {
    m_ItemCDs[itemTypeID] = tick;
}

// An item type never set reads 0, the same as one set with tick 0.
uint32_t Player::GetItemCDStartTime(int itemTypeID) const {
    const auto found = m_ItemCDs.find(itemTypeID);
    return found == m_ItemCDs.end() ? 0 : found->second;
}

// The type is cut to one byte and the skill id to 16 bits; ClearAutoAtk sets both back to 0.
void Player::SetAutoAtk(int type, int skillID) {
    m_AutoAtkType = static_cast<uint8_t>(type);
    m_AutoSkillID = static_cast<uint16_t>(skillID);
}

void Player::ClearAutoAtk() {
    m_AutoAtkType = 0;
    m_AutoSkillID = 0;
}

void Player::ClearUseSkillRec() {
    m_UseSkillID = 0;
    m_UseSkill = nullptr;
    m_UseSkillTargetType = 0;
    m_UseSkillTargetID = 0;
    m_UseSkillTargetX = 0;
    m_UseSkillTargetY = 0;
}

// Sent to sight with the player's id; the four flags are cut to one byte each and the text goes
// through the record's SetText.
void Player::ChangeEquip(uint32_t value, int b1, int b2, int b3, int b4, const std::string& text) {
    tagPlayerChangeEquip record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Value1 = value;
    record.Value2 = static_cast<uint8_t>(b1);
    record.Value3 = static_cast<uint8_t>(b2);
    record.Value4 = static_cast<uint8_t>(b3);
    record.Value5 = static_cast<uint8_t>(b4);
    record.SetText(text);
    ShowToSight(*this, record);
}

void Player::Sync_UnEquipItem(uint32_t value, int flag) {
    tagUnEquipItem record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Value1 = value;
    record.Value2 = static_cast<uint8_t>(flag);
    ShowToSight(*this, record);
}

// Does nothing without a database record; the stored setting keeps 16 bits, and the refresh goes
// to this player only. SetMPRestoreSetting follows the same steps.
void Player::SetHPRestoreSetting(int value) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->HPRestoreSetting = static_cast<uint16_t>(value);
    SendPropertyRefresh(CDBPlayerRefresh_HPRestoreSetting, static_cast<uint32_t>(value), 0, false, false);
}

void Player::SetMPRestoreSetting(int value) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->MPRestoreSetting = static_cast<uint16_t>(value);
    SendPropertyRefresh(CDBPlayerRefresh_MPRestoreSetting, static_cast<uint32_t>(value), 0, false, false);
}

// Unlike the setters around it, the name color refresh passes true for both sight flags.
void Player::SetPlayerNameColor(int value) {
    m_NameColor = value;
    SendPropertyRefresh(CDBPlayerRefresh_NameColor, static_cast<uint32_t>(value), 0, true, true);
}

void Player::SetPickupDist(int value) {
    m_PickupDist = value;
    SendPropertyRefresh(CDBPlayerRefresh_PickupDist, static_cast<uint32_t>(value), 0, false, false);
}

void Player::Sync_ClientTick() {
    SendPropertyRefresh(CDBPlayerRefresh_Tick, GetGameObjEnv().GetTick(), 0, false, false);
}

// The team id needs the database record; the refresh, with both sight flags true, goes out only
// when notify is true.
void Player::SetTeamID(int value, bool notify) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->TeamID = static_cast<uint32_t>(value);
    if (notify)
        SendPropertyRefresh(CDBPlayerRefresh_TeamID, static_cast<uint32_t>(value), 0, true, true);
}

// The team level lives in a plain member, so it is stored even without a database record; its
// refresh passes 1 as the second value and stays with this player.
void Player::SetTeamLV(int value, bool notify) {
    m_TeamLV = value;
    if (notify)
        SendPropertyRefresh(CDBPlayerRefresh_TeamLV, static_cast<uint32_t>(value), 1, false, false);
}

// Both offline notices put GetOfflineMinutes into four bytes.
void Player::Syn_OfflineTimeRefresh(uint32_t value) {
    tagOfflineTimeRefresh record;
    record.Value = value;
    record.OfflineMinutes = static_cast<uint32_t>(GetOfflineMinutes());
    SendRecord(*this, record, pskClient);
}

void Player::Syn_OfflineTimeQueryResult() {
    tagOfflineTimeQueryResult record;
    record.OfflineMinutes = static_cast<uint32_t>(GetOfflineMinutes());
    SendRecord(*this, record, pskClient);
}

void Player::Sync_ItemCount(int count) {
    tagItemCount record;
    record.Count = static_cast<uint16_t>(count);
    SendRecord(*this, record, pskClient);
}

// Goes to the GameServer, not the client, as 1 when renamed and 0 otherwise.
void Player::UpdatePlayerNameResult(bool renamed) {
    tagGUpdatePlayerNameResult record;
    record.Result = renamed ? 1 : 0;
    SendRecord(*this, record, pskGameServer);
}

void Player::GameServer_TeamEnterFB(int value) {
    tagGTeamEnterFB record;
    record.Value = static_cast<uint8_t>(value);
    SendRecord(*this, record, pskGameServer);
}

// Three refreshes to the GameServer, in this order: the map from GetMapID, the line from
// GetClientLineID sent as FBID, and the database record's own MapID as RealMapID; without a record
// none are sent.
void Player::Sync_GameServer_MapID() {
    if (m_DBPlayer == nullptr)
        return;
    SendGameServerRefreshState(CDBPlayerRefresh_MapID, static_cast<uint32_t>(GetMapID()), 0);
    SendGameServerRefreshState(CDBPlayerRefresh_FBID, static_cast<uint32_t>(GetClientLineID()), 0);
    SendGameServerRefreshState(CDBPlayerRefresh_RealMapID, m_DBPlayer->MapID, 0);
}

void Player::GameServer_SetLoadMapState(int state) {
    tagGLoadMapState record;
    record.State = static_cast<uint8_t>(state);
    SendRecord(*this, record, pskGameServer);
}
