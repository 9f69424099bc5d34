/*
 * Sorted key/pointer containers with binary-search lookup. AKeyedList keeps a vector of pairs
 * ordered by TLess; keyed calls (AddEx, Find, IndexOf, Delete) first run any sort that Append
 * deferred, while positional calls (GetAt, GetKeyAt, DeleteByIndex) use the vector as it stands.
 * When the list owns its values, removal and Clear delete them. The two derived templates differ
 * only in key type and in whether a value refused by AddEx is deleted.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Key/pointer pairs kept ordered by key for binary search. Append adds out of order and defers
// one sort to the next keyed operation, so bulk fills cost one sort.
template <class TKey, class TValue, bool DeleteRefused, class TLess = std::less<TKey>> class AKeyedList {
public:
    explicit AKeyedList(bool owns = false) : m_Owns(owns) {}
    ~AKeyedList() { Clear(); }
    AKeyedList(const AKeyedList&) = delete;
    AKeyedList& operator=(const AKeyedList&) = delete;

    // Refuses a key already present, so AddEx never makes a duplicate; with DeleteRefused and
    // ownership the refused value is deleted, otherwise the caller keeps it.
    bool AddEx(const TKey& key, TValue* value) {
        SortIfPending();
        auto it = LowerBound(key);
        if (it != m_Entries.end() && Equal(it->first, key)) {
            if (DeleteRefused && m_Owns)
                delete value;
            return false;
        }
        m_Entries.insert(it, {key, value});
        return true;
    }

    // No duplicate check: two Appends of one key both stay, and after the sort lookups reach
    // whichever of them std::sort placed first.
    void Append(const TKey& key, TValue* value) {
        m_Entries.push_back({key, value});
        m_SortPending = true;
    }

    TValue* Find(const TKey& key) {
        int i = IndexOf(key);
        return i < 0 ? nullptr : m_Entries[static_cast<size_t>(i)].second;
    }

    int IndexOf(const TKey& key) {
        SortIfPending();
        auto it = LowerBound(key);
        if (it == m_Entries.end() || !Equal(it->first, key))
            return -1;
        return static_cast<int>(it - m_Entries.begin());
    }

    bool Delete(const TKey& key) { return DeleteByIndex(IndexOf(key)); }

    // Delete passes IndexOf's result straight in, so a missing key arrives as -1 and answers false
    // with nothing deleted.
    bool DeleteByIndex(int position) {
        if (position < 0 || position >= Count())
            return false;
        TValue* value = m_Entries[static_cast<size_t>(position)].second;
        m_Entries.erase(m_Entries.begin() + position);
        if (m_Owns)
            delete value;
        return true;
    }

    // Runs no pending sort: after Append, positions follow insertion order until a keyed call
    // sorts the list.
    TValue* GetAt(int position) const {
        return position < 0 || position >= Count() ? nullptr : m_Entries[static_cast<size_t>(position)].second;
    }
    const TKey* GetKeyAt(int position) const {
        return position < 0 || position >= Count() ? nullptr : &m_Entries[static_cast<size_t>(position)].first;
    }
    int Count() const { return static_cast<int>(m_Entries.size()); }
    bool OwnsValues() const { return m_Owns; }
    bool SortPending() const { return m_SortPending; }

    void Clear() {
        if (m_Owns)
            for (auto& e : m_Entries)
                delete e.second;
        m_Entries.clear();
    }

    void Sort() {
        std::sort(m_Entries.begin(), m_Entries.end(),
                  [](const Entry& a, const Entry& b) { return TLess{}(a.first, b.first); });
        m_SortPending = false;
    }

private:
    using Entry = std::pair<TKey, TValue*>;

    void SortIfPending() {
        if (m_SortPending)
            Sort();
    }
    typename std::vector<Entry>::iterator LowerBound(const TKey& key) {
        return std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                [](const Entry& e, const TKey& k) { return TLess{}(e.first, k); });
    }
    // Equality is equivalence under TLess, so keys that TLess cannot order apart count as the same
    // key.
    static bool Equal(const TKey& a, const TKey& b) { return !TLess{}(a, b) && !TLess{}(b, a); }

    bool m_Owns;
    bool m_SortPending = false;
    std::vector<Entry> m_Entries;
};

// Keyed by a 32-bit unsigned key; a refused value stays with the caller.
template <class T> class AIndexList : public AKeyedList<uint32_t, T, false> {
public:
    using AKeyedList<uint32_t, T, false>::AKeyedList;
};

// Keyed by a type of its own (texts compare byte-wise as unsigned bytes); a refused value is
// deleted when the list owns its values.
template <class TKey, class T, class TLess = std::less<TKey>>
class AIndexListPro : public AKeyedList<TKey, T, true, TLess> {
public:
    using AKeyedList<TKey, T, true, TLess>::AKeyedList;
};
