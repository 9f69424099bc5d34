/*
 * Binds the summon view and forwards script calls to the summon. Binding and handle setting fill
 * the summon reference first, then pass the same object to the NPC level, so both references name
 * it.
 */
#include "GameLogic/Script/Views/NPC/IPY_SummonNPC.h"

#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

// The summon's view maker lives here, with the view, so the world libraries need no view code.
IPY_SummonNPC* SummonNPC::GetInterface() {
    return m_SummonInterface.Get<IPY_SummonNPC>(
        [this](IPY_SummonNPC& view) { view.Bind(this, GetScriptTarget()); });
}

void IPY_SummonNPC::Bind(SummonNPC* summon, ScriptTarget& target) {
    m_SummonInstance.Bind(summon, target);
    IPY_NPC::Bind(summon, target);
}

void IPY_SummonNPC::SetSummonInstance(SummonNPC* handle, ScriptAnchor* anchor) {
    m_SummonInstance.BindHandle(handle, anchor);
    IPY_NPC::SetInstance(handle, anchor);
}

SummonNPC* IPY_SummonNPC::GetInstance() { return m_SummonInstance.Get(); }

IPY_NPC* IPY_SummonNPC::GetNPCInterface() {
    IPY_GUARD("IPY_SummonNPC::GetNPCInterface", m_SummonInstance);
    // Goes through the GameNPC type, so the GetInterface called is the one GameNPC exposes for
    // this same object.
    return static_cast<GameNPC*>(m_SummonInstance.Get())->GetInterface();
}

// The type's success is the summon's to log; the script gets nothing back.
void IPY_SummonNPC::SetNPCTypeID(int npcTypeID) {
    IPY_GUARD("IPY_SummonNPC::SetNPCTypeID", m_SummonInstance);
    m_SummonInstance->SetNPCTypeID(npcTypeID);
}

void IPY_SummonNPC::SetOwner(IPY_GameObj* owner) {
    IPY_GUARD("IPY_SummonNPC::SetOwner", m_SummonInstance);
    // A null owner clears the owner directly, without recording the call.
    if (owner == nullptr) {
        m_SummonInstance->SetOwner(nullptr);
        return;
    }
    // A non-null view may still be bound to nothing, so its object is checked before the summon is
    // touched.
    GameObj* curObj = owner->GetBaseInstance();
    RecordScriptCall("IPY_SummonNPC::SetOwner");
    IPY_CHECK(curObj);
    m_SummonInstance->SetOwner(curObj);
}

void IPY_SummonNPC::SetAttackObj(IPY_GameObj* target) {
    IPY_GUARD("IPY_SummonNPC::SetAttackObj", m_SummonInstance);
    // A null target passes null, so the summon is left with no attack object.
    m_SummonInstance->SetAttackObj(target ? target->GetBaseInstance() : nullptr);
}
