#pragma once
#include "Platform/Lock.h"
#include "Platform/ServerLog.h"

#include <atomic>
#include <deque>

// First-in first-out queue of pointers, unlocked.
template <class T> class AQueue {
public:
    explicit AQueue(int /*capacity*/ = 1000) {}
    int Count() const { return static_cast<int>(m_Items.size()); }
    void Push(T* item) { m_Items.push_back(item); }
    T* Pop() {
        if (m_Items.empty())
            return nullptr;
        T* item = m_Items.front();
        m_Items.pop_front();
        return item;
    }
    T* Front() const { return m_Items.empty() ? nullptr : m_Items.front(); }

private:
    std::deque<T*> m_Items;
};

// Queue of pooled elements under its own lock. Popped and cleared elements go back through
// FreeElement while the queue's lock is held, so the queue lock always comes before the pool's.
template <class T> class CThreadQueue {
public:
    CThreadQueue() : m_Queue(new AQueue<T>(1000)) {}
    virtual ~CThreadQueue() {
        Clear();
        delete m_Queue;
    }
    CThreadQueue(const CThreadQueue&) = delete;
    CThreadQueue& operator=(const CThreadQueue&) = delete;

    virtual int PacketPop(T* destination) {
        TLockObj lock(&m_Lock);
        if (m_Queue->Count() == 0)
            return 0;
        T* element = TakeFront();
        if (!element) {
            LogWarning("CThreadQueue<T>::PacketPop(T * Packet)  m_Queue->Pop()== NULL");
            return 0;
        }
        element->MoveTo(*destination);
        FreeElement(element);
        return 1;
    }

    virtual int Push(T* element) {
        TLockObj lock(&m_Lock);
        m_Queue->Push(element);
        m_Count.store(m_Queue->Count(), std::memory_order_relaxed);
        return 1;
    }

    virtual T* Pop() {
        TLockObj lock(&m_Lock);
        return TakeFront();
    }

    virtual T* Front() {
        TLockObj lock(&m_Lock);
        return m_Queue->Front();
    }

    virtual void FreeElement(T* element) { T::Free(element); }

    // A snapshot taken without the lock; act on the result of Pop or PacketPop, not on this.
    virtual int Count() { return m_Count.load(std::memory_order_relaxed); }

    void Clear() {
        TLockObj lock(&m_Lock);
        while (m_Queue->Count() > 0) {
            T* element = TakeFront();
            if (!element) {
                LogWarning("CThreadQueue<T>::Clear()  m_Queue->Pop()== NULL");
                continue;
            }
            FreeElement(element);
        }
    }

private:
    T* TakeFront() {
        T* element = m_Queue->Pop();
        m_Count.store(m_Queue->Count(), std::memory_order_relaxed);
        return element;
    }

    CriticalSection m_Lock;
    AQueue<T>* m_Queue;
    std::atomic<int> m_Count{0};
};
