#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "Platform/Interfaces/IGameTables.h"

#include <cstdint>

class Actor;
class IPY_Skill;

// The integer operations of a skill template that a learned skill hands on, in the template's order.
#define GAME_SKILL_TEMPLATE_INTS(X)                                                                      \
    X(EffectCount) X(SkillID) X(SkillTypeID) X(SkillLV) X(SkillMaxLV) X(UseType) X(FuncType) X(CastTime)  \
    X(SkillType) X(ContinueUse) X(AtkType) X(AtkRadius) X(Tag) X(AtkDist) X(CoolDownTime) X(MP) X(HP) X(XP) \
    X(UseItemID) X(UseItemCount) X(SkillAngry) X(SkillEnhance1) X(SkillEnhance2) X(StateSkillReq)          \
    X(LearnSkillReq) X(LVReq) X(LearnSkillPointReq) X(HappenRate) X(LastTime) X(DieContinue)               \
    X(CanRepeatTime) X(CommonCD) X(StateSkillLV) X(LearnSkillLV) X(ClientEffectType) X(FightPower)         \
    X(LVUpCostMoneyType) X(LVUpCostMoney) X(LVUpCostExp) X(HurtType) X(StiffTime) X(ClientActionLimit)    \
    X(ServerActionLimit) X(ClientSkillSeriesLimit) X(ServerSkillSeriesLimit) X(SkillOfSeries)              \
    X(ExpendMPRate) X(ExAttr1) X(ExAttr2) X(ExAttr3) X(ExAttr4) X(ExAttr5)

// Skill notices reach the owner's client only when the owner is a player.
void SendSkillNotice(Actor* owner, const char* data, int length);

// One learned skill: a template of the shared skill table and the three values the scripts keep.
// The server computes no cooldown; RemainTime and LastUseTick are what the scripts store.
class GameSkill {
public:
    explicit GameSkill(Actor* owner);
    ~GameSkill() = default;
    GameSkill(const GameSkill&) = delete;
    GameSkill& operator=(const GameSkill&) = delete;

    Actor* GetOwner() const { return m_Owner; }
    // Null until set up, or when the skill id is not in the skill table.
    IPY_VornSkill* GetSkillData() const { return m_Data; }

#define GAME_SKILL_GETTER(name)                                                                          \
    int Get##name() const { return m_Data ? m_Data->Get##name() : 0; }
    GAME_SKILL_TEMPLATE_INTS(GAME_SKILL_GETTER)
#undef GAME_SKILL_GETTER
    IPY_VornEffect* GetEffect(int index) const { return m_Data ? m_Data->GetEffect(index) : nullptr; }
    const char* GetSkillName() const { return m_Data ? m_Data->GetSkillName() : nullptr; }

    uint32_t GetLastUseTick() const { return m_LastUseTick; }
    void SetLastUseTick(uint32_t tick) { m_LastUseTick = tick; }
    uint32_t GetRemainTime() const { return m_RemainTime; }
    void SetRemainTime(uint32_t time) { m_RemainTime = time; }
    uint32_t GetProficiency() const { return m_Proficiency; }
    void SetProficiency(uint32_t value) { m_Proficiency = value; }

    // Takes the template; RemainTime and Proficiency stay, the last use is forgotten.
    void Init(IPY_VornSkill* data, bool notify);
    void InitBySkillID(int skillID, bool notify);
    bool InitBySkillTypeID(int skillTypeID, bool notify);
    // The next level of the same skill type, when the table has one.
    void LVUp(bool notify = true);
    void Sync_Skill();
    void Sync_SkillProficiency();

    // The skill's script view (defined with the view).
    IPY_Skill* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    void SendRefresh(int oldSkillID, int skillID, uint32_t remainTime, uint32_t proficiency);

    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    IPY_VornSkill* m_Data = nullptr;
    Actor* m_Owner;
    uint32_t m_LastUseTick = 0;
    uint32_t m_RemainTime = 0;
    uint32_t m_Proficiency = 0;
};
