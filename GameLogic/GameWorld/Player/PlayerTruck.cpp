// The player's truck link and its truck on the map.
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/GameWorld/Player/RoleTruck.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

// Zeroes every field, m_TruckCalcStartTime included; afterwards GetSaveData writes only a zero
// count.
void RoleTruck::Clear() {
    m_TruckID = 0;
    m_HorseLV = 0;
    m_TruckRemainTime = 0;
    m_TruckState = 0;
    m_TruckMoney = 0;
    m_TruckMoneyType = 0;
    m_TruckCalcStartTime = 0;
    m_TruckEventID = 0;
}

// The blob is a 4-byte record count, 0 or 1, followed by one tagPlayerHorseTable record when the
// count is 1.
std::string RoleTruck::GetSaveData() const {
    char count[4];
    int cursor = 0;
    // Only the id, the remaining time and the state decide whether a record is written; money,
    // horse level or event id alone do not produce one.
    const bool none = m_TruckID == 0 && m_TruckRemainTime == 0 && m_TruckState == 0;
    WriteDWordAt(count, cursor, none ? 0u : 1u);
    std::string out(count, sizeof(count));
    if (none)
        return out;
    tagPlayerHorseTable record;
    // Needs m_Owner to be set. Horse level, state and money type keep only their low byte, so a
    // level of 300 is saved as 44. m_TruckCalcStartTime is not saved.
    record.PlayerID = static_cast<uint32_t>(m_Owner->GetID());
    record.TruckID = m_TruckID;
    record.TruckEventID = m_TruckEventID;
    record.HorseLV = static_cast<uint8_t>(m_HorseLV);
    record.TruckRemainTime = m_TruckRemainTime;
    record.TruckState = static_cast<uint8_t>(m_TruckState);
    record.TruckMoney = m_TruckMoney;
    record.TruckMoneyType = static_cast<uint8_t>(m_TruckMoneyType);
    out.append(record.GetBuffer(), static_cast<size_t>(record.GetLength()));
    return out;
}

// Leaves m_TruckCalcStartTime and the owner untouched, and takes no player id from the record.
void RoleTruck::LoadSaveData(const tagPlayerHorseTable& record) {
    m_TruckID = record.TruckID;
    m_HorseLV = record.HorseLV;
    m_TruckRemainTime = record.TruckRemainTime;
    m_TruckState = record.TruckState;
    m_TruckMoney = record.TruckMoney;
    m_TruckMoneyType = record.TruckMoneyType;
    m_TruckEventID = record.TruckEventID;
}

// The id is stored first and then reported to the client. HasTruck is 1 for any nonzero id, a
// negative one included, because the id goes out as an unsigned 32-bit value.
void Player::SetTruckID(int id) {
    m_RoleTruck.SetTruckID(id);
    tagPlayerTruckID record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.TruckID = static_cast<uint32_t>(id);
    record.HasTruck = id != 0 ? 1 : 0;
    const char* buffer = record.GetBuffer();
    PushSend(buffer, record.GetLength(), pskClient, 0);
}

// Asks the game server to delete the truck and does nothing when there is no id. The local id is
// left as it is.
void Player::GameServer_DelTruck() {
    if (m_RoleTruck.GetTruckID() == 0)
        return;
    tagGDelTruck record;
    record.TruckID = static_cast<uint32_t>(m_RoleTruck.GetTruckID());
    const char* buffer = record.GetBuffer();
    PushSend(buffer, record.GetLength(), pskGameServer, 0);
}

// The player keeps its truck's id, not the object: a truck that disappeared, or one of another copy,
// is simply not found.
void Player::SetTruck(Truck* truck) { m_Truck = truck != nullptr ? truck->GetID() : 0; }

// Looks the id up in the NPC manager of the player's current copy. Returns null when there is no
// id, no copy, no manager, or no truck with that id in this copy.
Truck* Player::GetTruck() {
    if (m_Truck == 0)
        return nullptr;
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    return npcs ? npcs->FindTruckByID(m_Truck) : nullptr;
}

// The list is emptied first so a reused remap carries no stale truck. When takeTruck is false, or
// no truck is found, TruckCount is 0. The truck found is returned to the caller.
Truck* Player::FillChangeMapTruck(tagMGPlayerRemap& remap, bool takeTruck) {
    remap.Trucks.clear();
    Truck* truck = takeTruck ? GetTruck() : nullptr;
    if (truck != nullptr) {
        tagMGTruckChangeMap record;
        truck->FillChangeMapRecord(record);
        remap.Trucks.push_back(record);
    }
    remap.TruckCount = static_cast<uint8_t>(remap.Trucks.size());
    return truck;
}

// Only the first carried truck counts: a player has one truck.
void Player::InitChangeMapTruck() {
    // Both the count and the list must be nonempty, so a count without records, or records with a
    // zero count, makes no truck.
    if (m_ArrivalRemap.TruckCount == 0 || m_ArrivalRemap.Trucks.empty())
        return;
    const tagMGTruckChangeMap& carried = m_ArrivalRemap.Trucks.front();
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    // The new truck is keyed by the player's id in the arrival copy.
    Truck* truck = npcs ? npcs->AddPlayerTruck(GetID()) : nullptr;
    if (truck == nullptr) {
        ObjLogError(GetIndex(), GetID(),
                    "Player::InitChangeMapPlayerSummonInfo PlayerId = %d: no truck was made", GetID());
        return;
    }
    // The truck takes its type, money and mode from the record carried over and its name, country
    // and owner from this player.
    truck->SetNPCTypeID(static_cast<int>(carried.NPCID));
    truck->SetOwnerID(GetID());
    truck->SetOwner(this);
    truck->SetCountry(GetCountry());
    truck->SetMoney(carried.Money);
    truck->SetMoneyType(carried.MoneyType);
    truck->SetName(GetPlayerName());
    // The truck appears at the player's arrival position, and its HP is set from the carried
    // record after that.
    truck->Reborn(GetPosX(), GetPosY(), true);
    truck->SetHP(static_cast<int>(carried.HP), static_cast<int>(carried.HPEx), false);
    truck->SetMode(carried.Mode);
    // Only the new truck's id is kept, so later lookups go through GetTruck.
    SetTruck(truck);
}
