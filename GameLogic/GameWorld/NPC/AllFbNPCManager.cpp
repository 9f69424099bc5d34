/*
 * Keeps a process-wide index of the escort trucks of every copy, keyed by truck id. Each copy
 * reaches it through one global pointer, which SetAllFbNPCManager installs and the destructor
 * clears only while it still names this object. AddTruck and DeleteTruck hold at most one truck
 * per id, and lookups go by id or by position in the list.
 */
#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"

#include "GameLogic/GameWorld/NPC/Truck.h"
#include "Platform/ServerLog.h"

namespace {
AllFbNPCManager* g_AllFbNPCManager = nullptr;
}

AllFbNPCManager* GetAllFbNPCManager() { return g_AllFbNPCManager; }
void SetAllFbNPCManager(AllFbNPCManager* index) { g_AllFbNPCManager = index; }

AllFbNPCManager::AllFbNPCManager() : m_Trucks(std::make_unique<AIndexList<Truck>>(false)) {}

// Script handles are dropped first. The global is nulled only if it still points here, so an index
// installed later stays reachable.
AllFbNPCManager::~AllFbNPCManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    if (g_AllFbNPCManager == this)
        g_AllFbNPCManager = nullptr;
}

void AllFbNPCManager::AddTruck(Truck* truck) {
    const auto id = static_cast<uint32_t>(truck->GetID());
    // The check comes first, so a second truck under id 7 leaves the listed truck in place.
    if (m_Trucks->Find(id)) {
        LogError("AllFbNPCManager::AddTruck duplicate truck id = %d in m_Trucks", truck->GetID());
        return;
    }
    m_Trucks->AddEx(id, truck);
}

// Only the listed truck leaves: another copy's truck under the same id stays.
void AllFbNPCManager::DeleteTruck(Truck* truck) {
    const auto id = static_cast<uint32_t>(truck->GetID());
    // Delete runs only after the listed pointer matches, so a mismatched truck never removes the
    // entry under its id.
    if (m_Trucks->Find(id) != truck || !m_Trucks->Delete(id))
        LogError("AllFbNPCManager::DeleteTruck delete truck id = %d failed!", truck->GetID());
}

void AllFbNPCManager::Clear() { m_Trucks->Clear(); }

int AllFbNPCManager::GetTruckCount() const { return m_Trucks->Count(); }

Truck* AllFbNPCManager::GetTruckAt(int index) const { return m_Trucks->GetAt(index); }

Truck* AllFbNPCManager::FindTruckByID(int id) { return m_Trucks->Find(static_cast<uint32_t>(id)); }
