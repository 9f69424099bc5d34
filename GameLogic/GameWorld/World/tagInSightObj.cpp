/*
 * Entries record a seen object's type, id, position, destination and UID, and SightList holds them
 * as key and pointer slots. Appending a key out of order marks the list unsorted, and the next
 * keyed search sorts first and then binary searches. Dropped entries go to a spare pool that
 * Append reuses. The destructor frees both the listed and the spare entries.
 */
#include "GameLogic/GameWorld/World/tagInSightObj.h"

#include "GameLogic/GameWorld/World/GameObj.h"

#include <algorithm>

void tagInSightObj::Init(GameObj* obj) {
    Obj = obj;
    Type = obj->GetGameObjType();
    ID = obj->GetID();
    Shown = static_cast<uint8_t>(obj->GetVisible() ? 1 : 0);
    // -1 means no scan has placed the object yet.
    ScanX = ScanY = ScanIndex = -1;
    Refresh();
}

void tagInSightObj::Refresh() {
    PosX = static_cast<int16_t>(Obj->GetPosX());
    PosY = static_cast<int16_t>(Obj->GetPosY());
    DestPosX = static_cast<int16_t>(Obj->GetDestPosX());
    DestPosY = static_cast<int16_t>(Obj->GetDestPosY());
    UID = Obj->GetUID();
}

SightList::~SightList() {
    for (Slot& slot : m_Slots)
        delete slot.Entry;
    for (tagInSightObj* entry : m_Spare)
        delete entry;
}

int SightList::IndexOf(uint32_t uid) {
    // lower_bound finds the first slot with the key; when keys repeat, only that first slot is
    // found.
    if (m_SortPending)
        Sort();
    auto it = std::lower_bound(m_Slots.begin(), m_Slots.end(), uid,
                               [](const Slot& slot, uint32_t key) { return slot.Key < key; });
    if (it == m_Slots.end() || it->Key != uid)
        return -1;
    return static_cast<int>(it - m_Slots.begin());
}

tagInSightObj* SightList::Append(uint32_t uid) {
    tagInSightObj* entry;
    if (m_Spare.empty()) {
        entry = new tagInSightObj;
    } else {
        // A reused entry is reset to its defaults, so nothing of its old object remains.
        entry = m_Spare.back();
        m_Spare.pop_back();
        *entry = tagInSightObj{};
    }
    // Appending in key order, as the scans mostly do within a cell, keeps the list sorted.
    if (!m_Slots.empty() && m_Slots.back().Key >= uid)
        m_SortPending = true;
    // An equal key also marks the list unsorted; duplicates are kept.
    m_Slots.push_back({uid, entry});
    return entry;
}

bool SightList::DeleteByIndex(int position) {
    if (position < 0 || position >= Count())
        return false;
    m_Spare.push_back(m_Slots[static_cast<size_t>(position)].Entry);
    // Erasing keeps the remaining order, so the list needs no sort afterwards.
    m_Slots.erase(m_Slots.begin() + position);
    return true;
}

void SightList::Clear() {
    for (Slot& slot : m_Slots)
        m_Spare.push_back(slot.Entry);
    m_Slots.clear();
    // An empty list counts as sorted.
    m_SortPending = false;
}

void SightList::Sort() {
    m_SortPending = false;
    // Lists of more than 32 slots use std::sort.
    if (m_Slots.size() > 32) {
        std::sort(m_Slots.begin(), m_Slots.end(), [](const Slot& a, const Slot& b) { return a.Key < b.Key; });
        return;
    }
    // Short lists, a few sorted runs each: insertion sort beats the general sort here.
    for (size_t i = 1; i < m_Slots.size(); ++i) {
        Slot slot = m_Slots[i];
        size_t j = i;
        for (; j > 0 && m_Slots[j - 1].Key > slot.Key; --j)
            m_Slots[j] = m_Slots[j - 1];
        m_Slots[j] = slot;
    }
}
