#pragma once
#include <cstdint>

// The logging library's process-wide logger. Shared by the server and libQuillog.so: the order of
// the operations is the library's interface order and must not change.
//
// Levels of the level mask (bit i + 1 for the console's check-list item i):
//   bit 1 trace/debug lines, bit 2 notice lines, bit 3 warning lines, bit 4 error lines,
//   bit 5 fatal lines. Plain lines are always written. All levels are on until the console sends a mask.
// The formatted-line operations treat their first argument as a printf format.

// Receives the script-message lines (channel, text) in place of a window message; called on the
// thread that wrote the message.
using LogScriptMessageFunc = void (*)(void* context, int channel, const char* text);
// Told the text of every error-group line after it was written; never re-entered from inside itself.
using LogErrorHookFunc = void (*)(void* context, const char* text);

class ILogger {
public:
    // File name inside the log folder (the process name + ".txt").
    virtual void SetLogFile(const char* fileName) = 0;
    virtual void WriteLine(const char* text) = 0;
    virtual void WriteLineF(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void SetLevelMask(uint8_t mask) = 0;
    // Stands in for the console window's handle: the target of the two script-message operations.
    virtual void AttachConsole(LogScriptMessageFunc func, void* context) = 0;
    virtual void ScriptMessage(int channel, const char* text) = 0;
    virtual void ScriptError(int channel, const char* text) = 0;
    // folder is a native path; a non-empty subFolder is appended to it.
    virtual void SetLogDir(const char* folder, const char* subFolder) = 0;
    // Error-group lines asked for / written to the file (after the mask), and the time of the last
    // one as a day-count date-time (0 while there was none).
    virtual int GetFatalErrorCount() = 0;
    virtual int GetLoggedFatalErrorCount() = 0;
    virtual double GetLastFatalErrorTime() = 0;
    // The map manager marked the server initialised: forget the error state and the counters.
    virtual void ResetErrorState() = 0;
    // Notice group.
    virtual void Notice(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Info(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Trace(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Warning group.
    virtual void Warning(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void ConfigError(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Refusal(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Error group.
    virtual void Error(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void Fatal(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Seven counters for the status block, each saturating at 255 and cleared by ResetErrorState.
    virtual uint8_t GetNoticeCounter() = 0;
    virtual uint8_t GetWarningCounter() = 0;
    virtual uint8_t GetErrorCounter() = 0;
    virtual uint8_t GetFatalCounter() = 0;
    virtual uint8_t GetMaskedCounter() = 0;        // lines the mask kept out of the file
    virtual uint8_t GetScriptMessageCounter() = 0; // script messages handed to the console
    virtual uint8_t GetWriteFailureCounter() = 0;  // lines the file did not take
    // Trace lines are written only while the debug flag is on.
    virtual void SetDebug(bool debug) = 0;
    // Named in the line that opens each log file.
    virtual void SetAppName(const char* name) = 0;
    // For the status block in the log-error state: the last error line and its time
    // ("YYYY-MM-DD hh:mm:ss"), both empty while there was none.
    virtual const char* GetLastErrorText() = 0;
    virtual const char* GetLastErrorTimeText() = 0;
    // The login controller's hook on error-group lines.
    virtual void SetErrorHook(LogErrorHookFunc func, void* context) = 0;

protected:
    ~ILogger() = default; // released through Log_Free only
};

// Exports of libQuillog.so, bound by these names.
extern "C" {
using GetLogFn = ILogger* (*)();
using Log_FreeFn = void (*)();
}
