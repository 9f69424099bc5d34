#pragma once
#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>

class Actor;
class IPY_Buff;
class IPY_VornSkill;

// One buff: an instance of a skill of the shared skill table, with what the scripts keep on it.
class CBuff {
public:
    CBuff(Actor* owner, int buffType);
    CBuff(const CBuff&) = delete;
    CBuff& operator=(const CBuff&) = delete;

    int GetBuffID() const { return m_Record.BuffID; }
    void SetBuffID(int id) { m_Record.BuffID = static_cast<uint16_t>(id); }
    // Binds the template of that skill id; without one the template is cleared and BuffID stays.
    void SetSkillID(int skillID);
    IPY_VornSkill* GetSkill() const { return m_Skill; }
    int GetRemainTime() const { return static_cast<int>(m_Record.RemainTime); }
    void SetRemainTime(int value) { m_Record.RemainTime = static_cast<uint32_t>(value); }
    int GetValue() const { return static_cast<int>(m_Record.Value); }
    void SetValue(int value) { m_Record.Value = static_cast<uint32_t>(value); }
    int GetValue1() const { return static_cast<int>(m_Record.Value1); }
    void SetValue1(int value) { m_Record.Value1 = static_cast<uint32_t>(value); }
    int GetValue2() const { return static_cast<int>(m_Record.Value2); }
    void SetValue2(int value) { m_Record.Value2 = static_cast<uint32_t>(value); }
    int GetLayer() const { return m_Record.Layer; }
    void SetLayer(int value) { m_Record.Layer = static_cast<uint8_t>(value); }
    int GetOwnerID() const { return static_cast<int>(m_Record.OwnerID); }
    void SetOwnerID(int value) { m_Record.OwnerID = static_cast<uint32_t>(value); }
    int GetOwnerType() const { return static_cast<int>(m_Record.OwnerType); }
    void SetOwnerType(int value) { m_Record.OwnerType = static_cast<uint32_t>(value); }
    uint32_t GetCalcStartTick() const { return m_CalcStartTick; }
    void SetCalcStartTick(uint32_t tick) { m_CalcStartTick = tick; }
    uint32_t GetProcessInterval() const { return m_ProcessInterval; }
    void SetProcessInterval(uint32_t value) { m_ProcessInterval = value; }

    uint8_t GetNeedSync() const { return m_NeedSync; }
    void SetNeedSync(uint8_t flag) { m_NeedSync = flag ? 1 : 0; }
    int GetBuffType() const { return m_BuffType; }
    Actor* GetOwner() const { return m_Owner; }
    // The skill id the clients are told: the template's, or the stored one without a template.
    int GetSyncSkillID() const;

    tagRoleBuff& GetRecord() { return m_Record; }
    const tagRoleBuff& GetRecord() const { return m_Record; }

    // The script view, made on the first request (defined with the view); it goes stale when the
    // buff is deleted.
    IPY_Buff* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    tagRoleBuff m_Record;
    IPY_VornSkill* m_Skill = nullptr;
    uint8_t m_BuffType;
    Actor* m_Owner;
    uint32_t m_CalcStartTick = 0;
    uint8_t m_NeedSync = 1;
    uint32_t m_ProcessInterval = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
