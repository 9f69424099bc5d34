/*
 * Keeps every NPC-like object of one world copy. Each object is created here and added to AllNPCs,
 * which the destructor deletes; the other lists and indexes only point into it. Spawned NPCs get
 * ID = position + 1 and go to the normal or boss list. Summons, pets and trucks come from pools
 * that reuse an entry whose IsEmpty holds, and are indexed by ID in GameNPCIndex and their own
 * index until deleted. Per-tick passes move live objects and refresh the sight of seen ones, and
 * FilterActiveNPCs rebuilds the active list.
 */
#include "GameLogic/GameWorld/NPC/NPCManager.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCDropIndex.h"
#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Binding/ShareDefineMath.h"
#include "Platform/ServerLog.h"

#include <algorithm>

// Every list holds the objects of the copy; the all-objects list and the custom points own theirs.
struct NPCManager::Lists {
    // Every pet ever made for this copy, in use or not; entries are reused, never removed.
    AList<RolePet> PetPool{false};
    AIndexList<RolePet> Pets{false};
    AList<GameNPC> AllNPCs{false};
    AIndexList<GameNPC> GameNPCIndex{false};
    AList<GameNPC> ActiveNPCs{false};
    AList<GameNPC> NormalNPCs{false};
    AList<GameNPC> Bosses{false};
    AList<CustomNPCRefresh> CustomRefreshes{false};
    // One NPC per NPC type, rebuilt by Init.
    AIndexList<GameNPC> ByNPCType{false};
    AIndexList<SummonNPC> Summons{false};
    AList<SummonNPC> SummonPool{false};
    AIndexList<Truck> Trucks{false};
    AList<Truck> TruckPool{false};
};

NPCManager::NPCManager() : m_Lists(std::make_unique<Lists>()) {}

// Every NPC lets go of its attackers while all of them still exist; the lookups then find none.
NPCManager::~NPCManager() {
    // ForgetAttackers runs on all objects before any is deleted, so each attacker lookup still
    // finds a live object.
    for (int i = 0; i < m_Lists->AllNPCs.Count(); ++i)
        m_Lists->AllNPCs.GetAt(i)->ForgetAttackers();
    m_Lists->ByNPCType.Clear();
    m_Lists->Summons.Clear();
    m_Lists->SummonPool.Clear();
    // The all-copies index forgets this copy's trucks before they go.
    if (AllFbNPCManager* all = GetAllFbNPCManager())
        for (int i = 0; i < m_Lists->Trucks.Count(); ++i)
            if (all->FindTruckByID(m_Lists->Trucks.GetAt(i)->GetID()) == m_Lists->Trucks.GetAt(i))
                all->DeleteTruck(m_Lists->Trucks.GetAt(i));
    m_Lists->Trucks.Clear();
    m_Lists->TruckPool.Clear();
    for (int i = 0; i < m_Lists->CustomRefreshes.Count(); ++i)
        delete m_Lists->CustomRefreshes.GetAt(i);
    m_Lists->CustomRefreshes.Clear();
    m_Lists->Bosses.Clear();
    m_Lists->NormalNPCs.Clear();
    m_Lists->ActiveNPCs.Clear();
    m_Lists->GameNPCIndex.Clear();
    // Pooled summons, pets and trucks are also in AllNPCs, so this loop deletes them too; their
    // lists were only cleared above.
    for (int i = 0; i < m_Lists->AllNPCs.Count(); ++i)
        delete m_Lists->AllNPCs.GetAt(i);
    m_Lists->AllNPCs.Clear();
    m_Lists->Pets.Clear();
    m_Lists->PetPool.Clear();
}

void NPCManager::Init() {
    IGameData* data = GetActorGameData();
    const int count = data ? data->GetRefreshPointCount() : 0;
    LogNotice("NPC Init, RefreshPointCount = %d", count);
    for (int i = 0; i < count; ++i) {
        IRefreshPoint* point = data->GetRefreshPointAt(i);
        if (point == nullptr)
            continue;
        tagVornRefreshPoint* record = point->GetRecord();
        // A point with NPC type 0 or a custom mark becomes a CustomNPCRefresh and spawns nothing
        // here.
        if (record->NPCTypeID == 0 || record->CustomMark != 0) {
            m_Lists->CustomRefreshes.Add(new CustomNPCRefresh(point, this));
            continue;
        }
        if (record->RefreshTotal == 0)
            record->RefreshTotal = record->RefreshCount;
        for (int n = 0; n < record->RefreshTotal; ++n) {
            auto* npc = new GameNPC(m_World);
            if (!npc->Init(static_cast<int>(record->NPCTypeID), point)) {
                // An NPC that fails Init is never added, so it takes no ID.
                delete npc;
                continue;
            }
            AddNPC(npc);
            npc->RebornImmediately(true);
        }
    }
    m_Lists->ByNPCType.Clear();
    // The first NPC met for each type wins; objects added after Init are not in this index.
    for (int i = 0; i < m_Lists->GameNPCIndex.Count(); ++i) {
        GameNPC* npc = m_Lists->GameNPCIndex.GetAt(i);
        const auto type = static_cast<uint32_t>(npc->GetNPCID());
        if (!m_Lists->ByNPCType.Find(type))
            m_Lists->ByNPCType.AddEx(type, npc);
    }
}

void NPCManager::AddNPC(GameNPC* npc) {
    // ID and index are taken before the add, e.g. with 7 objects the new one gets index 7 and ID
    // 8.
    const int id = m_Lists->AllNPCs.Count() + 1;
    npc->SetID(id);
    npc->SetIndex(m_Lists->AllNPCs.Count());
    m_Lists->AllNPCs.Add(npc);
    if (m_Lists->GameNPCIndex.Find(static_cast<uint32_t>(id))) {
        // On a duplicate ID the NPC is already in AllNPCs, so it is still owned and deleted, but
        // it joins neither the ID index nor the normal or boss list.
        LogError("NPCManager::AddNPC duplicate npcid = %d in m_Lists->GameNPCIndex", id);
        return;
    }
    m_Lists->GameNPCIndex.AddEx(static_cast<uint32_t>(id), npc);
    const int grade = npc->GetIsBoss();
    // Grades 0, 1 and 4 count as normal; every other grade goes to the boss list.
    if (grade == 0 || grade == 1 || grade == 4)
        m_Lists->NormalNPCs.Add(npc);
    else
        m_Lists->Bosses.Add(npc);
}

SummonNPC* NPCManager::AddPlayerSummonNPC() {
    SummonNPC* summon = nullptr;
    for (int i = 0; i < m_Lists->SummonPool.Count() && summon == nullptr; ++i)
        if (SummonNPC* pooled = m_Lists->SummonPool.GetAt(i); pooled->IsEmpty()) {
            // The first empty summon in pool order is cleared and reused before a new one is made.
            pooled->Clear();
            summon = pooled;
        }
    if (summon == nullptr) {
        summon = new SummonNPC(m_World, this);
        summon->SetIndex(m_Lists->AllNPCs.Count());
        m_Lists->AllNPCs.Add(summon);
        m_Lists->SummonPool.Add(summon);
    }
    // The ID is the AllNPCs index + 1, so a reused summon gets back the same ID it had before.
    const int id = summon->GetIndex() + 1;
    summon->SetID(id);
    if (m_Lists->GameNPCIndex.Find(static_cast<uint32_t>(id))) {
        LogError("NPCManager::AddPlayerSummonNPC duplicate summonNPCID = %d in m_GameNPCIndex", id);
        return nullptr;
    }
    m_Lists->GameNPCIndex.AddEx(static_cast<uint32_t>(id), summon);
    if (m_Lists->Summons.Find(static_cast<uint32_t>(id))) {
        LogError("NPCManager::AddPlayerSummonNPC duplicate summonNPCID = %d in m_SummonNPC", id);
        return nullptr;
    }
    m_Lists->Summons.AddEx(static_cast<uint32_t>(id), summon);
    return summon;
}

void NPCManager::DeleteSummon(SummonNPC* summon) {
    if (summon == nullptr) {
        LogError("NPCManager::DeleteSummon npc == NULL");
        return;
    }
    const auto id = static_cast<uint32_t>(summon->GetID());
    if (!m_Lists->Summons.Delete(id))
        LogError("NPCManager::DeleteSummon m_SummonNPC delete npc id = %d failed!", summon->GetID());
    if (!m_Lists->GameNPCIndex.Delete(id))
        LogError("NPCManager::DeleteSummon m_GameNPCIndex delete npc id = %d failed!", summon->GetID());
    // The summon stays in the pool and in AllNPCs with ID 0; whether it is reused depends on its
    // IsEmpty.
    summon->SetID(0);
}

namespace {
// The first empty pet of the pool after its Clear, else none.
RolePet* TakeEmptyPet(const AList<RolePet>& pool) {
    for (int i = 0; i < pool.Count(); ++i)
        if (RolePet* pooled = pool.GetAt(i); pooled->IsEmpty()) {
            pooled->Clear();
            return pooled;
        }
    return nullptr;
}
} // namespace

RolePet* NPCManager::TakePet() {
    RolePet* pet = TakeEmptyPet(m_Lists->PetPool);
    if (pet == nullptr) {
        pet = new RolePet(m_World, this);
        pet->SetIndex(m_Lists->AllNPCs.Count());
        // A new pet joins AllNPCs and the pool at once; the caller sets its ID.
        m_Lists->AllNPCs.Add(pet);
        m_Lists->PetPool.Add(pet);
    }
    return pet;
}

bool NPCManager::RegisterPet(RolePet* pet) {
    const auto id = static_cast<uint32_t>(pet->GetID());
    if (m_Lists->GameNPCIndex.Find(id)) {
        LogError("NPCManager::AddPlayerPet duplicate PetID = %d in m_GameNPCIndex", pet->GetID());
        return false;
    }
    // The pet is in GameNPCIndex before the pet-index check, so a duplicate there returns false
    // with the pet already indexed by ID.
    m_Lists->GameNPCIndex.AddEx(id, pet);
    if (m_Lists->Pets.Find(id)) {
        LogError("NPCManager::AddPlayerPet duplicate PetID = %d in m_RolePetIndexList", pet->GetID());
        return false;
    }
    m_Lists->Pets.AddEx(id, pet);
    return true;
}

RolePet* NPCManager::AddPlayerPet(int ownerID, int petIndex, int npcTypeID) {
    // A negative slot is refused before any pool entry is taken; only 0..4 go on past the next
    // check.
    if (petIndex < 0)
        return nullptr;
    RolePet* pet = TakePet();
    if (petIndex > 4) {
        LogError("宠物ID爆掉了,啊啊啊!");
        return nullptr;
    }
    pet->SetID(MakePetID(ownerID, petIndex));
    // The pet's record is copied, given slot, owner and NPC type, and loaded back.
    tagRolePet record = pet->GetRolePet();
    record.PetIndex = static_cast<uint8_t>(petIndex);
    record.PlayerID = static_cast<uint32_t>(ownerID);
    record.NPCID = static_cast<uint32_t>(npcTypeID);
    pet->LoadRolePet(record);
    // Pets start hidden; only pets with GetIsSummon set are moved or refreshed.
    pet->SetVisible(0);
    return RegisterPet(pet) ? pet : nullptr;
}

RolePet* NPCManager::AddPlayerPet(int petID) {
    RolePet* pet = TakePet();
    pet->SetID(petID);
    pet->SetVisible(0);
    return RegisterPet(pet) ? pet : nullptr;
}

void NPCManager::DeletePet(RolePet* pet) {
    const auto id = static_cast<uint32_t>(pet->GetID());
    if (!m_Lists->Pets.Delete(id))
        LogError("NPCManager::DeletePet m_RolePetIndexList delete pet id = %d failed!", pet->GetID());
    if (!m_Lists->GameNPCIndex.Delete(id))
        LogError("NPCManager::DeletePet m_GameNPCIndex delete pet id = %d failed!", pet->GetID());
}

int NPCManager::GetPetCount() const { return m_Lists->PetPool.Count(); }
RolePet* NPCManager::GetPetAt(int index) const { return m_Lists->PetPool.GetAt(index); }
RolePet* NPCManager::FindPetByID(int id) const { return m_Lists->Pets.Find(static_cast<uint32_t>(id)); }

Truck* NPCManager::AddPlayerTruck(int ownerID) {
    const int id = Truck::MakeTruckID(ownerID);
    // A truck already listed for this owner is returned as is, with no second registration.
    if (Truck* listed = m_Lists->Trucks.Find(static_cast<uint32_t>(id)))
        return listed;
    Truck* truck = nullptr;
    for (int i = 0; i < m_Lists->TruckPool.Count() && truck == nullptr; ++i)
        if (Truck* pooled = m_Lists->TruckPool.GetAt(i); pooled->IsEmpty()) {
            pooled->Clear();
            truck = pooled;
        }
    if (truck == nullptr) {
        truck = new Truck(m_World, this);
        truck->SetIndex(m_Lists->AllNPCs.Count());
        m_Lists->AllNPCs.Add(truck);
        m_Lists->TruckPool.Add(truck);
    }
    truck->SetID(id);
    // Trucks start visible, unlike pets.
    truck->SetVisible(1);
    if (m_Lists->GameNPCIndex.Find(static_cast<uint32_t>(id))) {
        LogError("NPCManager::AddPlayerTruck duplicate truck id = %d in m_GameNPCIndex", id);
        return nullptr;
    }
    m_Lists->GameNPCIndex.AddEx(static_cast<uint32_t>(id), truck);
    m_Lists->Trucks.AddEx(static_cast<uint32_t>(id), truck);
    if (AllFbNPCManager* all = GetAllFbNPCManager())
        all->AddTruck(truck);
    return truck;
}

void NPCManager::DeleteTruck(Truck* truck) {
    // The all-copies index drops the truck before this copy's indexes do.
    if (AllFbNPCManager* all = GetAllFbNPCManager())
        all->DeleteTruck(truck);
    const auto id = static_cast<uint32_t>(truck->GetID());
    if (!m_Lists->Trucks.Delete(id))
        LogError("NPCManager::DeleteTruck duplicate truck id = %d in m_Trucks", truck->GetID());
    if (!m_Lists->GameNPCIndex.Delete(id))
        LogError("NPCManager::DeleteTruck duplicate truck id = %d in m_GameNPCIndex", truck->GetID());
}

int NPCManager::GetTruckCount() const { return m_Lists->Trucks.Count(); }
Truck* NPCManager::GetTruckAt(int index) const { return m_Lists->Trucks.GetAt(index); }
Truck* NPCManager::FindTruckByID(int id) const { return m_Lists->Trucks.Find(static_cast<uint32_t>(id)); }

void NPCManager::ReleaseHolder(GameObj* holder) {
    // From the end: a summon that ends takes itself, and any of its own, off the list.
    for (int i = m_Lists->Summons.Count() - 1; i >= 0; --i) {
        // SetDead may take more than one summon off the list, so an index past the new end is
        // skipped.
        if (i >= m_Lists->Summons.Count())
            continue;
        if (SummonNPC* summon = m_Lists->Summons.GetAt(i); summon != nullptr && summon->GetOwner() == holder)
            summon->SetDead(0, 0, 0);
    }
    for (int i = 0; i < m_Lists->Trucks.Count(); ++i)
        if (Truck* truck = m_Lists->Trucks.GetAt(i); truck != nullptr && truck->GetOwner() == holder)
            truck->ForgetOwner();
}

int NPCManager::GetSummonNPCCount() const { return m_Lists->Summons.Count(); }
SummonNPC* NPCManager::GetSummonNPCAt(int index) const { return m_Lists->Summons.GetAt(index); }
SummonNPC* NPCManager::FindSummonNPCByID(int id) const {
    return m_Lists->Summons.Find(static_cast<uint32_t>(id));
}

NPCDrop* NPCManager::FindDropByNPCTypeID(int npcTypeID) { return GetNPCDropIndex().FindDropByNPCTypeID(npcTypeID); }

int NPCManager::GetNPCDropCount() { return GetNPCDropIndex().GetNPCDropCount(); }

NPCDrop* NPCManager::GetNPCDrop(int index) { return GetNPCDropIndex().GetNPCDrop(index); }

int NPCManager::GetMemorySize() const {
    // Every object counts at sizeof(GameNPC), e.g. 10 objects give sizeof(NPCManager) + 10 *
    // sizeof(GameNPC).
    return static_cast<int>(sizeof(NPCManager) + sizeof(GameNPC) * static_cast<size_t>(GetNPCCount()));
}

GameNPC* NPCManager::FindNPCByID(int id) { return m_Lists->GameNPCIndex.Find(static_cast<uint32_t>(id)); }
int NPCManager::GetNPCCount() const { return m_Lists->AllNPCs.Count(); }
GameNPC* NPCManager::GetNPCByIndex(int index) const { return m_Lists->AllNPCs.GetAt(index); }
int NPCManager::GetActiveNPCCount() const { return m_Lists->ActiveNPCs.Count(); }
GameNPC* NPCManager::GetActiveNPCByIndex(int index) const { return m_Lists->ActiveNPCs.GetAt(index); }
int NPCManager::GetNormalNPCCount() const { return m_Lists->NormalNPCs.Count(); }
GameNPC* NPCManager::GetNormalNPCAt(int index) const { return m_Lists->NormalNPCs.GetAt(index); }
int NPCManager::GetBossCount() const { return m_Lists->Bosses.Count(); }
GameNPC* NPCManager::GetBossAt(int index) const { return m_Lists->Bosses.GetAt(index); }
int NPCManager::GetCustomNPCRefreshCount() const { return m_Lists->CustomRefreshes.Count(); }
CustomNPCRefresh* NPCManager::GetCustomNPCRefreshAt(int index) const { return m_Lists->CustomRefreshes.GetAt(index); }
GameNPC* NPCManager::FindGameNPCByNPCID(int npcTypeID) {
    return m_Lists->ByNPCType.Find(static_cast<uint32_t>(npcTypeID));
}
void NPCManager::ClearActiveNPCs() { m_Lists->ActiveNPCs.Clear(); }
void NPCManager::AddActiveNPC(GameNPC* npc) { m_Lists->ActiveNPCs.Add(npc); }

namespace {
// Live means present, not empty and alive; null entries are skipped.
bool IsLive(GameNPC* npc) { return npc != nullptr && !npc->IsEmpty() && npc->IsAlive(); }

void MoveAll(const AList<GameNPC>& npcs, uint32_t tick) {
    for (int i = 0; i < npcs.Count(); ++i)
        if (GameNPC* npc = npcs.GetAt(i); IsLive(npc))
            npc->UpdatePos(tick);
}

void RefreshSeen(const AList<GameNPC>& npcs, int begin, int end) {
    // The range is clamped to the list, e.g. begin -3 and end 100 over 40 NPCs walk 0..39.
    end = std::min(end, npcs.Count());
    for (int i = std::max(begin, 0); i < end; ++i) {
        GameNPC* npc = npcs.GetAt(i);
        if (!IsLive(npc) || !npc->GetIsSeenByPlayer())
            continue;
        npc->RefreshView();
        // With no one watching after the refresh, the seen flag drops, and later passes skip the
        // NPC until it is set again.
        if (npc->GetAttentionCount() == 0)
            npc->SetIsSeenByPlayer(false);
    }
}
} // namespace

void NPCManager::MoveNormalNPCs(uint32_t tick) { MoveAll(m_Lists->NormalNPCs, tick); }
void NPCManager::MoveBosses(uint32_t tick) { MoveAll(m_Lists->Bosses, tick); }
void NPCManager::RefreshNormalNPCSight() { RefreshSeen(m_Lists->NormalNPCs, 0, m_Lists->NormalNPCs.Count()); }
void NPCManager::RefreshNormalNPCSight(int begin, int end) { RefreshSeen(m_Lists->NormalNPCs, begin, end); }
void NPCManager::RefreshBossSight() { RefreshSeen(m_Lists->Bosses, 0, m_Lists->Bosses.Count()); }

void NPCManager::MoveSummons(uint32_t tick) {
    for (int i = 0; i < m_Lists->Summons.Count(); ++i)
        if (SummonNPC* summon = m_Lists->Summons.GetAt(i); IsLive(summon))
            summon->UpdatePos(tick);
}

void NPCManager::RefreshSummonSight() {
    for (int i = 0; i < m_Lists->Summons.Count(); ++i)
        if (SummonNPC* summon = m_Lists->Summons.GetAt(i); IsLive(summon))
            summon->RefreshView();
}

void NPCManager::MoveTrucks(uint32_t tick) {
    for (int i = 0; i < m_Lists->Trucks.Count(); ++i)
        if (Truck* truck = m_Lists->Trucks.GetAt(i); !truck->IsEmpty())
            truck->UpdatePos(tick);
}

void NPCManager::RefreshTruckSight() {
    for (int i = 0; i < m_Lists->Trucks.Count(); ++i)
        if (Truck* truck = m_Lists->Trucks.GetAt(i); !truck->IsEmpty())
            truck->RefreshView();
}

// Only pets out on the map: one off it stands at 0xFFFF, which a move or a scan would take for the
// map's far corner.
void NPCManager::MovePets(uint32_t tick) {
    for (int i = 0; i < m_Lists->PetPool.Count(); ++i)
        if (RolePet* pet = m_Lists->PetPool.GetAt(i); !pet->IsEmpty() && pet->GetIsSummon() != 0)
            pet->UpdatePos(tick);
}

void NPCManager::RefreshPetSight() {
    for (int i = 0; i < m_Lists->PetPool.Count(); ++i)
        if (RolePet* pet = m_Lists->PetPool.GetAt(i); !pet->IsEmpty() && pet->GetIsSummon() != 0)
            pet->RefreshView();
}

// Counts registered pets only; GetPetCount counts the whole pool, empty entries included.
bool NPCManager::HasPets() const { return m_Lists->Pets.Count() > 0; }

// Summons with an owner are their owner's scripts' business, not the controller's pass.
void NPCManager::FilterActiveNPCs(uint32_t tick) {
    // Rebuilt from scratch each call; bosses, pets and trucks never enter it here.
    m_Lists->ActiveNPCs.Clear();
    for (int i = 0; i < m_Lists->NormalNPCs.Count(); ++i) {
        GameNPC* npc = m_Lists->NormalNPCs.GetAt(i);
        if (npc->IsNeedProcess(tick))
            m_Lists->ActiveNPCs.Add(npc);
    }
    for (int i = 0; i < m_Lists->Summons.Count(); ++i) {
        SummonNPC* summon = m_Lists->Summons.GetAt(i);
        if (summon->GetOwner() == nullptr && summon->IsNeedProcess(tick))
            m_Lists->ActiveNPCs.Add(summon);
    }
}
