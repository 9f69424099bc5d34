/*
 * The SharedState singleton keeps one small Record, either in a file mapped shared by the
 * processes of the machine or, before Attach succeeds and after Detach, in a local copy; Rec()
 * picks whichever is live. Every accessor takes the recursive mutex and uses sequentially
 * consistent atomics on the record, so updates made by one process are seen by the others. The
 * share lock is an flock on a separate file, counted per process so that nested ShareLock calls
 * take it once.
 */
#include "Platform/ZoneSharedTables/SharedState.h"

#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr uint32_t StateMagic = 0x5A535431; // "ZST1"

std::string RunFile(const char* name) {
    return PathAppend(PathAppend(GetDataRoot(), "run"), name);
}

// The 0600 mode gives the files owner-only permissions, and O_CLOEXEC keeps the descriptors out of
// programs started by exec.
int OpenOwnerOnly(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// flock may be interrupted by a signal, so it is retried on EINTR. Any other error is returned to
// the caller.
int LockRetry(int fd, int op) {
    int r;
    do
        r = ::flock(fd, op);
    while (r != 0 && errno == EINTR);
    return r;
}
} // namespace

SharedState& SharedState::Instance() {
    static SharedState state;
    return state;
}

SharedState::~SharedState() {
    Detach();
}

SharedState::Record* SharedState::Rec() {
    return m_Mapped ? m_Mapped : &m_Local;
}

bool SharedState::Attach() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Already attached: a second Attach changes nothing.
    if (m_Mapped)
        return true;
    ForceDirectories(PathAppend(GetDataRoot(), "run"));
    int users = OpenOwnerOnly(RunFile("ZoneSharedTables.users"));
    int stateFd = OpenOwnerOnly(RunFile("ZoneSharedTables.state"));
    void* map = MAP_FAILED;
    // The state file is sized to exactly one Record before it is mapped, which grows a new, empty
    // file to the size the mapping needs.
    if (users >= 0 && stateFd >= 0 && ::ftruncate(stateFd, sizeof(Record)) == 0)
        map = ::mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED, stateFd, 0);
    // The mapping stays valid after its descriptor is closed, so the state descriptor is closed in
    // both outcomes; only the users descriptor is kept.
    if (stateFd >= 0)
        ::close(stateFd);
    if (map == MAP_FAILED) {
        if (users >= 0)
            ::close(users);
        LogWarning("ZoneSharedTables: the shared state under %s cannot be used; it stays within this process",
                   RunFile("").c_str());
        return false;
    }
    auto* rec = static_cast<Record*>(map);
    // Nobody else attached: whatever the record holds was left by processes that are gone.
    if (LockRetry(users, LOCK_EX | LOCK_NB) == 0 || rec->Magic != StateMagic) {
        *rec = Record{};
        rec->Magic = StateMagic;
    }
    // Downgrading to a shared lock makes every later attacher fail the exclusive test above and
    // keep the record.
    LockRetry(users, LOCK_SH);
    m_Mapped = rec;
    m_UsersFd = users;
    return true;
}

void SharedState::Detach() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Every nested share lock is released first, so Detach leaves the flock unheld whatever the
    // depth was.
    while (m_LockDepth > 0)
        ReleaseShareLock();
    if (m_Mapped) {
        // The last shared values are copied into the local record, so reads after Detach continue
        // from them instead of from zero.
        m_Local = *m_Mapped;
        ::munmap(m_Mapped, sizeof(Record));
        m_Mapped = nullptr;
    }
    if (m_UsersFd >= 0)
        ::close(m_UsersFd);
    m_UsersFd = -1;
}

// The field is chosen by pointer to member, for example &Record::TableState.
int32_t SharedState::Load(int32_t Record::*field) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return __atomic_load_n(&(Rec()->*field), __ATOMIC_SEQ_CST);
}

void SharedState::Store(int32_t Record::*field, int32_t value) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    __atomic_store_n(&(Rec()->*field), value, __ATOMIC_SEQ_CST);
}

uint32_t SharedState::Version() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return __atomic_load_n(&Rec()->BlockVersion, __ATOMIC_SEQ_CST);
}

void SharedState::SetVersion(uint32_t version) {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    __atomic_store_n(&Rec()->BlockVersion, version, __ATOMIC_SEQ_CST);
}

void SharedState::AddReload() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    __atomic_add_fetch(&Rec()->ReloadCount, 1, __ATOMIC_SEQ_CST);
}

void SharedState::ShareLock() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Only the outermost call takes the flock. After ShareLock twice and ReleaseShareLock once the
    // lock is still held.
    if (m_LockDepth++ > 0)
        return;
    if (m_LockFd < 0)
        m_LockFd = OpenOwnerOnly(RunFile("ZoneSharedTables.lock"));
    // On failure the depth stays counted, so each ShareLock still needs its ReleaseShareLock to
    // balance.
    if (m_LockFd < 0 || LockRetry(m_LockFd, LOCK_EX) != 0)
        LogWarning("ZoneSharedTables: the share lock cannot be taken; going on without it");
}

void SharedState::ReleaseShareLock() {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // A release with no lock held is ignored.
    if (m_LockDepth == 0)
        return;
    if (--m_LockDepth > 0)
        return;
    // The lock file stays open for the next ShareLock.
    if (m_LockFd >= 0)
        LockRetry(m_LockFd, LOCK_UN);
}

// Blocks until whoever holds the share lock lets it go, then releases it at once. In a process
// that already holds the lock, it only raises and lowers the depth.
void SharedState::WaitForShareLock() {
    ShareLock();
    ReleaseShareLock();
}
