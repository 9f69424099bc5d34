#pragma once
#include "Platform/Lock.h"

#include <atomic>

namespace SingletonEx {
// Serialises the first creation of a lazily made instance between threads.
class CResGuard {
public:
    virtual ~CResGuard() = default;
    void Enter() {
        m_Cs.Enter();
        ++m_LockCount;
    }
    void Leave() {
        --m_LockCount;
        m_Cs.Leave();
    }
    int LockCount() const { return m_LockCount; }

    class CGuard {
    public:
        explicit CGuard(CResGuard& rg) : m_Rg(rg) { m_Rg.Enter(); }
        ~CGuard() { m_Rg.Leave(); }
        CGuard(const CGuard&) = delete;
        CGuard& operator=(const CGuard&) = delete;

    private:
        CResGuard& m_Rg;
    };

private:
    CriticalSection m_Cs;
    int m_LockCount = 0;
};

// Lazily made process-wide instance, created under the guard on first request.
template <class T> class Singleton {
public:
    static T* GetInstance() {
        T* p = s_Instance.load(std::memory_order_acquire);
        if (!p) {
            CResGuard::CGuard guard(s_Guard);
            p = s_Instance.load(std::memory_order_relaxed);
            if (!p) {
                p = new T();
                s_Instance.store(p, std::memory_order_release);
            }
        }
        return p;
    }

private:
    static inline CResGuard s_Guard;
    static inline std::atomic<T*> s_Instance{nullptr};
};
} // namespace SingletonEx

// Owner of two objects of polymorphic classes, deleted first then second.
class DataLoader {
public:
    DataLoader(class DataLoaderItem* first = nullptr, class DataLoaderItem* second = nullptr)
        : m_First(first), m_Second(second) {}
    virtual ~DataLoader();
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

protected:
    DataLoaderItem* m_First;
    DataLoaderItem* m_Second;
};

class DataLoaderItem {
public:
    virtual ~DataLoaderItem() = default;
};

inline DataLoader::~DataLoader() {
    delete m_First;
    delete m_Second;
}
