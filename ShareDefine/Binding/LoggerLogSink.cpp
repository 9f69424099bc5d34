/*
 * Forwards sink calls to the logger, each line as the argument of a "%s" format, so any "%" in the
 * line prints as it stands.
 */
#include "ShareDefine/Binding/LoggerLogSink.h"

#include "Platform/Interfaces/ILogger.h"

void CLoggerLogSink::WriteLine(LogLevel level, const std::string& line) {
    switch (level) {
    case LogLevel::Notice: m_Logger->Notice("%s", line.c_str()); break;
    case LogLevel::Warning: m_Logger->Warning("%s", line.c_str()); break;
    case LogLevel::Error: m_Logger->Error("%s", line.c_str()); break;
    }
}

void CLoggerLogSink::ScriptMessage(int channel, const std::string& text) {
    m_Logger->ScriptMessage(channel, text.c_str());
}
