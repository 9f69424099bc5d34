/*
 * A growable array of pointer slots with an explicit count. Elements sit at positions 0 to
 * Count()-1 with no gaps; Delete shifts later elements down one place, and an owning list deletes
 * the elements it removes or clears.
 */
#pragma once
#include <cstddef>
#include <vector>

// Positional list of pointers, owning or borrowing its elements. Starts at the given capacity
// (at least 1), doubles when full and never shrinks, so a cleared list refills without allocation.
template <class T> class AList {
public:
    explicit AList(bool owns = false, int capacity = 10)
        : m_Owns(owns), m_Slots(static_cast<std::size_t>(capacity < 1 ? 1 : capacity), nullptr) {}
    ~AList() { Clear(); }
    AList(const AList&) = delete;
    AList& operator=(const AList&) = delete;

    bool Add(T* element) {
        // Capacity is at least 1, so doubling always grows: a list built with capacity 10 goes to
        // 20 on the eleventh Add.
        if (m_Count >= Capacity())
            m_Slots.resize(m_Slots.size() * 2, nullptr);
        m_Slots[static_cast<std::size_t>(m_Count++)] = element;
        return true;
    }

    void Delete(int position) {
        if (position < 0 || position >= m_Count)
            return;
        T* element = m_Slots[static_cast<std::size_t>(position)];
        for (int i = position; i < m_Count - 1; ++i)
            m_Slots[static_cast<std::size_t>(i)] = m_Slots[static_cast<std::size_t>(i) + 1];
        // The vacated last slot is nulled so slots past Count() stay null.
        m_Slots[static_cast<std::size_t>(--m_Count)] = nullptr;
        if (m_Owns)
            delete element;
    }

    T* GetAt(int position) const {
        return position < 0 || position >= m_Count ? nullptr : m_Slots[static_cast<std::size_t>(position)];
    }
    int Count() const { return m_Count; }
    int Capacity() const { return static_cast<int>(m_Slots.size()); }
    bool OwnsElements() const { return m_Owns; }

    // Only the slots in use are visited; the vector keeps its size.
    void Clear() {
        for (int i = 0; i < m_Count; ++i) {
            T*& slot = m_Slots[static_cast<std::size_t>(i)];
            if (m_Owns)
                delete slot;
            slot = nullptr;
        }
        m_Count = 0;
    }

private:
    bool m_Owns;
    std::vector<T*> m_Slots;
    int m_Count = 0;
};
