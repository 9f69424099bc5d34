/*
 * Cleans one folder of log files: it lists the folder, picks the names ending in ".log", keeps
 * those created within 7 whole days of now, and unlinks the rest, counting each unlink that
 * succeeds.
 */
#include "ShareDefine/Binding/OldLogFiles.h"

#include "Platform/FileSystem.h"

#include <cmath>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kKeepDays = 7;

// "*.log" as the Windows pattern matches it: any name ending in ".log", case ignored.
bool MatchesLogPattern(const std::string& name) {
    // The length check keeps the pointer inside the name; ".LOG" and "a.Log" match, "log" does
    // not.
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".log") == 0;
}

bool IsRecent(const std::string& path, TDateTime now) {
    int64_t created = 0;
    // A creation time that cannot be read or decoded makes the file count as old, so it is
    // deleted.
    if (!FileCreationTime(path, created))
        return false;
    DateTimeParts parts;
    TDateTime createdAt = UnixTimeToDateTime(created);
    if (!DecodeDateTime(createdAt, parts))
        return false;
    // fabs also counts a creation time after now by its distance; floor makes 7.9 days recent and
    // 8.0 days old.
    return std::floor(std::fabs(now - createdAt)) <= kKeepDays;
}

std::vector<std::string> CollectOldFiles(const std::string& folder, TDateTime now) {
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(folder))
        if (MatchesLogPattern(e.Name) && !IsRecent(PathAppend(folder, e.Name), now))
            names.push_back(e.Name);
    return names;
}
} // namespace

int DeleteOldLogFiles(const std::string& folder, int days) { return DeleteOldLogFiles(folder, days, Now()); }

int DeleteOldLogFiles(const std::string& folder, int /*days*/, TDateTime now) {
    int deleted = 0;
    for (const std::string& name : CollectOldFiles(folder, now))
        if (unlink(PathAppend(folder, name).c_str()) == 0) // a folder named *.log is tried and refused
            ++deleted;
    return deleted;
}
