/*
 * Implements the shared player-registry view and the per-copy player-manager view. The registry
 * view keeps no state: each call looks up the world manager's PlayerManager afresh.
 * CurrentWorldPlayers reaches the current world copy's players.
 */
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

IPY_MapCopyPlayerManager* MapCopyPlayerManager::GetInterface() {
    return m_Interface.Get<IPY_MapCopyPlayerManager>(
        [this](IPY_MapCopyPlayerManager& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_PlayerManager* IPY_PlayerManager::GetShared() {
    // A function-local static is built on the first call, and every later caller gets the same
    // instance.
    static IPY_PlayerManager shared;
    return &shared;
}

PlayerManager* IPY_PlayerManager::Registry() {
    return GetGameWorldManager()->GetPlayerManager();
}

MapCopyPlayerManager* IPY_PlayerManager::CurrentWorldPlayers() {
    GameWorld* curGameWorld = GetGameWorldManager()->GetCurrentGameWorld();
    // Checked first, so GetMapCopyPlayerManager is never called through a null world.
    IPY_CHECK(curGameWorld);
    return curGameWorld->GetMapCopyPlayerManager();
}

IPY_Player* IPY_PlayerManager::GetPlayerByIndex(int index) {
    RecordScriptCall("IPY_PlayerManager::GetPlayerByIndex");
    Player* player = Registry()->GetPlayerByIndex(index);
    // A pool entry that never held a player record is no player.
    return player && player->GetDBPlayer() ? player->GetInterface() : nullptr;
}

void IPY_MapCopyPlayerManager::SetInstance(MapCopyPlayerManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
