#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Actor/IPY_Buff_methods.h"

class CBuff;
class CBuffStateManager;
class IPY_VornEffect;
class IPY_VornSkill;

// Script view of one buff of an actor.
class IPY_Buff : public ScriptViewBase {
public:
    IPY_Buff() = default;
    ~IPY_Buff() override = default;

    IPY_Buff_METHODS;

    // The buff's own view (CBuff::GetInterface).
    void Bind(CBuff* buff, ScriptTarget& target) { m_Instance.Bind(buff, target); }

private:
    ScriptRef<CBuff> m_Instance;
};

// Script view of one buff category of an actor, with the category's effects.
class IPY_BuffStateManager : public ScriptViewBase {
public:
    IPY_BuffStateManager() = default;
    ~IPY_BuffStateManager() override = default;

    IPY_BuffStateManager_METHODS;

    void Bind(CBuffStateManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }

private:
    ScriptRef<CBuffStateManager> m_Instance;
};
