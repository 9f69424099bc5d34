/*
 * Exports one lazily made logger; Log_Free deletes it and the next GetLog makes a new one, so a
 * pointer from before Log_Free must not be used.
 */
#include "Platform/Quillog/QuillogLogger.h"

#include <mutex>

namespace {
std::mutex g_Mutex;
CQuillogLogger* g_Logger = nullptr;
} // namespace

extern "C" __attribute__((visibility("default"))) ILogger* GetLog() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_Logger)
        g_Logger = new CQuillogLogger();
    return g_Logger;
}

extern "C" __attribute__((visibility("default"))) void Log_Free() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    delete g_Logger;
    g_Logger = nullptr;
}
