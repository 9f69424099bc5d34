#pragma once
#include <mutex>

// Critical sections are reentrant on their thread, as the pools rely on (Alloc calls GetEmpty under the lock).
class CriticalSection {
public:
    void Enter() { m_Mutex.lock(); }
    void Leave() { m_Mutex.unlock(); }

private:
    std::recursive_mutex m_Mutex;
};

// Scope lock: enters in the constructor, leaves in the destructor, so every exit path releases.
class TLockObj {
public:
    explicit TLockObj(CriticalSection* cs) : m_Cs(cs) { m_Cs->Enter(); }
    ~TLockObj() { m_Cs->Leave(); }
    TLockObj(const TLockObj&) = delete;
    TLockObj& operator=(const TLockObj&) = delete;

private:
    CriticalSection* m_Cs;
};
