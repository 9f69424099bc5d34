/*
 * Binds hurt-list objects to their script views and holds the hit entries a script builds for a
 * skill result. IPY_HurtList creates each entry with one reference of its own and drops those
 * references on Clear or destruction. A script holding an entry keeps its own reference. Each HP
 * value travels as two ints, a low part and an Ex part.
 */
#include "GameLogic/Script/Views/Actor/IPY_Hurt.h"

#include "GameLogic/GameWorld/Actor/Hurt/PlayerHurtList.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

IPY_PlayerHurtValue* PlayerHurtValue::GetInterface() {
    return m_Interface.Get<IPY_PlayerHurtValue>(
        [this](IPY_PlayerHurtValue& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_PlayerHurtList* PlayerHurtList::GetInterface() {
    return m_Interface.Get<IPY_PlayerHurtList>(
        [this](IPY_PlayerHurtList& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_PlayerHurtValue::SetInstance(PlayerHurtValue* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_PlayerHurtList::SetInstance(PlayerHurtList* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_HurtObj::SetHurtHP(int hurtHP, int hurtHPEx) {
    m_HurtHP = hurtHP;
    m_HurtHPEx = hurtHPEx;
}

void IPY_HurtObj::SetCurHP(int curHP, int curHPEx) {
    m_CurHP = curHP;
    m_CurHPEx = curHPEx;
}

void IPY_HurtObj::Clear() {
    m_ObjType = m_ObjID = m_AttackType = m_HurtHP = m_HurtHPEx = m_CurHP = m_CurHPEx = 0;
}

IPY_HurtList::~IPY_HurtList() { Clear(); }

void IPY_HurtList::Clear() {
    // Releasing a reference instead of deleting lets an entry that a script still references
    // outlive the list.
    for (IPY_HurtObj* hurt : m_Hurts)
        hurt->ReleaseScriptRef();
    m_Hurts.clear();
}

void IPY_HurtList::AddHurt(int objType, int objID, int attackType, int hurtHP, int hurtHPEx, int curHP,
                           int curHPEx) {
    auto* hurt = new IPY_HurtObj();
    hurt->AddScriptRef();
    hurt->SetObjType(objType);
    hurt->SetObjID(objID);
    hurt->SetAttackType(attackType);
    hurt->SetHurtHP(hurtHP, hurtHPEx);
    hurt->SetCurHP(curHP, curHPEx);
    m_Hurts.push_back(hurt);
}

int IPY_HurtList::GetHurtCount() { return static_cast<int>(m_Hurts.size()); }

IPY_HurtObj* IPY_HurtList::GetHurtAt(int index) {
    RecordScriptCall("IPY_HurtList::GetHurtAt");
    // With three entries the valid indexes are 0 to 2; index 3 or -1 logs the condition text and
    // throws.
    IPY_CHECK(index >= 0 && index < this->GetHurtCount());
    return m_Hurts[static_cast<size_t>(index)];
}
