/*
 * Sends every log line to one process-wide sink held in an atomic pointer, or to standard error
 * while none is installed. The printf-style fronts format their arguments and pass the text to
 * LogLine, so a sink only ever sees finished lines. Script messages have no fallback and are
 * dropped when there is no sink.
 */
#include "Platform/ServerLog.h"

#include "Platform/FormatText.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<ILogSink*> g_Sink{nullptr};

// A null format logs an empty line instead of reaching the formatter.
void Emit(LogLevel level, const char* format, va_list args) {
    LogLine(level, FormatTextList(format ? format : "", args));
}
} // namespace

// The exchange hands back the old sink, so a caller such as a test can put it back afterwards.
ILogSink* SetLogSink(ILogSink* sink) { return g_Sink.exchange(sink); }
ILogSink* GetLogSink() { return g_Sink.load(); }

void LogLine(LogLevel level, const std::string& line) {
    if (ILogSink* sink = g_Sink.load()) {
        sink->WriteLine(level, line);
        return;
    }
    // Indexed by the enum's value, so the names follow its order: Notice 0, Warning 1, Error 2.
    static const char* const kNames[] = {"NOTICE", "WARNING", "ERROR"};
    fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], line.c_str());
}

void LogScriptMessage(int channel, const std::string& text) {
    if (ILogSink* sink = g_Sink.load())
        sink->ScriptMessage(channel, text);
}

#define MAPSERVER_LOG_FN(Name, Level)                                                                       \
    void Name(const char* format, ...) {                                                                    \
        va_list args;                                                                                       \
        va_start(args, format);                                                                             \
        Emit(Level, format, args);                                                                          \
        va_end(args);                                                                                       \
    }
MAPSERVER_LOG_FN(LogNotice, LogLevel::Notice)
MAPSERVER_LOG_FN(LogWarning, LogLevel::Warning)
MAPSERVER_LOG_FN(LogError, LogLevel::Error)
#undef MAPSERVER_LOG_FN
