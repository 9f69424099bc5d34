/*
 * Produces call stacks through the execinfo backtrace functions. A stack can be taken on demand as
 * text, kept per thread for the last exception, or written to standard error when a fatal signal
 * arrives after InstallCrashHandler.
 */
#include "Platform/CallStack.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace {
// Per thread, so each thread's last exception stack is its own.
thread_local std::string t_LastStack;
bool g_HandlerActive = false;

void OnFatalSignal(int sig) {
    // Only async-signal-safe calls here: write the frames straight to standard error.
    const char* head = "Fatal signal, call stack:\n";
    ssize_t r = write(STDERR_FILENO, head, strlen(head));
    (void)r;
    void* frames[64];
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    // Restoring the default action and raising the signal again ends the process with the same
    // signal, as if it had never been handled.
    signal(sig, SIG_DFL);
    raise(sig);
}
} // namespace

std::string CaptureCallStack(int firstLevel, int levelCount) {
    if (levelCount <= 0)
        return {};
    constexpr int kMax = 256;
    void* frames[kMax];
    int n = backtrace(frames, kMax);
    // A firstLevel of 2 skips three frames: this function and two callers. A negative firstLevel
    // counts as 0.
    int skip = 1 + (firstLevel > 0 ? firstLevel : 0); // never show this function itself
    std::string out;
    char** names = backtrace_symbols(frames, n);
    for (int i = skip; i < n && i < skip + levelCount; ++i) {
        out += names ? names[i] : "?";
        out += "\r\n";
    }
    free(names);
    return out;
}

std::string LastExceptionCallStack() { return t_LastStack; }

void RememberExceptionCallStack(std::string stack) { t_LastStack = std::move(stack); }

void InstallCrashHandler() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(sig, OnFatalSignal);
    g_HandlerActive = true;
}

bool IsCrashHandlerActive() { return g_HandlerActive; }
