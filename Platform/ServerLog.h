#pragma once
#include <string>

// The three levels of the logger's formatted-line operations.
enum class LogLevel { Notice, Warning, Error };

// Where formatted log lines go. The logging library's binding installs itself here at start-up;
// until then (and in tools) lines go to standard error. Tests install a capturing sink.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void WriteLine(LogLevel level, const std::string& line) = 0;
    // The logger's script-message channel: 0 appends a script error line on the console, 2 clears it.
    virtual void ScriptMessage(int /*channel*/, const std::string& /*text*/) {}
};

// Returns the previous sink.
ILogSink* SetLogSink(ILogSink* sink);
ILogSink* GetLogSink();

void LogLine(LogLevel level, const std::string& line);
void LogScriptMessage(int channel, const std::string& text);
void LogNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
