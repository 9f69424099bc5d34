/*
 * Keeps process-wide settings in file-local variables behind plain setters and getters, with no
 * locking, plus two text helpers for log lines.
 */
#include "ShareDefine/Binding/ServerCommon.h"

#include "Platform/FileSystem.h"

namespace {
std::string g_ExeDir;
std::string g_LastCallName;
bool g_ProfilingEnabled = false;
bool g_DebugMarkerKnown = false;
bool g_DebugMarkerPresent = false;
} // namespace

void SetExeDir(const std::string& dir) { g_ExeDir = dir; }
const std::string& GetExeDir() { return g_ExeDir; }

void SetLastCallName(const char* name) { g_LastCallName = name ? name : ""; }
std::string GetLastCallName() { return g_LastCallName; }

// For example, "50% done" becomes "50%% done"; the eight extra bytes leave room for a few doubled
// signs.
std::string EscapePercent(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out.push_back(c);
        if (c == '%')
            out.push_back('%');
    }
    return out;
}

// For example, "a<tab>5%<CR><LF>" loses its tab, "%" and line end, leaving "a5".
std::string CleanLogText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\t' && c != '%')
            out.push_back(c);
    return out;
}

bool IsDebugMarkerPresent() {
    // The lookup uses GetExecutableFolder, not the value set through SetExeDir. The first answer
    // is cached, so a marker added or removed later is not seen.
    if (!g_DebugMarkerKnown) {
        g_DebugMarkerPresent = PathFileExists(PathAppend(GetExecutableFolder(), kDebugMarkerFileName));
        g_DebugMarkerKnown = true;
    }
    return g_DebugMarkerPresent;
}

void SetProfilingEnabled(bool enabled) { g_ProfilingEnabled = enabled; }
bool IsProfilingEnabled() { return g_ProfilingEnabled; }
int IsTrueDebug() { return 1; }

std::string GetServerLogDir() { return PathAppend(GetDataRoot(), "ServerLog/"); }
