/*
 * Implements the escort truck's life and its reports to the GameServer. The owner id, money, mode,
 * name and disappear flag live in the truck itself, and ResetTruck zeroes them at construction and
 * when the truck leaves every sight. Death only marks the truck dead and tells the players around
 * it, leaving it on the map and in the manager. LeaveAllSight is the path that empties the object
 * and takes it out of the indexes. Each GameServer report builds one record with the truck id and
 * sends it through the game object environment; every report but the message also carries the real
 * map id.
 */
#include "GameLogic/GameWorld/NPC/Truck.h"

#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/Outgoing/PetTruckRecords.h"

namespace {
template <class R> void SendToGameServer(R& record) {
    const char* bytes = record.GetBuffer();
    GetGameObjEnv().SendToGameServer(bytes, record.GetLength());
}

uint32_t RealMapID() { return static_cast<uint32_t>(GetGameObjEnv().GetRealMapID()); }
} // namespace

Truck::Truck(IWorldCopy* world, NPCManager* manager) : SummonNPC(world, manager) {
    ResetTruck();
    SetViewKind(0);
}

Truck::~Truck() { m_TruckInterface.Reset(); }

int Truck::GetGameNPCObjType() { return gnotTruck; }

void Truck::ResetTruck() {
    m_IsDisappear = 0;
    m_MoneyType = 0;
    m_Name.clear();
    m_Mode = 0;
    m_OwnerID = 0;
    m_LastUnderAttackNotifyTick = 0;
    m_Money = 0;
}

// Keeps m_OwnerID in step with the pointer, so a null owner clears the id. ForgetOwner, by
// contrast, drops only the pointer.
void Truck::SetOwner(GameObj* owner) {
    SummonNPC::SetOwner(owner);
    m_OwnerID = owner ? static_cast<uint32_t>(owner->GetID()) : 0;
}

// A destroyed truck stays where it is, seen by those around it, and can no longer be attacked.
void Truck::SetDead(int value1, int value2, int value3) {
    // Unlike SummonNPC::SetDead, nothing here detaches the owner, empties the object or leaves the
    // manager.
    SetCanAttack(false);
    PutDownAllPlayer();
    ResetBattleState();
    SetHP(0, 0, false);
    GetPlayerHurtList()->Clear();
    SetCurAction(laNPCDie);
    ResetNPCBattleState();
    tagNPCDie die;
    die.NPCID = static_cast<uint32_t>(GetID());
    die.Value1 = static_cast<uint32_t>(value1);
    // Value2 keeps only its low 8 bits in the death record.
    die.Value2 = static_cast<uint8_t>(value2);
    die.Value3 = static_cast<uint32_t>(value3);
    NotifyAll(reinterpret_cast<const uint8_t*>(die.GetBuffer()), die.GetLength(), false, 0);
}

void Truck::LeaveManager() {
    NPCManager* npcs = GetNPCManager();
    // The truck entry is removed only when the manager maps this id to this very object. Another
    // truck of the same owner gets the same id, and it stays indexed.
    if (GetID() != 0 && npcs != nullptr && npcs->FindTruckByID(GetID()) == this)
        npcs->DeleteTruck(this);
}

void Truck::LeaveAllSight() {
    // ResetTruck runs before the base SetOwner, so m_OwnerID is already 0 at that point. The
    // manager is left and the disappearance is sent before GameNPC::LeaveAllSight, and
    // GameObj::Clear runs last.
    ResetTruck();
    SummonNPC::SetOwner(nullptr);
    ForgetNPCType();
    SetBornTime(0);
    SetLastTime(0);
    SetOffMapPos();
    LeaveManager();
    SendDisappear();
    GameNPC::LeaveAllSight();
    m_TruckInterface.Reset();
    GameObj::Clear();
}

void Truck::FillChangeMapRecord(tagMGTruckChangeMap& record) {
    record.TruckID = static_cast<uint32_t>(GetID());
    record.Money = m_Money;
    record.MoneyType = m_MoneyType;
    record.NPCID = static_cast<uint32_t>(GetNPCID());
    record.OwnerID = m_OwnerID;
    record.HP = GetHP();
    record.HPEx = GetHPEx();
    // Mode keeps only its low 8 bits. OwnerID is the stored id, so it is still sent after
    // ForgetOwner.
    record.Mode = static_cast<uint8_t>(m_Mode);
}

void Truck::GameServer_Sync_TruckAppear() {
    tagGAddTruck record;
    record.OwnerID = m_OwnerID;
    record.Country = GetCountry();
    record.TruckID = static_cast<uint32_t>(GetID());
    record.MapID = RealMapID();
    record.SetName(GetName());
    SendToGameServer(record);
}

void Truck::GameServer_Sync_TruckState(int state) {
    tagGTruckState record;
    record.TruckID = static_cast<uint32_t>(GetID());
    record.MapID = RealMapID();
    record.State = static_cast<uint8_t>(state);
    SendToGameServer(record);
}

void Truck::GameServer_TruckMsg(int msg) {
    tagGTruckMsg record;
    record.TruckID = static_cast<uint32_t>(GetID());
    record.Msg = static_cast<uint8_t>(msg);
    SendToGameServer(record);
}

void Truck::GameServer_Sync_TruckMapID() {
    tagGTruckMapID record;
    record.TruckID = static_cast<uint32_t>(GetID());
    record.MapID = RealMapID();
    SendToGameServer(record);
}
