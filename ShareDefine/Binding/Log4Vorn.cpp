#include "ShareDefine/Binding/Log4Vorn.h"

#include "Platform/Interfaces/ILogger.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdarg>

namespace {
enum class Group { Notice, Warning, Error };

void PlayerLine(Group group, int index, int id, const char* format, va_list args) {
    if (!format || !*format)
        return;
    std::string text = FormatTextList(format, args);
    // The logger takes the line as a format: every "%" of the text must reach it doubled.
    std::string line = EscapePercent(FormatText("0x%x\t%d\t%s", static_cast<unsigned>(index), id, text.c_str()));
    ILogger* log = GetLog();
    // The line is an escaped format, so clang's check for a non-literal format does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    switch (group) {
    case Group::Notice: log->Notice(line.c_str()); break; // NOLINT: the line is an escaped format
    case Group::Warning: log->Warning(line.c_str()); break;
    case Group::Error: log->Error(line.c_str()); break;
    }
#pragma GCC diagnostic pop
}
} // namespace

Log4Vorn* Log4Vorn::GetInstance() {
    static Log4Vorn* instance = new Log4Vorn();
    return instance;
}

Log4Vorn* GetLog4Vorn() { return Log4Vorn::GetInstance(); }

#define LOG4VORN_LINE(Name, G)                                                                                  \
    void Log4Vorn::Name(int index, int id, const char* format, ...) {                                           \
        va_list args;                                                                                           \
        va_start(args, format);                                                                                 \
        PlayerLine(G, index, id, format, args);                                                                 \
        va_end(args);                                                                                           \
    }
LOG4VORN_LINE(PlayerInfo, Group::Notice)
LOG4VORN_LINE(PlayerWarning, Group::Warning)
LOG4VORN_LINE(PlayerError, Group::Error)
#undef LOG4VORN_LINE
