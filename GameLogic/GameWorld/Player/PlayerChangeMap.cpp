// The player leaving for another map: the request to the balance server, the remap record that hands
// the player to the target map server, and the placing and stopping operations the scripts use.
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Actor/ActorShowRecords.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "Platform/ServerLog.h"

namespace {
constexpr uint8_t kRemapType = 4;
constexpr int kLineOfClient = -1;
constexpr int kLineRandom = -2;

// The balance side's reasons for a refused change of map that have a notice of their own.
constexpr int kRefusedFull = 2;
constexpr int kRefusedEntryPeriod = 5;
constexpr int kRefusedSpace = 6;
constexpr int kRefusedCampaign = 7;
constexpr int kRefusedClosed = 8;
constexpr int kRefusedWithText = 9;

// The entry-period notice of a target map: the period's key with the first time point as
// parameters, and the second point's key and values when that point has an hour. A daily period
// leaves out each point's day value. False for a map without a period: nothing is said then.
bool EntryPeriodNotice(IPY_VornMapInfo& info, int mapID, std::string& key, IPY_NotifyCodeList& params) {
    const char* name = nullptr;
    switch (info.GetPeriod()) {
    case 0:
        LogWarning("Player::Notify_TargetMapServerCanotEnter mapid = %d Period == 0!", mapID);
        return false;
    case 1:
        name = "EnterMap_Lost_Day";
        break;
    case 2:
        name = "EnterMap_Lost_Week";
        break;
    case 3:
        name = "EnterMap_Lost_Month";
        break;
    default:
        return true;
    }
    const bool daily = info.GetPeriod() == 1;
    key = name;
    if (!daily)
        params.AddInt(info.GetPeriodValue1());
    params.AddInt(info.GetPeriodHour1());
    params.AddInt(info.GetPeriodMinute1());
    if (info.GetPeriodHour2() != 0) {
        key += std::string("|") + name + "01";
        if (!daily)
            params.AddInt(info.GetPeriodValue2());
        params.AddInt(info.GetPeriodHour2());
        params.AddInt(info.GetPeriodMinute2());
    }
    return true;
}
} // namespace

void Player::Notify_TargetMapServerCanotEnter(int mapID, int reason, const std::string& text) {
    IGameObjEnv& env = GetGameObjEnv();
    std::string key = "ObjectMapNonentity";
    IPY_NotifyCodeList params;
    switch (reason) {
    case kRefusedFull:
        key = "CJ_DT_LoadMost";
        break;
    case kRefusedEntryPeriod:
        if (IPY_VornMapInfo* target = env.GetMapInfo(mapID)) {
            if (!EntryPeriodNotice(*target, mapID, key, params))
                return;
        } else {
            key = "CJ_DT_LoadMost";
        }
        break;
    case kRefusedSpace:
        key = "Join_Space_Lost";
        break;
    case kRefusedCampaign:
        key = "Campaign_morwenn_0";
        break;
    case kRefusedClosed:
        key = "FB_Close";
        break;
    case kRefusedWithText:
        key = text;
        break;
    default:
        break;
    }
    NotifyCode(key, &params);
    // The player waited for the answer; on an ordinary map nothing else will release it.
    const int realMapID = env.GetRealMapID();
    IPY_VornMapInfo* here = env.GetMapInfo(realMapID);
    if (here == nullptr) {
        ObjLogWarning(GetIndex(), GetID(), "Player::Notify_TargetMapServerCanotEnter mapid = not found! %d",
                      realMapID);
        return;
    }
    if (here->GetMapFBType() == 0) {
        ExitEvent();
        SetCanMove(true);
    }
}

void Player::ResetWorldPosReq(int mapID, int posX, int posY, int changeMapType, int lineID,
                              const std::string& msg, bool keepCopyMap) {
    IGameObjEnv& env = GetGameObjEnv();
    m_ResetWorldPosAskTick = env.GetTick();
    ObjLogWarning(GetIndex(), GetID(), "%d : Player::ResetWorldPos(%d, %d, %d, %d)", GetID(), mapID, posX,
                  posY, lineID);
    if (lineID == kLineOfClient)
        lineID = GetClientLineID();
    const tagVornMapFile* map = env.GetMapFileByID(mapID);
    if (map == nullptr) {
        SetCanMove(true);
        ObjLogWarning(GetIndex(), GetID(), "mapID %d not found in MapID.txt", mapID);
        return;
    }
    const int dataMapID = static_cast<int>(map->DataMapID);
    if (env.GetMapFileByDataMapID(dataMapID) == nullptr) {
        LogWarning("Player::ResetWorldPosReq DataMapID = %d not found!", dataMapID);
        return;
    }
    int target = -1;
    int copy = -1;
    if (keepCopyMap) {
        copy = GetCopyMapID();
        if (static_cast<int64_t>(map->CopyCount) <= copy)
            copy = env.Random(static_cast<int>(map->CopyCount));
    } else if (lineID >= 0) {
        // The data map's lines run over the copies of every map server that serves it.
        const int lines = env.GetMapCopyEntryCount(dataMapID);
        int line = lineID;
        if (line >= lines) {
            LogWarning("Player::ResetWorldPosReq fbID = %d not found!", lineID);
            if (lines <= 0)
                return; // no copy to send the player to
            line = env.Random(lines);
        }
        const tagVornMapCopyEntry* entry = env.GetMapCopyEntryAt(dataMapID, line);
        if (entry == nullptr)
            return;
        target = static_cast<int>(entry->MapID);
        copy = static_cast<int>(entry->CopyIndex);
    } else if (lineID == kLineRandom) {
        target = static_cast<int>(map->MapID);
        copy = env.Random(static_cast<int>(map->CopyCount));
    } else {
        ObjLogError(GetIndex(), GetID(), "%d : Player::ResetWorldPos(%d, %d, %d, %d) toFbID:%d", GetID(),
                    mapID, posX, posY, lineID, -1);
        return;
    }
    tagMBChangeMapRequest request;
    request.Type = 12;
    request.MapID = static_cast<uint32_t>(mapID);
    request.DataMapID = static_cast<uint32_t>(target);
    request.PosX = static_cast<uint32_t>(posX);
    request.PosY = static_cast<uint32_t>(posY);
    request.ChangeMapType = static_cast<uint8_t>(changeMapType);
    request.CopyMapID = static_cast<uint8_t>(copy);
    request.TeamID = m_DBPlayer != nullptr ? m_DBPlayer->TeamID : 0;
    request.TeamLV = static_cast<uint8_t>(m_TeamLV);
    request.FamilyID = static_cast<uint32_t>(GetFamilyID());
    request.Country = static_cast<uint8_t>(GetCountry());
    request.SetMsg(msg);
    const char* buffer = request.GetBuffer();
    PushSend(buffer, request.GetLength(), pskBalanceServer, 0);
}

void Player::DoResetWorldPosAndClear() {
    const tagBMCanChangeMap& answer = m_LastChangeMapAnswer;
    SendChangeMapRemap(static_cast<int>(answer.MapID), answer.DestCopyMapID, static_cast<int>(answer.PosX),
                       static_cast<int>(answer.PosY), answer.ChangeMapTakeTruck);
}

void Player::Sync_SetWorldPos(int mapID, int x, int y) {
    const tagVornMapFile* map = GetGameObjEnv().GetMapFileByID(mapID);
    if (map == nullptr) {
        LogWarning("Player::Sync_SetWorldPos() mapid = %d not found!", mapID);
        return;
    }
    tagSetWorldPos record;
    record.MapNumber = map->DataMapID;
    record.PosX = static_cast<uint16_t>(x);
    record.PosY = static_cast<uint16_t>(y);
    const char* buffer = record.GetBuffer();
    PushSend(buffer, record.GetLength(), pskClient, 0);
}

void Player::SendChangeMapRemap(int mapID, uint8_t destCopyMapID, int x, int y, uint8_t takeTruck) {
    if (IsEmpty() || m_LoginOff != 0 || m_DBPlayer == nullptr)
        return;
    Sync_SetWorldPos(mapID, x, y);
    IGameObjEnv& env = GetGameObjEnv();
    const int dataMapID = env.GetMapID();
    IPY_VornMapInfo* info = env.GetMapInfo(env.GetRealMapID());
    if (info == nullptr) {
        ObjLogWarning(GetIndex(), GetID(), "curPlayer %d curPlayer->GetMapID() Error = %d", GetID(),
                      dataMapID);
        return;
    }
    tagMGPlayerRemap remap;
    remap.Type = kRemapType;
    remap.PlayerID = static_cast<uint32_t>(GetID());
    remap.SessionID = m_SessionID;
    remap.Index = static_cast<uint32_t>(m_IndexInGameServer);
    remap.DestMapID = static_cast<uint16_t>(mapID);
    remap.DestPosX = static_cast<uint16_t>(x);
    remap.DestPosY = static_cast<uint16_t>(y);
    remap.DestCopyMapID = destCopyMapID;
    // An instance map sends on where the player entered it from.
    if (info->GetMapFBType() != 0) {
        remap.FromMapID = static_cast<uint16_t>(GetFromMapID());
        remap.FromMapValue = GetFromMapValue();
        remap.FromCopyMapID = static_cast<uint16_t>(GetFromCopyMapID());
        remap.FromPosX = static_cast<uint16_t>(GetFromPosX());
        remap.FromPosY = static_cast<uint16_t>(GetFromPosY());
    } else {
        remap.FromMapID = static_cast<uint16_t>(m_DBPlayer->MapID);
        remap.FromMapValue = static_cast<uint32_t>(dataMapID);
        remap.FromCopyMapID = static_cast<uint16_t>(GetCopyMapID());
        remap.FromPosX = m_DBPlayer->PosX;
        remap.FromPosY = m_DBPlayer->PosY;
    }
    remap.FromLineID = static_cast<uint16_t>(GetClientLineID());
    const std::string body = GetPackData();
    remap.Data.assign(body.begin(), body.end());
    const char* account = m_Account.GetBuffer();
    remap.Acc.assign(account, account + tagDSAccount::LENGTH);
    Truck* truck = FillChangeMapTruck(remap, takeTruck != 0);
    // The summons go along and end here once the player has left (its clear ends them).
    FillChangeMapSummons(remap.Summons);
    remap.SummonCount = static_cast<uint8_t>(remap.Summons.size());
    const bool loaded = m_MapLoadOK != 0;
    remap.LastMapPlayerVehicle =
        static_cast<uint8_t>(loaded ? m_Vehicle : m_ArrivalRemap.LastMapPlayerVehicle);
    remap.LastMapPlayerRidehorseState =
        static_cast<uint8_t>(loaded ? m_RideHorseState : m_ArrivalRemap.LastMapPlayerRidehorseState);
    for (const TakeAlongNPC& npc : m_ChangeMapTakeNPCs) {
        tagMGCreateNPC entry;
        entry.NPCID = npc.NPCTypeID;
        entry.Count = static_cast<uint16_t>(npc.Count);
        remap.NPCs.push_back(entry);
    }
    remap.CRC = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
    remap.PlayerChangeLine = static_cast<uint8_t>(m_ChangeLine);
    remap.ChangeLineState = static_cast<uint8_t>(m_ChangeLine2);
    m_ChangeLine = 0;
    m_ChangeLine2 = 0;
    // The pets themselves travel in the body; a summoned one is summoned again on arrival.
    GetPetMgr()->FillChangeMapPets(remap.Pets);
    remap.PetCount = static_cast<uint8_t>(remap.Pets.size());
    remap.TransferData.assign(m_MapTransferUserData.begin(), m_MapTransferUserData.end());
    const char* buffer = remap.GetBuffer();
    // The record carries the only copy of the player's data: a record the link did not take keeps the
    // player here, still saved by the logout and the daily save.
    env.OnPlayerDataLeaving(GetID());
    if (!PushSend(buffer, remap.GetLength(), pskBalanceServer, 1)) {
        env.OnPlayerDataStays(GetID());
        ObjLogError(GetIndex(), GetID(), "Player::SendChangeMapRemap PlayerId = %d: the remap was not sent",
                    GetID());
        return;
    }
    env.OnPlayerDataTaken(GetID(), m_SentEnd);
    // The remap carries the session's newer data as a save does: a login still on its way with the
    // data the session logged in with is older.
    OnSessionDataSent(remap.CRC, body.size());
    // The truck and the pets leave only with a remap that went: one that did not keeps the player
    // here with its truck and its pets out.
    if (truck != nullptr)
        truck->LeaveAllSight();
    GetPetMgr()->SummonedPetsLeave();
    env.DeletePlayerByIndex(GetIndex());
    m_LoginOff = 1;
}

void Player::StopMove() {
    GameObj::StopMove();
    SetCurMoveType(PlayerDefine::mtNormal);
}

// Not through GameObj::MoveFail: for a player that one comes back here.
void Player::MoveFail() {
    tagMoveFail record;
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    record.Value1 = static_cast<uint16_t>(GetDestPosX());
    record.Value2 = static_cast<uint16_t>(GetDestPosY());
    const char* buffer = record.GetBuffer();
    PushSend(buffer, record.GetLength(), pskClient, 0);
    GameObj::StopMove();
}

void Player::ResetPos(int x, int y, int value) {
    SetPos(x, y);
    GameObj::StopMove();
    tagResetPos record = ResetPosRecord(*this, x, y, value);
    ShowToSight(*this, record);
}

void Player::Jump(int x, int y, int value) {
    SetCurMoveType(PlayerDefine::mtJump);
    tagPlayerJump record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    record.DestX = static_cast<uint16_t>(x);
    record.DestY = static_cast<uint16_t>(y);
    record.Value = static_cast<uint16_t>(value);
    ShowToSight(*this, record);
    Move(x, y);
}

void Player::QueueCanResetWorldPosEvent() {
    ObjLogWarning(GetIndex(), GetID(), "%d PlayerCanResetWorldPos()", GetID());
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::PlayerCanResetWorldPos);
}
