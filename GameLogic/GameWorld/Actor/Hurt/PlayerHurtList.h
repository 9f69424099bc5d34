#pragma once
#include "GameLogic/GameWorld/Actor/Hurt/PlayerHurtValue.h"

#include <memory>
#include <vector>

class IPY_PlayerHurtList;

// The damage an actor has taken, one entry per (id, kind) of attacker in order of first hit.
class PlayerHurtList {
public:
    PlayerHurtList() { m_Entries.reserve(10); }
    PlayerHurtList(const PlayerHurtList&) = delete;
    PlayerHurtList& operator=(const PlayerHurtList&) = delete;

    void AddHurtValue(int valueID, int valueType, int hurtValue, int hurtValueEx);
    PlayerHurtValue* FindHurtValue(int valueID, int valueType) const;
    // The first entry with the greatest value above 0, or null.
    PlayerHurtValue* GetMaxHurtValue() const;
    // Greatest value first.
    void Sort();
    void Clear();
    int GetHurtCount() const { return static_cast<int>(m_Entries.size()); }
    PlayerHurtValue* GetHurtAt(int index) const;
    PlayerHurtValue* GetLastTimeHurtValue() { return &m_LastHurt; }

    // The script view, made on the first request (defined with the view). The actor's clear makes
    // every view of the list and of its last-hit record stale.
    IPY_PlayerHurtList* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
        m_LastHurt.ExpireScriptViews();
    }

private:
    void QuickSort(int left, int right);

    PlayerHurtValue m_LastHurt;
    std::vector<std::unique_ptr<PlayerHurtValue>> m_Entries;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
