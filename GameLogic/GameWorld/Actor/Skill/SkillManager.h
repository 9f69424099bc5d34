#pragma once
#include "GameLogic/GameWorld/Actor/Skill/GameSkill.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <string>

class Actor;
class IPY_SkillManager;
struct tagRoleSkill;

// The skills one actor has learned, one per skill type: an index by skill type id and a list in the
// order they were added. Tells a player owner's client of every change.
class SkillManager {
public:
    explicit SkillManager(Actor* owner);
    ~SkillManager();
    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;

    Actor* GetOwner() const { return m_Owner; }
    int GetSkillCount() const { return m_List.Count(); }
    // Null outside 0 .. count - 1.
    GameSkill* GetSkillByIndex(int index) const { return m_List.GetAt(index); }
    GameSkill* FindSkillBySkillID(int skillID) const;
    GameSkill* FindSkillBySkillTypeID(int skillTypeID);

    // 1 when the skill was learned or moved to that level, 0 otherwise.
    int LearnSkillByID(int skillID, bool notify = true);
    void LVUpSkillBySkillTypeID(int skillTypeID, bool notify = true);
    void LVUPSkillByID(int skillID, bool notify = true);
    GameSkill* AddOrFindSkill(int skillID, bool notify = true);
    GameSkill* InitAddSkill(int skillID, bool notify);
    void DeleteSkillBySkillID(int skillID, bool notify = true);
    void DeleteSkillBySkillTypeID(int skillTypeID, bool notify = true);
    void ResetSkill();
    void Clear();

    uint32_t GetTrigBuffSkillTick() const { return m_TrigBuffSkillTick; }
    void SetTrigBuffSkillTick(uint32_t tick) { m_TrigBuffSkillTick = tick; }

    // The save-blob list: a 32-bit count, then one tagRoleSkill per skill with a template.
    std::string GetSaveData();
    void LoadSaveData(const tagRoleSkill& record);

    IPY_SkillManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The actor is cleared or reused: views of the manager kept until now go stale.
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    GameSkill* NewSkill();
    void RemoveFromList(GameSkill* skill);
    void TellDeleted(int skillID);

    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    AIndexList<GameSkill> m_Index{true};
    // Does not own: every skill of it is in the index, except those the index refused, which
    // m_Refused owns.
    AList<GameSkill> m_List{false, 10};
    AList<GameSkill> m_Refused{true, 4};
    Actor* m_Owner;
    uint32_t m_TrigBuffSkillTick = 0;
};
