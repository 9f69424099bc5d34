#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Actor/IPY_Hurt_methods.h"

#include <cstdint>
#include <vector>

class PlayerHurtList;
class PlayerHurtValue;

// Script view of one entry of an actor's damage list (or of its last-hit record).
class IPY_PlayerHurtValue : public ScriptViewBase {
public:
    IPY_PlayerHurtValue() = default;
    ~IPY_PlayerHurtValue() override = default;

    IPY_PlayerHurtValue_METHODS;

    void Bind(PlayerHurtValue* value, ScriptTarget& target) { m_Instance.Bind(value, target); }

private:
    ScriptRef<PlayerHurtValue> m_Instance;
};

// Script view of an actor's damage list.
class IPY_PlayerHurtList : public ScriptViewBase {
public:
    IPY_PlayerHurtList() = default;
    ~IPY_PlayerHurtList() override = default;

    IPY_PlayerHurtList_METHODS;

    void Bind(PlayerHurtList* list, ScriptTarget& target) { m_Instance.Bind(list, target); }

private:
    ScriptRef<PlayerHurtList> m_Instance;
};

// One hit of a skill result, as a script fills it. Counted like a view, so an entry a script took
// from its list stays readable after the list changes or goes.
class IPY_HurtObj : public ScriptViewBase {
public:
    IPY_HurtObj() = default;
    ~IPY_HurtObj() override = default;

    IPY_HurtObj_METHODS;

private:
    int32_t m_ObjType = 0;
    int32_t m_ObjID = 0;
    int32_t m_AttackType = 0;
    int32_t m_HurtHP = 0;
    int32_t m_HurtHPEx = 0;
    int32_t m_CurHP = 0;
    int32_t m_CurHPEx = 0;
};

// The hits of one skill use, in the order the script added them; the skill-result operations of the
// actor views copy them into their records.
class IPY_HurtList {
public:
    IPY_HurtList() = default;
    ~IPY_HurtList();
    IPY_HurtList(const IPY_HurtList&) = delete;
    IPY_HurtList& operator=(const IPY_HurtList&) = delete;

    IPY_HurtList_METHODS;

private:
    std::vector<IPY_HurtObj*> m_Hurts; // one reference each
};
