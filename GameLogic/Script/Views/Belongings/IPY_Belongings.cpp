/*
 * Connects a player's quests, repeat events, GM operations and battle formations to their script
 * views. Each object's GetInterface passes its view holder a binder that ties the view to the
 * object through its m_ScriptTarget. Each view's SetInstance rebinds it to a handle returned by a
 * script, and leaves it unbound when that handle no longer names a live object.
 */
#include "GameLogic/Script/Views/Belongings/IPY_Belongings.h"

#include "GameLogic/GameWorld/Player/PlayerManagers.h"

IPY_RoleMission* RoleMission::GetInterface() {
    return m_Interface.Get<IPY_RoleMission>(
        [this](IPY_RoleMission& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_RoleRepeatEvent* RoleRepeatEvent::GetInterface() {
    return m_Interface.Get<IPY_RoleRepeatEvent>(
        [this](IPY_RoleRepeatEvent& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_GMOperManager* GMOperManager::GetInterface() {
    return m_Interface.Get<IPY_GMOperManager>(
        [this](IPY_GMOperManager& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_GMOper* GMOper::GetInterface() {
    return m_Interface.Get<IPY_GMOper>([this](IPY_GMOper& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_BattleFormation* CBattleFormation::GetInterface() {
    return m_Interface.Get<IPY_BattleFormation>(
        [this](IPY_BattleFormation& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_BattleFormationData* CBattleFormationData::GetInterface() {
    return m_Interface.Get<IPY_BattleFormationData>(
        [this](IPY_BattleFormationData& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_RoleMission::SetInstance(RoleMission* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// Gives null instead of the stored pointer once the bound quest's anchor has expired. A quest
// cleared, reused or freed therefore never comes back as whatever now sits at its old address.
RoleMission* IPY_RoleMission::GetInstance() {
    return m_Instance.Get();
}

void IPY_RoleRepeatEvent::SetInstance(RoleRepeatEvent* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_GMOperManager::SetInstance(GMOperManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_GMOper::SetInstance(GMOper* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_BattleFormation::SetInstance(CBattleFormation* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_BattleFormationData::SetInstance(CBattleFormationData* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
