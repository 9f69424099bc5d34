#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "Platform/ServerLog.h"

#include <vector>

SummonNPC* Player::SummonNewNPC() {
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    SummonNPC* summon = npcs ? npcs->AddPlayerSummonNPC() : nullptr;
    // A copy that cannot register one more summon answers none; the caller gets none too.
    if (summon == nullptr) {
        ObjLogError(GetIndex(), GetID(), "Player::SummonNewNPC PlayerId = %d: no summon was made", GetID());
        return nullptr;
    }
    summon->SetOwner(this);
    AddSummon(summon);
    summon->SetSightLevel(GetSightLevel());
    if (GetGameObjEnv().IsDebugMarkerPresent())
        LogNotice("Player::SummonNewNPC UID:%d ID:%d SightLevel:%d", static_cast<int>(summon->GetUID()),
                  summon->GetID(), summon->GetSightLevel());
    return summon;
}

Truck* Player::SummonTruck() {
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    Truck* truck = npcs ? npcs->AddPlayerTruck(GetID()) : nullptr;
    if (truck == nullptr) {
        ObjLogError(GetIndex(), GetID(), "Player::SummonTruck PlayerId = %d: no truck was made", GetID());
        return nullptr;
    }
    truck->SetOwner(this);
    return truck;
}

void Player::FillChangeMapSummons(std::vector<tagMGSummonChangeMap>& summons) {
    // One handed to another player stays with that player.
    for (int i = 0; i < GetSummonCount(); ++i)
        if (auto* summon = dynamic_cast<SummonNPC*>(GetSummonNPCAt(i)); summon && summon->GetOwner() == this) {
            tagMGSummonChangeMap record;
            summon->FillChangeMapRecord(record);
            summons.push_back(record);
        }
}

void Player::EndSummons() {
    // A truck stays on the map under its owner's id; only the pointer to the player goes.
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    AllFbNPCManager* all = GetAllFbNPCManager();
    const int truckID = Truck::MakeTruckID(GetID());
    for (Truck* truck : {npcs ? npcs->FindTruckByID(truckID) : nullptr, all ? all->FindTruckByID(truckID) : nullptr})
        if (truck != nullptr && truck->GetOwner() == this)
            truck->ForgetOwner();
    // A listed summon a script handed on, or one that ended without an owner, no longer answers to
    // this player (its id may even be 0 now): only the ones it still owns end, and the list goes whole.
    std::vector<SummonNPC*> owned;
    for (int i = 0; i < GetSummonCount(); ++i)
        if (auto* summon = dynamic_cast<SummonNPC*>(GetSummonNPCAt(i)); summon && summon->GetOwner() == this)
            owned.push_back(summon);
    ClearSummon();
    for (SummonNPC* summon : owned)
        if (summon->GetOwner() == this)
            summon->SetDead(0, 0, 0);
}

namespace {
// A carried creature's buffs, started again at this server's tick.
void AddCarriedBuffs(Actor& creature, const std::vector<tagMGSummonBuff>& buffs, uint32_t tick) {
    for (const tagMGSummonBuff& carried : buffs) {
        CBuffStateManager* manager = creature.GetBuffManager(carried.BuffType);
        if (manager == nullptr) {
            LogError("Player::InitChangeMapPlayerSummonInfo buf type = %d not found!", carried.BuffType);
            continue;
        }
        CBuff* buff = manager->AddBuff(carried.SkillID, tick, 1, 1);
        if (buff == nullptr)
            continue;
        buff->SetValue(static_cast<int>(carried.Value));
        buff->SetOwnerID(static_cast<int>(carried.OwnerID));
        buff->SetOwnerType(carried.OwnerType);
        buff->SetRemainTime(static_cast<int>(carried.RemainTime));
        buff->SetCalcStartTick(tick);
    }
}
} // namespace

// The truck and summons that came along are made again beside the player, the summons with the life
// they had left, and the pets that were out are summoned again with the values they had.
void Player::InitChangeMapPlayerSummonInfo() {
    const auto lineID = static_cast<uint32_t>(GetClientLineID());
    SendPropertyRefresh(PlayerDefine::CDBPlayerRefresh_FBID, lineID, 0, false, false);
    InitChangeMapTruck();
    const uint32_t tick = GetGameObjEnv().GetTick();
    for (const tagMGSummonChangeMap& carried : m_ArrivalRemap.Summons) {
        SummonNPC* summon = SummonNewNPC();
        if (summon == nullptr)
            continue;
        summon->SetNPCTypeID(static_cast<int>(carried.NPCID));
        summon->SetLV(static_cast<int>(carried.LV));
        summon->SetAIType(carried.AIType);
        summon->SetCountry(GetCountry());
        summon->GetNPCAngry()->Init(6);
        summon->SetOwner(this);
        summon->Reborn(GetPosX(), GetPosY(), true);
        summon->SetBornTime(tick);
        summon->SetLastTime(carried.RemainTime);
        summon->SetHP(static_cast<int>(carried.HP), static_cast<int>(carried.HPEx), false);
        AddCarriedBuffs(*summon, carried.Buffs, tick);
    }
    for (const tagMGSummonPetChangeMap& carried : m_ArrivalRemap.Pets) {
        RolePet* pet = GetPetMgr()->PetList_Find(static_cast<int>(carried.PetID));
        if (pet == nullptr) {
            LogError("Player::InitChangeMapPlayerSummonInfo pet id = %d not found!", static_cast<int>(carried.PetID));
            continue;
        }
        pet->SetMaxHP(static_cast<int>(carried.MaxHP), static_cast<int>(carried.MaxHPEx));
        pet->SetMinAtk(static_cast<int>(carried.MinAtk));
        pet->SetMaxAtk(static_cast<int>(carried.MinAtk));
        pet->SetDef(static_cast<int>(carried.Def));
        pet->SetMAtkMin(static_cast<int>(carried.MAtkMin));
        pet->SetMAtkMax(static_cast<int>(carried.MAtkMin));
        pet->SetMDef(static_cast<int>(carried.MDef));
        pet->SetLeftPoints(static_cast<int>(carried.LeftPoints), true);
        pet->SetGrade(static_cast<int>(carried.Grade), true);
        pet->SetTraining(carried.IsTrain != 0);
        pet->SetQualityLV(static_cast<int>(carried.QualityLV), true);
        pet->Summon(GetPosX(), GetPosY());
        AddCarriedBuffs(*pet, carried.Buffs, tick);
    }
}
