#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Belongings/IPY_Belongings_methods.h"

class CBattleFormation;
class CBattleFormationData;
class GMOper;
class GMOperManager;
class IPY_BattleFormationData;
class IPY_GMOper;
class RoleMission;
class RoleRepeatEvent;

// Script view of one quest of a player.
class IPY_RoleMission : public ScriptViewBase {
public:
    IPY_RoleMission_METHODS;
    void Bind(RoleMission* mission, ScriptTarget& target) { m_Instance.Bind(mission, target); }

private:
    ScriptRef<RoleMission> m_Instance;
};

// Script view of one repeat event of a player.
class IPY_RoleRepeatEvent : public ScriptViewBase {
public:
    IPY_RoleRepeatEvent_METHODS;
    void Bind(RoleRepeatEvent* event, ScriptTarget& target) { m_Instance.Bind(event, target); }

private:
    ScriptRef<RoleRepeatEvent> m_Instance;
};

// Script view of a player's GM operations.
class IPY_GMOperManager : public ScriptViewBase {
public:
    IPY_GMOperManager_METHODS;
    void Bind(GMOperManager* opers, ScriptTarget& target) { m_Instance.Bind(opers, target); }

private:
    ScriptRef<GMOperManager> m_Instance;
};

// Script view of one GM operation.
class IPY_GMOper : public ScriptViewBase {
public:
    IPY_GMOper_METHODS;
    void Bind(GMOper* oper, ScriptTarget& target) { m_Instance.Bind(oper, target); }

private:
    ScriptRef<GMOper> m_Instance;
};

// Script view of a player's battle formations.
class IPY_BattleFormation : public ScriptViewBase {
public:
    IPY_BattleFormation_METHODS;
    void Bind(CBattleFormation* formations, ScriptTarget& target) { m_Instance.Bind(formations, target); }

private:
    ScriptRef<CBattleFormation> m_Instance;
};

// Script view of one battle formation.
class IPY_BattleFormationData : public ScriptViewBase {
public:
    IPY_BattleFormationData_METHODS;
    void Bind(CBattleFormationData* formation, ScriptTarget& target) { m_Instance.Bind(formation, target); }

private:
    ScriptRef<CBattleFormationData> m_Instance;
};
