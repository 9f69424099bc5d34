#pragma once
#include "GameLogic/Script/Views/NPC/IPY_PetRecords.h"
#include "GameLogic/Script/Views/NPC/IPY_SummonNPC.h"

class IPY_BuffStateManager;
class IPY_Player;
class IPY_Pet;
class IPY_VornSkill;
class RolePet;
class RolePetMgr;
struct tagIPY_PetBattleProp;

#include "GameLogic/Script/Views/NPC/IPY_RolePet_methods.h"

// Script view of a player's pet: the summon view's methods reach it as a summon, its own methods use
// the pet.
class IPY_RolePet : public IPY_SummonNPC {
public:
    IPY_RolePet() = default;
    ~IPY_RolePet() override = default;

    IPY_RolePet_METHODS;

    // Binding by the pet itself: every pointer names it.
    void Bind(RolePet* pet, ScriptTarget& target);

private:
    ScriptRef<RolePet> m_Instance;
};

// Script view of a player's pet list.
class IPY_RolePetMgr : public ScriptViewBase {
public:
    IPY_RolePetMgr_METHODS;
    void Bind(RolePetMgr* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }

private:
    ScriptRef<RolePetMgr> m_Instance;
};
