#include "ShareDefine/Binding/UserLog.h"

#include "Platform/CallStack.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cerrno>
#include <cstring>
#include <exception>

void SaveUserLog(const std::string& name, const void* data, int length) {
    std::string kind;
    try {
        std::string folder = PathAppend(GetExecutableFolder(), "UserLogs");
        errno = 0;
        if (length < 0 || (!data && length > 0))
            kind = "invalid length";
        else if (!ForceDirectories(folder) ||
                 !WriteFileAtomic(PathAppend(folder, name), data, static_cast<size_t>(length), 0600))
            kind = errno ? strerror(errno) : "write failed";
    } catch (const std::exception& e) {
        kind = e.what();
    } catch (...) {
        kind = "unknown";
    }
    if (kind.empty())
        return;
    // No structured exceptions here: the kind of error stands for the exception name, address 0.
    LogError("%s %s %0x %s", FormatText("StreamFileSave %s", name.c_str()).c_str(), kind.c_str(), 0u,
             CaptureCallStack(1, 30).c_str());
}
