#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AList.h"

#include <cstdint>

class GameObj;
class IPY_IdentifyItem;
class IPY_IdentifyManager;

// One result line of an identify, gambling or stone-break action, filled by the scripts.
class IdentifyItem {
public:
    IdentifyItem() = default;
    ~IdentifyItem();
    IdentifyItem(const IdentifyItem&) = delete;
    IdentifyItem& operator=(const IdentifyItem&) = delete;

#define IDENTIFY_ITEM_FIELDS(X)                                                                         \
    X(ID) X(StarLV) X(SoulProperty) X(Property) X(Rate) X(IsBind) X(HoleCount) X(MoneyType) X(Money) X(Count)
#define IDENTIFY_ITEM_ACCESSORS(name)                                                                   \
    int Get##name() const { return m_##name; }                                                          \
    void Set##name(int value) { m_##name = value; }
    IDENTIFY_ITEM_FIELDS(IDENTIFY_ITEM_ACCESSORS)
#undef IDENTIFY_ITEM_ACCESSORS
    void Reset();

    IPY_IdentifyItem* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
#define IDENTIFY_ITEM_MEMBER(name) int m_##name = 0;
    IDENTIFY_ITEM_FIELDS(IDENTIFY_ITEM_MEMBER)
#undef IDENTIFY_ITEM_MEMBER
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// The result lines of one kind of action and the state sent with them to the owner's client.
class IdentifyManager {
public:
    explicit IdentifyManager(GameObj* owner);
    ~IdentifyManager();
    IdentifyManager(const IdentifyManager&) = delete;
    IdentifyManager& operator=(const IdentifyManager&) = delete;

    // Result and index -1, the rest 0; the lines stay, zeroed.
    void Clear();
    IdentifyItem* GetItem(int index) const { return m_Items.GetAt(index); }
    int GetCount() const { return m_Items.Count(); }
    // A different count makes that many new zeroed lines and clears the state.
    void SetCount(int count);
    int GetResult() const { return m_Result; }
    void SetResult(int value) { m_Result = value; }
    int GetIdentifyIndex() const { return m_IdentifyIndex; }
    void SetIdentifyIndex(int value) { m_IdentifyIndex = value; }
    int GetIdentifyCount() const { return m_IdentifyCount; }
    void SetIdentifyCount(int value) { m_IdentifyCount = value; }
    int GetCanContinue() const { return m_CanContinue; }
    void SetCanContinue(int value) { m_CanContinue = value; }

    void NotifyIdentifyResult();
    void NotifyGamblingResult();
    void NotifyStoneBreakResult();

    IPY_IdentifyManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    // The owner is cleared for its pool entry's next occupant: the lines go, with every view of
    // them and of the manager, and the state is cleared.
    void ExpireScriptViews();

private:
    template <class TRecord> void SendToOwner(TRecord& record);

    AList<IdentifyItem> m_Items{true, 10};
    int m_Result = -1;
    int m_IdentifyIndex = -1;
    int m_IdentifyCount = 0;
    int m_CanContinue = 0;
    GameObj* m_Owner;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
