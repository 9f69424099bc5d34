/*
 * Holds one learned skill's template and the values the scripts keep, and sends the owner's client
 * notices about it. Init is where the template changes; InitBySkillID, InitBySkillTypeID and LVUp
 * each find a template and pass it there. Every notice goes out through SendSkillNotice.
 */
#include "GameLogic/GameWorld/Actor/Skill/GameSkill.h"

#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "Platform/ServerLog.h"

void SendSkillNotice(Actor* owner, const char* data, int length) {
    // Type 1 is the player kind the header names; other owners and a null owner get nothing.
    if (owner != nullptr && owner->GetGameObjType() == 1)
        owner->SendToOwnClient(data, length);
}

GameSkill::GameSkill(Actor* owner) : m_Owner(owner) {
    if (m_Owner == nullptr)
        LogError("GameSkill::GameSkill m_Owner == NULL");
}

void GameSkill::SendRefresh(int oldSkillID, int skillID, uint32_t remainTime, uint32_t proficiency) {
    tagSkillInfo pack;
    pack.OldSkillID = static_cast<uint32_t>(oldSkillID);
    pack.SkillID = static_cast<uint32_t>(skillID);
    pack.RemainTime = remainTime;
    pack.Proficiency = proficiency;
    SendSkillNotice(m_Owner, pack.GetBuffer(), pack.GetLength());
}

void GameSkill::Init(IPY_VornSkill* data, bool notify) {
    // Sent before the template is replaced so the old id can still be read; it reports 0 for
    // remain time and proficiency even though both are kept.
    if (notify)
        SendRefresh(m_Data ? m_Data->GetSkillID() : 0, data ? data->GetSkillID() : 0, 0, 0);
    m_Data = data;
    m_LastUseTick = 0;
}

void GameSkill::InitBySkillID(int skillID, bool notify) {
    IPY_VornSkill* data = FindSkillTemplate(static_cast<uint32_t>(skillID));
    // An unknown id leaves the current template in place and sends nothing.
    if (data == nullptr) {
        LogError("Owner Id = %u, GameSkill::InitBySkillID %d",
                 static_cast<unsigned>(m_Owner ? m_Owner->GetID() : 0), skillID);
        return;
    }
    Init(data, notify);
}

bool GameSkill::InitBySkillTypeID(int skillTypeID, bool notify) {
    IGameData* tables = GetActorGameData();
    const auto typeID = static_cast<uint32_t>(skillTypeID);
    IPY_VornSkill* data = tables ? tables->GetSkillByTypeAndLV(typeID, 1) : nullptr;
    if (data == nullptr) {
        LogError("GameSkill::InitBySkillTypeID. Can't Find SkillTypeID = %d, lv = 1", skillTypeID);
        return false;
    }
    Init(data, notify);
    // A skill learned by type gets both the refresh sent by Init and an add notice.
    if (notify) {
        tagSkillAdd add;
        add.SkillID = static_cast<uint32_t>(data->GetSkillID());
        SendSkillNotice(m_Owner, add.GetBuffer(), add.GetLength());
    }
    return true;
}

void GameSkill::LVUp(bool notify) {
    IGameData* tables = GetActorGameData();
    if (m_Data == nullptr || tables == nullptr)
        return;
    const auto typeID = static_cast<uint32_t>(m_Data->GetSkillTypeID());
    IPY_VornSkill* next = tables->GetSkillByTypeAndLV(typeID, m_Data->GetSkillLV() + 1);
    // At the table's top level there is no next entry, so nothing changes and no notice is sent.
    if (next != nullptr)
        Init(next, notify);
}

void GameSkill::Sync_Skill() {
    if (m_Data == nullptr) {
        // Without a template the client is told ids of 0.
        SendRefresh(0, 0, 0, 0);
        return;
    }
    SendRefresh(0, m_Data->GetSkillID(), m_RemainTime, m_Proficiency);
}

void GameSkill::Sync_SkillProficiency() {
    tagSkillProficiency pack;
    pack.SkillID = static_cast<uint32_t>(m_Data ? m_Data->GetSkillID() : 0);
    pack.Proficiency = m_Proficiency;
    SendSkillNotice(m_Owner, pack.GetBuffer(), pack.GetLength());
}
