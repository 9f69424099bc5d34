/*
 * Loads the logging library on first use, under one recursive mutex. GetLog binds the library if
 * needed and asks it for the logger on every call; on the first call it also installs a sink
 * wrapping that logger. Log_Free detaches and deletes the sink, then calls the library's free, so
 * the next GetLog installs a fresh sink.
 */
#include "ShareDefine/Binding/QuillogProxy.h"

#include "Platform/MessageBox.h"
#include "Platform/SharedLibrary.h"
#include "ShareDefine/Binding/LoggerLogSink.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {
std::recursive_mutex g_Mutex;
SharedLibrary g_Library;
GetLogFn g_GetLog = nullptr;
Log_FreeFn g_LogFree = nullptr;
// Never destroyed at exit: other objects' destructors may still write lines through it.
CLoggerLogSink* g_Sink = nullptr;

[[noreturn]] void FailStart(const std::string& text) {
    ShowMessageBox(MessageBoxKind::Error, "Error report", text);
    std::exit(1);
}

void LoadQuillog() {
    // Once both exports are bound, later calls skip loading.
    if (g_GetLog && g_LogFree)
        return;
    if (!g_Library.Load("libQuillog.so"))
        FailStart("Can't find quillog.dll!!!Fail to start server!!!");
    if (!g_Library.Bind("GetLog", g_GetLog))
        FailStart("Can't find GetLog function in quillog module!!!Fail to start server!!!");
    if (!g_Library.Bind("Log_Free", g_LogFree))
        FailStart("Can't find Log_Free function in quillog module!!!Fail to start server!!!");
}
} // namespace

ILogger* GetLog() {
    std::lock_guard<std::recursive_mutex> lock(g_Mutex);
    LoadQuillog();
    ILogger* logger = g_GetLog();
    if (!g_Sink) {
        g_Sink = new CLoggerLogSink(logger);
        SetLogSink(g_Sink);
    }
    return logger;
}

void Log_Free() {
    std::lock_guard<std::recursive_mutex> lock(g_Mutex);
    LoadQuillog();
    // The sink is detached only if it is still installed, so a sink that other code installed
    // stays in place.
    if (g_Sink && GetLogSink() == g_Sink)
        SetLogSink(nullptr);
    delete g_Sink;
    g_Sink = nullptr;
    g_LogFree();
}
