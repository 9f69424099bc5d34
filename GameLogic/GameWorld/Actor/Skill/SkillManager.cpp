/*
 * Tracks one actor's learned skills in three places: an owning index keyed by skill type id, a
 * non-owning list in order of addition, and an owning side list for skills the index refused. Each
 * add path makes a GameSkill, initialises it, and enters it in the index before the list. Each
 * delete path takes it out of the list first.
 */
#include "GameLogic/GameWorld/Actor/Skill/SkillManager.h"

#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Skill/GameSkill.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "Platform/ServerLog.h"

namespace {
uint32_t TypeKey(const GameSkill* skill) {
    return static_cast<uint32_t>(skill->GetSkillTypeID());
}
} // namespace

SkillManager::SkillManager(Actor* owner) : m_Owner(owner) {}

SkillManager::~SkillManager() {
    m_List.Clear();
}

GameSkill* SkillManager::NewSkill() {
    return new GameSkill(m_Owner);
}

GameSkill* SkillManager::FindSkillBySkillID(int skillID) const {
    // The stored order, without sorting what was appended since the last keyed operation.
    for (int i = 0; i < m_Index.Count(); ++i) {
        // Skills kept only in m_Refused are not in the index, so neither this search nor the
        // search by type finds them.
        GameSkill* skill = m_Index.GetAt(i);
        if (skill->GetSkillID() == skillID)
            return skill;
    }
    return nullptr;
}

GameSkill* SkillManager::FindSkillBySkillTypeID(int skillTypeID) {
    return m_Index.Find(static_cast<uint32_t>(skillTypeID));
}

int SkillManager::LearnSkillByID(int skillID, bool notify) {
    IPY_VornSkill* data = FindSkillTemplate(static_cast<uint32_t>(skillID));
    if (data == nullptr) {
        LogError("GameSkill::LearnSkillByID. Can't Find SkillData SkillID = %d", skillID);
        return 0;
    }
    // One skill per type: a held skill of the same type is refused at the same level. At another
    // level it is re-initialised in place, so its list position, remain time and proficiency carry
    // over.
    GameSkill* held = m_Index.Find(static_cast<uint32_t>(data->GetSkillTypeID()));
    if (held == nullptr) {
        GameSkill* skill = NewSkill();
        // With notify, the client gets the refresh from Init and then the add notice.
        skill->Init(data, notify);
        m_Index.AddEx(TypeKey(skill), skill);
        m_List.Add(skill);
        if (notify) {
            tagSkillAdd add;
            add.SkillID = static_cast<uint32_t>(skillID);
            SendSkillNotice(m_Owner, add.GetBuffer(), add.GetLength());
        }
        return 1;
    }
    if (held->GetSkillID() == data->GetSkillID()) {
        LogWarning("GameSkill::LearnSkillByID. Have the same skill, SkillID = %d", skillID);
        return 0;
    }
    held->Init(data, notify);
    return 1;
}

void SkillManager::LVUpSkillBySkillTypeID(int skillTypeID, bool notify) {
    // A held skill of this type moves up one level; otherwise the type is learned at level 1, and
    // a type with no level-1 template is dropped again.
    if (GameSkill* held = FindSkillBySkillTypeID(skillTypeID)) {
        held->LVUp(notify);
        return;
    }
    GameSkill* skill = NewSkill();
    if (!skill->InitBySkillTypeID(skillTypeID, notify)) {
        delete skill;
        return;
    }
    m_Index.Append(TypeKey(skill), skill);
    m_List.Add(skill);
}

void SkillManager::LVUPSkillByID(int skillID, bool notify) {
    if (GameSkill* held = FindSkillBySkillID(skillID)) {
        held->LVUp(notify);
        return;
    }
    GameSkill* skill = NewSkill();
    skill->InitBySkillID(skillID, notify);
    // Unlike LearnSkillByID, which re-initialises a type held at another level, this path refuses
    // it.
    if (m_Index.Find(TypeKey(skill)) != nullptr) {
        LogWarning("SkillManager::LVUPSkillByID duplicate skill typeid = %d", skill->GetSkillTypeID());
        delete skill; // kept by nobody
        return;
    }
    m_Index.Append(TypeKey(skill), skill);
    m_List.Add(skill);
}

GameSkill* SkillManager::InitAddSkill(int skillID, bool notify) {
    GameSkill* skill = NewSkill();
    skill->InitBySkillID(skillID, notify);
    // When the index refuses the skill, it still joins the list below. It then counts in
    // GetSkillCount and shows in GetSkillByIndex, but the finds and GetSaveData, which walk the
    // index, never see it.
    if (!m_Index.AddEx(TypeKey(skill), skill)) {
        if (m_Owner != nullptr)
            LogWarning("SkillManager::InitAddSkill Owner UID:%d ID:%d", static_cast<int>(m_Owner->GetUID()),
                       m_Owner->GetID());
        LogWarning("Skill ID:%d SkillTypeID:%d", skill->GetSkillID(), skill->GetSkillTypeID());
        // Reachable by position only; owned here so that Clear frees it.
        m_Refused.Add(skill);
    }
    m_List.Add(skill);
    return skill;
}

GameSkill* SkillManager::AddOrFindSkill(int skillID, bool notify) {
    // Found by id only: with another level of the same type held, InitAddSkill runs and the index
    // may refuse the new skill.
    if (GameSkill* held = FindSkillBySkillID(skillID))
        return held;
    return InitAddSkill(skillID, notify);
}

void SkillManager::RemoveFromList(GameSkill* skill) {
    for (int i = 0; i < m_List.Count(); ++i) {
        if (m_List.GetAt(i) == skill) {
            m_List.Delete(i);
            return;
        }
    }
}

void SkillManager::TellDeleted(int skillID) {
    if (m_Owner == nullptr)
        return;
    if (m_Owner->GetGameObjType() == 1) {
        tagSkillDelete pack;
        pack.SkillID = static_cast<uint32_t>(skillID);
        SendSkillNotice(m_Owner, pack.GetBuffer(), pack.GetLength());
        return;
    }
    // Non-player owners are told through the actor instead of a packet.
    m_Owner->OnSkillDeleted(skillID);
}

void SkillManager::DeleteSkillBySkillID(int skillID, bool notify) {
    GameSkill* skill = FindSkillBySkillID(skillID);
    if (skill == nullptr)
        return;
    // Unlinked from the list before the index entry goes, since the list only borrows the pointer.
    RemoveFromList(skill);
    m_Index.Delete(TypeKey(skill));
    if (notify)
        TellDeleted(skillID);
}

void SkillManager::DeleteSkillBySkillTypeID(int skillTypeID, bool notify) {
    GameSkill* skill = FindSkillBySkillTypeID(skillTypeID);
    if (skill == nullptr)
        return;
    // The id is read before the index entry is deleted; the skill is not touched after that.
    const int skillID = skill->GetSkillID();
    RemoveFromList(skill);
    m_Index.Delete(static_cast<uint32_t>(skillTypeID));
    if (notify)
        TellDeleted(skillID);
}

void SkillManager::Clear() {
    m_TrigBuffSkillTick = 0;
    m_List.Clear();
    m_Index.Clear();
    m_Refused.Clear();
}

void SkillManager::ResetSkill() {
    Clear();
    // One reset notice stands for all the removed skills; Clear itself sends nothing.
    tagResetSkill pack;
    SendSkillNotice(m_Owner, pack.GetBuffer(), pack.GetLength());
}

std::string SkillManager::GetSaveData() {
    if (m_Owner == nullptr) {
        LogError("SkillManager::GetSaveData m_Owner == NULL");
        return {};
    }
    std::string records;
    uint32_t count = 0;
    for (int i = 0; i < m_Index.Count(); ++i) {
        GameSkill* skill = m_Index.GetAt(i);
        if (skill->GetSkillData() == nullptr) {
            LogWarning("SkillManager::GetSaveData skillData == NULL");
            continue;
        }
        tagRoleSkill record;
        record.PlayerID = static_cast<uint32_t>(m_Owner->GetID());
        record.SkillID = static_cast<uint16_t>(skill->GetSkillID());
        record.RemainTime = skill->GetRemainTime();
        record.Proficiency = skill->GetProficiency();
        records.append(record.GetBuffer(), tagRoleSkill::LENGTH);
        ++count;
    }
    // The count is known only after the loop, so it is prefixed last as four little-endian bytes.
    // With 3 skills, one lacking a template, the prefix is 02 00 00 00, followed by two records.
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return out + records;
}

void SkillManager::LoadSaveData(const tagRoleSkill& record) {
    const int skillID = record.SkillID;
    // Records for a held id or a held type are skipped, so the first loaded level of a type wins.
    if (FindSkillBySkillID(skillID) != nullptr)
        return;
    IPY_VornSkill* data = FindSkillTemplate(static_cast<uint32_t>(skillID));
    if (data == nullptr) {
        ObjLogError(0, m_Owner ? m_Owner->GetID() : 0, "SkillManager::TLoadData找不到技能id = : %d", skillID);
        return;
    }
    if (m_Index.Find(static_cast<uint32_t>(data->GetSkillTypeID())) != nullptr)
        return;
    GameSkill* skill = NewSkill();
    // Initialised silently; Init leaves remain time and proficiency alone, and the saved values
    // are restored after it.
    skill->Init(data, false);
    skill->SetRemainTime(record.RemainTime);
    skill->SetProficiency(record.Proficiency);
    m_Index.Append(TypeKey(skill), skill);
    m_List.Add(skill);
}
