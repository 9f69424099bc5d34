#pragma once
#include <cstdint>
#include <mutex>
#include <string>

// The state that the processes of one machine share, in "<data root>/run/":
// - ZoneSharedTables.state: a small record mapped by every process (owner-only permissions);
// - ZoneSharedTables.users: every attached process holds a shared lock on it; the first one to
//   attach while no other holds it starts from a zeroed record (the state dies with its last user);
// - ZoneSharedTables.lock: the share lock, an exclusive advisory lock, reentrant within a process.
// When the run folder cannot be used the state stays within the process, with a warning.
class SharedState {
public:
    struct Record {
        uint32_t Magic;
        int32_t TableState;
        int32_t PyState;
        uint32_t BlockVersion;
        int32_t ReloadCount;
    };

    static SharedState& Instance();
    ~SharedState();

    bool Attach();
    void Detach();

    int32_t Load(int32_t Record::*field);
    void Store(int32_t Record::*field, int32_t value);
    uint32_t Version();
    void SetVersion(uint32_t version);
    void AddReload();

    void ShareLock();
    void ReleaseShareLock();
    void WaitForShareLock();
    int ShareLockDepth() const { return m_LockDepth; }

private:
    SharedState() = default;
    Record* Rec();

    std::recursive_mutex m_Mutex;
    Record m_Local{};
    Record* m_Mapped = nullptr;
    int m_UsersFd = -1;
    int m_LockFd = -1;
    int m_LockDepth = 0;
};
