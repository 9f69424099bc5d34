/*
 * Drives a player's arrival on this map server and its leaving. It queues the login, map-change
 * and disconnect script events, sends the client the full saved state at login, and reports login
 * and remap completion to the balance server. On disconnect it hands the final save to the link
 * before freeing the player's pool slot. Saved data comes from m_DBPlayer, and most methods here
 * return early or send zeros when it is null. DoDisconnect is the only path here that keeps the
 * player when the save could not be handed over.
 */
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "Platform/ServerLog.h"

#include <cstring>

namespace {
// A logout's save: a plain save of the disconnect subtype.
constexpr uint8_t kSaveTypeSave = 80;
constexpr uint8_t kSaveSubtypeDisconnect = 1;

// The view takes at most its own width minus one; the rest of the field stays zero.
template <size_t N, size_t M> void CopyRecordText(char (&to)[N], const char (&from)[M]) {
    // The width is the smaller array size minus one: a 33-byte view field fed from a 65-byte save
    // field copies at most 32 bytes. strnlen stops at the first zero, so a shorter text copies
    // only its own length. No terminator is written; the record's field is relied on to be zero
    // already.
    constexpr size_t width = (N < M ? N : M) - 1;
    std::memcpy(to, from, strnlen(from, width));
}

// Tells the balance server which pool index finished which step. The type is one of the mg values,
// narrowed to a byte.
void SendInitOK(Player& player, int type) {
    tagMBPlayerInitOK record;
    record.Type = static_cast<uint8_t>(type);
    record.PlayerIndex = static_cast<uint32_t>(player.GetIndex());
    SendRecord(player, record, pskBalanceServer);
}
} // namespace

void Player::PushSendAndRemove(const void* data, int length, uint8_t kind) {
    // Send flag 1 makes PushSend send at once, so the record is out before the player leaves the
    // pool. The send's result is not checked, and the player is removed either way.
    PushSend(data, length, kind, 1);
    GetGameObjEnv().DeletePlayerByIndex(GetIndex());
}

void Player::DoDisconnect(int) {
    // A player already gone has nothing left to save, and its pool slot may hold another by now.
    if (IsEmpty() || m_LoginOff != 0)
        return;
    // The buffer starts with one zero byte ahead of the save data. PushSend sends all of it, while
    // the env callbacks and OnSessionSaveSent get only the data after that byte (data + 1, size −
    // 1).
    std::string out(1, '\0');
    out += GetPackSaveData(kSaveSubtypeDisconnect, kSaveTypeSave);
    LogNotice("Player::DoDisconnect, SessionId = %u, PlayerId = %d, PlayerIndex = %d", m_SessionID, GetID(),
              GetIndex());
    // A save the link did not take would be lost with the player: the player stays, still saved by
    // the daily save, the backups and the save at close, and a later disconnect tries again. Mirrors
    // have no link and nothing to save.
    IGameObjEnv& env = GetGameObjEnv();
    // Announced before the send, so the env knows the data is in flight. A failed send for a
    // non-mirror closes it with OnPlayerDataStays, and a sent one closes it with
    // OnPlayerDataTaken.
    env.OnPlayerDataLeaving(GetID(), out.data() + 1, out.size() - 1);
    const bool sent = PushSend(out.data(), static_cast<int>(out.size()), pskDisconnect, 1);
    if (!sent && GetID() < MirrorPlayerIDBase) {
        env.OnPlayerDataStays(GetID());
        ObjLogError(GetIndex(), GetID(),
                    "Player::DoDisconnect PlayerId = %d: the save was not sent, the player stays", GetID());
        return;
    }
    // m_SentEnd was filled by SendBurst::SendNow inside PushSend, because the flag passed was 1.
    if (sent)
        env.OnPlayerDataTaken(GetID(), m_SentEnd);
    OnSessionSaveSent(out.data() + 1, out.size() - 1);
    env.DeletePlayerByIndex(GetIndex());
    // Set after the slot is freed. A repeated call then returns at the top, and NewSendPacket
    // refuses any further send for this object.
    m_LoginOff = 1;
}

void Player::StartInit() {
    ObjLogWarning(GetIndex(), GetID(), "%d StartInit()", GetID());
    // Only queues the login event; the script work runs later, when the queue is processed.
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::PlayerLogin);
}

void Player::QueueDisconnectEvent() {
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::PlayerDisconnect);
}

// The base object keeps no view-refresh-pending flag yet, so there is none to clear here. The
// arrival stands on its copy's grid already: its cells follow the position.
void Player::ChangeMapInit() {
    if (m_DBPlayer == nullptr)
        return;
    // The position comes from the arrival remap, not from the saved PosX and PosY, and it is set
    // before the script event is queued.
    SetPos(m_ArrivalRemap.DestPosX, m_ArrivalRemap.DestPosY);
    const tagDBPlayer* d = m_DBPlayer;
    ObjLogWarning(GetIndex(), GetID(), "玩家%d切换地图登录, 初始化自己FromMapID = %d, FromPosX = %d, FromPosY = %d",
                  GetID(), static_cast<int>(d->FromMapID), d->FromPosX, d->FromPosY);
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::ChangeMapInit);
    // Cleared only after the event is queued; the early return for missing save data leaves it
    // set.
    m_ChangeMapInitPending = 0;
}

void Player::Sync_ClientPlayerLogin() {
    const tagDBPlayer* d = m_DBPlayer;
    if (d == nullptr)
        return;
    tagClientPlayerLogin v;
    CopyRecordText(v.AccID, d->AccID);
    v.PlayerID = d->PlayerID;
    CopyRecordText(v.PlayerName, d->PlayerName);
    v.AccState = d->AccState;
    v.GMLevel = d->GMLevel;
    v.Sex = static_cast<uint8_t>(d->Sex);
    v.Job = static_cast<uint8_t>(d->Job);
    v.ReincarnationLv = d->ReincarnationLv;
    v.LV = static_cast<uint16_t>(d->LV);
    v.LVEx = d->LVEx;
    v.LV2 = d->LV2;
    v.ExpPoint = d->ExpPoint;
    v.TotalExp = d->TotalExp;
    v.FamilyID = d->FamilyID;
    // The family name is copied only when there is a family id; otherwise the field keeps its
    // constructed value.
    if (d->FamilyID != 0)
        CopyRecordText(v.FamilyName, d->FamilyName);
    v.TeamHornor = d->TeamHornor;
    v.FamilyHornor = d->FamilyHornor;
    v.FamilyActiveValue = d->FamilyActiveValue;
    v.CountryHornor = d->CountryHornor;
    v.CountryLastWeekHornor = d->CountryLastWeekHornor;
    v.Mate = d->Mate;
    v.Gold = d->Gold;
    v.GoldPaper = d->GoldPaper;
    v.Silver = d->Silver;
    v.SilverPaper = d->SilverPaper;
    v.FightPoint = d->FightPoint;
    v.HappyPoint = d->HappyPoint;
    // The line and map come from the env and the player's current map, not from the save; PosX and
    // PosY below are the saved ones.
    v.LineID = static_cast<uint8_t>(GetGameObjEnv().GetLineID());
    v.MapID = static_cast<uint16_t>(GetMapID());
    v.PosX = d->PosX;
    v.PosY = d->PosY;
    v.RebornMapID = d->RebornMapID;
    v.RebornPosX = d->RebornPosX;
    v.RebornPosY = d->RebornPosY;
    v.State = static_cast<uint8_t>(d->State);
    v.HP = d->HP;
    v.XP = d->XP;
    v.HPRestoreSetting = d->HPRestoreSetting;
    v.MPRestoreSetting = d->MPRestoreSetting;
    v.FreePoint = d->FreePoint;
    v.FreeSkillPoint = d->FreeSkillPoint;
    v.BaseSTR = d->BaseSTR;
    v.BasePNE = d->BasePNE;
    v.BasePHY = d->BasePHY;
    v.BaseCON = d->BaseCON;
    // STR through CON are the player's computed totals, while the Base values above come from the
    // save.
    v.STR = static_cast<uint32_t>(m_STR);
    v.PNE = static_cast<uint32_t>(m_PNE);
    v.PHY = static_cast<uint32_t>(m_PHY);
    v.CON = static_cast<uint32_t>(m_CON);
    CopyRecordText(v.Setting, d->Setting);
    v.PKValue = d->PKValue;
    v.LoginViewWord = d->LoginViewWord;
    v.BackpackLV = d->BackpackLV;
    v.WarehouseLV = d->WarehouseLV;
    v.TeamID = d->TeamID;
    v.UseGoldType = static_cast<uint8_t>(GetUseGoldType());
    // GetUseSilverType also writes 3 into the save on every call, so building this record changes
    // the stored value.
    v.UseSilverType = static_cast<uint8_t>(GetUseSilverType());
    v.AttackMode = d->AttackMode;
    v.LastWeekOnlineTime = d->LastWeekOnlineTime;
    v.ClientLineID = static_cast<uint8_t>(GetClientLineID());
    v.FamilyLV = static_cast<uint8_t>(m_FamilyLV);
    v.FriendFavor = d->FriendFavor;
    v.Energy = d->Energy;
    v.EquipShowSwitch = d->EquipShowSwitch;
    v.LuckValue = d->LuckValue;
    v.ExAttr1 = d->ExAttr1;
    v.ExAttr2 = d->ExAttr2;
    v.ExAttr3 = d->ExAttr3;
    v.ExAttr4 = d->ExAttr4;
    v.ExAttr5 = d->ExAttr5;
    v.Faction = static_cast<uint8_t>(d->Faction);
    v.InfamyValue = d->InfamyValue;
    v.OfficialRank = d->OfficialRank;
    v.ChangeCoinPointTotal = d->ChangeCoinPointTotal;
    v.VIPLv = d->VIPLv;
    v.VIPLvForPhone = d->VIPLvForPhone;
    v.ExAttr6 = d->ExAttr6;
    v.ExAttr7 = d->ExAttr7;
    v.ExAttr8 = d->ExAttr8;
    v.ExAttr9 = d->ExAttr9;
    v.ExAttr10 = d->ExAttr10;
    v.ModelMark = d->ModelMark;
    v.ExAttr11 = d->ExAttr11;
    v.ExAttr12 = d->ExAttr12;
    v.ExAttr13 = d->ExAttr13;
    v.ExAttr14 = d->ExAttr14;
    v.OperateInfo = d->OperateInfo;
    CopyRecordText(v.Operate, d->Operate);
    v.ServerID = d->ServerID;
    v.ExAttr15 = d->ExAttr15;
    v.ExAttr16 = d->ExAttr16;
    v.ExAttr17 = d->ExAttr17;
    v.ExAttr18 = d->ExAttr18;
    v.ExAttr19 = d->ExAttr19;
    v.ExAttr20 = d->ExAttr20;
    v.HPEx = d->HPEx;
    v.Face = d->Face;
    v.FacePic = d->FacePic;
    v.RoleType = d->RoleType;
    SendRecord(*this, v, pskClient);
}

void Player::EndLoadMap() {
    tagEndLoadMap record;
    SendRecord(*this, record, pskClient);
}

void Player::Sync_DoubleExpTime(uint32_t value1, uint32_t value2, uint32_t value3) {
    tagDoubleExpTime record;
    record.Value1 = value1;
    record.Value2 = value2;
    record.Value3 = value3;
    SendRecord(*this, record, pskClient);
}

void Player::BalanceServer_PlayerLoginInitOK() {
    const tagDBPlayer* d = m_DBPlayer;
    // Without save data, the country and the level go out as 0 rather than being skipped.
    SendDataServerValue(*this, ServerDefine::mgSetCountry, d ? d->Country : 0);
    SendDataServerValue(*this, ServerDefine::mgLV, d ? d->LV : 0);
    ObjLogWarning(GetIndex(), GetID(), "%d 登录成功, 回发给GameServer自己的ID信息", GetID());
    SendInitOK(*this, ServerDefine::mgPlayerLoginLoadOK);
}

void Player::BalanceServer_PlayerChangeMapInitOK() {
    SendDataServerValue(*this, ServerDefine::mgSetCountry, m_DBPlayer ? m_DBPlayer->Country : 0);
    ObjLogWarning(GetIndex(), GetID(), "%d 最后一步: 回发给GameServer自己的ID信息", GetID());
    SendInitOK(*this, ServerDefine::mgPlayerRemapOK);
}

void Player::SendToBalanceServerPlayerLogoutNoSaveOKAndClear() {
    ObjLogWarning(GetIndex(), GetID(), "%d SendToBalanceServerPlayerLogoutNoSaveOKAndClear", GetID());
    // The whole record is a single byte, the message id itself. PushSendAndRemove sends it with
    // the send flag and then frees the pool slot.
    const auto record = static_cast<uint8_t>(ServerDefine::mgPlayerLogoutNoSaveOK);
    PushSendAndRemove(&record, 1, pskBalanceServer);
}

void Player::SetInitOK(bool value) {
    // The flag is set even without save data; only the two map ids below need it. DataMapID takes
    // the env's map id, and MapID takes its real map id.
    m_InitOK = value ? 1 : 0;
    if (m_DBPlayer == nullptr)
        return;
    IGameObjEnv& env = GetGameObjEnv();
    m_DBPlayer->DataMapID = static_cast<uint32_t>(env.GetMapID());
    m_DBPlayer->MapID = static_cast<uint32_t>(env.GetRealMapID());
}

int Player::GetClientLineID() {
    // Without save data, the line number is asked for map 0.
    return GetGameObjEnv().GetMapLineNo(m_DBPlayer ? static_cast<int>(m_DBPlayer->MapID) : 0, GetCopyMapID());
}

int Player::GetUseGoldType() {
    if (m_DBPlayer == nullptr) {
        LogWarning("Player::GetUseGoldType player id = %d m_PlayerData == NULL", GetID());
        return 0;
    }
    return m_DBPlayer->UseGoldType;
}

void Player::SetUseGoldType(int type) {
    if (m_DBPlayer)
        m_DBPlayer->UseGoldType = static_cast<uint8_t>(type);
}

// Silver is always spent by type 3, whatever was stored.
int Player::GetUseSilverType() {
    if (m_DBPlayer == nullptr) {
        LogWarning("Player::GetUseSilverType player id = %d m_PlayerData == NULL", GetID());
        return 0;
    }
    // The stored value is overwritten on every read, so a value from SetUseSilverType lasts only
    // until the next get.
    m_DBPlayer->UseSilverType = 3;
    return 3;
}

void Player::SetUseSilverType(int type) {
    if (m_DBPlayer)
        m_DBPlayer->UseSilverType = static_cast<uint8_t>(type);
}

