/*
 * Makes the script views of the family-war objects and binds each to its object. Each GetInterface
 * passes its m_Interface slot a callback that binds the view to this object and its script target.
 * SetInstance binds a view through a handle and anchor instead. NotifyPlayerRecord guards the
 * bound record before it forwards the player's underlying object.
 */
#include "GameLogic/Script/Views/FamilyWar/IPY_Family.h"

#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/FamilyWarRecord.h"
#include "GameLogic/GameWorld/FB/PlayerFamilyWarRecord.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

IPY_FamilyVS* FamilyVS::GetInterface() {
    return m_Interface.Get<IPY_FamilyVS>([this](IPY_FamilyVS& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_FamilyWarRecord* FamilyWarRecord::GetInterface() {
    return m_Interface.Get<IPY_FamilyWarRecord>(
        [this](IPY_FamilyWarRecord& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_PlayerFamilyWarRecord* PlayerFamilyWarRecord::GetInterface() {
    return m_Interface.Get<IPY_PlayerFamilyWarRecord>(
        [this](IPY_PlayerFamilyWarRecord& view) { view.Bind(this, m_ScriptTarget); });
}

// Binds through a handle and anchor rather than the object's script target. The script methods
// then reach the pairing through m_Instance as before.
void IPY_FamilyVS::SetInstance(FamilyVS* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_FamilyWarRecord::SetInstance(FamilyWarRecord* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_PlayerFamilyWarRecord::SetInstance(PlayerFamilyWarRecord* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// None sends nothing; a view that shows no player is passed on as none, which sends nothing either.
void IPY_FamilyWarRecord::NotifyPlayerRecord(IPY_Player* player) {
    IPY_GUARD("IPY_FamilyWarRecord::NotifyPlayerRecord", m_Instance);
    // A None player stops here, before GetInstance is called on it.
    if (player == nullptr)
        return;
    m_Instance->NotifyPlayerRecord(player->GetInstance());
}
