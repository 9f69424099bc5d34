/*
 * Keeps a damage total per attacker, keyed by id and kind, plus a copy of the latest single hit.
 * The list owns its entries, which stay in order of first hit until Sort puts the greatest total
 * first; lookups are linear scans.
 */
#include "GameLogic/GameWorld/Actor/Hurt/PlayerHurtList.h"

#include <utility>

void PlayerHurtList::AddHurtValue(int valueID, int valueType, int hurtValue, int hurtValueEx) {
    PlayerHurtValue* entry = FindHurtValue(valueID, valueType);
    if (!entry) {
        m_Entries.push_back(std::make_unique<PlayerHurtValue>());
        entry = m_Entries.back().get();
        entry->SetValueID(valueID);
        entry->SetValueType(valueType);
    }
    // The last-hit record is overwritten with this one hit, not summed, while the entry below adds
    // it to its total.
    m_LastHurt.SetValueID(valueID);
    m_LastHurt.SetValueType(valueType);
    m_LastHurt.SetHurtValue(hurtValue, hurtValueEx);
    entry->AddHurtValue(hurtValue, hurtValueEx);
}

PlayerHurtValue* PlayerHurtList::FindHurtValue(int valueID, int valueType) const {
    // Kinds are stored as a byte, so the key is narrowed the same way to match: a kind of 257 is
    // stored as 1 and found again by either 257 or 1.
    const int type = static_cast<uint8_t>(valueType);
    for (const auto& e : m_Entries)
        if (e->GetValueID() == valueID && e->GetValueType() == type)
            return e.get();
    return nullptr;
}

PlayerHurtValue* PlayerHurtList::GetMaxHurtValue() const {
    PlayerHurtValue* best = nullptr;
    int bestValue = 0;
    for (const auto& e : m_Entries) {
        // Strictly greater, so the earliest of tied entries wins and totals of 0 or less are never
        // chosen.
        if (e->GetHurtValue() > bestValue) {
            best = e.get();
            bestValue = e->GetHurtValue();
        }
    }
    return best;
}

// Quicksort with the middle element of each range as its pivot.
void PlayerHurtList::QuickSort(int left, int right) {
    int i;
    // Descending partition around the middle value; it recurses into the left part and loops on
    // the right part instead of recursing.
    do {
        i = left;
        int j = right;
        const int pivot = m_Entries[static_cast<size_t>((left + right) / 2)]->GetHurtValue();
        do {
            while (m_Entries[static_cast<size_t>(i)]->GetHurtValue() > pivot)
                ++i;
            while (m_Entries[static_cast<size_t>(j)]->GetHurtValue() < pivot)
                --j;
            if (i <= j) {
                std::swap(m_Entries[static_cast<size_t>(i)], m_Entries[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            QuickSort(left, j);
        left = i;
    } while (i < right);
}

void PlayerHurtList::Sort() {
    if (m_Entries.size() < 2)
        return;
    QuickSort(0, static_cast<int>(m_Entries.size()) - 1);
}

void PlayerHurtList::Clear() {
    m_LastHurt.Clear();
    m_Entries.clear();
}

PlayerHurtValue* PlayerHurtList::GetHurtAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Entries.size()))
        return nullptr;
    return m_Entries[static_cast<size_t>(index)].get();
}
