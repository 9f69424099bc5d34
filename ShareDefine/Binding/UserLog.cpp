/*
 * Writes one diagnostic dump into a folder only while the folder stays within a budget of files
 * and bytes. Each failure becomes a text kind, logged once at the end with a call stack; a budget
 * refusal instead returns early with at most one warning, gated by g_BudgetSaid until a write
 * succeeds again.
 */
#include "ShareDefine/Binding/UserLog.h"

#include "Platform/CallStack.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>

namespace {
// Said once when the budget first keeps a dump out, and again only after a dump went in since.
std::atomic<bool> g_BudgetSaid{false};

struct FolderUse {
    size_t Files = 0;
    uint64_t Bytes = 0;
};

// The files of the folder but the one a dump of that name would replace.
FolderUse UseOf(const std::string& folder, const std::string& replaced) {
    // Subdirectories and entries that stat cannot read count toward neither figure.
    FolderUse use;
    for (const DirEntry& entry : ListDirectory(folder)) {
        struct stat st{};
        if (entry.IsDirectory || entry.Name == replaced)
            continue;
        if (stat(PathAppend(folder, entry.Name).c_str(), &st) != 0)
            continue;
        ++use.Files;
        use.Bytes += static_cast<uint64_t>(st.st_size);
    }
    return use;
}
} // namespace

bool SaveUserLogWithin(const std::string& folder, const std::string& name, const void* data, int length,
                       const UserLogBudget& budget) {
    std::string kind;
    try {
        // errno is cleared before each call so a code left by earlier calls is not reported as
        // this failure's cause.
        errno = 0;
        // Null data with length 0 passes and writes an empty file.
        if (length < 0 || (!data && length > 0)) {
            kind = "invalid length";
        } else if (!ForceDirectories(folder)) {
            kind = errno ? strerror(errno) : "write failed";
        } else {
            const FolderUse use = UseOf(folder, name);
            const uint64_t bytes = use.Bytes + static_cast<uint64_t>(length);
            // The dump counts as one more file plus its length in bytes: with MaxFiles 100, 99
            // other files let it in and 100 keep it out.
            if (use.Files + 1 > budget.MaxFiles || bytes > budget.MaxBytes) {
                if (!g_BudgetSaid.exchange(true))
                    LogWarning("UserLogs holds %zu files, %llu bytes: no more dumps are written "
                               "(at most %zu files, %llu bytes)",
                               use.Files, static_cast<unsigned long long>(use.Bytes), budget.MaxFiles,
                               static_cast<unsigned long long>(budget.MaxBytes));
                return false;
            }
            errno = 0;
            if (!WriteFileAtomic(PathAppend(folder, name), data, static_cast<size_t>(length), 0600))
                kind = errno ? strerror(errno) : "write failed";
        }
    } catch (const std::exception& e) {
        kind = e.what();
    } catch (...) {
        kind = "unknown";
    }
    if (kind.empty()) {
        g_BudgetSaid = false;
        return true;
    }
    // No structured exceptions here: the kind of error stands for the exception name, address 0.
    LogError("%s %s %0x %s", FormatText("StreamFileSave %s", name.c_str()).c_str(), kind.c_str(), 0u,
             CaptureCallStack(1, 30).c_str());
    return false;
}

bool SaveUserLog(const std::string& name, const void* data, int length) {
    const std::string folder = PathAppend(GetExecutableFolder(), "UserLogs");
    return SaveUserLogWithin(folder, name, data, length, kUserLogBudget);
}
