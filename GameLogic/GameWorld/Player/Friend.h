#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>

class FriendList;
class IPY_Friend;

// One entry of a player's friend list: the friend's id, the friendship value and the friend's level.
// Its view dies with it, so a script that kept the view of a cleared list gets a failed check.
class Friend {
public:
    Friend(FriendList* list, int32_t friendID) : m_List(list), m_FriendID(friendID) {}
    ~Friend();
    Friend(const Friend&) = delete;
    Friend& operator=(const Friend&) = delete;

    int32_t GetFriendID() const { return m_FriendID; }
    // Moves the entry to the new id's place in its list; an id another entry holds is refused.
    void SetFriendID(int32_t value);
    int32_t GetFriendValue() const { return m_FriendValue; }
    void SetFriendValue(int32_t value) { m_FriendValue = value; }
    int32_t GetFriendLV() const { return m_FriendLV; }
    void SetFriendLV(int32_t value) { m_FriendLV = value; }

    // The view, made on the first request (defined with the view).
    IPY_Friend* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    friend class FriendList;
    FriendList* m_List;
    int32_t m_FriendID;
    int32_t m_FriendValue = 0;
    int32_t m_FriendLV = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// A player's friends in ascending order of friend id, one entry per id; owns its entries.
class FriendList {
public:
    FriendList() = default;
    ~FriendList() { Clear(); }
    FriendList(const FriendList&) = delete;
    FriendList& operator=(const FriendList&) = delete;

    // The new entry, or null when the id is listed already.
    Friend* Add(int32_t friendID);
    Friend* Find(int32_t friendID) { return m_Entries.Find(Key(friendID)); }
    // Null outside 0 .. count - 1.
    Friend* GetAt(int index) const { return m_Entries.GetAt(index); }
    int GetCount() const { return m_Entries.Count(); }
    // Deletes every entry with its view.
    void Clear();

private:
    friend class Friend;
    static uint32_t Key(int32_t friendID) { return static_cast<uint32_t>(friendID); }
    // Re-keys the entry; false when another entry holds the new id.
    bool Move(Friend& entry, int32_t friendID);

    AIndexList<Friend> m_Entries{false};
};
