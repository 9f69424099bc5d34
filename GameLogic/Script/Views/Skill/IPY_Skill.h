#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Skill/IPY_Skill_methods.h"

class GameSkill;
class IPY_VornEffect;
class IPY_VornSkill;
class SkillManager;

// Script view of one learned skill: its template's values and the three the scripts keep.
class IPY_Skill : public ScriptViewBase {
public:
    IPY_Skill() = default;
    ~IPY_Skill() override = default;

    IPY_Skill_METHODS;
    // The template's own text and objects: None without a template.
    const char* GetSkillName();
    IPY_VornEffect* GetEffect(int index);
    IPY_VornSkill* GetSkillData();

    void Bind(GameSkill* skill, ScriptTarget& target) { m_Instance.Bind(skill, target); }

private:
    ScriptRef<GameSkill> m_Instance;
};

// Script view of the skills of one actor.
class IPY_SkillManager : public ScriptViewBase {
public:
    IPY_SkillManager() = default;
    ~IPY_SkillManager() override = default;

    IPY_SkillManager_METHODS;

    void Bind(SkillManager* skills, ScriptTarget& target) { m_Instance.Bind(skills, target); }

private:
    ScriptRef<SkillManager> m_Instance;
};
