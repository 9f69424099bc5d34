/*
 * Makes, binds and forwards calls for the skill and skill-list views. Each GetInterface hands its
 * binder this object and its m_ScriptTarget. After the guard, the three getters pass the skill's
 * own name, effect and data straight back to the script.
 */
#include "GameLogic/Script/Views/Skill/IPY_Skill.h"

#include "GameLogic/GameWorld/Actor/Skill/SkillManager.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

IPY_Skill* GameSkill::GetInterface() {
    return m_Interface.Get<IPY_Skill>([this](IPY_Skill& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_SkillManager* SkillManager::GetInterface() {
    return m_Interface.Get<IPY_SkillManager>(
        [this](IPY_SkillManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Skill::SetInstance(GameSkill* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

const char* IPY_Skill::GetSkillName() {
    IPY_GUARD("IPY_Skill::GetSkillName", m_Instance);
    return m_Instance->GetSkillName();
}

IPY_VornEffect* IPY_Skill::GetEffect(int index) {
    IPY_GUARD("IPY_Skill::GetEffect", m_Instance);
    // The index is passed on to the skill as given.
    return m_Instance->GetEffect(index);
}

IPY_VornSkill* IPY_Skill::GetSkillData() {
    IPY_GUARD("IPY_Skill::GetSkillData", m_Instance);
    return m_Instance->GetSkillData();
}

void IPY_SkillManager::SetInstance(SkillManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
