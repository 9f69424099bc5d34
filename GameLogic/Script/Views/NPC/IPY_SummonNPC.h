#pragma once
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"

class IPY_GameObj;
class SummonNPC;

#include "GameLogic/Script/Views/NPC/IPY_SummonNPC_methods.h"

// Script view of a summon. The NPC view's methods reach it as an NPC; its own methods and the
// overrides check and use the summon, whose type values are its own copy.
class IPY_SummonNPC : public IPY_NPC {
public:
    IPY_SummonNPC() = default;
    ~IPY_SummonNPC() override = default;

    IPY_SummonNPC_METHODS;

    // Binding by the summon itself: all three pointers name it.
    void Bind(SummonNPC* summon, ScriptTarget& target);

private:
    ScriptRef<SummonNPC> m_SummonInstance;
};
