/*
 * Hands out flying objects from a pool that grows 100 entries at a time, numbers them from a
 * counter that only goes up, and indexes the ones in use by that number. Process walks the in-use
 * list each step, moving the living objects and deleting the dead ones. Clear defers destroying
 * the pool while a step or a flight script runs, by setting a pending flag that the end of Process
 * checks.
 */
#include "GameLogic/GameWorld/FlyObj/GameFlyObjManager.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/FlyObj/FlyObjScripts.h"
#include "GameLogic/GameWorld/FlyObj/GameFlyObj.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"

namespace {
constexpr int PoolGrowStep = 100;
}

GameFlyObjManager::GameFlyObjManager() {
    m_Pool.SetGrowStep(PoolGrowStep);
    m_Pool.Init(1);
}

GameFlyObjManager::~GameFlyObjManager() {
    // Script references to the manager are expired before its view slot is released.
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

GameFlyObj* GameFlyObjManager::AddGameFlyObj(uint32_t typeID, int x, int y, uint32_t userData) {
    IGameData* data = GetActorGameData();
    // A missing game data table or an unknown type ID logs and returns null before any pool entry
    // is taken.
    IPY_VornFlyObjType* type = data ? data->GetFlyObjTypeByID(typeID) : nullptr;
    if (!type) {
        LogError("GameFlyObjManager::AddGameFlyObj Type Error = %d", static_cast<int>(typeID));
        return nullptr;
    }
    GameFlyObj* obj = m_Pool.Alloc();
    if (!obj)
        return nullptr;
    // The counter is incremented first, so IDs start at 1; ID 0 is what IsEmpty treats as a free
    // object.
    obj->SetID(static_cast<int>(++m_IDCounter));
    obj->SetBaseInfo(type);
    obj->SetUserData(userData);
    obj->SetPos(x, y);
    obj->SetCurrentGameWorld(m_World);
    obj->SetIsAlive(true);
    // The in-use key is the counter value, which equals the ID just set.
    m_InUse.AddEx(m_IDCounter, obj);
    LogNotice("GameFlyObjManager::AddGameFlyObj new ID = %d", obj->GetID());
    return obj;
}

void GameFlyObjManager::DeleteGameFlyObj(uint32_t id) {
    GameFlyObj* obj = m_InUse.Find(id);
    if (!obj)
        return;
    // The object is cleared, unlisted, given ID 0 so it reads as empty, then queued as free; an
    // unknown or already deleted id returns at the lookup above.
    obj->Clear();
    m_InUse.Delete(id);
    obj->SetID(0);
    m_Pool.Free(obj);
}

// Objects whose script is running stay allocated until the call returns: they go back to the pool
// now and the pool is destroyed at the next step (or the next Clear) that runs no flight script.
void GameFlyObjManager::Clear() {
    if (m_Processing || IsFlyObjScriptRunning()) {
        // Each delete removes the key at position 0, so the loop ends once the list is empty.
        while (m_InUse.Count() > 0)
            DeleteGameFlyObj(*m_InUse.GetKeyAt(0));
        m_ClearPending = true;
        return;
    }
    // With no step or flight script running, both lists are destroyed and the pending flag is
    // dropped.
    m_InUse.Clear();
    m_Pool.Clear();
    m_ClearPending = false;
}

GameFlyObj* GameFlyObjManager::GetPoolObjByIndex(int index) { return m_Pool.GetAt(index); }

int GameFlyObjManager::GetPoolCount() { return m_Pool.Count(); }

GameFlyObj* GameFlyObjManager::GetFlyObjByID(uint32_t id) { return m_InUse.Find(id); }

GameFlyObj* GameFlyObjManager::GetFlyObjByIndex(int index) { return m_InUse.GetAt(index); }

int GameFlyObjManager::GetFlyObjCount() { return m_InUse.Count(); }

void GameFlyObjManager::Process(uint32_t tick) {
    m_Processing = true;
    // From the last to the first; a script may delete or add objects meanwhile.
    for (int i = m_InUse.Count() - 1; i >= 0; --i) {
        GameFlyObj* obj = m_InUse.GetAt(i);
        // Entries a script deleted earlier in this pass have ID 0 and are skipped.
        if (!obj || obj->IsEmpty())
            continue;
        if (obj->IsAlive())
            obj->UpdatePos(tick);
        else
            DeleteGameFlyObj(static_cast<uint32_t>(obj->GetID()));
    }
    m_Processing = false;
    // A clear deferred during the step runs here once no flight script is active.
    if (m_ClearPending && !IsFlyObjScriptRunning())
        Clear();
}
