/*
 * Implements the fighting base. The constructor ties six buff managers to their category types,
 * and battle data is reset in layers: Clear calls ResetBattleState, which calls ClearBattleEffect.
 * Summons, angry NPCs and forbidden skill types sit in lists keyed by id. The attribute X-macros
 * generate the zeroing in ClearBattleEffect.
 */
#include "GameLogic/GameWorld/Actor/Actor.h"

#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "Platform/ServerLog.h"

// Each manager receives the type that GetBuffManager maps back to it.
Actor::Actor()
    : m_BuffState(this, bfBuff), m_ProcessBuffState(this, bfProcessBuff), m_DeBuffState(this, bfDeBuff),
      m_ProcessDeBuffState(this, bfProcessDeBuff), m_Aura(this, bfAura), m_ActionBuff(this, bfActionBuff) {
    ResetBattleState();
    ForbiddenSkillTypeList_Clear();
    m_HaveClearSummon = 1;
}

Actor::~Actor() = default;

// The actor part only: buffs, forbidden types and the object part are the derived classes' call.
void Actor::Clear() {
    m_HurtList.Clear();
    m_HurtList.ExpireScriptViews();
    m_SkillManager.ExpireScriptViews();
    for (CBuffStateManager* category : {&m_BuffState, &m_ProcessBuffState, &m_DeBuffState, &m_ProcessDeBuffState,
                                        &m_Aura, &m_ActionBuff})
        category->ExpireScriptViews();
    ClearSummon();
    ResetBattleState();
    // ResetBattleState keeps the abnormal state, so it is zeroed here on its own.
    m_AbnormalState = 0;
}

CBuffStateManager* Actor::GetBuffManager(int type) {
    switch (type) {
    case bfBuff:
        return &m_BuffState;
    case bfDeBuff:
        return &m_DeBuffState;
    case bfAura:
        return &m_Aura;
    case bfActionBuff:
        return &m_ActionBuff;
    case bfProcessBuff:
        return &m_ProcessBuffState;
    case bfProcessDeBuff:
        return &m_ProcessDeBuffState;
    default:
        return nullptr;
    }
}

void Actor::ForbiddenSkillTypeList_Append(int skillTypeID) {
    const auto key = static_cast<uint32_t>(skillTypeID);
    // A type already listed is not added twice.
    if (m_ForbiddenSkillTypes.Find(key))
        return;
    m_ForbiddenSkillTypes.AddEx(key, new tagForbiddenElem{key});
}

bool Actor::ForbiddenSkillTypeList_Delete(int skillTypeID) {
    return m_ForbiddenSkillTypes.Delete(static_cast<uint32_t>(skillTypeID));
}

int Actor::ForbiddenSkillTypeList_IndexOf(int skillTypeID) {
    return m_ForbiddenSkillTypes.IndexOf(static_cast<uint32_t>(skillTypeID));
}

int Actor::ForbiddenSkillTypeList_At(int index) const {
    const tagForbiddenElem* e = m_ForbiddenSkillTypes.GetAt(index);
    // An index with no element gives -1.
    return e ? static_cast<int>(e->SkillTypeID) : -1;
}

bool Actor::AddSummon(Actor* summon) {
    // The flag drops to 0 on any add and returns to 1 only in ClearSummon. DeleteSummon's warning
    // reports it, telling a miss after a clear from any other miss.
    m_HaveClearSummon = 0;
    return m_Summons.AddEx(static_cast<uint32_t>(summon->GetID()), summon);
}

void Actor::DeleteSummon(int summonID) {
    if (m_Summons.Delete(static_cast<uint32_t>(summonID)))
        return;
    LogWarning("DeleteSummon failed, summonID = %d, ownerid = %d, SummonCount = %d, HaveClearSummon = %d", summonID,
               GetID(), m_Summons.Count(), m_HaveClearSummon);
}

void Actor::ClearSummon() {
    m_HaveClearSummon = 1;
    m_Summons.Clear();
}

bool Actor::AddAngryNPC(Actor* npc) { return m_AngryNPCs.AddEx(static_cast<uint32_t>(npc->GetID()), npc); }

bool Actor::DeleteAngryNPC(Actor* npc) { return m_AngryNPCs.Delete(static_cast<uint32_t>(npc->GetID())); }

void Actor::ClearBattleEffect() {
    // The two values are saved because the macros below zero every attribute, these two included;
    // they are restored afterwards.
    const int32_t absorbMask = m_AbsorbMask;
    const int32_t abnormalState = m_AbnormalState;
#define ACTOR_ZERO(name) m_##name = 0;
    ACTOR_ACCESSED_ATTRIBUTES(ACTOR_ZERO)
    ACTOR_OWN_ATTRIBUTES(ACTOR_ZERO)
#undef ACTOR_ZERO
    m_AbsorbMask = absorbMask;
    m_AbnormalState = abnormalState;
}

void Actor::ResetBattleState() {
    // Zeroed before ClearBattleEffect, which would otherwise keep the old mask.
    m_AbsorbMask = 0;
    m_AngryNPCs.Clear();
    ClearBattleEffect();
}

void Actor::ChangeHPView(int value1, int value2, int value3, int value4, uint32_t value5, uint8_t value6,
                         uint32_t value7, uint32_t value8) {
    tagObjHPView view;
    view.ObjID = static_cast<uint32_t>(GetID());
    view.ObjType = static_cast<uint8_t>(GetGameObjType());
    view.Value1 = value1;
    view.Value2 = value2;
    view.Value3 = value3;
    // Only the low 8 bits of value4 are kept, so 300 becomes 44.
    view.Value4 = static_cast<uint8_t>(value4);
    view.Value5 = value5;
    view.Value6 = value6;
    view.Value7 = value7;
    view.Value8 = value8;
    NotifyAll(reinterpret_cast<const uint8_t*>(view.GetBuffer()), view.GetLength(), true, 0);
}
