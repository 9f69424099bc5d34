/*
 * Friend entries live in their owning list, keyed by id. Add makes and inserts one, SetFriendID
 * has the list re-key the entry before the new id is stored, and Clear deletes them all.
 */
#include "GameLogic/GameWorld/Player/Friend.h"

#include "Platform/ServerLog.h"

Friend::~Friend() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void Friend::SetFriendID(int32_t value) {
    if (m_List != nullptr && !m_List->Move(*this, value)) {
        LogWarning("Friend::SetFriendID id = %d is listed already, kept %d", value, m_FriendID);
        return;
    }
    m_FriendID = value;
}

Friend* FriendList::Add(int32_t friendID) {
    auto* entry = new Friend(this, friendID);
    // A duplicate id leaves the list unchanged; the new entry is deleted and null returned.
    if (!m_Entries.AddEx(Key(friendID), entry)) {
        delete entry;
        return nullptr;
    }
    return entry;
}

void FriendList::Clear() {
    for (int i = 0; i < m_Entries.Count(); ++i)
        delete m_Entries.GetAt(i);
    m_Entries.Clear();
}

bool FriendList::Move(Friend& entry, int32_t friendID) {
    if (friendID == entry.m_FriendID)
        return true;
    if (m_Entries.Find(Key(friendID)) != nullptr)
        return false;
    // Found under its old id only while it is this list's entry.
    const int at = m_Entries.IndexOf(Key(entry.m_FriendID));
    // An entry not listed under its old id still takes the new id.
    if (at < 0 || m_Entries.GetAt(at) != &entry)
        return true;
    m_Entries.DeleteByIndex(at);
    m_Entries.AddEx(Key(friendID), &entry);
    return true;
}
