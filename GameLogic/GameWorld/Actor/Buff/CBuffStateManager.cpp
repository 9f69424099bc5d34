/*
 * Manages one buff category of an actor: its buffs, a pending list and the script effects. The
 * pending list holds buffs made by AddBuffEx and points into the buff list, announcing them in one
 * batched add record at Sync_AddBuffEx. Effects are only held. Buff changes reach those who see
 * the owner through Notify. GetSaveData writes each buff's fixed-length record in list order, and
 * LoadBuff rebuilds one buff from such a record.
 */
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"

#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameTables.h"

namespace {
// A null owner is written as type 0, id 0.
template <class Pack> void SetObject(Pack& pack, Actor* owner) {
    pack.ObjType = static_cast<uint8_t>(owner ? owner->GetGameObjType() : 0);
    pack.ObjID = static_cast<uint32_t>(owner ? owner->GetID() : 0);
}

// Owner fields are left to the caller: the batched add fills them, while the full-sight list keeps
// them at zero.
tagObjAddBuffPackItem MakeAddItem(const CBuff* buff, int buffType, int buffID) {
    tagObjAddBuffPackItem item;
    item.BuffType = static_cast<uint8_t>(buffType);
    item.BuffID = static_cast<uint16_t>(buffID);
    item.RemainTime = static_cast<uint32_t>(buff->GetRemainTime());
    item.Value = static_cast<uint32_t>(buff->GetValue());
    item.Value1 = static_cast<uint32_t>(buff->GetValue1());
    item.Value2 = static_cast<uint32_t>(buff->GetValue2());
    item.Layer = static_cast<uint8_t>(buff->GetLayer());
    return item;
}
} // namespace

CBuffStateManager::CBuffStateManager(Actor* owner, int buffType) : m_Owner(owner), m_Type(buffType) {}

// The pending list goes first: it only points into the buff list.
CBuffStateManager::~CBuffStateManager() { m_PendingSync.Clear(); }

// Without an owner the record is dropped.
void CBuffStateManager::Notify(const char* data, int length) {
    if (m_Owner)
        m_Owner->NotifyAll(reinterpret_cast<const uint8_t*>(data), length, true, 0);
}

// The id and time are passed in: AddBuff sends the requested skill id and the new buff's time,
// while Sync_RefreshBuff sends the sync id and the caller's time.
void CBuffStateManager::SendRefresh(const CBuff* buff, int buffID, int remainTime) {
    tagObjBuffRefresh pack;
    SetObject(pack, m_Owner);
    pack.BuffType = static_cast<uint8_t>(m_Type);
    pack.BuffID = static_cast<uint16_t>(buffID);
    pack.RemainTime = static_cast<uint32_t>(remainTime);
    pack.Value = static_cast<uint32_t>(buff->GetValue());
    pack.Value1 = static_cast<uint32_t>(buff->GetValue1());
    pack.Value2 = static_cast<uint32_t>(buff->GetValue2());
    pack.Layer = static_cast<uint8_t>(buff->GetLayer());
    pack.OwnerID = static_cast<uint32_t>(buff->GetOwnerID());
    pack.OwnerType = static_cast<uint8_t>(buff->GetOwnerType());
    Notify(pack.GetBuffer(), pack.GetLength());
}

// Any nonzero sync is stored as 1.
CBuff* CBuffStateManager::NewBuff(int skillID, uint32_t tick, int sync) {
    auto* buff = new CBuff(m_Owner, m_Type);
    buff->SetSkillID(skillID);
    // A skill the table does not hold gives no time: the scripts see an expired buff.
    buff->SetRemainTime(buff->GetSkill() ? buff->GetSkill()->GetLastTime() : 0);
    buff->SetCalcStartTick(tick);
    buff->SetNeedSync(static_cast<uint8_t>(sync != 0));
    m_Buffs.Add(buff);
    return buff;
}

// With send at 0 the buff is made silently. Otherwise the refresh goes out whatever sync says.
CBuff* CBuffStateManager::AddBuff(int skillID, uint32_t tick, int sync, int send) {
    CBuff* buff = NewBuff(skillID, tick, sync);
    if (!send)
        return buff;
    SendRefresh(buff, skillID, buff->GetRemainTime());
    return buff;
}

// Only buffs that need sync wait for the batched announce.
CBuff* CBuffStateManager::AddBuffEx(int skillID, uint32_t tick, int sync) {
    CBuff* buff = NewBuff(skillID, tick, sync);
    if (buff->GetNeedSync())
        m_PendingSync.Add(buff);
    return buff;
}

// Three pending buffs give one add record of three items. The list is emptied after sending, so
// each buff is announced once.
void CBuffStateManager::Sync_AddBuffEx() {
    if (m_PendingSync.Count() == 0)
        return;
    tagObjAddBuffPack pack;
    SetObject(pack, m_Owner);
    for (int i = 0; i < m_PendingSync.Count(); ++i) {
        const CBuff* buff = m_PendingSync.GetAt(i);
        tagObjAddBuffPackItem item = MakeAddItem(buff, m_Type, buff->GetSyncSkillID());
        item.OwnerID = static_cast<uint32_t>(buff->GetOwnerID());
        item.OwnerType = static_cast<uint8_t>(buff->GetOwnerType());
        pack.Items.push_back(item);
    }
    const char* data = pack.GetBuffer();
    Notify(data, pack.GetLength());
    m_PendingSync.Clear();
}

// An index with no buff, or a buff that is not synced, sends nothing.
void CBuffStateManager::Sync_RefreshBuff(int index, int remainTime) {
    const CBuff* buff = m_Buffs.GetAt(index);
    if (!buff || !buff->GetNeedSync())
        return;
    SendRefresh(buff, buff->GetSyncSkillID(), remainTime);
}

void CBuffStateManager::SendDelete(int buffID) {
    tagObjDeleteBuff pack;
    SetObject(pack, m_Owner);
    pack.BuffType = static_cast<uint8_t>(m_Type);
    pack.BuffID = static_cast<uint16_t>(buffID);
    Notify(pack.GetBuffer(), pack.GetLength());
}

// A deleted buff leaves the pending list too, so a later Sync_AddBuffEx never announces it.
void CBuffStateManager::RemoveBuffAt(int index) {
    // The id and the sync flag are read before the buff leaves the list, so the delete record
    // needs nothing from it afterwards.
    CBuff* buff = m_Buffs.GetAt(index);
    int buffID = buff->GetSyncSkillID();
    bool shown = buff->GetNeedSync() != 0;
    // Walking backwards means a deletion shifts no entry still to be checked.
    for (int i = m_PendingSync.Count() - 1; i >= 0; --i)
        if (m_PendingSync.GetAt(i) == buff)
            m_PendingSync.Delete(i);
    m_Buffs.Delete(index);
    if (shown)
        SendDelete(buffID);
}

void CBuffStateManager::DeleteBuffByIndex(int index) {
    if (!m_Buffs.GetAt(index))
        return;
    RemoveBuffAt(index);
}

void CBuffStateManager::DeleteBuffByTypeID(int skillTypeID) {
    // Walking backwards keeps the lower indices valid after each removal. Buffs with no template
    // never match.
    for (int i = m_Buffs.Count() - 1; i >= 0; --i) {
        IPY_VornSkill* skill = m_Buffs.GetAt(i)->GetSkill();
        if (skill && skill->GetSkillTypeID() == skillTypeID)
            RemoveBuffAt(i);
    }
}

void CBuffStateManager::Clear() {
    // The clear record goes out only when there were buffs. Effects are dropped without any
    // record.
    if (m_Buffs.Count() > 0) {
        tagObjClearBuff pack;
        SetObject(pack, m_Owner);
        pack.BuffType = static_cast<uint8_t>(m_Type);
        Notify(pack.GetBuffer(), pack.GetLength());
    }
    // The pending list is emptied before the buffs it points into.
    m_PendingSync.Clear();
    m_Buffs.Clear();
    m_Effects.Clear();
}

// Returns the first buff whose template has that type. Buffs with no template are skipped.
CBuff* CBuffStateManager::FindBuff(int skillTypeID) const {
    for (int i = 0; i < m_Buffs.Count(); ++i) {
        CBuff* buff = m_Buffs.GetAt(i);
        if (buff->GetSkill() && buff->GetSkill()->GetSkillTypeID() == skillTypeID)
            return buff;
    }
    return nullptr;
}

// Matches the stored BuffID, so buffs without a template can also be found.
CBuff* CBuffStateManager::FindBuffEx(int skillID) const {
    for (int i = 0; i < m_Buffs.Count(); ++i)
        if (m_Buffs.GetAt(i)->GetBuffID() == skillID)
            return m_Buffs.GetAt(i);
    return nullptr;
}

void CBuffStateManager::Sync_Buff() {
    if (m_Buffs.Count() == 0)
        return;
    tagObjAddBuffPack pack;
    SetObject(pack, m_Owner);
    for (int i = 0; i < m_Buffs.Count(); ++i) {
        const CBuff* buff = m_Buffs.GetAt(i);
        if (!buff->GetSkill())
            return;
        if (!buff->GetNeedSync())
            continue;
        // The full-sight list leaves the owner of each buff at zero.
        pack.Items.push_back(MakeAddItem(buff, m_Type, buff->GetSkill()->GetSkillID()));
    }
    const char* data = pack.GetBuffer();
    Notify(data, pack.GetLength());
}

int CBuffStateManager::AddEffect(IPY_VornEffect* effect, int plusValue, int fromSkillID, int ownerID, int ownerType) {
    // A null effect is refused with 0, and nothing is added.
    if (!effect)
        return 0;
    m_Effects.Add(new CBuffEff{effect, plusValue, fromSkillID, ownerID, ownerType});
    return 1;
}

IPY_VornEffect* CBuffStateManager::GetEffect(int index) const {
    // An index with no entry gives null here and 0 in the getters below.
    const CBuffEff* e = m_Effects.GetAt(index);
    return e ? e->Effect : nullptr;
}

int CBuffStateManager::GetEffectPlusValue(int index) const {
    const CBuffEff* e = m_Effects.GetAt(index);
    return e ? e->PlusValue : 0;
}

int CBuffStateManager::GetEffectFromSkillID(int index) const {
    const CBuffEff* e = m_Effects.GetAt(index);
    return e ? e->FromSkillID : 0;
}

int CBuffStateManager::GetEffectOwnerID(int index) const {
    const CBuffEff* e = m_Effects.GetAt(index);
    return e ? e->OwnerID : 0;
}

int CBuffStateManager::GetEffectOwnerType(int index) const {
    const CBuffEff* e = m_Effects.GetAt(index);
    return e ? e->OwnerType : 0;
}

IPY_VornEffect* CBuffStateManager::FindEffect(int effectID) const {
    for (int i = 0; i < m_Effects.Count(); ++i) {
        IPY_VornEffect* effect = m_Effects.GetAt(i)->Effect;
        if (effect->GetEffectID() == effectID)
            return effect;
    }
    return nullptr;
}

// Scanning backwards and returning on the first hit removes only the last entry with that id.
void CBuffStateManager::DeleteEffectByEffectID(int effectID) {
    for (int i = m_Effects.Count() - 1; i >= 0; --i) {
        if (m_Effects.GetAt(i)->Effect->GetEffectID() == effectID) {
            m_Effects.Delete(i);
            return;
        }
    }
}

void CBuffStateManager::DeleteEffectByIndex(int index) { m_Effects.Delete(index); }

std::string CBuffStateManager::GetSaveData() const {
    std::string out;
    // Without an owner nothing is saved.
    if (!m_Owner)
        return out;
    // Each buff adds exactly tagRoleBuff::LENGTH bytes, so three buffs give three times that.
    out.reserve(static_cast<size_t>(m_Buffs.Count()) * tagRoleBuff::LENGTH);
    for (int i = 0; i < m_Buffs.Count(); ++i) {
        const tagRoleBuff& record = m_Buffs.GetAt(i)->GetRecord();
        out.append(record.GetBuffer(), tagRoleBuff::LENGTH);
    }
    return out;
}

void CBuffStateManager::LoadBuff(const tagRoleBuff& record) {
    auto* buff = new CBuff(m_Owner, m_Type);
    // The whole record is copied, its player id, buff type and remaining time included. SetSkillID
    // then rebinds the template and keeps the stored BuffID when the id is unknown.
    buff->GetRecord() = record;
    buff->SetSkillID(record.BuffID);
    // The calculation start is set to now, so time is counted from the load.
    buff->SetCalcStartTick(timeGetTime());
    m_Buffs.Add(buff);
}
