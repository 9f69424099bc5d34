// What the player's horse, truck, carrier and small shows tell the clients, and the records a team
// partner gets about the player.
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "ShareDefine/Records/Outgoing/PetTruckRecords.h"

namespace {
// Riding and dismounting share one record that differs only in the Ride byte: Sync_RideHorse
// passes 1 and Sync_GetoffHorse passes 0. ShowToSight sends it rather than a send to the player's
// own client alone.
void ShowRide(Player& player, uint8_t ride) {
    tagRideHorse record;
    record.PlayerID = static_cast<uint32_t>(player.GetID());
    record.Ride = ride;
    ShowToSight(player, record);
}
} // namespace

void Player::Sync_RideHorse() { ShowRide(*this, 1); }

void Player::Sync_GetoffHorse() { ShowRide(*this, 0); }

// Carries the position at the moment of dismount. The coordinates are narrowed to 16 bits.
void Player::View_DownHorse() {
    tagDownHorse record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    ShowToSight(*this, record);
}

// Without a truck nothing is sent. The value is narrowed to one byte, so only its low 8 bits reach
// the record.
void Player::Sync_GetOnTruck(int value) {
    Truck* truck = GetTruck();
    if (truck == nullptr)
        return;
    tagGetOnTruck record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.TruckID = static_cast<uint32_t>(truck->GetID());
    record.Value = static_cast<uint8_t>(value);
    ShowToSight(*this, record);
}

void Player::Sync_TruckMsg(int value) {
    tagTruckMsg record;
    record.Msg = static_cast<uint8_t>(value);
    SendRecord(*this, record, pskClient);
}

// Only the player's own client gets this. The map id is the player's own, while the coordinates
// are the truck's; without a truck nothing is sent.
void Player::Sync_TruckPosInfo() {
    Truck* truck = GetTruck();
    if (truck == nullptr)
        return;
    tagTruckPosInfo record;
    record.MapID = static_cast<uint32_t>(GetMapID());
    record.PosX = static_cast<uint16_t>(truck->GetPosX());
    record.PosY = static_cast<uint16_t>(truck->GetPosY());
    SendRecord(*this, record, pskClient);
}

void Player::Notify_TruckPosQuery(int value1, int value2, int value3) {
    tagTruckPosQuery record;
    record.Value1 = static_cast<uint16_t>(value1);
    record.Value2 = static_cast<uint16_t>(value2);
    record.Value3 = static_cast<uint16_t>(value3);
    SendRecord(*this, record, pskClient);
}

// The id comes from m_RoleTruck, not from GetTruck, so this request goes out with no null check
// even when no truck object is found.
void Player::GameServer_RefreshTruckReq() {
    tagGRefreshTruckReq record;
    record.TruckID = static_cast<uint32_t>(m_RoleTruck.GetTruckID());
    SendRecord(*this, record, pskGameServer);
}

// Sends the current position and the destination, value1 and value2, to the player's own client
// only.
void Player::Sync_Move(int value1, int value2) {
    tagPlayerMove record;
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    record.DestX = static_cast<uint16_t>(value1);
    record.DestY = static_cast<uint16_t>(value2);
    SendRecord(*this, record, pskClient);
}

// Only the NPC's id is kept, never the pointer; 0 means no carrier, and a null npc stores 0.
void Player::SetCarryerNPC(GameNPC* npc) { m_CarryerNPC = npc != nullptr ? npc->GetID() : 0; }

// Resolves the stored id through the current world copy's NPC manager on each call. An id of 0, a
// missing world, a missing manager or an NPC no longer found each give null.
GameNPC* Player::GetCarryerNPC() {
    if (m_CarryerNPC == 0)
        return nullptr;
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    return npcs ? npcs->FindNPCByID(m_CarryerNPC) : nullptr;
}

void Player::SeeOtherPlayer(Player* other) {
    if (other == nullptr)
        return;
    tagSeeOtherPlayer record;
    record.PlayerID = static_cast<uint32_t>(other->GetID());
    SendRecord(*this, record, pskClient);
}

// A click on an NPC shows all of its buffs, not only those the sight shows.
void Player::PlayerClickOtherNPCDetail(GameNPC* npc) {
    if (npc == nullptr)
        return;
    // PackNPCDetail returns an already packed record that is pushed as it is; an empty result
    // sends nothing.
    const std::string detail = npc->PackNPCDetail(true);
    if (!detail.empty())
        PushSend(detail.data(), static_cast<int>(detail.size()), pskClient, 0);
}

void Player::View_ShowPlayerFace(int face) {
    tagShowPlayerFace record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.FaceType = static_cast<uint8_t>(face);
    ShowToSight(*this, record);
}

// The string is cleared first, so an empty player or one without save data leaves an empty string
// rather than the caller's old bytes.
void Player::PackTeamMemberHPMP(std::string& out) {
    out.clear();
    if (IsEmpty() || m_DBPlayer == nullptr)
        return;
    tagTeamMemberInfo record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.LV = static_cast<uint16_t>(m_DBPlayer->LV);
    record.HP = m_DBPlayer->HP;
    record.HPEx = m_DBPlayer->HPEx;
    record.MaxHP = static_cast<uint32_t>(GetMaxHP());
    record.MaxHPEx = static_cast<uint32_t>(GetMaxHPEx());
    record.MP = m_DBPlayer->MP;
    record.MaxMP = static_cast<uint32_t>(GetMaxMP());
    const char* buffer = record.GetBuffer();
    out.assign(buffer, static_cast<size_t>(record.GetLength()));
}

// Unlike PackTeamMemberHPMP, this has no empty-player check and always fills out with a packed
// position record.
void Player::PackTeamMemberPos(std::string& out) {
    tagTeamMemberPos record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    const char* buffer = record.GetBuffer();
    out.assign(buffer, static_cast<size_t>(record.GetLength()));
}
