// Event statistics in their simplest honest form: one tab-separated line per report, appended to
// "EventReport.txt" in the server log folder.
#include "Platform/DateTime.h"
#include "Platform/FileSystem.h"
#include "Platform/Interfaces/IHalcyonCollector.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#define COLLECTOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Guards every global below; each export holds it for its whole body.
std::mutex g_Mutex;
// Set by EventReportEasyInit; before that and after cleanup, EventReportA writes nothing and
// returns 0.
bool g_Ready = false;
std::string g_Folder;
// Extra name=value pairs are appended to each report line in the order their names were first set.
std::vector<std::pair<std::string, std::string>> g_Params;

// Tabs and line breaks would split the record.
std::string Field(const char* s) {
    // A null text becomes an empty field.
    std::string out = s ? s : "";
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

bool AppendLine(const std::string& line) {
    // With no folder installed, lines go to ServerLog under the data root; mkdir makes only the
    // last folder level.
    std::string folder = g_Folder.empty() ? PathAppend(GetDataRoot(), "ServerLog") : g_Folder;
    if (!PathIsDirectory(folder) && mkdir(folder.c_str(), 0700) != 0)
        return false;
    int fd = open(PathAppend(folder, "EventReport.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A single write is made, and a short write counts as failure.
    bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    return ok;
}
} // namespace

COLLECTOR_EXPORT int EventReportEasyInit() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Ready = true;
    return 1;
}

COLLECTOR_EXPORT void EventReportEasyCleanup() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Ready = false;
    // The installed folder is kept across cleanup; only the parameters are dropped.
    g_Params.clear();
}

COLLECTOR_EXPORT int InstallEventReportA(const char* folder) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // A null folder returns reporting to the default folder.
    g_Folder = folder ? ToUnixPath(folder) : std::string();
    return 1;
}

COLLECTOR_EXPORT int EventReportA(const char* text1, const char* text2, const char* text3, const char* text4,
                                  int value, const char* text5) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_Ready)
        return 0;
    DateTimeParts p;
    DecodeDateTime(Now(), p);
    char stamp[32];
    snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
             p.Second);
    // Line layout: timestamp, process id, the four texts, value, text5, then the parameters, all
    // separated by tabs.
    std::string line = std::string(stamp) + "\t" + std::to_string(getpid());
    for (const char* t : {text1, text2, text3, text4})
        line += "\t" + Field(t);
    line += "\t" + std::to_string(value) + "\t" + Field(text5);
    for (const auto& kv : g_Params)
        line += "\t" + kv.first + "=" + kv.second;
    line += "\n";
    return AppendLine(line) ? 1 : 0;
}

COLLECTOR_EXPORT int SetEventReportParamA(const char* name, const char* value) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    std::string key = Field(name);
    for (auto& kv : g_Params) {
        // An existing name keeps its place and takes the new value.
        if (kv.first == key) {
            kv.second = Field(value);
            return 1;
        }
    }
    g_Params.emplace_back(key, Field(value));
    return 1;
}
