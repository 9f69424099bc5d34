#pragma once
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC_methods.h"

class GameNPC;
class IPY_BuffStateManager;
class IPY_HurtList;
class IPY_VrPatrolPos;
class IPY_VrRefreshPos;
class IPY_PlayerHurtList;
class IPY_SummonNPC;
class IPY_NPCAngry;
class IPY_NPCDrop;
class IPY_Player;
class IPY_SkillManager;

// Script view of one NPC. The inherited object methods reach it as a map object; its own methods
// and the overrides check and use the NPC itself.
class IPY_NPC : public IPY_GameObj {
public:
    IPY_NPC() = default;
    ~IPY_NPC() override = default;

    IPY_NPC_METHODS;

    // Binding by the NPC itself: both pointers name it.
    void Bind(GameNPC* npc, ScriptTarget& target);

private:
    ScriptRef<GameNPC> m_Instance;
};
