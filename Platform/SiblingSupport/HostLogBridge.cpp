#include "Platform/SiblingSupport/HostLogBridge.h"

#include "Platform/ServerLog.h"

#include <dlfcn.h>

namespace {
using HostLogLineFn = void (*)(LogLevel, const std::string&);
using HostScriptMessageFn = void (*)(int, const std::string&);

// The host's LogLine and LogScriptMessage as g++ names them.
constexpr const char* kHostLogLine =
    "_Z7LogLine8LogLevelRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";
constexpr const char* kHostScriptMessage =
    "_Z16LogScriptMessageiRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";

class HostLogSink : public ILogSink {
public:
    HostLogSink(HostLogLineFn line, HostScriptMessageFn script) : m_Line(line), m_Script(script) {}
    void WriteLine(LogLevel level, const std::string& line) override { m_Line(level, line); }
    void ScriptMessage(int channel, const std::string& text) override {
        if (m_Script)
            m_Script(channel, text);
    }

private:
    HostLogLineFn m_Line;
    HostScriptMessageFn m_Script;
};
} // namespace

void InstallHostLogBridge() {
    auto line = reinterpret_cast<HostLogLineFn>(dlsym(RTLD_DEFAULT, kHostLogLine));
    // Our own copy is hidden, so a hit is always the host's; guard anyway against binding to ourselves.
    if (!line || line == static_cast<HostLogLineFn>(&LogLine))
        return;
    auto script = reinterpret_cast<HostScriptMessageFn>(dlsym(RTLD_DEFAULT, kHostScriptMessage));
    static HostLogSink sink(line, script);
    SetLogSink(&sink);
}
