#pragma once
#include "GameLogic/GameWorld/Actor/Buff/CBuffEff.h"
#include "ShareDefine/AList.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <string>

class Actor;
class CBuff;
class IPY_BuffStateManager;
class IPY_VornEffect;
struct tagRoleBuff;

// The buffs of one category of one actor, with the effects the scripts attach to it. The server
// keeps and announces buffs; the scripts count their time and end them.
class CBuffStateManager {
public:
    CBuffStateManager(Actor* owner, int buffType);
    ~CBuffStateManager();
    CBuffStateManager(const CBuffStateManager&) = delete;
    CBuffStateManager& operator=(const CBuffStateManager&) = delete;

    int GetType() const { return m_Type; }
    Actor* GetOwner() const { return m_Owner; }

    int GetBuffCount() const { return m_Buffs.Count(); }
    CBuff* GetBuff(int index) const { return m_Buffs.GetAt(index); }
    CBuff* AddBuff(int skillID, uint32_t tick, int sync = 1, int send = 1);
    CBuff* AddBuffEx(int skillID, uint32_t tick, int sync = 1);
    void Sync_AddBuffEx();
    void Sync_RefreshBuff(int index, int remainTime);
    void DeleteBuffByIndex(int index);
    void DeleteBuffByTypeID(int skillTypeID);
    void Clear();
    CBuff* FindBuff(int skillTypeID) const;
    CBuff* FindBuffEx(int skillID) const;
    void Sync_Buff();
    int GetPendingSyncCount() const { return m_PendingSync.Count(); }

    int AddEffect(IPY_VornEffect* effect, int plusValue, int fromSkillID, int ownerID, int ownerType);
    int GetEffectCount() const { return m_Effects.Count(); }
    // Indexes outside the list answer null or 0.
    IPY_VornEffect* GetEffect(int index) const;
    int GetEffectPlusValue(int index) const;
    int GetEffectFromSkillID(int index) const;
    int GetEffectOwnerID(int index) const;
    int GetEffectOwnerType(int index) const;
    IPY_VornEffect* FindEffect(int effectID) const;
    void DeleteEffectByEffectID(int effectID);
    void DeleteEffectByIndex(int index);
    void ClearEffects() { m_Effects.Clear(); }

    // The saved records of every buff in list order; empty without an owner.
    std::string GetSaveData() const;
    void LoadBuff(const tagRoleBuff& record);

    // The script view, made on the first request (defined with the view). The actor's clear makes
    // every view of the category stale, so none reaches the next occupant of a pooled actor.
    IPY_BuffStateManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    CBuff* NewBuff(int skillID, uint32_t tick, int sync);
    void RemoveBuffAt(int index);
    void SendDelete(int buffID);
    void SendRefresh(const CBuff* buff, int buffID, int remainTime);
    void Notify(const char* data, int length);

    Actor* m_Owner;
    AList<CBuff> m_Buffs{true, 10};
    int m_Type;
    AList<CBuffEff> m_Effects{true, 10};
    // Buffs added by AddBuffEx and not announced yet; a buff leaves it when it is deleted.
    AList<CBuff> m_PendingSync{false, 10};
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
