#pragma once
#include "Platform/Lock.h"
#include "ShareDefine/AList.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <deque>

// Pool that owns every object it ever made and hands out free ones. Freed objects go to the front
// of the free queue and fresh ones to the back, so the most recently freed object is reused first.
template <class T> class AAutoQueue {
public:
    AAutoQueue() : m_All(true, 10) {}
    ~AAutoQueue() {
        m_Free.clear();
        m_All.Clear();
    }
    AAutoQueue(const AAutoQueue&) = delete;
    AAutoQueue& operator=(const AAutoQueue&) = delete;

    void AddElement(T* element) {
        TLockObj lock(&m_Lock);
        m_All.Add(element);
        m_Free.push_back(element);
    }

    T* GetEmpty() {
        TLockObj lock(&m_Lock);
        if (EmptyCount() > Count())
            LogError(" AAutoQueue<T>::GetEmpty EmptyCount(%d)<0 || EmptyCount() > Count(%d)", EmptyCount(), Count());
        if (m_Free.empty())
            return nullptr;
        T* element = m_Free.front();
        m_Free.pop_front();
        return element;
    }

    // The first free element, in queue order, that usable accepts; the others keep their places.
    template <class Usable> T* GetEmptyIf(Usable usable) {
        TLockObj lock(&m_Lock);
        if (EmptyCount() > Count())
            LogError(" AAutoQueue<T>::GetEmpty EmptyCount(%d)<0 || EmptyCount() > Count(%d)", EmptyCount(),
                     Count());
        const auto at = std::find_if(m_Free.begin(), m_Free.end(), usable);
        if (at == m_Free.end())
            return nullptr;
        T* element = *at;
        m_Free.erase(at);
        return element;
    }

    void Free(T* element) {
        TLockObj lock(&m_Lock);
        m_Free.push_front(element);
        if (EmptyCount() > Count())
            LogError("Free Error : EmptyCount(%d) > Count(%d)", EmptyCount(), Count());
    }

    // The free elements that usable accepts, as GetEmptyIf would see them.
    template <class Usable> int EmptyCountIf(Usable usable) const {
        TLockObj lock(&m_Lock);
        return static_cast<int>(std::count_if(m_Free.begin(), m_Free.end(), usable));
    }

    bool IsFree(const T* element) {
        TLockObj lock(&m_Lock);
        return std::find(m_Free.begin(), m_Free.end(), element) != m_Free.end();
    }

    T* Alloc() {
        TLockObj lock(&m_Lock);
        if (m_Free.empty())
            AddNew(m_GrowStep);
        return GetEmpty();
    }

    void AddNew(int count) {
        TLockObj lock(&m_Lock);
        for (int i = 0; i < count; ++i)
            AddElement(new T());
    }

    void Init(int count) {
        TLockObj lock(&m_Lock);
        Clear();
        AddNew(count);
    }

    void Clear() {
        TLockObj lock(&m_Lock);
        m_Free.clear();
        m_All.Clear();
    }

    void SetGrowStep(int step) { m_GrowStep = step; }
    int EmptyCount() const { return static_cast<int>(m_Free.size()); }
    int Count() const { return m_All.Count(); }
    T* GetAt(int position) const { return m_All.GetAt(position); }

private:
    AList<T> m_All;
    std::deque<T*> m_Free;
    int m_GrowStep = 1000;
    mutable CriticalSection m_Lock;
};
