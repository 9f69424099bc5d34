// What a viewing player's client is told when its sight changes.
#include "GameLogic/GameWorld/Records/SightRecords.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/PlayerSend.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "Platform/Clock.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Fills the two placeholders of each missing-object format: the method name for %s and the
// object's index for %d.
bool IsPlayer(GameObj* obj) {
    return obj->GetGameObjType() == gotPlayer;
}

// Works for any record type that has GetBuffer and GetLength. The bytes go through
// PlayerSendDataToClient, which looks the viewer up again by its index.
template <class TRecord> void SendRecord(GameObj* viewer, TRecord& record) {
    const char* data = record.GetBuffer();
    PlayerSendDataToClient(viewer->GetIndex(), data, record.GetLength());
}

// Sends bytes that are already packed, such as a pet's appearance or an NPC detail. The size is
// narrowed to int.
void SendBytes(GameObj* viewer, const std::string& bytes) {
    PlayerSendDataToClient(viewer->GetIndex(), bytes.data(), static_cast<int>(bytes.size()));
}

// Positions and speed are narrowed to 16 bits. The caller picks the start point: the appearance
// path passes the current position, and the move path passes the start position.
void SendObjMove(GameObj* viewer, GameObj* obj, int fromX, int fromY) {
    tagObjMove move;
    move.ObjID = static_cast<uint32_t>(obj->GetID());
    move.ObjType = static_cast<uint8_t>(obj->GetGameObjType());
    move.MoveType = static_cast<uint8_t>(obj->GetCurMoveType());
    move.Speed = static_cast<uint16_t>(obj->GetSpeed());
    move.FromX = static_cast<uint16_t>(fromX);
    move.FromY = static_cast<uint16_t>(fromY);
    move.DestX = static_cast<uint16_t>(obj->GetDestPosX());
    move.DestY = static_cast<uint16_t>(obj->GetDestPosY());
    SendRecord(viewer, move);
}

// Fills the two placeholders of each missing-object format: the method name for %s and the
// object's index for %d.
void LogMissing(GameObj* viewer, const char* format, int index) {
    ObjLogError(viewer->GetIndex(), viewer->GetID(), format, "GameObj::NotifyObjAppear", index);
}

// The general NPC appearance. Summons whose owner is not a player also get this record.
void SendNPCAppear(GameObj* viewer, GameObj* obj, INPCObj* npc) {
    tagNPCAppear appear;
    appear.NPCID = static_cast<uint32_t>(obj->GetID());
    appear.NPCTypeID = npc->GetNPCTypeID();
    appear.HP = obj->GetHP();
    appear.HPEx = obj->GetHPEx();
    appear.MaxHP = npc->GetMaxHP();
    appear.MaxHPEx = npc->GetMaxHPEx();
    appear.CurLV = npc->GetCurLV();
    appear.PosX = static_cast<uint16_t>(obj->GetPosX());
    appear.PosY = static_cast<uint16_t>(obj->GetPosY());
    appear.Speed = static_cast<uint16_t>(obj->GetSpeed());
    SendRecord(viewer, appear);
}

// Reached only when the owner is a player. The name comes from the summon's own type record.
void SendSummonAppear(GameObj* viewer, ISummonObj* summon, GameObj* owner) {
    GameObj* obj = summon->GetObj();
    tagPlayerSummonNPCAppear appear;
    appear.OwnerID = static_cast<uint32_t>(owner->GetID());
    appear.Country = summon->GetCountry();
    appear.SummonID = static_cast<uint32_t>(obj->GetID());
    appear.NPCTypeID = summon->GetNPCTypeID();
    appear.PosX = static_cast<uint16_t>(obj->GetPosX());
    appear.PosY = static_cast<uint16_t>(obj->GetPosY());
    appear.HP = obj->GetHP();
    appear.HPEx = obj->GetHPEx();
    appear.MaxHP = summon->GetMaxHP();
    appear.MaxHPEx = summon->GetMaxHPEx();
    appear.Speed = static_cast<uint16_t>(obj->GetSpeed());
    appear.Level = summon->GetCurLV();
    appear.SetName(summon->GetTypeName());
    SendRecord(viewer, appear);
}

// Carries the owner and the refresh value beside position and health. The alive flag is 1 or 0.
void SendTruckAppear(GameObj* viewer, ITruckObj* truck) {
    GameObj* obj = truck->GetObj();
    tagTruckAppearView appear;
    appear.TruckID = static_cast<uint32_t>(obj->GetID());
    appear.NPCTypeID = truck->GetNPCTypeID();
    appear.RefreshValue = truck->GetRefreshPointValue();
    appear.HP = obj->GetHP();
    appear.HPEx = obj->GetHPEx();
    appear.IsAlive = obj->IsAlive() ? 1 : 0;
    appear.PosX = static_cast<uint16_t>(obj->GetPosX());
    appear.PosY = static_cast<uint16_t>(obj->GetPosY());
    appear.Country = truck->GetCountry();
    appear.SetName(obj->GetName());
    appear.Speed = static_cast<uint16_t>(obj->GetSpeed());
    appear.OwnerID = static_cast<uint32_t>(truck->GetOwnerID());
    SendRecord(viewer, appear);
}

// Hands the environment the current clock time together with the NPC's id.
void RaiseAppearWarn(int npcID) {
    GetGameObjEnv().OnNPCAppearWarn(timeGetTime(), npcID);
}

// The appearance of an NPC of any kind; false when no move record may follow.
bool NotifyNPCAppear(GameObj* viewer, GameObj* obj) {
    IWorldCopy* world = viewer->GetCurrentGameWorld();
    // A viewer outside any world copy is treated like a missing NPC: it is logged and false is
    // returned.
    INPCObj* npc = world ? world->FindNPCByIndex(obj->GetIndex()) : nullptr;
    if (!npc) {
        LogMissing(viewer, "%s, can't find NPC index = %d", obj->GetIndex());
        return false;
    }
    // Set before the kind is checked, so the flag holds even when the summon, truck or pet lookup
    // below fails.
    npc->SetIsSeenByPlayer(true);
    switch (npc->GetGameNPCObjType()) {
    case gnotSummon: {
        ISummonObj* summon = world->FindSummonNPCByID(obj->GetID());
        if (!summon) {
            LogMissing(viewer, "%s, can't find SummonNPC index = %d", obj->GetIndex());
            return false;
        }
        GameObj* owner = summon->GetOwner();
        // A summon with no owner, or with an owner that is not a player, breaks out to the general
        // record at the end.
        if (!owner || !IsPlayer(owner))
            break; // shown as an ordinary NPC
        SendSummonAppear(viewer, summon, owner);
        // The detail bytes follow the appearance only while the summon is alive.
        if (summon->GetObj()->IsAlive()) {
            std::string detail;
            summon->PackNPCDetail(detail);
            SendBytes(viewer, detail);
        }
        if (summon->GetCurAction() == 4)
            RaiseAppearWarn(obj->GetID());
        return true;
    }
    case gnotTruck: {
        ITruckObj* truck = world->FindTruckByID(obj->GetID());
        if (!truck) {
            LogMissing(viewer, "%s, can't find Truck index = %d", obj->GetIndex());
            return false;
        }
        SendTruckAppear(viewer, truck);
        return true;
    }
    case gnotPet: {
        IPetObj* pet = world->FindPetByID(obj->GetID());
        if (!pet) {
            LogMissing(viewer, "%s, can't find Pet index = %d", obj->GetIndex());
            return false;
        }
        std::string appear;
        pet->PackAppear(appear);
        SendBytes(viewer, appear);
        // The pet's appearance is sent, but false stops NotifyObjAppear from adding a move record
        // after it.
        return false;
    }
    default:
        break;
    }
    // Reached by the default NPC kinds and by summons without a player owner.
    SendNPCAppear(viewer, obj, npc);
    if (npc->GetCurAction() == 4)
        RaiseAppearWarn(obj->GetID());
    return true;
}

// Returns false, with a log entry, when the world, the map item or the item it holds is missing.
// Otherwise it sends one drop record, copied field by field from the drop info.
bool NotifyItemAppear(GameObj* viewer, GameObj* obj) {
    IWorldCopy* world = viewer->GetCurrentGameWorld();
    IMapItemObj* item = world ? world->FindMapItemByIndex(obj->GetIndex()) : nullptr;
    if (!item) {
        LogMissing(viewer, "%s, can't find MapItem index = %d", obj->GetIndex());
        return false;
    }
    if (!item->HasItem()) {
        LogMissing(viewer, "%s, can't find MapItem item index = %d", obj->GetIndex());
        return false;
    }
    MapItemDropInfo info;
    item->GetDropInfo(info);
    tagItemDrop drop;
    drop.IsDropping = info.Dropping;
    drop.ItemID = info.ItemID;
    drop.ItemTypeID = info.ItemTypeID;
    drop.PosX = info.PosX;
    drop.PosY = info.PosY;
    drop.OwnerType = info.OwnerType;
    drop.OwnerID = info.OwnerID;
    drop.RemainTick = info.RemainTick;
    drop.DropObjID = info.DropObjID;
    drop.DropTick = info.DropTick;
    drop.SetUserData(info.UserData);
    SendRecord(viewer, drop);
    return true;
}

// The appearance is the other player's area info. It is sent through the viewer's own player
// object, found by index.
bool NotifyPlayerAppear(GameObj* viewer, GameObj* obj) {
    IGameObjEnv& env = GetGameObjEnv();
    IPlayerObj* other = env.FindPlayerByIndex(obj->GetIndex());
    if (!other) {
        ObjLogError(viewer->GetIndex(), viewer->GetID(), "GameObj::SendSeeOther发送对象找不到 index = %d",
                    obj->GetIndex());
        return false;
    }
    // Both players must exist. If either is missing, the error is logged and false is returned, so
    // no move record follows.
    IPlayerObj* self = env.FindPlayerByIndex(viewer->GetIndex());
    if (!self) {
        ObjLogError(viewer->GetIndex(), viewer->GetID(),
                    "thisPlayer PlayerSendDataToClient发送对象找不到 index = %d", viewer->GetIndex());
        return false;
    }
    std::string appear;
    other->GetAreaInfoData(appear);
    self->SendToClient(reinterpret_cast<const uint8_t*>(appear.data()), static_cast<uint32_t>(appear.size()));
    return true;
}

// Ids cut into records of at most what the record's count field can say.
template <class TRecord, class TId, class TList>
void SendIdBatches(GameObj* viewer, const std::vector<uint32_t>& ids, TList TRecord::*list,
                   size_t perRecord) {
    // With 600 ids and perRecord 255, the records hold [0,255), [255,510) and [510,600). An empty
    // id list sends nothing.
    for (size_t first = 0; first < ids.size(); first += perRecord) {
        TRecord record;
        size_t last = std::min(ids.size(), first + perRecord);
        for (size_t i = first; i < last; ++i)
            (record.*list).push_back(static_cast<TId>(ids[i]));
        SendRecord(viewer, record);
    }
}
} // namespace

// When no player is at the index, the error is logged and the data is dropped; the caller is not
// told.
void PlayerSendDataToClient(int playerIndex, const char* buffer, int length) {
    IPlayerObj* player = GetGameObjEnv().FindPlayerByIndex(playerIndex);
    if (!player) {
        LogError("PlayerSendDataToClient发送对象找不到 index = %d", playerIndex);
        return;
    }
    player->SendToClient(reinterpret_cast<const uint8_t*>(buffer), static_cast<uint32_t>(length));
}

// Only player viewers are told anything. The kind of the seen object picks the appearance record.
void GameObj::NotifyObjAppear(GameObj* viewer, GameObj* obj) {
    if (!IsPlayer(viewer))
        return;
    // Starts true, so kinds with no appearance record still get a move record while moving.
    bool sent = true;
    switch (obj->GetGameObjType()) {
    case gotPlayer:
        sent = NotifyPlayerAppear(viewer, obj);
        break;
    case gotItem:
        sent = NotifyItemAppear(viewer, obj);
        break;
    case gotNPC:
        sent = NotifyNPCAppear(viewer, obj);
        break;
    default: // flying objects have no appearance record
        break;
    }
    // A moving object gets a move record from where it stands now, straight after its appearance.
    if (sent && obj->IsMoving())
        SendObjMove(viewer, obj, obj->GetPosX(), obj->GetPosY());
}

bool GameObj::IsSightObjChanged(GameObj* obj, const tagInSightObj* entry) {
    // Live values are narrowed to int16 as Refresh stores them, so an unchanged coordinate outside
    // that range still compares equal to its stored copy.
    bool destChanged = static_cast<int16_t>(obj->GetDestPosX()) != entry->DestPosX ||
                       static_cast<int16_t>(obj->GetDestPosY()) != entry->DestPosY;
    bool posChanged = static_cast<int16_t>(obj->GetPosX()) != entry->PosX ||
                      static_cast<int16_t>(obj->GetPosY()) != entry->PosY;
    // A change counts only when the destination differs and the object is either moving or has
    // changed position. Example: stored destination (10,10), current (12,10), not moving, same
    // position gives false, so nothing is sent and the entry is not refreshed.
    return destChanged && (obj->IsMoving() || posChanged);
}

void GameObj::NotifyObjMove(GameObj* viewer, tagInSightObj* entry) {
    GameObj* obj = entry->Obj;
    // Moves of player objects are not sent here. Viewers that are not players are skipped as well.
    if (!IsPlayer(viewer) || IsPlayer(obj) || !IsSightObjChanged(obj, entry))
        return;
    // Refreshed before the Shown check, so a hidden entry still tracks the object and does not
    // count as changed again.
    entry->Refresh();
    if (!entry->Shown)
        return;
    if (!GetGameObjEnv().FindPlayerByIndex(viewer->GetIndex())) {
        ObjLogError(viewer->GetIndex(), viewer->GetID(), "%s, no Player Index : %d", "GameObj::NotifyObjMove",
                    viewer->GetIndex());
        return;
    }
    // The move starts from the object's start position, unlike the appearance path, which uses the
    // current position.
    SendObjMove(viewer, obj, obj->GetStartPosX(), obj->GetStartPosY());
}

void GameObj::NotifyObjDisappear(GameObj* viewer, const std::vector<tagInSightObj*>& entries) {
    if (!IsPlayer(viewer))
        return;
    // Entries are split by their stored type; entries of any other type are not reported.
    std::vector<uint32_t> players, npcs, items;
    for (const tagInSightObj* entry : entries) {
        // Ids come from the entries, not from their objects. Item ids keep only their low 16 bits
        // to fit the item record: 0x12345 becomes 0x2345.
        uint32_t id = static_cast<uint32_t>(entry->ID);
        if (entry->Type == gotPlayer)
            players.push_back(id);
        else if (entry->Type == gotNPC)
            npcs.push_back(id);
        else if (entry->Type == gotItem)
            items.push_back(id & 0xFFFF);
    }
    // The player count is 8 bits wide: more than 255 players leave in several records.
    SendIdBatches<tagPlayerDisappear, uint32_t>(viewer, players, &tagPlayerDisappear::PlayerID, 0xFF);
    // NPC and item ids are cut at 65535 per record.
    SendIdBatches<tagNPCDisappear, uint32_t>(viewer, npcs, &tagNPCDisappear::NPCID, 0xFFFF);
    SendIdBatches<tagDropItemDisappear, uint16_t>(viewer, items, &tagDropItemDisappear::ItemID, 0xFFFF);
}
