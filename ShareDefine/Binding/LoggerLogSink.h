#pragma once
#include "Platform/ServerLog.h"

class ILogger;

// Carries the server's log lines to the logging library: each level to the first formatted-line
// operation of its group, script messages to the console's script-message channel.
class CLoggerLogSink : public ILogSink {
public:
    explicit CLoggerLogSink(ILogger* logger) : m_Logger(logger) {}
    void WriteLine(LogLevel level, const std::string& line) override;
    void ScriptMessage(int channel, const std::string& text) override;

private:
    ILogger* m_Logger;
};
