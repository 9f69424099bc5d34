/*
 * Builds and binds the script views of a flying object and of a world copy's flying-object
 * manager, and forwards SetOwner. The flying object fills its own m_FlyInterface slot and takes
 * its target from GetScriptTarget. GetInstance hands the bound object back so that other views can
 * pass it on.
 */
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"

#include "GameLogic/GameWorld/FlyObj/GameFlyObj.h"
#include "GameLogic/GameWorld/FlyObj/GameFlyObjManager.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

IPY_GameFlyObj* GameFlyObj::GetInterface() {
    return m_FlyInterface.Get<IPY_GameFlyObj>(
        [this](IPY_GameFlyObj& view) { view.Bind(this, GetScriptTarget()); });
}

IPY_GameFlyObjManager* GameFlyObjManager::GetInterface() {
    return m_Interface.Get<IPY_GameFlyObjManager>(
        [this](IPY_GameFlyObjManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_GameFlyObj::SetInstance(GameFlyObj* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

GameFlyObj* IPY_GameFlyObj::GetInstance() {
    return m_Instance.Get();
}

// None, or a view bound to nothing, clears the owner.
void IPY_GameFlyObj::SetOwner(IPY_GameObj* owner) {
    IPY_GUARD("IPY_GameFlyObj::SetOwner", m_Instance);
    // GetBaseInstance gives the map object behind any IPY_GameObj view, so a player view can be
    // the owner as well as a plain object view.
    m_Instance->SetOwner(owner ? owner->GetBaseInstance() : nullptr);
}

void IPY_GameFlyObjManager::SetInstance(GameFlyObjManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

GameFlyObjManager* IPY_GameFlyObjManager::GetInstance() {
    return m_Instance.Get();
}
