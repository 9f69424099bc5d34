/*
 * A buff's record is stamped with the owner's id and category at construction. SetSkillID binds
 * the skill template and copies the template's id into the record.
 */
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"

#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "Platform/Interfaces/IGameTables.h"
#include "Platform/ServerLog.h"

CBuff::CBuff(Actor* owner, int buffType) : m_BuffType(static_cast<uint8_t>(buffType)), m_Owner(owner) {
    m_Record.PlayerID = owner ? static_cast<uint32_t>(owner->GetID()) : 0;
    m_Record.BuffType = m_BuffType;
}

void CBuff::SetSkillID(int skillID) {
    m_Skill = FindSkillTemplate(static_cast<uint32_t>(skillID));
    // On a miss m_Skill is null, so GetSyncSkillID falls back to the BuffID already stored.
    if (!m_Skill) {
        LogWarning("Can't Find Skill ID = %d", skillID);
        return;
    }
    m_Record.BuffID = static_cast<uint16_t>(m_Skill->GetSkillID());
}

int CBuff::GetSyncSkillID() const { return m_Skill ? m_Skill->GetSkillID() : m_Record.BuffID; }
