/*
 * Makes the views of plain map objects and of players, and implements the map-object operations
 * that every view kind inherits. Those operations act on m_BaseInstance, so a kind's view can use
 * them only after BindObj or SetObjInstance has set it. IPY_Player sets both of its pointers in
 * one call. A view passed as an argument is read through GetBaseInstance, and an unbound one is
 * treated like None.
 */
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

// The objects' view makers live here, with the views, so the world libraries need no view code.
IPY_GameObj* GameObj::GetInterface() {
    return m_Interface.Get<IPY_GameObj>([this](IPY_GameObj& view) { view.BindObj(this, m_ScriptTarget); });
}

IPY_Player* Player::GetInterface() {
    // The player's view comes from GetPlayerInterfaceSlot, so scripts get an IPY_Player here
    // rather than the plain IPY_GameObj view.
    return GetPlayerInterfaceSlot().Get<IPY_Player>(
        [this](IPY_Player& view) { view.Bind(this, GetScriptTarget()); });
}

void IPY_GameObj::SetObjInstance(GameObj* handle, ScriptAnchor* anchor) {
    m_BaseInstance.BindHandle(handle, anchor);
}

GameObj* IPY_GameObj::GetBaseInstance() {
    return m_BaseInstance.Get();
}

bool IPY_GameObj::CanSeeOther(IPY_GameObj* other) {
    IPY_GUARD("IPY_GameObj::CanSeeOther", m_BaseInstance);
    if (other == nullptr)
        return false;
    GameObj* obj = other->GetBaseInstance();
    // A view whose object is gone gives null here, and CanSeeOther then returns false without
    // asking the object.
    return obj != nullptr && m_BaseInstance->CanSeeOther(obj);
}

void IPY_GameObj::UpdatePos() {
    IPY_GUARD("IPY_GameObj::UpdatePos", m_BaseInstance);
    // The position update is stamped with the world manager's current tick.
    m_BaseInstance->UpdatePos(GetGameWorldManager()->GetTick());
}

void IPY_GameObj::AddAllianceSight(IPY_GameObj* other) {
    IPY_GUARD("IPY_GameObj::AddAllianceSight", m_BaseInstance);
    if (other == nullptr)
        return;
    if (GameObj* obj = other->GetBaseInstance())
        m_BaseInstance->AddAllianceSight(obj);
}

void IPY_Player::Bind(Player* player, ScriptTarget& target) {
    m_Instance.Bind(player, target);
    BindObj(player, target);
}

void IPY_Player::SetInstance(Player* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
    // Both references take the same handle and anchor, so the inherited operations and the
    // player's own methods never name different players.
    m_BaseInstance.BindHandle(handle, anchor);
}

Player* IPY_Player::GetInstance() {
    return m_Instance.Get();
}
