/*
 * Binds script views to a player's pet and pet list, and moves pet records between the script's
 * form and the pet's. A pet view's binding runs down the chain pet, summon, NPC, so the reference
 * at each level names the same pet. The record calls convert through the IPY_PetRecords helpers,
 * and the four battle stats are narrowed or widened by cast.
 */
#include "GameLogic/Script/Views/NPC/IPY_RolePet.h"

#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "ShareDefine/Records/ScriptBuilt.h"

#include <cstdint>

// The pet's and the pet list's view makers live here, with the views, so the world libraries need no
// view code.
IPY_RolePet* RolePet::GetInterface() {
    // The callback binds whatever view it is handed to this pet and its script target.
    return m_PetInterface.Get<IPY_RolePet>([this](IPY_RolePet& view) { view.Bind(this, GetScriptTarget()); });
}

IPY_RolePetMgr* RolePetMgr::GetInterface() {
    return m_Interface.Get<IPY_RolePetMgr>([this](IPY_RolePetMgr& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_RolePet::Bind(RolePet* pet, ScriptTarget& target) {
    m_Instance.Bind(pet, target);
    // The summon binding in turn binds the NPC level, so the base views' methods reach this same
    // pet.
    IPY_SummonNPC::Bind(pet, target);
}

void IPY_RolePet::SetInstance(RolePet* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
    // Passes the same handle on to the summon and NPC levels, as Bind does.
    IPY_SummonNPC::SetSummonInstance(handle, anchor);
}

RolePet* IPY_RolePet::GetInstance() { return m_Instance.Get(); }

// The pet keeps its live HP and level whatever the record says.
void IPY_RolePet::SetRolePet(const tagIPY_RolePet& record) {
    IPY_GUARD("IPY_RolePet::SetRolePet", m_Instance);
    m_Instance->SetRolePet(SavedRolePetFrom(record));
}

tagIPY_RolePet IPY_RolePet::GetRolePet() {
    IPY_GUARD("IPY_RolePet::GetRolePet", m_Instance);
    return ScriptRolePetFrom(m_Instance->GetRolePet());
}

void IPY_RolePet::SetBattleProp(const tagIPY_PetBattleProp& record) {
    IPY_GUARD("IPY_RolePet::SetBattleProp", m_Instance);
    RolePetBattleProp prop;
    // Casting keeps the bits: a script STR of -1 is stored as 4294967295, and GetBattleProp turns
    // it back into -1.
    prop.STR = static_cast<uint32_t>(record.STR);
    prop.PNE = static_cast<uint32_t>(record.PNE);
    prop.PHY = static_cast<uint32_t>(record.PHY);
    prop.CON = static_cast<uint32_t>(record.CON);
    m_Instance->SetBattleProp(prop);
}

tagIPY_PetBattleProp IPY_RolePet::GetBattleProp() {
    IPY_GUARD("IPY_RolePet::GetBattleProp", m_Instance);
    const RolePetBattleProp& prop = m_Instance->GetBattleProp();
    tagIPY_PetBattleProp record;
    record.STR = static_cast<int32_t>(prop.STR);
    record.PNE = static_cast<int32_t>(prop.PNE);
    record.PHY = static_cast<int32_t>(prop.PHY);
    record.CON = static_cast<int32_t>(prop.CON);
    return record;
}

// The record carries the code in one byte.
void IPY_RolePet::Sync_RefreshProp(int code, int value, bool toSight, bool includeSelf) {
    IPY_GUARD("IPY_RolePet::Sync_RefreshProp", m_Instance);
    // Only the low byte is sent: code 300 goes out as 300 & 0xFF = 44.
    m_Instance->Sync_RefreshProp(code & 0xFF, value, toSight, includeSelf);
}

// The pet shows nobody its details, whoever asks.
void IPY_RolePet::View_PetDetail(IPY_Player* player) {
    IPY_GUARD("IPY_RolePet::View_PetDetail", m_Instance);
    (void)player;
    m_Instance->View_PetDetail();
}

void IPY_RolePetMgr::SetInstance(RolePetMgr* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
