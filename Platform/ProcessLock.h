#pragma once
#include <string>

// The machine-wide name of one server process: an advisory lock file held for the process's life.
// A second process of the same name and data root finds it held and must not go on.
class ProcessLock {
public:
    ProcessLock() = default;
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // False when another process holds the lock or the file cannot be made; error says which.
    bool Acquire(const std::string& path, std::string& error);
    bool IsHeld() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};
